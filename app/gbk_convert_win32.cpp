#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/gbk_convert.h"
#include "app/gbk_unit.h"
#include "app/win32/wide_text.h"

namespace vq {
namespace {

using detail::GbkUnit;

constexpr UINT kGbk = 936;

// Bytes of one unit of the source encoding, so that one undecodable unit becomes one "?".
using UnitLength = std::size_t (*)(std::string_view rest);

std::size_t Utf8Unit(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length > rest.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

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

std::wstring ToWide(UINT codePage, std::string_view bytes, UnitLength unitLength) {
  std::wstring whole;
  if (DecodeStrict(codePage, bytes, whole)) return whole;
  // Some unit is invalid: decode unit by unit and mark each bad one, as the other platform does.
  std::wstring out;
  std::wstring piece;
  while (!bytes.empty()) {
    const std::size_t length = unitLength(bytes);
    if (DecodeStrict(codePage, bytes.substr(0, length), piece)) {
      out += piece;
    } else {
      out += L'?';
    }
    bytes.remove_prefix(length);
  }
  return out;
}

// GBK holds nothing outside the basic plane: a surrogate pair is one character and becomes one
// "?", not one per half; a lone half becomes "?" too.
std::wstring BasicPlaneOnly(std::wstring_view wide) {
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
    }
    out += L'?';
  }
  return out;
}

std::string FromWide(UINT codePage, std::wstring_view source) {
  std::string out;
  const std::wstring basic = codePage == CP_UTF8 ? std::wstring() : BasicPlaneOnly(source);
  const std::wstring_view wide = codePage == CP_UTF8 ? source : std::wstring_view(basic);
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

void AppendPercentEncoded(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
}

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

std::wstring GbkToWide(std::string_view gbk) { return ToWide(kGbk, gbk, GbkUnit); }

TextValue WideToGbk(std::wstring_view wide) { return FromWide(kGbk, wide); }

TextValue Utf8ToGbk(std::string_view utf8) {
  return FromWide(kGbk, ToWide(CP_UTF8, utf8, Utf8Unit));
}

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
    const std::size_t length = Utf8Unit(utf8);
    const std::string_view unit = utf8.substr(0, length);
    if (static_cast<unsigned char>(unit[0]) < 0x80) {
      out += unit[0];
    } else if (!DecodeStrict(CP_UTF8, unit, wide) || !CharacterToGbk(wide, out)) {
      AppendPercentEncoded(out, unit);
    }
    utf8.remove_prefix(length);
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) {
  return FromWide(CP_UTF8, ToWide(kGbk, gbk, GbkUnit));
}

// The command line reaches the program as UTF-16 and is handed on as UTF-8 (see wmain), and
// the program writes UTF-8 to its console, so UTF-8 is this platform's multibyte side.
TextValue LocaleToGbk(std::string_view text) { return Utf8ToGbk(text); }

std::string GbkToLocale(std::string_view gbk) { return GbkToUtf8(gbk); }

}  // namespace vq
