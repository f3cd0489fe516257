// SPDX-License-Identifier: MIT
// The yardstick for the window's start: a plain Qt window of the same outer size, position,
// caption, font and five controls as the main window, and nothing else: no icon, no web layer,
// no text conversion. It links Qt alone.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "app/layout.h"

namespace {

// The layout's texts, as UTF-8 (the layout keeps them as GBK).
constexpr std::array<const char*, vq::kMainWindowLayout.size()> kTexts{
    "Vidquill v1.0", "视频地址：", "", "解析", "解析地址：", ""};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  QFont font = window.font();
  font.setPixelSize(12);
  window.setFont(font);
  for (std::size_t i = 0; i < vq::kMainWindowLayout.size(); ++i) {
    const vq::LayoutItem& item = vq::kMainWindowLayout[i];
    const QString text = QString::fromUtf8(kTexts[i]);
    QWidget* control = nullptr;
    switch (item.kind) {
      case vq::ControlKind::Window:
        // No window manager runs where this is measured, so the outer size is the client size.
        window.setWindowTitle(text);
        window.setFixedSize(item.width, item.height);
        window.move(item.left, item.top);
        continue;
      case vq::ControlKind::Label:
        control = new QLabel(text, &window);
        break;
      case vq::ControlKind::EditBox:
        control = new QLineEdit(text, &window);
        break;
      case vq::ControlKind::Button:
        control = new QPushButton(text, &window);
        break;
    }
    control->setGeometry(item.left, item.top, item.width, item.height);
  }
  window.show();
  return QApplication::exec();
}
