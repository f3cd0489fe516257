// SPDX-License-Identifier: MIT
#pragma once
// Where the platform can fail before a request is sent, and the calls that must have been made
// by then: every handle opened is closed again, innermost first. The web access and the
// exchange core take the same exits.
#include <array>
#include <string>
#include <vector>

namespace vq::test {

struct FailureExit {
  const char* name;
  bool failOpen, failConnect, failRequest;
  std::vector<std::string> log;
};

inline const std::array<FailureExit, 3>& FailureExits() {
  static const std::array<FailureExit, 3> exits = {{
      {"session", true, false, false, {"InternetOpenA"}},
      {"connection",
       false,
       true,
       false,
       {"InternetOpenA", "InternetConnectA", "InternetCloseHandle(session)"}},
      {"request",
       false,
       false,
       true,
       {"InternetOpenA", "InternetConnectA", "HttpOpenRequestA", "InternetCloseHandle(connection)",
        "InternetCloseHandle(session)"}},
  }};
  return exits;
}

}  // namespace vq::test
