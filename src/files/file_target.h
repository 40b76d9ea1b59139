// Where a file the program writes goes: its name followed through links the
// way the kernel's protected-symlinks rule allows, held as an open folder
// and a name in it, and the temporary files made beside it.
#ifndef QUOLVARN_FILES_FILE_TARGET_H_
#define QUOLVARN_FILES_FILE_TARGET_H_

#include <sys/stat.h>

#include <string>
#include <string_view>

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

// A name to write, after its links: the folder it stands in (opened, so
// that nothing depends on the length of the working folder's path) and
// its name there.
struct WriteTarget {
  Descriptor folder;
  std::string base;
  bool exists = false;
  struct stat status = {};  // when it exists; never a link
  // Set when a link was not followed (EACCES) because it stands in a shared
  // folder and is neither this user's nor the folder's owner's: `base` is
  // then that link in `folder`, and this its owner.
  bool untrusted_link = false;
  uid_t link_owner = 0;
  // Whether a link was followed on the way, and, when a name on the way
  // was not found, what was left to walk from `folder`.
  bool through_link = false;
  std::string missing;

  // For messages: the folder's path and `base`.
  std::string Path() const;
};

// Follows `name` through its links. In a sticky folder that everybody may
// write to, a link is followed only when its owner is this user or the
// folder's owner (else EACCES, with `untrusted_link` set); a dangling link
// gives the file it names.
// Gives 0 or the errno of the failure.
[[nodiscard]] int ResolveWriteTarget(const std::string& name,
                                     WriteTarget& target);

// Creates a temporary file in the target's folder under a name nobody can
// foresee, readable and writable by this user only, and holds an advisory
// lock on it for as long as `fd` stays open. Gives 0 or the errno.
[[nodiscard]] int CreateTemporary(const WriteTarget& target, std::string& name,
                                  Descriptor& fd);

class FolderListings;

// Removes the temporary files left in `folder` by runs that ended before
// they could (no process holds their lock): only this program's names and
// only files this user owns. Nothing that fails here is a failure. With
// `listings`, the names come from the run's one listing of the folder.
void RemoveStaleTemporaries(int folder, FolderListings* listings = nullptr);

// Whether `name` is one this program gives its temporary files.
bool IsTemporaryName(std::string_view name);

// The status of an open file, and of `name` in `folder` (a link itself,
// not what it names): 0, or -1 with errno set.
[[nodiscard]] int StatOf(int fd, struct stat& st);
[[nodiscard]] int StatAt(int folder, const std::string& name, struct stat& st);

// The path the system gives an open descriptor, or "" when it gives none.
std::string PathOfDescriptor(int fd);

// Waits for an exclusive advisory lock on `fd`. Gives 0, the errno of a
// failure, or EINTR when Ctrl-Break ended the wait.
[[nodiscard]] int LockExclusive(int fd);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILE_TARGET_H_
