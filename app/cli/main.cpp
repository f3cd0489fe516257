// SPDX-License-Identifier: MIT
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/message.h"
#include "app/cli/report.h"

#if defined(_WIN32)
#include <windows.h>

#include "app/gbk_convert_win32.h"

namespace {

// The program writes UTF-8; a console window shows it as such while the program runs and gets
// its own code page back afterwards. Pipes and files take the bytes as they are.
class Utf8Console {
 public:
  Utf8Console() : previous_(GetConsoleOutputCP()) {
    if (previous_ != 0 && previous_ != CP_UTF8) SetConsoleOutputCP(CP_UTF8);
  }
  ~Utf8Console() {
    if (previous_ != 0 && previous_ != CP_UTF8) SetConsoleOutputCP(previous_);
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT previous_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const Utf8Console console;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vq::WideToUtf8(argv[i]));
  return vq::cli::RunCommandLine(args);
}
#else
#include <fcntl.h>
#include <unistd.h>

#include <clocale>

namespace {

// A standard stream closed by the caller ("2>&-") would let the next file opened take its
// number, and output meant for it would land in that file. /dev/null opened the other way
// round keeps the number taken while writes to it (or reads) still fail, with EBADF.
void HoldClosedStandardStreams() {
  for (const int fd : {0, 1, 2}) {
    if (fcntl(fd, F_GETFD) == -1) {
      const int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
      if (held >= 0 && held != fd) close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  std::setlocale(LC_ALL, "");
  return vq::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
