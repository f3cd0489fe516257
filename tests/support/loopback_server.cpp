// SPDX-License-Identifier: MIT
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <variant>

#include "tests/support/test_certificates.h"
#include "text/ascii_case.h"

namespace vq::test {
namespace {

using Clock = std::chrono::steady_clock;

// Strips only spaces and tabs. The result is a view into the caller's text, so it must not outlive
// that text; an all-blank input gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether a canned response says where its body ends; if not, the body ends with the connection.
bool FramedResponse(std::string_view raw) {
  // Without a blank line find gives npos and the whole text counts as the head. The searches below
  // include the preceding CRLF so that a name matches only at the start of a line:
  // "X-Content-Length:" does not count.
  std::string head = AsciiLowered(raw.substr(0, raw.find("\r\n\r\n")));
  if (head.find("\r\ncontent-length:") != std::string::npos) return true;
  if (head.find("\r\ntransfer-encoding:") != std::string::npos) return true;
  // rfind at position 0 is a prefix test. Responses with status 204 and 304 never have a body, so
  // they need no framing header.
  return head.rfind("http/1.1 204", 0) == 0 || head.rfind("http/1.1 304", 0) == 0;
}

const CertificateSet& CertificatesFor(Tls tls) {
  switch (tls) {
    case Tls::kUnknownCa:
      return UntrustedCertificates();
    case Tls::kWrongName:
      return TrustedCertificates(LeafFault::kWrongName);
    case Tls::kExpired:
      return TrustedCertificates(LeafFault::kExpired);
    case Tls::kNotYetValid:
      return TrustedCertificates(LeafFault::kNotYetValid);
    case Tls::kWrongPurpose:
      return TrustedCertificates(LeafFault::kWrongPurpose);
    case Tls::kBadSignature:
      return TrustedCertificates(LeafFault::kBadSignature);
    case Tls::kAddressOnly:
      return TrustedCertificates(LeafFault::kAddressOnly);
    case Tls::kNone:
    case Tls::kTrusted:
      break;
  }
  return TrustedCertificates();
}

// One context per kind of certificate, made on first use and kept for the process (the table is
// never destroyed, so that the contexts stay reachable to the end).
SSL_CTX* ContextFor(Tls tls) {
  // A null context is how Serve knows to speak plain HTTP.
  if (tls == Tls::kNone) return nullptr;
  static std::mutex mu;
  static auto* contexts = new std::map<Tls, SSL_CTX*>;
  std::lock_guard lock(mu);
  // operator[] inserts a null entry for a new kind, so null means "not made yet". The lock covers
  // the creation too, so two servers starting at once share one context.
  SSL_CTX*& ctx = (*contexts)[tls];
  if (ctx == nullptr) ctx = ServerContext(CertificatesFor(tls));
  return ctx;
}

// OpenSSL writes to sockets with write(2), so a vanished peer would otherwise kill the process.
void IgnoreSigpipe() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction old {};
    sigaction(SIGPIPE, nullptr, &old);
    // Only the default disposition is replaced; a handler the test program installed itself stays
    // in place.
    if (old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
  });
}

// A socket listening on the loopback address at a free port, which goes into port; -1 when the
// address cannot be had.
int ListeningSocket(Loopback address, std::uint16_t& port) {
  const bool v6 = address == Loopback::kIpv6;
  const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Zeroed storage leaves the port at 0, which asks the kernel for a free one. getsockname below
  // then reports which port it chose.
  sockaddr_storage storage{};
  socklen_t len = 0;
  if (v6) {
    auto& addr = reinterpret_cast<sockaddr_in6&>(storage);
    addr.sin6_family = AF_INET6;
    addr.sin6_addr = in6addr_loopback;
    len = sizeof addr;
  } else {
    auto& addr = reinterpret_cast<sockaddr_in&>(storage);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof addr;
  }
  auto* any = reinterpret_cast<sockaddr*>(&storage);
  if (bind(fd, any, len) != 0 || listen(fd, 128) != 0 || getsockname(fd, any, &len) != 0) {
    // close may overwrite errno, and Start puts errno into its exception text.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  port = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(storage).sin6_port
                  : reinterpret_cast<sockaddr_in&>(storage).sin_port);
  return fd;
}

}  // namespace

namespace detail {

using Route = std::variant<std::string, RouteHandler>;

// Shared by the acceptor thread, the worker threads and the test's own threads. The mutex mu
// guards the requests, both counters, the handler and the routes. The mode, address, context,
// descriptors and port are set before the acceptor starts and are then read without a lock.
struct ServerState {
  Tls tls = Tls::kNone;
  Loopback address = Loopback::kIpv4;
  SSL_CTX* ctx = nullptr;
  int listenFd = -1;
  // A pipe that every poll in the server watches beside its socket. Stop writes one byte that
  // nobody reads, so the read end stays readable and wakes all pollers, not just the first.
  int wake[2] = {-1, -1};
  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::mutex sleepMu;
  std::condition_variable sleepCv;

  mutable std::mutex mu;
  mutable std::condition_variable recordedCv;
  std::vector<Request> requests;
  std::size_t connections = 0;
  std::size_t tlsFailures = 0;
  ConnectionHandler handler;
  std::map<std::string, Route, std::less<>> routes;

  struct Worker {
    std::thread thread;
    // Set by the thread as its last step and shared with it, so the flag does not depend on where
    // the Worker itself lives.
    std::shared_ptr<std::atomic<bool>> done;
    // Held here rather than on the worker's stack, so that what a connection holds stays
    // reachable from the server. The leak checker finds a thread's stack by its kernel id; once
    // ids wrap (pid_max), a record of an ended thread with the same id can make it skip a live
    // worker's stack, and a check between two fuzz inputs then reported the buffered request
    // of a connection still draining as leaked.
    std::unique_ptr<Connection> connection;
  };
  std::thread acceptor;
  std::list<Worker> workers;                // touched by the acceptor only, then by the destructor
  std::atomic<int> failingThreadStarts{0};  // for tests: thread starts that fail on purpose

  void Start();
  void Stop();
  void AcceptLoop();
  void Reap();
  bool StartWorker(std::unique_ptr<Connection>& connection);
  void Serve(Connection& conn);
  void ServeRoutes(Connection& conn);
  const Route* FindRoute(const std::string& path) const;
  void Record(const Request& request) {
    {
      std::lock_guard lock(mu);
      requests.push_back(request);
    }
    recordedCv.notify_all();
  }
};

// The socket is already listening when this returns, so the port is known and a client may connect
// at once, even before the acceptor first polls.
void ServerState::Start() {
  IgnoreSigpipe();
  ctx = ContextFor(tls);
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("loopback server: pipe");
  listenFd = ListeningSocket(address, port);
  if (listenFd < 0)
    throw std::runtime_error(std::string("loopback server: bind/listen: ") + strerror(errno));
  acceptor = std::thread([this] { AcceptLoop(); });
}

void ServerState::Stop() {
  // The flag is set before sleepMu is taken and dropped. A sleeper that has tested the flag but is
  // not yet waiting still holds that mutex, so without this step notify_all could come too early
  // and the sleeper would sleep out its full time.
  stopping.store(true);
  { std::lock_guard lock(sleepMu); }
  sleepCv.notify_all();
  // The condition variable reaches only handlers in Sleep; threads blocked in poll need the pipe.
  if (wake[1] >= 0) {
    [[maybe_unused]] ssize_t n = write(wake[1], "x", 1);
  }
  // The acceptor goes first because it is the thread that adds and removes workers; once it is
  // joined the list can be walked without a lock. The descriptors are closed last, since workers
  // poll wake[0] until they end.
  if (acceptor.joinable()) acceptor.join();
  for (auto& w : workers) w.thread.join();
  workers.clear();
  for (int fd : {listenFd, wake[0], wake[1]})
    if (fd >= 0) close(fd);
}

void ServerState::AcceptLoop() {
  while (!stopping.load()) {
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    // The accepted socket needs its own SOCK_NONBLOCK, as Linux does not pass the flag on from the
    // listening socket. Fill and Write rely on EAGAIN to get to Wait, where shutdown can interrupt
    // them.
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // When descriptors or memory run out, the waiting connection keeps the listening socket
      // readable and poll returns at once. The pause keeps this loop from spinning.
      if (errno == EMFILE || errno == ENFILE || errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The constructor is private and open to this struct as a friend, which make_unique is not.
    // TLS is attached later, in Serve, so that a slow handshake does not hold up accepting.
    std::unique_ptr<Connection> connection(new Connection(*this, fd, nullptr));
    {
      std::lock_guard lock(mu);
      // Set before the worker thread exists, so handlers can read it without a lock. Connections
      // that are later turned away are counted as well.
      connection->ordinal_ = ++connections;
    }
    Reap();
    // A machine short of threads for a moment must not end the server: it waits a little for
    // one, and at worst turns this one connection away.
    bool started = false;
    // Up to 50 tries with 49 pauses of 20 ms between them, 980 ms in all. Reaping after each pause
    // may give back the threads of connections that have just ended.
    for (int attempt = 0; attempt < 50 && !started && !stopping.load(); ++attempt) {
      if (attempt > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Reap();
      }
      started = StartWorker(connection);
    }
    if (!started) connection->Reset();
  }
}

void ServerState::Reap() {
  workers.remove_if([](Worker& w) {
    // Joining a worker that is still serving would block the acceptor for as long as its
    // connection lasts.
    if (!w.done->load()) return false;
    w.thread.join();
    return true;
  });
}

bool ServerState::StartWorker(std::unique_ptr<Connection>& connection) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  // The thread refers to the Connection object, not to the caller's unique_ptr, because ownership
  // moves into the list while the thread may already be running. The object's address does not
  // change with that move.
  Connection& conn = *connection;
  try {
    // fetch_sub returns the value before the subtraction. After FailThreadStarts(2) it returns 2,
    // then 1, and both starts fail; the third sees 0 and goes ahead without counting below zero.
    if (failingThreadStarts.load() > 0 && failingThreadStarts.fetch_sub(1) > 0)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    std::thread thread([this, &conn, done] {
      Serve(conn);
      done->store(true);
    });
    workers.push_back({std::move(thread), done, std::move(connection)});
  } catch (const std::system_error&) {
    // A failed thread start throws before the connection is moved, so the caller still owns it and
    // can try again or reset it.
    return false;
  }
  return true;
}

void ServerState::Serve(Connection& conn) {
  if (ctx) {
    SSL* ssl = SSL_new(ctx);
    if (!ssl) return conn.Release();
    // The SSL object does not take ownership of the descriptor, which is why Release both frees
    // the one and closes the other.
    SSL_set_fd(ssl, conn.fd_);
    conn.ssl_ = ssl;
  }
  if (conn.ssl_ && !conn.Handshake()) {
    // A failed handshake leaves no session to shut down, so the connection is released without
    // Close. A handshake cut short by shutdown is counted here too, as Handshake returns false for
    // both.
    conn.Release();
    std::lock_guard lock(mu);
    ++tlsFailures;
    return;
  }
  ConnectionHandler h;
  {
    std::lock_guard lock(mu);
    // Copied so that it runs without the lock. ReadRequest takes mu when it records, so calling
    // the handler with mu held would deadlock.
    h = handler;
  }
  try {
    if (h)
      h(conn);
    else
      ServeRoutes(conn);
  } catch (...) {
    // Shutdown, or a failing handler: either ends this connection, never the process.
  }
  if (conn.IsOpen()) conn.Close();
  // The socket and TLS state go now; the rest when the worker is reaped.
  conn.Release();
}

// Its own route, else the longest route ending in "/" that the path lies below, else "*".
const Route* ServerState::FindRoute(const std::string& path) const {
  // The caller must hold mu, and the returned pointer is good only for as long as it does.
  if (auto it = routes.find(path); it != routes.end()) return &it->second;
  const Route* below = nullptr;
  std::size_t longest = 0;
  for (const auto& [key, route] : routes) {
    // Asking for more than longest also rules out an empty key, for which back() would be
    // undefined. With routes "/a/" and "/a/b/", the path "/a/b/c" gets the second (length 5 over
    // 3), while "/a" gets neither.
    if (key.size() > longest && key.back() == '/' && path.size() > key.size() &&
        path.starts_with(key)) {
      below = &route;
      longest = key.size();
    }
  }
  if (below) return below;
  if (auto it = routes.find("*"); it != routes.end()) return &it->second;
  return nullptr;
}

void ServerState::ServeRoutes(Connection& conn) {
  while (auto request = conn.ReadRequest()) {
    std::optional<Route> route;
    {
      std::lock_guard lock(mu);
      // The route is copied because a test may replace it at any time, and because its handler has
      // to run without the lock.
      if (const Route* found = FindRoute(request->Path())) route = *found;
    }
    if (!route) {
      if (!conn.Write(RawResponse(404, {{"Content-Type", "text/plain"}}, "not found\n"))) return;
    } else if (auto* raw = std::get_if<std::string>(&*route)) {
      std::string_view bytes = *raw;
      // The answer to HEAD keeps its headers and the blank line but loses the body, which the
      // client would otherwise take for the start of the next response.
      if (auto head = bytes.find("\r\n\r\n"); request->method == "HEAD" && head != bytes.npos)
        bytes = bytes.substr(0, head + 4);
      if (!conn.Write(bytes)) return;
      if (!FramedResponse(*raw)) return conn.Close();
    } else {
      std::get<RouteHandler> (*route)(conn, *request);
      if (!conn.IsOpen()) return;
    }
    // HTTP/1.0 closes unless the client asked for keep-alive; other versions stay open unless it
    // sent "close".
    std::string connection = AsciiLowered(request->Header("Connection"));
    if (connection == "close" || (request->version == "HTTP/1.0" && connection != "keep-alive"))
      return conn.Close();
  }
}

}  // namespace detail

// ---- Connection ----

Connection::Connection(detail::ServerState& state, int fd, void* ssl)
    : state_(state), fd_(fd), ssl_(ssl) {}

Connection::~Connection() { Release(); }

// May be called repeatedly: both fields are reset, and fd_ at -1 is what IsOpen tests. It sends no
// close_notify; that is left to Close.
void Connection::Release() {
  if (ssl_) SSL_free(static_cast<SSL*>(ssl_));
  ssl_ = nullptr;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool Connection::Stopping() const { return state_.stopping.load(); }

Connection::Io Connection::Wait(short events, Clock::time_point deadline, bool hasDeadline) {
  for (;;) {
    if (state_.stopping.load()) return Io::kStopped;
    int timeout = -1;
    if (hasDeadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return Io::kTimeout;
      // The cast drops the fraction, so 2.7 ms left becomes 2, and adding 1 makes poll wait 3 ms
      // rather than wake early. The minimum keeps a very long timeout within poll's int.
      timeout = static_cast<int>(std::min<long long>(left.count() + 1, INT_MAX));
    }
    pollfd fds[2] = {{fd_, events, 0}, {state_.wake[0], POLLIN, 0}};
    int n = poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) return Io::kEof;
    // Tested before the socket, so that shutdown wins even over a peer that keeps sending.
    if (fds[1].revents) return Io::kStopped;
    // Error and hang-up events count as ready too; the caller's next read or write then reports
    // what happened.
    if (n > 0 && fds[0].revents) return Io::kOk;
  }
}

bool Connection::Handshake() {
  SSL* ssl = static_cast<SSL*>(ssl_);
  for (;;) {
    // SSL_get_error also looks at this thread's error queue, so an old entry left there could make
    // a harmless result look like a failure.
    ERR_clear_error();
    int r = SSL_accept(ssl);
    if (r == 1) return true;
    int err = SSL_get_error(ssl, r);
    short events = err == SSL_ERROR_WANT_READ ? POLLIN : err == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    if (events == 0 || Wait(events, {}, false) != Io::kOk) return false;
  }
}

Connection::Io Connection::Fill(Clock::time_point deadline, bool hasDeadline) {
  if (fd_ < 0) return Io::kEof;
  char buf[64 * 1024];
  for (;;) {
    if (state_.stopping.load()) return Io::kStopped;
    short events = POLLIN;
    if (ssl_) {
      SSL* ssl = static_cast<SSL*>(ssl_);
      ERR_clear_error();
      // Reading comes before polling because OpenSSL may already hold decrypted bytes, which poll
      // on the socket would not show. It also means that data already there is returned even with
      // a timeout of 0.
      int n = SSL_read(ssl, buf, sizeof buf);
      if (n > 0) {
        pending_.append(buf, static_cast<std::size_t>(n));
        return Io::kOk;
      }
      int err = SSL_get_error(ssl, n);
      if (err == SSL_ERROR_WANT_WRITE)
        events = POLLOUT;
      else if (err != SSL_ERROR_WANT_READ)
        return Io::kEof;
    } else {
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n > 0) {
        pending_.append(buf, static_cast<std::size_t>(n));
        return Io::kOk;
      }
      if (n == 0) return Io::kEof;
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::kEof;
    }
    if (Io io = Wait(events, deadline, hasDeadline); io != Io::kOk) return io;
  }
}

std::optional<Request> Connection::ReadRequest(std::chrono::milliseconds timeout) {
  const bool hasDeadline = timeout.count() >= 0;
  // One deadline covers the whole request, not each read. When nullopt is returned, the bytes read
  // so far stay in pending_.
  const auto deadline = Clock::now() + (hasDeadline ? timeout : std::chrono::milliseconds(0));
  auto fill = [&] {
    Io io = Fill(deadline, hasDeadline);
    if (io == Io::kStopped) throw ServerStopping();
    return io == Io::kOk;
  };

  std::size_t scanned = 0, headEnd;
  while ((headEnd = pending_.find("\r\n\r\n", scanned)) == std::string::npos) {
    // The separator may be split between two reads, so the next search starts three bytes before
    // the end: "\r\n\r" may be there already with only "\n" to come.
    scanned = pending_.size() < 3 ? 0 : pending_.size() - 3;
    if (!fill()) return std::nullopt;
  }

  Request req;
  std::string_view head(pending_.data(), headEnd);
  std::string_view line = head.substr(0, head.find("\r\n"));
  auto sp1 = line.find(' ');
  auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  req.method = std::string(line.substr(0, sp1));
  // When the second space is missing, the length wraps to a huge number and substr stops at the
  // end of the line: "GET /a" gives the target "/a" and an empty version.
  if (sp1 != std::string_view::npos) req.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  if (sp2 != std::string_view::npos) req.version = std::string(line.substr(sp2 + 1));
  std::size_t pos = line.size();
  while (pos < head.size()) {
    pos += 2;
    // The head was cut before its final CRLF, so the last header line has no line end and stops at
    // head.size().
    std::size_t eol = std::min(head.find("\r\n", pos), head.size());
    std::string_view h = head.substr(pos, eol - pos);
    auto colon = h.find(':');
    if (colon == std::string_view::npos)
      req.headers.emplace_back(std::string(Trim(h)), std::string());
    else
      req.headers.emplace_back(std::string(Trim(h.substr(0, colon))),
                               std::string(Trim(h.substr(colon + 1))));
    pos = eol;
  }

  const std::size_t bodyStart = headEnd + 4;
  req.chunked = AsciiLowered(req.Header("Transfer-Encoding")).find("chunked") != std::string::npos;
  std::size_t length = 0;
  if (!req.chunked && req.HasHeader("Content-Length")) {
    std::string cl = req.Header("Content-Length");
    // At most 15 digits fit easily into 64 bits, so stoull cannot throw and the sums below cannot
    // overflow.
    if (cl.empty() || cl.size() > 15 ||
        !std::all_of(cl.begin(), cl.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    length = std::stoull(cl);
  }
  // Sent only while no body byte has arrived. Such a client holds its body back until it gets this
  // answer, so waiting for the body first would stall both sides.
  if (AsciiLowered(req.Header("Expect")) == "100-continue" && (req.chunked || length > 0) &&
      pending_.size() == bodyStart) {
    if (!Write("HTTP/1.1 100 Continue\r\n\r\n")) return std::nullopt;
  }

  std::size_t end;
  if (!req.chunked) {
    while (pending_.size() < bodyStart + length)
      if (!fill()) return std::nullopt;
    req.body = pending_.substr(bodyStart, length);
    end = bodyStart + length;
  } else {
    pos = bodyStart;
    // Works with offsets rather than pointers, because each fill may move the buffer of pending_.
    auto nextLine = [&](std::size_t from) -> std::size_t {
      std::size_t eol;
      std::size_t look = from;
      while ((eol = pending_.find("\r\n", look)) == std::string::npos) {
        // Steps back one byte in case the CR has arrived without its LF, but never to before the
        // start of this line.
        look = std::max(from, pending_.size() == 0 ? 0 : pending_.size() - 1);
        if (!fill()) return std::string::npos;
      }
      return eol;
    };
    for (;;) {
      std::size_t eol = nextLine(pos);
      if (eol == std::string::npos) return std::nullopt;
      std::string_view sizeText(pending_.data() + pos, eol - pos);
      // Drops a chunk extension: "1a;name=x" leaves "1a", which is 26 bytes. The view is used up
      // before the next fill can move the buffer.
      sizeText = Trim(sizeText.substr(0, sizeText.find(';')));
      if (sizeText.empty() || sizeText.size() > 15) return std::nullopt;
      std::size_t size = 0;
      const char* digitsEnd = sizeText.data() + sizeText.size();
      const auto [digitsStop, error] = std::from_chars(sizeText.data(), digitsEnd, size, 16);
      // The whole text must be hex digits; "1g" stops at the "g" and is refused.
      if (error != std::errc() || digitsStop != digitsEnd) return std::nullopt;
      pos = eol + 2;
      if (size == 0) {
        for (;;) {  // trailer lines, up to the empty one
          // Trailer lines are kept in raw but not added to the headers.
          eol = nextLine(pos);
          if (eol == std::string::npos) return std::nullopt;
          bool empty = eol == pos;
          pos = eol + 2;
          if (empty) break;
        }
        break;
      }
      while (pending_.size() < pos + size + 2)
        if (!fill()) return std::nullopt;
      if (pending_.compare(pos + size, 2, "\r\n") != 0) return std::nullopt;
      req.body.append(pending_, pos, size);
      pos += size + 2;
    }
    end = pos;
  }
  // Anything after end belongs to a following request that the client sent early, and stays in
  // pending_ for the next call.
  req.raw = pending_.substr(0, end);
  pending_.erase(0, end);
  // Recorded before the handler can answer, so a test that has received the response finds its
  // request in the list.
  state_.Record(req);
  return req;
}

std::string Connection::ReadSome(std::chrono::milliseconds timeout) {
  // Bytes left over from an earlier read are handed out first, without touching the socket.
  if (pending_.empty()) {
    const bool hasDeadline = timeout.count() >= 0;
    const auto deadline = Clock::now() + (hasDeadline ? timeout : std::chrono::milliseconds(0));
    Io io = Fill(deadline, hasDeadline);
    if (io == Io::kStopped) throw ServerStopping();
    if (io != Io::kOk) return {};
  }
  return std::exchange(pending_, std::string());
}

bool Connection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (state_.stopping.load()) throw ServerStopping();
    if (fd_ < 0) return false;
    short events = POLLOUT;
    if (ssl_) {
      SSL* ssl = static_cast<SSL*>(ssl_);
      ERR_clear_error();
      // After a "want" result OpenSSL expects the same data again. The view moves forward only on
      // success, so the next round repeats the call unchanged.
      int n = SSL_write(ssl, bytes.data(),
                        static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      int err = SSL_get_error(ssl, n);
      if (err == SSL_ERROR_WANT_READ)
        events = POLLIN;
      else if (err != SSL_ERROR_WANT_WRITE)
        return false;
    } else {
      ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    }
    Io io = Wait(events, {}, false);
    if (io == Io::kStopped) throw ServerStopping();
    if (io != Io::kOk) return false;
  }
  return true;
}

void Connection::Sleep(std::chrono::milliseconds duration) {
  std::unique_lock lock(state_.sleepMu);
  // The flag is tested before the first wait, so a Sleep begun after shutdown throws at once.
  if (state_.sleepCv.wait_for(lock, duration, [&] { return state_.stopping.load(); }))
    throw ServerStopping();
}

void Connection::Close() {
  if (fd_ < 0) return;
  if (ssl_) {
    ERR_clear_error();
    // One call sends close_notify and does not wait for the peer's. The loop below reads the raw
    // socket even under TLS, as the bytes are thrown away.
    SSL_shutdown(static_cast<SSL*>(ssl_));
  }
  shutdown(fd_, SHUT_WR);
  // Reading on until the peer closes keeps unread request bytes from turning the FIN into a reset.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  char buf[16 * 1024];
  for (;;) {
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n > 0) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
    if (Wait(POLLIN, deadline, true) != Io::kOk) break;
  }
  Release();
}

void Connection::Reset() {
  if (fd_ < 0) return;
  // Lingering switched on with zero seconds makes close discard unsent data and send a reset
  // instead of a FIN.
  linger lin{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
  Release();
}

// ---- LoopbackServer ----

LoopbackServer::LoopbackServer(Tls tls, Loopback address) : LoopbackServer(tls, nullptr, address) {}

LoopbackServer::LoopbackServer(Tls tls, ConnectionHandler handler, Loopback address)
    : state_(std::make_unique<detail::ServerState>()) {
  // These fields must be set before Start, which launches the thread that reads them.
  state_->tls = tls;
  state_->address = address;
  state_->handler = std::move(handler);
  state_->Start();
}

LoopbackServer::~LoopbackServer() { state_->Stop(); }

std::uint16_t LoopbackServer::Port() const { return state_->port; }
Tls LoopbackServer::Mode() const { return state_->tls; }

std::string LoopbackServer::Origin() const {
  return std::string(state_->tls == Tls::kNone ? "http://" : "https://") +
         (state_->address == Loopback::kIpv6 ? "[::1]:" : "127.0.0.1:") +
         std::to_string(state_->port);
}

std::string LoopbackServer::Url(std::string_view pathAndQuery) const {
  return Origin() + std::string(pathAndQuery);
}

void LoopbackServer::Route(std::string path, std::string rawResponse) {
  std::lock_guard lock(state_->mu);
  // A connection that has already copied the old route finishes its current answer with it.
  state_->routes.insert_or_assign(std::move(path), std::move(rawResponse));
}

void LoopbackServer::Route(std::string path, RouteHandler handler) {
  std::lock_guard lock(state_->mu);
  state_->routes.insert_or_assign(std::move(path), std::move(handler));
}

std::vector<Request> LoopbackServer::Requests() const {
  std::lock_guard lock(state_->mu);
  return state_->requests;
}

std::vector<std::string> LoopbackServer::RawRequests() const {
  std::lock_guard lock(state_->mu);
  std::vector<std::string> out;
  out.reserve(state_->requests.size());
  for (const auto& r : state_->requests) out.push_back(r.raw);
  return out;
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(state_->mu);
  return state_->requests.size();
}

bool LoopbackServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mu);
  // Counts what is in the list now, so after ClearRecording the count begins again at zero.
  return state_->recordedCv.wait_for(lock, timeout, [&] { return state_->requests.size() >= n; });
}

void LoopbackServer::ClearRecording() {
  std::lock_guard lock(state_->mu);
  // The connection and TLS failure counters are left as they are.
  state_->requests.clear();
}

std::size_t LoopbackServer::ConnectionCount() const {
  std::lock_guard lock(state_->mu);
  return state_->connections;
}

void LoopbackServer::FailThreadStarts(int count) { state_->failingThreadStarts.store(count); }

std::size_t LoopbackServer::TlsFailureCount() const {
  std::lock_guard lock(state_->mu);
  return state_->tlsFailures;
}

bool LoopbackServer::HasIpv6Loopback() {
  std::uint16_t port = 0;
  const int fd = ListeningSocket(Loopback::kIpv6, port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string LoopbackServer::CaFile() { return TrustedCaFile(); }
std::string LoopbackServer::CaPem() { return TrustedCertificates().caPem; }

}  // namespace vq::test
