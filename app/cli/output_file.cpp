// SPDX-License-Identifier: MIT
#include "app/cli/output_file.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "app/cli/report.h"
#include "app/cli/resume.h"

namespace vq::cli {
namespace {

// How long an interruption waits for a block being written (a pipe or a slow disk may hold it).
constexpr auto kInterruptWait = std::chrono::seconds(5);

}  // namespace

// Reads in blocks until fread returns 0, which can mean the end or an error; ferror tells the two
// apart. After a read error the bytes collected so far are dropped, so a caller gets the whole
// content or nullopt. An empty file gives an empty buffer, not nullopt.
std::optional<ByteBuffer> ReadWholeFile(const std::string& name, std::string& error) {
  std::FILE* file = name == "-" ? stdin : OpenNativeFile(name, "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  ByteBuffer content;
  char chunk[65536];
  std::size_t count = 0;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) content.Append(chunk, count);
  const bool failed = std::ferror(file) != 0;
  // The reason is taken before fclose, which may change errno.
  if (failed) error = std::strerror(errno);
  if (file != stdin) std::fclose(file);
  if (failed) return std::nullopt;
  return content;
}

std::string PartName(const std::string& name) { return name + ".part"; }

OutputFile::OutputFile(std::string name, std::string target)
    : name_(std::move(name)), target_(std::move(target)) {}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& name, std::uint64_t keep,
                                             std::optional<OpenFailure>& failure) {
  // Each refusal goes through here, so a null result comes with failure set; busy is true only for
  // a part that another run holds.
  const auto fail = [&](Message message, bool busy = false) {
    failure = OpenFailure{std::move(message), busy};
    return nullptr;
  };
  if (name == "-") {
    std::unique_ptr<OutputFile> out(new OutputFile(name, name));
    out->standardOutput_ = true;
    return out;
  }
  std::string error;
  // Everything below works on the target after links, so the part lies beside the file that is
  // finally replaced and the move in Commit stays within one folder.
  const std::optional<std::string> target = platform::LinkTarget(name, error);
  if (!target) return fail(Msg("cannot write '%1': %2", Native(name), Native(error)));
  std::unique_ptr<OutputFile> out(new OutputFile(name, *target));
  const platform::FileKind kind = platform::KindOf(*target);
  if (kind == platform::FileKind::kOther) {
    out->direct_ = platform::OpenDirect(*target, error);
    if (out->direct_ == nullptr) {
      return fail(Msg("cannot write '%1': %2", Native(*target), Native(error)));
    }
    return out;
  }
  out->part_ = PartName(*target);
  // The part later takes the target's place by a move and brings its own mode along, so it gets
  // the mode the target should have from the start.
  const std::uint32_t mode = platform::ModeFor(*target);
  using Opened = platform::LockedFile::Open;
  const Opened opened = platform::LockedFile::Create(out->part_, keep, mode, out->partFile_, error);
  if (opened == Opened::kOk) {
    // A note about an older body would describe bytes that are about to go; only once the part
    // is ours, as the note of a part another run writes is that run's.
    if (keep == 0) platform::RemoveFile(ResumeNoteName(*target));
    out->kept_ = keep;
    return out;
  }
  if (opened == Opened::kBusy) {
    return fail(Msg("%1 is being written by another running download", Native(out->part_)), true);
  }
  // A name near the length limit leaves no room for ".part": a name of the folder's own then,
  // which nothing can continue.
  if (keep == 0 && opened == Opened::kTooLong) {
    // Only the folder is taken over: "d/NAME" gives the prefix "d/.vq-", and a bare name gives
    // ".vq-" in the current folder.
    const std::size_t slash = target->find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : target->substr(0, slash + 1);
    std::string unique;
    out->partFile_ = platform::LockedFile::CreateUnique(folder + ".vq-", unique, error);
    if (out->partFile_) {
      out->part_ = unique;
      out->ownName_ = true;
      return out;
    }
  }
  return fail(Msg("cannot write '%1': %2", Native(out->part_), Native(error)));
}

OutputFile::~OutputFile() {
  // An output neither committed nor kept ends as a cut body does. The state is checked first
  // because Interrupt keeps the lock after ending the output: calling KeepPart then would block
  // for good.
  if (state_ == State::kOpen) KeepPart();
}

void OutputFile::SetExpectedSize(std::optional<std::uint64_t> size) {
  const std::lock_guard lock(mutex_);
  expected_ = size;
}

std::uint64_t OutputFile::Size() const {
  const std::lock_guard lock(mutex_);
  // kept_ counts the bytes an earlier run left and written_ those of this one: 1000 kept and 250
  // written give 1250.
  return kept_ + written_;
}

bool OutputFile::Write(std::string_view bytes) {
  const std::lock_guard lock(mutex_);
  // A failed write to a part or a device is final: later blocks are refused, so no bytes can land
  // after a gap.
  if (state_ != State::kOpen || writeFailure_) return false;
  if (bytes.empty()) return true;
  if (standardOutput_) {
    // Sent on at once: a reader sees the body as it comes, and nothing waits in a buffer.
    if (!WriteOut(bytes) || !FlushOut()) return false;
    written_ += bytes.size();
    return true;
  }
  if (direct_ != nullptr) {
    // fwrite may only fill the stream's buffer, so a full count is no proof of arrival; the fclose
    // in Commit reports what fails later.
    const std::size_t count = std::fwrite(bytes.data(), 1, bytes.size(), direct_);
    written_ += count;
    if (count == bytes.size()) return true;
    writeFailure_ = Msg("writing '%1' failed: %2", Native(target_), Native(std::strerror(errno)));
    return false;
  }
  std::size_t count = 0;
  std::string error;
  const bool ok = partFile_->Write(bytes, count, error);
  // A failed write may still have put down some of the block, and those bytes are in the file.
  // With 1000 kept and 300 of a first 500-byte block written, the message below says 1300.
  written_ += count;
  if (!ok) {
    writeFailure_ = Msg("writing %1 failed: %2; %3 bytes kept in %1", Native(part_), Native(error),
                        kept_ + written_);
  }
  return ok;
}

std::optional<Message> OutputFile::Commit(bool replace, bool& taken) {
  const std::lock_guard lock(mutex_);
  taken = false;
  if (state_ != State::kOpen) return Msg("the output was already ended");
  // Ended before anything is tried, so after a failed commit neither the destructor nor a later
  // KeepPart removes the part.
  state_ = State::kEnded;
  std::string error;
  // Write flushes each block itself, so nothing is left to send here.
  if (standardOutput_) return std::nullopt;
  if (direct_ != nullptr) {
    const bool closed = std::fclose(direct_) == 0;
    direct_ = nullptr;
    if (closed) return std::nullopt;
    return Msg("writing '%1' failed: %2", Native(target_), Native(std::strerror(errno)));
  }
  const std::uint64_t size = kept_ + written_;
  // Closing can still report a failure of earlier writes, so it comes before the move: such a body
  // must not take the target's name.
  if (!partFile_->Close(error)) {
    return Msg("writing %1 failed: %2; %3 bytes kept in %1", Native(part_), Native(error), size);
  }
  const bool moved = replace ? platform::MoveOver(part_, target_, error)
                             : platform::MoveIfFree(part_, target_, error, taken);
  if (!moved) {
    // The whole body stays where it is; the message names it.
    if (taken) {
      return Msg(
          "%1 exists; not overwritten (--force replaces it); the whole body (%2 bytes) is "
          "kept in %3",
          Native(target_), size, Native(part_));
    }
    return Msg("cannot save %1: %2; the whole body (%3 bytes) is kept in %4", Native(target_),
               Native(error), size, Native(part_));
  }
  // Only after the move: when that fails, the part stays and its note stays with it.
  platform::RemoveFile(ResumeNoteName(target_));
  return std::nullopt;
}

std::string OutputFile::KeepPart() {
  const std::lock_guard lock(mutex_);
  return KeepPartLocked();
}

std::string OutputFile::KeepPartLocked() {
  if (state_ != State::kOpen) return ThroughPart() ? part_ : std::string();
  state_ = State::kEnded;
  std::string ignored;
  if (direct_ != nullptr) {
    std::fclose(direct_);
    direct_ = nullptr;
  }
  if (standardOutput_) FlushOut();
  if (!partFile_) return {};
  partFile_->Close(ignored);
  // An empty part holds nothing to continue from. Clearing part_ makes ThroughPart false from here
  // on, so a repeated call returns an empty name as well.
  if (kept_ + written_ == 0) {
    platform::RemoveFile(part_);
    // The note goes with NAME.part, which is not this output's file when the part has a unique
    // name.
    if (!ownName_) platform::RemoveFile(ResumeNoteName(target_));
    part_.clear();
    return {};
  }
  return part_;
}

Message OutputFile::Interrupt() {
  // Never unlocked: the program ends on this thread, and its own thread must not go on with
  // the output meanwhile.
  if (!mutex_.try_lock_for(kInterruptWait)) {
    return Msg("interrupted while %1 could not be written to",
               Native(ThroughPart() ? part_ : target_));
  }
  if (state_ != State::kOpen) return Msg("interrupted");
  const std::uint64_t size = kept_ + written_;
  // The lock is already held and a timed_mutex is not recursive, so KeepPart itself would block
  // here.
  const std::string kept = KeepPartLocked();
  const Message where = standardOutput_ ? Msg("standard output") : Message("%1", Native(target_));
  if (!kept.empty()) {
    if (expected_)
      return Msg("interrupted: %1 of %2 bytes kept in %3", size, *expected_, Native(kept));
    return Msg("interrupted: %1 bytes kept in %2", size, Native(kept));
  }
  // partFile_ stays set after its file is closed. With no kept name it therefore means a part that
  // was empty and removed; a size of 0 covers the directly written outputs.
  if (partFile_ || size == 0) return Msg("interrupted before any byte arrived; nothing kept");
  if (expected_) return Msg("interrupted: %1 of %2 bytes written to %3", size, *expected_, where);
  return Msg("interrupted: %1 bytes written to %2", size, where);
}

}  // namespace vq::cli
