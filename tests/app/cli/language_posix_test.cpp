// SPDX-License-Identifier: MIT
// The language of vidquill-cli: the same failures, with the same exit statuses, in Chinese under
// a Chinese locale and in English under C; what scripts read stays English.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/text_columns.h"
#include "app/gbk_convert.h"
#include "tests/app/run_program_posix.h"
#include "tests/support/loopback_server.h"
#include "tests/support/standard_routes.h"

namespace vq::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The locale's variables for a run in a locale of the build tree (zh_CN.UTF-8 by default).
std::vector<std::string> Chinese(std::vector<std::string> more = {},
                                 const std::string& locale = "zh_CN.UTF-8") {
  more.push_back("LANG=" + locale);
  // glibc looks for locale data under LOCPATH first, so these runs use the locales of the build
  // tree and do not depend on what the machine has installed. Adjacent string literals are joined
  // here, so the macro must expand to a literal.
  more.push_back("LOCPATH=" VQ_TEST_LOCPATH);
  // LeakSanitizer reads this variable and a build without it ignores it. print_suppressions=0
  // keeps its list of matched suppressions off standard error, whose text these tests compare.
  more.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" VQ_TEST_LSAN_SUPPRESSIONS);
  return more;
}

// Without a newline, find gives npos and substr returns the whole text, so a one-line message that
// lacks its line end still compares; empty text gives an empty string.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// GoogleTest builds a new fixture for each TEST_F, so every test here has its own server with the
// standard routes, and addresses must be built inside the test from server_ or closedOrigin_.
class CliLanguageTest : public testing::Test {
 protected:
  CliLanguageTest() {
    AddStandardRoutes(server_);
    // The temporary server is destroyed at the end of this statement, while its origin stays
    // behind as a string. The tests use it as an address where nothing answers and expect status 7
    // there.
    closedOrigin_ = LoopbackServer().Origin();
  }
  LoopbackServer server_;
  std::string closedOrigin_;
};

TEST_F(CliLanguageTest, FailuresInEachLanguageWithTheSameStatus) {
  const std::string closed = closedOrigin_ + "/share";
  const std::string missing = server_.Url("/missing");
  const std::string noPreview = server_.Url("/nopreview");
  const std::string webp = server_.Url("/webpshare");
  const std::string share = server_.Url("/share");
  // %2F is an encoded slash, so the route is asked to redirect to /share. The expected message
  // names that target in full, as the same address that share holds.
  const std::string moved = server_.Url("/redirect?to=%2Fshare&code=308");
  const std::string noVideo = server_.Url("/videoshare?name=nocontent");
  const std::string expired = server_.Url("/videoshare?name=expired");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string english;  // the first line of standard error
    std::string chinese;
  };
  // Each row gives one command line, its status and the complete first line in both languages.
  // Addresses are joined in at run time because they come from the running server, so the
  // comparison covers word order and punctuation around them too.
  const Case cases[] = {
      {{"resolve", closed},
       7,
       "vidquill-cli resolve: cannot download: " + closed + " (cannot connect, error 12029)",
       "vidquill-cli resolve: 无法下载 " + closed + "（无法连接，错误 12029）"},
      {{"resolve", missing},
       22,
       "vidquill-cli resolve: HTTP 404 from " + missing,
       "vidquill-cli resolve: " + missing + " 返回 HTTP 404：链接已失效，请重新复制分享链接"},
      {{"get", noPreview},
       110,
       "vidquill-cli get: no video preview in: " + noPreview,
       "vidquill-cli get: " + noPreview + " 中没有视频预览图，请确认这是视频的分享页链接"},
      {{"resolve", webp},
       111,
       "vidquill-cli resolve: the preview of " + webp + " is not a .jpg (cover.webp)",
       "vidquill-cli resolve: " + webp + " 的预览图不是 .jpg（cover.webp）"},
      {{"resolve", moved},
       113,
       "vidquill-cli resolve: redirect not followed from " + moved + " to " + share,
       "vidquill-cli resolve: 未跟随从 " + moved + " 到 " + share + " 的重定向"},
      {{"resolve", "ftp://a/b"},
       1,
       "vidquill-cli resolve: cannot download: ftp://a/b (ftp:// is not supported: only http:// "
       "and https://)",
       "vidquill-cli resolve: 无法下载 ftp://a/b（不支持 ftp://，只支持 http:// 和 https://）"},
      {{"get", noVideo},
       114,
       "vidquill-cli get: no video in the answer from " + server_.Url("/v/nocontent.mp4") +
           " (HTTP 204)",
       "vidquill-cli get: " + server_.Url("/v/nocontent.mp4") + " 的响应中没有视频（HTTP 204）"},
      // The video's address has expired (and deriving it afresh gave the same one).
      {{"get", "--retry", "0", expired},
       22,
       "vidquill-cli get: HTTP 403 from " + server_.Url("/v/expired.mp4"),
       "vidquill-cli get: " + server_.Url("/v/expired.mp4") +
           " 返回 HTTP 403：视频地址已失效，请重新复制分享链接后再试"},
      {{"fetch", "-f", server_.Url("/status?code=500")},
       22,
       "vidquill-cli fetch: HTTP 500 from " + server_.Url("/status?code=500"),
       "vidquill-cli fetch: " + server_.Url("/status?code=500") + " 返回 HTTP 500"},
      {{"fetch"}, 2, "vidquill-cli fetch: no URL given", "vidquill-cli fetch: 没有指定网址"},
      // The option library's own errors.
      {{"resolve", "-j", "x"},
       2,
       "vidquill-cli resolve: --jobs takes a whole number from 1 to 64, not 'x'",
       "vidquill-cli resolve: --jobs 需要 1 到 64 之间的整数，而不是“x”"},
      {{"get", "--bogus"},
       2,
       "vidquill-cli get: unknown option '--bogus'",
       "vidquill-cli get: 未知选项“--bogus”"},
      {{"fetch", "-o"},
       2,
       "vidquill-cli fetch: --output needs a value",
       "vidquill-cli fetch: --output 需要一个值"},
      {{"download"},
       2,
       "vidquill-cli: unknown command 'download'",
       "vidquill-cli: 未知命令“download”"},
      {{"fetch", "--json", "-i", missing},
       2,
       "vidquill-cli fetch: --json and --include exclude each other",
       "vidquill-cli fetch: --json 和 --include 不能同时使用"},
      // A proxy that cannot be reached: WinINet's code does not tell it from the server.
      {{"fetch", "-x", closedOrigin_.substr(7), "http://v.example/x"},
       7,
       "vidquill-cli fetch: no response from http://v.example/x through proxy " +
           closedOrigin_.substr(7) + " (cannot connect, error 12029)",
       "vidquill-cli fetch: http://v.example/x（经由代理 " + closedOrigin_.substr(7) +
           "）没有响应（无法连接，错误 12029）"},
      // A time limit's note.
      {{"resolve", "--max-time", "1", server_.Url("/stall?ms=3000")},
       28,
       "vidquill-cli resolve: incomplete page from " + server_.Url("/stall?ms=3000") +
           " (2 of 100 bytes) (--max-time 1 s passed)",
       "vidquill-cli resolve: " + server_.Url("/stall?ms=3000") +
           " 的页面没有下载完整（2/100 字节）（已超过 --max-time 限定的 1 秒），请重试"},
      // The program's own reason beside the system's.
      {{"fetch", "-o", "dangling", share},
       23,
       "vidquill-cli fetch: cannot write 'dangling': a symbolic link to nothing",
       "vidquill-cli fetch: 无法写入“dangling”：符号链接指向的文件不存在"},
  };
  // Nothing here saves a file; a folder of its own, with a symbolic link that leads nowhere.
  char folderTemplate[] = "/tmp/vq-language-XXXXXX";
  // mkdtemp replaces the six X characters in place and returns the same buffer, so the template
  // has to be a writable array and not a pointer to a literal.
  const std::string folder = mkdtemp(folderTemplate);
  // The link's target is relative and is not created, so the link dangles. The row with "-o
  // dangling" names the link without a folder, which is why the runs below are given this folder.
  ASSERT_EQ(symlink("nowhere", (folder + "/dangling").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult english = RunProgram(VQ_CLI_PATH, c.args, {}, folder, {"LANG=C"});
    const ProgramResult chinese = RunProgram(VQ_CLI_PATH, c.args, {}, folder, Chinese());
    EXPECT_EQ(english.exitCode, c.status);
    EXPECT_EQ(chinese.exitCode, c.status);
    EXPECT_EQ(FirstLine(english.err), c.english);
    EXPECT_EQ(FirstLine(chinese.err), c.chinese);
    // Status 2 marks the rows with a mistake in the command line itself. They must also show the
    // hint, and the leading newline in the pattern proves that it starts a line of its own after
    // the error.
    if (c.status == 2) {
      EXPECT_THAT(english.err, HasSubstr("\nTry 'vidquill-cli"));
      EXPECT_THAT(chinese.err, HasSubstr("\n请运行“vidquill-cli"));
    }
  }
  // The link must still be the sole entry after every case has run in both languages: a leftover
  // download or temporary file would show up here.
  EXPECT_EQ(FolderFiles(folder), std::vector<std::string>{"dangling"});
  // unlink removes the link itself and does not follow it. It has to come first, since rmdir
  // refuses a folder that is not empty.
  unlink((folder + "/dangling").c_str());
  rmdir(folder.c_str());
}

TEST_F(CliLanguageTest, LanguageAndTheLocaleVariables) {
  const std::string closed = closedOrigin_ + "/share";
  const std::string english = "vidquill-cli resolve: cannot download: ";
  const std::string chinese = "vidquill-cli resolve: 无法下载 ";
  struct Case {
    std::vector<std::string> locale;
    std::string start;
  };
  // LANGUAGE is a colon-separated list in order of preference. In the last row fr comes first, yet
  // Chinese is expected, so a language without messages must be passed over for the next one.
  const Case cases[] = {
      {Chinese(), chinese},
      {Chinese({"LC_ALL=zh_CN.UTF-8"}), chinese},
      {Chinese({"LC_MESSAGES=zh_CN.UTF-8", "LANG=C"}), chinese},
      // LC_ALL wins over the others, and the C locale over LANGUAGE.
      {Chinese({"LC_ALL=C"}), english},
      {{"LC_ALL=C", "LANGUAGE=zh_CN"}, english},
      {Chinese({"LANGUAGE=en"}), english},
      {Chinese({"LANGUAGE=fr:zh_CN"}), chinese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.locale));
    const ProgramResult run = RunProgram(VQ_CLI_PATH, {"resolve", closed}, {}, {}, c.locale);
    EXPECT_EQ(run.exitCode, 7);
    // Only the start is compared, up to where the address follows. That is enough to tell the
    // languages apart, as the two texts differ right after the command's name.
    EXPECT_THAT(run.err, StartsWith(c.start));
  }
}

TEST_F(CliLanguageTest, ScriptsReadEnglishInAnyLanguage) {
  const std::string missing = server_.Url("/missing");
  const ProgramResult json =
      RunProgram(VQ_CLI_PATH, {"resolve", "--json", missing}, {}, {}, Chinese());
  EXPECT_EQ(json.exitCode, 22);
  // The JSON text is matched byte for byte: resolve puts no space after the colon, while the fetch
  // output checked below has one. A change of JSON layout breaks these checks even if the values
  // stay the same.
  EXPECT_THAT(json.out, HasSubstr("\"error\":\"HTTP 404 from " + missing + "\""));
  const ProgramResult body =
      RunProgram(VQ_CLI_PATH, {"fetch", "--json", closedOrigin_ + "/x"}, {}, {}, Chinese());
  EXPECT_EQ(body.exitCode, 7);
  EXPECT_THAT(body.out, HasSubstr("\"message\": \"cannot connect\""));
  EXPECT_THAT(body.err, HasSubstr("无法连接")) << "people still read their language";
}

TEST_F(CliLanguageTest, TextForPeopleInTheLocalesEncoding) {
  // The expected texts are UTF-8 literals, so they pass through Utf8ToGbk before the comparison
  // with the program's raw bytes. For example, 用 is E7 94 A8 in UTF-8 but D3 C3 in GBK; the ASCII
  // parts are the same in both.
  const std::vector<std::string> gbk = Chinese({}, "zh_CN.GBK");
  const ProgramResult help = RunProgram(VQ_CLI_PATH, {"get", "--help"}, {}, {}, gbk);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, StartsWith(Utf8ToGbk("用法：vidquill-cli get [选项]")));
  const ProgramResult failure =
      RunProgram(VQ_CLI_PATH, {"resolve", closedOrigin_ + "/share"}, {}, {}, gbk);
  EXPECT_EQ(failure.exitCode, 7);
  EXPECT_THAT(failure.err, StartsWith(Utf8ToGbk("vidquill-cli resolve: 无法下载 ")));
}

TEST_F(CliLanguageTest, ProgressInTheUsersLanguage) {
  const std::string big = server_.Url("/big?mib=3");
  // The body goes to /dev/null, so it does not mix with the progress text captured from the
  // 80-column terminal.
  const std::string english =
      StandardOutputOnATerminal(VQ_CLI_PATH, {"fetch", "-o", "/dev/null", big}, 80, {"LANG=C"});
  const std::string chinese =
      StandardOutputOnATerminal(VQ_CLI_PATH, {"fetch", "-o", "/dev/null", big}, 80, Chinese());
  EXPECT_THAT(english, HasSubstr("3.0 MiB of 3.0 MiB  "));
  EXPECT_THAT(english, HasSubstr(" left"));
  EXPECT_THAT(chinese, HasSubstr("3.0 MiB/3.0 MiB  "));
  // The word order differs by language: Chinese puts its word before the time, English puts "left"
  // after it. The 0:00 belongs to a report made when nothing remains.
  EXPECT_THAT(chinese, HasSubstr("  剩余 0:00"));
}

// The widest line of the text, in terminal columns; lines may end in "\r\n".
std::size_t Widest(const std::string& text) {
  std::size_t widest = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text. Then start becomes size() + 1
    // below and the loop ends; empty text never enters it and gives 0.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A terminal turns "\n" into "\r\n" on output, so the carriage return is dropped before
    // measuring. "ab\r\nabcd" is measured as "ab" and "abcd" and gives 4.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Width is not the byte count: 选项 is six bytes in UTF-8 but fills four columns, so size()
    // would overstate Chinese lines.
    widest = std::max(widest, cli::DisplayWidth(line));
    start = end + 1;
  }
  return widest;
}

TEST(CliHelpTest, WrappedToTheTerminalInEachLanguage) {
  const std::vector<std::vector<std::string>> helps = {
      {"--help"}, {"get", "--help"}, {"resolve", "--help"}, {"fetch", "--help"}, {"help", "help"}};
  for (const auto& locale : {std::vector<std::string>{"LANG=C"}, Chinese()}) {
    // The list for C has one entry and Chinese() returns three, so the length tells the two apart.
    // Adding a variable to the C list would break this test.
    const bool chinese = locale.size() > 1;
    std::size_t widest = 0;
    for (const std::vector<std::string>& args : helps) {
      SCOPED_TRACE(testing::PrintToString(args) + (chinese ? " in Chinese" : " in English"));
      // Not a terminal: 80 columns.
      const ProgramResult piped = RunProgram(VQ_CLI_PATH, args, {}, {}, locale);
      EXPECT_EQ(piped.exitCode, 0);
      EXPECT_EQ(piped.err, "");
      EXPECT_THAT(piped.out, StartsWith(chinese ? "用法：vidquill-cli " : "Usage: vidquill-cli "));
      EXPECT_LE(Widest(piped.out), 80u) << piped.out;
      widest = std::max(widest, Widest(piped.out));
      const std::string shown = StandardOutputOnATerminal(VQ_CLI_PATH, args, 50, locale);
      EXPECT_LE(Widest(shown), 50u) << shown;
      // The lower bound shows that the text really adapts to the terminal: its widest line must
      // take 41 to 50 columns, so help wrapped far too early fails as well.
      EXPECT_GT(Widest(shown), 40u) << shown;
      // Too narrow for two columns: a description goes below its option, never level with the
      // long names (which start in column 6).
      const std::string narrow = StandardOutputOnATerminal(VQ_CLI_PATH, args, 40, locale);
      EXPECT_LE(Widest(narrow), 40u) << narrow;
      const std::size_t options = narrow.find(chinese ? "选项：" : "Options:");
      EXPECT_NE(options, std::string::npos) << narrow;
      // EXPECT_NE does not stop the test, and substr throws when its start is npos. Falling back
      // to 0 lets a missing heading be reported as a plain failure and the checks go on.
      std::istringstream lines(narrow.substr(options == std::string::npos ? 0 : options));
      for (std::string line; std::getline(lines, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        // A blank line gives npos, which is not 6, so line[6] is read only where that character
        // exists. Text at this indent must be a long option name; a description there would look
        // like one.
        if (indent == 6) {
          EXPECT_EQ(line[6], '-') << narrow;
        }
      }
    }
    // Checked once per language over all five helps, because a short help alone may have no long
    // line. With the limit above, the widest piped line must take 71 to 80 columns.
    EXPECT_GT(widest, 70u) << "the help fills its 80 columns";
  }
}

}  // namespace
}  // namespace vq::test
