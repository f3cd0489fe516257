// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "text/buffer_block.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vq::detail {
namespace {

#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
// Pages brought in by one call ahead of the writing: one call instead of 256 page faults, and
// at most this much held beyond the body.
constexpr std::size_t kReadyStretch = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

bool IsMapped(std::size_t capacity) { return capacity >= kMappedFrom; }

void AdvisePages(void* block, std::size_t capacity) {
  // Huge pages fill a large body faster on most runs, but where the kernel must compact memory
  // to find them a run takes several times as long; 4 KiB pages made ready a stretch at a time
  // fill at an even pace, and the huge page a body ends in would hold up to 2 MiB unused. Said,
  // so that a system that gives huge pages unasked does not either.
  madvise(block, capacity, MADV_NOHUGEPAGE);
}

char* MapBlock(std::size_t capacity) {
  void* block = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  AdvisePages(block, capacity);
  return static_cast<char*>(block);
}
#endif

}  // namespace

std::size_t LargestBlock() { return static_cast<std::size_t>(-1); }

char* GrowBlock(char* block, std::size_t oldCapacity, std::size_t used, std::size_t& capacity) {
#if defined(__linux__)
  if (IsMapped(capacity)) {
    if (capacity > LargestBlock() - kMappedFrom) throw std::bad_alloc();  // no rounding past it
    // Mapped sizes are whole pages, so later growth can stay on the mremap path.
    capacity = (capacity + kMappedFrom - 1) / kMappedFrom * kMappedFrom;
    if (IsMapped(oldCapacity)) {
      void* moved = mremap(block, oldCapacity, capacity, MREMAP_MAYMOVE);
      if (moved == MAP_FAILED) throw std::bad_alloc();
      return static_cast<char*>(moved);
    }
    char* mapped = MapBlock(capacity);
    if (used != 0) std::memcpy(mapped, block, used);
    std::free(block);
    return mapped;
  }
#endif
  (void)oldCapacity;
  (void)used;
  void* grown = std::realloc(block, capacity);
  if (grown == nullptr) throw std::bad_alloc();
  return static_cast<char*>(grown);
}

std::size_t ReadyBlock(char* block, std::size_t capacity, std::size_t used, std::size_t count,
                       std::size_t ready) {
#if defined(__linux__)
  if (IsMapped(capacity)) {
    const std::size_t from = std::max(ready, used) / kPage * kPage;
    const std::size_t to = std::min(capacity, std::max(used + count, from + kReadyStretch));
    // A kernel without the advice, or short of memory just now, leaves the pages to the faults.
    madvise(block + from, to - from, MADV_POPULATE_WRITE);
    return to;
  }
#endif
  (void)block;
  (void)used;
  (void)count;
  (void)ready;
  return capacity;  // heap blocks fault in as they are written
}

void FreeBlock(char* block, std::size_t capacity) {
  if (block == nullptr) return;
#if defined(__linux__)
  if (IsMapped(capacity)) {
    munmap(block, capacity);
    return;
  }
#endif
  (void)capacity;
  std::free(block);
}

}  // namespace vq::detail
