// SPDX-License-Identifier: MIT
#pragma once
// The main window, built from the layout table.
#include <QWidget>
#include <memory>

namespace vq::qt {

// MainWindow with the program's icon (WindowIcon) and its controls placed in client
// co-ordinates, the controls' object names being their layout names, and 按钮1 bound to
// ResolveVideoAddress. The window keeps the layout's screen position and outer size: the frame
// is only known once the window system reports it, so the client size is set again whenever the
// reported frame changes. Not shown yet.
std::unique_ptr<QWidget> CreateMainWindow();

void ShowMainWindow(QWidget& window);

}  // namespace vq::qt
