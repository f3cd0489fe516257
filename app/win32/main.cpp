// SPDX-License-Identifier: MIT
// vidquill.exe: the main window and its message loop. The command line is not read.
#include <windows.h>

#include "app/win32/main_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  HWND window = vq::win32::CreateMainWindow(instance, show);
  if (window == nullptr) return 1;
  vq::win32::RunMessageLoop(window);
  // Closing the window is the normal end.
  return 0;
}
