#include <cstdio>

#include "app/cli/commands.h"

namespace vq::cli {

int RunResolve(const std::vector<std::string>&) {
  std::fputs("vidquill-cli: resolve is not built yet\n", stderr);
  return 2;
}

}  // namespace vq::cli
