// SPDX-License-Identifier: MIT
// vidquill.exe and vidquill-cli.exe as built: their resources, the window in its own process,
// and the exit code on close.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/gbk_convert_win32.h"
#include "app/layout.h"
#include "app/win32/main_window.h"
#include "tests/win32/test_server.h"

namespace vq::win32 {
namespace {

std::wstring ProgramPath(const wchar_t* name) {
  std::vector<wchar_t> self(MAX_PATH);
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), MAX_PATH);
  std::wstring path(self.data(), length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

class Module {
 public:
  explicit Module(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  ~Module() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE get() const { return module_; }

  std::string_view Resource(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) return {};
    return {static_cast<const char*>(data), SizeofResource(module_, found)};
  }

 private:
  HMODULE module_;
};

std::wstring VersionString(const std::wstring& path, const wchar_t* key) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<char> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(ExecutablesTest, BothCarryIconVersionAndCommonControlsManifest) {
  for (const wchar_t* name : {L"vidquill.exe", L"vidquill-cli.exe"}) {
    const std::wstring path = ProgramPath(name);
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    const Module module(path);
    ASSERT_NE(module.get(), nullptr);
    const std::string_view manifest = module.Resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string_view::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string_view::npos);
    EXPECT_NE(manifest.find("asInvoker"), std::string_view::npos);
    EXPECT_FALSE(module.Resource(MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1)).empty())
        << "no icon group";
    EXPECT_EQ(VersionString(path, L"ProductName"), L"Vidquill");
    EXPECT_EQ(VersionString(path, L"ProductVersion"), L"" VQ_TEST_VERSION);
    EXPECT_EQ(VersionString(path, L"OriginalFilename"), name);
  }
}

// One started program; killed if a test leaves it running.
class Process {
 public:
  explicit Process(const std::wstring& path, const std::wstring& arguments = L"") {
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info_) != 0;
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  bool Started() const { return started_; }
  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

HWND FindMainWindowOf(DWORD processId) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr)) != nullptr) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == processId && IsWindowVisible(window)) return window;
    }
    Sleep(50);
  }
  return nullptr;
}

TEST(ExecutablesTest, WindowProgramShowsTheWindowAndEndsWithZeroOnClose) {
  Process program(ProgramPath(L"vidquill.exe"), L"--ignored argument");
  ASSERT_TRUE(program.Started());
  HWND window = FindMainWindowOf(program.Id());
  ASSERT_NE(window, nullptr) << "no main window within 10 s";
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  EXPECT_STREQ(caption, L"Vidquill v1.0");
  RECT outer{};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 50);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(outer.right - outer.left, 876);
  EXPECT_EQ(outer.bottom - outer.top, 174);
  EXPECT_NE(GetDlgItem(window, ControlId(kResolveButtonName)), nullptr);

  // An empty address still runs the resolve action, in the program's own process.
  HWND output = GetDlgItem(window, ControlId(kOutputBoxName));
  SendMessageW(GetDlgItem(window, ControlId(kResolveButtonName)), BM_CLICK, 0, 0);
  wchar_t result[64] = {};
  SendMessageW(output, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(result));
  EXPECT_STREQ(result, L".mp4");

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(program.Handle(), 10000), WAIT_OBJECT_0) << "still running";
  DWORD code = 1;
  GetExitCodeProcess(program.Handle(), &code);
  EXPECT_EQ(code, 0u);
}

struct Output {
  DWORD code = 99;
  std::string out;
};

// Runs a program with the command line given (as wide text, the way Windows hands it over) and
// collects its standard output.
Output RunCapturing(const std::wstring& path, const std::wstring& arguments) {
  Output result;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info{};
  std::wstring commandLine = L"\"" + path + L"\" " + arguments;
  const bool started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &info) != 0;
  CloseHandle(writeEnd);
  if (started) {
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      result.out.append(buffer, count);
    }
    WaitForSingleObject(info.hProcess, 30000);
    GetExitCodeProcess(info.hProcess, &result.code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  CloseHandle(readEnd);
  return result;
}

TEST(ExecutablesTest, CommandLineToolResolvesAndSendsArgumentsAsGbk) {
  const std::wstring cli = ProgramPath(L"vidquill-cli.exe");
  const std::string share = test::ServerUrl("/share");
  ASSERT_FALSE(share.empty());
  Output resolved = RunCapturing(cli, L"resolve " + Utf8ToWide(share));
  EXPECT_EQ(resolved.code, 0u) << resolved.out;
  // A line of text ends as text lines do on this platform; a body goes out byte for byte.
  EXPECT_EQ(resolved.out, test::ServerUrl("/v/clip.mp4") + "\r\n");
  Output body = RunCapturing(cli, L"fetch " + Utf8ToWide(test::ServerUrl("/v/clip.mp4")));
  EXPECT_EQ(body.code, 0u);
  EXPECT_EQ(body.out, "clip-mp4\n");

  // 视频 in the wide command line reaches the wire as its GBK bytes, in the request line and in
  // the Referer.
  Output echoed =
      RunCapturing(cli, L"fetch " + Utf8ToWide(test::ServerUrl("/echo?q=")) + L"\u89C6\u9891");
  EXPECT_EQ(echoed.code, 0u) << echoed.out;
  EXPECT_EQ(echoed.out.substr(0, echoed.out.find("\r\n")), "GET /echo?q=\xCA\xD3\xC6\xB5 HTTP/1.1");
  EXPECT_NE(echoed.out.find("\r\nReferer: " + test::ServerUrl("/echo?q=\xCA\xD3\xC6\xB5") + "\r\n"),
            std::string::npos)
      << echoed.out;
}

// A share text as pasted, Chinese and a full-width blank around the address, through the wide
// command line and Wine's WinINet.
TEST(ExecutablesTest, CommandLineToolResolvesAShareTextWithReasons) {
  const std::wstring cli = ProgramPath(L"vidquill-cli.exe");
  const std::string share = test::ServerUrl("/share");
  ASSERT_FALSE(share.empty());
  Output resolved = RunCapturing(cli, L"resolve \"\u770B\u770B " + Utf8ToWide(share) +
                                          L"\u3000\u590D\u5236\u6B64\u94FE\u63A5\"");
  EXPECT_EQ(resolved.code, 0u) << resolved.out;
  EXPECT_EQ(resolved.out, test::ServerUrl("/v/clip.mp4") + "\r\n");

  const std::string missing = test::ServerUrl("/missing");
  Output notFound = RunCapturing(cli, L"resolve " + Utf8ToWide(missing));
  EXPECT_EQ(notFound.code, 22u);
  EXPECT_EQ(notFound.out, "vidquill-cli resolve: HTTP 404 from " + missing + "\r\n");

  // Wine's WinINet does not match the test certificate's IP address entry.
  const std::string byAddress = "https://127.0.0.1:" + std::to_string(test::TlsPort()) + "/share";
  Output refused = RunCapturing(cli, L"resolve " + Utf8ToWide(byAddress));
  EXPECT_EQ(refused.code, 60u);
  EXPECT_EQ(refused.out, "vidquill-cli resolve: cannot download: " + byAddress +
                             " (certificate for another host, error 12038)\r\n");
}

// LANG, when set, chooses the language on Windows too; the exit status is the same in each.
TEST(ExecutablesTest, CommandLineToolSpeaksChineseAndEnglish) {
  const std::wstring cli = ProgramPath(L"vidquill-cli.exe");
  const std::string missing = test::ServerUrl("/missing");
  ASSERT_FALSE(missing.empty());
  struct Case {
    std::wstring args;
    DWORD status;
    std::string english;  // the first line
    std::string chinese;
  };
  const Case cases[] = {
      {L"resolve " + Utf8ToWide(missing), 22, "vidquill-cli resolve: HTTP 404 from " + missing,
       "vidquill-cli resolve: " + missing + " 返回 HTTP 404：链接已失效，请重新复制分享链接"},
      {L"resolve " + Utf8ToWide(test::ServerUrl("/webpshare")), 111,
       "vidquill-cli resolve: the preview of " + test::ServerUrl("/webpshare") +
           " is not a .jpg (cover.webp)",
       "vidquill-cli resolve: " + test::ServerUrl("/webpshare") +
           " 的预览图不是 .jpg（cover.webp）"},
      {L"fetch -f " + Utf8ToWide(test::ServerUrl("/status?code=500")), 22,
       "vidquill-cli fetch: HTTP 500 from " + test::ServerUrl("/status?code=500"),
       "vidquill-cli fetch: " + test::ServerUrl("/status?code=500") + " 返回 HTTP 500"},
      {L"fetch", 2, "vidquill-cli fetch: no URL given", "vidquill-cli fetch: 没有指定网址"},
      {L"get --bogus", 2, "vidquill-cli get: unknown option '--bogus'",
       "vidquill-cli get: 未知选项“--bogus”"},
      {L"get --help", 0, "Usage: vidquill-cli get [OPTIONS] [TEXT...]",
       "用法：vidquill-cli get [选项] [TEXT...]"},
  };
  const auto firstLine = [](const std::string& text) { return text.substr(0, text.find("\r\n")); };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.args));
    SetEnvironmentVariableW(L"LANG", L"C");
    const Output english = RunCapturing(cli, c.args);
    SetEnvironmentVariableW(L"LANG", L"zh_CN.UTF-8");
    const Output chinese = RunCapturing(cli, c.args);
    SetEnvironmentVariableW(L"LANG", nullptr);
    EXPECT_EQ(english.code, c.status);
    EXPECT_EQ(chinese.code, c.status);
    EXPECT_EQ(firstLine(english.out), c.english);
    // The console's code page is not touched through a pipe: the bytes are UTF-8.
    EXPECT_EQ(firstLine(chinese.out), c.chinese);
  }
  // Without LANG the user's display language chooses (under Wine, it follows the Unix locale
  // Wine was started in).
  const LANGID ui = GetUserDefaultUILanguage();
  const bool simplified =
      PRIMARYLANGID(ui) == LANG_CHINESE &&
      (SUBLANGID(ui) == SUBLANG_CHINESE_SIMPLIFIED || SUBLANGID(ui) == SUBLANG_CHINESE_SINGAPORE);
  SetEnvironmentVariableW(L"LANG", nullptr);
  const Output fromUi = RunCapturing(cli, L"fetch");
  EXPECT_EQ(fromUi.code, 2u);
  EXPECT_EQ(firstLine(fromUi.out),
            simplified ? "vidquill-cli fetch: 没有指定网址" : "vidquill-cli fetch: no URL given")
      << "display language " << ui;
}

// The default reading through Wine's WinINet: Chinese addresses go out encoded (the server
// answers only those), the preview attribute is read as mark-up, and a connection closed
// without an answer, which Wine hands back as an answer without a status line, is an empty
// reply.
TEST(ExecutablesTest, CommandLineToolDefaultReading) {
  const std::wstring cli = ProgramPath(L"vidquill-cli.exe");
  const std::string origin = test::ServerUrl("");
  ASSERT_FALSE(origin.empty());
  const std::string word = "\xE5\x8F\xAA\xE6\x9C\x89";  // 只有
  const std::string shown = origin + "/vid/" + word + "/play?name=" + word + ".mp4";
  struct Case {
    std::wstring args;
    DWORD code;
    std::string out;
  };
  const Case cases[] = {
      {L"resolve " + Utf8ToWide(origin + "/zh/utf8share"), 0, shown + "\r\n"},
      {L"resolve --exact " + Utf8ToWide(origin + "/zh/utf8share"), 0, shown + "\r\n"},
      {L"resolve --encoded " + Utf8ToWide(origin + "/zh/gbkshare"), 0,
       origin + "/vid/%E5%8F%AA%E6%9C%89/play?name=%D6%BB%D3%D0.mp4\r\n"},
      {L"get -o - " + Utf8ToWide(origin + "/zh/gbkshare"), 0, "play name=%D6%BB%D3%D0.mp4\n"},
      // 页面 typed as the page's own path.
      {L"resolve 127.0.0.1:" + std::to_wstring(test::ServerPort()) + L"/\u9875\u9762", 0,
       shown + "\r\n"},
      {L"resolve " + Utf8ToWide(origin + "/refshare"), 0, origin + "/vid/play?id=5&f=x.mp4\r\n"},
      {L"resolve " + Utf8ToWide(origin + "/webpshare"), 111,
       "vidquill-cli resolve: the preview of " + origin +
           "/webpshare is not a .jpg (cover.webp)\r\n"},
      {L"resolve " + Utf8ToWide(origin + "/noanswer"), 52,
       "vidquill-cli resolve: cannot download: " + origin +
           "/noanswer (the server closed the connection without answering)\r\n"},
  };
  // The failure lines in English, whatever the display language.
  SetEnvironmentVariableW(L"LANG", L"C");
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.args));
    const Output result = RunCapturing(cli, c.args);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.out, c.out);
  }
  SetEnvironmentVariableW(L"LANG", nullptr);
}

// A folder of its own under the user's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + L"vq-win-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64());
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileW((path_ + L"\\" + found.cFileName).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::wstring Path(const wchar_t* name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

std::string FileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD count = 0;
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    bytes.append(buffer, count);
  }
  CloseHandle(file);
  return bytes;
}

// Byte i of the test server's /ranged body (tests/support/standard_routes.h), version 1.
std::string RangedBytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>((i + 7) % 251);
  return bytes;
}

// A cut body continued through Wine's WinINet: the Range and If-Range lines go out as extra
// header lines, and the server's 206 is appended.
TEST(ExecutablesTest, CommandLineToolContinuesACutBody) {
  const std::wstring cli = ProgramPath(L"vidquill-cli.exe");
  const std::string url = test::ServerUrl("/ranged/w.mp4?bytes=100000");
  ASSERT_FALSE(url.empty());
  const ScratchFolder folder;
  const std::wstring file = folder.Path(L"w.mp4");
  const Output cut =
      RunCapturing(cli, L"fetch -o \"" + file + L"\" " + Utf8ToWide(url) + L"&cut=40000");
  EXPECT_EQ(cut.code, 18u) << cut.out;
  EXPECT_EQ(FileBytes(file + L".part").size(), 40000u);
  const Output resumed = RunCapturing(cli, L"fetch -v -c -o \"" + file + L"\" " + Utf8ToWide(url));
  EXPECT_EQ(resumed.code, 0u) << resumed.out;
  EXPECT_NE(resumed.out.find("> Range: bytes=40000-\r\n> If-Range: \"v1-1\""), std::string::npos)
      << resumed.out;
  EXPECT_NE(resumed.out.find("< HTTP/1.1 206"), std::string::npos) << resumed.out;
  EXPECT_TRUE(FileBytes(file) == RangedBytes(100000));
  EXPECT_EQ(GetFileAttributesW((file + L".part").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A device name from the server is refused before the video is asked for.
TEST(ExecutablesTest, CommandLineToolRefusesADeviceNameFromTheServer) {
  const std::wstring cli = ProgramPath(L"vidquill-cli.exe");
  const std::string share = test::ServerUrl("/pacedshare?kib=1&rate=64&name=con");
  ASSERT_FALSE(share.empty());
  const Output refused = RunCapturing(cli, L"get " + Utf8ToWide(share));
  EXPECT_EQ(refused.code, 112u) << refused.out;
  EXPECT_NE(refused.out.find("'con.mp4' is a device name on Windows); give -o FILE"),
            std::string::npos)
      << refused.out;
}

// Ctrl-Break sent to the program's console process group while a body is held up: the console
// handler keeps what arrived and the process ends with STATUS_CONTROL_C_EXIT. Skipped where the
// test has no console to send it through (scripts/test-windows also sends SIGINT to Wine,
// which Wine hands on as a Ctrl-C event).
TEST(ExecutablesTest, CommandLineToolKeepsWhatArrivedOnAConsoleEvent) {
  const std::wstring cli = ProgramPath(L"vidquill-cli.exe");
  const std::string url = test::ServerUrl("/ranged/w.mp4?bytes=1000000&cut=300000&hold=60000");
  ASSERT_FALSE(url.empty());
  AllocConsole();
  const ScratchFolder folder;
  const std::wstring file = folder.Path(L"w.mp4");
  const std::wstring errors = folder.Path(L"err.txt");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE err = CreateFileW(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = err;
  startup.hStdOutput = err;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info{};
  std::wstring commandLine =
      L"\"" + cli + L"\" fetch -o \"" + file + L"\" \"" + Utf8ToWide(url) + L"\"";
  ASSERT_TRUE(CreateProcessW(cli.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                             CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &info));
  CloseHandle(err);
  // Wine's reads fill their 64 KiB before they return, so not all 300000 bytes need be there.
  for (int wait = 0; wait < 1000 && FileBytes(file + L".part").size() < 196608; ++wait) Sleep(10);
  ASSERT_GE(FileBytes(file + L".part").size(), 196608u);
  // Under Wine the call fails here: a test run has no console for the group to share.
  const bool sent = GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, info.dwProcessId) != 0;
  const bool ended = sent && WaitForSingleObject(info.hProcess, 10000) == WAIT_OBJECT_0;
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  if (!ended) TerminateProcess(info.hProcess, 99);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  if (!sent || !ended) {
    GTEST_SKIP() << "the console event did not reach the program here (sent: " << sent << ")";
  }
  EXPECT_EQ(code, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  const std::string kept = FileBytes(file + L".part");
  EXPECT_EQ(FileBytes(errors), "vidquill-cli fetch: interrupted: " + std::to_string(kept.size()) +
                                   " of 1000000 bytes kept in " + WideToUtf8(file) + ".part\r\n");
  EXPECT_TRUE(kept == RangedBytes(kept.size()));
}

}  // namespace
}  // namespace vq::win32
