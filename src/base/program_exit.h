// The end of a run: the exit code, the line for standard output and the
// operator's account. The normal ends (the bulletins made, a screen that
// ends the program, the configuration editor, a missing QUOLVARN.CFG) are
// returned to main; only the failure stop and Ctrl-Break throw it, where
// the run ends, and only main (and tests) catch it, so that the way out
// unwinds through RAII: the terminal is restored and unfinished temporary
// files are removed. Nothing else catches it; nothing is retried.
#ifndef QUOLVARN_BASE_PROGRAM_EXIT_H_
#define QUOLVARN_BASE_PROGRAM_EXIT_H_

#include <string>
#include <utility>
#include <vector>

namespace quolvarn {

// The exit code of a run that Ctrl-Break ended (SIGINT, SIGTERM, SIGHUP).
inline constexpr int kBreakExitCode = 255;

struct ProgramExit {
  int code = 0;
  // Written to standard output after the console is flushed; empty for an
  // explicit end with an exit code.
  std::string message;
  // For the operator on standard error, one fact per entry without the
  // program's prefix: what failed, on which path, why, and what to do.
  std::vector<std::string> report = {};
};

// Ends the run with `code` and no message: Ctrl-Break's way out.
[[noreturn]] inline void EndProgram(int code) { throw ProgramExit{code, {}}; }

}  // namespace quolvarn

#endif  // QUOLVARN_BASE_PROGRAM_EXIT_H_
