// SPDX-License-Identifier: MIT
#include "app/cli/message.h"

#include "app/cli/catalogue.h"
#include "app/gbk_convert.h"
#include "app/utf8_unit.h"
#include "web/percent_encode.h"

namespace vq::cli {

const char* Tr(const char* english) { return Translated(english); }

Arg::Arg(const Message& message) : message_(std::make_shared<const Message>(message)) {}

Arg Arg::Own(std::string utf8) {
  Arg arg;
  arg.text_ = std::move(utf8);
  return arg;
}

std::string ControlsEncoded(std::string_view text) {
  return PercentEncode(text, [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
}

Arg Gbk(std::string_view gbk) { return Arg::Own(ControlsEncoded(GbkToUtf8(gbk))); }
Arg Native(std::string_view native) { return Arg::Own(ControlsEncoded(LocaleToUtf8(native))); }
Arg Utf8(std::string_view utf8) {
  return Arg::Own(ControlsEncoded(detail::ConvertUtf8Runs<std::string>(
      utf8, [](std::string_view run) { return std::string(run); })));
}

std::string Message::English() const { return Render(false); }
std::string Message::Localized() const { return Render(true); }

std::string Message::Render(bool localized) const {
  if (pattern_ == nullptr) return {};
  const std::string_view pattern = !localized            ? pattern_
                                   : context_ != nullptr ? TranslatedIn(context_, pattern_)
                                                         : Tr(pattern_);
  std::string out;
  out.reserve(pattern.size() + 16 * args_.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      ++i;
      if (index < args_.size()) {
        const Arg& arg = args_[index];
        out += arg.message_ ? arg.message_->Render(localized) : arg.text_;
      }
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace vq::cli
