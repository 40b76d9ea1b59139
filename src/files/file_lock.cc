#include "files/file_lock.h"

#include <errno.h>
#include <sys/file.h>
#include <time.h>

#include <chrono>

#include "base/break_flag.h"

namespace quolvarn {
namespace {

// How long a wait goes untold, and how often the lock is tried meanwhile.
constexpr auto kUntoldWait = std::chrono::seconds(1);
constexpr long kTryEveryNanoseconds = 10'000'000;

// One try without waiting: 0 when the lock is taken, else the errno
// (EWOULDBLOCK while another process holds it).
int TryLock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EINTR || BreakRequested()) return errno;
  }
}

}  // namespace

bool LocksUnsupported(int error) {
  return error == ENOLCK || error == EACCES || error == EPERM ||
         error == EOPNOTSUPP;
}

int LockExclusive(int fd, const std::function<void()>& waiting) {
  if (BreakRequested()) return EINTR;
  // First a second of tries, so that a short wait is not told at all.
  const auto deadline = std::chrono::steady_clock::now() + kUntoldWait;
  for (;;) {
    const int error = TryLock(fd);
    if (error == 0) return 0;
    if (error == EINTR) return EINTR;
    if (error != EWOULDBLOCK) return LocksUnsupported(error) ? 0 : error;
    if (std::chrono::steady_clock::now() >= deadline) break;
    const timespec pause = {0, kTryEveryNanoseconds};
    nanosleep(&pause, nullptr);
    if (BreakRequested()) return EINTR;
  }
  if (waiting) waiting();
  for (;;) {
    if (BreakRequested()) return EINTR;
    if (flock(fd, LOCK_EX) == 0) return 0;
    if (errno != EINTR) return LocksUnsupported(errno) ? 0 : errno;
  }
}

}  // namespace quolvarn
