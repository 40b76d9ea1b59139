#include "bulletin/header_styles.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bulletin/bulletin_body.h"
#include "platform/diagnostics.h"
#include "platform/files.h"

namespace quolvarn {
namespace {

// The blocks are spelt below in the glyphs a caller sees and turned into
// code page 437 bytes while compiling, so the pictures stay legible here
// and the program never converts anything at run time.
struct Glyph {
  char32_t look;
  unsigned char code;
};

constexpr Glyph kGlyphs[] = {
    {U'▄', 0xDC}, {U'▀', 0xDF}, {U'█', 0xDB}, {U'▌', 0xDD}, {U'∙', 0xF9},
    {U'·', 0xFA}, {U'─', 0xC4}, {U'║', 0xBA}, {U'╥', 0xD2}, {U'╓', 0xD6},
    {U'┐', 0xBF}, {U'╟', 0xC7}, {U'┤', 0xB4}, {U'┬', 0xC2}, {U'╙', 0xD3},
    {U'┘', 0xD9}, {U'╨', 0xD0}, {U'┴', 0xC1}, {U'┼', 0xC5}, {U'┌', 0xDA},
    {U'ß', 0xE1}, {U'µ', 0xE6}, {U'Æ', 0x92}, {U'Ñ', 0xA5}, {U'Σ', 0xE4},
    {U'☼', 0x0F},
};

// Reached only while compiling a block that holds a character outside
// printable ASCII and kGlyphs, or a piece longer than kPieceCapacity: being
// no constant expression, it turns that mistake into a compile error.
inline void NotABulletinByte() {}

constexpr size_t kPieceCapacity = 128;

// One write of a block: its bytes, and whether CR LF follows them.
struct Piece {
  char bytes[kPieceCapacity];
  size_t size;
  bool ends_line;

  std::string_view text() const { return {bytes, size}; }
};

consteval unsigned char Cp437(char32_t look) {
  if (look >= 0x20 && look < 0x7F) return static_cast<unsigned char>(look);
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.look == look) return glyph.code;
  }
  NotABulletinByte();
  return 0;
}

consteval Piece MakePiece(std::u8string_view utf8, bool ends_line) {
  Piece piece{};
  piece.ends_line = ends_line;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned lead = utf8[i];
    // Bytes that follow the lead byte of this character.
    const size_t follow = lead < 0x80   ? 0
                          : lead < 0xE0 ? 1
                          : lead < 0xF0 ? 2
                                        : 3;
    char32_t look = follow == 0 ? lead : lead & (0x3Fu >> follow);
    for (size_t k = 1; k <= follow; ++k) {
      look = (look << 6) | (utf8[i + k] & 0x3Fu);
    }
    i += follow + 1;
    if (piece.size == kPieceCapacity) NotABulletinByte();
    piece.bytes[piece.size++] = static_cast<char>(Cp437(look));
  }
  return piece;
}

// The last (or only) piece of a line; CR LF follows it.
consteval Piece Line(std::u8string_view utf8) { return MakePiece(utf8, true); }
// A piece that the next one continues on the same line.
consteval Piece Part(std::u8string_view utf8) { return MakePiece(utf8, false); }

// The blocks, line by line. Colours are PipeCodes (a bar and two digits)
// and take no room on the caller's screen; every other byte takes one
// column. Trailing spaces are part of the blocks as the host shows them.
// clang-format off
// Style 1: a title bar between a bright and a dark rule.
constexpr Piece kStyle1[] = {
    Line(u8"%CL"),
    Line(u8"               |15▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"),
    Line(u8"               |23|00 Renegade   ∙ Last Callers ∙   By: Torvo Quistmere "),
    Line(u8"               |08▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"),
};

// Style 2: LAST CALLERS in double-stroke letters, the L and the C five
// rows high, the credit beside the feet.
constexpr Piece kStyle2[] = {
    Line(u8"%CL"),
    Line(u8"      |15    ╥    ╓──┐  ╓──┐  ──╥──      ╓──┐  ╓──┐  ╥    ╥    ╓──  ╓──┐  ╓──┐"),
    Line(u8"      |15    ║    ╟──┤  ╙──┐    ║        ║     ╟──┤  ║    ║    ╟─   ╟─┬┘  ╙──┐"),
    Line(u8"      |07    ║    ╨  ┴  ───┘    ╨        ║     ╨  ┴  ╙──  ╙──  ╙──  ╨ ┴   ───┘"),
    Line(u8"      |07    ║                           ║                                    "),
    Part(u8"      |08    ╙─────────────────────      ╙──────────────── |15B|07y|08: |15T|07orv|08o"),
    Line(u8" |15Q|07uistmer|08e"),
    Line(u8""),
};

// Style 3: a cross-hatched panel whose bright stripes lean one column to
// the right per row, the title in the middle.
constexpr Piece kStyle3[] = {
    Line(u8"%CL"),
    Line(u8"            |08 ┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼"),
    Line(u8"            |08 ┼┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼┼┼┼┼"),
    Line(u8"            |08 ┼┼┼┼┼ |15Last Callers            By: Torvo Quistmere|08 ┼┼┼┼┼"),
    Line(u8"            |08 ┼┼┼┼┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼┼"),
    Line(u8"            |08 ┼┼┼┼┼┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼|07┼|15┼┼|07┼|08┼┼┼┼┼┼┼┼┼┼"),
    Line(u8""),
};

// Style 4: a flag, stars beside stripes, with the slogan and the credit.
constexpr Piece kStyle4[] = {
    Line(u8"%CL"),
    Line(u8"                           |17|15☼☼☼☼☼☼☼☼☼☼☼|04|16█████████████████"),
    Line(u8"                           |17|15☼☼☼☼☼☼☼☼☼☼☼|15|16█████████████████"),
    Line(u8"                           |17|15☼☼☼☼☼☼☼☼☼☼☼|04|16█████████████████"),
    Line(u8"                           |15████████████████████████████      "),
    Line(u8"                           |04████████████████████████████      "),
    Line(u8"                           |15████████████████████████████      "),
    Line(u8"                           |04████████████████████████████      "),
    Line(u8"                                |04|16American Made Pride          "),
    Line(u8"                                |04By: Torvo Quistmere       "),
};

// Style 5: the credit in look-alike letters, a large L, a striped post,
// AST CALLER in block letters and the ground beneath. No clear screen and no
// empty line: the column heading follows at once.
constexpr Piece kStyle5[] = {
    Line(u8"         |09ßµ:          |12▌|04▌|08▌|04▌|12▌ |09▄▀▀▄ ▄▀▀▀ ▀█▀   ▄▀▀▀ ▄▀▀▄ █    █    █▀▀▀ █▀▀▄"),
    Line(u8"        |09Torvo    ▄██▄ |12▌|04▌ |04▌|12▌ |09█▀▀█  ▀▀▄  █    █    █▀▀█ █    █    █▀▀  █▀█ "),
    Line(u8"     |09QuistmΣrΣ   |09████ |12▌|04▌ |04▌|12▌ |09▀  ▀ ▀▀▀   ▀     ▀▀▀ ▀  ▀ ▀▀▀▀ ▀▀▀▀ ▀▀▀▀ ▀  ▀"),
    Line(u8"    |10 ▀▀▀▀▀▀▀|08▀▀   |09████ |12▌|04▌|08▌|04▌|12▌ |10▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"),
    Line(u8"    |02 ████▄|08█▀     |09████ |12▌|04▌ |04▌|12▌ |02█████████████████████████████████████████████"),
    Line(u8"    |07 ▄▄▄▄|08▄▄      |09████▄▄▄▄▄▄▄|07▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"),
    Line(u8"    |08 ────────── |09▀████████▀|08───────────────────────────────────────────────"),
};

// Style 6: LAST CALLERS between speed streaks, below what the screen
// already shows.
constexpr Piece kStyle6[] = {
    Line(u8"   |08──────··  ───── |07────··  ───  |08···────── |07──── ─ |15··─── |08─────·|15·──  |07───────"),
    Part(u8"   |07─── |15╥ |08─── |15╓──┐|08· |15╓──┐  ──╥── "),
    Line(u8"|08─── |15╓──┐  ╓──┐|08· |15╥ |08── |15╥ |07── |15╓──  ╓──┐ ╓──┐ |08─·─"),
    Part(u8"   |08─── |15║ |08──|07· |15╟──┤|08· |15╙──┐ |07─· |15║ "),
    Part(u8"|07──··─ |15║ |08─·· |15╟──┤|08· |15║ |08── "),
    Line(u8"|15║ |07── |15╟─ |08─|07·|15╟─┬┘ ╙──┐"),
    Line(u8"   |08─── |15╙──   ╨  ┴  ───┘    ╨ |08───── |15╙──┘  ╨  ┴|08· |15╙──  ╙── |08·|15╙──  ╨ ┴  ───┘ ····"),
    Line(u8"   |08────────··  ──── ── |07──── ···─────  |15──·· ──  |07────── ··── |08──────── ───··─"),
    Part(u8"                                                         |15B|07y|08: |15To|07rv|08o |15Qu|07is"),
    Line(u8"|08tm|07er|15e"),
    Line(u8""),
};

// Style 7: LAST CALL in stroke letters, every stroke begun with a corner.
constexpr Piece kStyle7[] = {
    Line(u8"  |15┌      ┌───────  ┌───────  ┌────────       ┌───────  ┌───────  ┌      ┌"),
    Line(u8"  |07┌      ┌      ┌  ┌             ┌           ┌         ┌      ┌  ┌      ┌ "),
    Line(u8"  |08┌      ┌──────┌  ┌───────      ┌           ┌         ┌──────┌  ┌      ┌"),
    Line(u8"  |09┌      ┌      ┌         ┌      ┌           ┌         ┌      ┌  ┌      ┌"),
    Line(u8"  |01┌────  ┌      ┌  ┌──────┌      ┌           ┌───────  ┌      ┌  ┌────  ┌────"),
    Line(u8"  |15                                                          By:To|07rvo |08Quist|09mere"),
    Line(u8""),
};

// clang-format on

constexpr std::span<const Piece> kStyles[] = {
    kStyle1, kStyle2, kStyle3, kStyle4, kStyle5, kStyle6, kStyle7,
};

}  // namespace

void WriteHeaderStyle(TextFile& bulletin, int16_t n) {
  if (n < 1 || n > 7) return;
  for (const Piece& piece : kStyles[n - 1]) {
    CheckIo(piece.ends_line ? bulletin.WriteLine(piece.text())
                            : bulletin.Write(piece.text()),
            "write", BulletinObject(bulletin), bulletin);
  }
}

}  // namespace quolvarn
