/*
 * Turns a failure into a thrown ProgramExit. StopOnFile has FileFailureReport build the operator's
 * lines from the file's status, then hands them to StopWithReport, which adds the line from
 * RuntimeErrorMessage and throws. The call site travels down as an argument, so a wrapper must
 * pass its own on or the location printed would be the wrapper's.
 */
#include "report/failure_stop.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/program_exit.h"
#include "console/console.h"
#include "report/diagnostics.h"

namespace quolvarn {

std::string RuntimeErrorMessage(int number, const char* file, int line) {
  // The location names the call site: a hash of its source file as the
  // segment and its line as the offset, the same in every build.
  uint32_t hash = 2166136261u;
  // Only the name after the last slash is hashed, so "src/x.cc" and "/tmp/src/x.cc" give the same
  // segment.
  const char* base = std::strrchr(file, '/');
  for (const char* p = base != nullptr ? base + 1 : file; *p != '\0'; ++p) {
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  // Folds the high half into the low: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
  const unsigned segment = (hash ^ (hash >> 16)) & 0xFFFF;
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n",
                number, segment, static_cast<unsigned>(line) & 0xFFFF);
  return text;
}

void StopWithReport(DosError result, std::vector<std::string> report,
                    Console* console, SourceSite site) {
  if (result == dos::kBreak) {
    if (console != nullptr) console->CheckBreak();
    // Reached without a console, or if CheckBreak returns.
    throw ProgramExit{kBreakExitCode, {}};
  }
  throw ProgramExit{DosNumber(result),
                    RuntimeErrorMessage(result, site.file_name(),
                                        static_cast<int>(site.line())),
                    std::move(report)};
}

std::vector<std::string> FileFailureReport(const FileTask& task,
                                           const FileStatus& status,
                                           std::vector<std::string> remedies,
                                           std::string_view program) {
  std::string what;
  what.append(task.verb);
  if (!task.object.empty()) what.append(" ").append(task.object);
  std::vector<std::string> report = {CannotLine(what, status)};
  report.insert(report.end(), status.notices.begin(), status.notices.end());
  for (std::string& remedy : remedies) report.push_back(std::move(remedy));
  // The remedy comes last and adds no line when it is empty.
  if (task.access == Access::kWrite) {
    if (std::string remedy =
            WriteAccessRemedy(status.path, status.system_error, program);
        !remedy.empty()) {
      report.push_back(std::move(remedy));
    }
  }
  return report;
}

// The exit code comes from status.error, not from the result CheckIo tested, so the status must
// still describe that failure.
void StopOnFile(const FileStatus& status, const FileTask& task,
                std::vector<std::string> remedies, Console* console,
                SourceSite site) {
  // Ctrl-Break tells nothing: the report is not even made.
  if (status.error == dos::kBreak) StopWithReport(status.error, {}, console);
  StopWithReport(status.error,
                 FileFailureReport(task, status, std::move(remedies)), console,
                 site);
}

}  // namespace quolvarn
