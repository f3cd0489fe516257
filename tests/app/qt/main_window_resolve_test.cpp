// SPDX-License-Identifier: MIT
// The resolve button against a real server on loopback.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "app/layout.h"
#include "app/qt/main_window.h"
#include "tests/app/qt/test_application.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::qt {
namespace {

using test::LoopbackServer;
using test::RawResponse;
using test::Request;

QString Name(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string SharePage(const std::string& preview) {
  return RawResponse(200, {{"Content-Type", "text/html"}},
                     "<p><img class=\"video-preview\" src=\"" + preview + "\"></p>");
}

class ResolveButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    test::AddStandardRoutes(server_);
    window_ = CreateMainWindow();
    ShowMainWindow(*window_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    input_ = window_->findChild<QLineEdit*>(Name(kInputBoxName));
    output_ = window_->findChild<QLineEdit*>(Name(kOutputBoxName));
    button_ = window_->findChild<QPushButton*>(Name(kResolveButtonName));
    ASSERT_NE(input_, nullptr);
    ASSERT_NE(output_, nullptr);
    ASSERT_NE(button_, nullptr);
  }

  // Types the address as a user would and presses the button; the click returns only when
  // the resolve is done, since it runs on this thread.
  QString Resolve(const QString& address) {
    input_->clear();
    QTest::keyClicks(input_, address);
    QTest::mouseClick(button_, Qt::LeftButton);
    return output_->text();
  }

  LoopbackServer server_;
  std::unique_ptr<QWidget> window_;
  QLineEdit* input_ = nullptr;
  QLineEdit* output_ = nullptr;
  QPushButton* button_ = nullptr;
};

TEST_F(ResolveButtonTest, EmptyInputGivesTheSuffixAlone) {
  output_->setText("left over");
  EXPECT_EQ(Resolve(""), ".mp4");
  EXPECT_EQ(input_->text(), "");
}

TEST_F(ResolveButtonTest, SharePageGivesItsVideoAddress) {
  const std::string share = server_.Url("/share");
  EXPECT_EQ(Resolve(Q(share)), Q(server_.Url("/v/clip.mp4")));
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/share");
  EXPECT_EQ(requests[0].Header("Referer"), share);
  // The input box is never changed by the program.
  EXPECT_EQ(input_->text(), Q(share));
}

TEST_F(ResolveButtonTest, PageWithoutPreviewGivesTheSuffixAlone) {
  output_->setText("left over");
  EXPECT_EQ(Resolve(Q(server_.Url("/nopreview"))), ".mp4");
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(ResolveButtonTest, TwoClicksMakeTwoRequestsAndTheSecondResultWins) {
  server_.Route("/a", SharePage("http://cdn.test/a.jpg"));
  server_.Route("/b", SharePage("http://cdn.test/b.jpg"));
  EXPECT_EQ(Resolve(Q(server_.Url("/a"))), "http://cdn.test/a.mp4");
  EXPECT_EQ(Resolve(Q(server_.Url("/b"))), "http://cdn.test/b.mp4");
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/a");
  EXPECT_EQ(requests[1].target, "/b");

  // The same address twice is two requests as well.
  server_.ClearRecording();
  QTest::mouseClick(button_, Qt::LeftButton);
  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(output_->text(), "http://cdn.test/b.mp4");
}

TEST_F(ResolveButtonTest, BlanksAroundTheAddressArePassedOn) {
  server_.Route("/share%20%20", SharePage("http://cdn.test/blank.jpg"));
  EXPECT_EQ(Resolve(Q(server_.Url("/share") + "  ")), "http://cdn.test/blank.mp4");
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/share%20%20");
}

// The box shows the whole result, however long the page made it.
TEST_F(ResolveButtonTest, LongResultIsShownWhole) {
  const std::string path = "http://cdn.test/" + std::string(40000, 'v');
  server_.Route("/long", SharePage(path + ".jpg"));
  const QString shown = Resolve(Q(server_.Url("/long")));
  EXPECT_EQ(shown.size(), path.size() + 4);
  EXPECT_TRUE(shown == Q(path + ".mp4"));
}

// A UTF-8 page, with one three-byte character before the marker (which GBK stepping would pair
// with the marker's first byte) and characters in the address that GBK has and lacks.
TEST_F(ResolveButtonTest, Utf8PageGivesItsAddressWithWhatGbkLacksPercentEncoded) {
  server_.Route("/utf8", RawResponse(200, {{"Content-Type", "text/html; charset=utf-8"}},
                                     "<p>\xE5\xB0\x81</p><img class=\"video-preview\" "
                                     "src=\"http://cdn.test/\xE5\xB0\x81\xE9\x9D\xA2"
                                     "\xF0\x9F\x98\x80.jpg\">"));
  EXPECT_EQ(Resolve(Q(server_.Url("/utf8"))),
            QString::fromUtf8("http://cdn.test/\u5C01\u9762%F0%9F%98%80.mp4"));
}

// A pasted address of 100,000 characters stays whole in the box and reaches the request whole.
TEST_F(ResolveButtonTest, LongPastedAddressReachesTheRequestWhole) {
  const std::string share = server_.Url("/share?q=");
  const std::string address = share + std::string(100000 - share.size(), 'a');
  QGuiApplication::clipboard()->setText(Q(address));
  input_->clear();
  input_->setFocus();
  QTest::keySequence(input_, QKeySequence::Paste);
  EXPECT_EQ(input_->text().size(), 100000);
  QTest::mouseClick(button_, Qt::LeftButton);
  EXPECT_EQ(output_->text(), Q(server_.Url("/v/clip.mp4")));
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target.size(), address.size() - server_.Origin().size());
  EXPECT_TRUE(requests[0].Header("Referer") == address);
}

}  // namespace
}  // namespace vq::qt
