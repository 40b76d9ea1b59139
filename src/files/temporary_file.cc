#include "files/temporary_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include "base/break_flag.h"
#include "files/file_lock.h"

namespace quolvarn {
namespace {

constexpr std::string_view kPrefix = kTemporaryPrefix;
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuv";
// 16 letters out of 32 carry 5 bits each, 80 in all.
constexpr size_t kRandomLetters = 16;
constexpr char kSuffix = '~';
constexpr int kAttempts = 100;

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

int NewName(std::string& name) {
  unsigned char random[kRandomLetters];
  if (const int error = RandomBytes(random, sizeof random)) return error;
  name.assign(kPrefix);
  // 256 is a multiple of the 32 letters, so each is equally likely; byte 43 gives 43 % 32 = 11,
  // the letter b.
  for (unsigned char byte : random) name += kAlphabet[byte % kAlphabet.size()];
  name += kSuffix;
  return 0;
}

// Locks the new file `name` made in `folder`. Gives 0 with `kept` set when
// the file is still there under its name, locked or on a file system
// without locks; 0 without `kept` when a run cleaning up took it in the
// instant before the lock (the name gone, or another file's by now); else
// the errno, the file most likely still there under its name.
int LockNew(int folder, const std::string& name, const Descriptor& made,
            bool& kept, struct stat& st) {
  kept = false;
  for (;;) {
    if (flock(made.get(), LOCK_EX) == 0) break;
    if (errno == EINTR) continue;
    if (LocksUnsupported(errno)) break;
    return errno;
  }
  if (StatOf(made.get(), st) != 0) return errno;
  if (st.st_nlink == 0) return 0;
  struct stat named;
  // A look that fails tells nothing of whether the file went: it is taken
  // for there, and the caller removes it.
  if (StatAt(folder, name, named) != 0) return errno == ENOENT ? 0 : errno;
  kept = named.st_dev == st.st_dev && named.st_ino == st.st_ino;
  return 0;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kPrefix.size() + kRandomLetters + 1 ||
      !name.starts_with(kPrefix) || name.back() != kSuffix) {
    return false;
  }
  for (const char c : name.substr(kPrefix.size(), kRandomLetters)) {
    if (kAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// On failure `fd` stays as it was, but `name` may hold a name already tried.
int CreateTemporary(int folder, std::string& name, Descriptor& fd,
                    struct stat* made_status) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (const int error = NewName(name)) return error;
    const int created =
        openat(folder, name.c_str(),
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
    bool kept = false;
    struct stat st;
    if (const int error = LockNew(folder, name, made, kept, st); error != 0) {
      unlinkat(folder, name.c_str(), 0);
      return error;
    }
    if (!kept) continue;
    if (made_status != nullptr) *made_status = st;
    // The lock goes with the open file, so it lasts until the caller closes `fd`.
    fd = std::move(made);
    return 0;
  }
  return EEXIST;
}

}  // namespace quolvarn
