// The bulletin as a self-contained web page for the board's web site: each
// picture of the screen in a <pre>, cell by cell in the 16 VGA colours on
// the 8 backgrounds, drawn in the VGA font embedded in the page (cells of 9
// by 16 CSS pixels, scaled by whole numbers to wide windows), as text that
// can be selected and copied.
#ifndef QUOLVARN_VIEWER_HTML_PAGE_H_
#define QUOLVARN_VIEWER_HTML_PAGE_H_

#include <string>
#include <vector>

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

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_HTML_PAGE_H_
