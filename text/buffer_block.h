#pragma once
// Storage blocks behind ByteBuffer. Small blocks come from the C heap. Large blocks grow in place
// or by remapping, so a body received 1 KiB at a time is never copied whole: on Linux they are
// private mappings grown with mremap (past 64 MiB advised for huge pages); on 64-bit Windows each
// one is a reservation of address space for the largest buffer, committed further as it grows.
#include <cstddef>

namespace vq::detail {

// A block of at least `capacity` bytes holding the first `used` bytes of `block` (which had
// `oldCapacity` bytes and is given up); `capacity` becomes the size actually reserved. Never
// returns null: running out of memory throws.
char* GrowBlock(char* block, std::size_t oldCapacity, std::size_t used, std::size_t& capacity);
void FreeBlock(char* block, std::size_t capacity);
// The largest capacity GrowBlock can give; asking for more throws std::bad_alloc.
std::size_t LargestBlock();

}  // namespace vq::detail
