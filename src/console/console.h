// The PC text console as a screen model: 80 columns, 25 rows (more when the
// terminal has more), or a size of its own (a terminal's text window), cells
// of CP437 glyph and attribute, the cursor, the current colours and the DAC.
// The model is the truth; a Display shows it (a real terminal, or nothing at
// all when the run is unattended) and a KeySource delivers keys. Ctrl-Break is
// honoured at the next operation.
#ifndef QUOLVARN_CONSOLE_CONSOLE_H_
#define QUOLVARN_CONSOLE_CONSOLE_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/break_flag.h"
#include "base/clock.h"
#include "console/dac_palette.h"

namespace quolvarn {

// A PC attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
struct Cell {
  uint8_t glyph = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Console;

// Told of each row that a scroll is about to move off the top of the
// screen (row 1, still as it was), so that it can be kept or written out.
class ScrollWatcher {
 public:
  virtual ~ScrollWatcher() = default;
  virtual void RowScrollingOff(const Console& console) = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Rows the device shows; a model of the PC's screen has this many when
  // it is more than 25.
  virtual int Rows() const = 0;
  // Brings the device up to date with the model (only the difference).
  virtual void Show(const Console& console) = 0;
  // The same for one frame of a moving picture (a pause's, a retrace's):
  // a device with a cursor keeps it hidden until a frame that is not one.
  virtual void ShowMoving(const Console& console) { Show(console); }
  // BEL: sound the speaker.
  virtual void Beep() = 0;
  // False when nobody can see the device (an unattended run): effects
  // that only show on screen, such as the palette fade, may be left out as
  // long as the model ends in the same state.
  virtual bool IsVisible() const { return true; }
  // The way out: the device gets its modes back and keeps the last picture,
  // with its cursor at the model's cursor. Idempotent.
  virtual void Finish() {}
};

// Draws nothing: cron, a board's event, CI.
class HeadlessDisplay final : public Display {
 public:
  int Rows() const override { return 25; }
  bool IsVisible() const override { return false; }
  void Show(const Console&) override {}
  void Beep() override {}
};

struct KeyRead {
  enum class Kind {
    kCode,         // a key with a character of its own: value is its code
    kScan,         // a key without one: value is its PC scan code
    kEnd,          // no more input will come
    kInterrupted,  // a signal ended the wait
  };
  Kind kind = Kind::kEnd;
  uint8_t value = 0;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key.
  virtual KeyRead ReadKey() = 0;
  // A field of a form has just ended by filling its last cell. Keys from a
  // file or a pipe hold one answer a line: a line end that comes next ends
  // that field, not the next one, and is passed over. Keys typed on a
  // terminal keep the form's rule: every Enter counts.
  virtual void FieldFilled() {}
};

// Keys given in advance, for tests; kEnd when they run out.
class ScriptedKeys final : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::vector<KeyRead> keys) : keys_(std::move(keys)) {}
  // Each byte becomes one kCode key.
  static ScriptedKeys FromBytes(std::string_view bytes);
  KeyRead ReadKey() override;
  int reads() const { return next_; }
  void Add(KeyRead key) { keys_.push_back(key); }

 private:
  std::vector<KeyRead> keys_;
  int next_ = 0;
};

class Console {
 public:
  static constexpr int kColumns = 80;  // the PC's
  static constexpr int kMinRows = 25;
  static constexpr uint8_t kStartupAttr = 0x07;  // light grey on black

  // The PC's screen: kColumns wide, as many rows as the display shows and
  // kMinRows at least.
  Console(Display& display, KeySource& keys, Clock& clock);
  // A screen of `columns` by `rows` cells (1 at least), whatever the
  // display shows: a terminal's text window.
  Console(Display& display, KeySource& keys, Clock& clock, int columns,
          int rows);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The operations of the PC console. Columns and rows count from 1.
  void ClearScreen();
  void MoveCursor(int column, int row);  // off the screen: ignored
  // Blanks `count` cells from column, row on, within the row, in the
  // current colours; the cursor stays (a terminal's erase in line).
  void BlankCells(int column, int row, int count) {
    CheckBreak();
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
    count = std::min(count, columns_ - column + 1);
    Cell* cells = &cells_[(row - 1) * columns_ + (column - 1)];
    for (int i = 0; i < count; ++i) cells[i] = Cell{' ', attr_};
    ++generation_;
  }
  void SetTextColor(int color) {  // above 15: c mod 16, blinking
    CheckBreak();
    const uint8_t blink = (color & 0xFF) > 15 ? 0x80 : 0x00;
    attr_ = static_cast<uint8_t>((attr_ & 0x70) | (color & 0x0F) | blink);
  }
  void SetBackgroundColor(int color) {  // c mod 8
    CheckBreak();
    attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4));
  }
  void Write(std::string_view bytes);
  void WriteLine(std::string_view bytes = {});
  void Pause(int milliseconds);
  // One 8-bit code; a key without a character gives 0, then its scan code.
  uint8_t ReadKey();
  // Mode 3: blank screen, cursor at 1,1, standard palette, start-up colours.
  void ResetTextMode(int mode);
  // See KeySource::FieldFilled.
  void FieldFilled() { keys_.FieldFilled(); }
  // What waits for the next keys, as the operator is told it when the
  // input ends while they are awaited ("the form waited for ..."): the run
  // ends as Ctrl-Break does, with that line. Empty: nothing is named.
  void NameKeyWait(std::string what) { key_wait_ = std::move(what); }

  // Shows the model now; honours a pending Ctrl-Break first.
  void Refresh();
  // The same as one frame of a moving picture, such as a retrace's.
  void RefreshMoving();
  // Shows the model now, whatever is pending (the way out of the program).
  void Flush();
  // Ends the run like Ctrl-Break when one is pending: "^C", a line end,
  // exit code 255.
  void CheckBreak() {
    if (BreakRequested() && !breaking_) BreakNow();
  }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool visible() const { return display_.IsVisible(); }
  // Row `row`'s cells follow each other from column 1 to columns().
  const Cell& cell(int column, int row) const {
    return cells_[(row - 1) * columns_ + (column - 1)];
  }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  uint8_t text_attr() const { return attr_; }
  DacPalette& dac() { return dac_; }
  const DacPalette& dac() const { return dac_; }
  Clock& clock() { return clock_; }
  // Bumped on every change of cells, cursor or palette, so a display can
  // tell quickly whether there is anything to draw.
  uint64_t generation() const { return generation_; }
  void MarkPaletteChanged() { ++generation_; }
  // The watcher told of rows that scroll off the top, or none (nullptr).
  void WatchScrolls(ScrollWatcher* watcher) { scroll_watcher_ = watcher; }

 private:
  [[noreturn]] void BreakNow(std::vector<std::string> report = {});
  // Write's bytes from the first that does not simply stand in the row.
  void WriteRest(const uint8_t* data, size_t left);
  void LineFeed();
  void ScrollUp();

  Display& display_;
  KeySource& keys_;
  Clock& clock_;
  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  uint8_t attr_ = kStartupAttr;
  DacPalette dac_;
  int pending_scan_ = -1;
  bool breaking_ = false;
  std::string key_wait_;
  uint64_t generation_ = 0;
  ScrollWatcher* scroll_watcher_ = nullptr;
};

}  // namespace quolvarn

#endif  // QUOLVARN_CONSOLE_CONSOLE_H_
