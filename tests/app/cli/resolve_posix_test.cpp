// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

// The preview goes into the attribute unescaped, so it must not hold a double quote. The tests
// expect the program to print this address with .jpg turned into .mp4.
std::string SharePage(const std::string& preview) {
  return RawResponse(
      200, {{"Content-Type", "text/html; charset=utf-8"}},
      "<html><body><img class=\"video-preview\" src=\"" + preview + "\"></body></html>");
}

// %XX for what would end a query value.
std::string Encoded(const std::string& text) {
  // For example "/s/rel" becomes "%2Fs%2Frel", which the redirect route can carry as its "to"
  // value without its slashes or a "&" being taken for part of the outer address.
  std::string out;
  for (const char c : text) {
    if (c == ':' || c == '/' || c == '?' || c == '&' || c == '=' || c == '%') {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      // The high four bits give the first digit and the low four the second: '/' is 0x2F, so 2 and
      // F.
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Each test gets a fresh server with the standard routes and runs the program against it. The
// tests see the program through its arguments, standard input, output, exit status and the
// requests the server recorded.
class CliResolveTest : public testing::Test {
 protected:
  CliResolveTest() {
    AddStandardRoutes(server_);
    // A port that nothing listens on: a server's, once it has shut down.
    closedOrigin_ = LoopbackServer().Origin();
  }

  // Without args the program reads its inputs from standard input, which is empty unless in is
  // given.
  static ProgramResult Resolve(const std::vector<std::string>& args, const std::string& in = {}) {
    std::vector<std::string> all{"resolve"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(VQ_CLI_PATH, all, in);
  }

  LoopbackServer server_;
  // Scheme, host and port without a closing slash; the tests append the path.
  std::string closedOrigin_;
};

TEST_F(CliResolveTest, EachReasonOfAFailure) {
  // The body stops short of its stated length and the connection closes.
  server_.Route("/cut", [](Connection& conn, const Request&) {
    // The numbers come back in the message as "300 of 1000 bytes".
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(300, 'x'));
    conn.Close();
  });
  const std::string share = server_.Url("/share");
  const std::string closed = closedOrigin_ + "/share";
  const std::string missing = server_.Url("/missing");
  // With code 308 the redirect is reported and not followed. The same route without a code is
  // followed, as the tests with a moved address expect.
  const std::string moved = server_.Url("/redirect?to=" + Encoded("/share") + "&code=308");
  const std::string cut = server_.Url("/cut");
  const std::string noPreview = server_.Url("/nopreview");
  LoopbackServer tls(Tls::kTrusted);
  // Any path here would give a usable page, so the failure can come from the certificate alone.
  tls.Route("*", SharePage("https://cdn.test/a.jpg"));
  struct Case {
    std::string address;
    std::string err;
    int status;
  };
  // The empty address and the port 70000 fail with status 3 and without a platform error number,
  // unlike the failures that come from the connection.
  const Case cases[] = {
      {closed, "cannot download: " + closed + " (cannot connect, error 12029)", 7},
      {"", "cannot download:  (no host name in the address)", 3},
      {"http://127.0.0.1:70000/share",
       "cannot download: http://127.0.0.1:70000/share (port 70000 out of range)", 3},
      // This process trusts only the system's authorities, not the tests' own.
      {tls.Url("/s"),
       "cannot download: " + tls.Url("/s") +
           " (certificate from an unknown authority, error 12045)",
       60},
      {missing, "HTTP 404 from " + missing, 22},
      {moved, "redirect not followed from " + moved + " to " + share, 113},
      {cut, "incomplete page from " + cut + " (300 of 1000 bytes) (connection aborted, error 12030)", 18},
      {noPreview, "no video preview in: " + noPreview, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // One run for each row, since a run has a single exit status however many inputs it is given.
    const ProgramResult result = Resolve({c.address});
    EXPECT_EQ(result.exitCode, c.status);
    // A failure must leave standard output empty, so that a script reading it gets addresses and
    // nothing else.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "vidquill-cli resolve: " + c.err + "\n");
  }
}

TEST_F(CliResolveTest, TheRequestIsTheWindowsOne) {
  const std::string share = server_.Url("/share");
  const ProgramResult result = Resolve({share});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, server_.Url("/v/clip.mp4") + "\n");
  const std::vector<Request> requests = server_.Requests();
  // An assertion that ends the test: with no request recorded, the reads of requests[0] below
  // would be out of range.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/share");
  // The page is asked for with its own address as the Referer.
  EXPECT_EQ(requests[0].Header("Referer"), share);
  EXPECT_EQ(requests[0].Header("Accept-Language"), "zh-cn");
}

TEST_F(CliResolveTest, ShareTextsGiveTheirFirstAddress) {
  const std::string share = server_.Url("/share");
  const std::string video = server_.Url("/v/clip.mp4") + "\n";
  // The address without its scheme, that is host, port and path. The rows use it to write the
  // scheme in capitals, and to give a text in which no address is recognised.
  const std::string bare = share.substr(std::string("http://").size());
  struct Case {
    std::string text;
    std::string requested;  // the target the server saw
  };
  // Blanks, full-width signs and Chinese text end an address, and closing ASCII punctuation is
  // dropped: "/share?from=a&x=1," is requested without its comma, while the "?", "&" and "="
  // inside it stay. With two addresses, the second is not fetched.
  const Case cases[] = {
      {"看看 " + share + " 复制此链接，打开App看视频", "/share"},
      {"【视频】" + share + "复制此链接", "/share"},
      {"看看\u3000" + share + "\u3000复制", "/share"},
      {"(" + share + ").", "/share"},
      {"看看 " + share + "?from=a&x=1, 复制", "/share?from=a&x=1"},
      {"HTTP://" + bare + " 和 " + server_.Url("/nopreview"), "/share"},
      // No address in it: the text goes as typed.
      {bare, "/share"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The server is shared by the rows, so without this the count and requests[0] would cover
    // earlier rows too.
    server_.ClearRecording();
    const ProgramResult result = Resolve({c.text});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, video);
    const std::vector<Request> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, c.requested);
  }

  // A failure names the address taken from the text.
  const ProgramResult failed = Resolve({"看看 " + server_.Url("/nopreview") + " 复制"});
  EXPECT_EQ(failed.err,
            "vidquill-cli resolve: no video preview in: " + server_.Url("/nopreview") + "\n");
}

TEST_F(CliResolveTest, RelativePreviewAddressesBecomeAbsolute) {
  // The pages sit one level down, under /s/, so that a path relative to the page differs from one
  // relative to the root: "p/x.jpg" gives /s/p/x.mp4 and "../x.jpg" gives /x.mp4.
  server_.Route("/s/abs", SharePage("http://cdn.test/a.jpg"));
  server_.Route("/s/root", SharePage("/p/x.jpg"));
  server_.Route("/s/net", SharePage("//cdn.test/x.jpg"));
  server_.Route("/s/rel", SharePage("p/x.jpg?t=1"));
  server_.Route("/s/up", SharePage("../x.jpg"));
  const std::string origin = server_.Origin();
  struct Case {
    std::string address;
    std::string video;
    // What --exact prints: the preview's address as the page has it, unjoined, with .jpg turned
    // into .mp4 and the query dropped.
    std::string exact;
  };
  // An address that starts with "//" names its host but no scheme and takes the page's, here http.
  const Case cases[] = {
      {server_.Url("/s/abs"), "http://cdn.test/a.mp4", "http://cdn.test/a.mp4"},
      {server_.Url("/s/root"), origin + "/p/x.mp4", "/p/x.mp4"},
      {server_.Url("/s/net"), "http://cdn.test/x.mp4", "//cdn.test/x.mp4"},
      {server_.Url("/s/rel"), origin + "/s/p/x.mp4", "p/x.mp4"},
      {server_.Url("/s/up"), origin + "/x.mp4", "../x.mp4"},
      // Joined to the address the page finally came from.
      {server_.Url("/redirect?to=" + Encoded("/s/rel")), origin + "/s/p/x.mp4", "p/x.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(Resolve({c.address}).out, c.video + "\n");
    EXPECT_EQ(Resolve({"--exact", c.address}).out, c.exact + "\n");
  }
}

TEST_F(CliResolveTest, ExactPassesTheTextAsTyped) {
  const std::string text = "看看 " + server_.Url("/share") + " 复制";
  // Without --exact the same text would give the address inside it and succeed. Here the trailing
  // blank and words stay part of the path, which the server does not know.
  const ProgramResult typed = Resolve({"--exact", text});
  EXPECT_EQ(typed.exitCode, 22);
  EXPECT_EQ(typed.out, "");
  EXPECT_EQ(typed.err, "vidquill-cli resolve: HTTP 404 from " + text + "\n");
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix. The typed blank
  // went out as %20; what follows it is left unchecked.
  EXPECT_EQ(requests[0].target.rfind("/share%20", 0), 0u) << requests[0].target;

  // An address is cut before the first byte of 0x80 or more, unless taken as typed; the path
  // goes out in GBK.
  server_.Route("/\xCA\xD3\xC6\xB5", SharePage("http://cdn.test/a.jpg"));
  // The path loses both its characters here, so the page asked for is "/", and the message names
  // that shortened address.
  EXPECT_EQ(Resolve({server_.Url("/视频")}).err,
            "vidquill-cli resolve: HTTP 404 from " + server_.Url("/") + "\n");
  EXPECT_EQ(Resolve({"--exact", server_.Url("/视频")}).out, "http://cdn.test/a.mp4\n");
}

TEST_F(CliResolveTest, SeveralInputsKeepTheirOrder) {
  server_.Route("/a", SharePage("http://cdn.test/a.jpg"));
  server_.Route("/b", SharePage("http://cdn.test/b.jpg"));
  // The failing input stands in the middle to show that the inputs after it are still worked on.
  const ProgramResult result =
      Resolve({server_.Url("/b"), server_.Url("/nopreview"), server_.Url("/a")});
  // One failure is enough to set the exit status, though the other two inputs gave their videos.
  EXPECT_EQ(result.exitCode, 110);
  EXPECT_EQ(result.out, "http://cdn.test/b.mp4\nhttp://cdn.test/a.mp4\n");
  EXPECT_EQ(result.err,
            "vidquill-cli resolve: no video preview in: " + server_.Url("/nopreview") + "\n");
  EXPECT_EQ(server_.RequestCount(), 3u);
}

// UTF-8 pages are searched byte by byte and their address comes out whole; a GBK page as ever.
TEST_F(CliResolveTest, Utf8AndGbkPages) {
  // Unlike SharePage, this page names no charset, so nothing but its bytes tells UTF-8 from GBK.
  const auto page = [](const std::string& before, const std::string& preview) {
    return RawResponse(
        200, {{"Content-Type", "text/html"}},
        "<p>" + before + "</p><img class=\"video-preview\" src=\"" + preview + "\">");
  };
  struct Case {
    std::string path, response, out;
  };
  // The address in the /lacking row holds an emoji and a Hangul syllable, which GBK has no codes
  // for. They are printed as the %XX of their UTF-8 bytes, while a character GBK does have is
  // printed as itself.
  const Case cases[] = {
      // 封 (three bytes) before the marker: stepped as GBK it would swallow the marker's "c".
      {"/odd", page("\xE5\xB0\x81", "https://v.example/p/\xE5\xB0\x81.jpg"),
       "https://v.example/p/\xE5\xB0\x81.mp4"},
      {"/even", page("\xE8\xA7\x86\xE9\xA2\x91", "https://v.example/\xE8\xA7\x86.jpg"),
       "https://v.example/\xE8\xA7\x86.mp4"},
      {"/lacking", page("\xE5\xB0\x81", "https://v.example/\xF0\x9F\x98\x80\xED\x95\x9C.jpg"),
       "https://v.example/%F0%9F%98%80%ED%95%9C.mp4"},
      // 视 in GBK: shown in the locale's UTF-8.
      {"/gbk", page("\xCA\xD3", "https://v.example/\xCA\xD3.jpg"),
       "https://v.example/\xE8\xA7\x86.mp4"},
  };
  std::vector<std::string> args;
  std::string out;
  for (const Case& c : cases) {
    server_.Route(c.path, c.response);
    args.push_back(server_.Url(c.path));
    out += c.out + "\n";
  }
  // The pages go through one run, so that a page in one encoding would show if it changed how the
  // next is read.
  const ProgramResult result = Resolve(args);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, "");
}

TEST_F(CliResolveTest, StandardInputGivesOneInputPerLine) {
  server_.Route("/a", SharePage("http://cdn.test/a.jpg"));
  // CRLF line ends, empty lines and lines of blanks (full-width ones too) as pasted text has
  // them; a NUL byte refuses its line alone.
  const std::string input = "看看 " + server_.Url("/share") + " 复制\r\n\n \t \r\n\u3000\u3000\n" +
                            server_.Url("/a") + std::string("\0x", 2) + "\n" + server_.Url("/a") +
                            "\n";
  const ProgramResult result = Resolve({}, input);
  // The refused line sets the status, though both addresses that were fetched gave a video.
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.out, server_.Url("/v/clip.mp4") + "\nhttp://cdn.test/a.mp4\n");
  EXPECT_EQ(result.err,
            "vidquill-cli resolve: line 5 of standard input holds a NUL byte; skipped\n");
  const std::vector<Request> requests = server_.Requests();
  // Two requests for six lines: neither the blank lines nor the refused one reach the server.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/share");
  EXPECT_EQ(requests[1].target, "/a");

  // No input at all is not a failure.
  const ProgramResult empty = Resolve({}, "");
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, "");
}

TEST_F(CliResolveTest, JsonGivesOneObjectPerInput) {
  const std::string share = server_.Url("/share");
  const std::string missing = server_.Url("/missing");
  const std::string closed = closedOrigin_ + "/share";
  const std::string moved = server_.Url("/redirect?to=" + Encoded("/share"));
  const ProgramResult result =
      Resolve({"--json", "看看 " + moved + " 复制", missing, closed, server_.Url("/nopreview")});
  EXPECT_EQ(result.exitCode, 22);
  // With --json the failures are told in the objects, so standard error stays empty while the exit
  // status still reports them.
  EXPECT_EQ(result.err, "");
  using Json = nlohmann::ordered_json;
  // The text is compared byte for byte, so the keys must keep this order, which ordered_json does.
  // The parameters are Json so that nullptr becomes null.
  const auto line = [](const std::string& input, const Json& address, const Json& status,
                       const Json& video, const Json& error) {
    return Json{{"input", input},
                {"address", address},
                {"status", status},
                {"video", video},
                {"error", error}}
               .dump() +
           "\n";
  };
  // The address is where the page finally came from, so the moved input shows the share page.
  // Without any answer both address and status are null. A page without a preview keeps its 200
  // beside the error.
  EXPECT_EQ(result.out,
            line("看看 " + moved + " 复制", share, 200, server_.Url("/v/clip.mp4"), nullptr) +
                line(missing, missing, 404, nullptr, "HTTP 404 from " + missing) +
                line(closed, nullptr, nullptr, nullptr,
                     "cannot download: " + closed + " (cannot connect, error 12029)") +
                line(server_.Url("/nopreview"), server_.Url("/nopreview"), 200, nullptr,
                     "no video preview in: " + server_.Url("/nopreview")));
}

// With -j 8 the pages are fetched at once (the four /together pages are answered only once all
// four have been asked for), and every result, good or failed, still comes in the order given:
// as lines, as JSON, and from standard input with a refused line among them.
TEST_F(CliResolveTest, ParallelJobsKeepTheOrderGiven) {
  constexpr int kTogether = 4;
  // Atomic because the waiting handlers run at the same time and share these counts.
  std::atomic<int> arrived{0};
  std::atomic<int> fewestSeen{kTogether};
  server_.Route("/together", [&](Connection& connection, const Request& request) {
    ++arrived;
    // The wait is bounded at 400 times 25 ms, about 10 s. If the pages were fetched one by one,
    // the test would fail on the count below and not hang.
    for (int i = 0; i < 400 && arrived.load() < kTogether; ++i) {
      connection.Sleep(std::chrono::milliseconds(25));
    }
    int seen = arrived.load();
    int fewest = fewestSeen.load();
    // Keeps the lowest count a handler saw. A failed exchange loads the current value into fewest,
    // so the test is made again: a 3 replaces a 4, and a later 4 changes nothing.
    while (seen < fewest && !fewestSeen.compare_exchange_weak(fewest, seen)) {
    }
    // The query, t1 to t4, goes into the address, so a result printed in the wrong place would
    // show.
    connection.Write(SharePage("http://cdn.test/" + request.Query() + ".jpg"));
  });
  using Json = nlohmann::ordered_json;
  const std::string missing = server_.Url("/missing");
  const std::string closed = closedOrigin_ + "/share";
  const std::string none = server_.Url("/nopreview");
  const std::string share = server_.Url("/share");
  const std::string moved = server_.Url("/redirect?to=" + Encoded("/share"));
  struct Input {
    std::string text;
    Json address;
    Json status;
    std::string video;  // empty for a failure
    std::string failure;
  };
  const auto together = [&](const std::string& name) {
    const std::string url = server_.Url("/together?" + name);
    return Input{url, url, 200, "http://cdn.test/" + name + ".mp4", ""};
  };
  // The ninth input, t4, can start with 8 jobs only once an earlier one has finished, and t1 is
  // answered only after t4 was asked for. The quick rows between them therefore finish before t1,
  // and their results must be held back to keep the order.
  const std::vector<Input> table = {
      together("t1"),
      {missing, missing, 404, "", "HTTP 404 from " + missing},
      {"看看 " + moved + " 复制", share, 200, server_.Url("/v/clip.mp4"), ""},
      together("t2"),
      {closed, nullptr, nullptr, "",
       "cannot download: " + closed + " (cannot connect, error 12029)"},
      together("t3"),
      {none, none, 200, "", "no video preview in: " + none},
      {share, share, 200, server_.Url("/v/clip.mp4"), ""},
      together("t4"),
  };
  std::vector<std::string> args{"-j", "8"};
  std::string out, err, json;
  std::vector<std::string> lines;
  // The arguments, the standard input and the three expected outputs are built from the same rows,
  // so their orders cannot drift apart. A row without a video goes to the error text.
  for (const Input& row : table) {
    args.push_back(row.text);
    lines.push_back(row.text + "\n");
    (row.video.empty() ? err : out) +=
        (row.video.empty() ? "vidquill-cli resolve: " + row.failure : row.video) + "\n";
    json += Json{{"input", row.text},
                 {"address", row.address},
                 {"status", row.status},
                 {"video", row.video.empty() ? Json() : Json(row.video)},
                 {"error", row.video.empty() ? Json(row.failure) : Json()}}
                .dump() +
            "\n";
  }

  for (const bool asJson : {false, true}) {
    SCOPED_TRACE(asJson ? "json" : "lines");
    // The count must start from zero for each run. Left at 4 by the first, it would let the pages
    // of the second be answered without waiting.
    arrived = 0;
    fewestSeen = kTogether;
    std::vector<std::string> run = args;
    if (asJson) run.insert(run.begin(), "--json");
    const ProgramResult result = Resolve(run);
    // Several inputs fail with different statuses; the run ends with that of the first in order,
    // the 404.
    EXPECT_EQ(result.exitCode, 22);
    EXPECT_EQ(result.out, asJson ? json : out);
    EXPECT_EQ(result.err, asJson ? "" : err);
    EXPECT_EQ(fewestSeen.load(), kTogether) << "the four pages were asked for at once";
  }

  // A refused line keeps its place among the failures.
  arrived = 0;
  // Inserted at index 2, it is the third line, as the message says. The length of 4 keeps the NUL
  // and the line end in the string.
  lines.insert(lines.begin() + 2, std::string("x\0y\n", 4));
  std::string piped;
  for (const std::string& line : lines) piped += line;
  const ProgramResult fromInput = Resolve({"-j", "8"}, piped);
  EXPECT_EQ(fromInput.exitCode, 22);
  EXPECT_EQ(fromInput.out, out);
  const std::string first = "vidquill-cli resolve: " + table[1].failure + "\n";
  EXPECT_EQ(fromInput.err, first +
                               "vidquill-cli resolve: line 3 of standard input holds a NUL byte; "
                               "skipped\n" +
                               err.substr(first.size()));
}

// Messages come back in the locale's encoding; control characters, from an argument or from
// the page, never split a result line.
TEST_F(CliResolveTest, TextsCrossTheLocaleAndStayOnOneLine) {
  // The line end comes back as %0A while the two Chinese characters come back readable. The reason
  // after the address is not compared.
  const ProgramResult newline = Resolve({"--exact", closedOrigin_ + "/视频\nb"});
  EXPECT_EQ(
      newline.err.rfind("vidquill-cli resolve: cannot download: " + closedOrigin_ + "/视频%0Ab", 0),
      0u)
      << newline.err;

  // The line feed becomes %0A and the escape character %1B. The "[2J" after it is plain text and
  // stays, harmless to a terminal without the escape.
  server_.Route("/odd", SharePage("http://cdn.test/a\nb\x1b[2J.jpg"));
  const ProgramResult page = Resolve({server_.Url("/odd")});
  EXPECT_EQ(page.exitCode, 0);
  EXPECT_EQ(page.out, "http://cdn.test/a%0Ab%1B[2J.mp4\n");
}

TEST_F(CliResolveTest, UsageErrorsAndHelp) {
  const ProgramResult unknown = Resolve({"--bogus", server_.Url("/share")});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("--bogus"), std::string::npos) << unknown.err;
  // A wrong option stops the run before the valid address beside it is fetched.
  EXPECT_EQ(server_.RequestCount(), 0u);

  // After "--", a text that looks like an option is an input.
  const ProgramResult ended = Resolve({"--", "--json"});
  // The text holds no address, so it is taken whole as one. Status 6 is that of a host name that
  // cannot be resolved.
  EXPECT_EQ(ended.exitCode, 6);
  EXPECT_EQ(ended.err.rfind("vidquill-cli resolve: cannot download: --json", 0), 0u) << ended.err;

  const ProgramResult help = Resolve({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* text : {"vidquill-cli resolve", "--json", "--exact", "Exit status"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vq::test
