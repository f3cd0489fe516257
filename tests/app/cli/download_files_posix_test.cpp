// SPDX-License-Identifier: MIT
// What fetch -o and get leave on disk: continuing a kept part (-c), the final move failing, a
// full file system, symbolic links; and standard output: the body alone with -o -, a failed
// write for every command, a closed pipe.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/app/cli/child_process_posix.h"
#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

namespace fs = std::filesystem;

class DownloadFilesTest : public testing::Test {
 protected:
  DownloadFilesTest() {
    AddStandardRoutes(server_);
    char folderTemplate[] = "/tmp/vq-files-XXXXXX";
    folder_ = mkdtemp(folderTemplate);
  }
  ~DownloadFilesTest() override { fs::remove_all(folder_); }

  ProgramResult Run(const std::vector<std::string>& args) const {
    return RunProgram(VQ_CLI_PATH, args, {}, folder_);
  }
  std::string InFolder(const std::string& name) const { return folder_ + "/" + name; }
  std::vector<std::string> Files() const { return FolderFiles(folder_); }
  // A share page whose video is the address given.
  std::string ShareOf(const std::string& video) {
    const std::string path = "/s/" + std::to_string(++shares_);
    server_.Route(path, RawResponse(200, {{"Content-Type", "text/html"}},
                                    "<img class=\"video-preview\" src=\"" + video + "&x=.jpg\">"));
    return server_.Url(path);
  }

  LoopbackServer server_;
  std::string folder_;
  int shares_ = 0;
};

// A cut body goes on from where it stopped, asked for from the same version only; a version
// that cannot be named again (a weak tag, and then not its date either) starts over.
TEST_F(DownloadFilesTest, ContinueAsksForTheRestOfTheSameVersion) {
  struct Case {
    const char* validator;
    std::string ifRange;  // empty: the kept part is not continued
  };
  const Case cases[] = {
      {"strong", "\"v1-1\""},
      {"date", "Tue, 02 Oct 2024 10:00:00 GMT"},
      {"weak", ""},
      {"none", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.validator);
    const std::string url = server_.Url(std::string("/ranged/clip.mp4?validator=") + c.validator);
    const ProgramResult cut = Run({"fetch", "-o", "clip.mp4", url + "&cut=400"});
    EXPECT_EQ(cut.exitCode, 18);
    EXPECT_EQ(cut.err, "vidquill-cli fetch: incomplete body from " + url +
                           "&cut=400: 400 of 1000 bytes arrived (connection aborted, error "
                           "12030); kept in clip.mp4.part\n");
    server_.ClearRecording();
    const ProgramResult resumed = Run({"fetch", "-c", "-o", "clip.mp4", url});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(resumed.err, "");
    EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4"});
    EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 1000));
    const Request request = server_.Requests().at(0);
    EXPECT_EQ(request.Header("Range"), c.ifRange.empty() ? "" : "bytes=400-");
    EXPECT_EQ(request.Header("If-Range"), c.ifRange);
    fs::remove(InFolder("clip.mp4"));
  }
}

TEST_F(DownloadFilesTest, ContinuingAChangedFileStartsOver) {
  const std::string url = server_.Url("/ranged/clip.mp4?changing=k");
  EXPECT_EQ(Run({"fetch", "-o", "clip.mp4", url + "&cut=400"}).exitCode, 18);
  const ProgramResult resumed = Run({"fetch", "-c", "-o", "clip.mp4", url});
  EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
  // Version 2 whole, never 400 bytes of version 1 and the rest of version 2.
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 1000, 2));
  EXPECT_EQ(server_.Requests().back().Header("If-Range"), "\"v1-1\"");
}

// A server that ignores If-Range and sends the rest of a newer version gives itself away by that
// version's validator, a tag or a date: the body is asked for again whole, never spliced.
TEST_F(DownloadFilesTest, ARangeOfANewerVersionIsNeverAppended) {
  struct Case {
    const char* header;
    const char* first;
    const char* newer;
  };
  const Case cases[] = {
      {"ETag", "\"a\"", "\"b\""},
      {"Last-Modified", "Tue, 01 Oct 2024 10:00:00 GMT", "Wed, 02 Oct 2024 10:00:00 GMT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::string path = std::string("/v/ignores-if-range/") + c.header;
    server_.Route(path, [c, tries = std::make_shared<std::atomic<int>>(0)](Connection& conn,
                                                                           const Request& req) {
      if (++*tries == 1) {
        conn.Write(RawResponse(200, {{c.header, c.first}, {"Content-Length", "1000"}}) +
                   RangedBody(0, 400));
        return conn.Close();
      }
      if (req.Header("Range") == "bytes=400-") {
        conn.Write(RawResponse(206, {{c.header, c.newer}, {"Content-Range", "bytes 400-999/1000"}},
                               RangedBody(400, 1000, 2)));
        return;
      }
      conn.Write(RawResponse(200, {{c.header, c.newer}}, RangedBody(0, 1000, 2)));
    });
    EXPECT_EQ(Run({"fetch", "-o", "clip.mp4", server_.Url(path)}).exitCode, 18);
    server_.ClearRecording();
    const ProgramResult resumed = Run({"fetch", "-c", "-o", "clip.mp4", server_.Url(path)});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 1000, 2));
    ASSERT_EQ(server_.Requests().size(), 2u);
    EXPECT_EQ(server_.Requests()[0].Header("If-Range"), c.first);
    EXPECT_FALSE(server_.Requests()[1].HasHeader("Range"));
    fs::remove(InFolder("clip.mp4"));
  }
}

// A retry of a cut body continues it, through the same step as -c.
TEST_F(DownloadFilesTest, ARetryOfACutBodyContinuesIt) {
  server_.Route("/v/once", [](Connection& conn, const Request& req) {
    const std::string body = RangedBody(0, 1000);
    if (req.Header("Range") != "bytes=400-") {
      conn.Write(RawResponse(200, {{"ETag", "\"x\""}, {"Content-Length", "1000"}}) +
                 body.substr(0, 400));
      return conn.Close();
    }
    conn.Write(RawResponse(206, {{"ETag", "\"x\""}, {"Content-Range", "bytes 400-999/1000"}},
                           body.substr(400)));
  });
  const ProgramResult run = Run(
      {"fetch", "--retry", "1", "--retry-delay", "0", "-o", "clip.mp4", server_.Url("/v/once")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 1000));
  ASSERT_EQ(server_.Requests().size(), 2u);
  EXPECT_EQ(server_.Requests()[1].Header("If-Range"), "\"x\"");
  EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4"});
}

// A part that holds more than the body (the header block with -i, the JSON around it) is never
// continued, by a retry or by a later -c: its size is no offset into the body.
TEST_F(DownloadFilesTest, AnOutputThatIsNotTheBodyAloneIsNeverContinued) {
  // The first try of each address is cut short; later ones honour a range.
  server_.Route("/v/cut-first", [seen = std::make_shared<std::set<std::string>>()](
                                    Connection& conn, const Request& req) {
    const std::string body = RangedBody(0, 1000);
    const HeaderList tag{{"ETag", "\"x\""}};
    if (seen->insert(req.target).second) {
      conn.Write(RawResponse(200, {{"ETag", "\"x\""}, {"Content-Length", "1000"}}) +
                 body.substr(0, 400));
      return conn.Close();
    }
    const std::string range = req.Header("Range");
    if (range.empty()) return void(conn.Write(RawResponse(200, tag, body)));
    const std::size_t from = std::stoul(range.substr(6));
    conn.Write(RawResponse(
        206, {{"ETag", "\"x\""}, {"Content-Range", "bytes " + std::to_string(from) + "-999/1000"}},
        body.substr(from)));
  });
  for (const std::string option : {"-i", "--json"}) {
    SCOPED_TRACE(option);
    server_.ClearRecording();
    const std::string retried = server_.Url("/v/cut-first?retried" + option);
    const ProgramResult run =
        Run({"fetch", "--retry", "1", "--retry-delay", "0", option, "-o", "out", retried});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(server_.Requests().size(), 2u);
    EXPECT_FALSE(server_.Requests()[1].HasHeader("Range"));
    EXPECT_EQ(Files(), std::vector<std::string>{"out"});
    fs::remove(InFolder("out"));

    const std::string cut = server_.Url("/v/cut-first?cut" + option);
    EXPECT_EQ(Run({"fetch", option, "-o", "out", cut}).exitCode, 18);
    EXPECT_EQ(Files(), std::vector<std::string>{"out.part"}) << "no note for a later -c";
    fs::remove(InFolder("out.part"));
  }
}

// With -c, an answer that is not the body (an error, no content, a redirect not followed) leaves
// the kept part and its note as they were.
TEST_F(DownloadFilesTest, AnAnswerThatIsNotTheBodyNeverReplacesAKeptPart) {
  for (const std::string path : {"/status?code=404", "/status?code=204", "/redirect?to=/x"}) {
    SCOPED_TRACE(path);
    for (const std::string& name : Files()) fs::remove(InFolder(name));
    EXPECT_EQ(Run({"fetch", "-o", "clip.mp4", server_.Url("/ranged/clip.mp4?cut=400")}).exitCode,
              18);
    const std::string note = ReadWholeFile(InFolder("clip.mp4.part.info"));
    const ProgramResult run =
        Run({"fetch", "-c", "--no-redirect", "-o", "clip.mp4", server_.Url(path)});
    EXPECT_EQ(run.exitCode, 22) << run.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"clip.mp4.part", "clip.mp4.part.info"}));
    EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4.part")) == RangedBody(0, 400));
    EXPECT_EQ(ReadWholeFile(InFolder("clip.mp4.part.info")), note);
  }
}

// A part from before notes were kept (or whose note was lost) is never continued.
TEST_F(DownloadFilesTest, APartWithoutItsNoteStartsOver) {
  std::ofstream(InFolder("clip.mp4.part")) << "not the start of this video";
  const ProgramResult resumed =
      Run({"fetch", "-c", "-o", "clip.mp4", server_.Url("/ranged/clip.mp4")});
  EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
  EXPECT_FALSE(server_.Requests().at(0).HasHeader("Range"));
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 1000));
  EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4"});
}

// A part that holds the whole body and a file that is already whole: nothing is downloaded.
TEST_F(DownloadFilesTest, ContinuingSomethingWholeDownloadsNothing) {
  const std::string url = server_.Url("/ranged/clip.mp4");
  EXPECT_EQ(Run({"fetch", "-o", "clip.mp4", url + "?cut=400"}).exitCode, 18);
  std::ofstream(InFolder("clip.mp4.part"), std::ios::app | std::ios::binary)
      << RangedBody(400, 1000);
  const ProgramResult fromPart = Run({"fetch", "-c", "-o", "clip.mp4", url});
  EXPECT_EQ(fromPart.exitCode, 0) << fromPart.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4"});
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 1000));

  server_.ClearRecording();
  const ProgramResult whole = Run({"fetch", "-c", "-o", "clip.mp4", url});
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(whole.err, "vidquill-cli fetch: clip.mp4 is already complete; nothing downloaded\n");
  EXPECT_EQ(server_.Requests().at(0).Header("Range"), "bytes=1000-");
  EXPECT_FALSE(server_.Requests().at(0).HasHeader("If-Range"));

  // The server's file is longer: this one is not it, and is replaced by the whole of it.
  const ProgramResult longer = Run({"fetch", "-c", "-o", "clip.mp4", url + "?bytes=1500"});
  EXPECT_EQ(longer.exitCode, 0) << longer.err;
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 1500));
}

TEST_F(DownloadFilesTest, GetContinuesByTheVideosName) {
  const std::string video = server_.Url("/ranged/clip.mp4?bytes=5000");
  // Not tried again, so that the cut stays for -c to continue.
  const ProgramResult cut = Run({"get", "--retry", "0", ShareOf(video + "&cut=1234")});
  EXPECT_EQ(cut.exitCode, 18);
  EXPECT_NE(cut.err.find("(1234 of 5000 bytes)"), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("kept as clip.mp4.part"), std::string::npos) << cut.err;
  server_.ClearRecording();
  const ProgramResult resumed = Run({"get", "-c", ShareOf(video)});
  EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
  EXPECT_EQ(resumed.out, "clip.mp4\n");
  EXPECT_EQ(server_.Requests().at(1).Header("Range"), "bytes=1234-");
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, 5000));
  // Already whole: said, and still printed as saved.
  const ProgramResult again = Run({"get", "-c", ShareOf(video)});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "clip.mp4\n");
  EXPECT_EQ(again.err, "vidquill-cli get: clip.mp4 is already complete; nothing downloaded\n");
}

// The move into place fails once the body is whole: every byte stays, under the name given.
TEST_F(DownloadFilesTest, AFailedMoveKeepsTheWholeBody) {
  const std::string folder = folder_;
  server_.Route("/v/late", [folder](Connection& conn, const Request&) {
    conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\nthe whole");
    // The name is taken by a folder once the body is on its way.
    WaitForFileSize(folder + "/clip.mp4.part", 9);
    fs::create_directory(folder + "/clip.mp4");
    conn.Write(" body");
  });
  const ProgramResult run = Run({"fetch", "-o", "clip.mp4", server_.Url("/v/late")});
  EXPECT_EQ(run.exitCode, 23);
  EXPECT_EQ(run.err,
            "vidquill-cli fetch: cannot save clip.mp4: Is a directory; the whole body (14 bytes) "
            "is kept in clip.mp4.part\n");
  EXPECT_EQ(ReadWholeFile(InFolder("clip.mp4.part")), "the whole body");
}

// A full disk: what was written stays, with the system's reason and the count.
TEST_F(DownloadFilesTest, AFullFileSystemKeepsWhatWasWritten) {
  if (RunProgram("/usr/bin/unshare", {"-rm", "true"}).exitCode != 0) {
    GTEST_SKIP() << "no private mount namespace here (unshare -rm refused)";
  }
  fs::create_directory(InFolder("small"));
  fs::create_directory(InFolder("copy"));
  const std::string script =
      "mount -t tmpfs -o size=1m tmpfs small || exit 99; cd small; \"$0\" fetch -o clip.mp4 "
      "\"$1\"; status=$?; cp -a . ../copy/; exit $status";
  const ProgramResult run = RunProgram(
      "/usr/bin/unshare",
      {"-rm", "sh", "-c", script, VQ_CLI_PATH, server_.Url("/ranged/clip.mp4?bytes=3000000")}, {},
      folder_);
  if (run.exitCode == 99) GTEST_SKIP() << "no tmpfs mount here: " << run.err;
  EXPECT_EQ(run.exitCode, 23);
  const std::string kept = ReadWholeFile(InFolder("copy/clip.mp4.part"));
  ASSERT_GT(kept.size(), 0u);
  EXPECT_TRUE(kept == RangedBody(0, kept.size()));
  EXPECT_EQ(run.err, "vidquill-cli fetch: writing clip.mp4.part failed: No space left on device; " +
                         std::to_string(kept.size()) + " bytes kept in clip.mp4.part\n");
  EXPECT_TRUE(fs::exists(InFolder("copy/clip.mp4.part.info")));
}

// A link is followed: the file it leads to is replaced whole or not at all, the link stays.
TEST_F(DownloadFilesTest, ASymbolicLinkNeverLeavesItsFileHalfWritten) {
  std::ofstream(InFolder("real.mp4")) << "old";
  fs::create_symlink("real.mp4", InFolder("link.mp4"));
  const ProgramResult cut = Run({"fetch", "-o", "link.mp4", server_.Url("/cut")});
  EXPECT_EQ(cut.exitCode, 18);
  EXPECT_NE(cut.err.find("kept in real.mp4.part"), std::string::npos) << cut.err;
  EXPECT_EQ(ReadWholeFile(InFolder("real.mp4")), "old");
  EXPECT_EQ(ReadWholeFile(InFolder("real.mp4.part")), "abc");

  const ProgramResult whole = Run({"fetch", "-o", "link.mp4", server_.Url("/v/clip.mp4")});
  EXPECT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_TRUE(fs::is_symlink(InFolder("link.mp4")));
  EXPECT_EQ(ReadWholeFile(InFolder("real.mp4")), "clip-mp4\n");

  fs::create_symlink("missing.mp4", InFolder("dangling.mp4"));
  const ProgramResult dangling = Run({"fetch", "-o", "dangling.mp4", server_.Url("/v/clip.mp4")});
  EXPECT_EQ(dangling.exitCode, 23);
  EXPECT_EQ(dangling.err,
            "vidquill-cli fetch: cannot write 'dangling.mp4': a symbolic link to nothing\n");
  EXPECT_FALSE(fs::exists(InFolder("missing.mp4")));
}

TEST_F(DownloadFilesTest, NamesFromTheServerThatAreRefused) {
  struct Case {
    std::string segment;  // of the video address
    std::string reason;
  };
  const Case cases[] = {
      {"-", "'-' would be standard output"},
      {".bashrc", "'.bashrc' starts with a dot"},
      {"con.mp4", "'con.mp4' is a device name on Windows"},
      {"LPT1", "'LPT1' is a device name on Windows"},
      {"clip.", "'clip.' ends in a dot or blank, which Windows drops"},
      // Judged as read: %3C is the "<" it stands for.
      {"a%3Cb:c", "'a<b:c' holds a character that a file name cannot carry on every system"},
      {std::string(246, 'n'), "'" + std::string(246, 'n') + "': name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment.substr(0, 20));
    server_.ClearRecording();
    const std::string video = server_.Url("/v/" + c.segment + "?");
    const ProgramResult run = Run({"get", ShareOf(video)});
    EXPECT_EQ(run.exitCode, 112);
    EXPECT_EQ(run.err, "vidquill-cli get: no safe file name in " + video + "&x=.mp4 (" + c.reason +
                           "); give -o FILE\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(server_.RequestCount(), 1u) << "only the share page";
  }
}

// Control characters from outside (the status line, header values, the address, a file name)
// reach no line raw: each becomes %XX.
TEST_F(DownloadFilesTest, OutsideDataReachesNoLineRaw) {
  server_.Route("/v/odd", [](Connection& conn, const Request&) {
    conn.Write(
        "HTTP/1.1 200 O\x1b[2JK\r\nX-Odd: a\x1b]0;b\x07"
        "c\r\nContent-Length: 10\r\n\r\nabc");
    conn.Close();
  });
  const ProgramResult verbose = Run({"fetch", "-v", "-o", "a\x1b[1mb", server_.Url("/v/odd")});
  EXPECT_EQ(verbose.exitCode, 18);
  EXPECT_EQ(verbose.err.find_first_of("\x1b\x07"), std::string::npos) << verbose.err;
  for (const char* shown :
       {"< HTTP/1.1 200 O%1B[2JK\n", "< X-Odd: a%1B]0;b%07c\n", "kept in a%1B[1mb.part\n"}) {
    EXPECT_NE(verbose.err.find(shown), std::string::npos) << shown << "\n" << verbose.err;
  }
  // An address the platform will not take is named as given.
  const std::string odd = server_.Url("/v/odd?\x1b[2J");
  const ProgramResult refused = Run({"fetch", odd});
  EXPECT_EQ(refused.err, "vidquill-cli fetch: no response from " + server_.Url("/v/odd?%1B[2J") +
                             " (address not usable, error 12005)\n");
  // The saved name on standard output too.
  const ProgramResult saved = Run({"get", "-o", "c\x1b[1md", server_.Url("/share")});
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(saved.out, "c%1B[1md\n");
}

TEST_F(DownloadFilesTest, StandardOutputCarriesTheBodyAlone) {
  const std::string video = server_.Url("/ranged/clip.mp4?bytes=3000000");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"fetch", "-o", "-", video},
        std::vector<std::string>{"get", "-o", "-", ShareOf(video)}}) {
    SCOPED_TRACE(args[0]);
    const ProgramResult run = Run(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == RangedBody(0, 3000000));
  }
  EXPECT_TRUE(Files().empty());
}

// Every command, whatever it writes to standard output, fails when that cannot be written.
TEST_F(DownloadFilesTest, AFailedStandardOutputFailsEveryCommand) {
  const std::string share = server_.Url("/share");
  const std::string body = server_.Url("/ranged/clip.mp4?bytes=200000");
  const std::vector<std::vector<std::string>> commands = {
      {"resolve", share},
      {"resolve", "--json", share},
      {"get", "--force", share},
      {"get", "-o", "-", share},
      {"fetch", body},
      {"fetch", "-o", "-", body},
      {"fetch", "--json", body},
      {"fetch", "-i", body},
      {"fetch", "--version"},
      {"get", "--help"},
      {"--version"},
  };
  for (const auto& [out, reason] :
       {std::pair<std::string, std::string>{"/dev/full", "No space left on device"},
        {"-", "Bad file descriptor"}}) {
    for (const std::vector<std::string>& args : commands) {
      SCOPED_TRACE(out + " " + args[0] + " " + args.back());
      Child child(args, folder_, out);
      const int status = child.Wait();
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 23);
      const std::string err = child.Err();
      const std::string line = ": cannot write standard output: " + reason + "\n";
      EXPECT_TRUE(err.size() >= line.size() && err.ends_with(line)) << err;
      EXPECT_EQ(err.find("cannot write"), err.rfind("cannot write")) << "said once: " << err;
    }
  }
}

// A reader that stops (head -c 1) ends the program quietly, by SIGPIPE.
TEST_F(DownloadFilesTest, AClosedPipeEndsTheProgramQuietly) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"fetch", server_.Url("/big?mib=8")},
        std::vector<std::string>{"get", "-o", "-", ShareOf(server_.Url("/big?mib=8"))}}) {
    SCOPED_TRACE(args[0]);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    Child child(args, folder_, "fd:" + std::to_string(ends[1]));
    close(ends[1]);
    char one = 0;
    EXPECT_EQ(read(ends[0], &one, 1), 1);
    close(ends[0]);
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    EXPECT_EQ(child.Err(), "");
  }
}

}  // namespace
}  // namespace vq::test
