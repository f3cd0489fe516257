#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

}  // namespace
}  // namespace vq
