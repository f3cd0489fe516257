// SPDX-License-Identifier: MIT
// The table from an exchange's outcome to words and exit status, row by row on the wire: each
// server below brings about one platform code at one stage, through the Linux layer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"

namespace vq::test {
namespace {

using namespace std::chrono_literals;

// Header lines of about 100 bytes up to at least size bytes.
std::string Filler(std::size_t size) {
  // For i = 0 a line is 94 bytes, far below the 100 KiB limit for one line, so a long run of them
  // can break just the limit on the whole head.
  std::string lines;
  // The size is tested before a line is added, so the result may pass size by less than one line,
  // and a size of 0 gives an empty string.
  for (int i = 0; lines.size() < size; ++i) {
    lines += "X-Filler-" + std::to_string(i) + ": " + std::string(80, 'f') + "\r\n";
  }
  return lines;
}

// A server that reads the request (or does not), then writes bytes and ends as told.
std::unique_ptr<LoopbackServer> Answering(std::string bytes, bool reset = false,
                                          bool readRequest = true,
                                          std::chrono::milliseconds stall = 0ms) {
  // Captured by copy: the handler runs after this function has returned, when references to its
  // parameters would dangle.
  return std::make_unique<LoopbackServer>(Tls::kNone, [=](Connection& connection) {
    if (readRequest) connection.ReadRequest();
    connection.Write(bytes);
    // The stall comes after the write, so the client holds the bytes and then waits. At 10 s it
    // far outlasts the 0.3 s limits in the table, so the client gives up first.
    if (stall.count() > 0) connection.Sleep(stall);
    if (reset) connection.Reset();
  });
}

TEST(PlatformErrorTable, EachRowOnTheWire) {
  struct Case {
    const char* name;
    // A factory rather than a server, so that a row's server starts when its turn comes and is
    // gone before the next row.
    std::function<std::unique_ptr<LoopbackServer>()> server;  // null: nothing listens
    std::string path;  // on the server; a whole URL; or "https:" for the server over https
    std::vector<std::string> options;
    std::string note;  // after "URL" in fetch's line
    int status;
  };
  // A whole head with 3 of the 10 promised body bytes, hence "3 of 10 bytes arrived" in the rows
  // that use it.
  const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
  // The address with a control character is written as two literals because a hex escape takes in
  // every hex digit after it: "\x01b" would be the one character 0x1B.
  const Case cases[] = {
      {"nothing listens", nullptr, "/", {}, " (cannot connect, error 12029)", 7},
      {"no such host",
       nullptr,
       "http://nowhere.invalid/",
       {},
       " (host name not resolved, error 12007)",
       6},
      {"a control character in the address",
       [] { return Answering(""); },
       "/a\x01"
       "b",
       {},
       " (address not usable, error 12005)",
       3},
      {"the TLS handshake never answered",
       [] { return Answering("", false, false, 10s); },
       "https:",
       {"--connect-timeout", "0.3"},
       " (timed out, error 12002)",
       28},
      {"no answer within --max-time",
       [] { return Answering("", false, true, 10s); },
       "/",
       {"--max-time", "0.3"},
       " (--max-time 0.3 s passed)",
       28},
      {"closed without a byte",
       [] { return Answering(""); },
       "/",
       {},
       " (connection closed without an answer, error 12030)",
       52},
      {"reset without a byte",
       [] { return Answering("", true); },
       "/",
       {},
       " (connection reset, error 12031)",
       56},
      {"no status line",
       [] { return Answering("hello there\r\n\r\n"); },
       "/",
       {},
       " (invalid server response, error 12152)",
       8},
      {"plain HTTP where TLS was asked for",
       [] { return Answering("HTTP/1.1 400 Bad Request\r\n\r\n", false, false); },
       "https:",
       {},
       " (secure connection failed, error 12157)",
       35},
      {"a header line past the limit",
       [] {
         // One line of over 1 MiB breaks the limit for a line. The next row breaks the limit for
         // the whole head: 300 KiB of short lines against 256 KiB.
         return Answering("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'a') +
                          "\r\nContent-Length: 2\r\n\r\nok");
       },
       "/",
       {},
       " (response headers past the limit (100 KiB a line, 256 KiB in all), error 12182)",
       63},
      {"a head past the limit",
       [] { return Answering("HTTP/1.1 200 OK\r\n" + Filler(300 << 10) + "\r\nok"); },
       "/",
       {},
       " (response headers past the limit (100 KiB a line, 256 KiB in all), error 12182)",
       63},
      {"body cut by a close",
       [=] { return Answering(cut); },
       "/",
       {},
       ": 3 of 10 bytes arrived (connection aborted, error 12030)",
       18},
      {"body cut by a reset",
       [=] { return Answering(cut, true); },
       "/",
       {},
       ": 3 of 10 bytes arrived (connection reset, error 12031)",
       18},
      {"body stalls past --max-time",
       [=] { return Answering(cut, false, true, 10s); },
       "/",
       {"--max-time", "0.3"},
       ": 3 of 10 bytes arrived (--max-time 0.3 s passed)",
       28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row without a factory still starts a server, to be given a real port. The port must be
    // read before the reset below, which frees it so that a connection there is refused.
    std::unique_ptr<LoopbackServer> server =
        c.server ? c.server() : std::make_unique<LoopbackServer>();
    const std::string port = std::to_string(server->Port());
    if (!c.server) server.reset();
    // "https:" has to be tested first, since it also starts with "http" and would otherwise be
    // passed on as a whole URL.
    const std::string url = c.path == "https:"           ? "https://127.0.0.1:" + port + "/"
                            : c.path.starts_with("http") ? c.path
                                                         : "http://127.0.0.1:" + port + c.path;
    std::vector<std::string> args{"fetch", "-o", "/dev/null"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(url);
    const ProgramResult result = RunProgram(VQ_CLI_PATH, args);
    EXPECT_EQ(result.exitCode, c.status);
    // A note that starts with ":" belongs to a row where the head arrived and the body did not
    // finish; the other notes start with a space. That picks the wording of the expected line.
    const bool cutShort = c.note.starts_with(":");
    std::string shownUrl = url;
    // The program prints the control character as %01, so the expected line needs the same change,
    // while the argument keeps the raw byte.
    if (const std::size_t control = shownUrl.find('\x01'); control != std::string::npos) {
      shownUrl.replace(control, 1, "%01");
    }
    // The whole error output is compared, so an extra line, such as a notice of another attempt,
    // would fail the row.
    EXPECT_EQ(result.err,
              "vidquill-cli fetch: " +
                  std::string(cutShort ? "incomplete body from " : "no response from ") + shownUrl +
                  c.note + "\n");
  }
}

}  // namespace
}  // namespace vq::test
