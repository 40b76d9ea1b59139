/*
 * Turns output bytes back into something a test can compare: ANSI text into rows of character
 * cells, PNG data into packed RGB pixels, and palette entries into the same pixel form. The ANSI
 * reader is a single pass over the bytes that carries a cursor, a colour attribute and a partly
 * read UTF-8 character from byte to byte. The colour helpers give the values to expect in a
 * decoded image.
 */
#include "tests/support/screen_readers.h"

#include <png.h>

#include <cstring>

#include "text/cp437.h"

namespace quolvarn::testing {
namespace {

// ANSI counts red as 1 and blue as 4, PC attributes the other way round, so bits 0 and 2 swap:
// ANSI 3 (yellow) becomes 6.
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

CellRow BlankRow() {
  CellRow row;
  row.fill(Cell{' ', 0x07});
  return row;
}

}  // namespace

// Only writing a glyph creates rows, so trailing line ends add none. The two wraps differ after a
// full row: for 80 glyphs, CR LF and "b", wrapping at once puts "b" in row index 2 with a blank
// row between, while the deferred wrap is cancelled by the CR and puts it in row index 1.
std::vector<CellRow> CellsOfAnsiText(std::string_view bytes,
                                     TextEncoding encoding) {
  const bool wraps_at_once = encoding == TextEncoding::kCp437;
  std::vector<CellRow> rows;
  size_t row = 0;
  int column = 0;
  bool wrap_pending = false;  // a terminal's: column 80 written
  uint8_t attr = 0x07;
  Utf8Decoder decoder;
  bool in_character = false;
  auto put = [&](uint8_t glyph) {
    if (wrap_pending) {
      wrap_pending = false;
      column = 0;
      ++row;
    }
    while (rows.size() <= row) rows.push_back(BlankRow());
    rows[row][static_cast<size_t>(column)] = Cell{glyph, attr};
    if (++column == Console::kColumns) {
      if (wraps_at_once) {
        column = 0;
        ++row;
      } else {
        column = Console::kColumns - 1;
        wrap_pending = true;
      }
    }
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    if (in_character) {
      const Utf8Decoder::Step step = decoder.Continue(byte);
      if (step == Utf8Decoder::Step::kMore) continue;
      in_character = false;
      if (step == Utf8Decoder::Step::kComplete) {
        const int code = UnicodeToCp437(decoder.character());
        put(code < 0 ? '?' : static_cast<uint8_t>(code));
        continue;
      }
      // The byte that broke the sequence is not part of it, so it goes on to be read afresh below.
      put('?');
    }
    // A sequence runs to its first byte from 0x40 to 0x7E. One that never ends takes the rest of
    // the text with it.
    if (byte == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) {
        ++end;
      }
      const std::string params(bytes.substr(i + 2, end - i - 2));
      const char final_byte = end < bytes.size() ? bytes[end] : 0;
      if (final_byte == 'm') {
        size_t at = 0;
        // With `<=` empty parameters still give one pass with value 0, so a bare "m" resets.
        // "0;1;33;44" goes 0x07, 0x0F, 0x0E, 0x1E.
        while (at <= params.size()) {
          size_t next = params.find(';', at);
          if (next == std::string::npos) next = params.size();
          const int value =
              next > at ? std::stoi(params.substr(at, next - at)) : 0;
          if (value == 0) attr = 0x07;
          if (value == 1) attr |= 0x08;
          if (value == 5) attr |= 0x80;
          if (value >= 30 && value <= 37) {
            attr = static_cast<uint8_t>((attr & 0xF8) | kPcOfAnsi[value - 30]);
          }
          if (value >= 40 && value <= 47) {
            attr = static_cast<uint8_t>((attr & 0x8F) | kPcOfAnsi[value - 40]
                                                            << 4);
          }
          at = next + 1;
        }
      } else if (final_byte == 'J' && params == "2") {
        // The cursor and the colours stay; only the H sequence goes back to the top.
        rows.clear();  // a fresh picture
      } else if (final_byte == 'H' && params.empty()) {
        row = 0;
        column = 0;
        wrap_pending = false;
      }
      i = end;
      continue;
    }
    if (byte == '\r') {
      column = 0;
      wrap_pending = false;
    } else if (byte == '\n') {
      // A terminal's line discipline adds the CR to a lone LF.
      ++row;
      column = 0;
      wrap_pending = false;
    } else if (encoding == TextEncoding::kUtf8 && decoder.Begin(byte)) {
      in_character = true;
    } else {
      put(byte);
    }
  }
  return rows;
}

RgbImage DecodePng(const std::string& png) {
  RgbImage image;
  png_image reader;
  std::memset(&reader, 0, sizeof reader);
  reader.version = PNG_IMAGE_VERSION;
  // Size and pixels are filled in only after both reads succeed, so a failure at either returns an
  // empty image.
  if (!png_image_begin_read_from_memory(&reader, png.data(), png.size())) {
    return image;
  }
  reader.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(reader));
  if (!png_image_finish_read(&reader, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&reader);
    return image;
  }
  image.width = static_cast<int>(reader.width);
  image.height = static_cast<int>(reader.height);
  image.pixels.resize(bytes.size() / 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = uint32_t{bytes[3 * i]} << 16 |
                      uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return image;
}

uint32_t RgbOf(const Rgb6& colour) {
  // Scales 0..63 to 0..255 with both ends exact: 21 gives 85, 42 gives 170, 63 gives 255.
  auto eight = [](uint8_t six) { return uint32_t{(six & 63u) * 255u / 63u}; };
  return eight(colour.red) << 16 | eight(colour.green) << 8 |
         eight(colour.blue);
}

uint32_t VgaRgb(int index) {
  return RgbOf(DacPalette::Standard()[static_cast<size_t>(index)]);
}

}  // namespace quolvarn::testing
