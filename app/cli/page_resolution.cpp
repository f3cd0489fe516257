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

constexpr std::uint32_t kCertificateForAnotherHost = 12038;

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

std::optional<TextValue> FailureOf(const TextValue& address, const ExchangeOutcome& outcome,
                                   bool previewFound) {
  if (!outcome.responded) {
    if (const std::string note = PortNote(address, outcome); !note.empty()) {
      return "cannot download: " + address + note;
    }
    if (outcome.error == kCertificateForAnotherHost) {
      return "certificate for another host: " + address + " (error " +
             std::to_string(outcome.error) + ")";
    }
    return "cannot download: " + address + ErrorNote(outcome.error);
  }
  if (outcome.status >= 300 && outcome.status < 400) {
    const TextValue location = LocationOf(outcome.responseHeaders);
    if (!location.empty()) {
      return "redirect not followed from " + address + " to " +
             Absolute(location, outcome, address);
    }
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return "HTTP " + std::to_string(outcome.status) + " from " + address;
  }
  if (!outcome.complete) {
    return "incomplete page from " + address + " (" + BodyCount(outcome) + " bytes)";
  }
  if (!previewFound) return "no video preview in: " + address;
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
