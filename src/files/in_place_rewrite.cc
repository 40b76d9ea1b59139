#include "files/in_place_rewrite.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The new text over the old, which is at least as long: the rest of the
// old text becomes Ctrl-Z before the file is cut to length.
int RewriteNotLonger(int fd, std::string_view text, off_t old_size) {
  std::string padded(text);
  padded.append(static_cast<size_t>(old_size) - text.size(), kCtrlZ);
  if (const int error = WriteAll(fd, padded.data(), padded.size(), 0)) {
    return error;
  }
  if (const int error = SyncWritten(fd)) return error;
  if (ftruncate(fd, static_cast<off_t>(text.size())) != 0) return errno;
  return SyncWritten(fd);
}

// The old text padded with Ctrl-Z to the new length first, so that the new
// text then goes over it without growing the file.
int RewriteLonger(int fd, std::string_view text, off_t old_size) {
  const std::string padding(text.size() - static_cast<size_t>(old_size),
                            kCtrlZ);
  if (const int error =
          WriteAll(fd, padding.data(), padding.size(), old_size)) {
    // A disk that filled part of the way: the old text as it was.
    if (ftruncate(fd, old_size) != 0) {
      // Then the old text stays followed by what padding went in.
    }
    return error;
  }
  if (const int error = SyncWritten(fd)) return error;
  if (const int error = WriteAll(fd, text.data(), text.size(), 0)) {
    return error;
  }
  return SyncWritten(fd);
}

}  // namespace

int RewriteInPlace(int fd, std::string_view text) {
  const HeldBreakSignals held;
  struct stat st;
  if (StatOf(fd, st) != 0) return errno;
  if (static_cast<off_t>(text.size()) <= st.st_size) {
    return RewriteNotLonger(fd, text, st.st_size);
  }
  return RewriteLonger(fd, text, st.st_size);
}

}  // namespace quolvarn
