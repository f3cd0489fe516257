// SPDX-License-Identifier: MIT
#pragma once
// Test-only settings of the layer: a CA file trusted instead of the system store, and shorter
// timeouts. Never taken from the environment or any user setting.
#include <string>

namespace vq::curl_layer {

struct TestHooks {
  std::string caFile;
  long connectTimeoutMs = 60000;
  long stallTimeoutMs = 60000;
};

// Read at each send, so a change holds for the requests sent after it.
void SetTestHooks(const TestHooks& hooks);
TestHooks CurrentTestHooks();

}  // namespace vq::curl_layer
