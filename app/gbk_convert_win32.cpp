// SPDX-License-Identifier: MIT
#include "app/gbk_convert_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/gbk_convert.h"
#include "app/gbk_unit.h"
#include "app/utf8_unit.h"
#include "web/percent_encode.h"

namespace vq {
namespace {

using detail::GbkUnit;

constexpr UINT kGbk = 936;

// Strict decoding of a whole text; false when any byte does not decode.
bool DecodeStrict(UINT codePage, std::string_view bytes, std::wstring& out) {
  out.clear();
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int wide =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return false;
  out.resize(static_cast<std::size_t>(wide));
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, out.data(),
                             wide) == wide;
}

std::wstring DecodeUtf8Run(std::string_view wellFormed) {
  std::wstring out;
  // Well-formed input always decodes, so a failure is only a text past the int range.
  DecodeStrict(CP_UTF8, wellFormed, out);
  return out;
}

// A surrogate pair becomes one "?" when the target (GBK) holds nothing outside the basic plane,
// and stays otherwise; a lone half is always one "?".
std::wstring MarkSurrogates(std::wstring_view wide, bool keepPairs) {
  std::wstring out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const wchar_t unit = wide[i];
    if (unit < 0xD800 || unit > 0xDFFF) {
      out += unit;
      continue;
    }
    if (unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      ++i;
      if (keepPairs) {
        out += unit;
        out += wide[i];
        continue;
      }
    }
    out += L'?';
  }
  return out;
}

std::string FromWide(UINT codePage, std::wstring_view source) {
  std::string out;
  const std::wstring wide = MarkSurrogates(source, codePage == CP_UTF8);
  if (wide.empty()) return out;
  const int size = static_cast<int>(wide.size());
  // No best-fit guesses (a look-alike letter for one the code page lacks): a character that
  // the target cannot hold becomes "?".
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* defaultChar = codePage == CP_UTF8 ? nullptr : "?";
  const int bytes =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, defaultChar, nullptr);
  if (bytes <= 0) return out;
  out.resize(static_cast<std::size_t>(bytes));
  WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), bytes, defaultChar, nullptr);
  return out;
}

bool EveryByte(unsigned char) { return true; }

// One character (one or two UTF-16 units) in GBK; false when the code page lacks it.
bool CharacterToGbk(std::wstring_view character, std::string& out) {
  if (character.size() != 1 || (character[0] >= 0xD800 && character[0] <= 0xDFFF)) return false;
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int size = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, character.data(), 1, bytes,
                                       sizeof bytes, "?", &usedDefault);
  if (size <= 0 || usedDefault) return false;
  out.append(bytes, static_cast<std::size_t>(size));
  return true;
}

}  // namespace

std::wstring GbkToWide(std::string_view gbk) {
  std::wstring whole;
  if (DecodeStrict(kGbk, gbk, whole)) return whole;
  // Some unit is invalid: decode unit by unit and mark each bad one.
  std::wstring out;
  std::wstring piece;
  while (!gbk.empty()) {
    const std::size_t length = GbkUnit(gbk);
    out += DecodeStrict(kGbk, gbk.substr(0, length), piece) ? piece : std::wstring(L"?");
    gbk.remove_prefix(length);
  }
  return out;
}

TextValue WideToGbk(std::wstring_view wide) { return FromWide(kGbk, wide); }

std::wstring Utf8ToWide(std::string_view utf8) {
  return detail::ConvertUtf8Runs<std::wstring>(utf8, DecodeUtf8Run);
}

std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

TextValue Utf8ToGbk(std::string_view utf8) { return WideToGbk(Utf8ToWide(utf8)); }

std::string GbkToUtf8(std::string_view gbk) { return WideToUtf8(GbkToWide(gbk)); }

TextValue Utf8ToGbkPercentEncoded(std::string_view utf8) {
  std::string out;
  std::wstring wide;
  // Most addresses convert whole; only one that holds a character GBK lacks is taken apart.
  if (DecodeStrict(CP_UTF8, utf8, wide)) {
    const bool basicPlane = std::all_of(
        wide.begin(), wide.end(), [](wchar_t unit) { return unit < 0xD800 || unit > 0xDFFF; });
    BOOL usedDefault = FALSE;
    const int size = static_cast<int>(wide.size());
    const int bytes = basicPlane ? WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                       size, nullptr, 0, "?", &usedDefault)
                                 : 0;
    if (basicPlane && !usedDefault && (bytes > 0 || wide.empty())) {
      out.resize(static_cast<std::size_t>(bytes));
      if (bytes > 0) {
        WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), bytes, "?",
                            nullptr);
      }
      return out;
    }
  }
  // One unit at a time: valid UTF-8 units are whole characters, an invalid byte a unit of one.
  while (!utf8.empty()) {
    const std::size_t length = detail::Utf8UnitLength(utf8);
    const std::string_view unit = utf8.substr(0, length);
    if (static_cast<unsigned char>(unit[0]) < 0x80) {
      out += unit[0];
    } else if (!DecodeStrict(CP_UTF8, unit, wide) || !CharacterToGbk(wide, out)) {
      out += PercentEncode(unit, EveryByte);
    }
    utf8.remove_prefix(length);
  }
  return out;
}

// The command line reaches the program as UTF-16 and is handed on as UTF-8 (see wmain), and
// the program writes UTF-8 to its console, so UTF-8 is this platform's multibyte side.
TextValue LocaleToGbk(std::string_view text) { return Utf8ToGbk(text); }

std::string GbkToLocale(std::string_view gbk) { return GbkToUtf8(gbk); }

// Windows hands the program UTF-8 (wmain converts), and its console shows UTF-8.
std::string Utf8ToLocale(std::string_view utf8) {
  return detail::ConvertUtf8Runs<std::string>(
      utf8, [](std::string_view run) { return std::string(run); });
}

std::string LocaleToUtf8(std::string_view text) { return Utf8ToLocale(text); }

}  // namespace vq
