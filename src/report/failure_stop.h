// The failure stop: a file operation's DosError that is not kOk ends the
// run with "Runtime error NNN at SSSS:OOOO." on standard output and the
// number as the exit code, the location fixed by the call site. A wait that
// Ctrl-Break ended goes out the console's way instead.
#ifndef QUOLVARN_REPORT_FAILURE_STOP_H_
#define QUOLVARN_REPORT_FAILURE_STOP_H_

#include <string>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "files/dos_error.h"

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
std::string RuntimeErrorMessage(DosError error, const char* file, int line);

// The failure stop for a DosError other than kOk: a ProgramExit carrying
// the message and the number as exit code. With a console, a wait that
// Ctrl-Break ended goes out the console's way ("^C", a line end, 255).
[[noreturn]] void StopForIo(DosError result, SourceSite site);
[[noreturn]] void StopForIo(DosError result, Console& console, SourceSite site);

// Turns a failed file operation into the failure stop.
inline void CheckIo(DosError result, SourceSite site = SourceSite::current()) {
  if (result != DosError::kOk) [[unlikely]] {
    StopForIo(result, site);
  }
}
// CheckIo for an operation that can wait on outside input: when Ctrl-Break
// ended the wait, the console ends the run.
inline void CheckIo(DosError result, Console& console,
                    SourceSite site = SourceSite::current()) {
  if (result != DosError::kOk) [[unlikely]] {
    StopForIo(result, console, site);
  }
}

}  // namespace quolvarn

#endif  // QUOLVARN_REPORT_FAILURE_STOP_H_
