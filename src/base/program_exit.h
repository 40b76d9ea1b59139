// The end of a run anywhere but the normal return: a failure stop, a screen
// that ends the program, the configuration editor, Ctrl-Break. It is thrown
// where the run ends and caught only in main (and in tests), so that the way
// out unwinds through RAII: the terminal is restored and unfinished
// temporary files are removed. Nothing else catches it; nothing is retried.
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

// Ends the run with `code` and no message.
[[noreturn]] inline void EndProgram(int code) { throw ProgramExit{code, {}}; }

}  // namespace quolvarn

#endif  // QUOLVARN_BASE_PROGRAM_EXIT_H_
