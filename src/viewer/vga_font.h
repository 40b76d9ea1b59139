// The VGA text font of the viewer's pictures: the 8x16 glyphs of the 256
// code page 437 codes (GNU Unifont's, SIL Open Font License 1.1), in cells
// of 9 by 16 pixels as the VGA draws them, and the same glyphs as a web font.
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

// The glyphs as a WOFF font in base64, for a data: URL: at 16 px each cell
// is 9 by 16 px, every glyph made of whole pixels, the characters those of
// Cp437ToUnicode.
std::string_view VgaWebFontBase64();

// The font's notice: where its glyphs come from and their licence.
inline constexpr std::string_view kVgaFontNotice =
    "Font: glyphs of GNU Unifont 15.0.01, Copyright (C) 1998-2022 Roman "
    "Czyborra, Paul Hardy, Qianqian Fang, Andrew Miller, Johnnie Weaver, "
    "David Corbett, Nils Moskopp, Rebecca Bettencourt, et al.; licensed "
    "under the SIL Open Font License, Version 1.1 "
    "(https://openfontlicense.org).";

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_VGA_FONT_H_
