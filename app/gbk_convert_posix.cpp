#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/gbk_convert.h"
#include "app/gbk_unit.h"

namespace vq {
namespace {

using detail::GbkUnit;

// Bytes of one undecodable unit to step over, so that one bad character becomes one "?".
using UnitLength = std::size_t (*)(std::string_view rest);

std::size_t OneByte(std::string_view) { return 1; }

std::size_t Utf8Unit(std::string_view rest) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
  const unsigned char lead = byte(0);
  // Length and the range of the second byte, which rules out overlong forms and surrogates.
  std::size_t length = 1;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 1 || length > rest.size()) return 1;
  if (byte(1) < low || byte(1) > high) return 1;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 1;
  }
  return length;
}

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  ~IconvHandle() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// How a unit that iconv rejects is written: one "?", or its bytes in %XX form.
enum class Rejected { kQuestionMark, kPercentEncoded };

void WriteRejected(std::string& out, std::size_t& written, std::string_view unit,
                   Rejected rejected) {
  const std::size_t size = rejected == Rejected::kQuestionMark ? 1 : 3 * unit.size();
  while (out.size() - written < size) out.resize(out.size() * 2);
  if (rejected == Rejected::kQuestionMark) {
    out[written++] = '?';
    return;
  }
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : unit) {
    const auto byte = static_cast<unsigned char>(c);
    out[written++] = '%';
    out[written++] = kHex[byte >> 4];
    out[written++] = kHex[byte & 0x0F];
  }
}

// Converts whole input; every unit iconv rejects (not representable, invalid or cut short)
// is written as rejected says.
std::string Convert(std::string_view input, const char* to, const char* from, UnitLength unitLength,
                    Rejected rejected = Rejected::kQuestionMark) {
  std::string out;
  if (input.empty()) return out;
  const IconvHandle cd(to, from);
  if (!cd.ok()) {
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
    const std::size_t result = flushing ? iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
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

UnitLength LocaleUnit(const std::string& codeset) {
  if (codeset == "UTF-8" || codeset == "utf8") return Utf8Unit;
  if (codeset == "GBK" || codeset == "GB18030" || codeset == "GB2312") return GbkUnit;
  return OneByte;
}

}  // namespace

TextValue Utf8ToGbk(std::string_view utf8) { return Convert(utf8, "GBK", "UTF-8", Utf8Unit); }

TextValue Utf8ToGbkPercentEncoded(std::string_view utf8) {
  return Convert(utf8, "GBK", "UTF-8", Utf8Unit, Rejected::kPercentEncoded);
}

std::string GbkToUtf8(std::string_view gbk) { return Convert(gbk, "UTF-8", "GBK", GbkUnit); }

TextValue LocaleToGbk(std::string_view text) {
  const std::string codeset = LocaleCodeset();
  return Convert(text, "GBK", codeset.c_str(), LocaleUnit(codeset));
}

std::string GbkToLocale(std::string_view gbk) {
  const std::string codeset = LocaleCodeset();
  return Convert(gbk, codeset.c_str(), "GBK", GbkUnit);
}

}  // namespace vq
