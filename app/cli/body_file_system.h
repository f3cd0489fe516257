#pragma once
// The platform's side of BodyFile.
#include <cstdio>
#include <string>

namespace vq::cli::body_file {

enum class Kind { kMissing, kRegular, kOther };
Kind KindOf(const std::string& name);
// A new file beside name, open for binary writing; null with error set.
std::FILE* CreateBeside(const std::string& name, std::string& created, std::string& error);
// Renames from to to; without replace, fails when to exists.
bool Move(const std::string& from, const std::string& to, bool replace, std::string& error);
void Remove(const std::string& name);

}  // namespace vq::cli::body_file
