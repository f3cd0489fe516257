#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "app/cli/fetch_files.h"
#include "app/gbk_convert_win32.h"

namespace vq::cli {

// Names arrive as UTF-8; the wide function opens any name the file system holds.
std::FILE* OpenNativeFile(const std::string& name, const char* mode) {
  return _wfopen(Utf8ToWide(name).c_str(), Utf8ToWide(mode).c_str());
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace vq::cli
