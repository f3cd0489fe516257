#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: vidquill-cli COMMAND [options] ...\n"
    "\n"
    "commands:\n"
    "  resolve [URL ...]      print the video address of each share page\n"
    "  fetch [options] URL    make one request and print what the server answered\n"
    "\n"
    "vidquill-cli COMMAND --help describes a command.\n";

int Dispatch(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "fetch") return vq::cli::RunFetch(rest);
  if (command == "resolve") return vq::cli::RunResolve(rest);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::puts("vidquill-cli " VQ_VERSION);
    return 0;
  }
  std::fprintf(stderr, "vidquill-cli: unknown command '%s'\n%s", args[0].c_str(), kUsage);
  return 2;
}

}  // namespace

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
  return Dispatch(args);
}
#else
#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  return Dispatch(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
