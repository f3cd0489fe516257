// SPDX-License-Identifier: MIT
#pragma once
// The one source of the main window's layout: caption, position and outer size of the window
// (screen co-ordinates) and of each control its kind, name, client-area position, size and
// initial text. Texts are GBK; names are the controls' layout names in UTF-8, as the toolkits
// use them for object and identifier names.
#include <array>
#include <string_view>

namespace vq {

enum class ControlKind { Window, Label, EditBox, Button };

struct LayoutItem {
  std::string_view name;
  ControlKind kind;
  int left;
  int top;
  int width;
  int height;
  std::string_view text;  // GBK
};

inline constexpr std::array<LayoutItem, 6> kMainWindowLayout{{
    {"MainWindow", ControlKind::Window, 50, 50, 876, 174, "Vidquill v1.0"},
    // 视频地址： (ends in the full-width colon A3 BA)
    {"标签1", ControlKind::Label, 8, 40, 64, 24, "\xCA\xD3\xC6\xB5\xB5\xD8\xD6\xB7\xA3\xBA"},
    {"编辑框1", ControlKind::EditBox, 72, 32, 648, 40, ""},
    // 解析
    {"按钮1", ControlKind::Button, 736, 56, 120, 40, "\xBD\xE2\xCE\xF6"},
    // 解析地址：
    {"标签2", ControlKind::Label, 8, 96, 64, 24, "\xBD\xE2\xCE\xF6\xB5\xD8\xD6\xB7\xA3\xBA"},
    {"编辑框2", ControlKind::EditBox, 72, 88, 648, 40, ""},
}};

inline constexpr std::string_view kInputBoxName = "编辑框1";
inline constexpr std::string_view kResolveButtonName = "按钮1";
inline constexpr std::string_view kOutputBoxName = "编辑框2";

}  // namespace vq
