#include "viewer/text_writers.h"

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

}  // namespace

bool IsBlankGlyph(uint8_t glyph) {
  return glyph == ' ' || glyph == 0 || glyph == 255;
}

std::string_view EncodeGlyph(const uint8_t& glyph, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return Cp437ToUtf8(glyph);
  switch (glyph) {
    case 0:
    case 9:
    case 11:
    case 12:
    case 26:
    case 27:
      return " ";
    default:
      return std::string_view(reinterpret_cast<const char*>(&glyph), 1);
  }
}

uint32_t GlyphBytes::Look(uint8_t code) {
  const std::string_view bytes = EncodeGlyph(code, encoding_);
  char entry[4] = {};
  const size_t length = bytes.size() < 3 ? bytes.size() : 3;
  std::memcpy(entry, bytes.data(), length);
  entry[3] = static_cast<char>(length);
  std::memcpy(&entries_[code], entry, 4);
  return entries_[code];
}

void PlainTextOutput::TakeRow(const Console& console, int row) {
  const Cell* cells = &console.cell(1, row);
  int last = Console::kColumns;
  while (last >= 1 && IsBlankGlyph(cells[last - 1].glyph)) --last;
  // The row is put together first: one call to the sink per row.
  char line[Console::kColumns * 3 + 4];
  char* at = line;
  for (const Cell* cell = cells; cell != cells + last; ++cell) {
    at = glyphs_.Put(cell->glyph, at);
  }
  if (!WrapsByItself(encoding_, last)) {
    for (const char byte : LineEnd(encoding_)) *at++ = byte;
  }
  sink_.Put(std::string_view(line, static_cast<size_t>(at - line)));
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
  int last = Console::kColumns;
  while (last >= 1 && IsBlankGlyph(cells[last - 1].glyph) &&
         (cells[last - 1].attr & 0x70) == 0) {
    --last;
  }
  // At most a pen and a glyph a cell, the reset and the line end.
  char line[Console::kColumns * 18 + 8];
  char* at = line;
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
    at = glyphs_.Put(cell.glyph, at);
  }
  if (pen_known) {
    std::memcpy(at, "\x1b[0m", 4);
    at += 4;
  }
  if (!WrapsByItself(encoding_, last)) {
    for (const char byte : LineEnd(encoding_)) *at++ = byte;
  }
  sink_.Put(std::string_view(line, static_cast<size_t>(at - line)));
}

void AnsiTextOutput::Cleared(const Console& console) {
  sink_.Put(ClearInBackground(console.text_attr()));
}

}  // namespace quolvarn
