#include "viewer/screen_picture.h"

#include <algorithm>
#include <cstring>

#include "base/clock.h"

namespace quolvarn {
namespace {

// A screen of a given height that nobody sees.
class UnseenDisplay final : public Display {
 public:
  explicit UnseenDisplay(int rows) : rows_(rows) {}
  int Rows() const override { return rows_; }
  bool IsVisible() const override { return false; }
  void Show(const Console&) override {}
  void Beep() override {}

 private:
  int rows_;
};

}  // namespace

void ScreenPictureOutput::TakeRow(const Console& console, int row) {
  std::vector<CellRow>& rows = picture_.rows;
  // A screenful at least, so that the first rows are not moved again and
  // again.
  if (rows.size() == rows.capacity()) {
    rows.reserve(
        std::max(rows.size() * 2, static_cast<size_t>(console.rows())));
  }
  CellRow& cells = rows.emplace_back();
  std::memcpy(cells.data(), &console.cell(1, row), sizeof cells);
}

ScreenPicture PictureOfBoardText(std::string_view text, int rows) {
  UnseenDisplay display(rows);
  ScriptedKeys keys;
  VirtualClock clock(/*record_sleeps=*/false);
  Console console(display, keys, clock);
  ScreenPicture picture;
  ScreenPictureOutput output(picture);
  ShowBoardText(console, text, output);
  TakeWholeScreen(console, output);
  return picture;
}

ScreenPicture PictureOfScreen(const Console& console) {
  ScreenPicture picture;
  ScreenPictureOutput output(picture);
  TakeWholeScreen(console, output);
  return picture;
}

}  // namespace quolvarn
