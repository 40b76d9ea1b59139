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

void GlyphBytes::Look(uint8_t code) {
  const std::string_view bytes = EncodeGlyph(code, encoding_);
  std::memcpy(bytes_[code].data(), bytes.data(), bytes.size());
  lengths_[code] = static_cast<uint8_t>(bytes.size());
}

void PlainTextOutput::TakeRow(const Console& console, int row) {
  int last = Console::kColumns;
  while (last >= 1 && IsBlankGlyph(console.cell(last, row).glyph)) --last;
  // The row is put together first: one call to the sink per row.
  char line[Console::kColumns * 3 + 4];
  size_t length = 0;
  for (int column = 1; column <= last; ++column) {
    length += glyphs_.Put(console.cell(column, row).glyph, line + length);
  }
  if (!WrapsByItself(encoding_, last)) {
    for (const char byte : LineEnd(encoding_)) line[length++] = byte;
  }
  sink_.Put(std::string_view(line, length));
}

void PlainTextOutput::Cleared(const Console&) { sink_.Put('\f'); }

void AnsiTextOutput::Pen(uint8_t attr) {
  char sgr[20] = "\x1b[0";
  size_t n = 3;
  auto add = [&](char a, char b) {
    sgr[n++] = ';';
    sgr[n++] = a;
    if (b != 0) sgr[n++] = b;
  };
  if ((attr & 0x08) != 0) add('1', 0);
  if ((attr & 0x80) != 0) add('5', 0);
  add('3', kAnsiOfPc[attr & 0x07]);
  add('4', kAnsiOfPc[(attr >> 4) & 0x07]);
  sgr[n++] = 'm';
  line_.append(sgr, n);
}

void AnsiTextOutput::TakeRow(const Console& console, int row) {
  int last = Console::kColumns;
  while (last >= 1 && IsBlankGlyph(console.cell(last, row).glyph) &&
         (console.cell(last, row).attr & 0x70) == 0) {
    --last;
  }
  std::string& line = line_;
  line.clear();
  bool pen_known = false;
  uint8_t pen = 0;
  for (int column = 1; column <= last; ++column) {
    const Cell& cell = console.cell(column, row);
    // A blank shows only its background, so it keeps the foreground in
    // force.
    const uint8_t want =
        !IsBlankGlyph(cell.glyph) || !pen_known
            ? cell.attr
            : static_cast<uint8_t>((pen & 0x8F) | (cell.attr & 0x70));
    if (!pen_known || want != pen) {
      Pen(want);
      pen = want;
      pen_known = true;
    }
    char glyph[4];
    line.append(glyph, glyphs_.Put(cell.glyph, glyph));
  }
  if (pen_known) line += "\x1b[0m";
  if (!WrapsByItself(encoding_, last)) line += LineEnd(encoding_);
  sink_.Put(line);
}

void AnsiTextOutput::Cleared(const Console& console) {
  sink_.Put(ClearInBackground(console.text_attr()));
}

}  // namespace quolvarn
