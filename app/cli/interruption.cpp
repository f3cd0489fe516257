// SPDX-License-Identifier: MIT
#include "app/cli/interruption.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/cli/report.h"

namespace vq::cli {
namespace {

std::mutex registryMutex;
std::vector<InterruptionCleanup*> alive;

}  // namespace

InterruptionCleanup::InterruptionCleanup(std::function<Message()> cleanup)
    : cleanup_(std::move(cleanup)) {
  const std::lock_guard lock(registryMutex);
  alive.push_back(this);
}

InterruptionCleanup::~InterruptionCleanup() {
  const std::lock_guard lock(registryMutex);
  alive.erase(std::find(alive.begin(), alive.end(), this));
}

namespace detail {

void RunInterruptionCleanup() {
  // Never unlocked: the program ends on this thread, and the cleanup's objects must outlive it.
  registryMutex.lock();
  std::vector<Message> lines;
  for (InterruptionCleanup* each : alive) {
    if (each->cleanup_) lines.push_back(each->cleanup_());
  }
  // Only now: saying keeps the output lock to the end, and a download's thread may hold its
  // progress line's lock while it waits for that one, which a later cleanup takes.
  for (const Message& line : lines) SayOnInterruption(line);
}

}  // namespace detail
}  // namespace vq::cli
