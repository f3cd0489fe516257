#include "app/cli/catalogue.h"

namespace vq::cli {

// English only, until the catalogue is compiled in.
const char* Translated(const char* english) { return english; }

}  // namespace vq::cli
