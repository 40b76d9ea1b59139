#include "files/descriptor.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "base/break_flag.h"
#include "base/fd_io.h"

namespace quolvarn {
namespace {

// Whether a call that failed with `error` is to be made again: it was
// interrupted by a signal that is not Ctrl-Break.
bool Retry(int error) { return error == EINTR && !BreakRequested(); }

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    // Only folders and probes are held this way; what was written is
    // closed, and checked, by the file itself.
    (void)Reset();
    fd_ = other.Release();
  }
  return *this;
}

int Descriptor::Reset() {
  if (fd_ < 0) return 0;
  const int result = CloseFd(fd_);
  fd_ = -1;
  return result;
}

FileId IdOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileId> IdOfPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdOf(st);
}

int StatOf(int fd, struct stat& st) {
  return fstatat(fd, "", &st, AT_EMPTY_PATH);
}

int StatAt(int folder, const std::string& name, struct stat& st) {
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}

int OpenAt(int folder, const char* name, int flags) {
  int fd;
  do {
    fd = openat(folder, name, flags);
  } while (fd < 0 && Retry(errno));
  return fd;
}

int CloseFd(int fd) {
  // A close that is interrupted has still released the descriptor on Linux.
  if (close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int WriteAll(int fd, const char* data, size_t size, off_t offset) {
  return quolvarn::WriteAll(fd, std::string_view(data, size), offset,
                            OnBreak::kStop);
}

int SyncWritten(int fd) {
  if (fsync(fd) == 0 || errno == EINVAL || errno == EROFS) return 0;
  return errno;
}

std::string PathOfDescriptor(int fd) {
  if (fd < 0) return {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(256, '\0');
  for (;;) {
    const ssize_t got = readlink(link.c_str(), path.data(), path.size());
    if (got < 0) return {};
    if (static_cast<size_t>(got) < path.size()) {
      path.resize(static_cast<size_t>(got));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ResolvedName(const std::string& name) {
  if (char* real = realpath(name.c_str(), nullptr)) {
    std::string resolved = real;
    free(real);
    return resolved;
  }
  return name;
}

}  // namespace quolvarn
