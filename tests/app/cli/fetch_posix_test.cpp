// SPDX-License-Identifier: MIT
// `vidquill-cli fetch` run as a program against a loopback server.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

// Starts the built command-line program as a child process and checks its exit status, its two
// output streams, the files it writes and the requests the server recorded. RunCli is the shared
// path: it spawns the program, feeds it input while draining both output pipes, and returns a
// CliRun for the test to inspect. The CliFetch fixture gives a test its own server with the
// standard routes and its own temporary directory, removed afterwards. Tests that need a refused,
// cut or stalled connection set up a further server. Base64Decode and CodePointsAsBytes turn JSON
// output back into raw bytes for exact comparison.
extern char** environ;

namespace vq {
namespace {

using test::LoopbackServer;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Result of one run. Exit statuses are 0 to 255, so -1 cannot be mistaken for one: it stands for a
// child that was not started or that a signal ended.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ProgramDir() {
  char path[PATH_MAX] = {};
  // readlink adds no terminator, so the returned length decides where the path ends; a failure
  // (-1) becomes an empty path.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return std::filesystem::path(std::string(path, n > 0 ? static_cast<std::size_t>(n) : 0))
      .parent_path();
}

// Finds the program next to the running test binary, so the tests do not depend on the working
// directory or on PATH.
std::string RunCliPath() { return ProgramDir() + "/vidquill-cli"; }

// Runs vidquill-cli from the same build with the given arguments and standard input, in a
// UTF-8 locale.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input = {}) {
  const std::string program = RunCliPath();
  // These are bare pointers into program and args, which both outlive the spawn call. The casts
  // only satisfy the char* const[] parameter type, and the null entry added last ends the list.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // This is the child's entire environment. Nothing set in the tester's shell reaches it, and the
  // UTF-8 locale fixes how non-ASCII arguments such as those in RequestBodies are read.
  std::vector<std::string> env{"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Once the ends are duplicated onto 0, 1 and 2, the child drops the originals. If it kept in[1],
  // it would itself hold the write end of its own standard input and would not see end of file
  // there.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. With out[1] or err[1] still open here, the reads below
  // would not reach end of file and the loop would not finish.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  CliRun run;
  if (spawned != 0) return run;

  std::size_t written = 0;
  if (input.empty()) close(in[1]);
  // A blocking write larger than the free pipe space could hang here while the child is itself
  // stuck on a full output pipe. Non-blocking mode gives a short write instead, and the loop goes
  // back to reading.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  bool inOpen = !input.empty(), outOpen = true, errOpen = true;
  // Runs until both output pipes reach end of file. Reading them together matters: draining one
  // first could leave the child blocked on the other.
  while (outOpen || errOpen) {
    // poll skips an entry whose descriptor is -1 and sets its revents to 0, which is how standard
    // input drops out once it is closed.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inOpen ? in[1] : -1, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) break;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // Tests for any event rather than POLLIN alone, because a closed pipe may report just
      // POLLHUP; the read then returns 0 and marks that stream as ended.
      if (fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
    if (inOpen && fds[2].revents != 0) {
      const ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // A failed write ends the feeding just as a finished one does, since the child may stop
      // reading early. Closing the pipe is what tells the child its input is over.
      if (n <= 0 || written == input.size()) {
        close(in[1]);
        inOpen = false;
      }
    }
  }
  if (inOpen) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // Waits after the output is drained; waiting first could hang on a child that fills a pipe and
  // cannot exit.
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Base64Decode(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Collects 6 bits per character and emits a byte once 8 are there. For "YWJj", Y is 24 and W is
  // 22, so bits is 24 * 64 + 22 = 1558 with count 12; count drops to 4 and 1558 >> 4 = 97, 'a'.
  // The 4 bits left over begin the next byte. Older bits may run off the top of the unsigned
  // value, as at most 12 are needed at a time.
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    // Padding ends the data, and leftover bits short of a byte are dropped: "YQ==" yields 'a' and
    // discards 4 zero bits.
    if (c == '=') break;
    bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

// The bytes back from a JSON string whose code points stand for bytes.
std::string CodePointsAsBytes(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      // Joins a two-byte UTF-8 sequence and moves past its second byte. U+00D6 is stored as C3 96:
      // 3 << 6 is C0, and with the low bits 16 it gives D6. This holds for code points up to
      // U+00FF, the range a single byte can stand for.
      out += static_cast<char>((b & 0x1F) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return out;
}

// Reads without newline translation. A file that cannot be opened comes back as an empty string,
// so a comparison with non-empty text also proves that the file exists. On a FIFO the call lasts
// until the writer closes it.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// GoogleTest builds a new fixture object for each test, so recorded requests and added routes do
// not carry over from one test to the next.
class CliFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddStandardRoutes(server_);
    // Process id plus test name keep the directories apart when several test processes run at
    // once.
    dir_ = std::filesystem::temp_directory_path() /
           ("vq-cli-fetch-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  LoopbackServer server_;
  std::filesystem::path dir_;
};

TEST_F(CliFetch, JsonCarriesEveryOutput) {
  const std::string url = server_.Url("/setcookie?k=v");
  const CliRun run = RunCli({"fetch", "--json", "-H", "X-A: 1", "-b", "a=1; k=0", url});
  // Stops here on failure, showing the program's own message, instead of going on to parse output
  // that may not be JSON.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(Base64Decode(json.at("body")), "cookies set\n");
  EXPECT_EQ(json.at("PostBytes"), "");
  EXPECT_EQ(json.at("Headers"), "X-A: 1\r\nReferer: " + url +
                                    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: "
                                    "application/x-www-form-urlencoded\r\nCookie: a=1; k=0");
  // The cookie set by the response replaces the k=0 that was given and comes first, while the
  // untouched a=1 stays. The request itself still carried the original "a=1; k=0", as checked
  // below.
  EXPECT_EQ(json.at("Cookies"), "k=v; a=1");
  EXPECT_EQ(json.at("ResponseCookies"), "k=v");
  const std::string headers = json.at("ResponseHeaders");
  EXPECT_THAT(headers, StartsWith("HTTP/1.1 200 OK\r\n"));
  // With no redirect in play, RedirectTarget repeats the full response headers; RedirectsAndProxy
  // shows it holding the target address for a 302.
  EXPECT_EQ(json.at("RedirectTarget"), headers);
  EXPECT_EQ(server_.Requests().at(0).Header("X-A"), "1");
  EXPECT_EQ(server_.Requests().at(0).Header("Cookie"), "a=1; k=0");
}

TEST_F(CliFetch, JsonLeavesCookiesOutUnlessGivenAndKeepsEveryByte) {
  std::string body;
  // Covers all 256 byte values, including zero, line breaks and sequences that are not valid
  // UTF-8, which is why the body travels as Base64.
  for (int b = 0; b < 256; ++b) body += static_cast<char>(b);
  server_.Route("/bytes", test::RawResponse(200, {{"X-Name", "\xd6\xd0\xce\xc4"}}, body));
  const CliRun run = RunCli({"fetch", "--json", server_.Url("/bytes")});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_FALSE(json.contains("Cookies"));
  EXPECT_EQ(Base64Decode(json.at("body")), body);
  EXPECT_THAT(CodePointsAsBytes(json.at("ResponseHeaders")),
              HasSubstr("\r\nX-Name: \xd6\xd0\xce\xc4\r\n"));
  // Header bytes appear in the JSON as the code points of the same number, so byte D6 becomes
  // U+00D6. No character set is applied to them.
  EXPECT_THAT(std::string(json.at("ResponseHeaders")),
              HasSubstr("X-Name: \u00d6\u00d0\u00ce\u00c4"));
}

TEST_F(CliFetch, RequestBodies) {
  // The explicit length is needed: the data starts with a zero byte, where a plain C string would
  // end.
  const std::string bytes("\0\x01\xff\r\n", 5);
  std::ofstream(dir_ / "body.bin", std::ios::binary) << "from file";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string verb;
    std::string body;
  };
  const Case cases[] = {
      {"text in the locale's encoding goes as GBK",
       {"--data", "名=中文"},
       "",
       "POST",
       "\xc3\xfb=\xd6\xd0\xce\xc4"},
      {"file", {"--data-file", (dir_ / "body.bin").string()}, "", "POST", "from file"},
      {"standard input", {"--data-file", "-"}, bytes, "POST", bytes},
      {"method 2 sends GET with the body", {"--method", "2", "--data", "q=1"}, "", "GET", "q=1"},
      {"method 0 sends no body", {"--method", "0", "--data", "q=1"}, "", "GET", ""},
      {"method 1 alone: zero bytes", {"--method=1"}, "", "POST", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what earlier cases recorded, so the count of one and index 0 below refer to this
    // case's request.
    server_.ClearRecording();
    std::vector<std::string> args{"fetch", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(server_.Url("/echo"));
    const CliRun run = RunCli(args, c.input);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests()[0].method, c.verb);
    EXPECT_EQ(server_.Requests()[0].body, c.body);
    const auto json = nlohmann::json::parse(run.out);
    // Leaves out the GET without a body. A POST is checked even when its body is empty, so "method
    // 1 alone" must still report empty PostBytes.
    if (c.verb == "POST" || !c.body.empty()) {
      EXPECT_EQ(Base64Decode(json.at("PostBytes")), c.body);
    }
  }
}

TEST_F(CliFetch, BodyHeadersAndOutputFile) {
  const std::string url = server_.Url("/v/clip.mp4");
  {
    SCOPED_TRACE("body alone");
    const CliRun run = RunCli({"fetch", url});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "clip-mp4\n");
    EXPECT_EQ(run.err, "");
  }
  {
    SCOPED_TRACE("--include");
    const CliRun run = RunCli({"fetch", "-i", url});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, StartsWith("HTTP/1.1 200 OK\r\n"));
    // The response head must end in a blank line directly before the body, with nothing added
    // after it.
    EXPECT_TRUE(run.out.ends_with("\r\n\r\nclip-mp4\n"));
  }
  {
    SCOPED_TRACE("-o");
    const CliRun run = RunCli({"fetch", "-o", (dir_ / "out.bin").string(), url});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileText(dir_ / "out.bin"), "clip-mp4\n");
  }
}

TEST_F(CliFetch, RedirectsAndProxy) {
  const std::string target = server_.Url("/v/clip.jpg");
  {
    SCOPED_TRACE("followed");
    const CliRun run = RunCli({"fetch", server_.Url("/redirect?to=" + target)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "clip-jpg\n");
  }
  {
    SCOPED_TRACE("--no-redirect");
    const CliRun run =
        RunCli({"fetch", "--json", "--no-redirect", server_.Url("/redirect?to=" + target)});
    ASSERT_EQ(run.status, 0);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json.at("RedirectTarget"), target);
    EXPECT_THAT(std::string(json.at("ResponseHeaders")), StartsWith("HTTP/1.1 302 "));
  }
  {
    SCOPED_TRACE("--proxy");
    LoopbackServer proxy;
    proxy.Route("*", test::RawResponse(200, {}, "via proxy"));
    // Names under .invalid are reserved and do not resolve, so this answer can only have come
    // through the proxy. The proxy must also see the full URL as its request target, not just the
    // path.
    const CliRun run = RunCli({"fetch", "-x", "127.0.0.1:" + std::to_string(proxy.Port()),
                               "http://vq-proxied.invalid/p"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "via proxy");
    ASSERT_EQ(proxy.RequestCount(), 1u);
    EXPECT_EQ(proxy.Requests()[0].target, "http://vq-proxied.invalid/p");
  }
}

TEST_F(CliFetch, NoResponseGivesItsStatusAndOneLine) {
  std::string refused;
  {
    // The inner scope destroys this server before the program runs, leaving an address where a
    // connection is refused.
    LoopbackServer gone;
    refused = gone.Url("/x");
  }
  std::ofstream(dir_ / "keep.txt") << "kept";
  const CliRun run = RunCli({"fetch", "-o", (dir_ / "keep.txt").string(), refused});
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, StartsWith("vidquill-cli fetch: no response from " + refused));
  EXPECT_THAT(run.err, HasSubstr("12029"));
  // Looks for the first newline and expects it at the last position, which rules out a second
  // line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
  EXPECT_EQ(FileText(dir_ / "keep.txt"), "kept") << "not truncated for nothing";

  // With --json a failed exchange still prints a parsable object. Null headers and status mean
  // that no response came, as opposed to an empty one.
  const CliRun json = RunCli({"fetch", "--json", refused});
  EXPECT_EQ(json.status, 7);
  const auto parsed = nlohmann::json::parse(json.out);
  EXPECT_TRUE(parsed.at("ResponseHeaders").is_null());
  EXPECT_TRUE(parsed.at("RedirectTarget").is_null());
  EXPECT_TRUE(parsed.at("status").is_null());
  EXPECT_EQ(parsed.at("complete"), false);
  EXPECT_EQ(parsed.at("error").at("code"), 12029);
  EXPECT_EQ(parsed.at("error").at("message"), "cannot connect");

  // Cut to 16 bits this port would be a live server's; no connection is made at all.
  LoopbackServer server;
  // For a server on port 40000 this asks for 105536, whose low 16 bits are 40000 again. Zero
  // connections below proves the number was refused and not wrapped.
  const std::string tooHigh = "http://127.0.0.1:" + std::to_string(server.Port() + 65536) + "/x";
  const CliRun port = RunCli({"fetch", tooHigh});
  EXPECT_EQ(port.status, 3);
  EXPECT_EQ(port.err, "vidquill-cli fetch: no response from " + tooHigh + " (port " +
                          std::to_string(server.Port() + 65536) + " out of range)\n");
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

// A body cut short leaves an existing FILE as it was and keeps what arrived in FILE.part.
TEST_F(CliFetch, IncompleteBodyIsKeptApartAndTheFileStaysUntouched) {
  struct Case {
    const char* name;
    std::string response;
    std::string count;
  };
  // The first response promises 10 bytes and sends 3, so the message can name both numbers. The
  // second lacks the closing zero-size chunk, so just the count that arrived is known.
  const Case cases[] = {
      {"stated length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "3 of 10 bytes"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", "3 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A handler passed to the constructor reads the request itself, unlike a route handler, which
    // is handed one.
    LoopbackServer cut(test::Tls::kNone, [&](test::Connection& connection) {
      connection.ReadRequest();
      connection.Write(c.response);
    });
    const auto file = dir_ / "clip.mp4";
    std::ofstream(file) << "old";
    const CliRun run = RunCli({"fetch", "-o", file.string(), cut.Url("/")});
    EXPECT_EQ(run.status, 18);
    EXPECT_EQ(run.err, "vidquill-cli fetch: incomplete body from " + cut.Url("/") + ": " + c.count +
                           " arrived (connection aborted, error 12030); kept in " + file.string() +
                           ".part\n");
    EXPECT_EQ(FileText(file), "old");
    EXPECT_EQ(FileText(file.string() + ".part"), "abc");
    // Removed so that the next case cannot pass on an old .part file, and so that the final count
    // finds clip.mp4 alone.
    std::filesystem::remove(file.string() + ".part");

    const CliRun json = RunCli({"fetch", "--json", cut.Url("/")});
    EXPECT_EQ(json.status, 18);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(Base64Decode(parsed.at("body")), "abc");
    EXPECT_EQ(parsed.at("complete"), false);
    EXPECT_EQ(parsed.at("error").at("code"), 12030);
  }
  // Nothing but the kept file and the old one: no temporary file is left behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(CliFetch, CompleteBodyReplacesTheFileAndOtherTargetsAreWrittenDirectly) {
  const auto file = dir_ / "clip.mp4";
  std::ofstream(file) << "an older and longer content";
  const CliRun run = RunCli({"fetch", "-o", file.string(), server_.Url("/big?mib=2")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
  const std::string body = FileText(file);
  ASSERT_EQ(body.size(), 2u << 20);
  // Checks one byte inside the body against the server's generator, so a file of the right size
  // but wrong content would fail.
  EXPECT_EQ(body[300], test::BigBodyByte(300));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1u);

  // Not regular files: written in place, never replaced.
  EXPECT_EQ(RunCli({"fetch", "-o", "/dev/null", server_.Url("/v/clip.mp4")}).status, 0);
  // Had the program put a new file in place of the target, as it may for a regular file, this
  // would no longer be a device.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  const auto fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string piped;
  // Opening a FIFO blocks until the other end is opened too, so the reader needs its own thread
  // while this one runs the program.
  std::thread reader([&] { piped = FileText(fifo); });
  EXPECT_EQ(RunCli({"fetch", "-o", fifo.string(), server_.Url("/v/clip.mp4")}).status, 0);
  reader.join();
  EXPECT_EQ(piped, "clip-mp4\n");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// A name near the file system's length limit leaves no room for a suffix; the body still gets
// there whole, and a cut one is still kept.
TEST_F(CliFetch, FileNamesNearTheLengthLimit) {
  const auto file = dir_ / std::string(250, 'a');
  const CliRun run = RunCli({"fetch", "-o", file.string(), server_.Url("/v/clip.mp4")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FileText(file), "clip-mp4\n");
  // Leaves the directory empty, so whatever is there after the cut transfer was put there by that
  // run.
  std::filesystem::remove(file);

  LoopbackServer cut(test::Tls::kNone, [&](test::Connection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
  });
  const CliRun partial = RunCli({"fetch", "-o", file.string(), cut.Url("/")});
  EXPECT_EQ(partial.status, 18);
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) kept.push_back(entry.path());
  // The name of the kept file is not assumed. The sole entry is taken as it is, and the error
  // message must give that same path.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(FileText(kept[0]), "abc");
  EXPECT_NE(partial.err.find("kept in " + kept[0].string()), std::string::npos) << partial.err;
}

// Bytes, total, rate and time left while a body over 1 MiB comes in; no total and no time left
// when the length is not stated; nothing for a small body, with -s, or off a terminal.
TEST_F(CliFetch, ProgressLineOnATerminal) {
  server_.Route("/chunked3", [](test::Connection& connection, const test::Request&) {
    connection.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk(1 << 20, 'c');
    char size[16];
    // Chunk sizes are written in hexadecimal: 1 << 20 bytes gives "100000\r\n".
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    for (int i = 0; i < 3; ++i) connection.Write(size + chunk + "\r\n");
    connection.Write("0\r\n\r\n");
  });
  // Takes the arguments by value because it puts the subcommand in front. The relative name "out"
  // used below is expected to land in dir_, the last argument passed here.
  const auto shown = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "fetch");
    return test::StandardErrorOnATerminal(RunCliPath(), args, dir_.string());
  };
  const std::string stated = shown({"-o", "out", server_.Url("/big?mib=3")});
  EXPECT_THAT(stated, HasSubstr("\r3.0 MiB of 3.0 MiB  "));
  EXPECT_THAT(stated, HasSubstr("/s  0:00 left"));
  EXPECT_EQ(stated.back(), '\n');
  EXPECT_EQ(std::filesystem::file_size(dir_ / "out"), 3u << 20);

  const std::string unstated = shown({"-o", "/dev/null", server_.Url("/chunked3")});
  EXPECT_THAT(unstated, HasSubstr("\r3.0 MiB  "));
  EXPECT_THAT(unstated, Not(HasSubstr(" of ")));
  EXPECT_THAT(unstated, Not(HasSubstr("left")));

  // Exactly 1 MiB is the edge case: the line is for bodies above that size, so nothing may appear.
  EXPECT_EQ(shown({"-o", "/dev/null", server_.Url("/big?mib=1")}), "");
  EXPECT_EQ(shown({"-s", "-o", "/dev/null", server_.Url("/big?mib=3")}), "");
}

TEST_F(CliFetch, FailOnHttpErrorsWritesNoBody) {
  const auto file = dir_ / "out";
  const CliRun failed = RunCli({"fetch", "--fail", "-o", file.string(), server_.Url("/missing")});
  EXPECT_EQ(failed.status, 22);
  EXPECT_EQ(failed.err, "vidquill-cli fetch: HTTP 404 from " + server_.Url("/missing") + "\n");
  // The file must not even be created empty when the status makes the run fail.
  EXPECT_FALSE(std::filesystem::exists(file));
  // Without --fail an HTTP error is an ordinary response: its body is printed and the exit status
  // is 0.
  const CliRun plain = RunCli({"fetch", server_.Url("/missing")});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "not found\n");
  // 399 is the last code below the 4xx and 5xx errors, so it must still count as success.
  EXPECT_EQ(RunCli({"fetch", "--fail", server_.Url("/status?code=399")}).status, 0);
  const CliRun shortForm = RunCli({"fetch", "-f", server_.Url("/missing")});
  EXPECT_EQ(shortForm.status, 22);
  EXPECT_EQ(shortForm.out, "");
}

TEST_F(CliFetch, MaxTimeEndsAStalledExchange) {
  LoopbackServer stalled(test::Tls::kNone, [](test::Connection& connection) {
    connection.ReadRequest();
    connection.Write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
    // Holds the connection open with 98 of the 100 stated bytes unsent, so the 0.5 s limit has to
    // end the run. The 5 s bound below lies far under this 30 s sleep, which tells the two apart
    // even on a slow machine.
    connection.Sleep(std::chrono::seconds(30));
  });
  const auto started = std::chrono::steady_clock::now();
  const CliRun run = RunCli({"fetch", "--max-time", "0.5", stalled.Url("/")});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(run.status, 28);
  // Bytes that came in before the limit are still delivered, although the run reports failure.
  EXPECT_EQ(run.out, "ab");
  EXPECT_THAT(run.err, HasSubstr("incomplete body from " + stalled.Url("/") +
                                 ": 2 of 100 bytes arrived (--max-time 0.5 s passed)"));
  EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(CliFetch, ProxyThatIsDownIsNamed) {
  std::string proxy;
  {
    LoopbackServer gone;
    proxy = "127.0.0.1:" + std::to_string(gone.Port());
  }
  const CliRun run = RunCli({"fetch", "-x", proxy, "http://vq-proxied.invalid/p"});
  EXPECT_EQ(run.status, 7);
  // The whole message is compared, so it has to name the proxy as well as the URL; the URL alone
  // would point at the wrong host.
  EXPECT_EQ(run.err,
            "vidquill-cli fetch: no response from http://vq-proxied.invalid/p through "
            "proxy " +
                proxy + " (cannot connect, error 12029)\n");
}

TEST_F(CliFetch, RedirectNotFollowedAndVerboseHeaders) {
  const std::string from = server_.Url("/redirect?to=" + server_.Url("/v/clip.mp4"));
  const CliRun run = RunCli({"fetch", "--json", "-v", "--no-redirect", from});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json.at("status"), 302);
  EXPECT_EQ(json.at("address"), from);
  EXPECT_EQ(json.at("RedirectTarget"), server_.Url("/v/clip.mp4"));
  // A redirect left unfollowed on request is a finished exchange, not an error.
  EXPECT_EQ(json.at("complete"), true);
  EXPECT_TRUE(json.at("error").is_null());
  // Lines sent are marked "> " and lines received "< ". They go to standard error, so standard
  // output stays parsable JSON. The Referer defaults to the requested URL itself.
  EXPECT_THAT(run.err, StartsWith("> Referer: " + from + "\n> Accept: */*\n"));
  EXPECT_THAT(
      run.err,
      HasSubstr("\n< HTTP/1.1 302 Found\n< Location: " + server_.Url("/v/clip.mp4") + "\n"));

  const CliRun followed = RunCli({"fetch", "--json", from});
  // After following, address gives the final URL rather than the one asked for.
  EXPECT_EQ(nlohmann::json::parse(followed.out).at("address"), server_.Url("/v/clip.mp4"));
}

TEST_F(CliFetch, UsageErrors) {
  const std::string url = server_.Url("/x");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Some entries hold just a fragment of the expected message, as the check is for a substring.
  // The line-break cases matter because such a value, sent as it is, would add a header line of
  // its own to the request.
  const Case cases[] = {
      {{"fetch"}, "no URL given"},
      {{"fetch", url, url + "y"}, "unexpected argument '" + url + "y'"},
      {{"fetch", "--frobnicate", url}, "unknown option '--frobnicate'"},
      {{"fetch", "-Z", url}, "unknown option '-Z'"},
      {{"fetch", "-o", url, "-o", url}, "--output is given more than once"},
      {{"fetch", url, "--data"}, "--data needs a value"},
      {{"fetch", "--method", "post", url}, "'post' is not a valid value for --method"},
      {{"fetch", "--method", "99999999999", url}, "--method"},
      {{"fetch", "-i", "--json", url}, "--json and --include exclude each other"},
      {{"fetch", "--max-time", "0", url}, "--max-time takes a number of seconds above 0, not '0'"},
      {{"fetch", "--connect-timeout", "x", url}, "--connect-timeout"},
      {{"fetch", "-H", "X-A 1", url}, "header line without a colon: 'X-A 1'"},
      {{"fetch", "-b", "a=1\r\nX-Forged: 1", url}, "line break"},
      {{"fetch", "-b", "a=1\nb=2", url}, "line break"},
      {{"fetch", "--data-file", "/nonexistent/vq", url}, "cannot read '/nonexistent/vq'"},
      {{"fetch", server_.Url("/x\r\nX-Forged: 1")}, "line break"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, StartsWith("vidquill-cli fetch: "));
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.err, HasSubstr("--help"));
  }
  // Bad arguments must be caught before anything is sent, including in cases where the URL itself
  // is fine.
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(CliFetch, HelpAndVersion) {
  const CliRun help = RunCli({"fetch", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("Usage: vidquill-cli fetch [OPTIONS] URL"));
  // Adding or renaming an option means updating the help text and this list together; the last two
  // entries check that exit statuses are explained as well.
  for (const char* option :
       {"--method", "--data-file", "--header", "--cookies", "--no-redirect", "--proxy", "--include",
        "--output", "--json", "--silent", "--fail", "--connect-timeout", "--max-time", "--verbose",
        "Exit status: 0", "22 with --fail"}) {
    EXPECT_THAT(help.out, HasSubstr(option));
  }
  const CliRun version = RunCli({"fetch", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.out, StartsWith("vidquill-cli "));
}

}  // namespace
}  // namespace vq
