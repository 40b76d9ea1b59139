#include "viewer/text_writers.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  char line[Console::kColumns * 3 + 16];
  char* at = line;
  int i = 0;
#if defined(__SSE2__)
  // Printable ASCII (space to tilde) is its own byte in both encodings:
  // eight cells at a time are taken up to the first that is not; eight
  // that begin with one that is not go by the table, a code's bytes looked
  // up once when all eight are the same.
  const __m128i glyph_part = _mm_set1_epi16(0x00FF);
  const __m128i below_space = _mm_set1_epi8(0x1F);
  const __m128i delete_code = _mm_set1_epi8(0x7F);
  while (i + 8 <= last) {
    const __m128i pairs =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i));
    const __m128i glyphs =
        _mm_packus_epi16(_mm_and_si128(pairs, glyph_part), glyph_part);
    const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi8(glyphs, below_space),
                                        _mm_cmplt_epi8(glyphs, delete_code));
    const auto others = static_cast<unsigned>(~_mm_movemask_epi8(ascii) & 0xFF);
    if ((others & 1) != 0) {
      // Box lines are runs of one glyph.
      const uint8_t first = cells[i].glyph;
      const __m128i same =
          _mm_cmpeq_epi8(glyphs, _mm_set1_epi8(static_cast<char>(first)));
      if ((_mm_movemask_epi8(same) & 0xFF) == 0xFF) {
        at = glyphs_.PutRun(first, 8, at);
        i += 8;
        continue;
      }
      for (const int end = i + 8; i < end; ++i) {
        at = glyphs_.Put(cells[i].glyph, at);
      }
      continue;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), glyphs);
    const int ascii_run = others == 0 ? 8 : std::countr_zero(others);
    at += ascii_run;
    i += ascii_run;
  }
#endif
  for (; i < last; ++i) at = glyphs_.Put(cells[i].glyph, at);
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
