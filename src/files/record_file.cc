#include "files/record_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "base/break_flag.h"
#include "files/file_name.h"
#include "files/file_target.h"
#include "files/path_resolver.h"

namespace quolvarn {

DosError RecordFile::Fail(int error_number) {
  last_errno_ = error_number;
  path_.clear();
  path_ = path();
  return DosErrorFromErrno(error_number, name_);
}

const std::string& RecordFile::path() const {
  if (path_.empty()) {
    path_ = PathOfDescriptor(fd_.get());
    if (path_.empty()) path_ = ResolvedName(name_);
  }
  return path_;
}

DosError RecordFile::Open(const std::string& written, int record_size) {
  if (fd_.valid()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  record_size_ = record_size;
  position_ = 0;
  last_errno_ = 0;
  path_.clear();
  if (UnnamableByteAt(written) != std::string::npos) {
    // The system would take the name only up to the NUL: another file.
    name_ = path_ = written;
    notices_.clear();
    last_errno_ = EINVAL;
    return dos::kPathNotFound;
  }
  name_ = ResolveBoardPath(written, notices_, listings_);
  return OpenFound(record_size);
}

DosError RecordFile::Reopen(int record_size) {
  if (fd_.valid()) {
    if (const DosError result = Close(); result != dos::kOk) return result;
  }
  position_ = 0;
  last_errno_ = 0;
  path_.clear();
  notices_.clear();
  return OpenFound(record_size);
}

DosError RecordFile::OpenFound(int record_size) {
  record_size_ = record_size;
  // Records are read by position, which a FIFO cannot give: the open
  // never waits for one's writer, and the first read fails.
  Descriptor fd;
  FileTarget target;
  if (const int error = OpenToRead(name_, O_NONBLOCK, target, fd); error != 0) {
    if (!target.untrusted_link) return Fail(error);
    last_errno_ = 0;
    path_ = target.refused.path;
    notices_.push_back(LinkRefusal(target.refused));
    return dos::kAccessDenied;
  }
  id_ = IdOf(target.status);
  // Where the descriptor stands: a device or FIFO has no place to stand
  // (nothing matches it, so every read gives its position).
  offset_ = S_ISREG(target.status.st_mode) ? 0 : -1;
  ahead_size_ = 0;
  // A device is read the ordinary way, waiting for its bytes.
  if (!S_ISREG(target.status.st_mode)) {
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  }
  fd_ = std::move(fd);
  return dos::kOk;
}

DosError RecordFile::Seek(int32_t index) {
  if (!fd_.valid()) return dos::kFileNotOpen;
  // The position is computed in 32 bits, as the host's own tools do.
  const int32_t position = static_cast<int32_t>(
      static_cast<uint32_t>(index) * static_cast<uint32_t>(record_size_));
  if (position < 0) return dos::kReadShort;
  position_ = position;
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
  if (!fd_.valid()) return dos::kFileNotOpen;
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
        if (got == 0) return dos::kReadShort;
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
    if (got == 0) return dos::kReadShort;
    have += static_cast<size_t>(got);
  }
  position_ += record_size_;
  return dos::kOk;
}

DosError RecordFile::Close() {
  if (!fd_.valid()) return dos::kFileNotOpen;
  const int error = fd_.Reset();
  return error == 0 ? dos::kOk : Fail(error);
}

Descriptor RecordFile::Duplicate() const {
  if (!fd_.valid()) return Descriptor();
  return Descriptor(fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
}

}  // namespace quolvarn
