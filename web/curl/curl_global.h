#pragma once
// Process-wide libcurl state of the layer: library initialisation, the one cookie store shared
// by every request, the TLS sessions and name lookups shared across threads, and the test-only
// settings.
#include <curl/curl.h>

#include <mutex>

#include "web/curl/curl_layer.h"

namespace vq::curl_layer {

// Initialises libcurl once (thread-safe); call before creating any curl handle.
void EnsureCurlGlobal();

// The share handle of a request: TLS sessions and name lookups for every request of the process,
// and with withCookies the process's cookie store too (a handle given the other one keeps its
// cookie engine off). Connections are not shared: each thread keeps its own (TransferPool).
CURLSH* SharedData(bool withCookies);

// Held around every libcurl call that may touch the cookie store (see TransferPool).
std::mutex& CookieEngineMutex();

// A copy of the settings in force (defaults unless a test has set others).
TestHooks CurrentTestHooks();

}  // namespace vq::curl_layer
