// SPDX-License-Identifier: MIT
// `vidquill-cli get` on the network: retries of the video, an expired video address, several
// videos at once, the same name twice, the video's time limits and the progress of each
// download, run as a program against a loopback server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/text_columns.h"
#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"
#include "web/percent_encode.h"

namespace vq::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string SharePage(const std::string& preview) {
  return RawResponse(200, {{"Content-Type", "text/html; charset=utf-8"}},
                     "<p>看看</p><img class=\"video-preview\" src=\"" + preview + "\">");
}

std::string Video(const std::string& body) {
  return RawResponse(200, {{"Content-Type", "video/mp4"}}, body);
}

class CliGetNetworkTest : public testing::Test {
 protected:
  CliGetNetworkTest() {
    AddStandardRoutes(server_);
    char folderTemplate[] = "/tmp/vq-getnet-XXXXXX";
    folder_ = mkdtemp(folderTemplate);
  }
  ~CliGetNetworkTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  ProgramResult Get(const std::vector<std::string>& args) const {
    std::vector<std::string> all{"get"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(VQ_CLI_PATH, all, {}, folder_);
  }
  std::string Saved(const std::string& name) const { return ReadWholeFile(folder_ + "/" + name); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A share page /s/NAME whose video /v/NAME.mp4 fails its first fails tries as fail does, then
  // answers body; the count of the video's requests.
  std::shared_ptr<std::atomic<int>> Flaky(const std::string& name, int fails,
                                          const std::function<void(Connection&)>& fail,
                                          const std::string& body = "video-bytes\n") {
    auto tries = std::make_shared<std::atomic<int>>(0);
    // The video comes on a connection of its own, which the platform would not try again.
    server_.Route("/s/" + name, [name](Connection& conn, const Request&) {
      conn.Write(SharePage("/v/" + name + ".jpg"));
      conn.Close();
    });
    server_.Route("/v/" + name + ".mp4", [=](Connection& conn, const Request&) {
      if (++*tries <= fails) return fail(conn);
      conn.Write(Video(body));
    });
    return tries;
  }

  LoopbackServer server_;
  std::string folder_;
};

// Transient failures of the video are tried again (three times unless told otherwise), a cut
// body from its start, so that the file holds one whole body; a permanent one is not.
TEST_F(CliGetNetworkTest, VideoRetriesCountedByTheServer) {
  const auto status = [](int code) {
    return [code](Connection& conn) {
      conn.Write(RawResponse(code, {{"Content-Type", "text/plain"}}, "no\n"));
    };
  };
  const auto cut = [](Connection& conn) {
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nvid");
    conn.Close();
  };
  const auto reset = [](Connection& conn) { conn.Reset(); };
  struct Case {
    std::string name;
    int fails;
    std::function<void(Connection&)> fail;
    std::vector<std::string> args;
    int exitCode;
    int tries;
    std::vector<std::string> retries;  // "in S s (REASON), N of M left"
  };
  const Case cases[] = {
      {"busy",
       2,
       status(503),
       {},
       0,
       3,
       {"in 0 s (HTTP 503), 3 of 3 left", "in 0 s (HTTP 503), 2 of 3 left"}},
      {"cut", 1, cut, {}, 0, 2, {"in 0 s (cut short after 3 of 12 bytes), 3 of 3 left"}},
      {"reset", 1, reset, {}, 0, 2, {"in 0 s (connection reset), 3 of 3 left"}},
      {"gone", 5, status(404), {}, 22, 1, {}},
      {"once", 1, status(503), {"--retry", "0"}, 22, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tries = Flaky(c.name, c.fails, c.fail);
    std::vector<std::string> args{"--retry-delay", "0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(server_.Url("/s/" + c.name));
    const ProgramResult result = Get(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(tries->load(), c.tries);
    std::string lines;
    for (const std::string& line : c.retries) {
      lines +=
          "vidquill-cli get: retrying " + server_.Url("/v/" + c.name + ".mp4") + " " + line + "\n";
    }
    EXPECT_EQ(result.err.substr(0, lines.size()), lines);
    if (c.exitCode == 0) {
      EXPECT_EQ(result.err, lines);
      EXPECT_EQ(result.out, c.name + ".mp4\n");
      EXPECT_EQ(Saved(c.name + ".mp4"), "video-bytes\n");
      EXPECT_FALSE(fs::exists(folder_ + "/" + c.name + ".mp4.part"));
    }
  }
}

// A video whose server names its version is continued by the retry: only the rest is sent.
TEST_F(CliGetNetworkTest, ARetryContinuesACutVideo) {
  const std::string body(1000, 'v');
  server_.Route("/s/resumable", SharePage("/v/resumable.jpg"));
  server_.Route("/v/resumable.mp4", [body](Connection& conn, const Request& req) {
    if (req.Header("Range") != "bytes=400-") {
      conn.Write(RawResponse(200, {{"ETag", "\"x\""}, {"Content-Length", "1000"}}) +
                 body.substr(0, 400));
      return conn.Close();
    }
    conn.Write(RawResponse(206, {{"ETag", "\"x\""}, {"Content-Range", "bytes 400-999/1000"}},
                           body.substr(400)));
  });
  const ProgramResult result = Get({"--retry-delay", "0", server_.Url("/s/resumable")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Saved("resumable.mp4"), body);
  EXPECT_EQ(Files(), std::vector<std::string>{"resumable.mp4"});
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].Header("If-Range"), "\"x\"");
}

// A video address that its server says has expired is derived afresh from the share page,
// once; the file keeps the name the first address gave.
TEST_F(CliGetNetworkTest, AnExpiredVideoAddressIsResolvedAfresh) {
  auto pages = std::make_shared<std::atomic<int>>(0);
  server_.Route("/s/fresh", [pages](Connection& conn, const Request&) {
    conn.Write(SharePage(++*pages == 1 ? "/v/old.jpg" : "/v/new.jpg"));
  });
  server_.Route("/v/old.mp4", RawResponse(403, {{"Content-Type", "text/plain"}}, "expired\n"));
  server_.Route("/v/new.mp4", Video("fresh-bytes\n"));
  const ProgramResult fresh = Get({server_.Url("/s/fresh")});
  EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
  EXPECT_EQ(fresh.out, "old.mp4\n");
  EXPECT_EQ(Saved("old.mp4"), "fresh-bytes\n");
  EXPECT_EQ(fresh.err, "vidquill-cli get: " + server_.Url("/v/old.mp4") +
                           " gave HTTP 403: the share page, resolved again, gives " +
                           server_.Url("/v/new.mp4") + "\n");
  EXPECT_EQ(pages->load(), 2);

  // The same address again: nothing more to try.
  server_.Route("/s/stale", SharePage("/v/stale.jpg"));
  server_.Route("/v/stale.mp4", RawResponse(410, {{"Content-Type", "text/plain"}}, "gone\n"));
  server_.ClearRecording();
  const ProgramResult stale = Get({server_.Url("/s/stale")});
  EXPECT_EQ(stale.exitCode, 22);
  EXPECT_EQ(stale.err, "vidquill-cli get: HTTP 410 from " + server_.Url("/v/stale.mp4") + "\n");
  EXPECT_EQ(server_.RequestCount(), 3u) << "page, video, page again";
}

// With -j 4 four videos are fetched at once (each answers only once all four were asked for),
// and the saved names and failures still come in the order given.
TEST_F(CliGetNetworkTest, ParallelJobsSaveInTheOrderGiven) {
  constexpr int kTogether = 4;
  auto arrived = std::make_shared<std::atomic<int>>(0);
  auto fewest = std::make_shared<std::atomic<int>>(kTogether);
  std::vector<std::string> args{"-j", "4"};
  std::string out;
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "t" + std::to_string(i);
    server_.Route("/s/" + name, SharePage("/v/" + name + ".jpg"));
    server_.Route("/v/" + name + ".mp4", [=](Connection& conn, const Request&) {
      const int seen = ++*arrived;
      for (int wait = 0; i <= kTogether && wait < 200 && arrived->load() < kTogether; ++wait) {
        conn.Sleep(25ms);
      }
      if (i <= kTogether) {
        int low = fewest->load();
        while (std::max(seen, arrived->load()) < low &&
               !fewest->compare_exchange_weak(low, std::max(seen, arrived->load()))) {
        }
      }
      // The first one is the slowest, so that the others finish before it.
      if (i == 1) conn.Sleep(300ms);
      conn.Write(Video("bytes of " + name + "\n"));
    });
    args.push_back(server_.Url("/s/" + name));
    out += name + ".mp4\n";
    if (i == 2) args.push_back(server_.Url("/nopreview"));
  }
  const ProgramResult result = Get(args);
  EXPECT_EQ(result.exitCode, 110);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err,
            "vidquill-cli get: no video preview in: " + server_.Url("/nopreview") + "\n");
  EXPECT_EQ(fewest->load(), kTogether) << "the first four videos were asked for at once";
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(Saved("t" + std::to_string(i) + ".mp4"), "bytes of t" + std::to_string(i) + "\n");
  }
}

// Two inputs whose videos take the same name: the second is refused, --force or not, one at a
// time or at once (where the first one's page comes last), and the file holds the first video.
TEST_F(CliGetNetworkTest, TheSameDerivedNameTwice) {
  server_.Route("/s/a", [](Connection& conn, const Request&) {
    conn.Sleep(std::chrono::milliseconds(300));
    conn.Write(SharePage("/a/dup.jpg"));
  });
  server_.Route("/s/b", SharePage("/b/dup.jpg"));
  const std::string a(200000, 'a'), b(200000, 'b');
  server_.Route("/a/dup.mp4", Video(a));
  server_.Route("/b/dup.mp4", Video(b));
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--force"}, {"-j", "2"}, {"-j", "2", "--force"}}) {
    std::string trace;
    for (const std::string& option : options) trace += option + " ";
    SCOPED_TRACE(trace);
    fs::remove(folder_ + "/dup.mp4");
    std::vector<std::string> args = options;
    args.push_back(server_.Url("/s/a"));
    args.push_back(server_.Url("/s/b"));
    const ProgramResult result = Get(args);
    EXPECT_EQ(result.exitCode, 112);
    EXPECT_EQ(result.out, "dup.mp4\n");
    EXPECT_NE(result.err.find("dup.mp4 is taken by an earlier input's video; not written"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Files(), std::vector<std::string>{"dup.mp4"});
    EXPECT_TRUE(Saved("dup.mp4") == a) << "the first input's video, whole";
  }
}

// --max-time bounds each exchange, the video's too, and so does the low-speed rule; what
// arrived is kept.
TEST_F(CliGetNetworkTest, TimeLimitsOfAVideo) {
  server_.Route("/s/stall", SharePage("/stall.jpg"));
  server_.Route("/stall.mp4", [](Connection& conn, const Request&) {
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
    conn.Sleep(20s);
  });
  server_.Route("/s/trickle", SharePage("/trickle.jpg"));
  server_.Route("/trickle.mp4", [](Connection& conn, const Request&) {
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    for (int i = 0; i < 100 && conn.Write("t"); ++i) conn.Sleep(50ms);
  });
  struct Case {
    std::vector<std::string> args;
    std::string why;
    std::string part;
  };
  const Case cases[] = {
      {{"--max-time", "0.5", server_.Url("/s/stall")}, " (--max-time 0.5 s passed)", "stall"},
      {{"--speed-limit", "1000", "--speed-time", "0.5", server_.Url("/s/trickle")},
       " (slower than 1000 bytes a second for 0.5 s)",
       "trickle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    std::vector<std::string> args{"--retry", "0"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result = Get(args);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(result.exitCode, 28);
    EXPECT_NE(result.err.find(c.why + "; kept as " + c.part + ".mp4.part"), std::string::npos)
        << result.err;
    EXPECT_TRUE(fs::exists(folder_ + "/" + c.part + ".mp4.part"));
  }
}

// One progress line per running download, each within the terminal's width (a Chinese
// character two columns); one combined line where the terminal cannot move its cursor.
TEST_F(CliGetNetworkTest, ProgressLinesFitTheTerminal) {
  const std::string longName = "很长的视频名字很长的视频名字很长的视频名字";
  server_.Route("/s/long", RawResponse(200, {{"Content-Type", "text/html; charset=utf-8"}},
                                       "<img class=\"video-preview\" src=\"/paced/3072/4096/" +
                                           longName + ".jpg\">"));
  const std::string other = server_.Url("/pacedshare?kib=3072&rate=4096&name=other");
  constexpr unsigned short kColumns = 40;
  for (const std::string term : {"xterm", "dumb"}) {
    SCOPED_TRACE(term);
    for (const std::string& name : Files()) fs::remove(folder_ + "/" + name);
    const std::string shown = StandardErrorOnATerminal(
        VQ_CLI_PATH, {"get", "-j", "2", server_.Url("/s/long"), other}, folder_, kColumns, term);
    EXPECT_EQ(Saved("other.mp4").size(), 3u << 20);
    EXPECT_EQ(Saved(longName + ".mp4").size(), 3u << 20);
    const bool movesCursor = term != "dumb";
    EXPECT_EQ(shown.find("\x1b[") != std::string::npos, movesCursor) << shown;
    // Every piece between carriage returns, line ends and control sequences is what one line
    // shows.
    std::string plain;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == '\x1b') {
        while (i < shown.size() && !std::isalpha(static_cast<unsigned char>(shown[i]))) ++i;
        plain += '\n';
      } else {
        plain += shown[i] == '\r' ? '\n' : shown[i];
      }
    }
    bool sawOther = false, sawLong = false, sawBoth = false;
    for (std::size_t start = 0; start < plain.size();) {
      const std::size_t end = std::min(plain.find('\n', start), plain.size());
      const std::string line = plain.substr(start, end - start);
      start = end + 1;
      EXPECT_LT(cli::DisplayWidth(line), kColumns) << line;
      sawOther = sawOther || line.find("other.mp4") != std::string::npos;
      sawLong = sawLong || line.find("很长的") != std::string::npos;
      sawBoth = sawBoth ||
                (line.find("other") != std::string::npos && line.find("很长") != std::string::npos);
    }
    EXPECT_TRUE(sawOther && sawLong) << shown;
    if (!movesCursor) {
      EXPECT_TRUE(sawBoth) << "one line for both: " << shown;
    }
  }
}

}  // namespace
}  // namespace vq::test
