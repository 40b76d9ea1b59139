// The board's display rules: how the board shows a bulletin to an ANSI
// caller, played onto the same 80-column Console that quolvarn draws on.
// Pipe codes set colours, %CL clears, %PA pauses, every other byte is text.
#ifndef QUOLVARN_VIEWER_BOARD_DISPLAY_H_
#define QUOLVARN_VIEWER_BOARD_DISPLAY_H_

#include <string>
#include <string_view>

#include "console/console.h"

namespace quolvarn {

// What an output does at the points where the board's picture changes
// other than by text: the outputs that keep every row (text, web page) take
// rows as they leave the screen, the terminal waits at pauses.
class BoardOutput {
 public:
  virtual ~BoardOutput() = default;
  // Whether TakeRow is wanted: finding the rows costs a little per line.
  virtual bool KeepsRows() const { return false; }
  // Row `row` of the console is about to leave the screen: scrolled off
  // the top, or cleared by %CL.
  virtual void TakeRow(const Console& /*console*/, int /*row*/) {}
  // %CL, after the rows on the screen were taken and before the console
  // is cleared (in its current colours).
  virtual void Cleared(const Console& /*console*/) {}
  // %PA: true to go on, false to stop showing.
  virtual bool Pause(Console& /*console*/) { return true; }
};

// Shows `text` on `console` by the board's rules:
//   |00 to |15  foreground colour 0 to 15 (blink off)
//   |16 to |23  background colour 0 to 7
//   %CL         clears the screen in the current colours, cursor home
//   %PA         a pause, left to `output`
//   anything else, a "|" or "%" without one of those codes included, goes
//   to the console as it stands: CR, LF, BS and BEL act, every other byte
//   shows its code page 437 glyph, wrapping after column 80 and scrolling
//   at the bottom.
// False when a pause ended the showing.
bool ShowBoardText(Console& console, std::string_view text,
                   BoardOutput& output);

// Hands `output` the rows the picture holds at the end: those up to the
// cursor's, the cursor's own only when something stands on it or the
// cursor has left its first column, and below it every row down to the
// last that shows a glyph or a background other than black (a %CL or a
// scroll under a coloured background fills whole rows).
void TakeRowsOnScreen(const Console& console, BoardOutput& output);

// Hands `output` every row of the screen, as a picture of the whole screen
// shows them.
void TakeWholeScreen(const Console& console, BoardOutput& output);

// A RIPscrip bulletin as the board shows it as text: every line that
// begins with "!|" (a line of RIPscrip commands) is left out with its line
// end.
std::string WithoutRipCommands(std::string_view text);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_BOARD_DISPLAY_H_
