// SPDX-License-Identifier: MIT
#include "app/cli/exit_status.h"

#include <cstdio>
#include <iterator>

#include "app/cli/message.h"

namespace vq::cli {
namespace {

// One row of the table. It holds the English words rather than a translation because the table is
// built at compile time, and the language is only known when the program runs.
struct Meaning {
  ExitStatus status;
  const char* english;
};

// The one table of the statuses for people. The README's and the manual pages' tables are
// checked against it (tests/packaging).
constexpr Meaning kMeanings[] = {
    {ExitStatus::kSuccess, TrMark("success")},
    {ExitStatus::kUnsupportedScheme, TrMark("unsupported scheme")},
    {ExitStatus::kUsage, TrMark("usage error")},
    {ExitStatus::kBadAddress, TrMark("malformed or refused address")},
    {ExitStatus::kHostNotResolved, TrMark("host name not resolved")},
    {ExitStatus::kCannotConnect, TrMark("cannot connect")},
    {ExitStatus::kNotHttp, TrMark("the answer was not HTTP")},
    {ExitStatus::kBodyCut, TrMark("body cut short")},
    {ExitStatus::kHttpError, TrMark("HTTP status 400 or more")},
    {ExitStatus::kWriteError, TrMark("write error")},
    {ExitStatus::kTimeout, TrMark("timeout")},
    {ExitStatus::kTlsHandshake, TrMark("TLS handshake failed")},
    {ExitStatus::kTooManyRedirects, TrMark("too many redirects")},
    {ExitStatus::kEmptyReply, TrMark("empty reply")},
    {ExitStatus::kReceiveFailure, TrMark("receive failure")},
    {ExitStatus::kCertificate, TrMark("certificate not trusted")},
    {ExitStatus::kTooLarge, TrMark("larger than a limit")},
    {ExitStatus::kNoPreview, TrMark("no video preview in the page")},
    {ExitStatus::kPreviewNotJpg, TrMark("the preview is not a .jpg")},
    {ExitStatus::kUnsafeFileName, TrMark("unsafe or taken file name")},
    {ExitStatus::kRedirectNotFollowed, TrMark("redirect not followed")},
    {ExitStatus::kNoVideo, TrMark("no video in the answer")},
    {ExitStatus::kOther, TrMark("any other failure")},
};

// Compares each row with the one before it, so the loop starts at 1. The >= refuses a repeated
// code as well as a wrong order: 3 then 6 passes, 6 then 6 fails.
constexpr bool Ascending() {
  for (std::size_t i = 1; i < std::size(kMeanings); ++i) {
    if (Code(kMeanings[i - 1].status) >= Code(kMeanings[i].status)) return false;
  }
  return true;
}
// Stops the build when a row is misplaced or doubled. Rows are compared with each other, not with
// the enum, so a new enumerator needs its row added by hand.
static_assert(Ascending(), "each status once, in ascending order");

}  // namespace

// Rows come out in table order, and each line ends in a newline, the last one too.
std::string ExitStatusTable() {
  std::string table = Tr("Exit statuses:");
  table += '\n';
  for (const Meaning& row : kMeanings) {
    char code[16];
    // Two spaces, then the code left-aligned in five columns, so the meanings line up: 3 gives "
    // 3    " and 110 gives "  110  ", seven characters each. Even the longest 32-bit int, 11
    // characters with its sign, fits the 16 bytes.
    std::snprintf(code, sizeof code, "  %-5d", Code(row.status));
    table += code;
    // Translated here, at each call, so the language has to be chosen before the table is asked
    // for.
    table += Tr(row.english);
    table += '\n';
  }
  return table;
}

}  // namespace vq::cli
