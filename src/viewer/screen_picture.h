// A picture of the board's screen as the viewer's pictures draw it (the
// web page, the PNG): the rows since the last %CL, cell by cell, and then
// the whole screen as it stands at the end.
#ifndef QUOLVARN_VIEWER_SCREEN_PICTURE_H_
#define QUOLVARN_VIEWER_SCREEN_PICTURE_H_

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "viewer/board_display.h"

namespace quolvarn {

using CellRow = std::array<Cell, Console::kColumns>;

// One file's picture.
struct ScreenPicture {
  std::string name;  // what the picture shows, for a title
  std::vector<CellRow> rows;
  std::string note;  // a line under the picture, or empty
};

// Keeps the rows of one picture; a %CL starts it afresh.
class ScreenPictureOutput final : public BoardOutput {
 public:
  explicit ScreenPictureOutput(ScreenPicture& picture) : picture_(picture) {}
  bool KeepsRows() const override { return true; }
  void TakeRow(const Console& console, int row) override;
  void Cleared(const Console&) override { picture_.rows.clear(); }

 private:
  ScreenPicture& picture_;
};

// `text` shown by the board's rules on a console of 80 x `rows` without
// pauses: the rows since its last %CL, then every row of the screen.
ScreenPicture PictureOfBoardText(std::string_view text, int rows = 25);

// The screen that `console` holds now, every row.
ScreenPicture PictureOfScreen(const Console& console);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_SCREEN_PICTURE_H_
