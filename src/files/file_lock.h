// The advisory lock that every run writing a file takes on it: waited for
// as long as another run holds it (Ctrl-Break ends the wait), told to the
// operator when that lasts, and gone without where the file system keeps
// no locks.
#ifndef QUOLVARN_FILES_FILE_LOCK_H_
#define QUOLVARN_FILES_FILE_LOCK_H_

#include <functional>

namespace quolvarn {

// Whether `error`, from flock, says that this file system keeps no locks
// (a network mount without a lock service, or one that refuses them).
bool LocksUnsupported(int error);

// Takes an exclusive advisory lock on `fd`, waiting while another process
// holds it; after a second of waiting `waiting` is called once, so that the
// operator learns why nothing happens. Gives 0 (also where the file system
// keeps no locks: there is nobody to wait for), the errno of a failure, or
// EINTR when Ctrl-Break ended the wait.
[[nodiscard]] int LockExclusive(int fd,
                                const std::function<void()>& waiting = {});

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILE_LOCK_H_
