// SPDX-License-Identifier: MIT
#include "app/layout.h"

#include <gtest/gtest.h>

#include <string_view>

#include "app/gbk_convert.h"

namespace vq {
namespace {

struct Row {
  std::string_view name;
  ControlKind kind;
  int left, top, width, height;
  std::string_view textUtf8;
};

// The window's layout as the user sees it, texts in UTF-8 so that the GBK bytes of the table
// are checked too.
constexpr Row kExpected[] = {
    {"MainWindow", ControlKind::Window, 50, 50, 876, 174, "Vidquill v1.0"},
    {"标签1", ControlKind::Label, 8, 40, 64, 24, "视频地址："},
    {"编辑框1", ControlKind::EditBox, 72, 32, 648, 40, ""},
    {"按钮1", ControlKind::Button, 736, 56, 120, 40, "解析"},
    {"标签2", ControlKind::Label, 8, 96, 64, 24, "解析地址："},
    {"编辑框2", ControlKind::EditBox, 72, 88, 648, 40, ""},
};

TEST(LayoutTest, TableHoldsEveryItemInOrder) {
  ASSERT_EQ(kMainWindowLayout.size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const Row& want = kExpected[i];
    const LayoutItem& got = kMainWindowLayout[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(GbkToUtf8(got.text), want.textUtf8);
  }
}

TEST(LayoutTest, LabelsEndInTheFullWidthColon) {
  for (const LayoutItem& item : kMainWindowLayout) {
    if (item.kind != ControlKind::Label) continue;
    SCOPED_TRACE(item.name);
    EXPECT_TRUE(item.text.ends_with("\xA3\xBA"));
  }
}

TEST(LayoutTest, NamedControlsExist) {
  for (const std::string_view name : {kInputBoxName, kResolveButtonName, kOutputBoxName}) {
    SCOPED_TRACE(name);
    int found = 0;
    for (const LayoutItem& item : kMainWindowLayout) found += item.name == name ? 1 : 0;
    EXPECT_EQ(found, 1);
  }
}

}  // namespace
}  // namespace vq
