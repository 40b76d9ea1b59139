// An open descriptor that closes itself, and what the file layer does with
// one: opening names, whole writes, syncs, its
// status and identity, the path the system gives it.
#ifndef QUOLVARN_FILES_DESCRIPTOR_H_
#define QUOLVARN_FILES_DESCRIPTOR_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quolvarn {

// An open descriptor, closed when this goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { (void)Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  [[nodiscard]] int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor; the errno of a failed close, else 0.
  [[nodiscard]] int Reset();

 private:
  int fd_ = -1;
};

// Which file a name is, whatever its name: a device and an inode.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};
FileId IdOf(const struct stat& st);
// The file `path` names after its links, when there is one.
std::optional<FileId> IdOfPath(const std::string& path);

// The status of an open file, and of `name` in `folder` (a link itself,
// not what it names): 0, or -1 with errno set.
[[nodiscard]] int StatOf(int fd, struct stat& st);
[[nodiscard]] int StatAt(int folder, const std::string& name, struct stat& st);

// openat, again after a signal unless it was Ctrl-Break (a FIFO makes the
// open wait for its other end). A descriptor, or -1 with errno set.
[[nodiscard]] int OpenAt(int folder, const char* name, int flags);

// Closes `fd`: 0, or the errno of a failed close.
[[nodiscard]] int CloseFd(int fd);

// Writes everything at `offset` or, when it is negative, where the file
// stands. Gives the errno of a failure; a write that takes nothing is a
// full disk. A device or FIFO that makes it wait lets Ctrl-Break end it.
[[nodiscard]] int WriteAll(int fd, const char* data, size_t size,
                           off_t offset = -1);

// What the system reports at the end of a write: a device that cannot be
// synced (EINVAL, EROFS) is no failure. 0 or the errno.
[[nodiscard]] int SyncWritten(int fd);

// The path the system gives an open descriptor, or "" when it gives none.
std::string PathOfDescriptor(int fd);

// `name` after its links as far as it resolves, else `name` itself.
std::string ResolvedName(const std::string& name);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_DESCRIPTOR_H_
