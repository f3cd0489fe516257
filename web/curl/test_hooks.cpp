// SPDX-License-Identifier: MIT
#include "web/curl/test_hooks.h"

#include <mutex>

namespace vq::curl_layer {

namespace {

std::mutex hooksMutex;
TestHooks hooks;

}  // namespace

TestHooks CurrentTestHooks() {
  std::lock_guard<std::mutex> lock(hooksMutex);
  return hooks;
}

void SetTestHooks(const TestHooks& newHooks) {
  std::lock_guard<std::mutex> lock(hooksMutex);
  hooks = newHooks;
}

}  // namespace vq::curl_layer
