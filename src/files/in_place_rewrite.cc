#include "files/in_place_rewrite.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "files/descriptor.h"

namespace quolvarn {
namespace {

// Ctrl-C, SIGTERM and SIGHUP are held while this lives and come after:
// a break never lands between two steps of a rewrite.
class HeldBreakSignals {
 public:
  HeldBreakSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldBreakSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldBreakSignals(const HeldBreakSignals&) = delete;
  HeldBreakSignals& operator=(const HeldBreakSignals&) = delete;

 private:
  sigset_t before_;
};

// Claims the room for the rewrite, up to `end`, by padding the old text
// with Ctrl-Z from its end: a size limit or a full disk refuses these
// bytes, and the old text is cut back to itself, as it was. (A truncate
// would cut the old text's tail instead, and neither it nor fallocate sees
// the size limit.) Once they are in, every later write lies below them.
int ClaimRoom(int fd, off_t old_size, off_t end) {
  const std::string padding(static_cast<size_t>(end - old_size), kCtrlZ);
  int error = WriteAll(fd, padding.data(), padding.size(), old_size);
  if (error == 0) error = SyncWritten(fd);
  if (error != 0 && ftruncate(fd, old_size) != 0) {
    // Then the old text stays followed by what padding went in.
  }
  return error;
}

}  // namespace

int RewriteInPlace(int fd, std::string_view text) {
  const HeldBreakSignals held;
  struct stat st;
  if (StatOf(fd, st) != 0) return errno;
  const off_t old_size = st.st_size;
  const off_t new_size = static_cast<off_t>(text.size());
  // At least one byte past the old end, so that even a text no longer than
  // the old one meets the size limit before it touches the old text.
  const off_t end = std::max(new_size, old_size + 1);
  if (const int error = ClaimRoom(fd, old_size, end)) return error;
  // The new text, and Ctrl-Z over what is left of the old one.
  std::string padded(text);
  if (new_size < old_size) {
    padded.append(static_cast<size_t>(old_size - new_size), kCtrlZ);
  }
  if (const int error = WriteAll(fd, padded.data(), padded.size(), 0)) {
    return error;
  }
  if (const int error = SyncWritten(fd)) return error;
  if (new_size == end) return 0;
  if (ftruncate(fd, new_size) != 0) return errno;
  return SyncWritten(fd);
}

}  // namespace quolvarn
