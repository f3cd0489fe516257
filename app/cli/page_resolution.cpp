#include "app/cli/page_resolution.h"

#include <string>
#include <string_view>

#include "app/cli/address_refusal.h"
#include "app/cli/platform_errors.h"
#include "app/derive_video_address.h"
#include "app/gbk_convert.h"
#include "app/preview_video.h"
#include "app/reference_resolution.h"
#include "text/byte_buffer.h"
#include "text/text_ops.h"
#include "web/percent_encode.h"
#include "web/url.h"

namespace vq::cli {
namespace {

// Relative addresses are taken against the page's own address (exact: as the window derived
// them, so only the platform's final address is known).
TextValue Absolute(std::string_view reference, const TextValue& base) {
  if (HasScheme(reference) || !HasScheme(base)) return TextValue(reference);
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

bool BreaksLines(std::string_view address) { return address.find_first_of("\r\n") != address.npos; }

bool IsWholeSuccess(const ExchangeOutcome& outcome) {
  return outcome.responded && outcome.status >= 200 && outcome.status < 300 && outcome.complete;
}

// Why nothing came back from the last of hops, or why its answer is no whole page.
Failure PageExchangeFailure(const std::vector<Hop>& hops, const ExchangeOutcome& outcome) {
  const Message where = Where(hops);
  if (!outcome.responded) {
    if (const Message note = PortNote(hops.back().sent, outcome); !note.empty()) {
      return Failure{Msg("cannot download: %1%2", where, note), ExitStatus::kBadAddress};
    }
    return Failure{Msg("cannot download: %1%2", where, ErrorNote(outcome.error)),
                   NoResponseStatus(outcome)};
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return Failure{Msg("HTTP %1 from %2", outcome.status, where),
                   outcome.status >= 400 ? ExitStatus::kHttpError : ExitStatus::kOther};
  }
  return Failure{Msg("incomplete page from %1 (%2 bytes)", where, BodyCount(outcome)),
                 ExitStatus::kBodyCut};
}

// The exchange of the window's request, seen through its outcome alone: the redirects were
// the platform's.
std::optional<Failure> ExactFailure(const std::vector<Hop>& hops, const ExchangeOutcome& outcome,
                                    bool previewFound) {
  const Message where = Where(hops);
  if (!outcome.responded && BreaksLines(hops.front().shown)) {
    return Failure{
        Msg("cannot download: %1%2", where, RefusalNote({{}, AddressRefusal::kLineBreak, {}})),
        ExitStatus::kBadAddress};
  }
  if (outcome.responded && outcome.status >= 300 && outcome.status < 400) {
    const TextValue location = LocationOf(outcome.responseHeaders);
    if (!location.empty()) {
      const TextValue target = Absolute(location, hops.back().shown);
      if (IsFollowedRedirect(outcome.status, hops.back().shown, target)) {
        return Failure{Msg("too many redirects from %1 (the last to %2)", where, Gbk(target)),
                       ExitStatus::kTooManyRedirects};
      }
      return Failure{Msg("redirect not followed from %1 to %2", where, Gbk(target)),
                     ExitStatus::kRedirectNotFollowed};
    }
  }
  if (!IsWholeSuccess(outcome)) return PageExchangeFailure(hops, outcome);
  if (!previewFound) return Failure{Msg("no video preview in: %1", where), ExitStatus::kNoPreview};
  return std::nullopt;
}

// Whether the platform's final address names another resource than the one asked for: it
// writes the address in its own way, so only host, port and object name are compared, with
// their %XX read.
bool IsElsewhere(std::string_view final, std::string_view asked) {
  if (final.empty()) return false;
  return UrlHost(final) != UrlHost(asked) || UrlPort(final) != UrlPort(asked) ||
         PercentDecoded(UrlObjectName(final)) != PercentDecoded(UrlObjectName(asked));
}

PageResolution ResolveExactly(const TextValue& address) {
  ExchangeRequest request;
  request.url = address;
  ByteBuffer body;
  PageResolution result;
  result.outcome = Exchange(request, [&body](std::string_view bytes) {
    body.Append(bytes);
    return true;
  });
  result.hops.push_back({address, address});
  if (const std::string& final = result.outcome.finalAddress; IsElsewhere(final, address)) {
    result.hops.push_back({TextValue(final), final});
  }
  const TextValue derived = DeriveVideoAddress(body);
  // Nothing taken from the page: the derived address is the suffix alone.
  result.failure = ExactFailure(result.hops, result.outcome, derived != ".mp4");
  if (!result.failure) result.video = {derived, derived};
  return result;
}

// After the request: why the page gave no video, if it did not.
std::optional<Failure> RedirectFailure(const FollowedExchange& followed) {
  const Message where = Where(followed.hops);
  switch (followed.redirect) {
    case RedirectEnd::kNone:
      return std::nullopt;
    case RedirectEnd::kTooMany:
      return Failure{
          Msg("too many redirects from %1 (the last to %2)", where, Gbk(followed.target.shown)),
          ExitStatus::kTooManyRedirects};
    case RedirectEnd::kNotFollowed:
      return Failure{Msg("redirect not followed from %1 to %2", where, Gbk(followed.target.shown)),
                     ExitStatus::kRedirectNotFollowed};
    case RedirectEnd::kRefused: {
      std::vector<Hop> hops = followed.hops;
      hops.push_back(followed.target);
      return Failure{Msg("cannot download: %1%2", Where(hops), RefusalNote(followed.refusal)),
                     RefusalStatus(followed.refusal.refusal)};
    }
  }
  return std::nullopt;
}

PageResolution ResolveByDefault(const TextValue& address) {
  PageResolution result;
  const WireAddress first = TypedWireAddress(address);
  result.hops.push_back({address, first.sent});
  if (first.refusal != AddressRefusal::kNone) {
    result.failure = Failure{Msg("cannot download: %1%2", Gbk(address), RefusalNote(first)),
                             RefusalStatus(first.refusal)};
    return result;
  }
  ByteBuffer body;
  ExchangeRequest request;
  FollowedExchange followed =
      ExchangeFollowingRedirects(request, result.hops.front(), [&body](std::string_view bytes) {
        body.Append(bytes);
        return true;
      });
  result.outcome = followed.outcome;
  result.hops = followed.hops;
  if ((result.failure = RedirectFailure(followed))) return result;
  const ExchangeOutcome& outcome = result.outcome;
  if (!IsWholeSuccess(outcome)) {
    result.failure = PageExchangeFailure(result.hops, outcome);
    return result;
  }
  const PreviewVideo preview = ReadPreviewVideo(body.view());
  result.utf8Page = preview.utf8;
  const Message where = Where(result.hops);
  if (preview.kind == PreviewKind::kNone) {
    result.failure = Failure{Msg("no video preview in: %1", where), ExitStatus::kNoPreview};
    return result;
  }
  const Charset charset = preview.utf8 ? Charset::kUtf8 : Charset::kGbk;
  if (preview.kind == PreviewKind::kNotJpg) {
    const TextValue shown =
        preview.utf8 ? Utf8ToGbkPercentEncoded(preview.preview) : TextValue(preview.preview);
    result.failure =
        Failure{Msg("the preview of %1 is not a .jpg (%2)", where, Gbk(PreviewName(shown))),
                ExitStatus::kPreviewNotJpg};
    return result;
  }
  const JoinedReference video = JoinReference(result.hops.back(), preview.video, charset);
  if (video.refusal.refusal != AddressRefusal::kNone) {
    result.failure = Failure{Msg("the video address %1 of %2 is not used%3", Gbk(video.hop.shown),
                                 where, RefusalNote(video.refusal)),
                             RefusalStatus(video.refusal.refusal)};
    return result;
  }
  result.video = video.hop;
  return result;
}

}  // namespace

Message Where(const std::vector<Hop>& hops) {
  if (hops.size() < 2 || hops.back().shown == hops.front().shown) {
    return Msg("%1", Gbk(hops.back().shown));
  }
  return Msg("%1 (redirected from %2)", Gbk(hops.back().shown), Gbk(hops.front().shown));
}

PageResolution ResolvePage(const TextValue& address, bool exact) {
  return exact ? ResolveExactly(address) : ResolveByDefault(address);
}

}  // namespace vq::cli
