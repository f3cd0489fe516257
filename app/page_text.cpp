// SPDX-License-Identifier: MIT
#include "app/page_text.h"

#include <algorithm>
#include <cstring>

#include "text/byte_find.h"

namespace vq {
namespace {

constexpr auto npos = std::string_view::npos;

// Pieces small enough to stay in the cache between their search and their reading.
constexpr std::size_t kPiece = std::size_t{64} << 10;

}  // namespace

PageReader::PageReader(std::string_view body)
    : body_(body), end_(npos), utf8_(detail::StartUtf8Scan()) {}

void PageReader::ReadTo(std::size_t upTo, std::size_t pieceEnd) {
  if (end_ != npos || upTo <= clean_) return;
  if (!utf8_.illFormed) {
    // The whole piece, while it is in the cache; the reading finds the zero byte as it goes.
    detail::ReadUtf8(body_, std::max(upTo, pieceEnd), utf8_);
    clean_ = utf8_.end != detail::kTextOpen ? utf8_.end : utf8_.at;
    if (utf8_.end != detail::kTextOpen) end_ = utf8_.end;
    if (end_ != npos || clean_ >= upTo) return;
  }
  // Not UTF-8 whatever follows: only the zero byte is looked for.
  const void* zeroByte = std::memchr(body_.data() + clean_, 0, upTo - clean_);
  if (zeroByte != nullptr) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(zeroByte) - body_.data());
    clean_ = end_;
  } else {
    clean_ = upTo;
    if (clean_ == body_.size()) end_ = clean_;
  }
}

std::size_t PageReader::Find(std::string_view sought, std::size_t from) {
  for (std::size_t p = from; p < body_.size();) {
    // Pieces fall on whole multiples of kPiece, as the reading ahead expects.
    const std::size_t end = std::min(body_.size(), (p / kPiece + 1) * kPiece);
    // Also an occurrence that began in the piece before.
    const std::size_t back = std::min(p - from, sought.size() - 1);
    const std::size_t found = FindBytes(body_.substr(0, end), sought, p - back, true);
    const std::size_t checked = found == npos ? end : found + sought.size();
    ReadTo(checked, end);
    if (end_ != npos && end_ < checked) return npos;  // past the zero byte
    if (found != npos) return found;
    p = end;
  }
  return npos;
}

bool PageReader::ReadsAsUtf8() {
  if (!utf8_.illFormed) detail::ReadUtf8(body_, body_.size(), utf8_);
  return !utf8_.illFormed && utf8_.multiByte;
}

std::size_t PageReader::TextEnd() {
  ReadTo(body_.size(), body_.size());
  return end_ == npos ? body_.size() : end_;
}

PageText ReadPageText(std::string_view body) {
  PageReader reader(body);
  const bool utf8 = reader.ReadsAsUtf8();
  return {body.substr(0, reader.TextEnd()), utf8};
}

bool IsGbkUnitStart(std::string_view text, std::size_t p) {
  // A byte below 0x80 always ends a unit, so the high bytes before p pair up from the first.
  std::size_t run = 0;
  while (run < p && static_cast<unsigned char>(text[p - run - 1]) >= 0x80) ++run;
  return run % 2 == 0;
}

}  // namespace vq
