#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

std::string SharePage(const std::string& preview) {
  return RawResponse(
      200, {{"Content-Type", "text/html; charset=utf-8"}},
      "<html><body><img class=\"video-preview\" src=\"" + preview + "\"></body></html>");
}

class CliResolveTest : public testing::Test {
 protected:
  CliResolveTest() {
    AddStandardRoutes(server_);
    // A port that nothing listens on: a server's, once it has shut down.
    closedOrigin_ = LoopbackServer().Origin();
  }

  static ProgramResult Resolve(const std::vector<std::string>& args, const std::string& in = {}) {
    std::vector<std::string> all{"resolve"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(VQ_CLI_PATH, all, in);
  }

  LoopbackServer server_;
  std::string closedOrigin_;
};

TEST_F(CliResolveTest, EachOutcomeOfOneAddress) {
  const std::string share = server_.Url("/share");
  const std::string noPreview = server_.Url("/nopreview");
  const std::string closed = closedOrigin_ + "/share";
  struct Case {
    std::string address;
    int exitCode;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {share, 0, server_.Url("/v/clip.mp4") + "\n", ""},
      {noPreview, 1, "", "no video preview in: " + noPreview + "\n"},
      {closed, 1, "", "cannot download: " + closed + "\n"},
      {"", 1, "", "cannot download: \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const ProgramResult result = Resolve({c.address});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(CliResolveTest, TheRequestIsTheWindowsOne) {
  const std::string share = server_.Url("/share");
  ASSERT_EQ(Resolve({share}).exitCode, 0);
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/share");
  EXPECT_EQ(requests[0].Header("Referer"), share);
  EXPECT_EQ(requests[0].Header("Accept-Language"), "zh-cn");
}

TEST_F(CliResolveTest, SeveralAddressesKeepTheirOrder) {
  server_.Route("/a", SharePage("http://cdn.test/a.jpg"));
  server_.Route("/b", SharePage("http://cdn.test/b.jpg"));
  const ProgramResult result =
      Resolve({server_.Url("/b"), server_.Url("/nopreview"), server_.Url("/a")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "http://cdn.test/b.mp4\nhttp://cdn.test/a.mp4\n");
  EXPECT_EQ(result.err, "no video preview in: " + server_.Url("/nopreview") + "\n");
  EXPECT_EQ(server_.RequestCount(), 3u);
}

// UTF-8 pages are searched byte by byte and their address comes out whole; a GBK page as ever.
TEST_F(CliResolveTest, Utf8AndGbkPages) {
  const auto page = [](const std::string& before, const std::string& preview) {
    return RawResponse(
        200, {{"Content-Type", "text/html"}},
        "<p>" + before + "</p><img class=\"video-preview\" src=\"" + preview + "\">");
  };
  struct Case {
    std::string path, response, out;
  };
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
  const ProgramResult result = Resolve(args);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, "");
}

TEST_F(CliResolveTest, StandardInputGivesOneAddressPerLine) {
  server_.Route("/a", SharePage("http://cdn.test/a.jpg"));
  // CRLF line ends and empty lines, as files from other systems have them.
  const std::string input = server_.Url("/share") + "\r\n\n" + server_.Url("/a") + "\n";
  const ProgramResult result = Resolve({}, input);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, server_.Url("/v/clip.mp4") + "\nhttp://cdn.test/a.mp4\n");
  EXPECT_EQ(result.err, "");
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/share");
  EXPECT_EQ(requests[1].target, "/a");

  const ProgramResult empty = Resolve({}, "");
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, "");
}

TEST_F(CliResolveTest, JsonGivesOneObjectPerAddress) {
  const std::string closed = closedOrigin_ + "/视频";
  const ProgramResult result =
      Resolve({"--json", server_.Url("/share"), server_.Url("/nopreview"), closed});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out,
            "{\"address\":\"" + server_.Url("/share") + "\",\"video\":\"" +
                server_.Url("/v/clip.mp4") + "\",\"error\":null}\n" + "{\"address\":\"" +
                server_.Url("/nopreview") + "\",\"video\":null,\"error\":\"no video preview\"}\n" +
                "{\"address\":\"" + closed + "\",\"video\":null,\"error\":\"cannot download\"}\n");
  EXPECT_EQ(result.err, "");
}

// Arguments go to GBK and messages come back in the locale's encoding; control characters,
// from an argument or from the page, never split a result line.
TEST_F(CliResolveTest, TextsCrossTheLocaleAndStayOnOneLine) {
  const ProgramResult chinese = Resolve({closedOrigin_ + "/视频"});
  EXPECT_EQ(chinese.err, "cannot download: " + closedOrigin_ + "/视频\n");

  const ProgramResult newline = Resolve({closedOrigin_ + "/a\nb"});
  EXPECT_EQ(newline.err, "cannot download: " + closedOrigin_ + "/a%0Ab\n");

  server_.Route("/odd", SharePage("http://cdn.test/a\nb\x1b[2J.jpg"));
  const ProgramResult page = Resolve({server_.Url("/odd")});
  EXPECT_EQ(page.exitCode, 0);
  EXPECT_EQ(page.out, "http://cdn.test/a%0Ab%1B[2J.mp4\n");
}

TEST_F(CliResolveTest, UsageErrorsAndHelp) {
  const ProgramResult unknown = Resolve({"--bogus", server_.Url("/share")});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown option '--bogus'"), std::string::npos);
  EXPECT_EQ(server_.RequestCount(), 0u);

  const ProgramResult help = Resolve({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: vidquill-cli resolve"), std::string::npos);
}

}  // namespace
}  // namespace vq::test
