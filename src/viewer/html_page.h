// The bulletin as a self-contained web page for the board's web site: the
// 80-column picture after the last %CL in a <pre>, cell by cell in the 16
// VGA colours on the 8 backgrounds, every glyph as code page 437 shows it,
// scaled to the width of the screen it is read on.
#ifndef QUOLVARN_VIEWER_HTML_PAGE_H_
#define QUOLVARN_VIEWER_HTML_PAGE_H_

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "viewer/board_display.h"

namespace quolvarn {

using CellRow = std::array<Cell, Console::kColumns>;

// One file's picture: its rows since the last %CL.
struct HtmlPicture {
  std::string name;  // shown in the title
  std::vector<CellRow> rows;
  std::string note;  // a line under the picture, or empty
};

// Keeps the rows of one picture; a %CL starts it afresh.
class HtmlPictureOutput final : public BoardOutput {
 public:
  explicit HtmlPictureOutput(HtmlPicture& picture) : picture_(picture) {}
  bool KeepsRows() const override { return true; }
  void TakeRow(const Console& console, int row) override;
  void Cleared(const Console&) override { picture_.rows.clear(); }

 private:
  HtmlPicture& picture_;
};

// The whole page. The first line of each <pre> is a line end of its own,
// which HTML drops, so that a picture's first row stays even when empty.
// Classes f0-f15 and b0-b7 carry the colours (the adapter's standard
// palette), k the blink.
std::string RenderHtmlPage(const std::vector<HtmlPicture>& pictures);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_HTML_PAGE_H_
