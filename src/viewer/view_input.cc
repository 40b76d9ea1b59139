#include "viewer/view_input.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "files/files.h"
#include "text/ascii_case.h"

namespace quolvarn {
namespace {

// A wait that a signal cut short: Ctrl-C, SIGTERM and SIGHUP end the
// program, any other signal lets it wait on.
void EndOnBreak() {
  if (BreakRequested()) EndProgram(kBreakExitCode);
}

int OpenInput(const std::string& name) {
  if (name == "-") return STDIN_FILENO;
  for (;;) {
    // A FIFO waits here for its writer.
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || errno != EINTR) return fd;
    EndOnBreak();
  }
}

}  // namespace

std::string ReadViewInput(const std::string& name, std::string& bytes) {
  bytes.clear();
  const bool standard_input = name == "-";
  const int fd = OpenInput(name);
  if (fd < 0) return std::strerror(errno);
  std::string reason;
  struct stat info = {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (const int error = ReadAll(fd, kMaxInputBytes, bytes);
             error == EFBIG) {
    reason = "larger than " + std::to_string(kMaxInputBytes) +
             " bytes, more than any bulletin or caller log holds";
  } else if (error == EINTR) {
    if (!standard_input) close(fd);
    EndOnBreak();
  } else if (error != 0) {
    reason = std::strerror(error);
  }
  if (!standard_input) close(fd);
  if (!reason.empty()) bytes.clear();
  return reason;
}

std::string DisplayName(const std::string& name) {
  return name == "-" ? "standard input" : name;
}

bool IsRipBulletin(const std::string& name, std::string_view bytes) {
  if (name == "-") return bytes.starts_with("!|");
  if (name.size() < 4) return false;
  const std::string_view extension =
      std::string_view(name).substr(name.size() - 4);
  return EqualIgnoringAsciiCase(extension, ".rip");
}

}  // namespace quolvarn
