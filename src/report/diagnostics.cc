/*
 * Builds the operator's lines about failures and decides when they reach the error output. Report,
 * Repeat and Echo all end in Emit, which either writes at once or appends to one held string that
 * Flush later sends in a single write. The free functions only word the facts: a reason, a
 * "cannot" line or a permission remedy. WriteRunEnd closes a run by reporting the stop's facts and
 * then flushing.
 */
#include "report/diagnostics.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "files/dos_error.h"
#include "files/path_folder.h"
#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

std::string DosMeaning(DosError dos_error) {
  switch (dos_error) {
    case dos::kFileNotFound:
      return "file not found";
    case dos::kPathNotFound:
      return "path not found";
    case dos::kTooManyOpenFiles:
      return "too many open files";
    case dos::kAccessDenied:
      return "access denied";
    case dos::kReadShort:
      return "the file ends before the record";
    case dos::kDiskFull:
      return "the disk is full";
    case dos::kFileNotOpen:
      return "the file is not open";
    case dos::kInvalidNumber:
      return "not a number";
    // A number with no wording above still reaches the operator as digits.
    default:
      return "error " + std::to_string(DosNumber(dos_error));
  }
}

// This user's name from the system's list of users.
std::string UserName() { return UserNameOf(geteuid()); }

}  // namespace

void Diagnostics::Emit(std::string_view bytes) {
  // Either condition is enough to hold the bytes, and held text leaves only through Flush, in the
  // order it came.
  if (setup_.screen_on_error_terminal || holding_) {
    held_.append(bytes);
  } else {
    output_.Write(bytes);
  }
}

void Diagnostics::Report(std::string_view fact) {
  std::string line;
  // Prefix, fact and newline go out as one piece: "quolvarn: " (10) and "file not found" (14) need
  // 25 bytes.
  line.reserve(prefix_.size() + fact.size() + 1);
  line.append(prefix_).append(fact).push_back('\n');
  Emit(line);
}

void Diagnostics::Repeat(std::string_view screen_text) {
  if (!setup_.screen_on_error_terminal) Report(screen_text);
}

void Diagnostics::Echo(std::string_view bytes) { Emit(bytes); }

void Diagnostics::Flush() {
  // This ends only the hold begun by HoldUntilFlush; with screen_on_error_terminal set, later
  // lines are held again and need another Flush.
  holding_ = false;
  if (held_.empty()) return;
  output_.Write(held_);
  held_.clear();
}

std::string SystemReason(int error_number, DosError dos_error) {
  // Without an errno, as after a short read, strerror would have no failure to describe, so the
  // DOS meaning stands alone.
  if (error_number == 0) return DosMeaning(dos_error);
  // The number is the one the stop prints and exits with, not the errno:
  // an operator reads them side by side.
  return std::string(std::strerror(error_number)) + " (error " +
         std::to_string(DosNumber(dos_error)) + ")";
}

std::string CannotLine(std::string_view what, const FileStatus& status) {
  std::string line = "cannot ";
  line.append(what).append(" ").append(NameOf(status)).append(": ");
  line += SystemReason(status.system_error, status.error);
  return line;
}

std::string WriteAccessRemedy(const std::string& path, int error_number,
                              std::string_view program) {
  if (error_number != EACCES && error_number != EPERM) return {};
  struct stat st;
  // The file is blamed only if it can be examined, is no directory and refuses writing. A file
  // that does not exist yet fails stat, so the folder is named instead.
  const bool file_refused = stat(path.c_str(), &st) == 0 &&
                            !S_ISDIR(st.st_mode) &&
                            access(path.c_str(), W_OK) != 0;
  return "the user " + UserName() +
         (file_refused
              ? " may not write the file " + Quoted(path)
              : " may not write to the folder " + Quoted(FolderOf(path))) +
         ": give that user write permission on it (chmod, chown) or run " +
         std::string(program) + " as its owner";
}

std::string ReadAccessRemedy(const std::string& path, int error_number,
                             std::string_view program) {
  if (error_number != EACCES && error_number != EPERM) return {};
  struct stat st;
  // A folder that may not be entered makes stat itself fail, which leads to the folder wording.
  const bool file_refused = stat(path.c_str(), &st) == 0 &&
                            !S_ISDIR(st.st_mode) &&
                            access(path.c_str(), R_OK) != 0;
  return "the user " + UserName() +
         (file_refused
              ? " may not read the file " + Quoted(path)
              : " may not enter the folder " + Quoted(FolderOf(path))) +
         ": give that user read permission on it (chmod, chown) or run " +
         std::string(program) + " as its owner";
}

void WriteRunEnd(const ProgramExit& exit, Diagnostics& diagnostics) {
  WriteFully(STDOUT_FILENO, exit.message);
  // Reporting before the flush puts these facts after any lines already held.
  for (const std::string& fact : exit.report) diagnostics.Report(fact);
  diagnostics.Flush();
}

}  // namespace quolvarn
