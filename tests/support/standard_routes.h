// SPDX-License-Identifier: MIT
// The routes of vq-test-server, also for in-process use:
//   /share            an HTML share page holding
//                     <img class="video-preview" src="ORIGIN/v/clip.jpg">, so the derived video
//                     address is ORIGIN/v/clip.mp4 (ORIGIN is the server's own Origin()).
//   /slowshare?ms=N   the /share page, answered after N ms (default 20); connections are served
//                     in parallel, so many such pages take about as long as one.
//   /nopreview        an HTML page without that element.
//   /connection       body = the number of the connection it came on (1 for the server's first),
//                     so that a client can count the connections its requests used.
//   /v/clip.mp4, /v/clip.jpg   small bodies of the named types.
//   /echo             body = the raw bytes of the request as received (application/octet-stream).
//   /redirect?to=URL&code=N    redirect (code 302 by default) to URL (%XX decoded).
//   /setcookie?NAME=VALUE[&...]  one "Set-Cookie: NAME=VALUE; Path=/" line per item.
//   /cookies          body = the Cookie header's value (several Cookie lines: their values, one
//                     per line); empty when there is none.
//   /bigheaders?n=BYTES  a 200 whose header block exceeds BYTES (default 6000), with
//                     "Set-Cookie: big=1; Path=/", filler lines and no Location line.
//   /big?mib=N        an N MiB body (default 1) with Content-Length, streamed from one
//                     preallocated MiB whose byte i is i % 251.
//   /bigpage?mib=N&charset=utf-8|ascii  a share page of N MiB of mark-up (default 1; Chinese
//                     captions in UTF-8, or ASCII by default) followed by the preview element
//                     of /share, so the derived video address is ORIGIN/v/clip.mp4.
//   /status?code=N    a response with that status and a short body.
//   /cut[?chunked=1]  a 200 whose body "abc" is cut short, then the connection is closed: 3 of a
//                     stated Content-Length of 10, or one chunked chunk without the last one.
//   /stall?ms=N       a 200 stating 100 bytes that sends "ab" and then nothing for N ms
//                     (default 30000).
//   /trickle?bytes=N&ms=M  a 200 stating N bytes (default 100) that sends one every M ms
//                     (default 100).
//   /endless          a 200 HTML page in 64 KiB chunks that never ends.
//   /flaky?key=K&fail=N&with=W&retry-after=S  the first N requests (default 1) with that key
//                     (counted across connections) fail, the later ones get the /share page. W is
//                     an HTTP status (default 503, with Retry-After: S when given), "reset" (the
//                     connection reset before any answer) or "cut" (10 bytes stated, 3 sent).
//   /paced/KIB/RATE/NAME  a body of KIB KiB (the bytes of /big) with Content-Length, sent at
//                     RATE KiB/s; each connection is paced on its own.
//   /pacedshare?kib=K&rate=R&name=NAME  a share page whose video is ORIGIN/paced/K/R/NAME.mp4.
//   /zh/utf8share, /zh/gbkshare  a share page in UTF-8 or GBK whose preview address holds 只有
//                     in its path and its query (ORIGIN/vid/只有/play?name=只有.jpg); the video
//                     /vid/%E5%8F%AA%E6%9C%89/play (and /vid/play) answers "play " and the query
//                     it was asked with. /%E9%A1%B5%E9%9D%A2 (页面) is the UTF-8 page again.
//   /webpshare        a preview ORIGIN/v/cover.webp, a banner .jpg after it.
//   /refshare         a preview src="ORIGIN/vid/play?id=5&amp;f=x.jpg".
//   /videoshare?name=NAME  a preview ORIGIN/v/NAME.jpg; /v/nocontent.mp4 answers 204,
//                     /v/zero.mp4 200 with no body, /v/expired.mp4 403.
//   /cdn/clip.mp4, /cdn/expired.mp4  302 to ORIGIN/v/clip.mp4 and ORIGIN/v/expired.mp4;
//                     /cdnshare has the preview ORIGIN/cdn/clip.jpg.
//   /ranged/NAME?bytes=N&etag=T&validator=V&cut=C&hold=MS&changing=KEY  a video of N bytes
//                     (default 1000; byte i is RangedBodyByte(i, version)) that honours
//                     "Range: bytes=S-": 206 with Content-Range from S, 416 with "bytes */N"
//                     past the end, and the whole body (200) when If-Range names another
//                     version. V is strong (ETag "T-VERSION", the default), weak (W/ ETag), date
//                     (Last-Modified only) or none; each sends Last-Modified too, but none. The
//                     body stops at byte C (after a pause of MS ms when given) and the connection
//                     closes. With changing=KEY each request with that key gets the next
//                     version (from 1), another file; without, the version is 1.
//   /noanswer         the connection closed without a byte of an answer.
//   anything else     404 with a short body.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/loopback_server.h"

namespace vq::test {

void AddStandardRoutes(LoopbackServer& server);

// Byte i of the /big body.
inline char BigBodyByte(std::size_t i) { return static_cast<char>(i % 251); }
// Byte i of version v of a /ranged body, and its bytes from from to (not including) to.
inline char RangedBodyByte(std::size_t i, long version) {
  return BigBodyByte(i + static_cast<std::size_t>(version) * 7);
}
inline std::string RangedBody(std::size_t from, std::size_t to, long version = 1) {
  std::string bytes;
  for (std::size_t i = from; i < to; ++i) bytes += RangedBodyByte(i, version);
  return bytes;
}

}  // namespace vq::test
