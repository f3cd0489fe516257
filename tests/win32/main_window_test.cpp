// SPDX-License-Identifier: MIT
// The Win32 window in this process: geometry, frame style and texts read back through the Win32
// API, the font, the result box's behaviour, and the resolve button.
#include "app/win32/main_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/gbk_convert_win32.h"
#include "app/layout.h"
#include "tests/win32/test_server.h"

namespace vq::win32 {
namespace {

// Creates the program's main window once in the test process and checks its frame, controls, font
// and resolve action through Win32 calls. Expected geometry and texts come from kMainWindowLayout,
// where entry 0 is the window and the later entries are its controls. The tests share that window,
// so text left in a box is still there for the next test. They send messages directly and run no
// message loop: a click has to finish the resolve before it returns, because the result box is
// read straight afterwards.
std::wstring TextOf(HWND control) {
  std::vector<wchar_t> text(4096);
  // WM_GETTEXT copies at most 4095 characters plus the closing null and returns the count without
  // the null, so a longer text comes back cut.
  const LRESULT length =
      SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  return std::wstring(text.data(), static_cast<std::size_t>(length));
}

// googletest builds a new fixture object for each test, so the window handle is static to outlive
// them.
class MainWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = CreateMainWindow(GetModuleHandleW(nullptr), SW_SHOW); }

  static void TearDownTestSuite() {
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
    // The window posted the quit message on its way out; it is not meant for later tests.
    MSG message;
    // The null window argument also takes in messages that belong to the thread and to no window,
    // such as WM_QUIT. Left in the queue, that would end the next message loop on this thread.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // A fatal failure here keeps the test body from running, so the tests use window_ without
  // checking it.
  void SetUp() override { ASSERT_NE(window_, nullptr) << "CreateMainWindow failed"; }

  static HWND Control(std::string_view name) { return GetDlgItem(window_, ControlId(name)); }

  static void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

  static HWND window_;
};

HWND MainWindowTest::window_ = nullptr;

TEST_F(MainWindowTest, WindowHasTheLayoutsCaptionPositionAndOuterSize) {
  const LayoutItem& item = kMainWindowLayout[0];
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(window_, &outer));
  EXPECT_EQ(outer.left, item.left);
  EXPECT_EQ(outer.top, item.top);
  EXPECT_EQ(outer.right - outer.left, item.width);
  EXPECT_EQ(outer.bottom - outer.top, item.height);
  EXPECT_EQ(WideToGbk(TextOf(window_)), item.text);
  // The check before this one follows whatever the layout says; the literal pins the caption
  // itself.
  EXPECT_EQ(TextOf(window_), L"Vidquill v1.0");
  EXPECT_TRUE(IsWindowVisible(window_));
}

TEST_F(MainWindowTest, WindowIsFixedInSizeWithoutAMaximiseButton) {
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0) << "a maximise button";
  EXPECT_EQ(style & WS_THICKFRAME, 0) << "a sizing border";
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a non-zero result would not be enough: a
  // plain border alone would give one.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
}

TEST_F(MainWindowTest, ControlsSitAtTheirClientPositionsWithTheirTexts) {
  // Runs parallel to kMainWindowLayout, with an unused slot for the window at index 0. A control
  // added to or moved in the layout needs the same change here.
  const wchar_t* const classes[] = {nullptr, L"Static", L"Edit", L"Button", L"Static", L"Edit"};
  for (std::size_t i = 1; i < kMainWindowLayout.size(); ++i) {
    const LayoutItem& item = kMainWindowLayout[i];
    SCOPED_TRACE(std::string(item.name));
    HWND control = Control(item.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), window_);
    RECT box{};
    ASSERT_TRUE(GetWindowRect(control, &box));
    // Treats the rectangle as two points and turns screen coordinates into client ones, which the
    // layout uses for controls. Width and height stay the same.
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, item.left);
    EXPECT_EQ(box.top, item.top);
    EXPECT_EQ(box.right - box.left, item.width);
    EXPECT_EQ(box.bottom - box.top, item.height);
    EXPECT_EQ(WideToGbk(TextOf(control)), item.text);
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    EXPECT_EQ(_wcsicmp(className, classes[i]), 0) << "class " << WideToGbk(className);
    EXPECT_TRUE(IsWindowVisible(control));
  }
  // The Chinese texts reach the window as Unicode, not as bytes of some other code page.
  EXPECT_EQ(TextOf(Control(kResolveButtonName)), L"\u89E3\u6790");
  EXPECT_EQ(TextOf(Control("标签1")), L"\u89C6\u9891\u5730\u5740\uFF1A");
}

TEST_F(MainWindowTest, FontHasGlyphsForEveryLabelText) {
  for (std::size_t i = 1; i < kMainWindowLayout.size(); ++i) {
    const LayoutItem& item = kMainWindowLayout[i];
    if (item.text.empty()) continue;
    SCOPED_TRACE(std::string(item.name));
    HWND control = Control(item.name);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << "the control keeps the system font";
    HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, font);
    const std::wstring text = GbkToWide(item.text);
    std::vector<WORD> glyphs(text.size());
    // With this flag a character the font lacks gives 0xFFFF; without it, the font's default glyph
    // would hide the gap.
    const DWORD mapped = GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                                          glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    // The face name has to be read before this, while the control's font is still selected.
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    ASSERT_EQ(mapped, text.size());
    for (const WORD glyph : glyphs) EXPECT_NE(glyph, 0xFFFF) << "no glyph in " << WideToGbk(face);
  }
}

TEST_F(MainWindowTest, ResultBoxIsReadOnlyButSelectable) {
  HWND output = Control(kOutputBoxName);
  HWND input = Control(kInputBoxName);
  EXPECT_NE(GetWindowLongPtrW(output, GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(GetWindowLongPtrW(input, GWL_STYLE) & ES_READONLY, 0);
  SetWindowTextW(output, L"http://v.example/a.mp4");
  SendMessageW(output, EM_SETSEL, 7, 16);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(output, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 7u);
  EXPECT_EQ(end, 16u);
  // Typing into it changes nothing.
  SendMessageW(output, WM_CHAR, L'x', 0);
  EXPECT_EQ(TextOf(output), L"http://v.example/a.mp4");
  // What is selected goes to the clipboard.
  SendMessageW(output, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(window_));
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* copied = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  // The clipboard owns the memory, so the text is copied out before the unlock and close, and the
  // handle is not freed.
  const std::wstring text = copied != nullptr ? copied : L"(nothing)";
  if (copied != nullptr) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(text, L"v.example");
  SetWindowTextW(output, L"");
}

TEST_F(MainWindowTest, ResolveButtonFillsTheResultBoxFromTheSharePage) {
  const std::string share = test::ServerUrl("/share");
  ASSERT_FALSE(share.empty());
  HWND input = Control(kInputBoxName);
  HWND output = Control(kOutputBoxName);
  SetWindowTextW(input, GbkToWide(share).c_str());
  Click(Control(kResolveButtonName));
  // The page names its preview picture under the server's own origin.
  EXPECT_EQ(TextOf(output), GbkToWide(test::ServerUrl("/v/clip.mp4")));
  EXPECT_EQ(TextOf(input), GbkToWide(share)) << "the input box is never changed";
}

TEST_F(MainWindowTest, EmptyOrUnreachableAddressGivesTheBareSuffix) {
  HWND input = Control(kInputBoxName);
  HWND output = Control(kOutputBoxName);
  for (const wchar_t* address : {L"", L"http://127.0.0.1:1/share"}) {
    SCOPED_TRACE(WideToGbk(address));
    // Without this, the ".mp4" left by the first address would let the second pass even if its
    // click wrote nothing.
    SetWindowTextW(output, L"old");
    SetWindowTextW(input, address);
    Click(Control(kResolveButtonName));
    EXPECT_EQ(TextOf(output), L".mp4");
  }
}

// A pasted address of 100,000 characters stays whole in the box and is resolved.
TEST_F(MainWindowTest, LongPastedAddressIsKeptWhole) {
  const std::string share = test::ServerUrl("/share?q=");
  ASSERT_FALSE(share.empty());
  // The URL is ASCII, so its byte count equals its character count: a 30-character URL gets 99,970
  // letters.
  const std::wstring address = GbkToWide(share) + std::wstring(100000 - share.size(), L'a');
  ASSERT_TRUE(OpenClipboard(window_));
  // Also makes window_ the clipboard's owner, which SetClipboardData needs.
  EmptyClipboard();
  const std::size_t bytes = (address.size() + 1) * sizeof(wchar_t);
  // The clipboard takes only movable memory, and CF_UNICODETEXT must end in a null: 100,001
  // characters of two bytes make 200,002 bytes.
  const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(data, nullptr);
  std::memcpy(GlobalLock(data), address.c_str(), bytes);
  GlobalUnlock(data);
  // On success the system owns the memory, so it is not freed here.
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, data), nullptr);
  CloseClipboard();

  HWND input = Control(kInputBoxName);
  HWND output = Control(kOutputBoxName);
  SetWindowTextW(input, L"");
  // A paste is held to the edit control's text limit, while SetWindowTextW is not, so only this
  // route shows that the limit is high enough.
  SendMessageW(input, WM_PASTE, 0, 0);
  const int length = GetWindowTextLengthW(input);
  ASSERT_EQ(length, 100000);
  // TextOf would cut this text, so the buffer is sized from the length, with one place more for
  // the null that the resize then drops.
  std::wstring shown(static_cast<std::size_t>(length) + 1, L'\0');
  shown.resize(static_cast<std::size_t>(GetWindowTextW(input, shown.data(), length + 1)));
  EXPECT_TRUE(shown == address);
  Click(Control(kResolveButtonName));
  EXPECT_EQ(TextOf(output), GbkToWide(test::ServerUrl("/v/clip.mp4")));
  SetWindowTextW(input, L"");
}

}  // namespace
}  // namespace vq::win32
