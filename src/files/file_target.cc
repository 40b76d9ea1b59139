#include "files/file_target.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/break_flag.h"
#include "files/path_resolver.h"

namespace quolvarn {
namespace {

// As many links in a row as the kernel follows.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTemporaryPrefix = ".quolvarn-";
constexpr char kTemporarySuffix = '~';
constexpr int kTemporaryAttempts = 100;

// Opens the folder `folder` (one name, not a link) in `from` (an open
// folder, or AT_FDCWD).
int OpenFolder(int from, const char* folder, Descriptor& out) {
  int fd;
  do {
    fd = openat(from, folder, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  out = Descriptor(fd);
  return 0;
}

int ReadLinkAt(int folder, const std::string& base, std::string& text) {
  text.assign(256, '\0');
  for (;;) {
    const ssize_t got =
        readlinkat(folder, base.c_str(), text.data(), text.size());
    if (got < 0) return errno;
    if (static_cast<size_t>(got) < text.size()) {
      text.resize(static_cast<size_t>(got));
      return 0;
    }
    text.resize(text.size() * 2);
  }
}

// The kernel's rule for links in shared folders such as /tmp: there a link
// is trusted only when this user or the folder's owner made it.
bool MayFollow(int folder, const struct stat& link) {
  struct stat st;
  if (StatOf(folder, st) != 0) return false;
  const bool shared = (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH);
  return !shared || link.st_uid == geteuid() || link.st_uid == st.st_uid;
}

int RandomBytes(unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return 0;
}

// Removes this user's temporary file `name` when no process holds its
// lock, and only while this one does and the name is still that file.
void RemoveIfStale(int folder, const std::string& name, uid_t user) {
  struct stat named;
  if (StatAt(folder, name, named) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != user) {
    return;
  }
  Descriptor file(openat(folder, name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid() || flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  struct stat locked;
  if (StatOf(file.get(), locked) == 0 && StatAt(folder, name, named) == 0 &&
      locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
    unlinkat(folder, name.c_str(), 0);
  }
}

}  // namespace

int StatOf(int fd, struct stat& st) {
  return fstatat(fd, "", &st, AT_EMPTY_PATH);
}

int StatAt(int folder, const std::string& name, struct stat& st) {
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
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
  // An interrupted close has still released the descriptor on Linux.
  const int result = close(fd_);
  fd_ = -1;
  return result != 0 && errno != EINTR ? errno : 0;
}

// Walks `name` one folder at a time, as the kernel would, but applies the
// rule for links in shared folders to every link met, whatever the
// system's own setting.
int ResolveWriteTarget(const std::string& name, WriteTarget& target) {
  if (name.empty()) return ENOENT;
  // What is left to walk; a name ending in a slash must be a folder.
  std::string rest = name;
  if (rest.back() == '/') rest += '.';
  if (const int error =
          OpenFolder(AT_FDCWD, rest[0] == '/' ? "/" : ".", target.folder)) {
    return error;
  }
  size_t position = 0;
  int links = 0;
  std::string part;
  for (;;) {
    while (rest[position] == '/') ++position;
    size_t end = position;
    while (end < rest.size() && rest[end] != '/') ++end;
    part.assign(rest, position, end - position);
    position = end;
    while (end < rest.size() && rest[end] == '/') ++end;
    const bool last = end == rest.size();
    if (!last && part.size() == 1 && part[0] == '.') continue;
    struct stat st;
    if (StatAt(target.folder.get(), part, st) != 0) {
      if (errno != ENOENT || !last) {
        // For messages: the rest of the walk, from the folder reached.
        const int error = errno;
        target.missing = part + rest.substr(position);
        return error;
      }
      target.base = std::move(part);
      target.exists = false;
      return 0;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return ELOOP;
      if (!MayFollow(target.folder.get(), st)) {
        target.base = std::move(part);
        target.untrusted_link = true;
        target.link_owner = st.st_uid;
        return EACCES;
      }
      target.through_link = true;
      std::string text;
      if (const int error = ReadLinkAt(target.folder.get(), part, text)) {
        return error;
      }
      if (text[0] == '/') {
        Descriptor root;
        if (const int error = OpenFolder(AT_FDCWD, "/", root)) return error;
        target.folder = std::move(root);
      }
      if (last && text.back() == '/') text += '.';
      rest = text + rest.substr(position);
      position = 0;
      continue;
    }
    if (last) {
      target.base = std::move(part);
      target.exists = true;
      target.status = st;
      return 0;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    Descriptor next;
    if (const int error = OpenFolder(target.folder.get(), part.c_str(), next)) {
      return error;
    }
    target.folder = std::move(next);
  }
}

std::string WriteTarget::Path() const {
  const std::string folder_path = PathOfDescriptor(folder.get());
  if (folder_path.empty()) return {};
  return folder_path == "/" ? folder_path + base : folder_path + '/' + base;
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() <= kTemporaryPrefix.size() + 1 ||
      name.compare(0, kTemporaryPrefix.size(), kTemporaryPrefix) != 0 ||
      name.back() != kTemporarySuffix) {
    return false;
  }
  for (size_t i = kTemporaryPrefix.size(); i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-')) {
      return false;
    }
  }
  return true;
}

int CreateTemporary(const WriteTarget& target, std::string& name,
                    Descriptor& fd) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    unsigned char random[16];
    if (const int error = RandomBytes(random, sizeof random)) return error;
    name.assign(kTemporaryPrefix);
    for (unsigned char byte : random) name += kDigits[byte & 31];
    name += kTemporarySuffix;
    const int created =
        openat(target.folder.get(), name.c_str(),
               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (created < 0) {
      if (errno == EEXIST) continue;
      if (errno == EINTR) {
        if (BreakRequested()) return EINTR;
        continue;
      }
      return errno;
    }
    Descriptor made(created);
    // A later run that cleans up stale files may have taken the new name in
    // the instant before the lock: then it is gone, and another is made.
    while (flock(made.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return errno;
    }
    struct stat st;
    if (StatOf(made.get(), st) != 0) return errno;
    if (st.st_nlink == 0) continue;
    fd = std::move(made);
    return 0;
  }
  return EEXIST;
}

void RemoveStaleTemporaries(int folder, FolderListings* listings) {
  if (listings != nullptr) {
    std::vector<std::string> stale;
    if (listings->ForEachNameOf(folder, kTemporaryPrefix,
                                [&](std::string_view name) {
                                  if (IsTemporaryName(name))
                                    stale.emplace_back(name);
                                }) != 0) {
      return;
    }
    const uid_t user = stale.empty() ? 0 : geteuid();
    for (const std::string& name : stale) RemoveIfStale(folder, name, user);
    return;
  }
  Descriptor listing(
      openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (!listing.valid()) return;
  uid_t user = 0;
  bool user_known = false;
  alignas(dirent64) char entries[4096];
  for (;;) {
    const ssize_t got = getdents64(listing.get(), entries, sizeof entries);
    if (got <= 0) return;
    for (ssize_t offset = 0; offset < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      offset += entry->d_reclen;
      const std::string_view name = entry->d_name;
      if (!IsTemporaryName(name)) continue;
      if (!user_known) {
        user = geteuid();
        user_known = true;
      }
      RemoveIfStale(folder, std::string(name), user);
    }
  }
}

int LockExclusive(int fd) {
  for (;;) {
    if (BreakRequested()) return EINTR;
    if (flock(fd, LOCK_EX) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace quolvarn
