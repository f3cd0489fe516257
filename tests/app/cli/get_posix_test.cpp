// SPDX-License-Identifier: MIT
// `vidquill-cli get` run as a program against a loopback server, in a folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

namespace fs = std::filesystem;

// The program swaps the preview's .jpg for .mp4 to get the video address, so a page made with
// /v/movie.jpg leads it to ask for /v/movie.mp4. Tests route the two paths separately.
std::string SharePage(const std::string& preview) {
  return RawResponse(200, {{"Content-Type", "text/html; charset=utf-8"}},
                     "<p>看看</p><img class=\"video-preview\" src=\"" + preview + "\">");
}

// Each test gets its own server and temporary folder. The program runs inside that folder, so the
// relative names it prints and the files it leaves can be compared exactly.
class CliGetTest : public testing::Test {
 protected:
  CliGetTest() {
    AddStandardRoutes(server_);
    char folderTemplate[] = "/tmp/vq-get-XXXXXX";
    // mkdtemp fills in the X's in place, which is why the template is a writable local array and
    // not a string literal.
    folder_ = mkdtemp(folderTemplate);
    const std::string origin = server_.Origin();
    // The page is reached through a redirect; the video host wants the page it ended on.
    server_.Route("/s/movie", SharePage("/v/movie.jpg"));
    // The origin is captured by value because the handler is still called after the constructor's
    // local is gone.
    server_.Route("/v/movie.mp4", [origin](Connection& conn, const Request& request) {
      // Only the page's final address passes. Sending the redirect's address, or none, gives 403,
      // which the program turns into exit status 22.
      if (request.Header("Referer") != origin + "/s/movie") {
        conn.Write(RawResponse(403, {{"Content-Type", "text/plain"}}, "forbidden\n"));
        return;
      }
      conn.Write(RawResponse(200, {{"Content-Type", "video/mp4"}}, kMovie));
    });
    // %2F is an escaped slash, so the redirect leads to /s/movie. One successful get of this
    // address costs three requests: redirect, page, video.
    movieShare_ = server_.Url("/redirect?to=%2Fs%2Fmovie");
  }
  ~CliGetTest() override {
    // With an error code remove_all reports failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The second parameter is the program's standard input, which it reads for addresses when the
  // arguments hold none.
  ProgramResult Get(const std::vector<std::string>& args, const std::string& in = {}) const {
    std::vector<std::string> all{"get"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(VQ_CLI_PATH, all, in, folder_);
  }
  std::string InFolder(const std::string& name) const { return folder_ + "/" + name; }
  // The folder's file names, sorted.
  std::vector<std::string> Files() const { return FolderFiles(folder_); }
  // The stream is a temporary, closed at the end of the statement, so the content is in the file
  // before the caller goes on. Being static, it can be called from a route handler that does not
  // capture the fixture.
  static void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  // These are 12 bytes, a count that the message expected in AFileMadeWhileTheVideoArrivesIsKept
  // spells out; change both together.
  static constexpr const char* kMovie = "movie-bytes\n";
  LoopbackServer server_;
  std::string folder_;
  std::string movieShare_;
};

TEST_F(CliGetTest, SavesTheVideoUnderItsOwnNameWithThePageAsReferer) {
  // The address stands in the middle of other words, as in copied share text, and has to be picked
  // out of them.
  const ProgramResult result = Get({"看看 " + movieShare_ + " 复制此链接"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "movie.mp4\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Files(), std::vector<std::string>{"movie.mp4"});
  EXPECT_EQ(ReadWholeFile(InFolder("movie.mp4")), kMovie);

  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].target, "/v/movie.mp4");
  // The whole list of Referer values is compared, so a header sent twice would fail as well.
  EXPECT_EQ(requests[2].Headers("Referer"), std::vector<std::string>{server_.Url("/s/movie")});
}

TEST_F(CliGetTest, OutputFileAndWhatItNeeds) {
  const ProgramResult named = Get({"-o", "clip.bin", movieShare_});
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(named.out, "clip.bin\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"clip.bin"});
  EXPECT_EQ(ReadWholeFile(InFolder("clip.bin")), kMovie);

  // -o names one file, so it takes one input.
  server_.ClearRecording();
  // The recording was cleared just before, so a count of zero shows the command is refused before
  // anything is fetched.
  const ProgramResult two = Get({"-o", "x.bin", movieShare_, movieShare_});
  EXPECT_EQ(two.exitCode, 2);
  EXPECT_NE(two.err.find("-o"), std::string::npos) << two.err;
  EXPECT_EQ(server_.RequestCount(), 0u);

  // No arguments and nothing on standard input is an empty job, not an error: status 0 and no new
  // file.
  const ProgramResult none = Get({});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"clip.bin"});
}

TEST_F(CliGetTest, AnExistingFileIsKeptUnlessForced) {
  Write(InFolder("movie.mp4"), "mine");
  const ProgramResult kept = Get({movieShare_});
  EXPECT_EQ(kept.exitCode, 112);
  EXPECT_NE(kept.err.find("movie.mp4"), std::string::npos) << kept.err;
  EXPECT_NE(kept.err.find("--force"), std::string::npos) << kept.err;
  EXPECT_EQ(ReadWholeFile(InFolder("movie.mp4")), "mine");
  // The listing also shows that a refused run leaves no .part file behind.
  EXPECT_EQ(Files(), std::vector<std::string>{"movie.mp4"});

  const ProgramResult forced = Get({"--force", movieShare_});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(ReadWholeFile(InFolder("movie.mp4")), kMovie);
  EXPECT_EQ(Files(), std::vector<std::string>{"movie.mp4"});
}

// A file that appears under the name while the video comes in is not replaced either.
TEST_F(CliGetTest, AFileMadeWhileTheVideoArrivesIsKept) {
  server_.Route("/s/racy", SharePage("/v/racy.jpg"));
  const std::string made = InFolder("racy.mp4");
  // The file is made only once the video has been requested, when the name was still free at the
  // start. A check made before the download cannot catch this; the name must be checked again when
  // the finished body takes it.
  server_.Route("/v/racy.mp4", [made](Connection& conn, const Request&) {
    Write(made, "mine");
    conn.Write(RawResponse(200, {{"Content-Type", "video/mp4"}}, kMovie));
  });
  const ProgramResult kept = Get({server_.Url("/s/racy")});
  EXPECT_EQ(kept.exitCode, 112);
  // The body that arrived stays too, under the name the line gives.
  EXPECT_EQ(kept.err,
            "vidquill-cli get: racy.mp4 exists; not overwritten (--force replaces it); the whole "
            "body (12 bytes) is kept in racy.mp4.part\n");
  EXPECT_EQ(ReadWholeFile(made), "mine");
  EXPECT_EQ(ReadWholeFile(InFolder("racy.mp4.part")), kMovie);
  EXPECT_EQ(Files(), (std::vector<std::string>{"racy.mp4", "racy.mp4.part"}));
}

// Something that is not a plain file under the name is refused, --force or not, and never
// opened: a named pipe would wait for a writer, a device would take the video.
TEST_F(CliGetTest, APipeFolderOrDeviceOfThatNameIsRefusedWithoutOpeningIt) {
  ASSERT_EQ(mkfifo(InFolder("movie.mp4").c_str(), 0600), 0);
  for (const char* force : {"", "--force"}) {
    SCOPED_TRACE(force);
    std::vector<std::string> args{movieShare_};
    // The option is added only when there is one, as an empty argument would reach the program as
    // an input.
    if (*force != '\0') args.insert(args.begin(), force);
    const ProgramResult kept = Get(args);
    EXPECT_EQ(kept.exitCode, 112);
    EXPECT_EQ(kept.err,
              "vidquill-cli get: movie.mp4 is not a plain file; not written (give -o FILE)\n");
    EXPECT_EQ(Files(), std::vector<std::string>{"movie.mp4"});
  }
  fs::remove(InFolder("movie.mp4"));
  fs::create_directory(InFolder("movie.mp4"));
  EXPECT_EQ(Get({"--force", movieShare_}).exitCode, 112);
  EXPECT_TRUE(fs::is_directory(InFolder("movie.mp4")));
  // remove deletes a folder only when it is empty and throws otherwise, so a video saved inside it
  // would fail the test here.
  fs::remove(InFolder("movie.mp4"));
  // A link to a device is what it leads to.
  fs::create_symlink("/dev/null", InFolder("movie.mp4"));
  EXPECT_EQ(Get({"--force", movieShare_}).exitCode, 112);
  EXPECT_EQ(Files(), std::vector<std::string>{"movie.mp4"});
}

TEST_F(CliGetTest, NamesFromTheServerThatCouldLeaveTheFolderAreRefused) {
  // Decoded, the last path segment reads ../../escape.jpg, which would climb two folders up.
  server_.Route("/s/up", SharePage("/v/..%2F..%2Fescape.jpg"));
  // The path ends in a slash, so it has no last segment to name the file; the name in the query is
  // not used instead.
  server_.Route("/s/query", SharePage("/v/?name=a.jpg"));
  for (const std::string path : {"/s/up", "/s/query"}) {
    SCOPED_TRACE(path);
    server_.ClearRecording();
    const ProgramResult result = Get({server_.Url(path)});
    EXPECT_EQ(result.exitCode, 112);
    EXPECT_NE(result.err.find("-o FILE"), std::string::npos) << result.err;
    EXPECT_TRUE(Files().empty());
    // One request means the name is judged from the address alone, before the video is asked for.
    EXPECT_EQ(server_.RequestCount(), 1u) << "only the share page";
  }
}

TEST_F(CliGetTest, FailuresWriteNothingButAPartialBody) {
  const std::string origin = server_.Origin();
  server_.Route("/s/nobody", SharePage("/v/gone.jpg"));
  server_.Route("/s/cut", SharePage("/v/cut.jpg"));
  server_.Route("/v/cut.mp4", [](Connection& conn, const Request&) {
    // 1000 bytes are announced and 300 sent before the close, so the program can tell that the
    // body is short.
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(300, 'x'));
    conn.Close();
  });
  // The page points at the movie's real video, but the Referer will be /s/forbidden and not
  // /s/movie, so the video route answers 403.
  server_.Route("/s/forbidden", SharePage(origin + "/v/movie.jpg"));

  const ProgramResult missing = Get({server_.Url("/s/nobody")});
  EXPECT_EQ(missing.exitCode, 22);
  EXPECT_NE(missing.err.find("404"), std::string::npos) << missing.err;
  // Without the right Referer the video host refuses.
  const ProgramResult refused = Get({server_.Url("/s/forbidden")});
  EXPECT_EQ(refused.exitCode, 22);
  EXPECT_NE(refused.err.find("403"), std::string::npos) << refused.err;
  const ProgramResult noPreview = Get({server_.Url("/nopreview")});
  EXPECT_EQ(noPreview.exitCode, 110);
  EXPECT_EQ(noPreview.err,
            "vidquill-cli get: no video preview in: " + server_.Url("/nopreview") + "\n");
  // This has to come before the cut download, which does leave a file.
  EXPECT_TRUE(Files().empty());

  // A cut body would otherwise be tried again; with no retries the first 300 bytes are what stays.
  const ProgramResult cut = Get({"--retry", "0", server_.Url("/s/cut")});
  EXPECT_EQ(cut.exitCode, 18);
  EXPECT_NE(cut.err.find("300 of 1000"), std::string::npos) << cut.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"cut.mp4.part"});
  EXPECT_EQ(ReadWholeFile(InFolder("cut.mp4.part")), std::string(300, 'x'));
}

TEST_F(CliGetTest, SeveralInputsFromArgumentsOrStandardInput) {
  server_.Route("/s/big", SharePage("/v/big.jpg"));
  server_.Route("/v/big.mp4", RawResponse(200, {}, std::string(3 << 20, 'b')));
  // The input has a blank line, which is skipped, and a last line without a line end, which still
  // counts. The failure in the middle does not stop the big video after it, yet it decides the
  // exit status.
  const ProgramResult result =
      Get({}, movieShare_ + "\n\n" + server_.Url("/nopreview") + "\n" + server_.Url("/s/big"));
  EXPECT_EQ(result.exitCode, 110);
  // Standard error is not a terminal here: no progress line.
  EXPECT_EQ(result.err,
            "vidquill-cli get: no video preview in: " + server_.Url("/nopreview") + "\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"big.mp4", "movie.mp4"}));
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 3 MiB.
  EXPECT_TRUE(ReadWholeFile(InFolder("big.mp4")) == std::string(3 << 20, 'b'));
}

TEST_F(CliGetTest, ProgressLineOnlyOnATerminalAndForALongBody) {
  server_.Route("/s/big", SharePage("/v/big.jpg"));
  server_.Route("/v/big.mp4", RawResponse(200, {}, std::string(3 << 20, 'b')));
  const std::string shown =
      StandardErrorOnATerminal(VQ_CLI_PATH, {"get", server_.Url("/s/big")}, folder_);
  // 3 << 20 bytes is exactly 3.0 MiB, so this is the line as it stands once the whole body is in.
  EXPECT_NE(shown.find("big.mp4  3.0 MiB of 3.0 MiB  "), std::string::npos) << shown;
  EXPECT_EQ(shown.back(), '\n');
  EXPECT_TRUE(ReadWholeFile(InFolder("big.mp4")) == std::string(3 << 20, 'b'));

  // big.mp4 is there from the run above, so --force is needed to get as far as a download that -s
  // can keep quiet.
  EXPECT_EQ(StandardErrorOnATerminal(VQ_CLI_PATH, {"get", "-s", "--force", server_.Url("/s/big")},
                                     folder_),
            "");
  // A body of 12 bytes is too short for a progress line, even on a terminal.
  EXPECT_EQ(StandardErrorOnATerminal(VQ_CLI_PATH, {"get", "-o", "small", movieShare_}, folder_),
            "");
}

TEST_F(CliGetTest, Help) {
  const ProgramResult help = Get({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Only landmarks of the text are looked for, so the help can be reworded freely around them.
  for (const char* text : {"vidquill-cli get", "-o", "--force", "Exit status"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vq::test
