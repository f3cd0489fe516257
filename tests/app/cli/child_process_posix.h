// SPDX-License-Identifier: MIT
#pragma once
// vidquill-cli started in the background, for tests that act on it while it runs (signals) or
// give it a standard output of their own (/dev/full, a closed descriptor, a pipe). The signals
// a test process may ignore (the loopback server ignores SIGPIPE) are at their defaults in the
// child, as in a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/run_program_posix.h"

namespace vq::test {

class Child {
 public:
  // Standard output to a file of its own, unless stdoutPath names another ("-": closed;
  // "fd:N": the test's descriptor N); standard error to a file of its own, or with "fd:N" in
  // stderrPath the test's descriptor N.
  Child(const std::vector<std::string>& args, const std::string& folder,
        const std::string& stdoutPath = {}, const std::string& stderrPath = {}) {
    char files[] = "/tmp/vq-child-XXXXXX";
    files_ = mkdtemp(files);
    std::vector<std::string> argText{VQ_CLI_PATH};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argText) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    char* env[] = {locale.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutPath == "-") {
      posix_spawn_file_actions_addclose(&actions, 1);
    } else if (stdoutPath.rfind("fd:", 0) == 0) {
      posix_spawn_file_actions_adddup2(&actions, std::stoi(stdoutPath.substr(3)), 1);
    } else {
      const std::string out = stdoutPath.empty() ? files_ + "/out" : stdoutPath;
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    }
    if (stderrPath.rfind("fd:", 0) == 0) {
      posix_spawn_file_actions_adddup2(&actions, std::stoi(stderrPath.substr(3)), 2);
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, (files_ + "/err").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int each : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, each);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, VQ_CLI_PATH, &actions, &attributes, argv.data(), env) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    std::remove((files_ + "/out").c_str());
    std::remove((files_ + "/err").c_str());
    rmdir(files_.c_str());
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const { kill(pid_, signal); }
  // The wait status; a child still running after a minute (a hang) is killed first.
  int Wait() {
    if (waited_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(pid_, &status_, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) kill(pid_, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    waited_ = true;
    return status_;
  }
  std::string Out() const { return ReadWholeFile(files_ + "/out"); }
  std::string Err() const { return ReadWholeFile(files_ + "/err"); }

 private:
  std::string files_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool waited_ = false;
};

// Until the file holds at least size bytes (true), or ten seconds passed.
inline bool WaitForFileSize(const std::string& path, std::uintmax_t size) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) >= size) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace vq::test
