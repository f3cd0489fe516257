// SPDX-License-Identifier: MIT
#pragma once
// The help of vidquill-cli and of each command: usage line, description, arguments, commands,
// options and the closing notes, wrapped to the terminal's width.
#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>

namespace vq::cli {

class HelpFormatter : public CLI::FormatterBase {
 public:
  explicit HelpFormatter(std::size_t width) : width_(width) {}
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;

 private:
  std::size_t width_;
};

// The help's width: the columns of the terminal that standard output is, 80 when it is none.
std::size_t HelpWidth();

// What the options column shows for an option: "-j, --jobs N", "    --version", "URL".
std::string OptionColumn(const CLI::Option& option);

}  // namespace vq::cli
