/*
 * Runs each bulletin through a console that nobody sees and writes the resulting rows to the sink
 * as ANSI or plain text, with a heading before each when there are several. Notes on RIPscrip
 * bulletins go to the diagnostics, not into the text.
 */
#include "viewer/text_output.h"

#include "text/quoting.h"
#include "viewer/board_display.h"
#include "viewer/headless_console.h"
#include "viewer/view_input.h"

namespace quolvarn {

std::string HeadingLine(const std::string& name, const TextForm& form) {
  std::string line = form.ansi ? "\x1b[0m" : "";
  const std::string shown = DisplayName(name);
  line += "==> " + (form.to_terminal ? Escaped(shown) : shown) + " <==";
  line += form.encoding == TextEncoding::kCp437 ? "\r\n" : "\n";
  return line;
}

void WriteTextOutput(const std::vector<ShownFile>& bulletins,
                     const TextForm& form, OutputSink& out,
                     Diagnostics& diagnostics) {
  for (const ShownFile& bulletin : bulletins) {
    if (bulletins.size() > 1) out.Put(HeadingLine(bulletin.name, form));
    // Made anew in each turn, so colours and cursor position left by one bulletin do not reach the
    // next.
    HeadlessConsole screen;
    if (form.ansi) {
      AnsiTextOutput ansi(out, form.encoding);
      ShowBoardText(screen.console, bulletin.text, ansi);
      // Takes the rows still on the screen when the text ends; without it they would be missing
      // from the output.
      TakeRowsOnScreen(screen.console, ansi);
    } else {
      PlainTextOutput plain(out, form.encoding);
      ShowBoardText(screen.console, bulletin.text, plain);
      TakeRowsOnScreen(screen.console, plain);
    }
    if (bulletin.rip) {
      diagnostics.Report(ShownName(bulletin.name) + ": " + kRipNote);
    }
  }
}

}  // namespace quolvarn
