#include "app/gbk_convert_win32.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "app/gbk_convert.h"
#include "app/gbk_unit.h"
#include "app/utf8_unit.h"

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

// The command line reaches the program as UTF-16 and is handed on as UTF-8 (see wmain), and
// the program writes UTF-8 to its console, so UTF-8 is this platform's multibyte side.
TextValue LocaleToGbk(std::string_view text) { return Utf8ToGbk(text); }

std::string GbkToLocale(std::string_view gbk) { return GbkToUtf8(gbk); }

}  // namespace vq
