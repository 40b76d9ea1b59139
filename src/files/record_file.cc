#include "files/record_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <utility>

#include "base/break_flag.h"
#include "files/file_name.h"
#include "files/file_target.h"
#include "files/path_resolver.h"

namespace quolvarn {

DosError RecordFile::Fail(int error_number) {
  FileStatus status;
  status.error = DosErrorFromErrno(error_number, name_);
  status.system_error = error_number;
  return Failed(std::move(status));
}

// The notices that finding the name told stay, before the failure's own;
// the path is the file's as found, unless the failure names another.
DosError RecordFile::Failed(FileStatus status) {
  std::vector<std::string> notices = std::move(status_.notices);
  notices.insert(notices.end(), status.notices.begin(), status.notices.end());
  status_ = std::move(status);
  status_.notices = std::move(notices);
  (void)this->status();
  return status_.error;
}

void RecordFile::StartOver() {
  position_ = 0;
  status_.error = dos::kOk;
  status_.system_error = 0;
  status_.path.clear();
}

const FileStatus& RecordFile::status() const {
  if (status_.path.empty()) {
    status_.path = PathOfDescriptor(fd_.get());
    if (status_.path.empty()) status_.path = ResolvedName(name_);
  }
  return status_;
}

DosError RecordFile::Open(const std::string& written, int record_size) {
  if (fd_.valid()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  record_size_ = record_size;
  StartOver();
  if (UnnamableByteAt(written) != std::string::npos) {
    // The system would take the name only up to the NUL: another file.
    name_ = written;
    status_.notices.clear();
    FileStatus status;
    status.error = dos::kPathNotFound;
    status.system_error = EINVAL;
    status.path = written;
    return Failed(std::move(status));
  }
  name_ = ResolveBoardPath(written, status_.notices, listings_);
  return OpenFound(record_size);
}

DosError RecordFile::Reopen(int record_size) {
  if (fd_.valid()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  StartOver();
  status_.notices.clear();
  return OpenFound(record_size);
}

DosError RecordFile::OpenFound(int record_size) {
  record_size_ = record_size;
  // Records are read by position from a regular file: the open never
  // waits for a FIFO's writer, and a FIFO or device is refused.
  Descriptor fd;
  FileTarget target;
  if (const int error = OpenToRead(name_, O_NONBLOCK, target, fd); error != 0) {
    if (!target.untrusted_link) return Fail(error);
    return Failed(Refusal(target.refused.path, LinkRefusal(target.refused),
                          RefusalKind::kLink));
  }
  const struct stat& st = target.status;
  const bool null = IsDevNull(st);
  if (!S_ISREG(st.st_mode) && !null) {
    std::string path = PathOfDescriptor(fd.get());
    if (path.empty()) path = name_;
    std::string why = NotRegularRefusal(
        name_, path, st, "records are read from a regular file only",
        "make it the host's caller log, or a link to that");
    return Failed(Refusal(std::move(path), std::move(why)));
  }
  id_ = IdOf(st);
  // Where the descriptor stands: /dev/null has no place to stand (nothing
  // matches it, so every read gives its position).
  offset_ = null ? -1 : 0;
  ahead_size_ = 0;
  fd_ = std::move(fd);
  return dos::kOk;
}

DosError RecordFile::Seek(int32_t index) {
  if (!fd_.valid()) return Failed(FileStatus{dos::kFileNotOpen, 0, {}, {}});
  // The position is computed in 32 bits, as the host's own tools do.
  const int32_t position = static_cast<int32_t>(
      static_cast<uint32_t>(index) * static_cast<uint32_t>(record_size_));
  if (position < 0) return Failed(FileStatus{dos::kReadShort, 0, {}, {}});
  position_ = position;
  return dos::kOk;
}

DosError RecordFile::SeekFar(int64_t index) {
  if (!fd_.valid()) return Failed(FileStatus{dos::kFileNotOpen, 0, {}, {}});
  if (index < 0 || index > std::numeric_limits<int64_t>::max() / record_size_) {
    return Failed(FileStatus{dos::kReadShort, 0, {}, {}});
  }
  position_ = index * record_size_;
  return dos::kOk;
}

// Reads at `at` where the descriptor stands when it stands there (the
// program's reads then need one call of the C library, not two).
ssize_t RecordFile::ReadAt(char* into, size_t size, off_t at) {
  const ssize_t got = at == offset_ ? read(fd_.get(), into, size)
                                    : pread(fd_.get(), into, size, at);
  if (got > 0 && at == offset_) offset_ += got;
  return got;
}

DosError RecordFile::Read(void* record) {
  if (!fd_.valid()) return Failed(FileStatus{dos::kFileNotOpen, 0, {}, {}});
  auto* out = static_cast<char*>(record);
  const auto want = static_cast<size_t>(record_size_);
  if (offset_ >= 0 && want <= sizeof ahead_) {
    // A regular file: the records after this one come with it, as far as
    // the read ahead holds, so that a table takes one read.
    if (position_ < ahead_start_ ||
        position_ + static_cast<int64_t>(want) >
            ahead_start_ + static_cast<int64_t>(ahead_size_)) {
      ahead_start_ = position_;
      ahead_size_ = 0;
      while (ahead_size_ < want) {
        const ssize_t got =
            ReadAt(ahead_ + ahead_size_, sizeof ahead_ - ahead_size_,
                   ahead_start_ + static_cast<off_t>(ahead_size_));
        if (got < 0) {
          if (errno == EINTR && !BreakRequested()) continue;
          const int error = errno;
          ahead_size_ = 0;
          return Fail(error);
        }
        if (got == 0) return Failed(FileStatus{dos::kReadShort, 0, {}, {}});
        ahead_size_ += static_cast<size_t>(got);
      }
    }
    std::memcpy(out, ahead_ + (position_ - ahead_start_), want);
    position_ += record_size_;
    return dos::kOk;
  }
  size_t have = 0;
  while (have < want) {
    const ssize_t got =
        ReadAt(out + have, want - have, position_ + static_cast<off_t>(have));
    if (got < 0) {
      if (errno == EINTR && !BreakRequested()) continue;
      return Fail(errno);
    }
    if (got == 0) return Failed(FileStatus{dos::kReadShort, 0, {}, {}});
    have += static_cast<size_t>(got);
  }
  position_ += record_size_;
  return dos::kOk;
}

DosError RecordFile::Close() {
  if (!fd_.valid()) return Failed(FileStatus{dos::kFileNotOpen, 0, {}, {}});
  const int error = fd_.Reset();
  return error == 0 ? dos::kOk : Fail(error);
}

Descriptor RecordFile::Duplicate() const {
  if (!fd_.valid()) return Descriptor();
  return Descriptor(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
}

}  // namespace quolvarn
