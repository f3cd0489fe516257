/*
 * Tells whether standard error is a character device, by _isatty.
 */
#include <io.h>

#include <cstdio>

#include "app/cli/progress_line.h"

namespace vq::cli {

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace vq::cli
