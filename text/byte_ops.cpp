// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "text/text_ops.h"

namespace vq {

TextValue ToText(const ByteBuffer& buffer) {
  const std::string_view bytes = buffer.view();
  if (bytes.empty()) return {};
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  const std::size_t length =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()) : bytes.size();
  return TextValue(bytes.substr(0, length));
}

ByteBuffer TextToBytes(std::string_view text) { return ByteBuffer(text); }

ByteBuffer ZeroBytes(std::int32_t n) {
  ByteBuffer result;
  if (n <= 0) return result;
  const TextValue zeros(static_cast<std::size_t>(n), '\0');
  result.Append(zeros);
  return result;
}

ByteBuffer BytesLeft(const ByteBuffer& buffer, std::int32_t n) {
  if (n <= 0) return {};
  return ByteBuffer(buffer.view().substr(0, static_cast<std::size_t>(n)));
}

std::int32_t BytesLength(const ByteBuffer& buffer) {
  return static_cast<std::int32_t>(buffer.size());
}

ByteBuffer ConcatBytes(std::initializer_list<const ByteBuffer*> parts) {
  std::size_t total = 0;
  for (const ByteBuffer* part : parts) total += part ? part->size() : 0;
  ByteBuffer result;
  result.Reserve(total);
  for (const ByteBuffer* part : parts) {
    if (part) result.Append(part->view());
  }
  return result;
}

bool BytesEqual(const ByteBuffer& a, const ByteBuffer& b) { return a.view() == b.view(); }

}  // namespace vq
