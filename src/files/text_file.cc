#include "files/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/break_flag.h"
#include "files/file_name.h"
#include "files/file_target.h"
#include "files/path_resolver.h"
#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// The names of this program's own open files (standard input through a
// pipe has no path to walk): opened as they stand.
bool NamesAnOpenFile(const std::string& name) {
  return name == "/dev/stdin" || name.starts_with("/dev/fd/") ||
         name.starts_with("/proc/self/fd/");
}

}  // namespace

DosError TextFile::Fail(int error_number) {
  FileStatus status;
  status.error = DosErrorFromErrno(error_number, name_);
  status.system_error = error_number;
  status.path = CurrentPath();
  return Failed(std::move(status));
}

// A failure of the file layer's own, no errno's: the file as found.
DosError TextFile::Failed(DosError error) {
  FileStatus status;
  status.error = error;
  status.path = CurrentPath();
  return Failed(std::move(status));
}

// The notices that finding the name told stay, before the failure's own.
DosError TextFile::Failed(FileStatus status) {
  std::vector<std::string> notices = std::move(status_.notices);
  notices.insert(notices.end(), status.notices.begin(), status.notices.end());
  status_ = std::move(status);
  status_.notices = std::move(notices);
  status_.standard_input = standard_input_;
  return status_.error;
}

DosError TextFile::Refuse(std::string path, std::string why) {
  return Failed(Refusal(std::move(path), std::move(why)));
}

const FileStatus& TextFile::status() const {
  if (status_.path.empty()) status_.path = CurrentPath();
  return status_;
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

void TextFile::ResetForOpen(const std::string& name) {
  name_ = name;
  status_.error = dos::kOk;
  status_.system_error = 0;
  status_.path.clear();
  standard_input_ = false;
  read_ = 0;
  buffer_used_ = 0;
  buffer_next_ = 0;
  at_end_ = false;
}

// The system would take the name only up to its NUL, and so another file:
// refused before anything is opened.
DosError TextFile::RefuseName(const std::string& written) {
  status_.notices.clear();
  ResetForOpen(written);
  FileStatus status;
  status.error = dos::kPathNotFound;
  status.system_error = EINVAL;
  status.path = written;
  return Failed(std::move(status));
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

DosError TextFile::OpenRead(const std::string& written, ReadRules rules) {
  if (is_open()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  if (UnnamableByteAt(written) != std::string::npos) {
    return RefuseName(written);
  }
  if (rules.as_it_stands) {
    status_.notices.clear();
    ResetForOpen(written);
    standard_input_ = written == "-";
    if (standard_input_ || NamesAnOpenFile(written)) {
      if (const DosError result = OpenAsItStands(written); result != dos::kOk) {
        return result;
      }
      mode_ = Mode::kRead;
      struct stat st;
      if (StatOf(reading_.get(), st) != 0) return Fail(errno);
      return CheckKind(rules, st);
    }
  } else {
    ResetForOpen(ResolveBoardPath(written, status_.notices, listings_));
  }
  // A file that may only be regular is not waited for: a FIFO opens at
  // once, and is refused below.
  FileTarget target;
  if (const int error = OpenToRead(name_, rules.regular_only ? O_NONBLOCK : 0,
                                   target, reading_);
      error != 0) {
    if (!target.untrusted_link) return Fail(error);
    return Failed(Refusal(target.refused.path, LinkRefusal(target.refused),
                          RefusalKind::kLink));
  }
  mode_ = Mode::kRead;
  // What is read then is a regular file, or /dev/null: neither waits, so
  // the descriptor keeps O_NONBLOCK. A folder was refused by the open.
  return CheckKind(rules, target.status);
}

// Standard input, or a file of this program's own opened by its name:
// what it is was settled by whoever opened it, so no link is walked.
DosError TextFile::OpenAsItStands(const std::string& name) {
  const int fd = name == "-"
                     ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                     : OpenAt(AT_FDCWD, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  reading_ = Descriptor(fd);
  return dos::kOk;
}

// What the open file is (`st`): a folder is no file to read, and where only a
// regular file may be read, a device or FIFO is refused.
DosError TextFile::CheckKind(ReadRules rules, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) {
    const DosError result = Fail(EISDIR);
    (void)reading_.Reset();
    mode_ = Mode::kClosed;
    return result;
  }
  if (rules.roots_own_for_root && st.st_uid != 0 && !IsDevNull(st) &&
      geteuid() == 0) {
    const std::string path = CurrentPath();
    (void)reading_.Reset();
    mode_ = Mode::kClosed;
    return Refuse(path, Quoted(path) + " belongs to the user " +
                            UserNameOf(st.st_uid) +
                            ", which it did not when this run of root's "
                            "looked whose the board is: it was put in "
                            "place meanwhile, so root does not read it (run "
                            "again)");
  }
  if (!rules.regular_only || S_ISREG(st.st_mode) || IsDevNull(st)) {
    return dos::kOk;
  }
  const std::string path = CurrentPath();
  (void)reading_.Reset();
  mode_ = Mode::kClosed;
  return Refuse(path, NotRegularRefusal(name_, path, st,
                                        "only a regular file is read here",
                                        "make it a regular file"));
}

DosError TextFile::Create(const std::string& written,
                          std::optional<FileId> never) {
  if (is_open()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  if (UnnamableByteAt(written) != std::string::npos) {
    return RefuseName(written);
  }
  ResetForOpen(ResolveBoardPath(written, status_.notices, listings_));
  // This file's guarded set, with `never` for this Create only.
  if (never) never_.push_back({*never, "the caller log"});
  FileStatus begun = output_.Begin(name_, never_);
  if (never) never_.pop_back();
  if (!begun.ok()) return Failed(std::move(begun));
  mode_ = Mode::kWrite;
  return dos::kOk;
}

DosError TextFile::FlushBuffer() {
  if (buffer_used_ == 0) return dos::kOk;
  FileStatus appended = output_.Append(buffer_, buffer_used_);
  buffer_used_ = 0;
  return appended.ok() ? dos::kOk : Failed(std::move(appended));
}

DosError TextFile::WriteSlow(std::string_view bytes) {
  if (mode_ == Mode::kClosed) return Failed(dos::kFileNotOpen);
  if (mode_ != Mode::kWrite) return Failed(dos::kNotOpenForOutput);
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
      if (errno == EINTR && !BreakRequested()) continue;
      return Fail(errno);
    }
    if (got == 0) at_end_ = true;
    buffer_used_ = static_cast<size_t>(got);
    read_ += buffer_used_;
    if (read_ > kMaxReadBytes) {
      buffer_used_ = 0;
      FileStatus status;
      status.error = DosErrorFromErrno(EFBIG, name_);
      status.system_error = EFBIG;
      status.path = CurrentPath();
      status.standard_input = standard_input_;
      status.notices.push_back(
          NameOf(status) + " holds more than " + std::to_string(kMaxReadBytes) +
          " bytes, more than any bulletin, list of callers or settings file");
      return Failed(std::move(status));
    }
    return dos::kOk;
  }
}

DosError TextFile::PeekByteSlow(int& byte) {
  byte = -1;
  if (mode_ == Mode::kClosed) return Failed(dos::kFileNotOpen);
  if (mode_ != Mode::kRead) return Failed(dos::kNotOpenForInput);
  if (buffer_next_ == buffer_used_ && !at_end_) {
    if (const DosError result = FillBuffer(); result != dos::kOk) {
      return result;
    }
  }
  if (buffer_next_ < buffer_used_) {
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
      return Failed(dos::kFileNotOpen);
    case Mode::kRead: {
      const int error = reading_.Reset();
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
  FileStatus written =
      buffer_used_ == 0 ? FileStatus() : output_.Append(buffer_, buffer_used_);
  buffer_used_ = 0;
  mode_ = Mode::kClosed;
  if (!written.ok()) {
    output_.Abandon();
    // Named, as a failure to finish is, by the file as the caller wrote it.
    written.path = CurrentPath();
    return Failed(std::move(written));
  }
  FileStatus finished = output_.Finish([this] {
    if (tell_waits_) {
      tell_waits_("waiting for another run to finish writing " +
                  Quoted(CurrentPath()));
    }
  });
  return finished.ok() ? dos::kOk : Failed(std::move(finished));
}

FileStatus ReadWholeFile(const std::string& name, std::string& bytes,
                         ReadRules rules) {
  bytes.clear();
  TextFile file;
  DosError result = file.OpenRead(name, rules);
  while (result == dos::kOk) {
    std::string_view part;
    result = file.ReadBuffered(part);
    if (result != dos::kOk || part.empty()) break;
    bytes.append(part);
  }
  if (result == dos::kOk) result = file.Close();
  if (result == dos::kOk) return {};
  bytes.clear();
  return file.status();
}

}  // namespace quolvarn
