// The bulletin as a self-contained web page for the board's web site: each
// picture of the screen in a <pre>, cell by cell in the 16 VGA colours on
// the 8 backgrounds, drawn in the VGA font embedded in the page (cells of 9
// by 16 CSS pixels, scaled by whole numbers to wide windows and down to the
// width of a phone), as text that can be selected and copied.
#ifndef QUOLVARN_VIEWER_HTML_PAGE_H_
#define QUOLVARN_VIEWER_HTML_PAGE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "viewer/board_display.h"
#include "viewer/output_sink.h"
#include "viewer/screen_picture.h"

namespace quolvarn {

// The whole page. The first line of each <pre> is a line end of its own,
// which HTML drops, so that a picture's first row stays even when empty.
// Classes f0-f15 and b0-b7 carry the colours (the adapter's standard
// palette), k the blink.
std::string RenderHtmlPage(const std::vector<ScreenPicture>& pictures);

// The same page written to `sink` a piece at a time.
void WriteHtmlPage(const std::vector<ScreenPicture>& pictures,
                   OutputSink& sink);

class PageGlyphs;

// The page written as it is made: the head, then each picture row by row,
// then the end, each piece sent to `sink` once it is large. Nothing is
// made before Begin.
class HtmlPageWriter {
 public:
  explicit HtmlPageWriter(OutputSink& sink);
  ~HtmlPageWriter();
  HtmlPageWriter(const HtmlPageWriter&) = delete;
  HtmlPageWriter& operator=(const HtmlPageWriter&) = delete;

  // The head, its title made of the pictures' names.
  void Begin(const std::vector<std::string>& names);
  void BeginPicture();
  void Row(const Cell* cells);  // a row of Console::kColumns cells
  void EndPicture(std::string_view note);
  // A picture that is an image, the PNG `png` inline, shown at 4:3 as wide
  // as a screen of text with its pixels kept square-edged; `note` under it.
  void Image(std::string_view png, std::string_view note);
  void End();

 private:
  OutputSink& sink_;
  std::unique_ptr<PageGlyphs> glyphs_;
  std::string out_;  // what is not sent yet
};

// One picture of the page: `text` shown by the board's rules on `console`,
// the rows since its last clear and then the whole screen, written as they
// are taken (none is kept).
void WriteHtmlPicture(Console& console, std::string_view text,
                      HtmlPageWriter& page);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_HTML_PAGE_H_
