// quolvarn-mklog: makes a caller log (laston.dat) from a readable list, so
// that boards, colours and caller counts can be tried without a host system.
//
//   quolvarn-mklog CALLERS.TXT LASTON.DAT  ("-" reads the list from stdin)
//   quolvarn-mklog -h | --help | -V | --version
//
// The list (callers/caller_list_text.h) holds one caller per line,
// handle|baud|time|new, the first line becoming record 0, the newest
// caller. Each record is laid out as the host keeps it
// (callers/caller_record.h), every byte the program does not read zero.
// The list is read, and the log written, through the file layer that
// quolvarn reads and writes with: a link is followed under the link rule;
// the log changes only when complete, a device or FIFO is written through,
// a hard link, the owner, group and mode are kept.
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "callers/caller_list_text.h"
#include "callers/caller_record.h"
#include "files/files.h"
#include "report/diagnostics.h"
#include "report/failure_stop.h"
#include "report/program_end.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

constexpr int kExitMade = 0;
constexpr int kExitTrouble = 1;  // a list or a log that could not be made
constexpr int kExitUsage = 2;
// A list that a link not to be followed leads to, refused as quolvarn
// refuses such a file.
constexpr int kExitRefused = DosNumber(DosError::kAccessDenied);

constexpr char kUsage[] =
    "usage: quolvarn-mklog CALLERS.TXT LASTON.DAT\n"
    "  one caller per line: handle|baud|time|new\n";

enum class Action { kMake, kHelp, kVersion, kMisused };

struct CommandLine {
  Action action = Action::kMisused;
  std::string list = {};  // "-": standard input
  std::string log = {};
};

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  if (args.size() == 1) {
    if (args[0] == "-h" || args[0] == "--help")
      return {.action = Action::kHelp};
    if (args[0] == "-V" || args[0] == "--version")
      return {.action = Action::kVersion};
  }
  if (args.size() != 2) return {};
  return {Action::kMake, args[0], args[1]};
}

std::string ListName(const std::string& list) {
  return list == "-" ? "standard input" : Quoted(list);
}

// Tells the operator what failed, as quolvarn tells it; Ctrl-C while it
// waited ends the program.
void TellFailure(const FileTask& task, const FileStatus& status,
                 Diagnostics& diagnostics) {
  if (status.error == dos::kBreak) EndProgram(kBreakExitCode);
  for (const std::string& line :
       FileFailureReport(task, status, {}, "quolvarn-mklog")) {
    diagnostics.Report(line);
  }
}

// Writes `bytes` as the log `name`, telling the operator what failed.
bool WriteLog(const std::string& name, std::string_view bytes,
              Diagnostics& diagnostics) {
  TextFile file;
  const char* what = "make";
  DosError result = file.Create(name);
  if (result == dos::kOk) {
    what = "write";
    result = file.Write(bytes);
  }
  if (result == dos::kOk) {
    what = "finish";
    result = file.Close();
  }
  if (result == dos::kOk) {
    // What finding the name told: another capitalisation beside it, a
    // folder found in other capitals, as quolvarn tells them.
    for (const std::string& notice : file.notices()) diagnostics.Report(notice);
    return true;
  }
  TellFailure(Writing(what, "the caller log"), file.status(), diagnostics);
  return false;
}

int MakeLog(const CommandLine& command_line, Diagnostics& diagnostics) {
  std::string list;
  if (const FileStatus read = ReadWholeFile(command_line.list, list);
      !read.ok()) {
    TellFailure(Reading("read", "the list"), read, diagnostics);
    // Only the link rule refuses with 5 and no errno.
    return read.error == dos::kAccessDenied && read.system_error == 0
               ? kExitRefused
               : kExitTrouble;
  }
  const CallerListParse parse = ParseCallerList(list);
  if (parse.bad_line != 0) {
    diagnostics.Report(ListName(command_line.list) + ", line " +
                       std::to_string(parse.bad_line) + ": " + parse.error);
    return kExitTrouble;
  }
  std::string log;
  log.reserve(parse.records.size() * kCallerRecordSize);
  for (const CallerRecord& record : parse.records) {
    log += EncodeCallerRecord(record);
  }
  if (!WriteLog(command_line.log, log, diagnostics)) return kExitTrouble;
  const size_t count = parse.records.size();
  // A name sent to a terminal shows its control bytes, never obeys them.
  const std::string shown =
      isatty(STDOUT_FILENO) == 1 ? Escaped(command_line.log) : command_line.log;
  WriteFully(STDOUT_FILENO, shown + ": " + std::to_string(count) +
                                (count == 1 ? " caller\n" : " callers\n"));
  return kExitMade;
}

int Run(const std::vector<std::string>& args, Diagnostics& diagnostics) {
  const CommandLine command_line = ParseCommandLine(args);
  switch (command_line.action) {
    case Action::kHelp:
      WriteFully(STDOUT_FILENO, std::string(kUsage) +
                                    "  \"-\" reads the list from standard "
                                    "input\n");
      return kExitMade;
    case Action::kVersion:
      WriteFully(STDOUT_FILENO, "quolvarn-mklog " QUOLVARN_VERSION "\n");
      return kExitMade;
    case Action::kMisused:
      diagnostics.Echo(kUsage);
      return kExitUsage;
    case Action::kMake:
      break;
  }
  return MakeLog(command_line, diagnostics);
}

}  // namespace
}  // namespace quolvarn

int main(int argc, char** argv) {
  using namespace quolvarn;
  // A closed standard output is a failed write; Ctrl-C ends a wait (a
  // FIFO, a terminal) and the run, leaving no temporary file behind.
  InstallProgramSignals(/*closed_pipe_is_an_error=*/true);
  FdErrorOutput error_output(STDERR_FILENO);
  Diagnostics diagnostics(error_output, {}, "quolvarn-mklog");
  // Every way out, an unforeseen exception or memory running out too, ends
  // here with its line.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ProgramExit end = EndOf([&] {
    return ProgramExit{Run(args, diagnostics), {}};
  });
  WriteRunEnd(end, diagnostics);
  return end.code & 0xFF;
}
