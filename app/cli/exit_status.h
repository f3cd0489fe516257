// SPDX-License-Identifier: MIT
#pragma once
// The exit statuses of vidquill-cli, each named once: curl's code where curl has one for the
// failure, so that scripts written for it read ours alike; the tool's own failures above curl's
// range and below the shell's (126 and up). An interruption ends by its signal instead.
#include <cstdint>
#include <string>

namespace vq::cli {

enum class ExitStatus : int {
  kSuccess = 0,
  kUnsupportedScheme = 1,
  kUsage = 2,
  kBadAddress = 3,  // malformed or refused before any request
  kHostNotResolved = 6,
  kCannotConnect = 7,
  kNotHttp = 8,  // the answer was not HTTP
  kBodyCut = 18,
  kHttpError = 22,  // HTTP status 400 or more
  kWriteError = 23,
  kTimeout = 28,  // connect, --max-time, low speed, stall
  kTlsHandshake = 35,
  kTooManyRedirects = 47,
  kEmptyReply = 52,
  kReceiveFailure = 56,
  kCertificate = 60,  // not trusted: wrong host, expired, unknown authority
  kTooLarge = 63,     // larger than a limit
  kNoPreview = 110,
  kPreviewNotJpg = 111,
  kUnsafeFileName = 112,  // or one already taken
  kRedirectNotFollowed = 113,
  kNoVideo = 114,  // 204, or an empty body
  kOther = 119,
};

constexpr int Code(ExitStatus status) { return static_cast<int>(status); }

// "Exit statuses:" and one line per status, code and meaning, in the user's language: the table
// that help texts end with.
std::string ExitStatusTable();

// The exit status of a batch: that of the first input, in input order, that failed.
class BatchStatus {
 public:
  void Add(ExitStatus status) {
    if (status_ == ExitStatus::kSuccess) status_ = status;
  }
  ExitStatus Status() const { return status_; }
  bool Failed() const { return status_ != ExitStatus::kSuccess; }

 private:
  ExitStatus status_ = ExitStatus::kSuccess;
};

}  // namespace vq::cli
