// SPDX-License-Identifier: MIT
#include <QApplication>

#include "app/qt/main_window.h"

int main(int argc, char** argv) {
  // The command line is ignored: Qt sees the program name alone, so no option changes how the
  // window runs (the platform still comes from the environment, as for every Qt program).
  static char fallbackName[] = "vidquill";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
  QApplication app(qtArgc, qtArgv);
  // Ties the window to the installed vidquill.desktop (task bars, Wayland).
  QGuiApplication::setDesktopFileName("vidquill");
  const auto window = vq::qt::CreateMainWindow();
  vq::qt::ShowMainWindow(*window);
  QApplication::exec();
  return 0;
}
