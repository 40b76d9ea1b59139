// The bulletin as text on standard output, every row the file fills: plain
// text without colours, or ANSI text in the 16-colour SGR that BBS software
// and terminals share. Glyphs as UTF-8 with LF line ends for terminals
// (which wrap after column 80 only at the next glyph), or as CP437 bytes
// with CR LF line ends for BBS software and ANSI-art tools (which wrap at
// once, as DOS does: a row that fills column 80 gets no line end).
#ifndef QUOLVARN_VIEWER_TEXT_WRITERS_H_
#define QUOLVARN_VIEWER_TEXT_WRITERS_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "viewer/board_display.h"
#include "viewer/output_sink.h"

namespace quolvarn {

enum class TextEncoding {
  kUtf8,   // each glyph as its Unicode character, LF line ends
  kCp437,  // each glyph as its byte, CR LF line ends
};

// Blanks: space, 0 and 255 show no glyph.
bool IsBlankGlyph(uint8_t glyph);

// One glyph in `encoding`. As CP437, the bytes that a receiver acts on
// rather than shows (0, TAB, VT, FF, Ctrl-Z, Escape) become a space.
std::string_view EncodeGlyph(const uint8_t& glyph, TextEncoding encoding);

// The bytes of each glyph, from a table made when the program is built.
class GlyphBytes {
 public:
  explicit GlyphBytes(TextEncoding encoding);
  // Writes the glyph of `code` at `out`, which has room for 4 bytes, and
  // returns the end of its bytes (1 to 3 of them).
  char* Put(uint8_t code, char* out) const {
    const uint32_t entry = entries_[code];
    std::memcpy(out, &entry, 4);
    return out + Length(entry);
  }
  // The same for `count` glyphs of `code` in a row.
  char* PutRun(uint8_t code, int count, char* out) const {
    const uint32_t entry = entries_[code];
    const uint32_t length = Length(entry);
    for (int i = 0; i < count; ++i) {
      std::memcpy(out, &entry, 4);
      out += length;
    }
    return out;
  }

 private:
  static uint32_t Length(uint32_t entry) {
    return std::endian::native == std::endian::little ? entry >> 24
                                                      : entry & 0xFF;
  }

  // Each code's bytes as they lie in memory, the last of the four holding
  // how many there are.
  const uint32_t* entries_;
};

// Rows without their trailing blanks; %CL becomes a form feed.
class PlainTextOutput final : public BoardOutput {
 public:
  PlainTextOutput(OutputSink& sink, TextEncoding encoding)
      : sink_(sink), encoding_(encoding), glyphs_(encoding) {}
  bool KeepsRows() const override { return true; }
  void TakeRow(const Console& console, int row) override;
  void Cleared(const Console& console) override;

 private:
  OutputSink& sink_;
  TextEncoding encoding_;
  GlyphBytes glyphs_;
};

// Each row sets its colours afresh and ends with a reset, so that any row
// shows right on its own: "ESC[0" then 1 for a bright foreground (8 to
// 15), 5 for blink, 30-37 and 40-47. Trailing blanks on black are left
// out, blanks on another background are written; %CL becomes ESC[2J ESC[H
// in the background in force.
class AnsiTextOutput final : public BoardOutput {
 public:
  AnsiTextOutput(OutputSink& sink, TextEncoding encoding)
      : sink_(sink), encoding_(encoding), glyphs_(encoding) {}
  bool KeepsRows() const override { return true; }
  void TakeRow(const Console& console, int row) override;
  void Cleared(const Console& console) override;

 private:
  OutputSink& sink_;
  TextEncoding encoding_;
  GlyphBytes glyphs_;
};

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_TEXT_WRITERS_H_
