// SPDX-License-Identifier: MIT
#pragma once
// Storage blocks behind ByteBuffer. Small blocks come from the C heap. Large blocks grow in place
// or by remapping, so a body received 1 KiB at a time is never copied whole: on Linux they are
// private mappings of 4 KiB pages grown with mremap, their pages made ready a stretch ahead of
// the writing; on 64-bit Windows each one is a reservation of address space for the largest
// buffer, committed further as it grows.
#include <cstddef>

namespace vq::detail {

// A block of at least `capacity` bytes holding the first `used` bytes of `block` (which had
// `oldCapacity` bytes and is given up); `capacity` becomes the size actually reserved. Never
// returns null: running out of memory throws.
char* GrowBlock(char* block, std::size_t oldCapacity, std::size_t used, std::size_t& capacity);
void FreeBlock(char* block, std::size_t capacity);
// The largest capacity GrowBlock can give; asking for more throws std::bad_alloc.
std::size_t LargestBlock();
// Called before bytes are written at [used, used + count) of a block of capacity bytes; returns a
// mark at or past used + count up to which writing needs no further call. Where the platform
// allows, a mapped block's pages are brought in a stretch at a time, ahead of the writing.
std::size_t ReadyBlock(char* block, std::size_t capacity, std::size_t used, std::size_t count,
                       std::size_t ready);

}  // namespace vq::detail
