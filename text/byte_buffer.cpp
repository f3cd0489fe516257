// SPDX-License-Identifier: MIT
#include "text/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "text/buffer_block.h"

namespace vq {

ByteBuffer::ByteBuffer(std::string_view bytes) { Append(bytes); }

ByteBuffer::ByteBuffer(const ByteBuffer& other) { Append(other.data_, other.size_); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      ready_(std::exchange(other.ready_, 0)) {}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) {
    size_ = 0;
    Append(other.data_, other.size_);
  }
  return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    detail::FreeBlock(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    ready_ = std::exchange(other.ready_, 0);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { detail::FreeBlock(data_, capacity_); }

void ByteBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  data_ = detail::GrowBlock(data_, capacity_, size_, capacity);
  capacity_ = capacity;
}

void ByteBuffer::Append(const void* bytes, std::size_t count) {
  if (count == 0) return;
  if (count > capacity_ - size_) {
    // Doubling keeps appends amortised constant; large blocks grow in place or by remapping,
    // not by copying. Past half the largest block growth is exact, so nothing wraps around
    // (a 32-bit size_t past 2 GiB) and a buffer near the top still gets its last bytes.
    const std::size_t largest = detail::LargestBlock();
    if (count > largest - size_) throw std::bad_alloc();
    const std::size_t needed = size_ + count;
    std::size_t wanted = capacity_ < 64 ? 64 : (capacity_ > largest / 2 ? needed : capacity_ * 2);
    if (wanted < needed) wanted = needed;
    Reserve(wanted);
  }
  if (size_ + count > ready_) ready_ = detail::ReadyBlock(data_, capacity_, size_, count, ready_);
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
}

void ByteBuffer::Clear() { size_ = 0; }

}  // namespace vq
