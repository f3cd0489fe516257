#pragma once
// The page text of a body (its bytes before the first zero byte) and how to read it.
#include <atomic>
#include <cstddef>
#include <future>
#include <string_view>

namespace vq {

struct PageText {
  std::string_view text;  // a view into the body: nothing is copied
  // Valid UTF-8 holding at least one multi-byte sequence. Such a page is searched byte by byte;
  // every other page is stepped as GBK units.
  bool utf8 = false;
};

PageText ReadPageText(std::string_view body);
// ReadPageText(body).utf8, reading no further into a page that is not UTF-8 than it takes to
// tell. The first clean bytes of the body hold no zero byte and have just been read.
bool ReadsAsUtf8(std::string_view body, std::size_t clean = 0);

// ReadsAsUtf8 of a body, of which a large one is checked in two parts when a second core is at
// hand: the front on a second thread from construction on, while this one goes on with other
// work (searching the body), and the rest on this one in Finish.
class Utf8Check {
 public:
  explicit Utf8Check(std::string_view body);
  // concurrent: whether to check the front on a second thread, whatever the body's size.
  Utf8Check(std::string_view body, bool concurrent);
  Utf8Check(const Utf8Check&) = delete;
  Utf8Check& operator=(const Utf8Check&) = delete;
  // A check not finished is given up; the thread is joined either way.
  ~Utf8Check();

  // ReadsAsUtf8(body, clean).
  bool Finish(std::size_t clean = 0);

 private:
  // What the front tells: the outcome, or that the rest decides, with or without a multi-byte
  // sequence in the front.
  enum class Front { kNotUtf8, kUtf8, kRestAscii, kRestMultiByte };
  static Front CheckFront(std::string_view front, const std::atomic<bool>& stop);

  std::string_view body_;
  std::size_t cut_ = 0;  // the second thread checks [0, cut_)
  std::atomic<bool> stop_{false};
  std::future<Front> front_;  // last: it is joined before the rest goes
};

// Offset of the first occurrence of sought (not empty) in the page text at or after from, byte
// by byte and with A-Z folded, or npos. The body holds no zero byte before from. Only as much
// of the body is read as the search needs.
std::size_t FindInPageText(std::string_view body, std::string_view sought, std::size_t from);

// Whether offset p of a text stepped as GBK units (a byte of 0x80 or more and the byte after it
// as one) is where a unit starts.
bool IsGbkUnitStart(std::string_view text, std::size_t p);

}  // namespace vq
