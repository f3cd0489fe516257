// SPDX-License-Identifier: MIT
#include "app/qt/main_window.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWindow>
#include <limits>

#include "app/layout.h"
#include "app/qt/qt_text.h"
#include "app/qt/window_icon.h"
#include "app/resolve_video_address.h"

namespace vq::qt {
namespace {

QString LayoutName(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

const LayoutItem& WindowItem() { return kMainWindowLayout[0]; }

// Keeps the outer size at the layout's: whenever the frame the window system reports differs
// from the one last allowed for, the client size is set again.
class OuterSizeKeeper : public QObject {
 public:
  explicit OuterSizeKeeper(QWidget* window) : QObject(window), window_(window) {}

  void Apply() {
    const QMargins frame = FrameMargins();
    if (applied_ && frame == frame_) return;
    applied_ = true;
    frame_ = frame;
    const LayoutItem& item = WindowItem();
    window_->setFixedSize(item.width - frame.left() - frame.right(),
                          item.height - frame.top() - frame.bottom());
    window_->move(item.left, item.top);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_) {
      switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WinIdChange:
          Apply();
          break;
        default:
          break;
      }
    }
    return false;
  }

 private:
  QMargins FrameMargins() const {
    const QWindow* handle = window_->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
  }

  QWidget* window_;
  QMargins frame_;
  bool applied_ = false;
};

void Place(QWidget* control, const LayoutItem& item) {
  control->setObjectName(LayoutName(item.name));
  control->setGeometry(item.left, item.top, item.width, item.height);
}

}  // namespace

std::unique_ptr<QWidget> CreateMainWindow() {
  auto window = std::make_unique<QWidget>();
  const LayoutItem& windowItem = WindowItem();
  window->setObjectName(LayoutName(windowItem.name));
  window->setWindowTitle(FromGbk(windowItem.text));
  window->setWindowIcon(WindowIcon());
  // The layout is fixed: the frame offers closing and minimising, and no maximise button that
  // could only fail or stretch the controls out of place.
  window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint);
  // 9 pt at 96 dpi, the size the layout's label widths were made for.
  QFont font = window->font();
  font.setPixelSize(12);
  window->setFont(font);

  QLineEdit* inputBox = nullptr;
  QLineEdit* outputBox = nullptr;
  QPushButton* resolveButton = nullptr;
  for (const LayoutItem& item : kMainWindowLayout) {
    QWidget* control = nullptr;
    switch (item.kind) {
      case ControlKind::Window:
        continue;
      case ControlKind::Label:
        control = new QLabel(FromGbk(item.text), window.get());
        break;
      case ControlKind::EditBox: {
        auto* box = new QLineEdit(FromGbk(item.text), window.get());
        // No length limit: the box's own would silently cut a long pasted address or result.
        box->setMaxLength(std::numeric_limits<int>::max());
        if (item.name == kInputBoxName) inputBox = box;
        if (item.name == kOutputBoxName) {
          // Shows the result; the user selects and copies it but does not edit it.
          box->setReadOnly(true);
          outputBox = box;
        }
        control = box;
        break;
      }
      case ControlKind::Button: {
        auto* button = new QPushButton(FromGbk(item.text), window.get());
        if (item.name == kResolveButtonName) resolveButton = button;
        control = button;
        break;
      }
    }
    Place(control, item);
  }

  if (resolveButton != nullptr && inputBox != nullptr && outputBox != nullptr) {
    QObject::connect(resolveButton, &QPushButton::clicked, window.get(), [inputBox, outputBox] {
      ResolveVideoAddress(
          [inputBox] { return ToGbk(inputBox->text()); },
          [outputBox](const TextValue& video) { outputBox->setText(FromGbk(video)); });
    });
  }
  auto* keeper = new OuterSizeKeeper(window.get());
  window->installEventFilter(keeper);
  keeper->Apply();
  return window;
}

void ShowMainWindow(QWidget& window) {
  // The Show event makes the size keeper look at the frame again.
  window.show();
}

}  // namespace vq::qt
