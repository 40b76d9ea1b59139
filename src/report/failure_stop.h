// The one way a run stops on a failure: the DOS number as the exit code,
// "Runtime error NNN at SSSS:OOOO." for standard output (the location fixed
// by the call site) and the operator's account for standard error, carried
// to main in a ProgramExit. A wait that Ctrl-Break ended goes out the
// console's way instead.
#ifndef QUOLVARN_REPORT_FAILURE_STOP_H_
#define QUOLVARN_REPORT_FAILURE_STOP_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "files/dos_error.h"
#include "files/file_status.h"

namespace quolvarn {

class Console;

// Where a check stands in the source: std::source_location, or where the
// library lacks it (clang before 15 with libstdc++) the same two answers
// from the compiler.
#if defined(__cpp_lib_source_location)
using SourceSite = std::source_location;
#else
class SourceSite {
 public:
  static constexpr SourceSite current(const char* file = __builtin_FILE(),
                                      unsigned line = __builtin_LINE()) {
    SourceSite site;
    site.file_ = file;
    site.line_ = line;
    return site;
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
};
#endif

// The failure stop's line: "Runtime error NNN at SSSS:OOOO." and CR LF, the
// location fixed by the call site.
std::string RuntimeErrorMessage(int number, const char* file, int line);
inline std::string RuntimeErrorMessage(DosError error, const char* file,
                                       int line) {
  return RuntimeErrorMessage(DosNumber(error), file, line);
}

// What the run was doing when a file operation failed, in the operator's
// words: a verb ("create") and its object ("the .ASC bulletin"). A write
// that the system refused this user is told who may not write where.
enum class Access : uint8_t { kRead, kWrite };
struct FileTask {
  std::string_view verb;
  std::string_view object;
  Access access = Access::kRead;
};
constexpr FileTask Reading(std::string_view verb, std::string_view object) {
  return {verb, object, Access::kRead};
}
constexpr FileTask Writing(std::string_view verb, std::string_view object) {
  return {verb, object, Access::kWrite};
}

// What the operator is told of a failed file operation, one fact a line:
// what failed on which path and why, the status's notices, `remedies`
// (advice that fits the setting that named the file) and, for a refused
// write, who may not write where, as `program` runs. Every program tells
// its file failures this way.
std::vector<std::string> FileFailureReport(
    const FileTask& task, const FileStatus& status,
    std::vector<std::string> remedies = {},
    std::string_view program = "quolvarn");

// The one failure stop: ends the run with the status's DOS number as the
// exit code, its line for standard output and FileFailureReport for
// standard error. A wait that Ctrl-Break ended (kBreak) ends the run with
// no line, the console's way ("^C", a line end) when there is one.
[[noreturn]] void StopOnFile(const FileStatus& status, const FileTask& task,
                             std::vector<std::string> remedies,
                             Console* console, SourceSite site);

// The same stop for a failure that is no file's: `report` says what.
[[noreturn]] void StopWithReport(DosError result,
                                 std::vector<std::string> report,
                                 Console* console = nullptr,
                                 SourceSite site = SourceSite::current());

// The failure stop after a file operation that failed with `result`. The
// file is a TextFile or a RecordFile (anything whose status() is the
// FileStatus of its last failure, `result` among it); nothing of it is
// looked at unless the operation failed.
template <typename File>
void CheckIo(DosError result, const FileTask& task, const File& file,
             SourceSite site = SourceSite::current()) {
  if (result != DosError::kOk) [[unlikely]] {
    StopOnFile(file.status(), task, {}, nullptr, site);
  }
}
// CheckIo for an operation that can wait on outside input: Ctrl-Break while
// it waited ends the run as the console does.
template <typename File>
void CheckIo(DosError result, Console& console, const FileTask& task,
             const File& file, SourceSite site = SourceSite::current()) {
  if (result != DosError::kOk) [[unlikely]] {
    StopOnFile(file.status(), task, {}, &console, site);
  }
}
// The stop with remedies of its own, for a caller that checked that the
// file's last operation failed.
template <typename File>
[[noreturn]] void StopOnFile(DosError /*result*/, const FileTask& task,
                             const File& file,
                             std::vector<std::string> remedies,
                             Console* console = nullptr,
                             SourceSite site = SourceSite::current()) {
  StopOnFile(file.status(), task, std::move(remedies), console, site);
}

// CheckIo with no file to tell of: the stop line and the exit code alone.
inline void CheckIo(DosError result, SourceSite site = SourceSite::current()) {
  if (result != DosError::kOk) [[unlikely]] {
    StopWithReport(result, {}, nullptr, site);
  }
}

}  // namespace quolvarn

#endif  // QUOLVARN_REPORT_FAILURE_STOP_H_
