// SPDX-License-Identifier: MIT
// The window program itself, started as a user starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Options that Qt would act on if it saw them: an unknown platform plugin ends a Qt program at
// once, and --help would print and exit.
TEST(VidquillProgramTest, CommandLineIsIgnored) {
  std::vector<std::string> args{VQ_WINDOW_PATH, "-platform",     "no-such-platform", "--help",
                                "-style",       "no-such-style", "-reverse"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, VQ_WINDOW_PATH, nullptr, nullptr, argv.data(), environ), 0);

  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(ended, 0) << "the program ended on its own, status " << status;
  if (ended == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
}

}  // namespace
