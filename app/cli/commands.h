#pragma once
// The subcommands of vidquill-cli. Arguments arrive in the platform's native form (the
// locale's encoding on Linux, UTF-8 on Windows); each command converts its text arguments to
// GBK itself, and leaves file names native.
#include <string>
#include <vector>

namespace vq::cli {

int RunFetch(const std::vector<std::string>& args);
int RunResolve(const std::vector<std::string>& args);
int RunGet(const std::vector<std::string>& args);

}  // namespace vq::cli
