#include "platform/file_target.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <deque>
#include <string_view>
#include <utility>

#include "platform/break_flag.h"

namespace quolvarn {
namespace {

// As many links in a row as the kernel follows.
constexpr int kMaxLinks = 40;
constexpr std::string_view kTemporaryPrefix = ".quolvarn-";
constexpr char kTemporarySuffix = '~';
constexpr int kTemporaryAttempts = 100;

// The names of `path` between its slashes, "." and empty ones left out; a
// path that ends in a slash ends in "." (it must be a folder).
void AddComponents(const std::string& path, std::deque<std::string>& rest) {
  std::deque<std::string> parts;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(begin, end - begin);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    begin = end + 1;
  }
  if (path.empty() || path.back() == '/' || parts.empty()) {
    parts.push_back(std::string(1, '.'));
  }
  rest.insert(rest.begin(), parts.begin(), parts.end());
}

// Opens the folder `folder` (one name, not a link) in `from` (an open
// folder, or AT_FDCWD).
int OpenFolder(int from, const std::string& folder, Descriptor& out) {
  int fd;
  do {
    fd = openat(from, folder.c_str(),
                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  out = Descriptor(fd);
  return 0;
}

std::string PathOfFolder(int folder) {
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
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
  if (fstat(folder, &st) != 0) return false;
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

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    Reset();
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
  std::deque<std::string> rest;
  AddComponents(name, rest);
  if (const int error =
          OpenFolder(AT_FDCWD, std::string(1, name[0] == '/' ? '/' : '.'),
                     target.folder)) {
    return error;
  }
  int links = 0;
  for (;;) {
    std::string part = std::move(rest.front());
    rest.pop_front();
    const bool last = rest.empty();
    if (part == "." && !last) continue;
    struct stat st;
    if (fstatat(target.folder.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) !=
        0) {
      if (errno != ENOENT || !last) return errno;
      target.base = std::move(part);
      target.exists = false;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return ELOOP;
      if (!MayFollow(target.folder.get(), st)) return EACCES;
      std::string text;
      if (const int error = ReadLinkAt(target.folder.get(), part, text)) {
        return error;
      }
      if (text[0] == '/') {
        Descriptor root;
        if (const int error = OpenFolder(AT_FDCWD, std::string(1, '/'), root)) {
          return error;
        }
        target.folder = std::move(root);
      }
      AddComponents(text, rest);
      continue;
    }
    if (last) {
      target.base = std::move(part);
      target.exists = true;
      target.status = st;
      break;
    }
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    Descriptor next;
    if (const int error = OpenFolder(target.folder.get(), part, next)) {
      return error;
    }
    target.folder = std::move(next);
  }
  const std::string folder_path = PathOfFolder(target.folder.get());
  target.path = folder_path.empty()  ? name
                : folder_path == "/" ? "/" + target.base
                                     : folder_path + "/" + target.base;
  return 0;
}

bool IsTemporaryName(const std::string& name) {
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
    if (fstat(made.get(), &st) != 0) return errno;
    if (st.st_nlink == 0) continue;
    fd = std::move(made);
    return 0;
  }
  return EEXIST;
}

void RemoveStaleTemporaries(int folder) {
  const int listing =
      openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return;
  }
  const uid_t user = geteuid();
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryName(name)) continue;
    struct stat named;
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_uid != user) {
      continue;
    }
    Descriptor file(openat(folder, name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid() || flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Removed only while this lock is held and the name is still the file
    // that was locked.
    struct stat locked;
    if (fstat(file.get(), &locked) == 0 &&
        fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      unlinkat(folder, name.c_str(), 0);
    }
  }
  closedir(dir);
}

int LockExclusive(int fd) {
  for (;;) {
    if (BreakRequested()) return EINTR;
    if (flock(fd, LOCK_EX) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

}  // namespace quolvarn
