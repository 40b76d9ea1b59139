#include "viewer/text_writers.h"

#include <cstddef>
#include <cstring>

#include "text/cp437.h"

namespace quolvarn {
namespace {

// The ANSI number of each PC colour (the PC counts blue as 1, ANSI red).
constexpr char kAnsiOfPc[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

std::string_view LineEnd(TextEncoding encoding) {
  return encoding == TextEncoding::kCp437 ? "\r\n" : "\n";
}

// Whether a row written up to `last_column` needs no line end: a receiver
// of CP437 text wraps as DOS does, at once after column 80, so a line end
// there would add a blank row. A terminal (UTF-8) waits with the wrap
// until the next glyph, so there the line end is what moves on.
bool WrapsByItself(TextEncoding encoding, int last_column) {
  return encoding == TextEncoding::kCp437 && last_column == Console::kColumns;
}

// The SGR that clears the screen in the background `attr` holds, as the
// console does; the cursor goes home and the colours are reset after.
std::string ClearInBackground(uint8_t attr) {
  std::string clear = "\x1b[0;4";
  clear += kAnsiOfPc[(attr >> 4) & 0x07];
  clear += "m\x1b[2J\x1b[H\x1b[0m";
  return clear;
}

// The bytes that a receiver of CP437 text acts on rather than shows (0,
// TAB, VT, FF, Ctrl-Z, Escape).
constexpr bool ActedOnAsCp437(uint8_t code) {
  return code == 0 || code == 9 || code == 11 || code == 12 || code == 26 ||
         code == 27;
}

}  // namespace

bool IsBlankGlyph(uint8_t glyph) {
  return glyph == ' ' || glyph == 0 || glyph == 255;
}

std::string_view EncodeGlyph(const uint8_t& glyph, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return Cp437ToUtf8(glyph);
  return ActedOnAsCp437(glyph)
             ? " "
             : std::string_view(reinterpret_cast<const char*>(&glyph), 1);
}

namespace {

// The word GlyphBytes keeps for `bytes`.
constexpr uint32_t GlyphEntry(std::string_view bytes) {
  uint32_t entry = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    entry |= std::endian::native == std::endian::little
                 ? uint32_t{byte} << (8 * i)
                 : uint32_t{byte} << (24 - 8 * i);
  }
  const auto length = static_cast<uint32_t>(bytes.size());
  return entry |
         (std::endian::native == std::endian::little ? length << 24 : length);
}

// The UTF-8 bytes of `character` (below U+10000, as every CP437 glyph).
constexpr uint32_t Utf8Entry(char32_t character) {
  char bytes[3] = {};
  size_t length = 1;
  if (character < 0x80) {
    bytes[0] = static_cast<char>(character);
  } else if (character < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (character >> 6));
    bytes[1] = static_cast<char>(0x80 | (character & 0x3F));
    length = 2;
  } else {
    bytes[0] = static_cast<char>(0xE0 | (character >> 12));
    bytes[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (character & 0x3F));
    length = 3;
  }
  return GlyphEntry(std::string_view(bytes, length));
}

constexpr std::array<uint32_t, 256> kUtf8Entries = [] {
  std::array<uint32_t, 256> entries{};
  for (size_t code = 0; code < entries.size(); ++code) {
    entries[code] = Utf8Entry(kCp437Glyphs[code]);
  }
  return entries;
}();

constexpr std::array<uint32_t, 256> kCp437Entries = [] {
  std::array<uint32_t, 256> entries{};
  for (size_t code = 0; code < entries.size(); ++code) {
    const char byte = ActedOnAsCp437(static_cast<uint8_t>(code))
                          ? ' '
                          : static_cast<char>(code);
    entries[code] = GlyphEntry(std::string_view(&byte, 1));
  }
  return entries;
}();

// How many cells of a row there are up to the last that is not a blank: a
// cell is blank when its glyph is a space, 0 or 255 and the attribute bits
// in the high byte of `kept_bits` are clear (0x70 for ANSI text, where a
// background shows). The low byte keeps the glyph's bits (0xFF).
int ShownLength(const Cell* cells, uint16_t kept_bits) {
  int last = Console::kColumns;
  while (last >= 1 && IsBlankGlyph(cells[last - 1].glyph) &&
         (cells[last - 1].attr & (kept_bits >> 8)) == 0) {
    --last;
  }
  return last;
}

}  // namespace

GlyphBytes::GlyphBytes(TextEncoding encoding)
    : entries_(encoding == TextEncoding::kUtf8 ? kUtf8Entries.data()
                                               : kCp437Entries.data()) {}

void PlainTextOutput::TakeRow(const Console& console, int row) {
  const Cell* cells = &console.cell(1, row);
  const int last = ShownLength(cells, 0x00FF);
  // The row is put together where the sink keeps it: the glyphs' bytes
  // (4 bytes of room for each), the line end.
  char* const line = sink_.Room(Console::kColumns * 4 + 2);
  char* at = line;
  // Kept here: the row's bytes go where the compiler cannot tell them from
  // this object's members.
  const GlyphBytes table = glyphs_;
  for (int i = 0; i < last; ++i) at = table.Put(cells[i].glyph, at);
  if (!WrapsByItself(encoding_, last)) {
    for (const char byte : LineEnd(encoding_)) *at++ = byte;
  }
  sink_.Keep(at);
}

void PlainTextOutput::Cleared(const Console&) { sink_.Put('\f'); }

namespace {

// The SGR of the colours `attr` holds, written at `out` (at most 14
// bytes); returns the end.
char* PutPen(uint8_t attr, char* out) {
  *out++ = '\x1b';
  *out++ = '[';
  *out++ = '0';
  if ((attr & 0x08) != 0) {
    *out++ = ';';
    *out++ = '1';
  }
  if ((attr & 0x80) != 0) {
    *out++ = ';';
    *out++ = '5';
  }
  *out++ = ';';
  *out++ = '3';
  *out++ = kAnsiOfPc[attr & 0x07];
  *out++ = ';';
  *out++ = '4';
  *out++ = kAnsiOfPc[(attr >> 4) & 0x07];
  *out++ = 'm';
  return out;
}

}  // namespace

void AnsiTextOutput::TakeRow(const Console& console, int row) {
  const Cell* cells = &console.cell(1, row);
  const int last = ShownLength(cells, 0x70FF);
  // At most a pen and a glyph a cell, the reset and the line end.
  char* const line = sink_.Room(Console::kColumns * 18 + 8);
  char* at = line;
  const GlyphBytes table = glyphs_;  // as in PlainTextOutput::TakeRow
  bool pen_known = false;
  uint8_t pen = 0;
  for (int i = 0; i < last; ++i) {
    const Cell& cell = cells[i];
    // A blank shows only its background, so it keeps the foreground in
    // force.
    const uint8_t want =
        !IsBlankGlyph(cell.glyph) || !pen_known
            ? cell.attr
            : static_cast<uint8_t>((pen & 0x8F) | (cell.attr & 0x70));
    if (!pen_known || want != pen) {
      at = PutPen(want, at);
      pen = want;
      pen_known = true;
    }
    at = table.Put(cell.glyph, at);
  }
  if (pen_known) {
    std::memcpy(at, "\x1b[0m", 4);
    at += 4;
  }
  if (!WrapsByItself(encoding_, last)) {
    for (const char byte : LineEnd(encoding_)) *at++ = byte;
  }
  sink_.Keep(at);
}

void AnsiTextOutput::Cleared(const Console& console) {
  sink_.Put(ClearInBackground(console.text_attr()));
}

}  // namespace quolvarn
