#include "viewer/rip_screen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "base/clock.h"
#include "console/console.h"
#include "viewer/board_display.h"
#include "viewer/vga_font.h"

namespace quolvarn {
namespace {

constexpr RipPalette kEgaPalette = {{{0x00, 0x00, 0x00},
                                     {0x00, 0x00, 0xAA},
                                     {0x00, 0xAA, 0x00},
                                     {0x00, 0xAA, 0xAA},
                                     {0xAA, 0x00, 0x00},
                                     {0xAA, 0x00, 0xAA},
                                     {0xAA, 0x55, 0x00},
                                     {0xAA, 0xAA, 0xAA},
                                     {0x55, 0x55, 0x55},
                                     {0x55, 0x55, 0xFF},
                                     {0x55, 0xFF, 0x55},
                                     {0x55, 0xFF, 0xFF},
                                     {0xFF, 0x55, 0x55},
                                     {0xFF, 0x55, 0xFF},
                                     {0xFF, 0xFF, 0x55},
                                     {0xFF, 0xFF, 0xFF}}};

// A MegaNum: base-36 digits, 0-9 and A-Z; -1 when a character is none.
int MegaNum(std::string_view digits) {
  int value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    value = value * 36 + digit;
  }
  return value;
}

// The parameters of a command, MegaNums of given widths, read in turn.
class Parameters {
 public:
  explicit Parameters(std::string_view text) : text_(text) {}
  // The next number of `width` digits; false when it is not there.
  bool Next(int width, int& value) {
    if (text_.size() < static_cast<size_t>(width)) return false;
    value = MegaNum(text_.substr(0, static_cast<size_t>(width)));
    text_.remove_prefix(static_cast<size_t>(width));
    return value >= 0;
  }
  bool Point(RipPoint& point) { return Next(2, point.x) && Next(2, point.y); }

 private:
  std::string_view text_;
};

// For each row of a glyph, the bytes of its 8 pixels in memory order: 0xFF
// where the glyph has ink (bit 7 is the leftmost pixel).
constexpr std::array<uint64_t, 256> kInkBytes = [] {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    uint8_t bytes[8] = {};
    for (int x = 0; x < 8; ++x) {
      if ((bits >> (7 - x)) & 1) bytes[x] = 0xFF;
    }
    uint64_t mask = 0;
    for (int x = 7; x >= 0; --x) mask = mask << 8 | bytes[x];
    masks[bits] = std::endian::native == std::endian::little
                      ? mask
                      : __builtin_bswap64(mask);
  }
  return masks;
}();

// Cell sizes of the text window's sizes 0 to 4.
constexpr std::array<RipPoint, 5> kCellSizes = {
    {{8, 8}, {7, 8}, {8, 14}, {7, 14}, {16, 14}}};

}  // namespace

const RipPalette& EgaPalette() { return kEgaPalette; }

// The text window: a rectangle of text cells on the screen, a console of
// its size on which the board's display rules show the text. The window's
// pixels follow the console's cells: a cell is drawn where it changed, a
// scroll moves the window's pixels up with its rows (and what was drawn
// under them), a clear fills them.
class RipTextWindow final : public ScrollWatcher, public BoardOutput {
 public:
  explicit RipTextWindow(uint8_t* pixels) : pixels_(pixels) { WholeScreen(); }
  RipTextWindow(const RipTextWindow&) = delete;
  RipTextWindow& operator=(const RipTextWindow&) = delete;

  // The window from text column x0, row y0 to x1, y1 (counted from 0, in
  // cells of the size), cursor home.
  void Set(int x0, int y0, int x1, int y1, bool wrap, int size) {
    const RipPoint cell =
        kCellSizes[static_cast<size_t>(std::clamp(size, 0, 4))];
    cell_width_ = cell.x;
    cell_height_ = cell.y;
    // A window off the screen keeps its last cell on it.
    x0 = std::clamp(x0, 0, kRipWidth / cell_width_ - 1);
    y0 = std::clamp(y0, 0, kRipHeight / cell_height_ - 1);
    left_ = x0 * cell_width_;
    top_ = y0 * cell_height_;
    columns_ = std::max(1, std::min(x1, kRipWidth / cell_width_ - 1) - x0 + 1);
    rows_ = std::max(1, std::min(y1, kRipHeight / cell_height_ - 1) - y0 + 1);
    // Without wrap the text is cut at the window's right edge: the console
    // runs on past it, out of sight, as far as a piece of the board's goes.
    const int console_columns =
        wrap ? columns_ : std::max(columns_, kUnwrappedColumns);
    console_ = std::make_unique<Console>(display_, keys_, clock_,
                                         console_columns, rows_);
    console_->WatchScrolls(this);
    // The window shows what is drawn under it until text reaches a cell:
    // taken as the blanks a fresh console holds.
    drawn_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
  }
  void WholeScreen() { Set(0, 0, 79, 42, true, 0); }

  // The text shown as a file of its own.
  void Show(std::string_view text) {
    ShowBoardText(*console_, text, *this);
    DrawChangedCells(*console_);
  }

  // The console is about to move its rows up and blank its last one in
  // its colours: so do the window's pixels.
  void RowScrollingOff(const Console& console) override {
    DrawChangedCells(console);
    const size_t width = static_cast<size_t>(columns_ * cell_width_);
    const int bottom = top_ + rows_ * cell_height_;
    for (int y = top_; y + cell_height_ < bottom; ++y) {
      std::memcpy(
          &pixels_[static_cast<size_t>(y * kRipWidth + left_)],
          &pixels_[static_cast<size_t>((y + cell_height_) * kRipWidth + left_)],
          width);
    }
    const auto columns = static_cast<size_t>(columns_);
    std::move(drawn_.begin() + columns, drawn_.end(), drawn_.begin());
    Blank(console.text_attr(), rows_ - 1);
  }

  // A clear: the console is about to blank every cell in its colours.
  void Cleared(const Console& console) override {
    for (int row = 0; row < rows_; ++row) Blank(console.text_attr(), row);
  }

 private:
  // The widest line a window without wrap holds: the board's pieces are at
  // most this long.
  static constexpr int kUnwrappedColumns = 256;

  // Draws the cells of the console that the window does not show yet. At
  // each scroll most rows are as drawn: whole rows are compared first.
  void DrawChangedCells(const Console& console) {
    static_assert(sizeof(Cell) == 2, "cells compared as bytes");
    const size_t row_bytes = static_cast<size_t>(columns_) * sizeof(Cell);
    for (int row = 0; row < rows_; ++row) {
      const Cell* cells = &console.cell(1, row + 1);
      Cell* drawn = &drawn_[static_cast<size_t>(row * columns_)];
      if (std::memcmp(cells, drawn, row_bytes) == 0) continue;
      for (int column = 0; column < columns_; ++column) {
        if (cells[column] == drawn[column]) continue;
        DrawCell(column, row, cells[column]);
        drawn[column] = cells[column];
      }
    }
  }

  // Text row `row` of the window (from 0) blank in the paper of `attr`.
  void Blank(uint8_t attr, int row) {
    const auto paper = static_cast<uint8_t>((attr >> 4) & 0x07);
    const size_t width = static_cast<size_t>(columns_ * cell_width_);
    const int y0 = top_ + row * cell_height_;
    for (int y = y0; y < y0 + cell_height_; ++y) {
      std::memset(&pixels_[static_cast<size_t>(y * kRipWidth + left_)], paper,
                  width);
    }
    const auto from = drawn_.begin() + row * columns_;
    std::fill(from, from + columns_, Cell{' ', attr});
  }

  // Cell (column, row), counted from 0, in its colours: blink is drawn
  // steady.
  void DrawCell(int column, int row, const Cell& cell) {
    const SmallGlyph& glyph = SmallGlyphRows(cell.glyph);
    constexpr uint64_t kEveryByte = 0x0101010101010101;
    const uint64_t paper = ((cell.attr >> 4) & 0x07) * kEveryByte;
    // Paper everywhere, turned into ink where the glyph has it.
    const uint64_t to_ink = ((cell.attr & 0x0F) * kEveryByte) ^ paper;
    const int x0 = left_ + column * cell_width_;
    const int y0 = top_ + row * cell_height_;
    auto row_of = [&](int y) {
      return paper ^ (to_ink & kInkBytes[glyph[static_cast<size_t>(y)]]);
    };
    uint8_t* top = &pixels_[static_cast<size_t>(y0 * kRipWidth + x0)];
    // The cells of the sizes of 8 rows, each row a size the compiler knows.
    if (cell_height_ == kSmallGlyphHeight && cell_width_ == 7) {
      for (int y = 0; y < kSmallGlyphHeight; ++y) {
        const uint64_t pixels = row_of(y);
        uint8_t* line = top + y * kRipWidth;
        if constexpr (std::endian::native == std::endian::little) {
          // Bytes 0-3 and 3-6 of the row, in two stores.
          const auto left = static_cast<uint32_t>(pixels);
          const auto right = static_cast<uint32_t>(pixels >> 24);
          std::memcpy(line, &left, sizeof left);
          std::memcpy(line + 3, &right, sizeof right);
        } else {
          std::memcpy(line, &pixels, 7);
        }
      }
      return;
    }
    if (cell_height_ == kSmallGlyphHeight && cell_width_ == 8) {
      for (int y = 0; y < kSmallGlyphHeight; ++y) {
        const uint64_t pixels = row_of(y);
        std::memcpy(top + y * kRipWidth, &pixels, 8);
      }
      return;
    }
    // Taller and wider cells: the glyph at their top left.
    const auto width = static_cast<size_t>(std::min(cell_width_, 8));
    for (int y = 0; y < cell_height_; ++y) {
      const uint64_t pixels = y < kSmallGlyphHeight ? row_of(y) : paper;
      uint8_t* line = top + y * kRipWidth;
      std::memcpy(line, &pixels, width);
      for (int x = 8; x < cell_width_; ++x) {
        line[x] = static_cast<uint8_t>(paper);
      }
    }
  }

  uint8_t* pixels_;
  HeadlessDisplay display_;
  ScriptedKeys keys_;
  VirtualClock clock_{/*record_sleeps=*/false};
  std::unique_ptr<Console> console_;  // the window's cells and cursor
  std::vector<Cell> drawn_;       // the window's cells as its pixels show them
  int left_ = 0, top_ = 0;        // pixels
  int columns_ = 80, rows_ = 43;  // cells the window shows
  int cell_width_ = 8, cell_height_ = 8;
};

RipScreen::RipScreen()
    : pixels_(static_cast<uint8_t*>(
          std::calloc(static_cast<size_t>(kRipWidth * kRipHeight), 1))),
      window_(std::make_unique<RipTextWindow>(pixels_.get())) {
  if (pixels_ == nullptr) throw std::bad_alloc();
}

RipScreen::~RipScreen() = default;

void RipScreen::LineIn(RipPoint from, RipPoint to, int colour) {
  drawn_ = true;
  if (from.y > to.y) std::swap(from, to);  // drawn from top to bottom
  // The rule draws a level line as a run, an upright one as a column.
  if (from.y == to.y) {
    Bar(from, to, colour);
    return;
  }
  if (from.x == to.x) {
    for (int y = std::max(from.y, 0); y <= std::min(to.y, kRipHeight - 1);
         ++y) {
      Plot(from.x, y, colour);
    }
    return;
  }
  const int dx = std::abs(to.x - from.x);
  const int dy = to.y - from.y;
  const int step_x = to.x < from.x ? -1 : 1;
  const bool along_x = dx >= dy;
  const int major = along_x ? dx : dy;
  const int minor = along_x ? dy : dx;
  int error = major / 2;
  int x = from.x;
  int y = from.y;
  Plot(x, y, colour);
  for (int i = 0; i < major; ++i) {
    if (along_x) {
      x += step_x;
    } else {
      ++y;
    }
    error += minor;
    if (error >= major) {
      error -= major;
      if (along_x) {
        ++y;
      } else {
        x += step_x;
      }
    }
    Plot(x, y, colour);
  }
}

void RipScreen::Line(RipPoint from, RipPoint to) { LineIn(from, to, colour_); }

void RipScreen::FilledPolygon(const std::vector<RipPoint>& points, int fill,
                              int outline) {
  if (points.empty()) return;
  int top = points[0].y;
  int bottom = points[0].y;
  for (const RipPoint& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  drawn_ = true;
  // The edges that cross rows: a horizontal one never counts.
  struct Edge {
    RipPoint a;
    int dx, dy, low, high;
  };
  std::vector<Edge> edges;
  edges.reserve(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const RipPoint& a = points[i];
    const RipPoint& b = points[i + 1 < points.size() ? i + 1 : 0];
    if (a.y == b.y) continue;
    edges.push_back(
        {a, b.x - a.x, b.y - a.y, std::min(a.y, b.y), std::max(a.y, b.y)});
  }
  std::vector<double> crossings(edges.size());
  for (int y = std::max(top, 0); y <= std::min(bottom, kRipHeight - 1); ++y) {
    size_t count = 0;
    for (const Edge& edge : edges) {
      // Half-open: an edge holds its upper end and not its lower.
      if (edge.low <= y && y < edge.high) {
        // Sorted in as it is found: a row has a few.
        const double x =
            edge.a.x + static_cast<double>(y - edge.a.y) * edge.dx / edge.dy;
        size_t j = count++;
        for (; j > 0 && crossings[j - 1] > x; --j) {
          crossings[j] = crossings[j - 1];
        }
        crossings[j] = x;
      }
    }
    for (size_t i = 0; i + 1 < count; i += 2) {
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[i])));
      const int to = std::min(kRipWidth - 1,
                              static_cast<int>(std::floor(crossings[i + 1])));
      if (from > to) continue;
      std::memset(&pixels_[static_cast<size_t>(y * kRipWidth + from)], fill,
                  static_cast<size_t>(to - from + 1));
    }
  }
  if (outline < 0) return;
  for (size_t i = 0; i < points.size(); ++i) {
    LineIn(points[i], points[(i + 1) % points.size()], outline);
  }
}

void RipScreen::Bar(RipPoint a, RipPoint b, int colour) {
  drawn_ = true;
  const int x0 = std::max(0, std::min(a.x, b.x));
  const int x1 = std::min(kRipWidth - 1, std::max(a.x, b.x));
  const int y0 = std::max(0, std::min(a.y, b.y));
  const int y1 = std::min(kRipHeight - 1, std::max(a.y, b.y));
  if (x0 > x1) return;
  for (int y = y0; y <= y1; ++y) {
    std::memset(&pixels_[static_cast<size_t>(y * kRipWidth + x0)], colour,
                static_cast<size_t>(x1 - x0 + 1));
  }
}

void RipScreen::Unknown(std::string_view name) {
  if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
    unknown_.emplace_back(name);
  }
}

void RipScreen::RunCommandLine(std::string_view line) {
  if (!line.starts_with('!')) return;
  line.remove_prefix(1);
  // Commands, each behind a bar: a level digit or none, a letter, the
  // parameters. "#" ends the commands of the line.
  while (line.starts_with('|')) {
    line.remove_prefix(1);
    const size_t end = std::min(line.find('|'), line.size());
    std::string_view command = line.substr(0, end);
    line.remove_prefix(end);
    size_t letter = 0;
    while (letter < command.size() && command[letter] >= '1' &&
           command[letter] <= '9') {
      ++letter;
    }
    if (letter == command.size()) {
      Unknown(command);
      continue;
    }
    if (command[letter] == '#') return;
    const std::string_view name = command.substr(0, letter + 1);
    if (!RunCommand(name, command.substr(letter + 1))) Unknown(name);
  }
}

// False for a command the terminal does not draw by, or one whose
// parameters are not all there.
bool RipScreen::RunCommand(std::string_view name, std::string_view text) {
  Parameters parameters(text);
  if (name == "*") {
    // A screen that nothing was drawn on since it was black stays so.
    if (drawn_) {
      std::memset(pixels_.get(), 0,
                  static_cast<size_t>(kRipWidth * kRipHeight));
    }
    drawn_ = false;
    window_->WholeScreen();
    return true;
  }
  if (name == "1K" || name == "Y" || name == "W") return true;
  if (name == "S") {
    int pattern = 0;
    int colour = 0;
    if (!parameters.Next(2, pattern) || !parameters.Next(2, colour)) {
      return false;
    }
    // The empty pattern fills in the background; the others are drawn
    // solid.
    fill_colour_ = pattern == 0 ? 0 : colour & 0x0F;
    return true;
  }
  if (name == "c") {
    int colour = 0;
    if (!parameters.Next(2, colour)) return false;
    colour_ = colour & 0x0F;
    return true;
  }
  if (name == "B" || name == "L") {
    RipPoint a, b;
    if (!parameters.Point(a) || !parameters.Point(b)) return false;
    if (name == "B") {
      Bar(a, b, fill_colour_);
    } else {
      Line(a, b);
    }
    return true;
  }
  if (name == "p") {
    int count = 0;
    if (!parameters.Next(2, count) || count < 2) return false;
    std::vector<RipPoint> points(static_cast<size_t>(count));
    for (RipPoint& point : points) {
      if (!parameters.Point(point)) return false;
    }
    FilledPolygon(points, fill_colour_, colour_ == 0 ? -1 : colour_);
    return true;
  }
  if (name == "w") {
    RipPoint a, b;
    int wrap = 0;
    int size = 0;
    if (!parameters.Point(a) || !parameters.Point(b) ||
        !parameters.Next(1, wrap) || !parameters.Next(1, size)) {
      return false;
    }
    window_->Set(a.x, a.y, b.x, b.y, wrap != 0, size);
    return true;
  }
  if (name == "1B") {
    int skip = 0;
    ButtonStyle style;
    int label = 0, shadow = 0;
    if (!parameters.Next(2, skip) || !parameters.Next(2, skip) ||
        !parameters.Next(2, skip) || !parameters.Next(4, style.flags) ||
        !parameters.Next(2, style.bevel) || !parameters.Next(2, label) ||
        !parameters.Next(2, shadow) || !parameters.Next(2, style.bright) ||
        !parameters.Next(2, style.dark) || !parameters.Next(2, style.surface) ||
        !parameters.Next(2, skip) || !parameters.Next(2, skip) ||
        !parameters.Next(2, skip) || !parameters.Next(2, style.corner)) {
      return false;
    }
    button_ = style;
    return true;
  }
  if (name == "1U") {
    RipPoint a, b;
    if (!parameters.Point(a) || !parameters.Point(b)) return false;
    // Hot key, flags and the label follow; an empty label draws nothing.
    constexpr int kBevel = 512;
    if ((button_.flags & kBevel) != 0 && button_.bevel > 0) {
      const int bevel = button_.bevel;
      const int x1 = a.x - bevel;
      const int y1 = a.y - bevel + 1;
      const int x2 = b.x + bevel;
      const int y2 = b.y + bevel;
      const int k = bevel - 1;
      FilledPolygon({{x2 - 1, y2 - 1},
                     {x1, y2 - 1},
                     {x1 + k + 1, y2 - k - 2},
                     {x2 - k - 1, y2 - k - 2},
                     {x2 - k - 1, y1 + k},
                     {x2 - 1, y1 - 1}},
                    button_.dark & 0x0F, button_.dark & 0x0F);
      FilledPolygon({{x1, y1 - 1},
                     {x2 - 1, y1 - 1},
                     {x2 - k - 2, y1 + k},
                     {x1 + k, y1 + k},
                     {x1 + k, y2 - k - 2},
                     {x1, y2 - 2}},
                    button_.bright & 0x0F, button_.bright & 0x0F);
      const int corner = button_.corner & 0x0F;
      LineIn({x1, y1 - 1}, {x1 + k, y1 + k - 1}, corner);
      LineIn({x2 - 1, y1 - 1}, {x2 - k - 1, y1 + k - 1}, corner);
      LineIn({x1, y2 - 1}, {x1 + k, y2 - k - 1}, corner);
      LineIn({x2 - 1, y2 - 1}, {x2 - k - 1, y2 - k - 1}, corner);
    }
    Bar(a, {b.x - 1, b.y - 1}, button_.surface & 0x0F);
    return true;
  }
  return false;
}

void RipScreen::ShowText(std::string_view text) {
  if (text.empty()) return;
  drawn_ = true;
  window_->Show(text);
}

std::unique_ptr<RipScreen> DrawRipBulletin(std::string_view bytes) {
  auto screen = std::make_unique<RipScreen>();
  // The board's end of file.
  bytes = bytes.substr(0, std::min(bytes.find('\x1a'), bytes.size()));
  size_t text_start = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
    std::string_view line = bytes.substr(at, end - at);
    if (line.starts_with("!|")) {
      screen->ShowText(bytes.substr(text_start, at - text_start));
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
      }
      screen->RunCommandLine(line);
      text_start = end;
    }
    at = end;
  }
  screen->ShowText(bytes.substr(text_start));
  return screen;
}

}  // namespace quolvarn
