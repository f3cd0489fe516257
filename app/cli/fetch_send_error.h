#pragma once
// While alive, remembers the platform's error code when a request cannot be sent, so that the
// command can say why nothing came back (the later header query overwrites the last error).
// One at a time, on one thread.
#include "web/wininet_entries.h"

namespace vq::cli {

class SendErrorWatch {
 public:
  SendErrorWatch();
  ~SendErrorWatch();
  SendErrorWatch(const SendErrorWatch&) = delete;
  SendErrorWatch& operator=(const SendErrorWatch&) = delete;

  // 0 when every send succeeded or none was made.
  wininet::DWORD SendError() const;

 private:
  ScopedWinInetEntries scope_;
};

}  // namespace vq::cli
