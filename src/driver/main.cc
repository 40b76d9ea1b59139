// quolvarn: makes the "last callers" bulletins of the board from its caller
// log. Builds the platform (a terminal, or headless), runs the sequence and
// turns every way out into an exit code with the terminal restored.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "base/break_flag.h"
#include "base/program_exit.h"
#include "base/random_source.h"
#include "console/console.h"
#include "console/vga.h"
#include "driver/run_sequence.h"
#include "report/diagnostics.h"
#include "terminal/terminal.h"

int main(int argc, char** argv) {
  using namespace quolvarn;
  // A full disk or a file-size limit must come back as an error number,
  // not kill the program half-way.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  InstallBreakHandlers();

  const std::vector<std::string> args(argv + 1, argv + argc);
  // The terminal's modes are its session's: given back when the platform
  // goes, whichever way the run ended.
  Platform platform = OpenPlatform();
  FdErrorOutput error_output(STDERR_FILENO);
  Diagnostics diagnostics(
      error_output, {.screen_on_error_terminal = platform.stderr_on_screen,
                     .prompt_form = !platform.display->IsVisible() &&
                                    isatty(STDIN_FILENO) == 1});
  Console console(*platform.display, *platform.keys, *platform.clock);
  VgaPorts vga(console);
  TimeSeededRandom random;
  ProgramExit end;
  try {
    end = RunQuolvarn(console, diagnostics, vga, random, args);
  } catch (ProgramExit& exit) {
    end = std::move(exit);
  }
  // The last picture stays, with the prompt at the model's cursor; the
  // failure stop's line goes to standard output after it, and the
  // operator's account follows on standard error.
  console.Flush();
  platform.display->Finish();
  WriteRunEnd(end, diagnostics);
  return end.code & 0xFF;
}
