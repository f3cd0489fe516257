// SPDX-License-Identifier: MIT
// What the layer hands back of a response: the raw header block and the body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/web/curl/layer_client.h"

namespace vq::curl_test {
namespace {

// A request handle after a send to the given raw response.
class SentRequest {
 public:
  // Opens session, connection and request in turn, then routes the response and sends. A failed
  // send is kept in sent_ for the test to assert, since a constructor has no result to return.
  SentRequest(LoopbackServer& server, const std::string& rawResponse)
      : session_(layer::InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)),
        connection_(layer::InternetConnectA(session_.get(), "127.0.0.1", server.Port(), nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0)),
        // No cookie store: the cookies these responses set stay out of other tests' requests.
        request_(layer::HttpOpenRequestA(connection_.get(), "GET", "/r", nullptr, nullptr, nullptr,
                                         INTERNET_FLAG_NO_COOKIES, 0)) {
    // The route must be in place before the send on the next line, which is what asks for /r.
    server.Route("/r", rawResponse);
    sent_ = layer::HttpSendRequestA(request_.get(), nullptr, 0, nullptr, 0) != 0;
  }
  HINTERNET get() const { return request_.get(); }
  bool Sent() const { return sent_; }

 private:
  // The declaration order is needed: each handle is opened from the one before it, and destruction
  // in reverse closes the request first.
  Handle session_, connection_, request_;
  bool sent_ = false;
};

TEST(RawHeaders, StatusAndHeaderLinesInArrivalOrderEachEndedByCrlf) {
  LoopbackServer server;
  // Line ends as servers send them: CRLF or bare LF; the block always uses CRLF.
  SentRequest request(server,
                      "HTTP/1.1 200 OK\r\nZ-Last: 1\nSet-Cookie: a=1; Path=/\r\n"
                      "Set-Cookie: b=2\r\nA-First:  padded  \r\nContent-Length: 2\r\n\r\nhi");
  ASSERT_TRUE(request.Sent());
  // The bare LF after "Z-Last: 1" has become CRLF, while the repeated Set-Cookie lines and the
  // spaces around "padded" stay as they came. The block ends with an empty line.
  const std::string expected =
      "HTTP/1.1 200 OK\r\nZ-Last: 1\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n"
      "A-First:  padded  \r\nContent-Length: 2\r\n\r\n";
  // One more than the text, for the zero byte that ends it.
  const DWORD needed = static_cast<DWORD>(expected.size() + 1);

  struct Case {
    const char* name;
    DWORD length;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"no room", 0, false},
      {"one byte short (no room for the zero byte)", needed - 1, false},
      {"exact", needed, true},
      {"ample", 5000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The real buffer has 5000 bytes whatever length the call is told, so a write past the stated
    // length lands in the spaces and is seen.
    std::string buffer(5000, ' ');
    DWORD length = c.length;
    const BOOL ok = layer::HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(),
                                          &length, nullptr);
    EXPECT_EQ(ok != 0, c.ok);
    if (c.ok) {
      // On success the length leaves out the zero byte; on failure it includes it, so a caller can
      // allocate just that many bytes and ask again.
      EXPECT_EQ(length, expected.size());
      EXPECT_EQ(buffer.substr(0, expected.size() + 1), expected + '\0');
      // Nothing behind the zero byte may be written, even when the caller offers more room.
      EXPECT_EQ(buffer.substr(expected.size() + 1), std::string(5000 - needed, ' '));
    } else {
      EXPECT_EQ(layer::GetLastError(), ERROR_INSUFFICIENT_BUFFER);
      EXPECT_EQ(length, needed);
      EXPECT_EQ(buffer, std::string(5000, ' '));  // untouched
    }
  }
  // A null buffer with length 0 is the usual way to ask for the size, and it gets the same answer
  // as a buffer that is too small.
  DWORD length = 0;
  EXPECT_FALSE(
      layer::HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &length, nullptr));
  EXPECT_EQ(length, needed);
}

TEST(RawHeaders, FinalResponseOnlyAfterInterimOnes) {
  LoopbackServer server;
  SentRequest request(server,
                      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </x>\r\n\r\n"
                      "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
  ASSERT_TRUE(request.Sent());
  std::string buffer(5000, ' ');
  DWORD length = 5000;
  ASSERT_TRUE(layer::HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(),
                                    &length, nullptr));
  // Neither the 100 and 103 status lines nor the Link header of the 103 appear in the block.
  EXPECT_EQ(buffer.substr(0, length), "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
}

TEST(RawHeaders, NoResponseLeavesTheBufferUntouched) {
  LoopbackServer server(test::Tls::kNone, [](Connection& connection) {
    // Reading the request first makes sure that the send has gone out before the unfinished head
    // comes back.
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nX-Half: ");  // the head never ends
  });
  OpenedRequest opened(server.Port());
  // Binding by reference leaves the handles owned by opened.
  auto& [session, connection, request] = opened;
  std::string buffer(5000, ' ');
  // Both rounds use the same handle, so the query without a send must come first.
  for (const bool send : {false, true}) {
    SCOPED_TRACE(send ? "after a failed send" : "before any send");
    if (send) {
      EXPECT_FALSE(layer::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0));
    }
    // Set anew in each round, because the call may change it.
    DWORD length = 5000;
    EXPECT_FALSE(layer::HttpQueryInfoA(request.get(), HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(),
                                       &length, nullptr));
    EXPECT_EQ(buffer, std::string(5000, ' '));
  }
}

TEST(Body, ArrivesWholeAndInOrder) {
  LoopbackServer server;
  std::string binary;
  // Runs through all 256 byte values again and again, so zero bytes, line ends and high bytes all
  // occur inside the body.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i % 256);
  // The third chunk is a single zero byte, which would be lost if chunks were handled as C
  // strings.
  std::vector<std::string> chunks = {"first ", std::string(3000, 'x'), std::string(1, '\0'), "end"};
  struct Case {
    const char* name;
    std::string response;
    std::string body;
  };
  // The gzip text gets an explicit length of 7 because its fourth byte is zero; built from the
  // bare literal it would end after 3 bytes. The same 7 bytes are expected back, as the layer does
  // not decode them.
  const std::vector<Case> cases = {
      {"Content-Length, zero bytes inside", RawResponse(200, {}, binary), binary},
      {"chunked, decoded", test::ChunkedResponse(200, {}, chunks),
       chunks[0] + chunks[1] + chunks[2] + chunks[3]},
      {"empty", RawResponse(200, {}, ""), ""},
      {"no framing, ends at close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end",
       "until the end"},
      {"gzip stays encoded",
       RawResponse(200, {{"Content-Encoding", "gzip"}}, std::string("\x1f\x8b\x08\0raw", 7)),
       std::string("\x1f\x8b\x08\0raw", 7)},
      {"204 has none", "HTTP/1.1 204 No Content\r\n\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Route("/b", c.response);
    const Result result = Fetch(CallTo(server, "/b"));
    EXPECT_TRUE(result.sent);
    EXPECT_FALSE(result.readFailed);
    EXPECT_EQ(result.body, c.body);
  }
}

// The header promises 100 bytes that never follow. For HEAD the layer must not wait for them, and
// the read ends with an empty body and no error from the send.
TEST(Body, HeadRequestEndsAtTheHeaders) {
  LoopbackServer server;
  server.Route("/h", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
  Call call = CallTo(server, "/h");
  call.verb = "HEAD";
  const Result result = Fetch(call);
  EXPECT_TRUE(result.sent);
  EXPECT_EQ(result.body, "");
  EXPECT_EQ(result.Status(), 200);
}

// A body cut short still hands out what came, then 0 bytes and the failure.
TEST(Body, BrokenBodyEndsWithZeroAfterWhatArrived) {
  struct Case {
    const char* name;
    bool reset;
    DWORD error;
  };
  for (const Case& c : {Case{"premature close", false, ERROR_INTERNET_CONNECTION_ABORTED},
                        Case{"reset", true, ERROR_INTERNET_CONNECTION_RESET}}) {
    SCOPED_TRACE(c.name);
    // The handler refers to c, so each case has a server of its own that ends with the round.
    LoopbackServer server(test::Tls::kNone, [&](Connection& connection) {
      connection.ReadRequest();
      // Announces 100000 bytes but sends 3000, so the end of the connection cannot pass for the
      // end of the body.
      connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" +
                       std::string(3000, 'p'));
      // A TCP reset can discard data the receiver has not read yet. The pause gives the 3000 bytes
      // time to arrive first.
      connection.Sleep(std::chrono::milliseconds(100));
      if (c.reset)
        connection.Reset();
      else
        connection.Close();
    });
    const Result result = Fetch(CallTo(server, "/"));
    // The send succeeds because the head was complete; the failure shows only when the body is
    // read.
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.body, std::string(3000, 'p'));
    EXPECT_TRUE(result.readFailed);
    EXPECT_EQ(result.readError, c.error);
    EXPECT_EQ(result.Status(), 200);
  }
}

TEST(Body, BadChunkFramingFails) {
  LoopbackServer server;
  // The chunk "5" with "hello" is well formed, but "zz" is not a hexadecimal size, so the framing
  // breaks after five good bytes.
  server.Route("/c", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\n");
  const Result result = Fetch(CallTo(server, "/c"));
  EXPECT_TRUE(result.sent);
  // What was decoded before the bad size line is still handed out, and the failure is reported
  // separately.
  EXPECT_EQ(result.body, "hello");
  EXPECT_TRUE(result.readFailed);
}

}  // namespace
}  // namespace vq::curl_test
