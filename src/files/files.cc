#include "files/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "files/path_resolver.h"
#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

FileId IdOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

int CloseFd(int fd) {
  // A close that is interrupted has still released the descriptor on Linux.
  if (close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

// Whether a call that failed with `error` is to be made again: it was
// interrupted by a signal that is not Ctrl-Break.
bool Retry(int error) { return error == EINTR && !BreakRequested(); }

// openat, again after a signal unless it was Ctrl-Break (a FIFO makes the
// open wait for its other end). A descriptor, or -1 with errno set.
int OpenAt(int folder, const char* name, int flags) {
  int fd;
  do {
    fd = openat(folder, name, flags);
  } while (fd < 0 && Retry(errno));
  return fd;
}

// Writes everything, at `offset` or, when it is negative, where the file
// stands. A device or FIFO that makes it wait lets Ctrl-Break end it.
int WriteAll(int fd, const char* data, size_t size, off_t offset = -1) {
  return quolvarn::WriteAll(fd, std::string_view(data, size), offset,
                            OnBreak::kStop);
}

// Gives what the system reports at the end of a write: a device that
// cannot be synced (EINVAL, EROFS) is no failure.
int SyncWritten(int fd) {
  if (fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return 0;
  return errno;
}

// The file creation mask, left as it was.
mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Opens an existing file for reading only and gives the errno of a
// failure; a directory is refused with EISDIR, as DOS refuses to open one
// as a file.
// A FIFO makes the open wait for a writer; Ctrl-Break ends that wait.
int OpenReadOnly(const std::string& name, int& fd_out, int flags = 0) {
  const int fd = OpenAt(AT_FDCWD, name.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return errno;
  struct stat st;
  if (StatOf(fd, st) != 0) {
    const int error = errno;
    CloseFd(fd);
    return error;
  }
  if (S_ISDIR(st.st_mode)) {
    CloseFd(fd);
    return EISDIR;
  }
  fd_out = fd;
  return 0;
}

// `name` after its links as far as it resolves, else `name` itself.
std::string ResolvedName(const std::string& name) {
  if (char* real = realpath(name.c_str(), nullptr)) {
    std::string resolved = real;
    free(real);
    return resolved;
  }
  return name;
}

}  // namespace

// ---- TextFile ---------------------------------------------------------------

TextFile::~TextFile() {
  if (mode_ == Mode::kWrite) {
    Abandon();
  } else if (fd_ >= 0) {
    CloseFd(fd_);
  }
}

DosError TextFile::Fail(int error_number) {
  last_errno_ = error_number;
  path_ = CurrentPath();
  return DosErrorFromErrno(error_number, name_);
}

const std::string& TextFile::path() const {
  if (path_.empty()) path_ = CurrentPath();
  return path_;
}

std::string TextFile::CurrentPath() const {
  if (mode_ == Mode::kRead) {
    if (std::string path = PathOfDescriptor(fd_); !path.empty()) return path;
  }
  if (target_.folder.valid() && !target_.base.empty()) {
    if (std::string path = target_.Path(); !path.empty()) return path;
  }
  return ResolvedName(name_);
}

void TextFile::ResetForOpen(const std::string& name) {
  name_ = name;
  path_.clear();
  last_errno_ = 0;
  buffer_used_ = 0;
  buffer_next_ = 0;
  at_end_ = false;
  temp_name_.clear();
  in_memory_.clear();
  target_ = WriteTarget();
}

void TextFile::Abandon() {
  if (mode_ != Mode::kWrite) return;
  // The temporary file goes while its lock is still held.
  if (output_ == Output::kTemporary && !temp_name_.empty()) {
    unlinkat(target_.folder.get(), temp_name_.c_str(), 0);
  }
  CloseFd(fd_);
  fd_ = -1;
  mode_ = Mode::kClosed;
  buffer_used_ = 0;
  temp_name_.clear();
  in_memory_.clear();
  in_memory_.shrink_to_fit();
  target_ = WriteTarget();
}

DosError TextFile::OpenRead(const std::string& written) {
  if (is_open()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  const std::string name = ResolveBoardPath(written, notices_);
  ResetForOpen(name);
  int fd = -1;
  if (const int error = OpenReadOnly(name, fd); error != 0) {
    return Fail(error);
  }
  fd_ = fd;
  mode_ = Mode::kRead;
  return dos::kOk;
}

// Create is made of steps: find the target after its links; a device is
// written through; an existing file is probed for writing as creating it in
// place would; then a temporary file replaces it, or where the folder takes
// no new file or other names share the file, it is rewritten in place.
DosError TextFile::Create(const std::string& written,
                          std::optional<FileId> never) {
  if (is_open()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  const std::string name = ResolveBoardPath(written, notices_);
  ResetForOpen(name);
  if (const int error = ResolveWriteTarget(name, target_); error != 0) {
    // What is missing there is a folder on the way: the file itself may be
    // missing.
    if (error == ENOENT) {
      last_errno_ = error;
      // Through a link, the name as written is no guide to what is
      // missing: the path it led to is.
      if (target_.through_link && !target_.missing.empty()) {
        target_.base = target_.missing;
        path_ = target_.Path();
      }
      return dos::kPathNotFound;
    }
    if (target_.untrusted_link) return RefuseUntrustedLink();
    return Fail(error);
  }
  if (!target_.exists) {
    const int error = StartTemporary(nullptr);
    return error == 0 ? dos::kOk : Fail(error);
  }
  if (never && IdOf(target_.status) == *never) return RefuseNever();
  if (S_ISDIR(target_.status.st_mode)) return Fail(EISDIR);
  if (!S_ISREG(target_.status.st_mode)) {
    const int error = StartThrough();
    return error == 0 ? dos::kOk : Fail(error);
  }
  Descriptor probe;
  struct stat st;
  if (const int error = ProbeInPlace(probe, st); error != 0) {
    return Fail(error);
  }
  // Checked again on the file as opened, in case the name changed since.
  if (never && IdOf(st) == *never) return RefuseNever();
  if (st.st_nlink > 1) {
    // Every name of the file is to show the new text.
    return StartInPlace(std::move(probe));
  }
  const int error = StartTemporary(&st);
  if (error == EACCES || error == EPERM) {
    // The folder takes no new file, but the file itself may be written (a
    // board's folder owned by the host, its files group-writable).
    return StartInPlace(std::move(probe));
  }
  return error == 0 ? dos::kOk : Fail(error);
}

// The refusals that are no errno's: the stop names the file refused and
// the notices say why.
DosError TextFile::RefuseUntrustedLink() {
  last_errno_ = 0;
  path_ = target_.Path();
  notices_.push_back(
      "the link " + Quoted(path_) + " belongs to the user " +
      UserNameOf(target_.link_owner) +
      ": in a folder that everybody may write to, only a link of the user "
      "running quolvarn or of the folder's owner is followed");
  return dos::kAccessDenied;
}

DosError TextFile::RefuseNever() {
  last_errno_ = 0;
  path_ = target_.Path();
  notices_.push_back(Quoted(path_) +
                     " is the caller log (the same file under another name "
                     "or through a link), which quolvarn never writes");
  return dos::kAccessDenied;
}

// Opens the existing target for writing without changing it: a file that
// may not be written is refused here, before anything is made.
int TextFile::ProbeInPlace(Descriptor& probe, struct stat& st) {
  const int fd = OpenAt(target_.folder.get(), target_.base.c_str(),
                        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  probe = Descriptor(fd);
  if (StatOf(fd, st) != 0) return errno;
  // Swapped for something else since it was looked at: not written.
  if (!S_ISREG(st.st_mode)) return EACCES;
  return 0;
}

// A temporary file beside the target, with the target's final mode (the
// old file's, or for a new file what the umask leaves of 0666), and the old
// file's owner and group as far as this user may give them, before any
// byte goes into it.
int TextFile::StartTemporary(const struct stat* old) {
  if (struct stat folder; StatOf(target_.folder.get(), folder) == 0) {
    const FileId id = IdOf(folder);
    if (std::find(cleaned_folders_.begin(), cleaned_folders_.end(), id) ==
        cleaned_folders_.end()) {
      RemoveStaleTemporaries(target_.folder.get());
      cleaned_folders_.push_back(id);
    }
  }
  Descriptor fd;
  if (const int error = CreateTemporary(target_, temp_name_, fd); error != 0) {
    temp_name_.clear();
    return error;
  }
  mode_t mode = old != nullptr ? old->st_mode & 07777 : 0666 & ~CurrentUmask();
  if (old != nullptr) {
    // Each is given where it may be: a group this user belongs to is kept
    // even when the owner cannot be.
    if (fchown(fd.get(), old->st_uid, static_cast<gid_t>(-1)) != 0) {
      // Not this user's to give: the file stays this user's.
    }
    if (fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid) != 0) {
      // Not a group of this user's: the file keeps the folder's.
    }
  }
  if (fchmod(fd.get(), mode) != 0) {
    const int error = errno;
    unlinkat(target_.folder.get(), temp_name_.c_str(), 0);
    temp_name_.clear();
    return error;
  }
  fd_ = fd.Release();
  mode_ = Mode::kWrite;
  output_ = Output::kTemporary;
  return 0;
}

// Nothing is written to the target before Close: the text gathers here.
DosError TextFile::StartInPlace(Descriptor probe) {
  const int flags = fcntl(probe.get(), F_GETFL);
  if (flags >= 0) fcntl(probe.get(), F_SETFL, flags & ~O_NONBLOCK);
  fd_ = probe.Release();
  mode_ = Mode::kWrite;
  output_ = Output::kInPlace;
  return dos::kOk;
}

// A device, FIFO or socket is written as DOS writes to a device: never
// replaced nor removed. A FIFO waits for its reader.
int TextFile::StartThrough() {
  const int fd = OpenAt(target_.folder.get(), target_.base.c_str(),
                        O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  fd_ = fd;
  mode_ = Mode::kWrite;
  output_ = Output::kThrough;
  return 0;
}

DosError TextFile::FlushBuffer() {
  if (buffer_used_ == 0) return dos::kOk;
  const int error = WriteAll(fd_, buffer_, buffer_used_);
  buffer_used_ = 0;
  return error == 0 ? dos::kOk : Fail(error);
}

DosError TextFile::Write(std::string_view bytes) {
  if (mode_ == Mode::kClosed) return dos::kFileNotOpen;
  if (mode_ != Mode::kWrite) return dos::kNotOpenForOutput;
  if (output_ == Output::kInPlace) {
    in_memory_.append(bytes);
    return dos::kOk;
  }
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
    const ssize_t got = read(fd_, buffer_, sizeof buffer_);
    if (got < 0) {
      if (Retry(errno)) continue;
      return Fail(errno);
    }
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
    byte = static_cast<unsigned char>(buffer_[buffer_next_]);
  }
  return dos::kOk;
}

DosError TextFile::ReadByteSlow(int& byte) {
  const DosError result = PeekByteSlow(byte);
  if (result == dos::kOk && byte >= 0) ++buffer_next_;
  return result;
}

DosError TextFile::Close() {
  switch (mode_) {
    case Mode::kClosed:
      return dos::kFileNotOpen;
    case Mode::kRead: {
      const int error = CloseFd(fd_);
      fd_ = -1;
      mode_ = Mode::kClosed;
      return error == 0 ? dos::kOk : Fail(error);
    }
    case Mode::kWrite:
      break;
  }
  switch (output_) {
    case Output::kTemporary:
      return FinishTemporary();
    case Output::kInPlace:
      return FinishInPlace();
    case Output::kThrough:
      break;
  }
  return FinishThrough();
}

// Everything reaches the disk, then the temporary file takes the target's
// name; its lock is let go only after that, so no later run takes it for
// a stale one.
DosError TextFile::FinishTemporary() {
  int error = WriteAll(fd_, buffer_, buffer_used_);
  buffer_used_ = 0;
  if (error == 0) error = SyncWritten(fd_);
  if (error == 0 && renameat(target_.folder.get(), temp_name_.c_str(),
                             target_.folder.get(), target_.base.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    Abandon();
    return Fail(error);
  }
  temp_name_.clear();
  error = CloseFd(fd_);
  fd_ = -1;
  mode_ = Mode::kClosed;
  target_ = WriteTarget();
  return error == 0 ? dos::kOk : Fail(error);
}

// The whole new text is at hand; under the lock that every run writing the
// file takes, it is written over the old one, cut to its length and synced.
// Ctrl-Break while waiting for the lock leaves the file as it was.
DosError TextFile::FinishInPlace() {
  int error = LockExclusive(fd_);
  if (error == 0) {
    error = WriteAll(fd_, in_memory_.data(), in_memory_.size(), 0);
  }
  if (error == 0 &&
      ftruncate(fd_, static_cast<off_t>(in_memory_.size())) != 0) {
    error = errno;
  }
  if (error == 0) error = SyncWritten(fd_);
  in_memory_.clear();
  in_memory_.shrink_to_fit();
  // Closing lets the lock go.
  const int close_error = CloseFd(fd_);
  fd_ = -1;
  mode_ = Mode::kClosed;
  target_ = WriteTarget();
  if (error == 0) error = close_error;
  return error == 0 ? dos::kOk : Fail(error);
}

DosError TextFile::FinishThrough() {
  int error = WriteAll(fd_, buffer_, buffer_used_);
  buffer_used_ = 0;
  if (error == 0) error = SyncWritten(fd_);
  const int close_error = CloseFd(fd_);
  fd_ = -1;
  mode_ = Mode::kClosed;
  target_ = WriteTarget();
  if (error == 0) error = close_error;
  return error == 0 ? dos::kOk : Fail(error);
}

// ---- RecordFile -------------------------------------------------------------

RecordFile::~RecordFile() {
  if (fd_ >= 0) CloseFd(fd_);
}

DosError RecordFile::Fail(int error_number) {
  last_errno_ = error_number;
  path_.clear();
  path_ = path();
  return DosErrorFromErrno(error_number, name_);
}

const std::string& RecordFile::path() const {
  if (path_.empty()) {
    path_ = PathOfDescriptor(fd_);
    if (path_.empty()) path_ = ResolvedName(name_);
  }
  return path_;
}

DosError RecordFile::Open(const std::string& written, int record_size) {
  if (fd_ >= 0) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  const std::string name = ResolveBoardPath(written, notices_);
  name_ = name;
  last_errno_ = 0;
  record_size_ = record_size;
  position_ = 0;
  // Records are read by position, which a FIFO cannot give: the open
  // never waits for one's writer, and the first read fails.
  path_.clear();
  int fd = -1;
  if (const int error = OpenReadOnly(name, fd, O_NONBLOCK); error != 0) {
    return Fail(error);
  }
  struct stat st;
  if (StatOf(fd, st) == 0) {
    id_ = IdOf(st);
    // A device is read the ordinary way, waiting for its bytes.
    if (!S_ISREG(st.st_mode)) {
      const int flags = fcntl(fd, F_GETFL);
      if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
  }
  fd_ = fd;
  return dos::kOk;
}

DosError RecordFile::Seek(int32_t index) {
  if (fd_ < 0) return dos::kFileNotOpen;
  // The position is computed in 32 bits, as the host's own tools do.
  const int32_t position = static_cast<int32_t>(
      static_cast<uint32_t>(index) * static_cast<uint32_t>(record_size_));
  if (position < 0) return dos::kReadShort;
  position_ = position;
  return dos::kOk;
}

DosError RecordFile::Read(void* record) {
  if (fd_ < 0) return dos::kFileNotOpen;
  auto* out = static_cast<char*>(record);
  size_t have = 0;
  const auto want = static_cast<size_t>(record_size_);
  while (have < want) {
    const ssize_t got = pread(fd_, out + have, want - have,
                              position_ + static_cast<off_t>(have));
    if (got < 0) {
      if (Retry(errno)) continue;
      return Fail(errno);
    }
    if (got == 0) return dos::kReadShort;
    have += static_cast<size_t>(got);
  }
  position_ += record_size_;
  return dos::kOk;
}

DosError RecordFile::Close() {
  if (fd_ < 0) return dos::kFileNotOpen;
  const int error = CloseFd(fd_);
  fd_ = -1;
  return error == 0 ? dos::kOk : Fail(error);
}

}  // namespace quolvarn
