// SPDX-License-Identifier: MIT
#pragma once
// A length-counted byte sequence that may hold zero bytes. Large blocks grow by remapping
// pages rather than copying, so a body appended 1 KiB at a time is never copied whole.
#include <cstddef>
#include <string_view>

namespace vq {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::string_view bytes);
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer();

  const char* data() const { return data_; }
  char* data() { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_ ? data_ : "", size_}; }

  void Append(const void* bytes, std::size_t count);
  void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  void Reserve(std::size_t capacity);
  void Clear();

  friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) { return a.view() == b.view(); }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t ready_ = 0;  // bytes of the block known to be in memory
};

}  // namespace vq
