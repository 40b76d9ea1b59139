// The board's display rules: how the board shows a bulletin to an ANSI
// caller, played onto a Console: the 80-column screen that quolvarn draws
// on, or a RIPscrip terminal's text window of its own size.
// Pipe codes and the board's % codes act, the caller's ANSI terminal shows
// the rest.
#ifndef QUOLVARN_VIEWER_BOARD_DISPLAY_H_
#define QUOLVARN_VIEWER_BOARD_DISPLAY_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace quolvarn {

// The colours 1 to 10 of the board's default colour scheme, as PC
// attributes (140 is blinking light red); every other scheme colour is 7.
inline constexpr uint8_t kDefaultScheme[10] = {15, 3,  13, 11,  9,
                                               14, 31, 12, 140, 10};

// Lines the board sends before it pauses a caller.
inline constexpr int kLinesBetweenPauses = 24;

// How long the board waits after the space and backspace of %DE.
inline constexpr int kDelayMilliseconds = 800;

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
  // A clear (%CL, FF, ESC [2J), after the rows on the screen were taken
  // and before the console is cleared (in its current colours).
  virtual void Cleared(const Console& /*console*/) {}
  // %PA, or the page pause after 24 lines: true to go on, false to stop
  // showing.
  virtual bool Pause(Console& /*console*/) { return true; }
  // %DE, after its space and backspace: the board waits kDelayMilliseconds
  // there, a caller watching; a written picture has no time to wait in.
  virtual void Delay(Console& /*console*/) {}
};

// Shows `text` on `console` as the board sends a text file to an ANSI
// colour caller with the default colour scheme, and as the caller's ANSI-BBS
// terminal shows what it is sent. The board sends the file in pieces, each
// up to and with a line feed or of 255 bytes; no code runs over the end of
// its piece.
//   |00 to |15   foreground, background and blink kept
//   |16 to |23   background, foreground kept, blink off
//   |24 to |99   nothing; a bar without two digits is a bar
//   ^0 to ^9     scheme colour 1 to 10; 0x13 and a byte b up to 200:
//                scheme colour b (kDefaultScheme)
//   %CL %PA      (any case) clear with the cursor home; a pause, left to
//                `output`
//   %LF          CR LF; %AO and %PO nothing; %DE a space and a backspace,
//                then a delay, left to `output`
//   %UN and the board's other codes of a caller's data: nothing, as for a
//                caller whose fields are empty, padded by {nn, }nn or #nn
//                to nn blanks; %D and anything else: the "%" is left out;
//                any other "%" is itself
//   line feed    first, when the background is not black or blink is on,
//                scheme colour 1; after each 24 of them since the last clear
//                or pause, a pause. Both end, for the rest of the file, once
//                it has sent ESC, 0x16 or 0x19.
//   TAB          first or last in a piece: 5 blanks; 0x1D last in a piece is
//                left out; SUB ends the file
// The terminal moves TAB to the next column after a multiple of 8 (the
// console's last at most), clears the screen on FF, acts on ESC [ sequences
// (colours, cursor moves, erase), on CR, LF, BS and BEL, and shows every
// other byte as its code page 437 glyph, wrapping at once after the
// console's last column (80 on the PC) and scrolling at the bottom. The
// file starts in colour 7 and its end sets colour 7 again.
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

// How many clears showing `text` makes: a picture keeps the rows since the
// last one.
int ClearsIn(std::string_view text);

// A RIPscrip bulletin as the board shows it as text: every line that
// begins with "!|" (a line of RIPscrip commands) is left out with its line
// end.
std::string WithoutRipCommands(std::string_view text);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_BOARD_DISPLAY_H_
