#include "screens/closing_screen.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "screens/advertisement.h"
#include "text/cp437_picture.h"

namespace quolvarn {
namespace {

// A character in column 80 would wrap the cursor by itself, and the line end
// after it would skip a row; every banner row therefore stops at column 79.
constexpr size_t kBannerWidth = 79;
constexpr size_t kBannerRows = 16;

// The banner as it looks on the screen, in the glyphs of its set, every row
// 79 columns wide. The bands: rows 1-5 "Programed" in columns 9-67, row 6
// blank, rows 7-11 "by" in columns 31-42, rows 12-16 "Torvo Quistmere" in
// columns 1-78. Tall letters are 7 x 5 cells, small ones 4 x 3, all hanging
// from their band's top row, one blank column apart and the two names four
// apart. A letter's left strokes are double, every other stroke is single.
// clang-format off
constexpr std::array<std::u8string_view, kBannerRows> kBannerArt = {
    u8"        ╓─────┐ ╓──┐ ╓─────┐ ╓──┐ ╓────┐  ───┐ ╓──┬──┐ ╓──┐ ╓────┐             ",
    u8"        ║     │ ║    ║     │ ╙──┤ ║    │  ╓──┤ ║  │  │ ╟──┘ ║    ┴┐            ",
    u8"        ╟─────┘ ║    ║     │ ───┘ ╟────┴┐ ╙──┘ ║  │  │ ╙─── ║     │            ",
    u8"        ║            ║     │      ║     │      ║     │      ║    ┬┘            ",
    u8"        ║            ╙─────┘      ║     │      ║     │      ╙────┘             ",
    u8"                                                                               ",
    u8"                              ║    ║     │                                     ",
    u8"                              ╟──┐ ║     │                                     ",
    u8"                              ╙──┘ ╙─────┤                                     ",
    u8"                                         │                                     ",
    u8"                                   ──────┘                                     ",
    u8"───╥─── ╓──┐ ╓──┐ ║  │ ╓──┐    ╓────┐  ║ │  ─╥─  ╓─── ─╥─  ╓─┬┐ ╓──┐ ╓──┐ ╓──┐ ",
    u8"   ║    ║  │ ║    ╙┐ │ ║  │    ║    │  ║ │   ║   ╙──┐  ║   ║ ││ ╟──┘ ║    ╟──┘ ",
    u8"   ║    ╙──┘ ║     ╙─┘ ╙──┘    ║    │  ╙─┴─ ─╨─  ───┘  ╙── ║ ││ ╙─── ║    ╙─── ",
    u8"   ║                           ║  ─┐│                                          ",
    u8"   ║                           ╙───┴┴─                                         ",
};
// clang-format on

constexpr Cp437GlyphSet kBannerGlyphs = {u8" │┤║┐┴┬─╟╨╥╙╓┘"};
constexpr auto kBanner =
    MakeCp437Picture<kBannerWidth>(kBannerArt, kBannerGlyphs);

}  // namespace

void ShowClosingScreen(Console& console) {
  // In the colours the caller left: only the cells written below turn black,
  // column 80 and the empty rows keep the start-up background.
  console.ClearScreen();
  console.SetTextColor(4);
  console.SetBackgroundColor(8);
  for (std::string_view row : kBanner.rows()) console.WriteLine(row);
  console.SetTextColor(14);
  console.SetBackgroundColor(8);
  console.WriteLine();
  console.WriteLine();
  for (std::string_view line : kAdvertisementLines) console.WriteLine(line);
}

}  // namespace quolvarn
