// The VGA text fonts of the viewer's pictures: the IBM VGA 8x16 glyphs of
// the 256 code page 437 codes in cells of 9 by 16 pixels as the VGA draws
// them, the same glyphs as a web font, and the IBM 8x8 glyphs.
#ifndef QUOLVARN_VIEWER_VGA_FONT_H_
#define QUOLVARN_VIEWER_VGA_FONT_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace quolvarn {

inline constexpr int kVgaCellWidth = 9;
inline constexpr int kVgaCellHeight = 16;

// The 16 rows (from the top) of the cell of `code`, 9 bits each, bit 8 the
// leftmost pixel. The ninth column repeats the eighth for the line glyphs
// 192-223 and is blank for all others.
using VgaGlyph = std::array<uint16_t, kVgaCellHeight>;
const VgaGlyph& VgaGlyphRows(uint8_t code);

// The 8 rows (from the top) of the 8x8 glyph of `code`, bit 7 the leftmost
// pixel: the font of a RIPscrip terminal's text window.
inline constexpr int kSmallGlyphHeight = 8;
using SmallGlyph = std::array<uint8_t, kSmallGlyphHeight>;
const SmallGlyph& SmallGlyphRows(uint8_t code);

// The glyphs as a WOFF font in base64, for a data: URL: at 16 px each cell
// is 9 by 16 px, every glyph made of whole pixels, the characters those of
// Cp437ToUnicode.
std::string_view VgaWebFontBase64();

// The font's notice: where its glyphs come from and their licence.
inline constexpr std::string_view kVgaFontNotice =
    "Font: the IBM VGA 8x16 and 8x8 glyphs as drawn by ansilove, Copyright "
    "(c) 2011-2019 Stefan Vogt, Brian Cassidy, 2011-2022 Frederic Cambus; "
    "redistributed under the BSD 2-Clause licence "
    "(https://opensource.org/license/bsd-2-clause).";

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_VGA_FONT_H_
