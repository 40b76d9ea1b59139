#include "viewer/vga_font.h"

#include <gtest/gtest.h>

namespace quolvarn {
namespace {

TEST(VgaFont, NinthColumnJoinsOnlyTheLineGlyphs) {
  // Blanks have no ink; the full block fills its 9 by 16 cell.
  for (const uint8_t blank : {0, 32, 255}) {
    for (const uint16_t row : VgaGlyphRows(blank)) EXPECT_EQ(row, 0) << +blank;
  }
  for (const uint16_t row : VgaGlyphRows(0xDB)) EXPECT_EQ(row, 0x1FF);
  // 192-223 repeat their eighth column, so that lines and blocks join; all
  // other glyphs keep the ninth blank, the shades and the vertical line too.
  for (int code = 0; code < 256; ++code) {
    const bool joins = code >= 192 && code <= 223;
    for (const uint16_t row : VgaGlyphRows(static_cast<uint8_t>(code))) {
      EXPECT_LE(row, 0x1FF) << code;
      EXPECT_EQ(row & 1, joins ? (row >> 1) & 1 : 0) << code;
    }
  }
  // The VGA's half blocks split the 16 rows 7 over 9.
  const VgaGlyph& upper = VgaGlyphRows(0xDF);
  const VgaGlyph& lower = VgaGlyphRows(0xDC);
  for (size_t y = 0; y < upper.size(); ++y) {
    EXPECT_EQ(upper[y], y < 7 ? 0x1FF : 0) << y;
    EXPECT_EQ(lower[y], y < 7 ? 0 : 0x1FF) << y;
  }
  // ─ is one line through the whole cell.
  int line_rows = 0;
  for (const uint16_t row : VgaGlyphRows(0xC4)) line_rows += row == 0x1FF;
  EXPECT_EQ(line_rows, 1);
}

TEST(VgaFont, SmallGlyphsAreEightByEight) {
  // The RIPscrip window's font: blanks empty, the full block full, the
  // upper half block four rows of ink over four without, ─ one row.
  for (const uint8_t blank : {0, 32, 255}) {
    for (const uint8_t row : SmallGlyphRows(blank)) EXPECT_EQ(row, 0) << +blank;
  }
  for (const uint8_t row : SmallGlyphRows(0xDB)) EXPECT_EQ(row, 0xFF);
  const SmallGlyph& upper = SmallGlyphRows(0xDF);
  for (size_t y = 0; y < upper.size(); ++y) {
    EXPECT_EQ(upper[y], y < 4 ? 0xFF : 0x00) << y;
  }
  int line_rows = 0;
  for (const uint8_t row : SmallGlyphRows(0xC4)) line_rows += row == 0xFF;
  EXPECT_EQ(line_rows, 1);
}

TEST(VgaFont, WebFontIsBase64Woff) {
  const std::string_view font = VgaWebFontBase64();
  EXPECT_TRUE(font.starts_with("d09GRg"));  // "wOFF"
  EXPECT_EQ(font.size() % 4, 0u);
  EXPECT_EQ(
      font.find_first_not_of(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
          "/="),
      std::string_view::npos);
}

}  // namespace
}  // namespace quolvarn
