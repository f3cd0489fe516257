// SPDX-License-Identifier: MIT
// vq-completion FOLDER: writes the shell completion of vidquill-cli into FOLDER, as
// bash/vidquill-cli, zsh/_vidquill-cli and fish/vidquill-cli.fish.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/catalogue.h"
#include "app/cli/command_line.h"
#include "app/cli/completion/completion.h"

namespace {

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
  // The files are the same whatever the locale of the build.
  vq::cli::UseLanguage(vq::cli::Language::kEnglish);
  vq::cli::CommandLineValues values;
  const std::unique_ptr<CLI::App> app = vq::cli::MakeCommandLine(values, 80);
  const vq::cli::CommandLineShape shape = vq::cli::DescribeCommandLine(*app);
  const bool written = Write(folder / "bash" / "vidquill-cli", vq::cli::BashCompletion(shape)) &&
                       Write(folder / "zsh" / "_vidquill-cli", vq::cli::ZshCompletion(shape)) &&
                       Write(folder / "fish" / "vidquill-cli.fish", vq::cli::FishCompletion(shape));
  return written ? 0 : 1;
}
