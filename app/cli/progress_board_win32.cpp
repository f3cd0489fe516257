// SPDX-License-Identifier: MIT
#include <io.h>
#include <windows.h>

#include "app/cli/progress_board.h"

namespace vq::cli {

// A console that takes control sequences only when asked to (or not at all, as older consoles
// and Wine's) is asked, and given its mode back afterwards.
CursorConsole::CursorConsole(std::FILE* out) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) {
    movesCursor_ = true;
    return;
  }
  if (SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    movesCursor_ = true;
    changed_ = true;
    handle_ = handle;
    restore_ = mode;
  }
}

CursorConsole::~CursorConsole() {
  if (changed_) SetConsoleMode(static_cast<HANDLE>(handle_), static_cast<DWORD>(restore_));
}

}  // namespace vq::cli
