#include "app/cli/platform_errors.h"

#include <iterator>

#include "web/url.h"

namespace vq::cli {
namespace {

constexpr PlatformError kPlatformErrors[] = {
    {12002, TrMark("timed out"), ExitStatus::kTimeout},
    {12005, TrMark("address not usable"), ExitStatus::kBadAddress},
    {12006, TrMark("scheme not supported"), ExitStatus::kUnsupportedScheme},
    {12007, TrMark("host name not resolved"), ExitStatus::kHostNotResolved},
    {12017, TrMark("cancelled"), ExitStatus::kTimeout},
    {12029, TrMark("cannot connect"), ExitStatus::kCannotConnect},
    {12030, TrMark("connection aborted"), ExitStatus::kReceiveFailure},
    {12031, TrMark("connection reset"), ExitStatus::kReceiveFailure},
    {12037, TrMark("certificate expired or not yet valid"), ExitStatus::kCertificate},
    {12038, TrMark("certificate for another host"), ExitStatus::kCertificate},
    {12045, TrMark("certificate from an unknown authority"), ExitStatus::kCertificate},
    {12152, TrMark("invalid server response"), ExitStatus::kNotHttp},
    {12169, TrMark("invalid certificate"), ExitStatus::kCertificate},
    {12175, TrMark("secure connection failed"), ExitStatus::kTlsHandshake},
};

}  // namespace

const PlatformError* FindPlatformError(std::uint32_t code) {
  for (const PlatformError& row : kPlatformErrors) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

Message ErrorNote(std::uint32_t code) {
  if (code == 0) return Message();
  if (const PlatformError* row = FindPlatformError(code)) {
    return Msg(" (%1, error %2)", Msg(row->words), code);
  }
  return Msg(" (error %1)", code);
}

ExitStatus NoResponseStatus(const ExchangeOutcome& outcome) {
  if (!outcome.opened) return ExitStatus::kBadAddress;
  if (const PlatformError* row = FindPlatformError(outcome.error)) return row->status;
  return ExitStatus::kOther;
}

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
