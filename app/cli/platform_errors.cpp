// SPDX-License-Identifier: MIT
#include "app/cli/platform_errors.h"

#include "web/url.h"

namespace vq::cli {
namespace {

// WinINet's codes as the documentation gives them. The Linux layer gives those same codes; its
// own limits and choices are noted where they meet a row.
#if defined(_WIN32)
constexpr const char* kHeadersTooLarge = TrMark("response headers too large for the platform");
#else
// The layer's limits (web/curl/curl_errors.h).
constexpr const char* kHeadersTooLarge =
    TrMark("response headers past the limit (100 KiB a line, 256 KiB in all)");
#endif

constexpr PlatformError kPlatformErrors[] = {
    {12002, Stage::kNoAnswer, TrMark("timed out"), ExitStatus::kTimeout},
    {12004, Stage::kNoAnswer, TrMark("internal error of the platform"), ExitStatus::kOther},
    {12005, Stage::kNoAnswer, TrMark("address not usable"), ExitStatus::kBadAddress},
    {12006, Stage::kNoAnswer, TrMark("scheme not supported"), ExitStatus::kUnsupportedScheme},
    {12007, Stage::kNoAnswer, TrMark("host name not resolved"), ExitStatus::kHostNotResolved},
    {12017, Stage::kNoAnswer, TrMark("cancelled"), ExitStatus::kTimeout},
    {12029, Stage::kNoAnswer, TrMark("cannot connect"), ExitStatus::kCannotConnect},
    // The server ended the connection before any answer: curl's empty reply. (The Linux layer
    // gives it for a connection closed without a byte.)
    {12030, Stage::kNoAnswer, TrMark("connection closed without an answer"),
     ExitStatus::kEmptyReply},
    {12031, Stage::kNoAnswer, TrMark("connection reset"), ExitStatus::kReceiveFailure},
    {12037, Stage::kNoAnswer, TrMark("certificate expired or not yet valid"),
     ExitStatus::kCertificate},
    {12038, Stage::kNoAnswer, TrMark("certificate for another host"), ExitStatus::kCertificate},
    {12045, Stage::kNoAnswer, TrMark("certificate from an unknown authority"),
     ExitStatus::kCertificate},
    {12152, Stage::kNoAnswer, TrMark("invalid server response"), ExitStatus::kNotHttp},
    {12157, Stage::kNoAnswer, TrMark("secure connection failed"), ExitStatus::kTlsHandshake},
    {12169, Stage::kNoAnswer, TrMark("invalid certificate"), ExitStatus::kCertificate},
    {12175, Stage::kNoAnswer, TrMark("content decoding failed"), ExitStatus::kOther},
    {12182, Stage::kNoAnswer, kHeadersTooLarge, ExitStatus::kTooLarge},
    {8, Stage::kNoAnswer, TrMark("out of memory"), ExitStatus::kOther},
    // A body cut short is one, whatever cut it, unless time ran out.
    {12002, Stage::kBody, TrMark("timed out"), ExitStatus::kTimeout},
    {12017, Stage::kBody, TrMark("cancelled"), ExitStatus::kTimeout},
    {12030, Stage::kBody, TrMark("connection aborted"), ExitStatus::kBodyCut},
    {12031, Stage::kBody, TrMark("connection reset"), ExitStatus::kBodyCut},
    {12152, Stage::kBody, TrMark("invalid server response"), ExitStatus::kBodyCut},
    {12175, Stage::kBody, TrMark("content decoding failed"), ExitStatus::kBodyCut},
    {8, Stage::kBody, TrMark("out of memory"), ExitStatus::kBodyCut},
};

}  // namespace

const PlatformError* FindPlatformError(std::uint32_t code, Stage stage) {
  for (const PlatformError& row : kPlatformErrors) {
    if (row.code == code && row.stage == stage) return &row;
  }
  return nullptr;
}

Message ErrorNote(std::uint32_t code, Stage stage) {
  if (code == 0) return Message();
  if (const PlatformError* row = FindPlatformError(code, stage)) {
    return Msg(" (%1, error %2)", Msg(row->words), code);
  }
  return Msg(" (error %1)", code);
}

ExitStatus NoResponseStatus(const ExchangeOutcome& outcome) {
  if (!outcome.opened) return ExitStatus::kBadAddress;
  if (const PlatformError* row = FindPlatformError(outcome.error)) return row->status;
  return ExitStatus::kOther;
}

ExitStatus BodyCutStatus(const ExchangeOutcome& outcome) {
  if (outcome.cancelled) return ExitStatus::kTimeout;
  if (const PlatformError* row = FindPlatformError(outcome.error, Stage::kBody)) {
    return row->status;
  }
  return ExitStatus::kBodyCut;
}

bool IsEmptyReply(const ExchangeOutcome& outcome) {
  return outcome.responded && outcome.status == 0;
}

Message EmptyReplyNote() { return Msg(" (the server closed the connection without answering)"); }

Arg BodyCount(const ExchangeOutcome& outcome) {
  if (outcome.contentLength) return Msg("%1 of %2", outcome.bodyBytes, *outcome.contentLength);
  return outcome.bodyBytes;
}

Message PortNote(std::string_view url, const ExchangeOutcome& outcome) {
  const std::int32_t port = UrlPort(url);
  if (outcome.opened || IsPortInRange(port)) return Message();
  return Msg(" (port %1 out of range)", port);
}

}  // namespace vq::cli
