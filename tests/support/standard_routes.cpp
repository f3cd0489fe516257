// SPDX-License-Identifier: MIT
#include "tests/support/standard_routes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vq::test {
namespace {

// Gives a test server its fixed set of paths: share pages, redirects, cookies, and transfers that
// are paced, cut, stalled or endless. AddStandardRoutes registers them, either as ready-made
// responses or as handlers that read their settings from the request, and puts the server's own
// origin into the pages so that their links lead back to it. Handlers that take numbers check them
// before writing, and answer a bad one with 400 and a usage line. Large bodies are sent from
// blocks built once and shared by all connections. Counts that must last from one request to the
// next sit behind a mutex in objects the handlers co-own.
long NumberParam(const Request& req, std::string_view name, long fallback, long max) {
  auto text = req.QueryParam(name);
  // The fallback is not checked against the range, so a caller can pass -2 for "not given" and
  // still tell it from -1, which means a bad value.
  if (!text) return fallback;
  long value = 0;
  // The whole text must be a number: "5x" stops early, "x" and an empty value do not parse, and a
  // value too large for long sets ec. All of them end as -1.
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size() || value < 0 || value > max)
    return -1;
  return value;
}

void BadRequest(Connection& conn, std::string_view why) {
  conn.Write(RawResponse(400, {{"Content-Type", "text/plain"}}, std::string(why) + "\n"));
}

const std::string& OneMiB() {
  // Built on first use; C++ makes concurrent first callers wait for the one initialisation. After
  // that the block is just read, so connections can share it without a lock.
  static const std::string block = [] {
    std::string b(1 << 20, '\0');
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = BigBodyByte(i);
    return b;
  }();
  return block;
}

// One MiB of share-page mark-up; in UTF-8 with Chinese captions, or plain ASCII.
const std::string& PageFiller(bool utf8) {
  static const auto make = [](std::string_view caption) {
    std::string b;
    // The loop may run past 1 MiB by part of one line, and the extra 256 bytes cover that without
    // a reallocation.
    b.reserve((1 << 20) + 256);
    while (b.size() < (1 << 20)) {
      b += "<div class=\"item\"><a href=\"/v/";
      // The current length serves as a link number that differs from line to line. The first link
      // is /v/30, after 30 characters of mark-up.
      b += std::to_string(b.size());
      b += "\">";
      b += caption;
      b += "</a></div>\n";
    }
    // Trims the overshoot, so the block is exactly 1 MiB whatever the caption's length. The fill
    // character never comes into play, as the loop ends at or above that size.
    b.resize(1 << 20, '\n');
    return b;
  };
  // 短视频分享 in UTF-8.
  static const std::string utf8Block =
      make("\xE7\x9F\xAD\xE8\xA7\x86\xE9\xA2\x91\xE5\x88\x86\xE4\xBA\xAB");
  static const std::string asciiBlock = make("short clip");
  return utf8 ? utf8Block : asciiBlock;
}

// The address goes into the attribute as it is, so the caller must pass one that needs no HTML
// escaping.
std::string SharePageWith(const std::string& preview) {
  return RawResponse(200, {{"Content-Type", "text/html; charset=utf-8"}},
                     "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                     "<title>Shared clip</title></head>\n<body>\n<div class=\"player\">"
                     "<img class=\"video-preview\" src=\"" +
                         preview +
                         "\" alt=\"preview\"></div>\n"
                         "<p>A short clip.</p>\n</body></html>\n");
}

// The body of /paced/KIB/RATE/NAME, each piece sent when the rate allows it.
void ServePaced(Connection& conn, const Request& req) {
  // Relies on the "/paced/" route, which guarantees the prefix cut off here.
  const std::string path = req.Path().substr(std::string_view("/paced/").size());
  long kib = -1, rate = -1;
  // For "2/64/a1.mp4" slash is 1 and name is 4, the place of the second slash. With no slash at
  // all, slash + 1 wraps to 0 and the second search finds nothing either.
  const std::size_t slash = path.find('/'), name = path.find('/', slash + 1);
  // Also asks for at least one character after the second slash. If the shape is wrong, kib and
  // rate keep their -1 and the request is refused below.
  if (slash != std::string::npos && name != std::string::npos && name + 1 < path.size()) {
    const auto number = [](std::string_view text, long& value) {
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc() || end != text.data() + text.size() || value < 0) value = -1;
    };
    number(std::string_view(path).substr(0, slash), kib);
    number(std::string_view(path).substr(slash + 1, name - slash - 1), rate);
  }
  // A rate of 0 must be refused because the due time divides by it. The limit on kib keeps the
  // total at 2^40 bytes or less.
  if (kib < 0 || kib > (1L << 30) || rate <= 0) {
    return BadRequest(conn, "usage: /paced/KIB/RATE/NAME");
  }
  const std::string& block = OneMiB();
  const std::size_t total = static_cast<std::size_t>(kib) << 10;
  if (!conn.Write(RawResponse(
          200, {{"Content-Type", "video/mp4"}, {"Content-Length", std::to_string(total)}})))
    return;
  // Pieces of a fiftieth of a second keep the pace even over a short body.
  const std::size_t piece =
      std::clamp<std::size_t>(static_cast<std::size_t>(rate) * 1024 / 50, 1024, 64 * 1024);
  // Due times are reckoned from this one start, so a late wake-up is made up by the next pieces
  // and does not add to the delay.
  const auto started = std::chrono::steady_clock::now();
  for (std::size_t sent = 0; sent < total;) {
    const std::size_t offset = sent % block.size();
    // At 64 KiB/s a piece is 65536 / 50 = 1310 bytes, so a 2048-byte body goes out as 1310 and
    // 738. A piece also stops at the end of the block, where the next one starts again from its
    // beginning.
    const std::size_t count = std::min({piece, total - sent, block.size() - offset});
    if (!conn.Write(std::string_view(block).substr(offset, count))) return conn.Reset();
    sent += count;
    const auto due =
        started + std::chrono::microseconds(sent * 1000000 / 1024 / static_cast<std::size_t>(rate));
    // 1310 bytes at 64 KiB/s are due 19989 microseconds after the start. The product with 1000000
    // fits in 64 bits because sent never passes 2^40. Waits under a millisecond round down to
    // none.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        due - std::chrono::steady_clock::now());
    if (wait.count() > 0) conn.Sleep(wait);
  }
}

// A share page whose preview attribute holds value as it is (bytes, nothing escaped).
std::string PreviewPage(std::string_view value, std::string_view charset) {
  // The charset is just a label: nothing is converted, so value must already be in that encoding.
  // The banner image is there as a second img that lacks the video-preview class.
  return RawResponse(
      200, {{"Content-Type", "text/html; charset=" + std::string(charset)}},
      "<!DOCTYPE html>\n<html><body>\n<div class=\"player\">"
      "<img class=\"video-preview\" src=\"" +
          std::string(value) +
          "\" alt=\"preview\"></div>\n"
          "<div class=\"banner\"><img src=\"/ads/banner.jpg\"></div>\n</body></html>\n");
}

// Pages shaped like real share pages and the videos they lead to.
void AddRealPageRoutes(LoopbackServer& server, const std::string& origin) {
  // 只有 in UTF-8 and in GBK, in the video address's path and in its query.
  constexpr std::string_view kUtf8 = "\xE5\x8F\xAA\xE6\x9C\x89";
  // These bytes are not valid UTF-8, so a client has to heed the page's charset to read the
  // address.
  constexpr std::string_view kGbk = "\xD6\xBB\xD3\xD0";
  // Puts the word in both places because clients may encode a path and a query by different rules.
  const auto zh = [&](std::string_view word) {
    return origin + "/vid/" + std::string(word) + "/play?name=" + std::string(word) + ".jpg";
  };
  const std::string utf8Share = PreviewPage(zh(kUtf8), "utf-8");
  server.Route("/zh/utf8share", utf8Share);
  server.Route("/zh/gbkshare", PreviewPage(zh(kGbk), "gbk"));
  // 页面: a page whose own path is Chinese, as a browser asks for it.
  server.Route("/%E9%A1%B5%E9%9D%A2", utf8Share);
  // The video answers with the query it was asked with.
  const auto play = [](Connection& conn, const Request& req) {
    conn.Write(RawResponse(200, {{"Content-Type", "video/mp4"}}, "play " + req.Query() + "\n"));
  };
  // Registered under the UTF-8 escapes alone. A client that escapes the GBK bytes of /zh/gbkshare
  // unchanged asks for a path that has no route here.
  server.Route("/vid/%E5%8F%AA%E6%9C%89/play", play);
  server.Route("/vid/play", play);
  server.Route("/webpshare", PreviewPage(origin + "/v/cover.webp", "utf-8"));
  // The address is HTML-escaped, so a client must turn &amp; into & before asking. The video's
  // answer shows the query that was really sent.
  server.Route("/refshare", PreviewPage(origin + "/vid/play?id=5&amp;f=x.jpg", "utf-8"));
  server.Route("/videoshare", [origin](Connection& conn, const Request& req) {
    const auto name = req.QueryParam("name");
    if (!name) return BadRequest(conn, "usage: /videoshare?name=NAME");
    conn.Write(PreviewPage(origin + "/v/" + *name + ".jpg", "utf-8"));
  });
  server.Route("/v/nocontent.mp4", RawResponse(204, {}));
  // An empty body under status 200, in contrast to the 204 above, which declares that there is
  // none.
  server.Route("/v/zero.mp4", RawResponse(200, {{"Content-Type", "video/mp4"}}));
  server.Route("/v/expired.mp4", RawResponse(403, {{"Content-Type", "text/plain"}}, "expired\n"));
  // A video host that sends every request on to another address.
  server.Route("/cdn/clip.mp4", RedirectResponse(302, origin + "/v/clip.mp4"));
  // The first answer looks like any redirect; the 403 appears once the client follows it.
  server.Route("/cdn/expired.mp4", RedirectResponse(302, origin + "/v/expired.mp4"));
  server.Route("/cdnshare", PreviewPage(origin + "/cdn/clip.jpg", "utf-8"));
  // Closes after reading the request without sending a byte, so the client gets no status line at
  // all.
  server.Route("/noanswer", [](Connection& conn, const Request&) { conn.Close(); });
}

// The body of /ranged/NAME: honours "Range: bytes=N-" and If-Range, may be cut or held.
void ServeRanged(Connection& conn, const Request& req, long version) {
  const long size = NumberParam(req, "bytes", 1000, 1L << 40);
  // -2 stands for "no cut", because 0 is a real cut that sends no body and -1 means a bad value.
  const long cut = NumberParam(req, "cut", -2, 1L << 40);
  const long hold = NumberParam(req, "hold", 0, 600000);
  // The version is part of the tag, so a new version makes an If-Range with the old tag fail.
  const std::string tag = req.QueryParam("etag").value_or("v1") + "-" + std::to_string(version);
  const std::string validator = req.QueryParam("validator").value_or("strong");
  if (size < 0 || cut == -1 || hold < 0 ||
      (validator != "strong" && validator != "weak" && validator != "date" &&
       validator != "none")) {
    return BadRequest(conn,
                      "usage: /ranged/NAME?bytes=N&etag=T&validator=strong|weak|date|none"
                      "&cut=C&hold=MS&changing=KEY");
  }
  // A date that stays the same for one version, another for the next.
  const std::string date = "Tue, 0" + std::to_string(1 + version % 9) + " Oct 2024 10:00:00 GMT";
  HeaderList headers{{"Content-Type", "video/mp4"}, {"Accept-Ranges", "bytes"}};
  if (validator == "strong") headers.emplace_back("ETag", "\"" + tag + "\"");
  if (validator == "weak") headers.emplace_back("ETag", "W/\"" + tag + "\"");
  if (validator != "none") headers.emplace_back("Last-Modified", date);
  const std::size_t total = static_cast<std::size_t>(size);
  std::size_t from = 0;
  int status = 200;
  const std::string range = req.Header("Range");
  // Takes just the open form "bytes=N-". Others, such as "bytes=0-99" or "bytes=-5", are ignored
  // and get the whole body with status 200.
  if (range.rfind("bytes=", 0) == 0 && range.back() == '-') {
    const std::string ifRange = req.Header("If-Range");
    // Without If-Range the range is honoured unconditionally. A weak tag sent back with its W/
    // prefix matches nothing here, in line with HTTP, which wants a strong validator for joining
    // ranges.
    const bool same =
        ifRange.empty() || ifRange == "\"" + tag + "\"" || (ifRange == date && validator != "none");
    long first = -1;
    // Drops the six characters of "bytes=" and the final dash: "bytes=500-" has 10 characters,
    // leaving 3 digits. "bytes=-" leaves none, which fails to parse and gives the whole body.
    const std::string_view digits = std::string_view(range).substr(6, range.size() - 7);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), first);
    if (ec != std::errc() || end != digits.data() + digits.size()) first = -1;
    if (same && first >= 0) {
      // A start at the very end is refused too, since no byte is left to send. This also catches
      // "bytes=0-" on an empty file.
      if (static_cast<std::size_t>(first) >= total) {
        headers.emplace_back("Content-Range", "bytes */" + std::to_string(total));
        conn.Write(RawResponse(416, headers, ""));
        return;
      }
      from = static_cast<std::size_t>(first);
      status = 206;
      // For 1000 bytes from 400 this reads "bytes 400-999/1000"; the end is inclusive, hence total
      // - 1.
      headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                std::to_string(total - 1) + "/" +
                                                std::to_string(total));
    }
  }
  // Announces the full remainder even when the body will be cut, and that is how the client can
  // tell it is incomplete.
  headers.emplace_back("Content-Length", std::to_string(total - from));
  if (!conn.Write(RawResponse(status, headers))) return;
  // The cut is a position in the file, not a length of this answer. With cut=700 a request from
  // 400 gets 300 of its announced 600 bytes, and one from 800 gets none.
  const std::size_t end = cut >= 0 ? std::clamp(static_cast<std::size_t>(cut), from, total) : total;
  // The bytes repeat every 251, so any stretch of them is a piece of the /big MiB.
  const std::string_view block = OneMiB();
  for (std::size_t at = from; at < end;) {
    const std::size_t count = std::min<std::size_t>(end - at, 64 * 1024);
    // Computed from the position in the file, so a resumed download continues the same byte
    // sequence. The version shifts it by 7, which makes a mix of two versions visible. The offset
    // is at most 250, so 64 KiB from there stays inside the block.
    const std::size_t offset = (at + static_cast<std::size_t>(version) * 7) % 251;
    if (!conn.Write(block.substr(offset, count))) return conn.Reset();
    at += count;
  }
  // A complete body leaves the connection open; just a cut one is held and then closed.
  if (end == total) return;
  if (hold > 0) conn.Sleep(std::chrono::milliseconds(hold));
  conn.Close();
}

}  // namespace

// Handlers run after this call has returned, so they capture origin and sharePage by value.
void AddStandardRoutes(LoopbackServer& server) {
  const std::string origin = server.Origin();
  const std::string sharePage = SharePageWith(origin + "/v/clip.jpg");
  AddRealPageRoutes(server, origin);
  server.Route("/share", sharePage);
  server.Route("/slowshare", [sharePage](Connection& conn, const Request& req) {
    const long ms = NumberParam(req, "ms", 20, 10000);
    if (ms < 0) return BadRequest(conn, "usage: /slowshare?ms=N");
    conn.Sleep(std::chrono::milliseconds(ms));
    conn.Write(sharePage);
  });
  server.Route("/connection", [](Connection& conn, const Request&) {
    conn.Write(RawResponse(200, {{"Content-Type", "text/plain"}}, std::to_string(conn.Ordinal())));
  });
  server.Route("/nopreview",
               RawResponse(200, {{"Content-Type", "text/html; charset=utf-8"}},
                           "<!DOCTYPE html>\n<html><head><title>Nothing here</title></head>\n"
                           "<body><p>No preview on this page.</p></body></html>\n"));
  server.Route("/v/clip.mp4", RawResponse(200, {{"Content-Type", "video/mp4"}}, "clip-mp4\n"));
  server.Route("/v/clip.jpg", RawResponse(200, {{"Content-Type", "image/jpeg"}}, "clip-jpg\n"));
  server.Route("/echo", [](Connection& conn, const Request& req) {
    conn.Write(RawResponse(200, {{"Content-Type", "application/octet-stream"}}, req.raw));
  });
  server.Route("/redirect", [](Connection& conn, const Request& req) {
    auto to = req.QueryParam("to");
    long code = NumberParam(req, "code", 302, 999);
    // The lower limit also catches the -1 of a bad number. The address is sent on as given, so
    // relative ones like /share work too.
    if (!to || code < 100) return BadRequest(conn, "usage: /redirect?to=URL&code=N");
    conn.Write(RedirectResponse(static_cast<int>(code), *to));
  });
  server.Route("/setcookie", [](Connection& conn, const Request& req) {
    HeaderList headers{{"Content-Type", "text/plain"}};
    // Kept in a named string because the views below point into it.
    std::string query = req.Query();
    std::string_view q = query;
    while (!q.empty()) {
      std::string_view item = q.substr(0, q.find('&'));
      // Removes the item with its "&". From "a=1&b=2" it takes 4 characters, then the last 3,
      // where min stops it from going past the end.
      q.remove_prefix(std::min(q.size(), item.size() + 1));
      // Decoding after the split lets a value contain %26 without being broken in two. Empty
      // items, as in "a=1&&b=2", set no cookie.
      if (!item.empty()) headers.emplace_back("Set-Cookie", PercentDecode(item) + "; Path=/");
    }
    conn.Write(RawResponse(200, headers, "cookies set\n"));
  });
  server.Route("/cookies", [](Connection& conn, const Request& req) {
    std::string body;
    // Puts each Cookie header on its own line, so a client that sends several can be told from one
    // that joins them.
    for (const auto& value : req.Headers("Cookie")) body += (body.empty() ? "" : "\n") + value;
    conn.Write(RawResponse(200, {{"Content-Type", "text/plain"}}, body));
  });
  server.Route("/bigheaders", [](Connection& conn, const Request& req) {
    long n = NumberParam(req, "n", 6000, 64L << 20);
    if (n < 0) return BadRequest(conn, "usage: /bigheaders?n=BYTES");
    HeaderList headers{{"Content-Type", "text/plain"}, {"Set-Cookie", "big=1; Path=/"}};
    // Starts from the size of the head without filler, so n is about the whole head and not the
    // filler alone.
    std::size_t size = RawResponse(200, headers, "").size();
    const std::string filler(100, 'f');
    for (int i = 0; size <= static_cast<std::size_t>(n); ++i) {
      std::string name = "X-Filler-" + std::to_string(i);
      // Counts ": " and the line end: X-Filler-0 adds 10 + 2 + 100 + 2 = 114 bytes. The loop ends
      // with the first line that takes the size past n.
      size += name.size() + 2 + filler.size() + 2;
      headers.emplace_back(std::move(name), filler);
    }
    conn.Write(RawResponse(200, headers, "bigheaders\n"));
  });
  server.Route("/big", [](Connection& conn, const Request& req) {
    long mib = NumberParam(req, "mib", 1, 1L << 20);
    if (mib < 0) return BadRequest(conn, "usage: /big?mib=N");
    const std::string& block = OneMiB();
    std::size_t total = static_cast<std::size_t>(mib) * block.size();
    if (!conn.Write(RawResponse(200, {{"Content-Type", "application/octet-stream"},
                                      {"Content-Length", std::to_string(total)}})))
      return;
    // Sends the same block again and again, so memory use does not grow with mib. If a write
    // fails, the announced length cannot be met and the connection is reset.
    for (long i = 0; i < mib; ++i)
      if (!conn.Write(block)) return conn.Reset();
  });
  server.Route("/bigpage", [origin](Connection& conn, const Request& req) {
    long mib = NumberParam(req, "mib", 1, 1L << 12);
    const auto charset = req.QueryParam("charset");
    const bool utf8 = charset && *charset == "utf-8";
    // No charset gives the ASCII filler, as "ascii" does; a value other than the two named is
    // refused.
    if (mib < 0 || (charset && !utf8 && *charset != "ascii"))
      return BadRequest(conn, "usage: /bigpage?mib=N&charset=utf-8|ascii");
    // Comes after all the filler, so a client finds the preview just by reading the page to its
    // end.
    const std::string tail = "<img class=\"video-preview\" src=\"" + origin + "/v/clip.jpg\">\n";
    const std::string& block = PageFiller(utf8);
    const std::size_t total = static_cast<std::size_t>(mib) * block.size() + tail.size();
    const std::string type = utf8 ? "text/html; charset=utf-8" : "text/html";
    if (!conn.Write(
            RawResponse(200, {{"Content-Type", type}, {"Content-Length", std::to_string(total)}})))
      return;
    for (long i = 0; i < mib; ++i)
      if (!conn.Write(block)) return conn.Reset();
    conn.Write(tail);
  });
  server.Route("/cut", [](Connection& conn, const Request& req) {
    const auto chunked = req.QueryParam("chunked");
    // Both forms end early: the chunked one lacks its closing zero chunk, the other sends 3 of 10
    // announced bytes.
    conn.Write(chunked && *chunked == "1"
                   ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"
                   : "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    conn.Close();
  });
  server.Route("/stall", [](Connection& conn, const Request& req) {
    const long ms = NumberParam(req, "ms", 30000, 600000);
    if (ms < 0) return BadRequest(conn, "usage: /stall?ms=N");
    // Two of 100 bytes, then silence on an open connection, so that a client's own stall limit has
    // to act.
    if (!conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab")) return;
    conn.Sleep(std::chrono::milliseconds(ms));
    conn.Close();
  });
  server.Route("/trickle", [](Connection& conn, const Request& req) {
    const long bytes = NumberParam(req, "bytes", 100, 1L << 20);
    const long ms = NumberParam(req, "ms", 100, 60000);
    if (bytes < 0 || ms < 0) return BadRequest(conn, "usage: /trickle?bytes=N&ms=M");
    if (!conn.Write(RawResponse(200, {{"Content-Type", "application/octet-stream"},
                                      {"Content-Length", std::to_string(bytes)}})))
      return;
    for (long i = 0; i < bytes; ++i) {
      // The wait comes before the byte, so the head arrives first and the body takes bytes times
      // ms: ten seconds with the defaults.
      conn.Sleep(std::chrono::milliseconds(ms));
      if (!conn.Write("t")) return;
    }
  });
  server.Route("/endless", [](Connection& conn, const Request&) {
    const std::string& filler = PageFiller(false);
    constexpr std::size_t kChunk = 64 * 1024;
    char size[32];
    // Chunk sizes are written in hexadecimal, so 65536 becomes "10000".
    std::snprintf(size, sizeof size, "%zx\r\n", kChunk);
    const std::string chunk = size + filler.substr(0, kChunk) + "\r\n";
    if (!conn.Write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                    "Transfer-Encoding: chunked\r\n\r\n"))
      return;
    // No closing chunk is ever sent; a failed write is the one way out of the loop.
    while (conn.Write(chunk)) {
    }
    conn.Reset();
  });
  // Requests on different connections may count at the same time, hence the mutex. It cannot be
  // copied, so handlers hold the struct through a shared_ptr. /flaky and /ranged/ have one each,
  // so equal keys do not clash.
  struct Tries {
    std::mutex mutex;
    std::map<std::string, long> byKey;
  };
  server.Route("/flaky", [tries = std::make_shared<Tries>(), sharePage](Connection& conn,
                                                                        const Request& req) {
    const long fail = NumberParam(req, "fail", 1, 1000);
    const std::string with = req.QueryParam("with").value_or("503");
    const long retryAfter = NumberParam(req, "retry-after", -2, 100000);
    // Stays 0 for "reset" and "cut", which passes the check below; -1 marks a status that is no
    // number or out of range.
    long status = 0;
    if (with != "reset" && with != "cut") {
      auto [end, ec] = std::from_chars(with.data(), with.data() + with.size(), status);
      if (ec != std::errc() || end != with.data() + with.size() || status < 200 || status > 999)
        status = -1;
    }
    // Checked before counting, so a malformed request does not use up a try.
    if (fail < 0 || status < 0 || retryAfter == -1) {
      return BadRequest(conn, "usage: /flaky?key=K&fail=N&with=STATUS|reset|cut&retry-after=S");
    }
    long seen = 0;
    {
      // Held for the count alone, not while writing, so a slow client cannot hold up the others.
      std::lock_guard lock(tries->mutex);
      // Yields the number of earlier tries, starting at 0 for a new key. With fail=1 the first
      // request sees 0 and fails, the second sees 1 and gets the page. Requests without a key
      // share one count.
      seen = tries->byKey[req.QueryParam("key").value_or("")]++;
    }
    if (seen >= fail) {
      conn.Write(sharePage);
    } else if (with == "reset") {
      conn.Reset();
    } else if (with == "cut") {
      conn.Write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
      conn.Close();
    } else {
      HeaderList headers{{"Content-Type", "text/plain"}};
      if (retryAfter >= 0) headers.emplace_back("Retry-After", std::to_string(retryAfter));
      conn.Write(RawResponse(static_cast<int>(status), headers,
                             "try " + std::to_string(seen + 1) + " fails\n"));
    }
  });
  server.Route("/paced/", ServePaced);
  server.Route("/ranged/",
               [versions = std::make_shared<Tries>()](Connection& conn, const Request& req) {
                 long version = 1;
                 if (const auto key = req.QueryParam("changing")) {
                   std::lock_guard lock(versions->mutex);
                   // Each request with the key gets the next version, so a resumed download finds
                   // a new tag, its If-Range fails, and it receives the whole new body. The count
                   // rises even if ServeRanged then refuses the parameters.
                   version = ++versions->byKey[*key];
                 }
                 ServeRanged(conn, req, version);
               });
  server.Route("/pacedshare", [origin](Connection& conn, const Request& req) {
    const long kib = NumberParam(req, "kib", 1024, 1L << 30);
    const long rate = NumberParam(req, "rate", 1024, 1L << 30);
    const std::string name = req.QueryParam("name").value_or("clip");
    // These characters would change how the /paced/ address is split or decoded, so a name with
    // one of them is refused.
    if (kib < 0 || rate <= 0 || name.empty() || name.find_first_of("/?#%") != std::string::npos)
      return BadRequest(conn, "usage: /pacedshare?kib=K&rate=R&name=NAME");
    conn.Write(SharePageWith(origin + "/paced/" + std::to_string(kib) + "/" + std::to_string(rate) +
                             "/" + name + ".jpg"));
  });
  server.Route("/status", [](Connection& conn, const Request& req) {
    long code = NumberParam(req, "code", 200, 999);
    // Codes below 200 are interim answers, after which a client would go on waiting for the final
    // one.
    if (code < 200) return BadRequest(conn, "usage: /status?code=N (200 to 999)");
    if (code == 204 || code == 304) {  // these carry no body
      conn.Write(RawResponse(static_cast<int>(code), {{"Content-Length", "0"}}));
      return;
    }
    conn.Write(RawResponse(static_cast<int>(code), {{"Content-Type", "text/plain"}},
                           "status " + std::to_string(code) + "\n"));
  });
}

}  // namespace vq::test
