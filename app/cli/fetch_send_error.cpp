#include "app/cli/fetch_send_error.h"

namespace vq::cli {
namespace {

using namespace wininet;

DWORD sendError = 0;

BOOL VQ_WINAPI WatchedSendText(HINTERNET request, LPCSTR headers, DWORD headersLength, LPCSTR body,
                               DWORD bodyLength) {
  const BOOL sent = PlatformWinInetEntries().HttpSendRequestA_Text(request, headers, headersLength,
                                                                   body, bodyLength);
  if (!sent) sendError = WinInetLastError();
  return sent;
}

BOOL VQ_WINAPI WatchedSendBytes(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID body,
                                DWORD bodyLength) {
  const BOOL sent =
      PlatformWinInetEntries().HttpSendRequestA(request, headers, headersLength, body, bodyLength);
  if (!sent) sendError = WinInetLastError();
  return sent;
}

WinInetEntries Watched() {
  WinInetEntries entries = PlatformWinInetEntries();
  entries.HttpSendRequestA_Text = WatchedSendText;
  entries.HttpSendRequestA = WatchedSendBytes;
  return entries;
}

const WinInetEntries& WatchedEntries() {
  static const WinInetEntries entries = Watched();
  return entries;
}

}  // namespace

SendErrorWatch::SendErrorWatch() : scope_(WatchedEntries()) { sendError = 0; }

SendErrorWatch::~SendErrorWatch() = default;

DWORD SendErrorWatch::SendError() const { return sendError; }

}  // namespace vq::cli
