/*
 * Repeats write or pwrite until every byte is taken or a call fails for good.
 */
#include "base/fd_io.h"

#include <errno.h>
#include <unistd.h>

#include "base/break_flag.h"

namespace quolvarn {

int WriteAll(int fd, std::string_view bytes, off_t offset, OnBreak on_break) {
  while (!bytes.empty()) {
    const ssize_t written =
        offset < 0 ? write(fd, bytes.data(), bytes.size())
                   : pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno != EINTR) return errno;
      if (on_break == OnBreak::kStop && BreakRequested()) return EINTR;
      continue;
    }
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<size_t>(written));
    // pwrite leaves the file position alone, so the offset moves here: 4 of 10 bytes taken at 100
    // puts the other 6 at 104.
    if (offset >= 0) offset += written;
  }
  return 0;
}

bool WriteFully(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes) == 0;
}

}  // namespace quolvarn
