/*
 * Tells whether standard error is a terminal, by isatty.
 */
#include <unistd.h>

#include "app/cli/progress_line.h"

namespace vq::cli {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace vq::cli
