// SPDX-License-Identifier: MIT
// The command line's default reading against pages shaped like real ones, on the wire: what the
// server is asked for, what is printed, and that --exact still gives what the window gives.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/cli/message.h"
#include "app/gbk_convert.h"
#include "app/resolve_video_address.h"
#include "tests/app/run_program_posix.h"
#include "tests/support/escaped_literal.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"
#include "web/percent_encode.h"

namespace vq::test {
namespace {

namespace fs = std::filesystem;

// 只有 in UTF-8, and in %XX form as UTF-8 and as GBK.
constexpr const char* kWord = "\xE5\x8F\xAA\xE6\x9C\x89";
constexpr const char* kWordUtf8 = "%E5%8F%AA%E6%9C%89";
constexpr const char* kWordGbk = "%D6%BB%D3%D0";

std::string SharePage(const std::string& preview) {
  return RawResponse(200, {{"Content-Type", "text/html; charset=utf-8"}},
                     "<p>看看</p><img class=\"video-preview\" src=\"" + preview + "\" alt=\"x\">");
}

class DefaultReadingTest : public testing::Test {
 protected:
  DefaultReadingTest() {
    AddStandardRoutes(server_);
    char folderTemplate[] = "/tmp/vq-reading-XXXXXX";
    folder_ = mkdtemp(folderTemplate);
    closedOrigin_ = LoopbackServer().Origin();
  }
  ~DefaultReadingTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  ProgramResult Run(const std::vector<std::string>& args, const std::string& in = {}) const {
    return RunProgram(VQ_CLI_PATH, args, in, folder_);
  }
  std::string Origin() const { return server_.Origin(); }
  std::string Url(const std::string& path) const { return server_.Url(path); }
  std::string Redirect(const std::string& to, int code = 302) const {
    return Url("/redirect?to=" + Encoded(to) + "&code=" + std::to_string(code));
  }

  // The targets of the requests the server saw, in order.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const Request& request : server_.Requests()) targets.push_back(request.target);
    return targets;
  }

  // resolve --exact prints what the window shows for the text, or fails where the window shows
  // ".mp4" alone.
  void ExpectExactIsTheWindows(const std::string& text) {
    SCOPED_TRACE("--exact " + EscapedLiteral(text));
    const std::string window = GbkToUtf8(ResolveAddress(Utf8ToGbk(text)));
    const ProgramResult exact = Run({"resolve", "--exact", "--", text});
    if (window == ".mp4") {
      EXPECT_NE(exact.exitCode, 0);
      EXPECT_EQ(exact.out, "");
    } else {
      EXPECT_EQ(exact.exitCode, 0) << exact.err;
      EXPECT_EQ(exact.out, cli::ControlsEncoded(window) + "\n");
    }
  }

  // %XX for what would end a query value, and for the bytes of Chinese.
  static std::string Encoded(const std::string& text) {
    return PercentEncode(text, [](unsigned char byte) {
      return byte >= 0x80 ||
             std::string_view(":/?&=%").find(static_cast<char>(byte)) != std::string_view::npos;
    });
  }

  LoopbackServer server_;
  std::string folder_;
  std::string closedOrigin_;
};

// Chinese in the page's own address, in the video address's path and in its query: the path
// goes out as UTF-8, the query as the page had it, what was typed as UTF-8; the result is printed
// readable, or as sent with --encoded; get asks for exactly that.
TEST_F(DefaultReadingTest, AddressesGoOutAsBrowsersSendThem) {
  const std::string word = kWord;
  const std::string typed = "127.0.0.1:" + std::to_string(server_.Port()) + "/页面?标题=" + word;
  const std::string typedSent = Origin() + "/%E9%A1%B5%E9%9D%A2?%E6%A0%87%E9%A2%98=" + kWordUtf8;
  const std::string shown = Origin() + "/vid/" + word + "/play?name=" + word + ".mp4";
  const std::string utf8Sent =
      "/vid/" + std::string(kWordUtf8) + "/play?name=" + std::string(kWordUtf8) + ".mp4";
  const std::string gbkSent =
      "/vid/" + std::string(kWordUtf8) + "/play?name=" + std::string(kWordGbk) + ".mp4";
  server_.Route("/v/a%20b.mp4", RawResponse(200, {}, "a blank\n"));
  struct Case {
    std::string text;
    std::string page;     // the page's request target
    std::string referer;  // the video's Referer
    std::string printed;
    std::string sent;  // the video's request target
  };
  const Case cases[] = {
      {Url("/zh/utf8share"), "/zh/utf8share", Url("/zh/utf8share"), shown, utf8Sent},
      {Url("/zh/gbkshare"), "/zh/gbkshare", Url("/zh/gbkshare"), shown, gbkSent},
      // No address in the text: it is used as typed, and goes out as a browser sends it.
      {typed, typedSent.substr(Origin().size()), typedSent, shown, utf8Sent},
      // A Location holding UTF-8 is followed as that.
      {Redirect("/页面"), "/redirect?to=" + Encoded("/页面") + "&code=302",
       Origin() + "/%E9%A1%B5%E9%9D%A2", shown, utf8Sent},
      // Blanks; a %XX already there stays.
      {Url("/videoshare?name=a%20b"), "/videoshare?name=a%20b", Url("/videoshare?name=a%20b"),
       Origin() + "/v/a b.mp4", "/v/a%20b.mp4"},
      {Url("/videoshare?name=a%2520b"), "/videoshare?name=a%2520b", Url("/videoshare?name=a%2520b"),
       Origin() + "/v/a%20b.mp4", "/v/a%20b.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ProgramResult printed = Run({"resolve", c.text});
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(printed.out, c.printed + "\n");
    EXPECT_EQ(Run({"resolve", "--encoded", c.text}).out, Origin() + c.sent + "\n");

    server_.ClearRecording();
    const ProgramResult got = Run({"get", "-o", "video", c.text});
    EXPECT_EQ(got.exitCode, 0) << got.err;
    const std::vector<Request> requests = server_.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.front().target, c.page);
    EXPECT_EQ(requests.back().target, c.sent);
    EXPECT_EQ(requests.back().Header("Referer"), c.referer);
    if (c.text == typed) {
      EXPECT_EQ(requests.front().Header("Referer"), typedSent);
    }
    ExpectExactIsTheWindows(c.text);
  }
  EXPECT_EQ(ReadWholeFile(folder_ + "/video"), "a blank\n");
}

// Addresses that are never sent, with the reason, before any request.
TEST_F(DefaultReadingTest, AddressesThatAreNotSent) {
  const std::string port = std::to_string(server_.Port());
  struct Case {
    std::string text;
    std::string reason;
    int status;
  };
  const Case cases[] = {
      {"ftp://127.0.0.1:" + port + "/share", "ftp:// is not supported: only http:// and https://",
       1},
      {"看看 http://user:pw@127.0.0.1:" + port + "/share",
       "user names and passwords in addresses are not supported", 3},
      {"http://只有.example/share", "non-ASCII host names are not supported", 3},
      // Within a share text too: never cut to another host ("http://www", "127.0.0.1:PORT").
      {"看看 http://www.只有.example/share 复制", "non-ASCII host names are not supported", 3},
      {"看看 http://127.0.0.1:" + port + "只有/share",
       "port \"" + port + "只有\" is not a number from 0 to 65535", 3},
      {"http://127.0.0.1:+" + port + "/share",
       "port \"+" + port + "\" is not a number from 0 to 65535", 3},
      {"127.0.0.1: " + port + "/share", "port \" " + port + "\" is not a number from 0 to 65535",
       3},
      {"127.0.0.1:" + port + "/share\nx", "a line break in the address", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EscapedLiteral(c.text));
    server_.ClearRecording();
    for (const char* command : {"resolve", "get"}) {
      const ProgramResult result = Run({command, "--", c.text});
      EXPECT_EQ(result.exitCode, c.status);
      EXPECT_NE(result.err.find(" (" + c.reason + ")\n"), std::string::npos) << result.err;
    }
    EXPECT_EQ(server_.RequestCount(), 0u);
    ExpectExactIsTheWindows(c.text);
  }
  // The window's reading sends no line break either, and now says why.
  const std::string broken = Url("/share\nx");
  EXPECT_EQ(Run({"resolve", "--exact", broken}).err,
            "vidquill-cli resolve: cannot download: " + Url("/share%0Ax") +
                " (a line break in the address)\n");
  // Leading zeros are a number still.
  EXPECT_EQ(Run({"resolve", "http://127.0.0.1:000" + port + "/share"}).out,
            Url("/v/clip.mp4") + "\n");
}

// The preview is the src attribute's value; references in it are decoded.
TEST_F(DefaultReadingTest, ThePreviewAttributeReadAsMarkUp) {
  server_.Route("/p/none", SharePage("http://cdn.test/v/cover"));
  server_.Route("/p/png", SharePage("/v/cover.png?x=a.jpg"));
  server_.Route("/p/refs", SharePage("http://cdn.test/p?a=1&copy=2&#38;b=3&#x26;c&amp;d.jpg"));
  server_.Route("/p/control", SharePage("http://cdn.test/a&#10;b&#x1b;.jpg"));
  server_.Route("/p/first",
                RawResponse(200, {},
                            "<IMG CLASS=\"VIDEO-PREVIEW\" SRC=\"http://cdn.test/A.JPG\">"
                            "<img class=\"video-preview\" src=\"http://cdn.test/b.jpg\">"));
  struct Case {
    std::string page;
    std::string out;  // empty for a failure
    std::string err;
  };
  const Case cases[] = {
      {"/webpshare", "", "the preview of " + Url("/webpshare") + " is not a .jpg (cover.webp)"},
      {"/p/none", "", "the preview of " + Url("/p/none") + " is not a .jpg (cover)"},
      // A .jpg only in the query is a .jpg in the value.
      {"/p/png", Origin() + "/v/cover.png?x=a.mp4", ""},
      {"/refshare", Origin() + "/vid/play?id=5&f=x.mp4", ""},
      {"/p/refs", "http://cdn.test/p?a=1&copy=2&b=3&c&d.mp4", ""},
      {"/p/control", "http://cdn.test/a%0Ab%1B.mp4", ""},
      {"/p/first", "http://cdn.test/A.mp4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const ProgramResult result = Run({"resolve", Url(c.page)});
    EXPECT_EQ(result.out, c.out.empty() ? "" : c.out + "\n");
    EXPECT_EQ(result.exitCode, c.out.empty() ? 111 : 0);
    EXPECT_EQ(result.err, c.err.empty() ? "" : "vidquill-cli resolve: " + c.err + "\n");
    if (!c.err.empty()) {
      const auto object = nlohmann::json::parse(Run({"resolve", "--json", Url(c.page)}).out);
      EXPECT_EQ(object["error"], c.err);
    }
    ExpectExactIsTheWindows(Url(c.page));
  }
  // get asks for the decoded address.
  server_.ClearRecording();
  EXPECT_EQ(Run({"get", "-o", "-", Url("/refshare")}).out, "play id=5&f=x.mp4\n");
  EXPECT_EQ(Targets().back(), "/vid/play?id=5&f=x.mp4");
}

// A failure names the address it came from, and the one given when a redirect led there.
TEST_F(DefaultReadingTest, FailuresNameTheAddressThatAnswered) {
  const std::string missing = Url("/missing");
  const std::string closed = closedOrigin_ + "/share";
  const std::string moved = Redirect("/share", 308);
  const std::string twice = Redirect(moved);
  server_.Route("/s/expired", SharePage(Origin() + "/cdn/expired.jpg"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
    int status;
  };
  const auto from = [](const std::string& first) { return " (redirected from " + first + ")"; };
  const Case cases[] = {
      {{"resolve", Redirect("/missing")},
       "HTTP 404 from " + missing + from(Redirect("/missing")),
       22},
      {{"resolve", Redirect("/nopreview")},
       "no video preview in: " + Url("/nopreview") + from(Redirect("/nopreview")),
       110},
      {{"resolve", Redirect("/webpshare")},
       "the preview of " + Url("/webpshare") + from(Redirect("/webpshare")) +
           " is not a .jpg (cover.webp)",
       111},
      {{"resolve", Redirect(closed)},
       "cannot download: " + closed + from(Redirect(closed)) + " (cannot connect, error 12029)",
       7},
      {{"resolve", moved}, "redirect not followed from " + moved + " to " + Url("/share"), 113},
      {{"resolve", twice},
       "redirect not followed from " + moved + from(twice) + " to " + Url("/share"),
       113},
      {{"resolve", Redirect("ftp://x/y")},
       "cannot download: ftp://x/y" + from(Redirect("ftp://x/y")) +
           " (ftp:// is not supported: only http:// and https://)",
       1},
      {{"resolve", "--exact", Redirect("/missing")},
       "HTTP 404 from " + missing + from(Redirect("/missing")),
       22},
      // fetch's redirects are the platform's: its final address tells where the answer came from.
      {{"fetch", "--fail", "-o", "/dev/null", Redirect("/missing")},
       "HTTP 404 from " + missing + from(Redirect("/missing")),
       22},
      {{"get", Url("/s/expired")},
       "HTTP 403 from " + Url("/v/expired.mp4") + from(Url("/cdn/expired.mp4")),
       22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ProgramResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.status);
    EXPECT_EQ(result.err, "vidquill-cli " + c.args.front() + ": " + c.err + "\n");
    if (c.args.front() == "resolve" && c.args[1] != "--exact") {
      ExpectExactIsTheWindows(c.args[1]);
    }
  }
  // Through a redirecting video host: each request carries the page as Referer.
  server_.ClearRecording();
  const ProgramResult got = Run({"get", Url("/cdnshare")});
  EXPECT_EQ(got.exitCode, 0) << got.err;
  EXPECT_EQ(got.out, "clip.mp4\n");
  EXPECT_EQ(ReadWholeFile(folder_ + "/clip.mp4"), "clip-mp4\n");
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].target, "/cdn/clip.mp4");
  EXPECT_EQ(requests[2].target, "/v/clip.mp4");
  EXPECT_EQ(requests[2].Header("Referer"), Url("/cdnshare"));
}

// A video is a body: an answer without one makes no file, and an existing file stays.
// The window derives from whatever body came, an error page's or a cut one's: --exact shows
// the same, while the default reading takes only a whole success.
TEST_F(DefaultReadingTest, ExactDerivesFromAnyBodyAsTheWindowDoes) {
  const std::string markup = "<img class=\"video-preview\" src=\"http://cdn.test/e.jpg\">";
  server_.Route("/errorpage", RawResponse(404, {}, markup));
  server_.Route("/cutpage", [markup](Connection& connection, const Request&) {
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + markup);
    connection.Close();
  });
  struct Case {
    std::string path;
    int status;  // of the default reading
  };
  for (const Case& c : {Case{"/errorpage", 22}, Case{"/cutpage", 18}}) {
    SCOPED_TRACE(c.path);
    ExpectExactIsTheWindows(Url(c.path));
    EXPECT_EQ(Run({"resolve", "--exact", Url(c.path)}).out, "http://cdn.test/e.mp4\n");
    EXPECT_EQ(Run({"resolve", Url(c.path)}).exitCode, c.status);
  }
}

TEST_F(DefaultReadingTest, AnAnswerWithoutABodyIsNoVideo) {
  server_.Route("/v/eof.mp4", [](Connection& conn, const Request&) {
    conn.Write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nConnection: close\r\n\r\n");
    conn.Close();
  });
  server_.Route("/s/moved", SharePage(Origin() + "/cdn/none.jpg"));
  server_.Route("/cdn/none.mp4", RedirectResponse(302, Origin() + "/v/nocontent.mp4"));
  struct Case {
    std::string page;
    std::string err;
  };
  const Case cases[] = {
      {Url("/videoshare?name=nocontent"),
       "no video in the answer from " + Url("/v/nocontent.mp4") + " (HTTP 204)"},
      {Url("/videoshare?name=zero"),
       "no video in the answer from " + Url("/v/zero.mp4") + " (HTTP 200)"},
      {Url("/videoshare?name=eof"),
       "no video in the answer from " + Url("/v/eof.mp4") + " (HTTP 200)"},
      {Url("/s/moved"), "no video in the answer from " + Url("/v/nocontent.mp4") +
                            " (redirected from " + Origin() + "/cdn/none.mp4) (HTTP 204)"},
  };
  const std::string kept = folder_ + "/kept.mp4";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const ProgramResult named = Run({"get", c.page});
    EXPECT_EQ(named.exitCode, 114);
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(named.err, "vidquill-cli get: " + c.err + "\n");
    EXPECT_TRUE(fs::is_empty(folder_));

    std::ofstream(kept, std::ios::binary) << "old";
    EXPECT_EQ(Run({"get", "-o", "kept.mp4", c.page}).exitCode, 114);
    EXPECT_EQ(ReadWholeFile(kept), "old");
    fs::remove(kept);
  }
}

// Results that a script can pair with its inputs: one line or object per input, in order, on
// standard output alone; a refused line of standard input in its place.
TEST_F(DefaultReadingTest, EveryInputGetsItsLineOrObject) {
  const std::string share = Url("/share");
  const std::string missing = Url("/missing");
  const std::string video = Url("/v/clip.mp4");
  const std::string in = "看看\t" + share + "\n" + missing + "\n" + std::string("x\0y\n", 4) +
                         Url("/webpshare") + "\n";
  const ProgramResult tsv = Run({"resolve", "--tsv"}, in);
  EXPECT_EQ(tsv.exitCode, 22);
  EXPECT_EQ(tsv.err, "");
  EXPECT_EQ(tsv.out, "看看\\t" + share + "\t" + video + "\t\n" +                              //
                         missing + "\t\tHTTP 404 from " + missing + "\n" +                    //
                         "x\\x00y\t\tline 3 of standard input holds a NUL byte; skipped\n" +  //
                         Url("/webpshare") + "\t\tthe preview of " + Url("/webpshare") +
                         " is not a .jpg (cover.webp)\n");

  using Json = nlohmann::ordered_json;
  const ProgramResult json = Run({"resolve", "--json", "-j", "4"}, in);
  EXPECT_EQ(json.exitCode, 22);
  EXPECT_EQ(json.err, "");
  std::vector<Json> objects;
  for (std::size_t at = 0; at < json.out.size();) {
    const std::size_t end = json.out.find('\n', at);
    objects.push_back(Json::parse(json.out.substr(at, end - at)));
    at = end + 1;
  }
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0]["input"], "看看\t" + share);
  EXPECT_EQ(objects[0]["video"], video);
  EXPECT_EQ(objects[1]["error"], "HTTP 404 from " + missing);
  EXPECT_EQ(objects[2].dump(),
            Json({{"input", std::string("x\0y", 3)},
                  {"address", nullptr},
                  {"status", nullptr},
                  {"video", nullptr},
                  {"error", "line 3 of standard input holds a NUL byte; skipped"}})
                .dump());
  EXPECT_EQ(objects[3]["address"], Url("/webpshare"));
}

// A text with several addresses: the first alone, with a word about the others; with --all each
// of them, in order, as an input of its own.
TEST_F(DefaultReadingTest, SeveralAddressesInOneText) {
  server_.Route("/a", SharePage("http://cdn.test/a.jpg"));
  const std::string text =
      "看看 " + Url("/share") + " 和 " + Url("/a") + "，还有" + Url("/missing");
  const ProgramResult first = Run({"resolve", text});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.out, Url("/v/clip.mp4") + "\n");
  EXPECT_EQ(first.err,
            "vidquill-cli resolve: 2 more addresses in this text; --all takes them all\n");

  const ProgramResult all = Run({"resolve", "--all", text});
  EXPECT_EQ(all.exitCode, 22);
  EXPECT_EQ(all.out, Url("/v/clip.mp4") + "\nhttp://cdn.test/a.mp4\n");
  EXPECT_EQ(all.err, "vidquill-cli resolve: HTTP 404 from " + Url("/missing") + "\n");

  const ProgramResult tsv = Run({"resolve", "--all", "--tsv", text});
  EXPECT_EQ(tsv.out, Url("/share") + "\t" + Url("/v/clip.mp4") + "\t\n" + Url("/a") +
                         "\thttp://cdn.test/a.mp4\t\n" + Url("/missing") + "\t\tHTTP 404 from " +
                         Url("/missing") + "\n");
  const ProgramResult json = Run({"resolve", "--all", "--json", text});
  const std::size_t secondLine = json.out.find('\n') + 1;
  const auto second = nlohmann::ordered_json::parse(
      json.out.substr(secondLine, json.out.find('\n', secondLine) - secondLine));
  EXPECT_EQ(second.begin().key(), "input");
  EXPECT_EQ(second["input"], text);
  EXPECT_EQ(std::next(second.begin()).key(), "taken");
  EXPECT_EQ(second["taken"], Url("/a"));

  server_.Route("/b", SharePage(Origin() + "/v/clip2.jpg"));
  server_.Route("/v/clip2.mp4", RawResponse(200, {}, "clip2\n"));
  const ProgramResult got = Run({"get", "--all", "两个：" + Url("/share") + " " + Url("/b")});
  EXPECT_EQ(got.exitCode, 0) << got.err;
  EXPECT_EQ(got.out, "clip.mp4\nclip2.mp4\n");
  EXPECT_EQ(Run({"get", "--all", "-o", "x", text}).exitCode, 2);
}

// A saved name is the last segment of the video address read as people read it; the name rules
// judge what it stands for.
TEST_F(DefaultReadingTest, SavedNamesReadAsPeopleReadThem) {
  const auto video = [&](const std::string& sentPath) {
    server_.Route(sentPath, RawResponse(200, {}, "video\n"));
  };
  video("/v/%E5%8F%AA%E6%9C%89.mp4");
  video("/v/a%2Fb.mp4");
  video("/v/..%2Fx.mp4");
  video("/v/%FF.mp4");
  server_.Route("/s/gbk", RawResponse(200, {{"Content-Type", "text/html; charset=gbk"}},
                                      "<p>\xBF\xB4</p><img class=\"video-preview\" "
                                      "src=\"/v/\xD6\xBB\xD3\xD0.jpg\">"));
  struct Case {
    std::string page;
    std::string saved;  // empty: refused
  };
  const Case cases[] = {
      {"/videoshare?name=" + std::string(kWordUtf8), std::string(kWord) + ".mp4"},
      {"/videoshare?name=%25E5%258F%25AA%25E6%259C%2589", std::string(kWord) + ".mp4"},
      {"/s/gbk", std::string(kWord) + ".mp4"},
      // Not UTF-8 once read: kept as it stands.
      {"/videoshare?name=%25FF", "%FF.mp4"},
      {"/videoshare?name=a%252Fb", ""},
      {"/videoshare?name=..%252Fx", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const ProgramResult got = Run({"get", Url(c.page)});
    if (c.saved.empty()) {
      EXPECT_EQ(got.exitCode, 112);
      EXPECT_NE(got.err.find("give -o FILE"), std::string::npos) << got.err;
      EXPECT_TRUE(fs::is_empty(folder_));
      EXPECT_FALSE(fs::exists(fs::path(folder_).parent_path() / "x.mp4"));
      continue;
    }
    EXPECT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(got.out, c.saved + "\n");
    EXPECT_EQ(ReadWholeFile(folder_ + "/" + c.saved), "video\n");
    fs::remove(folder_ + "/" + c.saved);
  }
}

}  // namespace
}  // namespace vq::test
