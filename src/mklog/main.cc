// quolvarn-mklog: makes a caller log (laston.dat) from a readable list, so
// that boards, colours and caller counts can be tried without a host
// system, and keeps the log of a board whose software does not: each
// logoff adds the caller to the top.
//
//   quolvarn-mklog [-f] CALLERS.TXT LASTON.DAT  ("-" reads the list from stdin)
//   quolvarn-mklog --add [--keep N] CALLERS.TXT LASTON.DAT
//   either with --separator C and --fields LIST for another program's list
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
#include <vector>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "callers/caller_list_text.h"
#include "mklog/list_input.h"
#include "mklog/log_update.h"
#include "mklog/mklog_command_line.h"
#include "report/diagnostics.h"
#include "report/failure_stop.h"
#include "report/program_end.h"

namespace quolvarn {
namespace {

constexpr int kExitUsage = 2;
// A list that a link not to be followed leads to, refused as quolvarn
// refuses such a file.
constexpr int kExitRefused = DosNumber(DosError::kAccessDenied);

// The list's records, or the exit code of the failure, told.
int ReadRecords(const MklogCommandLine& command_line,
                std::vector<CallerRecord>& records, Diagnostics& diagnostics) {
  std::string list;
  if (const FileStatus read = ReadList(command_line.list, list); !read.ok()) {
    TellFileFailure(Reading("read", "the list"), read, diagnostics);
    return read.refusal == RefusalKind::kLink ? kExitRefused : kMklogTrouble;
  }
  CallerListParse parse = ParseCallerList(list, command_line.format);
  if (parse.bad_line != 0) {
    std::string where = ListName(command_line.list) + ", line " +
                        std::to_string(parse.bad_line);
    if (parse.bad_column != 0) {
      where += ", column " + std::to_string(parse.bad_column);
    }
    diagnostics.Report(where + ": " + parse.error);
    return kMklogTrouble;
  }
  records = std::move(parse.records);
  return kMklogDone;
}

int Run(const std::vector<std::string>& args, Diagnostics& diagnostics) {
  const MklogCommandLine command_line = ParseMklogCommandLine(args);
  switch (command_line.action) {
    case MklogAction::kHelp:
      WriteFully(STDOUT_FILENO,
                 std::string(kMklogUsage) +
                     "  \"-\" reads the list from standard input\n"
                     "  -f, --force      replace an existing log\n"
                     "  --add            put the list's callers at the top "
                     "of the log\n"
                     "  --keep N         with --add: keep the newest N "
                     "records\n"
                     "  --separator C    the list's separator (default |)\n"
                     "  --fields LIST    its columns in order, of handle, "
                     "baud, time, new\n"
                     "                   and - (skipped), "
                     "comma-separated\n");
      return kMklogDone;
    case MklogAction::kVersion:
      WriteFully(STDOUT_FILENO, "quolvarn-mklog " QUOLVARN_VERSION "\n");
      return kMklogDone;
    case MklogAction::kMisused:
      if (!command_line.misuse.empty()) {
        diagnostics.Report(command_line.misuse);
      }
      diagnostics.Echo(kMklogUsage);
      return kExitUsage;
    case MklogAction::kMake:
    case MklogAction::kAdd:
      break;
  }
  std::vector<CallerRecord> records;
  if (const int code = ReadRecords(command_line, records, diagnostics);
      code != kMklogDone) {
    return code;
  }
  if (command_line.action == MklogAction::kAdd) {
    return AddToLog(command_line.log, records, command_line.keep, diagnostics);
  }
  return MakeLog(command_line.log, records, command_line.force, diagnostics);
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
