// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "text/byte_buffer.h"

namespace vq {
namespace {

// Growth switches storage kinds past a few MiB; content must survive every switch, copy and move.
TEST(ByteBufferGrowth, KeepsEveryByteAcrossLargeGrowthCopiesAndMoves) {
  std::string chunk(1024, '\0');
  ByteBuffer body;
  std::uint32_t next = 0;
  for (int i = 0; i < 24 * 1024; ++i) {  // 24 MiB, 1 KiB at a time
    for (char& c : chunk) c = static_cast<char>(next++ * 2654435761u >> 24);
    body.Append(chunk);
  }
  ASSERT_EQ(body.size(), std::size_t{24} << 20);
  next = 0;
  bool intact = true;
  for (std::size_t i = 0; i < body.size(); ++i)
    intact &= body.data()[i] == static_cast<char>(next++ * 2654435761u >> 24);
  EXPECT_TRUE(intact);

  ByteBuffer copy(body);
  EXPECT_EQ(copy, body);
  ByteBuffer small("xy");
  small = body;  // heap block grown into a large one
  EXPECT_EQ(small, body);
  ByteBuffer moved(std::move(copy));
  EXPECT_EQ(moved, body);
  body = ByteBuffer("z");  // a large block released for a small one
  EXPECT_EQ(body.view(), "z");
  moved.Append("tail");
  EXPECT_EQ(moved.view().substr(moved.size() - 4), "tail");
}

// Pieces larger than the stretch made ready at a time, after a reserve and after a clear, and a
// reserve that moves a block already written.
TEST(ByteBufferGrowth, LargePiecesKeepTheirBytes) {
  const auto piece = [](std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 % 251);
    return bytes;
  };
  const std::string first = piece((std::size_t{5} << 20) + 3, 'a');
  const std::string second = piece(std::size_t{3} << 20, 'q');
  ByteBuffer body;
  body.Reserve(std::size_t{9} << 20);
  body.Append(first);
  body.Append(second);
  EXPECT_TRUE(body.view() == first + second);
  body.Reserve(std::size_t{40} << 20);
  body.Append(first);
  EXPECT_TRUE(body.view() == first + second + first);
  body.Clear();
  body.Append(second);
  EXPECT_TRUE(body.view() == second);
}

#if defined(_WIN64)
// A large block is one reservation committed further as it grows: its bytes never move.
TEST(ByteBufferGrowth, LargeBlocksGrowInPlaceOnWindows) {
  const std::string chunk(1024, 'x');
  ByteBuffer body;
  while (body.size() < (std::size_t{5} << 20)) body.Append(chunk);
  const char* const large = body.data();
  while (body.size() < (std::size_t{40} << 20)) body.Append(chunk);
  EXPECT_EQ(body.data(), large);
  EXPECT_EQ(body.view().find_first_not_of('x'), std::string_view::npos);
}
#endif

// Sizes no block can have fail with bad_alloc instead of wrapping around into a small block,
// and the buffer keeps what it held.
TEST(ByteBufferGrowth, ImpossibleSizesThrowBadAlloc) {
  const std::size_t top = static_cast<std::size_t>(-1);
  ByteBuffer buffer("0123456789");
  EXPECT_THROW(buffer.Append(buffer.data(), top - 5), std::bad_alloc);  // size + count wraps
  EXPECT_THROW(buffer.Append(buffer.data(), top / 2), std::bad_alloc);  // no such block
  EXPECT_THROW(buffer.Reserve(top), std::bad_alloc);
  EXPECT_EQ(buffer.view(), "0123456789");
  buffer.Append("ab");
  EXPECT_EQ(buffer.view(), "0123456789ab");
}

}  // namespace
}  // namespace vq
