// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "app/cli/catalogue.h"
#include "app/gbk_convert_win32.h"

namespace vq::cli {

Language UserLanguage() {
  // LANG, when set, is what the user asked of this program in particular (as on Linux).
  std::wstring lang(256, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"LANG", lang.data(), 256);
  if (length > 0 && length < 256) {
    lang.resize(length);
    return LanguageNamed(WideToUtf8(lang)).value_or(Language::kEnglish);
  }
  const LANGID ui = GetUserDefaultUILanguage();
  if (PRIMARYLANGID(ui) == LANG_CHINESE &&
      (SUBLANGID(ui) == SUBLANG_CHINESE_SIMPLIFIED || SUBLANGID(ui) == SUBLANG_CHINESE_SINGAPORE)) {
    return Language::kSimplifiedChinese;
  }
  return Language::kEnglish;
}

}  // namespace vq::cli
