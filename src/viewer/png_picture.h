// A picture of the board's screen as a PNG image: 80 columns of VGA text
// cells of 9 by 16 pixels in the 16 colours of the adapter's standard
// palette, the glyphs of the VGA font, blinking text drawn steady.
#ifndef QUOLVARN_VIEWER_PNG_PICTURE_H_
#define QUOLVARN_VIEWER_PNG_PICTURE_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/output_sink.h"
#include "viewer/screen_picture.h"

namespace quolvarn {

// Why no PNG can be written (libpng cannot be loaded), or empty.
std::string PngWriterProblem();

// Writes the PNG of `rows` (one picture below the other when they come
// from several) to `sink`: 720 pixels wide, 16 a row. False, with the
// reason in `error`, when the image cannot be made (no rows, too many).
bool WritePng(const std::vector<CellRow>& rows, OutputSink& sink,
              std::string& error);

// A picture of pixels, such as a RIPscrip screen: `width` by `height`
// palette indices (0 to 15, nothing in the high bits), a byte each, row by row
// from the top left, and the colours of the 16 indices (red, green, blue).
struct PixelPicture {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;
  const std::array<std::array<uint8_t, 3>, 16>* palette = nullptr;
};

// Writes the PNG of `picture` to `sink`, 4 bits a pixel. False, with the
// reason in `error`, when the image cannot be made.
bool WritePixelPng(const PixelPicture& picture, OutputSink& sink,
                   std::string& error);

// One picture of a PNG that holds several, one below the other: rows of
// text, or pixels. The image is as wide as the widest, 720 pixels with text
// in it; a narrower picture has black right of it.
struct PngPart {
  const std::vector<CellRow>* rows = nullptr;
  const PixelPicture* picture = nullptr;  // drawn instead of rows when set
};
bool WritePngParts(const std::vector<PngPart>& parts, OutputSink& sink,
                   std::string& error);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_PNG_PICTURE_H_
