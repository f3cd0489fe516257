// SPDX-License-Identifier: MIT
// Signals sent to a real vidquill-cli while a body is held up mid-way by the server: what the
// program says, how it ends, and what is on disk afterwards, byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/interruption.h"
#include "tests/app/cli/child_process_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTotal = 1000000;
constexpr std::size_t kHeldAt = 300000;

class InterruptTest : public testing::Test {
 protected:
  InterruptTest() {
    AddStandardRoutes(server_);
    char folderTemplate[] = "/tmp/vq-interrupt-XXXXXX";
    folder_ = mkdtemp(folderTemplate);
    // Held for longer than any test runs: only the signal ends the download.
    held_ = server_.Url("/ranged/clip.mp4?bytes=" + std::to_string(kTotal) +
                        "&cut=" + std::to_string(kHeldAt) + "&hold=60000");
  }
  ~InterruptTest() override { fs::remove_all(folder_); }

  std::string InFolder(const std::string& name) const { return folder_ + "/" + name; }
  std::vector<std::string> Files() const { return FolderFiles(folder_); }

  LoopbackServer server_;
  std::string folder_;
  std::string held_;
};

// Each signal ends the program as it would by default (the shell's 130, 143, 129) once what
// arrived is kept, while the read waits on a server that sends nothing more.
TEST_F(InterruptTest, EachSignalKeepsWhatArrivedAndEndsByThatSignal) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(InFolder("clip.mp4.part"));
    Child child({"fetch", "-o", "clip.mp4", held_}, folder_);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(WaitForFileSize(InFolder("clip.mp4.part"), kHeldAt));
    child.Signal(signal);
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(child.Err(),
              "vidquill-cli fetch: interrupted: 300000 of 1000000 bytes kept in clip.mp4.part\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"clip.mp4.part", "clip.mp4.part.info"}));
    EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4.part")) == RangedBody(0, kHeldAt));
  }
  // The kept part goes on from where it stopped.
  server_.ClearRecording();
  const std::string whole = server_.Url("/ranged/clip.mp4?bytes=" + std::to_string(kTotal));
  Child resumed({"fetch", "-c", "-o", "clip.mp4", whole}, folder_);
  const int status = resumed.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << resumed.Err();
  EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4"});
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, kTotal));
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].Header("Range"), "bytes=300000-");
}

TEST_F(InterruptTest, GetKeepsThePartUnderTheVideosName) {
  server_.Route("/s/held",
                RawResponse(200, {{"Content-Type", "text/html"}},
                            "<img class=\"video-preview\" src=\"" + held_ + "&x=.jpg\">"));
  Child child({"get", server_.Url("/s/held")}, folder_);
  ASSERT_TRUE(WaitForFileSize(InFolder("clip.mp4.part"), kHeldAt));
  child.Signal(SIGINT);
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(child.Err(),
            "vidquill-cli get: interrupted: 300000 of 1000000 bytes kept in clip.mp4.part\n");
  EXPECT_EQ(child.Out(), "") << "no saved name";
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip.mp4.part", "clip.mp4.part.info"}));
}

// Under -j every download under way keeps what arrived and says so, not only the latest begun.
TEST_F(InterruptTest, GetJobsEachKeepTheirPart) {
  std::vector<std::string> pages;
  for (const std::string name : {"one", "two"}) {
    const std::string video =
        server_.Url("/ranged/" + name + ".mp4?bytes=" + std::to_string(kTotal) +
                    "&cut=" + std::to_string(kHeldAt) + "&hold=60000&x=.jpg");
    server_.Route("/s/" + name, RawResponse(200, {{"Content-Type", "text/html"}},
                                            "<img class=\"video-preview\" src=\"" + video + "\">"));
    pages.push_back(server_.Url("/s/" + name));
  }
  Child child({"get", "-j", "2", pages[0], pages[1]}, folder_);
  ASSERT_TRUE(WaitForFileSize(InFolder("one.mp4.part"), kHeldAt));
  ASSERT_TRUE(WaitForFileSize(InFolder("two.mp4.part"), kHeldAt));
  child.Signal(SIGTERM);
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << child.Err();
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const std::string err = child.Err();
  for (const std::string name : {"one", "two"}) {
    EXPECT_NE(err.find("vidquill-cli get: interrupted: 300000 of 1000000 bytes kept in " + name +
                       ".mp4.part\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(ReadWholeFile(InFolder(name + ".mp4.part")) == RangedBody(0, kHeldAt));
  }
}

// Cleanups end in any order (jobs finish as they finish): an interruption runs those alive,
// never one that has ended, and says their lines. Makes and ends some out of order, then runs
// the interruption's cleanup.
void RunCleanupsMadeOutOfOrder() {
  const auto line = [](const char* text) { return [text] { return cli::Msg(text); }; };
  auto first = std::make_unique<cli::InterruptionCleanup>(line("first"));
  auto second = std::make_unique<cli::InterruptionCleanup>(line("second"));
  first.reset();
  second.reset();
  const cli::InterruptionCleanup third(line("third"));
  auto fourth = std::make_unique<cli::InterruptionCleanup>(line("fourth"));
  const cli::InterruptionCleanup fifth(line("fifth"));
  fourth.reset();
  cli::detail::RunInterruptionCleanup();
  std::fputs("end\n", stderr);
  std::_Exit(0);
}

TEST(InterruptionCleanupTest, RunsEveryOneAliveAndNoneEnded) {
  EXPECT_EXIT(RunCleanupsMadeOutOfOrder(), testing::ExitedWithCode(0),
              "^vidquill-cli: third\nvidquill-cli: fifth\nend\n$");
}

// Standard output with -o -: what arrived has gone out, nothing else.
TEST_F(InterruptTest, StandardOutputGetsWhatArrived) {
  Child child({"fetch", "-o", "-", held_}, folder_, InFolder("out"));
  ASSERT_TRUE(WaitForFileSize(InFolder("out"), kHeldAt));
  child.Signal(SIGTERM);
  const int status = child.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(child.Err(),
            "vidquill-cli fetch: interrupted: 300000 of 1000000 bytes written to standard "
            "output\n");
  EXPECT_TRUE(ReadWholeFile(InFolder("out")) == RangedBody(0, kHeldAt));
}

// A write that blocks (a pipe nobody reads any more) holds the cleanup up; a second signal
// still ends the program at once, before the cleanup gives up waiting and says so.
TEST_F(InterruptTest, ASecondSignalEndsTheProgramDuringTheCleanup) {
  const std::string fifo = InFolder("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Child child({"fetch", "-o", "pipe", held_}, folder_);
  const int reader = open(fifo.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  char first[16];
  ASSERT_EQ(read(reader, first, sizeof first), 16);
  // The pipe fills up; the program's write then waits with the output's lock held.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  child.Signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  child.Signal(SIGINT);
  const int status = child.Wait();
  close(reader);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(child.Err(), "");
}

// A write to standard output that blocks (a pipe nobody reads) holds the output's lock, which
// the progress lines on the terminal need too: the cleanup gives up on them after a while and
// the program still ends by the signal, never waiting for the reader.
TEST_F(InterruptTest, ABlockedStandardOutputDoesNotHoldTheCleanupForever) {
  server_.Route("/s/held",
                RawResponse(200, {{"Content-Type", "text/html"}},
                            "<img class=\"video-preview\" src=\"" + held_ + "&x=.jpg\">"));
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const int shown = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  ASSERT_GE(shown, 0);
  int unread[2];
  ASSERT_EQ(pipe(unread), 0);
  Child child({"get", "-o", "-", server_.Url("/s/held")}, folder_,
              "fd:" + std::to_string(unread[1]), "fd:" + std::to_string(shown));
  close(unread[1]);
  close(shown);
  // The terminal is read all along, so that only standard output blocks.
  std::string onTerminal;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(terminal, buffer, sizeof buffer)) > 0) onTerminal.append(buffer, count);
  });
  const int capacity = fcntl(unread[0], F_GETPIPE_SZ);
  int queued = 0;
  for (int i = 0; i < 2000 && queued < capacity; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ioctl(unread[0], FIONREAD, &queued);
  }
  ASSERT_EQ(queued, capacity) << "standard output never filled up";
  child.Signal(SIGTERM);
  const int status = child.Wait();
  reader.join();
  close(terminal);
  close(unread[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM) << "still running a minute after the signal";
  EXPECT_NE(onTerminal.find("vidquill-cli get: interrupted while - could not be written to"),
            std::string::npos)
      << onTerminal;
}

// SIGKILL cannot be caught: the part and its note stay under the target's name, and the next
// run takes them over, continuing them with -c.
TEST_F(InterruptTest, APartLeftByAKilledRunIsTakenOverByTheNext) {
  Child killed({"fetch", "-o", "clip.mp4", held_}, folder_);
  ASSERT_TRUE(WaitForFileSize(InFolder("clip.mp4.part"), kHeldAt));
  killed.Signal(SIGKILL);
  killed.Wait();
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip.mp4.part", "clip.mp4.part.info"}));

  server_.ClearRecording();
  const std::string whole = server_.Url("/ranged/clip.mp4?bytes=" + std::to_string(kTotal));
  Child next({"fetch", "-c", "-o", "clip.mp4", whole}, folder_);
  ASSERT_EQ(next.Wait(), 0) << next.Err();
  EXPECT_EQ(server_.Requests()[0].Header("Range"), "bytes=300000-");
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4")) == RangedBody(0, kTotal));
  EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4"});
}

// A part that a running program still writes is never taken over, nor is its note touched: it
// can still be continued.
TEST_F(InterruptTest, APartAnotherRunWritesIsLeftToIt) {
  Child first({"fetch", "-o", "clip.mp4", held_}, folder_);
  ASSERT_TRUE(WaitForFileSize(InFolder("clip.mp4.part"), kHeldAt));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"fetch", "-o", "clip.mp4", held_},
        std::vector<std::string>{"fetch", "-c", "-o", "clip.mp4", held_}}) {
    const ProgramResult second = RunProgram(VQ_CLI_PATH, args, {}, folder_);
    EXPECT_EQ(second.exitCode, 112) << second.err;
    EXPECT_EQ(second.err,
              "vidquill-cli fetch: clip.mp4.part is being written by another running download\n");
  }
  first.Signal(SIGTERM);
  first.Wait();
  EXPECT_TRUE(ReadWholeFile(InFolder("clip.mp4.part")) == RangedBody(0, kHeldAt));
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip.mp4.part", "clip.mp4.part.info"}));
}

}  // namespace
}  // namespace vq::test
