// SPDX-License-Identifier: MIT
#pragma once
// Runs a program of the build as its user would: arguments, standard input from a text, and
// standard output, standard error and exit status captured. The locale is C.UTF-8 so that
// conversions and the language do not depend on the caller's settings, unless the locale's
// variables are given. It runs in the caller's folder unless given another.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace vq::test {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
  long maxRssKib = 0;  // the program's peak resident memory
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& input = {}, const std::string& folder = {},
                                const std::vector<std::string>& locale = {"LC_ALL=C.UTF-8"}) {
  char folderTemplate[] = "/tmp/vq-run-XXXXXX";
  const std::string files = mkdtemp(folderTemplate);
  const std::string inPath = files + "/in", outPath = files + "/out", errPath = files + "/err";
  std::ofstream(inPath, std::ios::binary) << input;

  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG", 0) == 0 ||
        entry.rfind("LOCPATH=", 0) == 0)
      continue;
    envText.push_back(entry);
  }
  envText.insert(envText.end(), locale.begin(), locale.end());
  std::vector<char*> env;
  for (std::string& entry : envText) env.push_back(entry.data());
  env.push_back(nullptr);

  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ProgramResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    pid_t waited = 0;
    rusage usage{};
    do {
      waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    if (waited == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (waited == pid) result.maxRssKib = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  rmdir(files.c_str());
  return result;
}

// Runs the program with standard error, and standard output too when output, on a terminal of
// its own (columns wide, when given), the other descriptors on /dev/null, in folder when given,
// with env as its whole environment; what it wrote to the terminal, line ends as the terminal
// shows them ("\r\n").
inline std::string WrittenToATerminal(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::string& folder, unsigned short columns,
                                      std::vector<std::string> env, bool output) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
  const std::string slave = ptsname(master);
  if (columns != 0) {
    const int opened = open(slave.c_str(), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    ioctl(opened, TIOCSWINSZ, &size);
    close(opened);
  }
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output) {
    posix_spawn_file_actions_addopen(&actions, 1, slave.c_str(), O_RDWR | O_NOCTTY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, slave.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_addclose(&actions, master);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const bool spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  std::string written;
  if (spawned) {
    char buffer[4096];
    ssize_t count = 0;
    // Ends with EIO once the program has closed the terminal's last other end.
    while ((count = read(master, buffer, sizeof buffer)) > 0) written.append(buffer, count);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(master);
  return written;
}

// Runs the program in folder with standard error on a terminal of its own (columns wide, when
// given), standard input and output on /dev/null; what it wrote to the terminal. term, when
// given, is the TERM it sees.
inline std::string StandardErrorOnATerminal(const std::string& program,
                                            const std::vector<std::string>& args,
                                            const std::string& folder, unsigned short columns = 0,
                                            const std::string& term = {}) {
  std::vector<std::string> env{"LC_ALL=C.UTF-8"};
  if (!term.empty()) env.push_back("TERM=" + term);
  return WrittenToATerminal(program, args, folder, columns, env, false);
}

// Runs the program with standard output on a terminal of the given width (standard error too),
// in the locale given; what it wrote there, line ends as the terminal shows them ("\r\n").
inline std::string StandardOutputOnATerminal(const std::string& program,
                                             const std::vector<std::string>& args,
                                             unsigned short columns,
                                             std::vector<std::string> locale) {
  return WrittenToATerminal(program, args, {}, columns, std::move(locale), true);
}

}  // namespace vq::test
