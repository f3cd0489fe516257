// SPDX-License-Identifier: MIT
#pragma once
// Messages for people. A message is an English pattern, marked for the catalogue, with %1 to %9
// standing for its arguments; it is put together in the user's language for standard error and
// in English where scripts read it (--json, --tsv). Whole patterns, not pieces, so that a
// translation can put the arguments in its own order.
//
// Outside data (addresses, header values, file names, the user's own arguments) enters a
// message only through Gbk, Native or Utf8, which write every control character as %XX so that
// it can neither split the line nor reach the terminal raw.
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::cli {

// Marks a pattern for the catalogue where it is not used at once (tables, help texts).
constexpr const char* TrMark(const char* english) { return english; }
// The pattern in the user's language (UTF-8); the English itself when the catalogue has none.
const char* Tr(const char* english);

class Message;

class Arg {
 public:
  template <std::integral Number>
  requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) Arg(Number number)
      : text_(std::to_string(number)) {}  // NOLINT: numbers read as themselves
  Arg(const Message& message);            // NOLINT: put together in the same language
  // UTF-8 text the program made itself (a number with a unit, an option's name).
  static Arg Own(std::string utf8);

 private:
  friend class Message;
  Arg() = default;
  std::string text_;
  std::shared_ptr<const Message> message_;
};

// Outside data in GBK (the system's text), in the native encoding (file names, arguments as
// given) or in UTF-8.
Arg Gbk(std::string_view gbk);
Arg Native(std::string_view native);
Arg Utf8(std::string_view utf8);

class Message {
 public:
  Message() = default;
  template <typename... Args>
  explicit Message(const char* pattern, Args&&... args)
      : pattern_(pattern), args_{Arg(std::forward<Args>(args))...} {}
  // The same pattern, translated as it reads in the context named.
  template <typename... Args>
  static Message InContext(const char* context, const char* pattern, Args&&... args) {
    Message message(pattern, std::forward<Args>(args)...);
    message.context_ = context;
    return message;
  }

  bool empty() const { return pattern_ == nullptr; }
  // UTF-8.
  std::string English() const;
  std::string Localized() const;

 private:
  std::string Render(bool localized) const;

  const char* pattern_ = nullptr;
  const char* context_ = nullptr;
  std::vector<Arg> args_;
};

// The marked form: xgettext takes the first argument of Msg as the message.
template <typename... Args>
Message Msg(const char* pattern, Args&&... args) {
  return Message(pattern, std::forward<Args>(args)...);
}

// A pattern whose translation depends on where it stands (gettext's context): the English is
// the pattern itself, the translation may say more (what to do next, say). xgettext takes the
// first argument as the context and the second as the message.
template <typename... Args>
Message MsgIn(const char* context, const char* pattern, Args&&... args) {
  return Message::InContext(context, pattern, std::forward<Args>(args)...);
}

// The control-character rule on its own: bytes below 0x20 and 0x7F as %XX.
std::string ControlsEncoded(std::string_view text);

}  // namespace vq::cli
