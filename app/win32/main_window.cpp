// SPDX-License-Identifier: MIT
#include "app/win32/main_window.h"

#include <commctrl.h>

#include <cstddef>
#include <string>

#include "app/gbk_convert_win32.h"
#include "app/layout.h"
#include "app/resolve_video_address.h"

namespace vq::win32 {
namespace {

constexpr int kFirstControlId = 100;
constexpr int kIconId = 1;  // the icon in vidquill.rc

const LayoutItem& WindowItem() { return kMainWindowLayout[0]; }

// 9 pt at 96 dpi, the size the layout's label widths were made for, in a face that holds the
// Chinese texts. The GB2312 character set makes the font mapper pick another Chinese face when
// the named one is missing.
HFONT ChineseFont() {
  static const HFONT font = [] {
    LOGFONTW face{};
    face.lfHeight = -12;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = GB2312_CHARSET;
    face.lfOutPrecision = OUT_TT_PRECIS;
    face.lfQuality = CLEARTYPE_QUALITY;
    face.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    wcscpy_s(face.lfFaceName, L"Microsoft YaHei UI");
    return CreateFontIndirectW(&face);
  }();
  return font;
}

std::wstring ReadText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void OnResolveClicked(HWND window) {
  HWND input = GetDlgItem(window, ControlId(kInputBoxName));
  HWND output = GetDlgItem(window, ControlId(kOutputBoxName));
  ResolveVideoAddress(
      [input] { return WideToGbk(ReadText(input)); },
      [output](const TextValue& text) { SetWindowTextW(output, GbkToWide(text).c_str()); });
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == ControlId(kResolveButtonName) && HIWORD(wParam) == BN_CLICKED) {
        OnResolveClicked(window);
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconId));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconId),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD extendedStyle;
};

ControlClass ClassOf(const LayoutItem& item) {
  switch (item.kind) {
    case ControlKind::Label:
      return {L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case ControlKind::EditBox: {
      DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
      // The result box: selectable and copyable, not editable.
      if (item.name == kOutputBoxName) style |= ES_READONLY;
      return {L"EDIT", style, WS_EX_CLIENTEDGE};
    }
    case ControlKind::Button:
      return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::Window:
      break;
  }
  return {nullptr, 0, 0};
}

}  // namespace

int ControlId(std::string_view name) {
  for (std::size_t i = 1; i < kMainWindowLayout.size(); ++i) {
    if (kMainWindowLayout[i].name == name) return kFirstControlId + static_cast<int>(i);
  }
  return 0;
}

HWND CreateMainWindow(HINSTANCE instance, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterMainWindowClass(instance)) return nullptr;

  const LayoutItem& item = WindowItem();
  // A fixed layout: no resizing, no maximising.
  HWND window =
      CreateWindowExW(0, kMainWindowClass, GbkToWide(item.text).c_str(),
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, item.left, item.top,
                      item.width, item.height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;

  const HFONT font = ChineseFont();
  for (const LayoutItem& control : kMainWindowLayout) {
    const ControlClass controlClass = ClassOf(control);
    if (controlClass.name == nullptr) continue;
    const auto id = static_cast<INT_PTR>(ControlId(control.name));
    HWND child = CreateWindowExW(
        controlClass.extendedStyle, controlClass.name, GbkToWide(control.text).c_str(),
        WS_CHILD | WS_VISIBLE | controlClass.style, control.left, control.top, control.width,
        control.height, window, reinterpret_cast<HMENU>(id), instance, nullptr);
    if (child == nullptr) {
      DestroyWindow(window);
      return nullptr;
    }
    if (font != nullptr) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // An edit control keeps only 32,767 characters by default and drops the rest of a paste
    // silently; 0 lifts that limit.
    if (control.kind == ControlKind::EditBox) SendMessageW(child, EM_SETLIMITTEXT, 0, 0);
  }

  ShowWindow(window, show);
  UpdateWindow(window);
  SetFocus(GetDlgItem(window, ControlId(kInputBoxName)));
  return window;
}

void RunMessageLoop(HWND window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab and Shift+Tab move between the controls as in a dialog.
    if (window != nullptr && IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace vq::win32
