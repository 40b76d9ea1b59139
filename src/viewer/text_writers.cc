#include "viewer/text_writers.h"

#include <bit>
#include <cstddef>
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
#if defined(__SSE2__)
  // Eight cells at a time from the end.
  static_assert(Console::kColumns % 8 == 0);
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, glyph) == 0);
  const __m128i kept = _mm_set1_epi16(static_cast<short>(kept_bits));
  const __m128i space = _mm_set1_epi16(' ');
  const __m128i no_break = _mm_set1_epi16(0xFF);
  for (int end = Console::kColumns; end > 0; end -= 8) {
    const __m128i eight = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + end - 8)),
        kept);
    const __m128i blank =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(eight, space),
                                  _mm_cmpeq_epi16(eight, _mm_setzero_si128())),
                     _mm_cmpeq_epi16(eight, no_break));
    const auto shown =
        static_cast<unsigned>(~_mm_movemask_epi8(blank) & 0xFFFF);
    // Two bits a cell: the last cell shown holds the highest.
    if (shown != 0) return end - 8 + (std::bit_width(shown) - 1) / 2 + 1;
  }
  return 0;
#else
  int last = Console::kColumns;
  while (last >= 1 && IsBlankGlyph(cells[last - 1].glyph) &&
         (cells[last - 1].attr & (kept_bits >> 8)) == 0) {
    --last;
  }
  return last;
#endif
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
        at = table.PutRun(first, 8, at);
        i += 8;
        continue;
      }
      for (const int end = i + 8; i < end; ++i) {
        at = table.Put(cells[i].glyph, at);
      }
      continue;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), glyphs);
    const int ascii_run = others == 0 ? 8 : std::countr_zero(others);
    at += ascii_run;
    i += ascii_run;
  }
#endif
  for (; i < last; ++i) at = table.Put(cells[i].glyph, at);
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
