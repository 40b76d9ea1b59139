// The screen of a RIPscrip 1.54 terminal as it shows the .RIP bulletin:
// 640 by 350 pixels of the EGA's 16 colours, drawn by the bulletin's
// RIPscrip commands, with the text after them in the terminal's text window.
#ifndef QUOLVARN_VIEWER_RIP_SCREEN_H_
#define QUOLVARN_VIEWER_RIP_SCREEN_H_

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quolvarn {

inline constexpr int kRipWidth = 640;
inline constexpr int kRipHeight = 350;

// The EGA's default palette: red, green and blue of colours 0 to 15.
using RipPalette = std::array<std::array<uint8_t, 3>, 16>;
const RipPalette& EgaPalette();

struct RipPoint {
  int x = 0;
  int y = 0;
};

class RipTextWindow;

// The terminal's screen. A fresh one is black, draws in colour 15 and
// fills solid in colour 15; its text window is the whole screen in cells
// of 8 by 8 pixels.
class RipScreen {
 public:
  RipScreen();
  ~RipScreen();
  RipScreen(const RipScreen&) = delete;
  RipScreen& operator=(const RipScreen&) = delete;

  // One line of RIPscrip commands, "!|" and its commands, without its line
  // end. A command the terminal does not draw by is skipped, its name kept
  // (once) in unknown_commands().
  void RunCommandLine(std::string_view line);

  // Text as the board sends it into the text window, as a file of its own:
  // the board's display rules (ShowBoardText) show it on a console of the
  // window's columns and rows, which wraps at once after the last column
  // and scrolls at the bottom, and the window's pixels follow its cells:
  // each cell that changed is drawn, its 8x8 glyph in its colours (blink
  // steady); a scroll moves the window's pixels up one text row and blanks
  // the new row in the background; a clear blanks them all. What is drawn
  // under the window stays until the text changes a cell over it (a blank
  // in the start-up colours, as a fresh console holds, is no change).
  void ShowText(std::string_view text);

  // The drawing, as a RIPscrip terminal draws it.
  // A line in the drawing colour, both ends drawn.
  void Line(RipPoint from, RipPoint to);
  // A polygon filled in `fill`, then outlined in `outline` unless that is
  // negative.
  void FilledPolygon(const std::vector<RipPoint>& points, int fill,
                     int outline);
  // The rectangle between two corners, both included.
  void Bar(RipPoint a, RipPoint b, int colour);

  // Colour index of pixel (x, y), row by row from the top left.
  uint8_t Pixel(int x, int y) const { return pixels_[y * kRipWidth + x]; }
  const uint8_t* pixels() const { return pixels_.get(); }
  const std::vector<std::string>& unknown_commands() const { return unknown_; }

 private:
  void Plot(int x, int y, int colour) {
    if (x >= 0 && x < kRipWidth && y >= 0 && y < kRipHeight) {
      pixels_[y * kRipWidth + x] = static_cast<uint8_t>(colour);
    }
  }
  void LineIn(RipPoint from, RipPoint to, int colour);
  bool RunCommand(std::string_view name, std::string_view parameters);
  void Button(std::string_view parameters);
  void Unknown(std::string_view name);

  // Taken zeroed from the system, which has black pages ready.
  struct Free {
    void operator()(uint8_t* pixels) const { std::free(pixels); }
  };
  std::unique_ptr<uint8_t[], Free> pixels_;
  bool drawn_ = false;  // anything drawn since the screen was last black
  int colour_ = 15;
  int fill_colour_ = 15;
  // The button style: its flags, bevel width and colours.
  struct ButtonStyle {
    int flags = 0;
    int bevel = 0;
    int bright = 15;
    int dark = 8;
    int surface = 7;
    int corner = 7;
  } button_;
  std::unique_ptr<RipTextWindow> window_;
  std::vector<std::string> unknown_;
};

// A .RIP bulletin as a RIPscrip terminal shows it: each line that begins
// with "!|" run as commands (with its line end), each run of other lines
// between them shown in the text window (ShowText), in order. A bulletin of
// quolvarn's has one: all its text after the preamble.
std::unique_ptr<RipScreen> DrawRipBulletin(std::string_view bytes);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_RIP_SCREEN_H_
