// SPDX-License-Identifier: MIT
// Scripted HTTP(S) servers on 127.0.0.1 (or [::1]) for tests: every accepted connection is served
// on its own thread, every request is recorded byte for byte as it came off the wire, and shutting
// down never waits on a sleeping or blocked handler.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::test {

// Header lines in order; a name may repeat (several Set-Cookie lines).
using HeaderList = std::vector<std::pair<std::string, std::string>>;

enum class Tls {
  kNone,       // plain HTTP
  kTrusted,    // HTTPS, leaf signed by the test CA in CaFile()
  kUnknownCa,  // HTTPS, leaf signed by a CA that nobody trusts
  // HTTPS, leaf signed by the test CA, with one fault each:
  kWrongName,     // for vq-other.invalid only
  kExpired,       // ended a day ago
  kNotYetValid,   // starts in a day
  kWrongPurpose,  // for client authentication only
  kBadSignature,  // not signed by the CA it names
  kAddressOnly,   // for 127.0.0.1 only (not localhost)
};

// The loopback address a server listens on.
enum class Loopback {
  kIpv4,  // 127.0.0.1
  kIpv6,  // [::1]
};

// One request as read from a connection.
struct Request {
  std::string raw;      // every byte of the request exactly as received, framing included
  std::string method;   // "GET"
  std::string target;   // "/a?b" or, through a proxy, "http://host:port/a?b"
  std::string version;  // "HTTP/1.1"
  HeaderList headers;   // names as sent, values trimmed of blanks and tabs
  std::string body;     // decoded: chunk framing removed
  bool chunked = false;

  // First header of that name (ASCII case ignored); empty when there is none.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // Every header of that name, in order.
  std::vector<std::string> Headers(std::string_view name) const;
  // The path of the target without its query; also for an absolute-form target.
  std::string Path() const;
  // The text after the first "?", empty when there is none.
  std::string Query() const;
  // The value of the first NAME=VALUE query item, %XX decoded; nullopt when absent.
  std::optional<std::string> QueryParam(std::string_view name) const;
};

// Response builders. Content-Length is added unless the headers already frame the body.
std::string RawResponse(int status, const HeaderList& headers = {}, std::string_view body = {});
std::string ChunkedResponse(int status, const HeaderList& headers,
                            const std::vector<std::string>& chunks);
std::string RedirectResponse(int status, std::string_view location, const HeaderList& extra = {});
std::string_view ReasonPhrase(int status);
// %XX decoding; "+" stays as it is.
std::string PercentDecode(std::string_view text);

namespace detail {
struct ServerState;
}

// Thrown by the blocking calls of Connection once the server shuts down, and caught by the server:
// a handler ends at its next read, write or sleep without checking anything itself.
struct ServerStopping : std::exception {
  const char* what() const noexcept override { return "loopback server stopping"; }
};

// The server end of one accepted connection, handed to handlers.
class Connection {
 public:
  static constexpr std::chrono::milliseconds kNoTimeout{-1};

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // One request: the head up to CRLFCRLF, then a body by Content-Length or chunked framing. A
  // request with "Expect: 100-continue" gets the interim response first. Recorded on the server.
  // nullopt when the peer closed, the framing was bad or the timeout passed.
  std::optional<Request> ReadRequest(std::chrono::milliseconds timeout = kNoTimeout);
  // Whatever bytes arrive next (unparsed, not recorded); empty on close or timeout.
  std::string ReadSome(std::chrono::milliseconds timeout = kNoTimeout);
  // All of the bytes, or false when the peer went away.
  bool Write(std::string_view bytes);
  // Sleeps; cut short by shutdown (ServerStopping).
  void Sleep(std::chrono::milliseconds duration);
  // Graceful: TLS close_notify, FIN, then drains what the peer still sends (briefly) and closes.
  void Close();
  // Abrupt: SO_LINGER 0, so the peer sees a reset.
  void Reset();
  bool IsOpen() const { return fd_ >= 0; }
  bool Stopping() const;
  bool IsTls() const { return ssl_ != nullptr; }
  // 1 for the server's first accepted connection, 2 for the next, and so on.
  std::size_t Ordinal() const { return ordinal_; }

 private:
  friend struct detail::ServerState;
  enum class Io { kOk, kEof, kTimeout, kStopped };
  Connection(detail::ServerState& state, int fd, void* ssl);
  bool Handshake();
  Io Fill(std::chrono::steady_clock::time_point deadline, bool hasDeadline);
  Io Wait(short events, std::chrono::steady_clock::time_point deadline, bool hasDeadline);
  void Release();

  detail::ServerState& state_;
  int fd_;
  void* ssl_;  // SSL*, kept opaque so that tests need no OpenSSL headers
  std::size_t ordinal_ = 0;
  std::string pending_;  // bytes read beyond the last request
};

using ConnectionHandler = std::function<void(Connection&)>;
// Called after the route's request was read; the connection goes on with the next request
// unless the handler closed or reset it.
using RouteHandler = std::function<void(Connection&, const Request&)>;

class LoopbackServer {
 public:
  // Serves the route table (see Route), keeping each connection alive across requests.
  explicit LoopbackServer(Tls tls = Tls::kNone, Loopback address = Loopback::kIpv4);
  // Hands every accepted connection to the handler instead; the connection is closed gracefully
  // when the handler returns with it still open.
  LoopbackServer(Tls tls, ConnectionHandler handler, Loopback address = Loopback::kIpv4);
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  // Closes the listening and every client socket, wakes every handler and joins all threads.
  ~LoopbackServer();

  std::uint16_t Port() const;
  Tls Mode() const;
  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT"; "[::1]" in place of 127.0.0.1 for a
  // server on the IPv6 loopback.
  std::string Origin() const;
  // Origin() + pathAndQuery.
  std::string Url(std::string_view pathAndQuery) const;

  // Routes by the request's Path(); a path ending in "/" also serves every path below it (the
  // longest such one wins). "*" is the fallback; without a match the answer is a 404.
  // A later Route for the same path replaces the earlier one.
  void Route(std::string path, std::string rawResponse);
  void Route(std::string path, RouteHandler handler);

  // Recording, safe to call while connections are being served.
  std::vector<Request> Requests() const;
  std::vector<std::string> RawRequests() const;
  std::size_t RequestCount() const;
  // True once at least n requests have been recorded; false after the timeout.
  bool WaitForRequests(std::size_t n,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  void ClearRecording();
  std::size_t ConnectionCount() const;  // accepted so far
  std::size_t TlsFailureCount() const;  // handshakes that did not complete
  // For tests: the next count starts of a connection's thread fail as on a machine out of
  // threads. The server waits and tries again, about a second in all, before it turns the
  // connection away; it never stops serving for it.
  void FailThreadStarts(int count);

  // Whether a socket can listen on [::1] here; a machine may have IPv6 switched off.
  static bool HasIpv6Loopback();

  // The PEM file of the CA that signs the kTrusted leaf (written once per process to a private
  // temp directory). The leaf names DNS:localhost, IP:127.0.0.1 and IP:::1.
  static std::string CaFile();
  static std::string CaPem();

 private:
  std::unique_ptr<detail::ServerState> state_;
};

}  // namespace vq::test
