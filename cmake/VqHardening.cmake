# SPDX-License-Identifier: MIT
# The hardening Debian builds its packages with: checked string and memory calls, stack
# protection, and a relocation table made read-only before the program runs. Optimised builds
# only (the checks need the optimiser), and never with a sanitizer, whose own checks they clash
# with. ELF only; the Windows build has no such linker options.
option(VQ_HARDEN "Build optimised Linux programs with Debian's hardening flags" ON)
if(VQ_HARDEN AND NOT WIN32 AND NOT VQ_SANITIZE AND NOT VQ_SANITIZE_THREAD)
  set(optimised "$<NOT:$<CONFIG:Debug>>")
  add_compile_options("$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
                      -fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
