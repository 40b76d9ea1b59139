// Reading the viewer's outputs back into cells, as their receivers do: ANSI
// text through a small terminal (deferred wrap for UTF-8, wrap at once for
// CP437, as DOS renderers do), PNG images through libpng.
#ifndef QUOLVARN_TESTS_SUPPORT_SCREEN_READERS_H_
#define QUOLVARN_TESTS_SUPPORT_SCREEN_READERS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/dac_palette.h"
#include "viewer/screen_picture.h"
#include "viewer/text_writers.h"

namespace quolvarn::testing {

// The cells that ANSI text leaves, from its last clear on: rows as far as
// anything was written, unwritten cells blank in light grey on black.
// Glyphs the receiver cannot tell apart from a blank are kept as written.
std::vector<CellRow> CellsOfAnsiText(std::string_view bytes,
                                     TextEncoding encoding);

// An image as 0xRRGGBB pixels, row by row; empty when `png` is none.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                  static_cast<size_t>(x)];
  }
};
RgbImage DecodePng(const std::string& png);

// The colour of a palette entry as 0xRRGGBB.
uint32_t RgbOf(const Rgb6& colour);
// The standard VGA colour of PC colour `index` (0 to 15).
uint32_t VgaRgb(int index);

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_SCREEN_READERS_H_
