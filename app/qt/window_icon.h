// SPDX-License-Identifier: MIT
#pragma once
// The window's icon, compiled into the program.
#include <QIcon>

namespace vq::qt {

// Vidquill's icon at each size the build made from desktop/vidquill.png, read from the
// program's resources without decoding: no image reader, image plugin or icon theme is loaded
// for it. An installed icon theme's "vidquill" is not consulted.
QIcon WindowIcon();

}  // namespace vq::qt
