#pragma once
// Process-wide libcurl state of the layer: library initialisation, the one cookie store shared
// by every request, and the test-only settings.
#include <curl/curl.h>

#include "web/curl/curl_layer.h"

namespace vq::curl_layer {

// Initialises libcurl once (thread-safe); call before creating any curl handle.
void EnsureCurlGlobal();

// The share handle that holds the process's cookie store.
CURLSH* CookieShare();

// A copy of the settings in force (defaults unless a test has set others).
TestHooks CurrentTestHooks();

}  // namespace vq::curl_layer
