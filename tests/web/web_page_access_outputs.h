// SPDX-License-Identifier: MIT
#pragma once
// What the web access hands back from two of the standard routes (tests/support), the same on
// every platform: the wire tests of each run these against their own servers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/web/web_page_access_call.h"

namespace vq::recording {

// url: the route /v/clip.mp4, a plain 200 without Location or cookies.
inline void ExpectPlainResponseOutputs(const TextValue& url) {
  Params p = WithOutputs();
  const ByteBuffer body = Call(url, p);
  EXPECT_EQ(body.view(), "clip-mp4\n");
  EXPECT_THAT(*p.responseHeaders, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(
      p.responseHeaders->ends_with("\r\nContent-Type: video/mp4\r\nContent-Length: 9\r\n\r\n"))
      << *p.responseHeaders;
  EXPECT_EQ(p.redirectTarget, p.responseHeaders);  // no Location line: the whole block
  EXPECT_EQ(p.responseCookies, "");
  EXPECT_EQ(p.headers, "Referer: " + url +
                           "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
                           "Content-Type: application/x-www-form-urlencoded");
}

// url: the route /bigheaders?n=9000, a header block far past the 5000 bytes of the first query.
inline void ExpectBigHeaderBlockOutputs(const TextValue& url) {
  Params p = WithOutputs();
  EXPECT_EQ(Call(url, p).view(), "bigheaders\n");
  EXPECT_GT(p.responseHeaders->size(), 9000u);
  EXPECT_THAT(*p.responseHeaders, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(p.responseHeaders->ends_with("\r\n\r\n"));
  EXPECT_NE(p.responseHeaders->find("\r\nX-Filler-40: "), std::string::npos);
  EXPECT_EQ(p.responseCookies, "big=1");
  EXPECT_EQ(p.redirectTarget, p.responseHeaders);
}

}  // namespace vq::recording
