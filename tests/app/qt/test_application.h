// SPDX-License-Identifier: MIT
#pragma once
// The Qt test program's one QApplication lives from the start of the first test to the end of
// the last (see qt_environment_test.cpp); the platform comes from QT_QPA_PLATFORM, offscreen
// under CTest.
#include <QApplication>

namespace vq::qt {

QApplication& TestApplication();

}  // namespace vq::qt
