// A display that keeps a copy of every picture it is asked to show: the
// cells, the cursor, the DAC and the clock's time, so tests can follow a
// screen frame by frame as a terminal would have shown it.
#ifndef QUOLVARN_TESTS_SUPPORT_RECORDING_DISPLAY_H_
#define QUOLVARN_TESTS_SUPPORT_RECORDING_DISPLAY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/dac_palette.h"
#include "tests/support/console_text.h"

namespace quolvarn::testing {

struct Picture {
  int rows = 0;
  std::vector<Cell> cells;
  int cursor_column = 0;
  int cursor_row = 0;
  DacPalette dac;
  int64_t micros = 0;

  const Cell& cell(int column, int row) const {
    return cells[(row - 1) * Console::kColumns + (column - 1)];
  }
  // The glyphs of columns first to last of a row.
  std::string Text(int row, int first = 1, int last = Console::kColumns) const {
    return RowText(*this, row, first, last);
  }
};

class RecordingDisplay final : public Display {
 public:
  explicit RecordingDisplay(Clock& clock, int rows = 25)
      : clock_(clock), rows_(rows) {}
  int Rows() const override { return rows_; }
  void Show(const Console& console) override {
    Picture picture;
    picture.rows = console.rows();
    for (int row = 1; row <= console.rows(); ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        picture.cells.push_back(console.cell(column, row));
      }
    }
    picture.cursor_column = console.cursor_column();
    picture.cursor_row = console.cursor_row();
    picture.dac = console.dac();
    picture.micros = clock_.NowMicros();
    pictures.push_back(std::move(picture));
  }
  void Beep() override {}

  std::vector<Picture> pictures;

 private:
  Clock& clock_;
  int rows_;
};

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_RECORDING_DISPLAY_H_
