#include "terminal/terminal_display.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/fd_io.h"
#include "console/dac_palette.h"
#include "text/cp437.h"
#include "text/number_text.h"

namespace quolvarn {
namespace {

// A run of this many blanks or more is erased (ECH) rather than written.
constexpr int kEraseRunMin = 5;
// A gap of this many unchanged blanks or fewer is written over again
// rather than stepped over: spaces are shorter than CSI n C.
constexpr int kRewriteGapMax = 3;

// The sixteen ANSI colours as a PC shows them, in ANSI order (red is 1,
// blue 4): the standard text colours then land on their own ANSI colour.
constexpr uint8_t kAnsi16[16][3] = {
    {0, 0, 0},     {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
    {0, 0, 170},   {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
    {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
    {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};

constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int Distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

int NearestAnsi16(int r, int g, int b) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const int d =
        Distance(r, g, b, kAnsi16[i][0], kAnsi16[i][1], kAnsi16[i][2]);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

int CubeStep(int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; }

// The colour cube and the grey ramp of xterm's 256 colours; the first 16
// are left out, since every terminal has its own idea of them.
int NearestXterm256(int r, int g, int b) {
  const int cr = CubeStep(r), cg = CubeStep(g), cb = CubeStep(b);
  const int cube_distance =
      Distance(r, g, b, kCubeLevels[cr], kCubeLevels[cg], kCubeLevels[cb]);
  const int average = (r + g + b) / 3;
  const int grey_step = average < 8 ? 0 : std::min(23, (average - 8 + 5) / 10);
  const int grey = 8 + 10 * grey_step;
  const int grey_distance = Distance(r, g, b, grey, grey, grey);
  if (grey_distance < cube_distance) return 232 + grey_step;
  return 16 + 36 * cr + 6 * cg + cb;
}

bool IsBlank(uint8_t glyph) {
  return glyph == ' ' || glyph == 0 || glyph == 255;
}

// CSI n <final>, with n left out when it is 1.
void AppendCsi(std::string& out, int n, char final_byte) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final_byte;
}

}  // namespace

ColorDepth ColorDepthFor(const char* term, const char* colorterm) {
  if (term == nullptr || term[0] == '\0') return ColorDepth::k16;
  if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 ||
                               std::strcmp(colorterm, "24bit") == 0)) {
    return ColorDepth::kTrueColor;
  }
  if (std::strstr(term, "256color") != nullptr) {
    return ColorDepth::k256;
  }
  return ColorDepth::k16;
}

void TtyDevice::Write(std::string_view bytes) {
  // A terminal that refuses its picture has no one left to tell.
  (void)WriteFully(terminal_->fd(), bytes);
}

TerminalSize TtyDevice::Size() {
  winsize size = {};
  if (ioctl(terminal_->fd(), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 ||
      size.ws_col == 0) {
    return {};
  }
  return {size.ws_row, size.ws_col};
}

TerminalDisplay::TerminalDisplay(std::unique_ptr<TerminalDevice> device,
                                 ColorDepth depth)
    : device_(std::move(device)), depth_(depth), size_(device_->Size()) {
  rows_ = size_.rows;
}

TerminalDisplay::TermColor TerminalDisplay::Resolve(const Rgb6& rgb) const {
  const int r = EightBitLevel(rgb.red), g = EightBitLevel(rgb.green),
            b = EightBitLevel(rgb.blue);
  switch (depth_) {
    case ColorDepth::kTrueColor:
      return static_cast<TermColor>(r << 16 | g << 8 | b);
    case ColorDepth::k256:
      return static_cast<TermColor>(NearestXterm256(r, g, b));
    case ColorDepth::k16:
      break;
  }
  return static_cast<TermColor>(NearestAnsi16(r, g, b));
}

void TerminalDisplay::ResolvePalette(const DacPalette& dac) {
  for (int i = 0; i < 16; ++i) fg_colors_[i] = Resolve(dac.entry(i));
  for (int i = 0; i < 8; ++i) bg_colors_[i] = Resolve(dac.entry(i));
}

TerminalDisplay::Shown TerminalDisplay::Want(const Cell& cell) const {
  Shown shown;
  shown.bg = bg_colors_[(cell.attr >> 4) & 0x07];
  if (IsBlank(cell.glyph)) {
    shown.fg = 0;
    return shown;
  }
  shown.glyph = cell.glyph;
  shown.fg = fg_colors_[cell.attr & 0x0F];
  shown.blink = (cell.attr & 0x80) != 0;
  return shown;
}

void TerminalDisplay::AppendColor(bool foreground, TermColor color) {
  switch (depth_) {
    case ColorDepth::kTrueColor:
      out_ += foreground ? "38;2;" : "48;2;";
      AppendNumber(out_, static_cast<int>(color >> 16));
      out_ += ';';
      AppendNumber(out_, static_cast<int>((color >> 8) & 0xFF));
      out_ += ';';
      AppendNumber(out_, static_cast<int>(color & 0xFF));
      return;
    case ColorDepth::k256:
      out_ += foreground ? "38;5;" : "48;5;";
      AppendNumber(out_, static_cast<int>(color));
      return;
    case ColorDepth::k16:
      break;
  }
  const int base = color < 8 ? (foreground ? 30 : 40) : (foreground ? 90 : 100);
  AppendNumber(out_, base + static_cast<int>(color % 8));
}

void TerminalDisplay::Pen(const Shown& cell) {
  const bool blank = cell.glyph == ' ';
  std::string_view separator;
  const size_t start = out_.size();
  out_ += "\x1b[";
  if (!pen_known_) {
    // Whatever the terminal had before: bold, underline, reverse...
    out_ += '0';
    separator = ";";
    pen_ = Shown{};
    pen_known_ = true;
  }
  if (!blank && cell.blink != pen_.blink) {
    out_ += separator;
    out_ += cell.blink ? "5" : "25";
    separator = ";";
    pen_.blink = cell.blink;
  }
  if (!blank && cell.fg != pen_.fg) {
    out_ += separator;
    AppendColor(true, cell.fg);
    separator = ";";
    pen_.fg = cell.fg;
  }
  if (cell.bg != pen_.bg) {
    out_ += separator;
    AppendColor(false, cell.bg);
    separator = ";";
    pen_.bg = cell.bg;
  }
  if (separator.empty()) {
    out_.resize(start);  // nothing to change
  } else {
    out_ += 'm';
  }
}

void TerminalDisplay::MoveTo(int column, int row) {
  if (row == cursor_row_ && column == cursor_column_) return;
  if (row == cursor_row_ && cursor_column_ > 0) {
    if (column == 1) {
      out_ += '\r';
    } else if (column > cursor_column_) {
      AppendCsi(out_, column - cursor_column_, 'C');
    } else {
      AppendCsi(out_, cursor_column_ - column, 'D');
    }
  } else {
    out_ += "\x1b[";
    if (row != 1 || column != 1) AppendNumber(out_, row);
    if (column != 1) {
      out_ += ';';
      AppendNumber(out_, column);
    }
    out_ += 'H';
  }
  cursor_column_ = column;
  cursor_row_ = row;
}

void TerminalDisplay::StepTo(const Shown* shown, int column, int row) {
  const int gap = column - cursor_column_;
  if (row == cursor_row_ && cursor_column_ > 0 && gap > 0 &&
      gap <= kRewriteGapMax && pen_known_) {
    // Blanks in the pen's background look the same written again.
    bool blanks = true;
    for (int c = cursor_column_; c < column; ++c) {
      blanks =
          blanks && shown[c - 1].glyph == ' ' && shown[c - 1].bg == pen_.bg;
    }
    if (blanks) {
      out_.append(static_cast<size_t>(gap), ' ');
      cursor_column_ = column;
      return;
    }
  }
  MoveTo(column, row);
}

void TerminalDisplay::ClearArea(const Console& console) {
  // Erases in the background most of a fresh screen has, so that a mostly
  // empty picture needs little more.
  Shown blank = Want({' ', console.cell(1, 1).attr});
  MoveTo(1, 1);
  Pen(blank);
  out_ += "\x1b[2J";
  std::fill(shown_.begin(), shown_.end(), blank);
}

void TerminalDisplay::DrawRow(const Console& console, int row, int columns) {
  Shown* shown = &shown_[static_cast<size_t>(row - 1) * Console::kColumns];
  int column = 1;
  while (column <= columns) {
    const Shown want = Want(console.cell(column, row));
    if (shown[column - 1] == want) {
      ++column;
      continue;
    }
    if (!cursor_hidden_) {
      out_ += "\x1b[?25l";
      cursor_hidden_ = true;
    }
    StepTo(shown, column, row);
    Pen(want);
    if (want.glyph == ' ') {
      // The run of blanks on this background, up to the last one that
      // differs from what the terminal shows.
      int end = column;   // one past the run
      int last = column;  // the last blank in it that must change
      while (end <= columns && Want(console.cell(end, row)) == want) {
        if (!(shown[end - 1] == want)) last = end;
        ++end;
      }
      const int count = last - column + 1;
      if (count >= kEraseRunMin) {
        AppendCsi(out_, count, 'X');  // the cursor stays
      } else {
        out_.append(static_cast<size_t>(count), ' ');
        cursor_column_ += count;
      }
      std::fill(shown + column - 1, shown + last, want);
      column = last + 1;
    } else {
      out_ += Cp437ToUtf8(want.glyph);
      shown[column - 1] = want;
      ++cursor_column_;
      ++column;
    }
    // After the terminal's last column the cursor waits to wrap; its place
    // is not to be trusted.
    if (cursor_column_ > size_.columns) cursor_column_ = 0;
  }
}

void TerminalDisplay::Show(const Console& console) {
  Draw(console, /*cursor_visible=*/true);
}

void TerminalDisplay::ShowMoving(const Console& console) {
  Draw(console, /*cursor_visible=*/false);
}

void TerminalDisplay::Draw(const Console& console, bool cursor_visible) {
  if (finished_) return;
  // Asked before the size, so that a change after it is seen next time.
  const bool resized = device_->Resized();
  const TerminalSize size = device_->Size();
  if (resized || !(size == size_) ||
      shown_.size() !=
          static_cast<size_t>(console.rows()) * Console::kColumns) {
    size_ = size;
    first_frame_ = true;
  }
  if (!first_frame_ && !bell_ && shown_once_ &&
      console.generation() == shown_generation_ &&
      !(cursor_visible && cursor_hidden_)) {
    return;
  }
  out_.clear();
  if (bell_) out_ += '\a';
  bell_ = false;
  ResolvePalette(console.dac());
  const int rows = std::min(console.rows(), size_.rows);
  const int columns = std::min(Console::kColumns, size_.columns);
  if (first_frame_) {
    // Nothing the terminal shows is known, not even where its cursor went
    // when it was resized (a terminal that rewraps its lines moves it):
    // the frame starts from an absolute place and paints everything.
    cursor_column_ = cursor_row_ = 0;
    pen_known_ = false;
    shown_.assign(static_cast<size_t>(console.rows()) * Console::kColumns,
                  Shown{});
    ClearArea(console);
    first_frame_ = false;
  }
  for (int row = 1; row <= rows; ++row) DrawRow(console, row, columns);
  // A hidden cursor that stays hidden goes nowhere: it is placed at the
  // model's cursor by the frame that shows it again.
  if (cursor_visible || !cursor_hidden_) {
    MoveTo(std::min(console.cursor_column(), columns),
           std::min(console.cursor_row(), rows));
  }
  if (cursor_visible && cursor_hidden_) {
    out_ += "\x1b[?25h";
    cursor_hidden_ = false;
  }
  if (!out_.empty()) device_->Write(out_);
  shown_generation_ = console.generation();
  shown_once_ = true;
}

void TerminalDisplay::Finish() {
  if (finished_) return;
  finished_ = true;
  out_.clear();
  if (bell_) out_ += '\a';
  // The shell's prompt comes at the model's cursor, unless the picture goes
  // on below it (a run ended by Ctrl-C in the middle of the form): then on
  // a fresh line under the picture, which it would otherwise overwrite.
  int last_row = 0;
  const int visible =
      std::min(size_.rows, static_cast<int>(shown_.size() / Console::kColumns));
  for (int row = visible; row >= 1 && last_row == 0; --row) {
    const auto begin = shown_.begin() + (row - 1) * Console::kColumns;
    if (std::any_of(begin, begin + Console::kColumns,
                    [](const Shown& cell) { return cell.glyph != ' '; })) {
      last_row = row;
    }
  }
  if (shown_once_ && cursor_row_ > 0 && last_row > cursor_row_) {
    if (last_row < size_.rows) {
      MoveTo(1, last_row + 1);
    } else {
      MoveTo(1, last_row);
      out_ += "\r\n";
    }
  }
  out_ += "\x1b[0m\x1b[?25h";
  device_->Write(out_);
}

}  // namespace quolvarn
