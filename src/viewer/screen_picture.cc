#include "viewer/screen_picture.h"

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
  CellRow& cells = picture_.rows.emplace_back();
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
