#include "text/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vq {

ByteBuffer::ByteBuffer(std::string_view bytes) { Append(bytes); }

ByteBuffer::ByteBuffer(const ByteBuffer& other) { Append(other.data_, other.size_); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) {
    size_ = 0;
    Append(other.data_, other.size_);
  }
  return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void ByteBuffer::Append(const void* bytes, std::size_t count) {
  if (count == 0) return;
  if (count > capacity_ - size_) {
    // Doubling keeps appends amortised constant; realloc moves large blocks by remapping.
    std::size_t wanted = capacity_ < 64 ? 64 : capacity_ * 2;
    if (wanted - size_ < count) wanted = size_ + count;
    Reserve(wanted);
  }
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
}

void ByteBuffer::Clear() { size_ = 0; }

}  // namespace vq
