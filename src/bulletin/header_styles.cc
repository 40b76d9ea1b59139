#include "bulletin/header_styles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bulletin/bulletin_sink.h"
#include "files/files.h"
#include "text/cp437_picture.h"

namespace quolvarn {
namespace {

// The blocks are spelt below in the glyphs a caller sees and turned into
// code page 437 bytes while compiling, so the pictures stay legible here
// and the program never converts anything at run time.
constexpr Cp437GlyphSet kBlockGlyphs = {u8"▄▀█▌∙·─║╥╓┐╟┤┬╙┘╨┴┼┌ßµÆÑΣ☼",
                                        /*printable_ascii=*/true};

constexpr size_t kPieceRoom = 128;

// One write of a block: its bytes, and whether CR LF follows them.
struct Piece {
  Cp437Text<kPieceRoom> text;
  bool ends_line;
};

// The last (or only) piece of a line; CR LF follows it.
consteval Piece Line(std::u8string_view utf8) {
  return {ToCp437Text<kPieceRoom>(utf8, kBlockGlyphs), true};
}
// A piece that the next one continues on the same line.
consteval Piece Part(std::u8string_view utf8) {
  return {ToCp437Text<kPieceRoom>(utf8, kBlockGlyphs), false};
}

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

// The screen columns of a block's widest line: a PipeCode takes none, every
// other byte one.
constexpr size_t Widest(std::span<const Piece> block) {
  size_t widest = 0;
  size_t columns = 0;
  for (const Piece& piece : block) {
    const std::string_view text = piece.text.view();
    for (size_t i = 0; i < text.size(); ++i) {
      const bool pipe_code = text[i] == '|' && i + 2 < text.size() &&
                             text[i + 1] >= '0' && text[i + 1] <= '9' &&
                             text[i + 2] >= '0' && text[i + 2] <= '9';
      if (pipe_code) {
        i += 2;
      } else {
        ++columns;
      }
    }
    if (piece.ends_line) {
      widest = std::max(widest, columns);
      columns = 0;
    }
  }
  return widest;
}

// Each block as wide as the host shows it, checked while compiling so that an
// edit of a picture cannot widen or narrow it unnoticed.
static_assert(Widest(kStyle1) == 66);
static_assert(Widest(kStyle2) == 75);
static_assert(Widest(kStyle3) == 68);
static_assert(Widest(kStyle4) == 61);
static_assert(Widest(kStyle5) == 73);
static_assert(Widest(kStyle6) == 76);
static_assert(Widest(kStyle7) == 78);

}  // namespace

void WriteHeaderStyle(BulletinSink& bulletin, int16_t n) {
  if (n < 1 || n > 7) return;
  for (const Piece& piece : kStyles[n - 1]) {
    CheckWrite(piece.ends_line ? bulletin.WriteLine(piece.text.view())
                               : bulletin.Write(piece.text.view()),
               bulletin);
  }
}

}  // namespace quolvarn
