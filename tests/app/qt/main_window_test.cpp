// SPDX-License-Identifier: MIT
#include "app/qt/main_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "app/layout.h"
#include "app/qt/qt_text.h"
#include "tests/app/qt/test_application.h"

namespace vq::qt {
namespace {

// Builds the real main window for each test and checks it through Qt's public widget interface:
// placement and texts against the layout table, fixed size and frame buttons, selection and
// copying, and the end of the event loop on close. The fixture shows a fresh window and waits
// until it is exposed, and the tests then look controls up by their layout names. A last test
// needs no window and checks the GBK conversions behind the shown texts.
QString Name(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

class MainWindowTest : public testing::Test {
 protected:
  // The application object must exist before a widget is made, so it is asked for first. Waiting
  // for exposure matters because the frame geometry and native handle read by the tests belong to
  // a window that has been shown. A failed wait here keeps the test body from running.
  void SetUp() override {
    TestApplication();
    window_ = CreateMainWindow();
    ShowMainWindow(*window_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  // Gives null when no descendant has both this name and type T, so a control of the wrong class
  // fails like a missing one. Callers assert on the pointer before using it.
  template <typename T>
  T* Control(std::string_view name) const {
    return window_->findChild<T*>(Name(name));
  }

  std::unique_ptr<QWidget> window_;
};

TEST_F(MainWindowTest, EveryLayoutItemIsPlacedWithItsNameAndText) {
  for (const LayoutItem& item : kMainWindowLayout) {
    SCOPED_TRACE(item.name);
    const QRect rect(item.left, item.top, item.width, item.height);
    const QString text = FromGbk(item.text);
    switch (item.kind) {
      case ControlKind::Window:
        EXPECT_EQ(window_->objectName(), Name(item.name));
        EXPECT_EQ(window_->windowTitle(), text);
        // Outer size and screen position, frame included.
        EXPECT_EQ(window_->frameGeometry(), rect);
        break;
      case ControlKind::Label: {
        const auto* label = Control<QLabel>(item.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), rect);
        EXPECT_EQ(label->text(), text);
        break;
      }
      case ControlKind::EditBox: {
        const auto* box = Control<QLineEdit>(item.name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->geometry(), rect);
        EXPECT_EQ(box->text(), text);
        break;
      }
      case ControlKind::Button: {
        const auto* button = Control<QPushButton>(item.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), rect);
        EXPECT_EQ(button->text(), text);
        break;
      }
    }
  }
}

TEST_F(MainWindowTest, WindowIsFixedInSizeWithoutAMaximiseButton) {
  const Qt::WindowFlags flags = window_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the frame's buttons are left to the "
                                                          "window manager";
  // Read twice, here from the widget's flags and below from the native window's, since the latter
  // are what the platform is given.
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  ASSERT_NE(window_->windowHandle(), nullptr);
  EXPECT_FALSE(window_->windowHandle()->flags().testFlag(Qt::WindowMaximizeButtonHint));

  const QSize size = window_->size();
  EXPECT_EQ(window_->minimumSize(), size);
  EXPECT_EQ(window_->maximumSize(), size);
  // Equal minimum and maximum sizes make Qt clamp this request, so the size read next must be the
  // old one.
  window_->resize(size + QSize(200, 100));
  EXPECT_EQ(window_->size(), size);
}

TEST_F(MainWindowTest, ControlsFitTheClientArea) {
  for (const QWidget* control : window_->findChildren<QWidget*>()) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_TRUE(window_->rect().contains(control->geometry())) << window_->size().width();
  }
}

TEST_F(MainWindowTest, OutputBoxCanBeSelectedAndCopiedButNotEdited) {
  auto* output = Control<QLineEdit>(kOutputBoxName);
  ASSERT_NE(output, nullptr);
  output->setText("https://cdn.example/v/abc.mp4");
  output->setFocus();
  QTest::keyClick(output, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(output->selectedText(), "https://cdn.example/v/abc.mp4");
  QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://cdn.example/v/abc.mp4");
  // The whole text is still selected here, so an editable box would replace it with "x" rather
  // than append to it.
  QTest::keyClicks(output, "x");
  EXPECT_EQ(output->text(), "https://cdn.example/v/abc.mp4");
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheLoopWithExitCodeZero) {
  EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
  // The zero timer fires only once exec() is running. Closing directly at this point would ask for
  // the quit before there is a loop to end.
  QTimer::singleShot(0, window_.get(), [this] { window_->close(); });
  // Should the close not end the loop, this ends it with another code instead of hanging.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
  guard.start(30000);
  EXPECT_EQ(QApplication::exec(), 0);
}

// The emoji is a surrogate pair in QString, yet must give one question mark, not two; the two
// Chinese characters before it become two bytes each.
TEST(QtTextTest, ShownTextBecomesGbkWithQuestionMarksForTheRest) {
  TestApplication();
  EXPECT_EQ(ToGbk(QString::fromUtf8("http://h/视频 \xF0\x9F\x98\x80")),
            "http://h/\xCA\xD3\xC6\xB5 ?");
  EXPECT_EQ(FromGbk("\xBD\xE2\xCE\xF6\xB5\xD8\xD6\xB7\xA3\xBA"), QString::fromUtf8("解析地址："));
}

}  // namespace
}  // namespace vq::qt
