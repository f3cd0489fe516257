// SPDX-License-Identifier: MIT
#pragma once
// The Win32 main window, built from the layout table: W functions throughout, texts converted
// from GBK with code page 936, so the Chinese texts show on any Windows locale.
#include <windows.h>

#include <string_view>

namespace vq::win32 {

inline constexpr wchar_t kMainWindowClass[] = L"VidquillMainWindow";

// The control identifier of the layout item with this name: 100 plus its index in the layout
// table; 0 for the window itself and for unknown names.
int ControlId(std::string_view name);

// Registers the class (once), creates MainWindow with its controls and shows it. Null when the
// window cannot be created.
HWND CreateMainWindow(HINSTANCE instance, int show);

// Runs the message loop until the quit message; keyboard navigation between the controls
// included.
void RunMessageLoop(HWND window);

}  // namespace vq::win32
