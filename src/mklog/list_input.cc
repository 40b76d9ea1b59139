#include "mklog/list_input.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// Opens the list for reading; a FIFO waits here for its writer, until
// Ctrl-Break. A descriptor, or -1 with errno set.
int OpenList(const std::string& list) {
  if (list == "-") return STDIN_FILENO;
  for (;;) {
    const int fd = open(list.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR || BreakRequested()) return fd;
  }
}

}  // namespace

int ReadList(const std::string& list, std::string& bytes) {
  const int fd = OpenList(list);
  if (fd < 0) return errno;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else {
    error = ReadAll(fd, kMaxListBytes, bytes);
  }
  if (fd != STDIN_FILENO) close(fd);
  return error;
}

std::string ListName(const std::string& list) {
  return list == "-" ? "standard input" : Quoted(list);
}

std::string ReadFailure(const std::string& list, int error) {
  std::string line = "cannot read the list " + ListName(list) + ": ";
  if (error == EFBIG) {
    return line + "it holds more than " + std::to_string(kMaxListBytes) +
           " bytes, more than any list of callers (a caller log holds a few "
           "hundred records)";
  }
  return line + std::strerror(error);
}

}  // namespace quolvarn
