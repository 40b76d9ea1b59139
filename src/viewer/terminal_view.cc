/*
 * Plays the bulletins in order on one console and one output, and hands the terminal back whether
 * the showing ran to its end or was broken off.
 */
#include "viewer/terminal_view.h"

#include "console/console.h"
#include "report/program_end.h"
#include "viewer/board_display.h"
#include "viewer/pause_prompt.h"
#include "viewer/view_input.h"

namespace quolvarn {

ProgramExit ShowOnTerminal(Platform& platform,
                           const std::vector<ShownFile>& bulletins, bool waits,
                           Diagnostics& diagnostics) {
  diagnostics.HoldUntilFlush();
  Console console(*platform.display, *platform.keys, *platform.clock);
  TerminalBoardOutput output(waits);
  // Ctrl-C inside the lambda comes back as `end`, so Flush and Finish below still run.
  const ProgramExit end = EndOf([&] {
    for (const ShownFile& bulletin : bulletins) {
      // Several in turn: each pause names the bulletin it stands in.
      if (bulletins.size() > 1) {
        output.set_prompt(NamedPausePrompt(DisplayName(bulletin.name)));
      }
      const bool go_on = ShowBoardText(console, bulletin.text, output);
      if (bulletin.rip) {
        diagnostics.Report(ShownName(bulletin.name) + ": " + kRipNote);
      }
      // Tested after the note, so a RIPscrip bulletin stopped midway is still reported.
      if (!go_on) break;
    }
    // In column 1 the cursor is already on a fresh line, and another line end would add a blank
    // row.
    if (console.cursor_column() > 1) console.Write("\r\n");
    return ProgramExit{};
  });
  console.Flush();
  platform.display->Finish();
  return end;
}

}  // namespace quolvarn
