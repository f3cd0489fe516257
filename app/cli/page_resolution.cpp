#include "app/cli/page_resolution.h"

#include <string>
#include <string_view>

#include "app/cli/platform_errors.h"
#include "app/derive_video_address.h"
#include "app/reference_resolution.h"
#include "text/byte_buffer.h"
#include "text/text_ops.h"

namespace vq::cli {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of the response's Location line; empty when there is none.
TextValue LocationOf(std::string_view block) {
  // The first line is the status line.
  std::size_t start = block.find("\r\n");
  while (start != std::string_view::npos) {
    start += 2;
    const std::size_t end = block.find("\r\n", start);
    const std::string_view line =
        block.substr(start, end == std::string_view::npos ? block.npos : end - start);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        ToLowerCase(Trimmed(line.substr(0, colon))) == "location") {
      return TextValue(Trimmed(line.substr(colon + 1)));
    }
    start = end;
  }
  return {};
}

// Relative addresses are taken against the page's own address; the final one when the platform
// told it, else the one requested.
TextValue Absolute(std::string_view reference, const ExchangeOutcome& outcome,
                   const TextValue& address) {
  if (HasScheme(reference)) return TextValue(reference);
  const std::string_view base = outcome.finalAddress.empty() ? address : outcome.finalAddress;
  if (!HasScheme(base)) return TextValue(reference);
  return ResolveReference(base, reference);
}

// Whether the platform follows a redirect of this kind (301, 302, 303, 307, never https to
// http): one that still stands at the end was one hop too many.
bool IsFollowedRedirect(std::uint32_t status, std::string_view from, std::string_view to) {
  if (status != 301 && status != 302 && status != 303 && status != 307) return false;
  const bool fromHttps = ToLowerCase(TextLeft(from, 6)) == "https:";
  const bool toHttps = ToLowerCase(TextLeft(to, 6)) == "https:";
  return !(fromHttps && !toHttps);
}

std::optional<Failure> FailureOf(const TextValue& address, const ExchangeOutcome& outcome,
                                 bool previewFound) {
  if (!outcome.responded) {
    if (const Message note = PortNote(address, outcome); !note.empty()) {
      return Failure{Msg("cannot download: %1%2", Gbk(address), note), ExitStatus::kBadAddress};
    }
    return Failure{Msg("cannot download: %1%2", Gbk(address), ErrorNote(outcome.error)),
                   NoResponseStatus(outcome)};
  }
  if (outcome.status >= 300 && outcome.status < 400) {
    const TextValue location = LocationOf(outcome.responseHeaders);
    if (!location.empty()) {
      const TextValue target = Absolute(location, outcome, address);
      const std::string_view from =
          outcome.finalAddress.empty() ? std::string_view(address) : outcome.finalAddress;
      if (IsFollowedRedirect(outcome.status, from, target)) {
        return Failure{
            Msg("too many redirects from %1 (the last to %2)", Gbk(address), Gbk(target)),
            ExitStatus::kTooManyRedirects};
      }
      return Failure{Msg("redirect not followed from %1 to %2", Gbk(address), Gbk(target)),
                     ExitStatus::kRedirectNotFollowed};
    }
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return Failure{Msg("HTTP %1 from %2", outcome.status, Gbk(address)),
                   outcome.status >= 400 ? ExitStatus::kHttpError : ExitStatus::kOther};
  }
  if (!outcome.complete) {
    return Failure{Msg("incomplete page from %1 (%2 bytes)", Gbk(address), BodyCount(outcome)),
                   ExitStatus::kBodyCut};
  }
  if (!previewFound) {
    return Failure{Msg("no video preview in: %1", Gbk(address)), ExitStatus::kNoPreview};
  }
  return std::nullopt;
}

}  // namespace

PageResolution ResolvePage(const TextValue& address, bool exact) {
  ExchangeRequest request;
  request.url = address;
  ByteBuffer body;
  PageResolution result;
  result.outcome = Exchange(request, [&body](std::string_view bytes) {
    body.Append(bytes);
    return true;
  });
  const TextValue derived = DeriveVideoAddress(body);
  // Nothing taken from the page: the derived address is the suffix alone.
  result.failure = FailureOf(address, result.outcome, derived != ".mp4");
  if (!result.failure) result.video = exact ? derived : Absolute(derived, result.outcome, address);
  return result;
}

}  // namespace vq::cli
