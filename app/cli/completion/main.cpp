// vq-completion FOLDER: writes the shell completion of vidquill-cli into FOLDER, as
// bash/vidquill-cli, zsh/_vidquill-cli and fish/vidquill-cli.fish.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/completion/completion.h"

namespace {

using Run = int (*)(const std::vector<std::string>&);

// Until the whole command line is built as one app (then: DescribeCommandLine of that app),
// each command's options are taken from the app it builds, and the top level is named here.
vq::cli::CommandLineShape Shape() {
  struct Command {
    const char* name;
    const char* description;
    Run run;
  };
  const Command commands[] = {
      {"resolve", "print the video address of each share page", vq::cli::RunResolve},
      {"get", "download the video of each share page into a file", vq::cli::RunGet},
      {"fetch", "make one request and print what the server answered", vq::cli::RunFetch},
  };
  vq::cli::CommandLineShape shape{"vidquill-cli",
                                  {{{"-h", "--help"}, "", false, "show this help"},
                                   {{"--version"}, "", false, "show the version"}},
                                  {}};
  for (const Command& command : commands) {
    std::vector<vq::cli::CompletionOption> options;
    vq::cli::InspectInsteadOfParsing(
        [&options](const CLI::App& app) { options = vq::cli::DescribeOptions(app); });
    command.run({});
    shape.commands.push_back({command.name, command.description, std::move(options)});
  }
  vq::cli::InspectInsteadOfParsing(nullptr);
  return shape;
}

bool Write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) std::cerr << "vq-completion: cannot write " << path.string() << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vq-completion FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const vq::cli::CommandLineShape shape = Shape();
  const bool written = Write(folder / "bash" / "vidquill-cli", vq::cli::BashCompletion(shape)) &&
                       Write(folder / "zsh" / "_vidquill-cli", vq::cli::ZshCompletion(shape)) &&
                       Write(folder / "fish" / "vidquill-cli.fish", vq::cli::FishCompletion(shape));
  return written ? 0 : 1;
}
