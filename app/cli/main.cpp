#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/exit_status.h"
#include "app/cli/message.h"
#include "app/cli/report.h"

namespace {

constexpr const char* kCommands = vq::cli::TrMark(
    "Commands:\n"
    "  resolve [TEXT ...]        print the video address of each share page\n"
    "  get [TEXT ...]            download the video of each share page into a file\n"
    "  fetch [options] URL       make one request and print what the server answered\n"
    "\n"
    "vidquill-cli COMMAND --help describes a command.");

int Dispatch(const std::vector<std::string>& args) {
  CLI::App app{"", "vidquill-cli"};
  vq::cli::SetUpCommand(app, vq::cli::Tr("The command-line face of Vidquill."),
                        std::string(vq::cli::Tr(kCommands)) + "\n\n" + vq::cli::ExitStatusTable());
  bool version = false;
  app.add_flag("--version", version, vq::cli::Tr("show the version"));
  // The first word that is no option of its own names the command; what follows is the
  // command's business.
  app.prefix_command();
  if (const std::optional<int> ended = vq::cli::ParseCommand(app, args)) return *ended;
  if (version) {
    vq::cli::WriteOut("vidquill-cli " VQ_VERSION "\n");
    return vq::cli::Code(vq::cli::FinishStandardOutput(vq::cli::ExitStatus::kSuccess));
  }
  std::vector<std::string> rest = app.remaining();
  const std::string command = rest.empty() ? std::string() : rest.front();
  if (!rest.empty()) rest.erase(rest.begin());
  if (command == "fetch") return vq::cli::RunFetch(rest);
  if (command == "resolve") return vq::cli::RunResolve(rest);
  if (command == "get") return vq::cli::RunGet(rest);
  if (command == "help") {
    vq::cli::WriteOut(app.help());
    return vq::cli::Code(vq::cli::FinishStandardOutput(vq::cli::ExitStatus::kSuccess));
  }
  if (command.empty()) return vq::cli::UsageError(app, vq::cli::Msg("no command given"));
  return vq::cli::UsageError(app, vq::cli::Msg("unknown command '%1'", vq::cli::Native(command)));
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
