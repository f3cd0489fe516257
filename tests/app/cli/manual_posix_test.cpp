// SPDX-License-Identifier: MIT
// One source for the options: every command and option of the command line is in the manual
// pages of every language (in its command's section) and in the README.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/command_line.h"

namespace vq::cli {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The page's text with groff's escaped hyphens as hyphens.
std::string Unescaped(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
    out += text[i];
  }
  return out;
}

// The text of the section whose title is given (".SH TITLE" up to the next ".SH").
std::string Section(const std::string& page, const std::string& title) {
  const std::size_t start = page.find("\n.SH " + title + "\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? page.npos : end - start);
}

bool Names(const std::string& text, const std::string& name) {
  // Not part of a longer option or word: "-s" is not found in "--silent".
  const std::regex alone("(^|[^-\\w])" + std::regex_replace(name, std::regex("-"), "\\-") +
                         "($|[^-\\w])");
  return std::regex_search(text, alone);
}

std::vector<std::string> OptionNames(const CLI::Option& option) {
  std::vector<std::string> names;
  for (const std::string& name : option.get_snames()) names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) names.push_back("--" + name);
  return names;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(ManualTest, EveryOptionIsInTheManualPagesAndTheReadme) {
  CommandLineValues values;
  const std::unique_ptr<CLI::App> program = MakeCommandLine(values, 80);
  const std::filesystem::path root = VQ_SOURCE_DIR;
  std::vector<std::filesystem::path> pages{root / "packaging/vidquill-cli.1"};
  for (const auto& entry : std::filesystem::directory_iterator(root / "packaging")) {
    const std::filesystem::path translated = entry.path() / "man1/vidquill-cli.1";
    if (entry.is_directory() && std::filesystem::exists(translated)) pages.push_back(translated);
  }
  ASSERT_GE(pages.size(), 2u) << "the English page and at least one translation";
  std::vector<std::filesystem::path> readmes{root / "README.md"};
  if (std::filesystem::exists(root / "README.zh_CN.md"))
    readmes.push_back(root / "README.zh_CN.md");

  for (const std::filesystem::path& path : pages) {
    SCOPED_TRACE(path.string());
    const auto expect = [](bool found, const std::string& what) {
      if (!found) ADD_FAILURE() << what << " is missing";
    };
    const std::string page = Unescaped(Read(path));
    for (const CLI::Option* option : program->get_options()) {
      for (const std::string& name : OptionNames(*option)) expect(Names(page, name), name);
    }
    for (const CLI::App* command : program->get_subcommands({})) {
      expect(page.find("\n.B vidquill-cli " + command->get_name()) != std::string::npos,
             command->get_name() + " in the synopsis");
      // An option is in its command's section, or in one that no command owns (options that
      // several commands share are described once): never only under another command.
      std::string where = page;
      for (const CLI::App* other : program->get_subcommands({})) {
        if (other == command) continue;
        const std::string section = Section(page, Upper(other->get_name()));
        if (!section.empty()) where.erase(where.find(section), section.size());
      }
      for (const CLI::Option* option : command->get_options()) {
        if (option->get_positional()) continue;
        for (const std::string& name : OptionNames(*option)) {
          expect(Names(where, name), command->get_name() + " " + name);
        }
      }
    }
  }
  for (const std::filesystem::path& path : readmes) {
    SCOPED_TRACE(path.string());
    const std::string readme = Read(path);
    for (const CLI::App* command : program->get_subcommands({})) {
      EXPECT_NE(readme.find("vidquill-cli " + command->get_name()), std::string::npos)
          << command->get_name();
      for (const CLI::Option* option : command->get_options()) {
        if (option->get_positional()) continue;
        for (const std::string& name : OptionNames(*option)) {
          EXPECT_TRUE(Names(readme, name)) << command->get_name() << " " << name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vq::cli
