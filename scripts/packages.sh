# SPDX-License-Identifier: MIT
# Debian packages by what needs them; sourced by ./test and ./run.
VQ_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev qt6-base-dev libgl-dev nlohmann-json3-dev
  libcli11-dev gettext"
VQ_TEST_PACKAGES="openssl ca-certificates curl time xvfb xauth valgrind fonts-wqy-microhei python3
  desktop-file-utils locales zsh fish"
VQ_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix googletest wine wine64"
VQ_FUZZ_PACKAGES="clang libclang-rt-14-dev"
VQ_PACKAGE_PACKAGES="dpkg-dev lintian fakeroot"
# bench/window only, which installs them itself: a private X server and session bus, the XCB
# headers of its map waiter, and the font of the window's Chinese texts.
VQ_BENCH_WINDOW_PACKAGES="xvfb libxcb1-dev dbus-daemon fonts-wqy-microhei"

# Installs whichever of the named packages are missing, without asking.
vq_ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q </dev/null
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}
