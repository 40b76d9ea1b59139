/*
 * Moves bytes between callers and a file through one buffer, which serves a single direction at a
 * time as mode_ says. Reads are refilled from reading_ by FillBuffer; writes collect in the buffer
 * and go on to output_, which replaces the target when FinishWrite has it finish. OpenRead and
 * Create first close what is still open, so an unfinished write is completed there, not dropped,
 * and a failure of that Close is returned with nothing new opened.
 */
#include "files/text_file.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/break_flag.h"
#include "files/file_name.h"
#include "files/file_target.h"
#include "files/path_resolver.h"
#include "text/quoting.h"

namespace quolvarn {

DosError TextFile::Fail(int error_number) {
  last_errno_ = error_number;
  path_ = CurrentPath();
  return DosErrorFromErrno(error_number, name_);
}

const std::string& TextFile::path() const {
  if (path_.empty()) path_ = CurrentPath();
  return path_;
}

// While reading, the open descriptor is asked first, as it leads to the file behind any links. An
// empty answer passes the question on to output_, and last to the name.
std::string TextFile::CurrentPath() const {
  if (mode_ == Mode::kRead) {
    if (std::string path = PathOfDescriptor(reading_.get()); !path.empty()) {
      return path;
    }
  }
  if (std::string path = output_.Path(); !path.empty()) return path;
  return ResolvedName(name_);
}

// Leaves notices_ alone: the callers resolve the name in the argument, so its notices are already
// there when this body runs. RefuseName resolves nothing and clears them itself.
void TextFile::ResetForOpen(const std::string& name) {
  name_ = name;
  path_.clear();
  last_errno_ = 0;
  buffer_used_ = 0;
  buffer_next_ = 0;
  at_end_ = false;
}

// The system would take the name only up to its NUL, and so another file:
// refused before anything is opened.
DosError TextFile::RefuseName(const std::string& written) {
  notices_.clear();
  ResetForOpen(written);
  path_ = written;
  last_errno_ = EINVAL;
  return dos::kPathNotFound;
}

// Does nothing unless a write is open, so a call after Close or during a read changes nothing.
void TextFile::Abandon() {
  if (mode_ != Mode::kWrite) return;
  output_.Abandon();
  mode_ = Mode::kClosed;
  buffer_used_ = 0;
}

void TextFile::NeverWrite(FileId id, std::string what, std::string named) {
  never_.push_back({id, std::move(what), std::move(named)});
}

void TextFile::TellWaits(std::function<void(const std::string&)> tell) {
  tell_waits_ = std::move(tell);
}

DosError TextFile::OpenRead(const std::string& written) {
  if (is_open()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  if (UnnamableByteAt(written) != std::string::npos) {
    return RefuseName(written);
  }
  ResetForOpen(ResolveBoardPath(written, notices_, listings_));
  FileTarget target;
  if (const int error = OpenToRead(name_, 0, target, reading_); error != 0) {
    if (!target.untrusted_link) return Fail(error);
    // This refusal comes from the link rule and not from the system, hence errno 0 and the path of
    // the refused link.
    last_errno_ = 0;
    path_ = target.refused.path;
    notices_.push_back(LinkRefusal(target.refused));
    return dos::kAccessDenied;
  }
  mode_ = Mode::kRead;
  return dos::kOk;
}

DosError TextFile::Create(const std::string& written,
                          std::optional<FileId> never) {
  if (is_open()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  if (UnnamableByteAt(written) != std::string::npos) {
    return RefuseName(written);
  }
  ResetForOpen(ResolveBoardPath(written, notices_, listings_));
  // This file's guarded set, with `never` for this Create only.
  if (never) never_.push_back({*never, "the caller log"});
  const int error = output_.Begin(name_, never_);
  // Taken off before the error is looked at, so a failed Create leaves the guarded set as it was
  // too.
  if (never) never_.pop_back();
  if (error != 0) return Unstarted(error);
  mode_ = Mode::kWrite;
  return dos::kOk;
}

DosError TextFile::Unstarted(int error_number) {
  // The refusals that are no errno's: the stop names the file refused and
  // the notices say why.
  if (!output_.refusal().empty()) {
    last_errno_ = 0;
    path_ = output_.Path();
    notices_.push_back(output_.refusal());
    return dos::kAccessDenied;
  }
  // What is missing there is a folder on the way: the file itself may be
  // missing.
  if (error_number == ENOENT) {
    last_errno_ = error_number;
    path_ = output_.Path();
    return dos::kPathNotFound;
  }
  return Fail(error_number);
}

DosError TextFile::FlushBuffer() {
  if (buffer_used_ == 0) return dos::kOk;
  const int error = output_.Append(buffer_, buffer_used_);
  buffer_used_ = 0;
  return error == 0 ? dos::kOk : Fail(error);
}

// Write comes here when the bytes do not fit or the mode is wrong. A full buffer is flushed only
// once more bytes follow: 10000 bytes into an empty one go out as two blocks of 4096, and 1808
// stay for a later flush or Close.
DosError TextFile::WriteSlow(std::string_view bytes) {
  if (mode_ == Mode::kClosed) return dos::kFileNotOpen;
  if (mode_ != Mode::kWrite) return dos::kNotOpenForOutput;
  while (!bytes.empty()) {
    if (buffer_used_ == sizeof buffer_) {
      if (const DosError result = FlushBuffer(); result != dos::kOk) {
        return result;
      }
    }
    const size_t n = std::min(bytes.size(), sizeof buffer_ - buffer_used_);
    std::memcpy(buffer_ + buffer_used_, bytes.data(), n);
    buffer_used_ += n;
    bytes.remove_prefix(n);
  }
  return dos::kOk;
}

DosError TextFile::WriteLine(std::string_view bytes) {
  // The usual line fits in the buffer with its CR LF: one copy.
  if (mode_ == Mode::kWrite &&
      bytes.size() + 2 <= sizeof buffer_ - buffer_used_) {
    char* const at = buffer_ + buffer_used_;
    // An empty view may hold a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    at[bytes.size()] = '\r';
    at[bytes.size() + 1] = '\n';
    buffer_used_ += bytes.size() + 2;
    return dos::kOk;
  }
  // Also the way for a wrong mode, which Write reports. The line end may be split here: with 4095
  // bytes held, CR fills the buffer and LF starts the next.
  if (const DosError result = Write(bytes); result != dos::kOk) {
    return result;
  }
  return Write("\r\n");
}

DosError TextFile::FillBuffer() {
  buffer_used_ = 0;
  buffer_next_ = 0;
  // A file without end (a link to a device that never runs dry) is read
  // until Ctrl-Break.
  if (BreakRequested()) return Fail(EINTR);
  for (;;) {
    const ssize_t got = read(reading_.get(), buffer_, sizeof buffer_);
    if (got < 0) {
      // A signal other than a break only interrupts the read, which is then tried again.
      if (errno == EINTR && !BreakRequested()) continue;
      return Fail(errno);
    }
    // Only a read of 0 bytes is the end; a short read just gives a smaller buffer. at_end_ keeps
    // later peeks from reading again.
    if (got == 0) at_end_ = true;
    buffer_used_ = static_cast<size_t>(got);
    return dos::kOk;
  }
}

DosError TextFile::PeekByteSlow(int& byte) {
  byte = -1;
  if (mode_ == Mode::kClosed) return dos::kFileNotOpen;
  if (mode_ != Mode::kRead) return dos::kNotOpenForInput;
  if (buffer_next_ == buffer_used_ && !at_end_) {
    if (const DosError result = FillBuffer(); result != dos::kOk) {
      return result;
    }
  }
  if (buffer_next_ < buffer_used_) {
    // Through unsigned char, byte 0xFF comes out as 255 and cannot be taken for the -1 of the end.
    byte = static_cast<unsigned char>(buffer_[buffer_next_]);
  }
  return dos::kOk;
}

DosError TextFile::ReadByteSlow(int& byte) {
  const DosError result = PeekByteSlow(byte);
  if (result == dos::kOk && byte >= 0) ++buffer_next_;
  return result;
}

// Peeking fills an empty buffer without taking a byte, so the view starts at the very next one. It
// points into buffer_ and holds only until the next call that refills or reuses it.
DosError TextFile::ReadBuffered(std::string_view& bytes) {
  bytes = {};
  int byte = 0;
  if (const DosError result = PeekByte(byte); result != dos::kOk) {
    return result;
  }
  if (byte < 0) return dos::kOk;
  bytes = std::string_view(buffer_ + buffer_next_, buffer_used_ - buffer_next_);
  buffer_next_ = buffer_used_;
  return dos::kOk;
}

DosError TextFile::Close() {
  switch (mode_) {
    case Mode::kClosed:
      return dos::kFileNotOpen;
    case Mode::kRead: {
      const int error = reading_.Reset();
      // Set before Fail, so that CurrentPath does not ask the descriptor just closed.
      mode_ = Mode::kClosed;
      return error == 0 ? dos::kOk : Fail(error);
    }
    case Mode::kWrite:
      break;
  }
  return FinishWrite();
}

// What is still buffered goes out, then the target gets the whole text;
// a failure on the way leaves the target as it was.
DosError TextFile::FinishWrite() {
  int error = buffer_used_ == 0 ? 0 : output_.Append(buffer_, buffer_used_);
  buffer_used_ = 0;
  // Closed whatever the outcome: after a failed Close, a second one gives kFileNotOpen and does
  // not try again.
  mode_ = Mode::kClosed;
  if (error != 0) {
    output_.Abandon();
    return Fail(error);
  }
  error = output_.Finish([this] {
    if (tell_waits_) {
      tell_waits_("waiting for another run to finish writing " +
                  Quoted(CurrentPath()));
    }
  });
  return error == 0 ? dos::kOk : Fail(error);
}

}  // namespace quolvarn
