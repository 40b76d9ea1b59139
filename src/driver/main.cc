// quolvarn: makes the "last callers" bulletins of the board from its caller
// log. Builds the platform (a terminal, or headless), runs the sequence and
// turns every way out into an exit code with the terminal restored.
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "base/break_flag.h"
#include "base/fd_io.h"
#include "base/program_exit.h"
#include "base/random_source.h"
#include "config/board_user.h"
#include "console/console.h"
#include "console/vga.h"
#include "driver/command_line.h"
#include "driver/run_sequence.h"
#include "report/diagnostics.h"
#include "report/program_end.h"
#include "terminal/terminal.h"

namespace quolvarn {
namespace {

// The run on its platform. Its end, whichever way it came, is told once
// the last picture is drawn and the terminal has its modes back: the
// failure stop's line on standard output after the picture, the
// operator's account on standard error.
ProgramExit RunOnPlatform(const std::vector<std::string>& args,
                          ErrorOutput& error_output) {
  // The terminal's modes are its session's: given back when the platform
  // goes, whichever way the run ended.
  Platform platform = OpenPlatform();
  Diagnostics diagnostics(
      error_output, {.screen_on_error_terminal = platform.stderr_on_screen,
                     .prompt_form = !platform.display->IsVisible() &&
                                    isatty(STDIN_FILENO) == 1});
  // A terminal smaller than the PC screen shows the screens cut: said once,
  // after the picture.
  if (const auto& size = platform.screen_size;
      size &&
      (size->columns < Console::kColumns || size->rows < Console::kMinRows)) {
    diagnostics.Report("the screens need a terminal of 80x25; this one has " +
                       std::to_string(size->columns) + "x" +
                       std::to_string(size->rows) +
                       ", so they are cut (the bulletins are not)");
  }
  Console console(*platform.display, *platform.keys, *platform.clock);
  VgaPorts vga(console);
  TimeSeededRandom random;
  const ProgramExit end = EndOf([&] {
    // Root does the board user's run as that user, from before the settings
    // are read (the form's run too) to the end.
    WorkAsTheBoardsUser();
    return RunQuolvarn(console, diagnostics, vga, random, args);
  });
  // The last picture stays, with the prompt at the model's cursor.
  console.Flush();
  platform.display->Finish();
  WriteRunEnd(end, diagnostics);
  return {end.code, {}};
}

}  // namespace
}  // namespace quolvarn

int main(int argc, char** argv) {
  using namespace quolvarn;
  InstallProgramSignals(/*closed_pipe_is_an_error=*/true);

  const std::vector<std::string> args(argv + 1, argv + argc);
  // --help and --version answer at once: no screen is cleared or drawn.
  if (const std::string information = InformationRequested(args);
      !information.empty()) {
    WriteFully(STDOUT_FILENO, information);
    return 0;
  }
  FdErrorOutput error_output(STDERR_FILENO);
  // What went wrong in drawing the last picture or in telling the end
  // comes here, the platform gone and the terminal restored.
  const ProgramExit end =
      EndOf([&] { return RunOnPlatform(args, error_output); });
  Diagnostics diagnostics(error_output, {});
  WriteRunEnd(end, diagnostics);
  return end.code & 0xFF;
}
