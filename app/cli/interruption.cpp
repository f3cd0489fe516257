#include "app/cli/interruption.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vq::cli {
namespace {

std::mutex registryMutex;
std::vector<InterruptionCleanup*> alive;

}  // namespace

InterruptionCleanup::InterruptionCleanup(std::function<void()> cleanup)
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
  for (InterruptionCleanup* each : alive) {
    if (each->cleanup_) each->cleanup_();
  }
}

}  // namespace detail
}  // namespace vq::cli
