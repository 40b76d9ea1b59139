#include "screens/closing_screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screens/advertisement.h"

namespace quolvarn {
namespace {

// A character in column 80 would wrap the cursor by itself, and the line end
// after it would skip a row; every banner row therefore stops at column 79.
constexpr int kBannerWidth = 79;
constexpr int kBannerRows = 16;

// The banner as it looks on the screen, drawn here in Unicode box drawing so
// that it can be read and edited; it is turned into code page 437 bytes at
// compile time. Each row is padded with blanks to the full width. The bands:
// rows 1-5 "Programed" in columns 9-67, row 6 blank, rows 7-11 "by" in
// columns 31-42, rows 12-16 "Torvo Quistmere" in columns 1-78. Tall letters
// are 7 x 5 cells, small ones 4 x 3, all hanging from their band's top row,
// one blank column apart and the two names four apart. A letter's left
// strokes are double, every other stroke is single.
// clang-format off
constexpr std::array<std::u8string_view, kBannerRows> kBannerArt = {
    u8"        ╓─────┐ ╓──┐ ╓─────┐ ╓──┐ ╓────┐  ───┐ ╓──┬──┐ ╓──┐ ╓────┐",
    u8"        ║     │ ║    ║     │ ╙──┤ ║    │  ╓──┤ ║  │  │ ╟──┘ ║    ┴┐",
    u8"        ╟─────┘ ║    ║     │ ───┘ ╟────┴┐ ╙──┘ ║  │  │ ╙─── ║     │",
    u8"        ║            ║     │      ║     │      ║     │      ║    ┬┘",
    u8"        ║            ╙─────┘      ║     │      ║     │      ╙────┘",
    u8"",
    u8"                              ║    ║     │",
    u8"                              ╟──┐ ║     │",
    u8"                              ╙──┘ ╙─────┤",
    u8"                                         │",
    u8"                                   ──────┘",
    u8"───╥─── ╓──┐ ╓──┐ ║  │ ╓──┐    ╓────┐  ║ │  ─╥─  ╓─── ─╥─  ╓─┬┐ ╓──┐ ╓──┐ ╓──┐",
    u8"   ║    ║  │ ║    ╙┐ │ ║  │    ║    │  ║ │   ║   ╙──┐  ║   ║ ││ ╟──┘ ║    ╟──┘",
    u8"   ║    ╙──┘ ║     ╙─┘ ╙──┘    ║    │  ╙─┴─ ─╨─  ───┘  ╙── ║ ││ ╙─── ║    ╙───",
    u8"   ║                           ║  ─┐│",
    u8"   ║                           ╙───┴┴─",
};
// clang-format on

struct BannerGlyph {
  char32_t unicode;
  uint8_t cp437;
};

// The only glyphs the banner may use.
constexpr std::array<BannerGlyph, 14> kBannerGlyphs = {{
    {U' ', 32},   {U'│', 179}, {U'┤', 180}, {U'║', 186}, {U'┐', 191},
    {U'┴', 193}, {U'┬', 194}, {U'─', 196}, {U'╟', 199}, {U'╨', 208},
    {U'╥', 210}, {U'╙', 211}, {U'╓', 214}, {U'┘', 217},
}};

using BannerRow = std::array<char, kBannerWidth>;

struct Banner {
  std::array<BannerRow, kBannerRows> rows{};
  // False when a row of the art is too long or holds a glyph outside the
  // set; checked at compile time below.
  bool well_formed = true;
};

// One row of the art as CP437 bytes; sets `well_formed` false on any fault.
constexpr BannerRow EncodeRow(std::u8string_view art, bool& well_formed) {
  BannerRow row{};
  for (char& cell : row) cell = ' ';
  size_t at = 0;
  int column = 0;
  while (at < art.size()) {
    const auto lead = static_cast<uint8_t>(art[at]);
    char32_t code = 0;
    if (lead < 0x80) {
      code = lead;
      at += 1;
    } else if ((lead & 0xF0) == 0xE0 && at + 2 < art.size()) {
      code = (static_cast<char32_t>(lead & 0x0F) << 12) |
             (static_cast<char32_t>(static_cast<uint8_t>(art[at + 1]) & 0x3F)
              << 6) |
             static_cast<char32_t>(static_cast<uint8_t>(art[at + 2]) & 0x3F);
      at += 3;
    } else {
      well_formed = false;
      return row;
    }
    bool known = false;
    for (const BannerGlyph& glyph : kBannerGlyphs) {
      if (glyph.unicode == code) {
        if (column < kBannerWidth) {
          row[column] = static_cast<char>(glyph.cp437);
        }
        known = true;
      }
    }
    if (!known || column >= kBannerWidth) well_formed = false;
    ++column;
  }
  return row;
}

constexpr Banner EncodeBanner() {
  Banner banner;
  for (int i = 0; i < kBannerRows; ++i) {
    banner.rows[i] = EncodeRow(kBannerArt[i], banner.well_formed);
  }
  return banner;
}

constexpr Banner kBanner = EncodeBanner();
static_assert(kBanner.well_formed,
              "banner rows hold at most 79 glyphs of the box-drawing set");

}  // namespace

void ShowClosingScreen(Console& console) {
  // In the colours the caller left: only the cells written below turn black,
  // column 80 and the empty rows keep the start-up background.
  console.ClearScreen();
  console.SetTextColor(4);
  console.SetBackgroundColor(8);
  for (const BannerRow& row : kBanner.rows) {
    console.WriteLine(std::string_view(row.data(), row.size()));
  }
  console.SetTextColor(14);
  console.SetBackgroundColor(8);
  console.WriteLine();
  console.WriteLine();
  for (std::string_view line : kAdvertisementLines) console.WriteLine(line);
}

}  // namespace quolvarn
