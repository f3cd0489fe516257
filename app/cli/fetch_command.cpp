#include <cstdio>

#include "app/cli/commands.h"

namespace vq::cli {

int RunFetch(const std::vector<std::string>&) {
  std::fputs("vidquill-cli: fetch is not built yet\n", stderr);
  return 2;
}

}  // namespace vq::cli
