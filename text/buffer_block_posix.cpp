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
constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
// A huge page is taken whole at its first byte, so the one that the body ends in may hold 2 MiB
// that are never used; huge pages are advised only for blocks that outgrow 64 MiB, where that
// is at most a thirty-second of the body. Blocks of 4 KiB pages are filled more slowly (one
// fault per page) but hold no more than they are given.
constexpr std::size_t kHugeFrom = std::size_t{128} << 20;

bool IsMapped(std::size_t capacity) { return capacity >= kMappedFrom; }

void AdvisePages(void* block, std::size_t capacity) {
  // The whole mapping gets the advice, so it stays one mapping that mremap can move. Said either
  // way, so that a system that gives huge pages unasked does not either.
  madvise(block, capacity, capacity >= kHugeFrom ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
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
      if (oldCapacity < kHugeFrom) AdvisePages(moved, capacity);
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
