// SPDX-License-Identifier: MIT
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/gbk_convert.h"
#include "app/gbk_unit.h"
#include "app/utf8_unit.h"
#include "web/percent_encode.h"

namespace vq {
namespace {

using detail::GbkUnit;
using detail::Utf8UnitLength;

// Bytes of one undecodable unit to step over, so that one bad character becomes one "?".
using UnitLength = std::size_t (*)(std::string_view rest);

std::size_t OneByte(std::string_view) { return 1; }

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  ~IconvHandle() {
    if (Ok()) iconv_close(cd_);
  }
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

// How a unit that iconv rejects is written: one "?", or its bytes in %XX form.
enum class Rejected { kQuestionMark, kPercentEncoded };

void WriteRejected(std::string& out, std::size_t& written, std::string_view unit,
                   Rejected rejected) {
  const std::string mark = rejected == Rejected::kQuestionMark
                               ? std::string("?")
                               : PercentEncode(unit, [](unsigned char) { return true; });
  while (out.size() - written < mark.size()) out.resize(out.size() * 2 + mark.size());
  out.replace(written, mark.size(), mark);
  written += mark.size();
}

// Converts whole input; every unit iconv rejects (not representable, invalid or cut short)
// is written as rejected says.
std::string Convert(const IconvHandle& cd, std::string_view input, UnitLength unitLength,
                    Rejected rejected = Rejected::kQuestionMark) {
  std::string out;
  if (input.empty()) return out;
  if (!cd.Ok()) {
    // No converter for this pair: keep ASCII, mark the rest.
    out.resize(input.size() * 3);
    std::size_t written = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
      if (static_cast<unsigned char>(input[i]) < 0x80) {
        out[written++] = input[i];
      } else {
        WriteRejected(out, written, input.substr(i, 1), rejected);
      }
    }
    out.resize(written);
    return out;
  }
  out.resize(input.size() * 2 + 16);
  std::size_t written = 0;
  std::string_view rest = input;
  bool flushed = false;
  while (!flushed) {
    char* inPtr = const_cast<char*>(rest.data());
    std::size_t inLeft = rest.size();
    char* outPtr = out.data() + written;
    std::size_t outLeft = out.size() - written;
    // With the input used up, one more call writes out any pending shift state.
    const bool flushing = rest.empty();
    const std::size_t result = flushing ? iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(cd.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
    const int error = errno;
    written = static_cast<std::size_t>(outPtr - out.data());
    rest.remove_prefix(rest.size() - inLeft);
    if (result != static_cast<std::size_t>(-1)) {
      flushed = flushing;
      continue;
    }
    if (error == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (flushing) break;
    // EILSEQ or EINVAL: one unit that cannot be converted, or a unit cut short at the end.
    const std::size_t unit = error == EINVAL ? rest.size() : unitLength(rest);
    WriteRejected(out, written, rest.substr(0, unit), rejected);
    rest.remove_prefix(unit);
  }
  out.resize(written);
  return out;
}

// The locale's encoding. Plain ASCII (the C locale) is read as UTF-8, its superset, so that
// non-ASCII text given there is not lost.
std::string LocaleCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  const std::string_view name = codeset ? codeset : "";
  if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII") {
    return "UTF-8";
  }
  return std::string(name);
}

std::string Convert(std::string_view input, const char* to, const char* from,
                    UnitLength unitLength) {
  if (input.empty()) return {};
  const IconvHandle cd(to, from);
  return Convert(cd, input, unitLength);
}

// Ill-formed input is marked by the shared rule before iconv sees it, so that this platform
// marks it as the other one does; iconv is left to reject only what the target cannot hold.
std::string FromUtf8(std::string_view utf8, const char* to) {
  if (utf8.empty()) return {};
  const IconvHandle cd(to, "UTF-8");
  return detail::ConvertUtf8Runs<std::string>(
      utf8, [&](std::string_view run) { return Convert(cd, run, Utf8UnitLength); });
}

bool IsUtf8(const std::string& codeset) { return codeset == "UTF-8" || codeset == "utf8"; }

// Units of the other locale encodings; a UTF-8 locale goes through FromUtf8.
UnitLength LocaleUnit(const std::string& codeset) {
  if (codeset == "GBK" || codeset == "GB18030" || codeset == "GB2312") return GbkUnit;
  return OneByte;
}

}  // namespace

TextValue Utf8ToGbk(std::string_view utf8) { return FromUtf8(utf8, "GBK"); }

TextValue Utf8ToGbkPercentEncoded(std::string_view utf8) {
  if (utf8.empty()) return {};
  const IconvHandle cd("GBK", "UTF-8");
  return Convert(cd, utf8, Utf8UnitLength, Rejected::kPercentEncoded);
}

std::string GbkToUtf8(std::string_view gbk) { return Convert(gbk, "UTF-8", "GBK", GbkUnit); }

TextValue LocaleToGbk(std::string_view text) {
  const std::string codeset = LocaleCodeset();
  if (IsUtf8(codeset)) return FromUtf8(text, "GBK");
  return Convert(text, "GBK", codeset.c_str(), LocaleUnit(codeset));
}

std::string GbkToLocale(std::string_view gbk) {
  const std::string codeset = LocaleCodeset();
  return Convert(gbk, codeset.c_str(), "GBK", GbkUnit);
}

std::string Utf8ToLocale(std::string_view utf8) {
  const std::string codeset = LocaleCodeset();
  if (IsUtf8(codeset))
    return detail::ConvertUtf8Runs<std::string>(
        utf8, [](std::string_view run) { return std::string(run); });
  return FromUtf8(utf8, codeset.c_str());
}

std::string LocaleToUtf8(std::string_view text) {
  const std::string codeset = LocaleCodeset();
  if (IsUtf8(codeset)) return Utf8ToLocale(text);
  return Convert(text, "UTF-8", codeset.c_str(), LocaleUnit(codeset));
}

}  // namespace vq
