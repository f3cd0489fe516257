// SPDX-License-Identifier: MIT
#include <windows.h>

#include <atomic>

#include "app/cli/interruption.h"

namespace vq::cli {
namespace {

std::atomic<bool> interrupted{false};

// The system calls this on a thread of its own for each console control event. The process
// then ends with STATUS_CONTROL_C_EXIT, as Windows documents for its default handler; ending it
// here makes that so wherever the default differs (Wine's ends with 0), and terminating rather
// than exiting never waits for a lock the program's thread holds.
BOOL WINAPI OnConsoleEvent(DWORD) {
  // A second event during the cleanup ends the program at once.
  if (!interrupted.exchange(true)) detail::RunInterruptionCleanup();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

void HandleInterruptions() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

}  // namespace vq::cli
