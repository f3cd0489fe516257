// SPDX-License-Identifier: MIT
#pragma once
// Interruptions while a body is written: SIGINT, SIGTERM and SIGHUP on Linux, a console control
// event on Windows. They are taken on a thread of their own, never inside a read that waits on
// the network: that thread runs the cleanup of the output being written (which waits only for
// the block being written), and then the program ends as the signal or event would have ended
// it (the shell sees 130, 143 or 129; on Windows the process ends with STATUS_CONTROL_C_EXIT).
// A second interruption during the cleanup ends the program at once.
#include <functional>

#include "app/cli/message.h"

namespace vq::cli {

// Takes the interruptions from now on. Called before any other thread starts, since on Linux
// every thread is to leave them to the handler's thread.
void HandleInterruptions();

namespace detail {
// For the platform's handler: runs every cleanup alive now, oldest first, then says their
// lines, and keeps any other cleanup from being registered or ended until the program ends.
void RunInterruptionCleanup();
}  // namespace detail

// While alive, an interruption runs cleanup before the program ends; it gives the line that
// says what it kept. Several may be alive at once (one per download under get -j), made and
// ended in any order.
class InterruptionCleanup {
 public:
  explicit InterruptionCleanup(std::function<Message()> cleanup);
  ~InterruptionCleanup();
  InterruptionCleanup(const InterruptionCleanup&) = delete;
  InterruptionCleanup& operator=(const InterruptionCleanup&) = delete;

 private:
  friend void detail::RunInterruptionCleanup();
  std::function<Message()> cleanup_;
};

}  // namespace vq::cli
