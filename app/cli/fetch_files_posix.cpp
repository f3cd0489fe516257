#include "app/cli/fetch_files.h"

namespace vq::cli {

std::FILE* OpenNativeFile(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

void UseBinaryStandardStreams() {}

}  // namespace vq::cli
