/*
 * Checks the bytes a TerminalDisplay sends, with no real terminal involved. Screen joins a console
 * to a display whose device appends to a DeviceLog, so a test changes the model, asks for a frame
 * and takes what came out. Many tests compare those bytes with an exact string; the randomized one
 * feeds them to TerminalEmulator and compares the resulting cells with the model. The display
 * carries its pen, cursor and picture from frame to frame, so the bytes expected of a frame depend
 * on the frames before it, and steps within a test cannot be reordered freely.
 */
#include "terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "text/cp437.h"

namespace quolvarn {
namespace {

// What the renderer sent, and the terminal it pretends to be.
struct DeviceLog {
  std::string bytes;
  // Counts calls, not bytes, and is not reset by Screen::Take(): tests that draw more than one
  // frame compare it with a value saved earlier.
  int writes = 0;
  // Read by the display when it is built and again at the start of a frame, so a test resizes the
  // terminal by assigning to it between frames.
  TerminalSize size;
  bool resized = false;  // taken by the next Resized()
};

// The display owns its device through a unique_ptr, so the log lives outside and is held by
// reference: the test can still read it, and it must outlive the display.
class FakeDevice final : public TerminalDevice {
 public:
  explicit FakeDevice(DeviceLog& log) : log_(log) {}
  void Write(std::string_view bytes) override {
    log_.bytes += bytes;
    ++log_.writes;
  }
  TerminalSize Size() override { return log_.size; }
  // Reading clears the flag, as the TerminalDevice contract of "since the last call" asks;
  // otherwise one resize would make all later frames full repaints.
  bool Resized() override { return std::exchange(log_.resized, false); }

 private:
  DeviceLog& log_;
};

// A console on a fake terminal; Take() returns what was sent since last.
class Screen {
 public:
  explicit Screen(ColorDepth depth = ColorDepth::kTrueColor,
                  TerminalSize size = {})
      : log_{{}, 0, size, false},
        display_(std::make_unique<FakeDevice>(log_), depth),
        console_(display_, keys_, clock_) {}

  // The swap leaves the log empty, so the next call returns just the bytes of later frames.
  std::string Take() {
    std::string bytes;
    bytes.swap(log_.bytes);
    return bytes;
  }
  std::string Frame() {
    console_.Refresh();
    return Take();
  }
  Console& console() { return console_; }
  TerminalDisplay& display() { return display_; }
  DeviceLog& log() { return log_; }

 private:
  // Must stay ahead of display_: members are built in declaration order, and the TerminalDisplay
  // constructor already asks the device for its size, which is read from here. console_ comes last
  // because it is built from the three members before it.
  DeviceLog log_;
  TerminalDisplay display_;
  ScriptedKeys keys_;
  VirtualClock clock_;
  Console console_;
};

// Makes ESC and BEL readable in expected strings and failure messages. Other bytes pass unchanged,
// so a carriage return is still a plain \r in the expectations.
std::string Printable(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1b') {
      text += "\\e";
    } else if (c == '\a') {
      text += "\\a";
    } else {
      text += c;
    }
  }
  return text;
}

// With the cursor place unknown, MoveTo(1, 1) takes the absolute form, and CSI H needs no numbers
// for 1,1. The unknown pen adds the 0 before background 40. The cursor is hidden at the first cell
// that differs, after the clear, and 37 is sent because a reset leaves the pen's foreground
// unknown. After "Hi" the cursor already stands at column 3, the model's place, so no move
// follows.
TEST(TerminalDisplayTest, FirstFrameClearsTheAreaThenDrawsTheText) {
  Screen screen(ColorDepth::k16);
  screen.console().ClearScreen();
  screen.console().Write("Hi");
  EXPECT_EQ(Printable(screen.Frame()),
            "\\e[H\\e[0;40m\\e[2J\\e[?25l\\e[37mHi\\e[?25h");
  EXPECT_EQ(screen.log().writes, 1);
}

TEST(TerminalDisplayTest, SendsOnlyWhatChangedInOneWrite) {
  Screen screen(ColorDepth::k16);
  Console& console = screen.console();
  console.Write("Hello");
  screen.Frame();

  const int writes = screen.log().writes;
  console.MoveCursor(10, 5);
  console.SetTextColor(12);
  console.Write("X");
  // Text colour 12 is light red, 255,85,85, which is entry 9 of the ANSI table: 90 + 9 % 8 gives
  // 91. The background is already in force and is not sent.
  EXPECT_EQ(Printable(screen.Frame()), "\\e[?25l\\e[5;10H\\e[91mX\\e[?25h");
  EXPECT_EQ(screen.log().writes, writes + 1);

  // The same glyph in the same colours again: nothing to draw but the
  // cursor, which went back to column 10.
  console.MoveCursor(10, 5);
  // The model was written to, yet its cells equal the display's own picture, so the frame buffer
  // stays empty and the device is not called.
  console.Write("X");
  EXPECT_EQ(Printable(screen.Frame()), "");

  // Blanks over text: erased, then the cursor goes on to the model's.
  console.MoveCursor(1, 1);
  console.Write("        ");
  // Eight blanks are written but just the five cells of "Hello" differ, so the run ends at column
  // 5. Five reaches kEraseRunMin, hence CSI 5 X, which leaves the cursor at column 1; the model's
  // cursor is at column 9, hence CSI 8 C.
  EXPECT_EQ(Printable(screen.Frame()), "\\e[?25l\\e[H\\e[5X\\e[8C\\e[?25h");
  // A short run of blanks is written as spaces.
  console.MoveCursor(10, 5);
  console.Write(" ");
  // One blank is below kEraseRunMin. Writing it moves the cursor to column 11, where the model's
  // cursor is too, so no move is needed afterwards.
  EXPECT_EQ(Printable(screen.Frame()), "\\e[?25l\\e[5;10H \\e[?25h");
}

TEST(TerminalDisplayTest, ShortGapsOfBlanksAreWrittenAsSpaces) {
  const struct {
    const char* name;
    // Drawn first, then every "x" becomes "y"; the pen and the cursor stay
    // where the first frame left them (light red, column 1).
    std::string row;
    // Compared with the background of the pen, which is 0 after an "x": StepTo() rewrites a gap
    // just when its blanks have that same background.
    int gap_background;  // of the cells that are not "x"
    const char* frame;
  } kCases[] = {
      {"one blank", "x x", 0, "\\e[?25ly y\r\\e[?25h"},
      {"three blanks", "x   x", 0, "\\e[?25ly   y\r\\e[?25h"},
      // Four spaces are no shorter than CSI 4 C.
      {"four blanks", "x    x", 0, "\\e[?25ly\\e[4Cy\r\\e[?25h"},
      // A glyph that stays is stepped over; so are blanks of another
      // background than the pen's.
      {"a glyph", "xzx", 0, "\\e[?25ly\\e[Cy\r\\e[?25h"},
      {"another background", "x x", 1, "\\e[?25ly\\e[Cy\r\\e[?25h"},
  };
  for (const auto& c : kCases) {
    Screen screen(ColorDepth::k16);
    Console& console = screen.console();
    // Ends at column 1 as it began, so the second frame needs no move before its first "y" and
    // closes with a \r. The colours are set again for each cell because a gap cell may have
    // changed the background.
    const auto draw = [&](char glyph) {
      console.MoveCursor(1, 1);
      for (char cell : c.row) {
        console.SetTextColor(12);
        console.SetBackgroundColor(cell == 'x' ? 0 : c.gap_background);
        console.Write(std::string(1, cell == 'x' ? glyph : cell));
      }
      console.MoveCursor(1, 1);
    };
    draw('x');
    screen.Frame();
    draw('y');
    EXPECT_EQ(Printable(screen.Frame()), c.frame) << c.name;
  }
}

TEST(TerminalDisplayTest, TheCursorStaysHiddenFromOneMovingFrameToTheNext) {
  Screen screen(ColorDepth::k16);
  Console& console = screen.console();
  screen.Frame();
  console.Write("a");
  // Calls the display directly, so the test decides which kind of frame is drawn.
  screen.display().ShowMoving(console);
  EXPECT_EQ(Printable(screen.Take()), "\\e[?25l\\e[37ma");
  console.Write("b");
  screen.display().ShowMoving(console);
  EXPECT_EQ(Printable(screen.Take()), "b");
  // Nothing changed: a moving frame sends nothing, the next plain frame
  // shows the cursor even so.
  screen.display().ShowMoving(console);
  EXPECT_EQ(screen.Take(), "");
  // The model's generation has not changed, but a hidden cursor that must show keeps Draw() from
  // returning early. The cursor already stands after "b", so no move is sent.
  EXPECT_EQ(Printable(screen.Frame()), "\\e[?25h");
  EXPECT_EQ(screen.Frame(), "");
}

// A fade pass changes cells far from the model's cursor: while the cursor
// stays hidden it is not sent back there after every pass, only once, by
// the frame that shows it.
TEST(TerminalDisplayTest, AHiddenCursorIsNotMovedUntilItIsShown) {
  Screen screen(ColorDepth::k16);
  Console& console = screen.console();
  console.MoveCursor(1, 3);
  console.Write("ab");
  console.MoveCursor(1, 25);
  screen.Frame();
  console.dac().set_entry(7, {63, 0, 0});
  console.MarkPaletteChanged();
  screen.display().ShowMoving(console);
  // The changed red resolves to 255,0,0, nearer to ANSI 170,0,0 than to 255,85,85, hence 31. The
  // first changed cell hides the cursor before Draw() decides on the final move, so even this
  // first moving frame does not go back to row 25.
  EXPECT_EQ(Printable(screen.Take()), "\\e[?25l\\e[3H\\e[31mab");
  console.dac().set_entry(7, {0, 63, 0});
  console.MarkPaletteChanged();
  screen.display().ShowMoving(console);
  // The cursor was left after "ab" on row 3, so a \r is enough to reach column 1 again.
  EXPECT_EQ(Printable(screen.Take()), "\r\\e[32mab");
  EXPECT_EQ(Printable(screen.Frame()), "\\e[25H\\e[?25h");
}

TEST(TerminalDisplayTest, AnUnchangedModelSendsNothing) {
  Screen screen;
  screen.console().Write("text");
  screen.Frame();
  const int writes = screen.log().writes;
  screen.console().Refresh();
  screen.console().SetTextColor(4);
  screen.console().Write("");  // a change of nothing that shows
  // Resolves to the same colours as before: whether or not the display compares the cells again,
  // none differs, and an empty frame is not written.
  screen.console().MarkPaletteChanged();
  screen.console().Refresh();
  EXPECT_EQ(screen.log().writes, writes);
  EXPECT_EQ(screen.Take(), "");
}

TEST(TerminalDisplayTest, APaletteChangeRedrawsExactlyTheCellsOfThatColour) {
  Screen screen;
  Console& console = screen.console();
  console.SetTextColor(1);
  console.Write("A");
  console.SetTextColor(2);
  console.Write("B");
  console.SetTextColor(1);
  console.Write("C");
  screen.Frame();

  console.dac().set_entry(1, {63, 0, 0});
  console.MarkPaletteChanged();
  // Drawing "C" left the cursor at column 4, so \r leads back to "A". "B" is a glyph that stays,
  // so it is stepped over with CSI C, and "C" needs no colour because the pen already has it.
  EXPECT_EQ(Printable(screen.Frame()),
            "\\e[?25l\r\\e[38;2;255;0;0mA\\e[CC\\e[?25h");

  // The foreground of blanks shows nowhere: changing it sends nothing.
  console.dac().set_entry(7, {10, 20, 30});
  // Want() drops the foreground of a blank, and no glyph on this screen uses colour 7.
  console.MarkPaletteChanged();
  EXPECT_EQ(Printable(screen.Frame()), "");

  // The background of every blank cell: all of them, in a few erases.
  console.dac().set_entry(0, {0, 0, 21});
  console.MarkPaletteChanged();
  const std::string frame = screen.Frame();
  // A blank row takes a move and an erase, such as CSI 3 H and CSI 80 X, about ten bytes; 16 a row
  // leaves some room, and 64 covers the colour change and the three letters. Writing 80 spaces a
  // row would exceed the limit by far.
  EXPECT_LT(frame.size(), 25u * 16 + 64) << Printable(frame);
}

// Worked example for 256 colours: 170,85,0 falls on cube steps 3, 1, 0, so 16 + 36 * 3 + 6 * 1 + 0
// = 130. The custom grey 32 becomes 129: cube level 135 is at distance 108 and ramp level 128 at
// distance 3, so the ramp wins with 232 + 12 = 244.
TEST(TerminalDisplayTest, ColourForms) {
  const struct {
    ColorDepth depth;
    int text_color;
    int background;
    Rgb6 custom;  // DAC entry 9 when text_color is 9
    const char* foreground_sgr;
    const char* background_sgr;
  } kCases[] = {
      {ColorDepth::kTrueColor, 14, 4, {}, "38;2;255;255;85", "48;2;170;0;0"},
      {ColorDepth::k256, 14, 4, {}, "38;5;227", "48;5;124"},
      {ColorDepth::k16, 14, 4, {}, "93", "41"},
      {ColorDepth::kTrueColor, 6, 0, {}, "38;2;170;85;0", "48;2;0;0;0"},
      {ColorDepth::k256, 6, 0, {}, "38;5;130", "48;5;16"},
      {ColorDepth::k16, 6, 0, {}, "33", "40"},
      {ColorDepth::k16, 1, 7, {}, "34", "47"},
      {ColorDepth::k16, 8, 3, {}, "90", "46"},
      // Blinking: colour 16 and above.
      {ColorDepth::k16, 30, 1, {}, "5;93", "44"},
      {ColorDepth::kTrueColor, 17, 1, {}, "5;38;2;0;0;170", "48;2;0;0;170"},
      // A grey between the steps: the grey ramp of the 256, light grey of
      // the 16.
      {ColorDepth::k256, 9, 0, {32, 32, 32}, "38;5;244", "48;5;16"},
      {ColorDepth::k16, 9, 0, {32, 32, 32}, "37", "40"},
      {ColorDepth::kTrueColor,
       9,
       0,
       {32, 32, 32},
       "38;2;129;129;129",
       "48;2;0;0;0"},
  };
  for (const auto& c : kCases) {
    Screen screen(c.depth);
    Console& console = screen.console();
    if (c.text_color == 9) console.dac().set_entry(9, c.custom);
    console.SetTextColor(c.text_color);
    console.SetBackgroundColor(c.background);
    console.Write("x");
    const std::string frame = screen.Frame();
    // ClearArea() takes its background from cell 1,1, where the "x" was written, so the tested
    // background appears in the sequence just before the clear.
    EXPECT_NE(
        frame.find("\x1b[0;" + std::string(c.background_sgr) + "m\x1b[2J"),
        std::string::npos)
        << "colour " << c.text_color << " on " << c.background << ": "
        << Printable(frame);
    // The clear has already set the background, so the sequence before the glyph carries just
    // blink and foreground.
    EXPECT_NE(frame.find("\x1b[" + std::string(c.foreground_sgr) + "mx"),
              std::string::npos)
        << "colour " << c.text_color << " on " << c.background << ": "
        << Printable(frame);
  }
}

// The order of the checks matters: a missing or empty TERM decides first, then COLORTERM beats a
// TERM naming 256color, and an unrecognized COLORTERM falls back to what TERM says.
TEST(TerminalDisplayTest, ColourDepthFromTheEnvironment) {
  const struct {
    const char* term;
    const char* colorterm;
    ColorDepth depth;
  } kCases[] = {
      {"xterm-256color", "truecolor", ColorDepth::kTrueColor},
      {"xterm", "24bit", ColorDepth::kTrueColor},
      {"xterm-256color", nullptr, ColorDepth::k256},
      {"screen-256color", "", ColorDepth::k256},
      {"xterm", "yes", ColorDepth::k16},
      {"linux", nullptr, ColorDepth::k16},
      {nullptr, nullptr, ColorDepth::k16},
      // TERM unset: a plain ANSI terminal, whatever COLORTERM says.
      {nullptr, "truecolor", ColorDepth::k16},
      {"", "24bit", ColorDepth::k16},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ColorDepthFor(c.term, c.colorterm), c.depth)
        << (c.term ? c.term : "(unset)") << " "
        << (c.colorterm ? c.colorterm : "(unset)");
  }
}

// The model keeps at least 25 rows. On the 10-row terminal the surplus rows exist in the model and
// are clipped when drawn.
TEST(TerminalDisplayTest, TheModelHasTheTerminalsRowsWhenItHasMore) {
  EXPECT_EQ(Screen(ColorDepth::k16, {30, 100}).console().rows(), 30);
  EXPECT_EQ(Screen(ColorDepth::k16, {10, 40}).console().rows(), 25);
}

TEST(TerminalDisplayTest, FinishResetsTheTerminalOnce) {
  Screen screen;
  screen.console().Write("x");
  screen.Frame();
  screen.console().Write("\a");
  screen.display().Finish();
  // The picture does not go on below the cursor's row, so Finish() sends no move: just the pending
  // bell, the reset and the cursor.
  EXPECT_EQ(Printable(screen.Take()), "\\a\\e[0m\\e[?25h");
  screen.display().Finish();
  screen.console().Write("more");
  screen.console().Refresh();
  EXPECT_EQ(screen.Take(), "");
}

TEST(TerminalDisplayTest, BellGoesWithTheNextFrame) {
  Screen screen;
  screen.Frame();
  screen.console().Write("\a");
  // A pending bell alone is enough to get past the early return for an unchanged model.
  EXPECT_EQ(Printable(screen.Frame()), "\\a");
}

// A terminal that understands what the renderer sends, to check that the
// picture it ends up with is the model's.
class TerminalEmulator {
 public:
  struct Cell {
    // A string because one CP437 glyph arrives as one to three bytes of UTF-8.
    std::string glyph = " ";
    int fg = -1;  // -1: the terminal's default
    int bg = -1;
    bool blink = false;
    // Set by writing and by erasing, even when the cell looks the same afterwards, so it reveals
    // output that a comparison of pictures would miss.
    bool touched = false;
  };

  explicit TerminalEmulator(TerminalSize size)
      : size_(size), cells_(static_cast<size_t>(size.rows * size.columns)) {}

  void Feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const char c = bytes[i];
      if (c == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        size_t end = i + 2;
        // Parameters run up to the first byte from 0x40 to 0x7E, which is the final byte: in CSI
        // 5;10H they are "5;10" and the final byte is H.
        while (end < bytes.size() &&
               !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
          ++end;
        }
        ASSERT_LT(end, bytes.size());
        Csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (c == '\r') {
        column_ = 1;
        wrap_pending_ = false;
        ++i;
      } else if (c == '\a') {
        ++bells_;
        ++i;
      } else {
        // A glyph whose CP437 code is below 0x20 must arrive as the UTF-8 of its picture; sent
        // raw, it would act as a control byte.
        ASSERT_GE(static_cast<unsigned char>(c), 0x20) << "control byte sent";
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(c);
        // The lead byte gives the length: from 0xE0 three bytes, from 0xC0 two, else one. CP437
        // has no character that needs four.
        if (lead >= 0xE0) {
          length = 3;
        } else if (lead >= 0xC0) {
          length = 2;
        }
        Put(bytes.substr(i, length));
        i += length;
      }
    }
  }

  const Cell& at(int column, int row) const {
    return cells_[static_cast<size_t>((row - 1) * size_.columns + column - 1)];
  }
  void ClearTouched() {
    for (Cell& cell : cells_) cell.touched = false;
  }
  int column() const { return column_; }
  int row() const { return row_; }
  bool cursor_hidden() const { return cursor_hidden_; }

 private:
  Cell& cell(int column, int row) {
    return cells_[static_cast<size_t>((row - 1) * size_.columns + column - 1)];
  }

  // After a glyph in the last column the cursor stays there and the wrap waits for the next glyph.
  // The renderer must place the cursor anew before writing more, so text arriving in that state is
  // a failure here instead of a wrap.
  void Put(const std::string& glyph) {
    if (wrap_pending_) {
      ADD_FAILURE() << "text wrapped past the last column";
      return;
    }
    Cell& target = cell(column_, row_);
    target = {glyph, fg_, bg_, blink_, true};
    if (column_ == size_.columns) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }

  // An erased cell takes the pen's background, which the renderer relies on for CSI X and CSI 2 J.
  void Erase(Cell& target) { target = {" ", -1, bg_, false, true}; }

  // A parameter left out becomes -1, so the caller can apply the default of its sequence: "" gives
  // {-1} and "5;10" gives {5, 10}. The result has at least one element, which makes n[0] valid in
  // Csi().
  static std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    int value = -1;
    for (char c : text) {
      if (c == ';') {
        numbers.push_back(value);
        value = -1;
      } else if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      }
    }
    numbers.push_back(value);
    return numbers;
  }

  void Csi(const std::string& parameters, char final_byte) {
    // Handled before Numbers(), which would drop the question mark and see a plain 25.
    if (parameters == "?25" && (final_byte == 'l' || final_byte == 'h')) {
      cursor_hidden_ = final_byte == 'l';
      return;
    }
    const std::vector<int> n = Numbers(parameters);
    const int first = n[0] < 0 ? 1 : n[0];
    wrap_pending_ = false;
    switch (final_byte) {
      case 'H':
        row_ = first;
        column_ = n.size() > 1 && n[1] > 0 ? n[1] : 1;
        // A real terminal would clamp a place outside the screen and hide the renderer's mistake;
        // here it fails.
        ASSERT_LE(row_, size_.rows);
        ASSERT_LE(column_, size_.columns);
        break;
      case 'C':
        column_ = std::min(size_.columns, column_ + first);
        break;
      case 'D':
        column_ = std::max(1, column_ - first);
        break;
      case 'X':
        // column_ is left alone, because an erase does not move the cursor and the renderer counts
        // on that.
        for (int c = column_; c < column_ + first && c <= size_.columns; ++c) {
          Erase(cell(c, row_));
        }
        break;
      case 'J':
        ASSERT_EQ(n[0], 2);
        for (Cell& target : cells_) Erase(target);
        break;
      case 'm':
        // Gets the whole list, not `first`: a missing parameter means 0 here, not 1.
        Sgr(n);
        break;
      default:
        ADD_FAILURE() << "unexpected sequence " << parameters << final_byte;
    }
  }

  // One sequence may hold several settings: 0;48;2;170;0;0 resets the pen, then sets the
  // background to 0xAA0000. Only 24-bit colours are understood, so a display fed to this emulator
  // must use kTrueColor.
  void Sgr(const std::vector<int>& n) {
    for (size_t i = 0; i < n.size(); ++i) {
      const int p = n[i] < 0 ? 0 : n[i];
      if (p == 0) {
        fg_ = bg_ = -1;
        blink_ = false;
      } else if (p == 5) {
        blink_ = true;
      } else if (p == 25) {
        blink_ = false;
      } else if ((p == 38 || p == 48) && i + 4 < n.size() + 0 &&
                 n[i + 1] == 2) {
        const int rgb = n[i + 2] << 16 | n[i + 3] << 8 | n[i + 4];
        (p == 38 ? fg_ : bg_) = rgb;
        // Skips the 2 and the three levels; the loop's own increment passes the 38 or 48.
        i += 4;
      } else {
        ADD_FAILURE() << "unexpected SGR parameter " << p;
      }
    }
  }

  TerminalSize size_;
  std::vector<Cell> cells_;
  int column_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;
  int fg_ = -1;
  int bg_ = -1;
  bool blink_ = false;
  int bells_ = 0;
  bool cursor_hidden_ = false;
};

// Widens 6-bit DAC levels to 8 bits, rounding down: 63 gives 255, 42 gives 170 and 32 gives 129.
// It must agree with the display's own conversion, since colours are compared exactly.
int Rgb(const Rgb6& c) {
  return (c.red * 255 / 63) << 16 | (c.green * 255 / 63) << 8 |
         (c.blue * 255 / 63);
}

// Every visible cell of the emulated terminal against the model, and the
// cursor, where it shows.
void ExpectSamePicture(const Console& console, const TerminalEmulator& term,
                       TerminalSize size, int step) {
  const int rows = std::min(size.rows, console.rows());
  const int columns = std::min(size.columns, Console::kColumns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& want = console.cell(column, row);
      const TerminalEmulator::Cell& got = term.at(column, row);
      const std::string where = "step " + std::to_string(step) + " cell " +
                                std::to_string(column) + "," +
                                std::to_string(row);
      // Checked for blanks too, as their background shows. The mask leaves out the top bit of the
      // attribute, which is blink.
      ASSERT_EQ(got.bg, Rgb(console.dac().entry((want.attr >> 4) & 7)))
          << where;
      // These three codes all look empty and are sent as a space or an erase, so foreground and
      // blink are not compared.
      if (want.glyph == ' ' || want.glyph == 0 || want.glyph == 255) {
        ASSERT_EQ(got.glyph, " ") << where;
        continue;
      }
      ASSERT_EQ(got.glyph, Cp437ToUtf8(want.glyph)) << where;
      ASSERT_EQ(got.fg, Rgb(console.dac().entry(want.attr & 15))) << where;
      ASSERT_EQ(got.blink, (want.attr & 0x80) != 0) << where;
    }
  }
  // While hidden, the cursor may stand wherever the last changed cell left it.
  if (term.cursor_hidden()) return;
  ASSERT_EQ(term.column(), std::min(console.cursor_column(), columns))
      << "step " << step;
  ASSERT_EQ(term.row(), std::min(console.cursor_row(), rows))
      << "step " << step;
}

TEST(TerminalDisplayTest, TheTerminalAlwaysShowsTheModel) {
  // The sizes cover an exact fit, a terminal larger than 80 columns with more rows, and one that
  // clips the model both ways.
  for (const TerminalSize size :
       {TerminalSize{25, 80}, TerminalSize{30, 100}, TerminalSize{12, 41}}) {
    Screen screen(ColorDepth::kTrueColor, size);
    Console& console = screen.console();
    TerminalEmulator term(size);
    // The fixed seed makes a failing step come up again when the test is rerun.
    std::mt19937 random(7);
    auto pick = [&random](int n) {
      return static_cast<int>(random() % static_cast<unsigned>(n));
    };
    for (int step = 0; step < 300; ++step) {
      switch (pick(8)) {
        case 0:
          console.SetTextColor(pick(32));
          break;
        case 1:
          console.SetBackgroundColor(pick(8));
          break;
        case 2:
          console.MoveCursor(1 + pick(80), 1 + pick(console.rows()));
          break;
        case 3: {
          // Up to 120 characters, so a text can be longer than a row. About a third are forced to
          // blanks, which gives short gaps between glyphs for StepTo() to handle.
          std::string text(static_cast<size_t>(1 + pick(120)), ' ');
          for (char& c : text) {
            c = pick(3) == 0 ? ' ' : static_cast<char>(pick(256));
          }
          console.Write(text);
          break;
        }
        case 4:
          console.dac().set_entry(pick(16), {static_cast<uint8_t>(pick(64)),
                                             static_cast<uint8_t>(pick(64)),
                                             static_cast<uint8_t>(pick(64))});
          console.MarkPaletteChanged();
          break;
        case 5:
          if (pick(10) == 0) console.ClearScreen();
          break;
        case 6:
          console.Write("\r\n\r\n");  // scrolls near the bottom
          break;
        default:
          // From 0 to 89 blanks, so runs fall on both sides of the limit between spaces and an
          // erase.
          console.Write(std::string(static_cast<size_t>(pick(90)), ' '));
          break;
      }
      // Now and then the terminal went narrower and back: the frame
      // paints all of it, as the first one does.
      const bool resized = pick(20) == 0;
      // The size itself stays the same, so this flag alone causes the full repaint. A frame takes
      // it even when the model is unchanged, so it does not leak into the next step.
      screen.log().resized = resized;
      if (pick(2) == 0) {
        console.Refresh();
      } else {
        console.RefreshMoving();
      }
      term.Feed(screen.Take());
      ASSERT_NO_FATAL_FAILURE(ExpectSamePicture(console, term, size, step))
          << size.columns << "x" << size.rows;
      // A full paint clears the whole terminal and so touches the columns past 80 as well; those
      // marks are forgotten, while marks from other frames add up until the check after the loop.
      if (step == 0 || resized) term.ClearTouched();
    }
    // Beyond column 80 nothing was touched but by frames that paint all.
    for (int row = 1; row <= size.rows; ++row) {
      for (int column = 81; column <= size.columns; ++column) {
        EXPECT_FALSE(term.at(column, row).touched) << column << "," << row;
      }
    }
  }
}

// Of the text at column 35 just "ABCDEF" fits into 40 columns. After the last column the display
// counts its cursor as unknown, so the closing move is absolute, and row 20 is clamped to 10.
TEST(TerminalDisplayTest, ClipsWhatTheTerminalCannotShow) {
  Screen screen(ColorDepth::k16, {10, 40});
  Console& console = screen.console();
  screen.Frame();
  console.MoveCursor(35, 5);
  console.Write("ABCDEFGHIJ");
  console.MoveCursor(1, 20);
  console.Write("hidden");
  // The cursor is off the terminal at 7,20: it waits in the last row.
  EXPECT_EQ(Printable(screen.Frame()),
            "\\e[?25l\\e[5;35H\\e[37mABCDEF\\e[10;7H\\e[?25h");
}

TEST(TerminalDisplayTest, AResizedTerminalIsDrawnAfresh) {
  Screen screen(ColorDepth::k16, {25, 80});
  screen.console().Write("kept");
  screen.Frame();
  EXPECT_EQ(screen.Frame(), "");
  // The resized flag stays false, so the differing size alone must trigger the repaint. Two
  // columns hold "ke", and the model's cursor at column 5 is clamped to 2.
  screen.log().size = {25, 2};
  EXPECT_EQ(Printable(screen.Frame()),
            "\\e[H\\e[0;40m\\e[2J\\e[?25l\\e[37mke\\e[1;2H\\e[?25h");
}

TEST(TerminalDisplayTest, AResizeThereAndBackIsDrawnAfresh) {
  // Between two frames the terminal got narrower and wide again, and may
  // have rewrapped its lines: nothing it shows is where it was, also not
  // its cursor, so the frame starts from an absolute place.
  Screen screen(ColorDepth::k16, {25, 80});
  Console& console = screen.console();
  console.Write("field: ab");
  screen.Frame();
  screen.log().resized = true;
  console.Write("c");
  // The space in "field: abc" is written by StepTo(): the clear has already made that cell right,
  // and one blank on the pen's background is rewritten instead of stepped over.
  EXPECT_EQ(Printable(screen.Frame()),
            "\\e[H\\e[0;40m\\e[2J\\e[?25l\\e[37mfield: abc\\e[?25h");
  // Once only.
  console.Write("d");
  // Cursor and pen are known again after the repaint, so the one new glyph goes out without a move
  // or a colour.
  EXPECT_EQ(Printable(screen.Frame()), "\\e[?25ld\\e[?25h");
  // Also when the model did not change.
  screen.log().resized = true;
  // The repaint flag is set before the generation is compared, so an unchanged model does not
  // suppress this frame.
  EXPECT_EQ(Printable(screen.Frame()),
            "\\e[H\\e[0;40m\\e[2J\\e[?25l\\e[37mfield: abcd\\e[?25h");
}

}  // namespace
}  // namespace quolvarn
