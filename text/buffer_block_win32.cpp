// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "text/buffer_block.h"

namespace vq::detail {
namespace {

constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
// Lengths are 32-bit counts, so one reservation of 4 GiB holds the largest buffer. A 32-bit
// process has no address space to spare for that and keeps every block on the heap.
constexpr std::size_t kReservation =
    sizeof(void*) >= 8 ? static_cast<std::size_t>(std::uint64_t{1} << 32) : 0;

bool IsMapped(std::size_t capacity) { return kReservation != 0 && capacity >= kMappedFrom; }

void Commit(char* block, std::size_t from, std::size_t to) {
  if (VirtualAlloc(block + from, to - from, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    throw std::bad_alloc();
  }
}

}  // namespace

std::size_t LargestBlock() {
  return kReservation != 0 ? kReservation : static_cast<std::size_t>(-1);
}

char* GrowBlock(char* block, std::size_t oldCapacity, std::size_t used, std::size_t& capacity) {
  if (IsMapped(capacity)) {
    if (capacity > kReservation) throw std::bad_alloc();
    // Committed in steps of whole 4 MiB, which the reservation is a multiple of.
    capacity = (capacity + kMappedFrom - 1) / kMappedFrom * kMappedFrom;
    if (IsMapped(oldCapacity)) {
      Commit(block, oldCapacity, capacity);  // the pages before stay where they are
      return block;
    }
    auto* reserved =
        static_cast<char*>(VirtualAlloc(nullptr, kReservation, MEM_RESERVE, PAGE_READWRITE));
    if (reserved == nullptr) throw std::bad_alloc();
    try {
      Commit(reserved, 0, capacity);
    } catch (const std::bad_alloc&) {
      VirtualFree(reserved, 0, MEM_RELEASE);
      throw;
    }
    if (used != 0) std::memcpy(reserved, block, used);
    std::free(block);
    return reserved;
  }
  void* grown = std::realloc(block, capacity);
  if (grown == nullptr) throw std::bad_alloc();
  return static_cast<char*>(grown);
}

std::size_t ReadyBlock(char*, std::size_t capacity, std::size_t, std::size_t, std::size_t) {
  return capacity;  // committed pages come in as they are written
}

void FreeBlock(char* block, std::size_t capacity) {
  if (block == nullptr) return;
  if (IsMapped(capacity)) {
    VirtualFree(block, 0, MEM_RELEASE);
    return;
  }
  std::free(block);
}

}  // namespace vq::detail
