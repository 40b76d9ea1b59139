#include "viewer/view_input.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "files/descriptor.h"
#include "files/file_target.h"
#include "text/ascii_case.h"

namespace quolvarn {
namespace {

// A wait that a signal cut short: Ctrl-C, SIGTERM and SIGHUP end the
// program, any other signal lets it wait on.
void EndOnBreak() {
  if (BreakRequested()) EndProgram(kBreakExitCode);
}

// The names of this program's own open files (standard input through a
// pipe has no path to walk): opened as they stand.
bool NamesAnOpenFile(const std::string& name) {
  return name == "/dev/stdin" || name.starts_with("/dev/fd/") ||
         name.starts_with("/proc/self/fd/");
}

// Opens a file to show, found as quolvarn finds the files it reads: each
// link on the way followed only under the link rule, so that the board's
// user cannot have root show, or write with -o, a file of root's. A
// refused link is told in `refusal`; a FIFO waits here for its writer.
// `folder_refused` is set where the open itself refuses a folder (with
// EISDIR): a file opened so needs no look of its own at what it is.
int OpenInput(const std::string& name, std::string& refusal,
              bool& folder_refused) {
  folder_refused = false;
  if (name == "-") return STDIN_FILENO;
  if (NamesAnOpenFile(name)) {
    for (;;) {
      const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0 || errno != EINTR) return fd;
      EndOnBreak();
    }
  }
  FileTarget target;
  Descriptor fd;
  folder_refused = true;
  if (const int error = OpenToRead(name, 0, target, fd); error != 0) {
    if (error == EINTR) EndOnBreak();
    if (target.untrusted_link) refusal = LinkRefusal(target.refused);
    errno = error;
    return -1;
  }
  return fd.Release();
}

}  // namespace

std::string ReadViewInput(const std::string& name, std::string& bytes) {
  bytes.clear();
  const bool standard_input = name == "-";
  std::string reason;
  bool folder_refused = false;
  const int fd = OpenInput(name, reason, folder_refused);
  if (fd < 0) {
    return reason.empty() ? std::strerror(errno) : "access denied: " + reason;
  }
  struct stat info = {};
  if (!folder_refused && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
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
