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

// The font's notice: where its glyphs come from, and the whole of their
// licence (the part of VGA_FONT_LICENSE.txt after its rule), which a page
// that carries the font must carry too.
inline constexpr std::string_view kVgaFontNotice =
    R"notice(Font: the IBM VGA 8x16 and 8x8 glyphs as drawn by ansilove,
redistributed under ansilove's licence, the BSD 2-Clause licence
(https://opensource.org/license/bsd-2-clause), which follows.

Copyright (c) 2011-2019 Stefan Vogt <stefan.vogt@byteproject.net>
Copyright (c) 2011-2019 Brian Cassidy <brian.cassidy@gmail.com>
Copyright (c) 2011-2022 Frederic Cambus <fred@statdns.com>

Redistribution and use in source and binary forms, with or without
modification, are permitted provided that the following conditions are met:

  * Redistributions of source code must retain the above copyright
    notice, this list of conditions and the following disclaimer.

  * Redistributions in binary form must reproduce the above copyright
    notice, this list of conditions and the following disclaimer in the
    documentation and/or other materials provided with the distribution.

THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS "AS IS"
AND ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS
BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR
CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF
SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS
INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN
CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE)
ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE
POSSIBILITY OF SUCH DAMAGE.)notice";

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_VGA_FONT_H_
