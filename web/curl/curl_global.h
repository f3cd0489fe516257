// SPDX-License-Identifier: MIT
#pragma once
// Process-wide libcurl state of the layer: library initialisation, the one cookie store shared
// by every request and the name lookups shared across threads.
#include <curl/curl.h>

#include <mutex>

namespace vq::curl_layer {

// Initialises libcurl once (thread-safe); call before creating any curl handle.
void EnsureCurlGlobal();

// The share handle of a request: name lookups for every request of the process, and with
// withCookies the process's cookie store too (a handle given the other one keeps its cookie
// engine off). Connections are not shared: each thread keeps its own (TransferPool). Nor are TLS
// sessions: libcurl hands one cached session object to connections on several threads, and
// OpenSSL reads and frees it there without a lock that the share handle could supply.
CURLSH* SharedData(bool withCookies);

// To be held around every libcurl call that may touch the cookie store; empty (no lock at all)
// on a libcurl whose cookie engine is known to keep to the share handle's own locks.
std::unique_lock<std::mutex> LockCookieEngine();

// Whether libcurl's default certificate directory holds certificates under their hashed names,
// as the system's tools keep it beside the bundle file.
bool SystemStoreIsHashed();

}  // namespace vq::curl_layer
