#pragma once
// Storage blocks behind ByteBuffer. Small blocks come from the C heap. On Linux, large blocks
// are private mappings advised for huge pages and grown with mremap: a body received 1 KiB at a
// time is then neither copied when it grows nor faulted in 4 KiB at a time.
#include <cstddef>

namespace vq::detail {

// A block of at least `capacity` bytes holding the first `used` bytes of `block` (which had
// `oldCapacity` bytes and is given up); `capacity` becomes the size actually reserved. Never
// returns null: running out of memory throws.
char* GrowBlock(char* block, std::size_t oldCapacity, std::size_t used, std::size_t& capacity);
void FreeBlock(char* block, std::size_t capacity);

}  // namespace vq::detail
