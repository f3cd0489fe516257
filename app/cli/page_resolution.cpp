// SPDX-License-Identifier: MIT
#include "app/cli/page_resolution.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <string_view>

#include "app/cli/address_refusal.h"
#include "app/cli/platform_errors.h"
#include "app/cli/retry.h"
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

// Why the watchdog ended the page: its own time in all, or the options' rules.
Message PageCancelNote(const ExchangeOutcome& outcome, const PageOptions& options) {
  if (outcome.cancelled && !outcome.tooSlow && options.network.maxTimeMs == 0) {
    return Msg(" (not done within %1 s, retries included)",
               Arg::Own(SecondsText(PageOptions::kPageTimeMs)));
  }
  return CancelNote(outcome, options.network);
}

// Why nothing came back from the last of hops, or why its answer is no whole page.
Failure PageExchangeFailure(const std::vector<Hop>& hops, const ExchangeOutcome& outcome,
                            const PageOptions& options) {
  const Message where = Where(hops);
  if (!outcome.responded) {
    if (const Message note = PortNote(hops.back().sent, outcome); !note.empty()) {
      return Failure{Msg("cannot download: %1%2", where, note), ExitStatus::kBadAddress};
    }
    const Message note =
        outcome.cancelled ? PageCancelNote(outcome, options) : ErrorNote(outcome.error);
    return Failure{Msg("cannot download: %1%2", where, note), NoResponseStatus(outcome)};
  }
  if (IsEmptyReply(outcome)) {
    return Failure{Msg("cannot download: %1%2", where, EmptyReplyNote()), ExitStatus::kEmptyReply};
  }
  if (outcome.status == 404 || outcome.status == 410) {
    // A share page that is gone: people are told what to do about it.
    return Failure{MsgIn("share page gone", "HTTP %1 from %2", outcome.status, where),
                   ExitStatus::kHttpError};
  }
  if (outcome.status < 200 || outcome.status >= 300) {
    return Failure{Msg("HTTP %1 from %2", outcome.status, where),
                   outcome.status >= 400 ? ExitStatus::kHttpError : ExitStatus::kOther};
  }
  return Failure{Msg("incomplete page from %1 (%2 bytes)%3", where, BodyCount(outcome),
                     outcome.cancelled ? PageCancelNote(outcome, options)
                                       : ErrorNote(outcome.error, Stage::kBody)),
                 BodyCutStatus(outcome)};
}

using Deadline = std::optional<std::chrono::steady_clock::time_point>;
// One try at the page: the request (limits set), where the body goes, what sees the head, and
// the page's deadline, which its requests end by.
using PageTry = std::function<ExchangeOutcome(const ExchangeRequest&, const BodySink&,
                                              const ResponseSink&, Deadline)>;

// The page's body through tries of makeTry, held up to the limit; the outcome of the last try.
// Sets failure (naming hops()) when the page passed the limit or memory ran out. Only a
// success's body is kept unless anyBody, as the window keeps whatever body came.
ExchangeOutcome FetchPage(const PageOptions& options, std::chrono::steady_clock::time_point started,
                          const TextValue& address, const PageTry& makeTry, ByteBuffer& body,
                          const std::function<std::vector<Hop>()>& hops,
                          std::optional<Failure>& failure, bool anyBody) {
  const Deadline deadline =
      options.network.maxTimeMs == 0
          ? Deadline(started + std::chrono::milliseconds(PageOptions::kPageTimeMs))
          : std::nullopt;
  Retries retries(options.network, started);
  std::uint64_t passedOver = 0;
  bool keep = false;
  bool tooLarge = false;
  bool outOfMemory = false;
  // A body that is not kept is read past, as far as the limit, so that the connection can serve
  // again.
  const ResponseSink onResponse = [&](const ExchangeOutcome& soFar) {
    keep = anyBody || (soFar.status >= 200 && soFar.status < 300);
    tooLarge = keep && soFar.contentLength && *soFar.contentLength > options.maxBytes;
    return !tooLarge;
  };
  // Stops before the limit is passed, so the page never holds more than the limit.
  const BodySink collect = [&](std::string_view bytes) {
    if (!keep) return (passedOver += bytes.size()) <= options.maxBytes;
    if (body.size() + bytes.size() > options.maxBytes) {
      tooLarge = true;
      return false;
    }
    try {
      body.Append(bytes);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
      return false;
    }
    return true;
  };
  ExchangeOutcome outcome;
  do {
    ExchangeRequest request;
    ApplyLimits(options.network, request);
    body.Clear();
    passedOver = 0;
    outcome = makeTry(request, collect, onResponse, deadline);
  } while (!tooLarge && !outOfMemory && retries.Again(outcome, address, deadline));
  if (tooLarge) {
    failure = Failure{
        Msg("page larger than %1 from %2", Arg::Own(SizeText(options.maxBytes)), Where(hops())),
        ExitStatus::kTooLarge};
  } else if (outOfMemory) {
    failure = Failure{Msg("out of memory while reading the page from %1", Where(hops())),
                      ExitStatus::kOther};
  }
  if (failure) body.Clear();
  return outcome;
}

// Why the window's request gave no video, seen through its outcome alone: the redirects were
// the platform's.
Failure ExactFailure(const std::vector<Hop>& hops, const ExchangeOutcome& outcome,
                     const PageOptions& options) {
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
  if (!IsWholeSuccess(outcome)) return PageExchangeFailure(hops, outcome, options);
  return Failure{Msg("no video preview in: %1", where), ExitStatus::kNoPreview};
}

PageResolution ResolveExactly(const TextValue& address, const PageOptions& options,
                              std::chrono::steady_clock::time_point started) {
  PageResolution result;
  const auto hops = [&] {
    std::vector<Hop> asked{{address, address}};
    if (const std::string& final = result.outcome.finalAddress; IsElsewhere(final, address)) {
      asked.push_back({TextValue(final), final});
    }
    return asked;
  };
  ByteBuffer body;
  const PageTry exchange = [&](ExchangeRequest request, const BodySink& sink,
                               const ResponseSink& onResponse, Deadline deadline) {
    request.url = address;
    if (deadline) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now())
              .count();
      request.maxTimeMs = static_cast<std::uint32_t>(std::max<long long>(left, 1));
    }
    return result.outcome = Exchange(request, sink, onResponse);
  };
  result.outcome = FetchPage(options, started, address, exchange, body, hops, result.failure, true);
  result.hops = hops();
  if (result.failure) return result;
  const TextValue derived = DeriveVideoAddress(body);
  // The window shows what it derived from whatever body came, an error page's or a cut one's
  // too; only where it would show the suffix alone is there a failure to name.
  if (derived != ".mp4") {
    result.video = {derived, derived};
    return result;
  }
  result.failure = ExactFailure(result.hops, result.outcome, options);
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

PageResolution ResolveByDefault(const TextValue& address, const PageOptions& options,
                                std::chrono::steady_clock::time_point started) {
  PageResolution result;
  const WireAddress first = TypedWireAddress(address);
  result.hops.push_back({address, first.sent});
  if (first.refusal != AddressRefusal::kNone) {
    result.failure = Failure{Msg("cannot download: %1%2", Gbk(address), RefusalNote(first)),
                             RefusalStatus(first.refusal)};
    return result;
  }
  ByteBuffer body;
  FollowedExchange followed;
  followed.hops = result.hops;
  const PageTry exchange = [&](const ExchangeRequest& request, const BodySink& sink,
                               const ResponseSink& onResponse, Deadline deadline) {
    followed = ExchangeFollowingRedirects(request, result.hops.front(), sink, onResponse, deadline);
    return followed.outcome;
  };
  FetchPage(
      options, started, address, exchange, body, [&] { return followed.hops; }, result.failure,
      false);
  result.outcome = followed.outcome;
  result.hops = followed.hops;
  if (result.failure || (result.failure = RedirectFailure(followed))) return result;
  const ExchangeOutcome& outcome = result.outcome;
  if (!IsWholeSuccess(outcome)) {
    result.failure = PageExchangeFailure(result.hops, outcome, options);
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

// Whether the platform's final address names another resource than the one asked for: it
// writes the address in its own way, so only host, port and object name are compared, with
// their %XX read.
bool IsElsewhere(std::string_view final, std::string_view asked) {
  if (final.empty()) return false;
  return UrlHost(final) != UrlHost(asked) || UrlPort(final) != UrlPort(asked) ||
         PercentDecoded(UrlObjectName(final)) != PercentDecoded(UrlObjectName(asked));
}

Message MoreAddressesNote(std::size_t more) {
  if (more == 1) return Msg("1 more address in this text; --all takes it too");
  return Msg("%1 more addresses in this text; --all takes them all", more);
}

PageResolution ResolvePage(const TextValue& address, bool exact, const PageOptions& options,
                           std::chrono::steady_clock::time_point started) {
  try {
    return exact ? ResolveExactly(address, options, started)
                 : ResolveByDefault(address, options, started);
  } catch (const std::bad_alloc&) {
    // The page's own memory is given back by now; this input fails, the others go on.
    PageResolution failed;
    failed.hops.push_back({address, std::string(address)});
    failed.failure = Failure{Msg("out of memory while reading the page from %1", Gbk(address)),
                             ExitStatus::kOther};
    return failed;
  }
}

}  // namespace vq::cli
