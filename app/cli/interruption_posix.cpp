// SPDX-License-Identifier: MIT
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "app/cli/interruption.h"

namespace vq::cli {
namespace {

void TakeInterruptions(sigset_t signals) {
  int signal = 0;
  while (sigwait(&signals, &signal) != 0) {
  }
  // From here on a second interruption ends the program at once, cleanup or not.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (const int each : {SIGINT, SIGTERM, SIGHUP}) {
    if (sigismember(&signals, each) == 1) sigaction(each, &byDefault, nullptr);
  }
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  detail::RunInterruptionCleanup();
  raise(signal);
  _exit(128 + signal);
}

}  // namespace

void HandleInterruptions() {
  static std::once_flag once;
  std::call_once(once, [] {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int each : {SIGINT, SIGTERM, SIGHUP}) {
      // One ignored from the start (nohup, a background job) stays ignored.
      struct sigaction now {};
      if (sigaction(each, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
        sigaddset(&signals, each);
      }
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(TakeInterruptions, signals).detach();
  });
}

}  // namespace vq::cli
