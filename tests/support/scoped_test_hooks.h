// SPDX-License-Identifier: MIT
#pragma once
// The Linux layer's test settings for one scope: the loopback servers' CA trusted and the limits
// given. What was in force before comes back at the end, so no test leaves its limits behind.
#include <chrono>
#include <utility>

#include "tests/support/loopback_server.h"
#include "web/curl/test_hooks.h"

namespace vq::test {

class ScopedTestHooks {
 public:
  using Limit = std::chrono::milliseconds;

  explicit ScopedTestHooks(Limit connect = Limit(curl_layer::TestHooks{}.connectTimeoutMs),
                           Limit stall = Limit(curl_layer::TestHooks{}.stallTimeoutMs))
      : ScopedTestHooks(curl_layer::TestHooks{LoopbackServer::CaFile(),
                                              static_cast<long>(connect.count()),
                                              static_cast<long>(stall.count())}) {}
  // Exactly these settings; an empty caFile leaves the system store alone to judge.
  explicit ScopedTestHooks(curl_layer::TestHooks hooks)
      : previous_(curl_layer::CurrentTestHooks()), hooks_(std::move(hooks)) {
    curl_layer::SetTestHooks(hooks_);
  }
  ~ScopedTestHooks() { curl_layer::SetTestHooks(previous_); }
  ScopedTestHooks(const ScopedTestHooks&) = delete;
  ScopedTestHooks& operator=(const ScopedTestHooks&) = delete;

  // For the rest of the scope.
  void SetStallLimit(Limit stall) {
    hooks_.stallTimeoutMs = static_cast<long>(stall.count());
    curl_layer::SetTestHooks(hooks_);
  }

 private:
  curl_layer::TestHooks previous_;
  curl_layer::TestHooks hooks_;
};

}  // namespace vq::test
