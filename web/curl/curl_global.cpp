// SPDX-License-Identifier: MIT
#include "web/curl/curl_global.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace vq::curl_layer {

namespace {

// Owns the share handle and one lock per kind of shared data. A plain mutex: libcurl asks for
// shared access only to the public suffix list, which is not shared here.
class SharedStore {
 public:
  explicit SharedStore(bool withCookies) : share_(curl_share_init()) {
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &SharedStore::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &SharedStore::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    if (withCookies) curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
  ~SharedStore() { curl_share_cleanup(share_); }
  SharedStore(const SharedStore&) = delete;
  SharedStore& operator=(const SharedStore&) = delete;

  CURLSH* Handle() const { return share_; }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<SharedStore*>(self)->Slot(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<SharedStore*>(self)->Slot(data).unlock();
  }
  std::mutex& Slot(curl_lock_data data) {
    auto index = static_cast<std::size_t>(data);
    return locks_[index < locks_.size() ? index : 0];
  }

  CURLSH* share_;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
};

}  // namespace

void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLSH* SharedData(bool withCookies) {
  EnsureCurlGlobal();
  // Never destroyed: handles still open at exit may use them until the very end.
  static SharedStore* const withStore = new SharedStore(true);
  static SharedStore* const withoutStore = new SharedStore(false);
  return (withCookies ? withStore : withoutStore)->Handle();
}

std::unique_lock<std::mutex> LockCookieEngine() {
  // libcurl 7.88 takes the share's cookie lock around every use of the store (ThreadSanitizer
  // over an instrumented build of it under the cookie stress saw no access outside). Its cookie
  // code was reworked later, and a version not looked at keeps every such call in turn.
  static const bool ownLocksSuffice = [] {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->version_num >> 8) == 0x0758;
  }();
  if (ownLocksSuffice) return {};
  static auto* const mutex = new std::mutex;
  return std::unique_lock<std::mutex>(*mutex);
}

bool SystemStoreIsHashed() {
  static const bool hashed = [] {
    EnsureCurlGlobal();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info == nullptr || info->capath == nullptr) return false;
    // "5ad8a5d6.0": the subject's hash, a dot and a number.
    const auto isHashedName = [](std::string_view name) {
      const std::size_t dot = name.find('.');
      if (dot != 8 || dot + 1 == name.size()) return false;
      return name.substr(0, dot).find_first_not_of("0123456789abcdef") == std::string_view::npos &&
             name.substr(dot + 1).find_first_not_of("0123456789") == std::string_view::npos;
    };
    std::error_code error;
    for (std::filesystem::directory_iterator it(info->capath, error), end; !error && it != end;
         it.increment(error)) {
      if (isHashedName(it->path().filename().native())) return true;
    }
    return false;
  }();
  return hashed;
}

}  // namespace vq::curl_layer
