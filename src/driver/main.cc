// quolvarn: makes the "last callers" bulletins of the board from its caller
// log. Builds the platform (a terminal, or headless), runs the sequence and
// turns every way out into an exit code with the terminal restored.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/run_sequence.h"
#include "platform/break_flag.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/random_source.h"
#include "platform/terminal.h"
#include "platform/vga.h"

int main(int argc, char** argv) {
  using namespace quolvarn;
  // A full disk or a file-size limit must come back as an error number,
  // not kill the program half-way.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  InstallBreakHandlers();

  const std::vector<std::string> args(argv + 1, argv + argc);
  Platform platform = OpenPlatform();
  int code = 0;
  std::string message;
  {
    Console console(*platform.display, *platform.keys, *platform.clock);
    VgaPorts vga(console);
    TimeSeededRandom random;
    try {
      code = RunQuolvarn(console, vga, random, args);
    } catch (const ProgramExit& exit) {
      code = exit.code;
      message = exit.message;
    }
    console.Flush();
    platform.display->Finish();
  }
  platform.keys.reset();
  platform.display.reset();
  // The failure stop's line goes to standard output, after the picture.
  for (size_t done = 0; done < message.size();) {
    const ssize_t n = write(STDOUT_FILENO, message.data() + done,
                            message.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return code & 0xFF;
}
