// quolvarn-view: shows a bulletin as the board shows it to a caller, on
// the terminal or as plain text, ANSI text, a web page or a PNG picture,
// and lists caller logs (viewer/view_program.h). Every way out ends here,
// the terminal given back by then, and is told.
#include <unistd.h>

#include <string>
#include <vector>

#include "base/break_flag.h"
#include "base/program_exit.h"
#include "report/diagnostics.h"
#include "report/program_end.h"
#include "viewer/view_program.h"

int main(int argc, char** argv) {
  using namespace quolvarn;
  // A reader of standard output that goes away (`| head`) ends the viewer
  // quietly, as it ends any text tool.
  InstallProgramSignals(/*closed_pipe_is_an_error=*/false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  FdErrorOutput error_output(STDERR_FILENO);
  Diagnostics diagnostics(error_output, {}, "quolvarn-view");
  const ProgramExit end =
      EndOf([&] { return RunViewProgram(args, diagnostics); });
  WriteRunEnd(end, diagnostics);
  return end.code & 0xFF;
}
