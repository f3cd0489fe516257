#include "app/cli/interruption.h"

#include <mutex>

namespace vq::cli {
namespace {

std::mutex registryMutex;
InterruptionCleanup* current = nullptr;

}  // namespace

InterruptionCleanup::InterruptionCleanup(std::function<void()> cleanup)
    : cleanup_(std::move(cleanup)) {
  const std::lock_guard lock(registryMutex);
  previous_ = current;
  current = this;
}

InterruptionCleanup::~InterruptionCleanup() {
  const std::lock_guard lock(registryMutex);
  if (current == this) current = previous_;
}

namespace detail {

void RunInterruptionCleanup() {
  // Never unlocked: the program ends on this thread, and the cleanup's objects must outlive it.
  registryMutex.lock();
  if (current != nullptr && current->cleanup_) current->cleanup_();
}

}  // namespace detail
}  // namespace vq::cli
