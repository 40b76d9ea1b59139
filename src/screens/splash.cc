#include "screens/splash.h"

#include <array>
#include <string_view>

#include "screens/palette_fade.h"
#include "text/cp437_picture.h"

namespace quolvarn {
namespace {

// The logo as drawn, four rows of 61 cells, in full, lower-half and
// upper-half blocks and one horizontal line. Each text row carries two pixel
// rows; the letters stand on the first three rows and only the tail of the Q
// reaches into the fourth.
constexpr std::array<std::u8string_view, 4> kLogoArt = {
    u8"               ▄▀▀▀▀▄        ▀ █ █                           ",
    u8"               █    █  █   █ █ █ █ █▀▀█▀▀▄ ▄▀▀▀▄ ▄▀▀▀▄ █▄▀▀  ",
    u8"               ▀▄▄─▄▀  ▀▄▄▄█ █ █ █ █  █  █ ▀▄▄▄▀ ▀▄▄▄▀ █     ",
    u8"                   ▀▄                                        ",
};
constexpr Cp437GlyphSet kLogoGlyphs = {u8" █▄▀─"};
constexpr auto kLogo = MakeCp437Picture<61>(kLogoArt, kLogoGlyphs);

// 79 blanks: an 80th character would wrap the cursor by itself and the line
// end would skip a row.
constexpr std::string_view kWipeLine =
    "                                                                       "
    "        ";
static_assert(kWipeLine.size() == 79);

// The credit lines, centred on the 80 columns by their leading blanks.
constexpr std::string_view kRightsNotice = "           Copyright (c) 1994 ";
constexpr std::string_view kMakerName = "Quillmoor Software";
constexpr std::string_view kRightsStatement = " All Rights Reserved";
constexpr std::string_view kContactLine =
    "     Written by Torvo Quistmere - call Quillmoor Keep BBS at (555) "
    "014-2290";
constexpr std::string_view kPostalLine =
    "        or write: Torvo Quistmere, 17 Lantern Row, Brackenford, TV 55501";
constexpr std::string_view kTermsLeadIn = "       This program is ";
constexpr std::string_view kTermsWord = "FREEWARE";
constexpr std::string_view kTermsTail =
    " - get the newest from Quillmoor Keep BBS";

static_assert(kRightsNotice.size() + kMakerName.size() +
                  kRightsStatement.size() <
              80);
static_assert(kContactLine.size() < 80 && kPostalLine.size() < 80);
static_assert(kTermsLeadIn.size() + kTermsWord.size() + kTermsTail.size() < 80);

constexpr int kLightRed = 12;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
constexpr int kRed = 4;

}  // namespace

void ShowSplash(Console& console, VgaPorts& vga, int16_t first_row,
                int16_t last_row) {
  // Unseen, the slide and the credits end in the fade's end state as well:
  // straight there, at no cost.
  if (SkipUnseenFade(console)) return;
  console.ClearScreen();
  // An int counter: a last row of 32767 must not wrap the loop.
  for (int row = first_row; row <= last_row; ++row) {
    console.MoveCursor(1, row);
    // Blanks out the top logo row of the previous frame; the first frame's
    // wipe is in the colours the splash was entered with.
    console.WriteLine(kWipeLine);
    console.SetTextColor(kLightRed);
    for (std::string_view logo_row : kLogo.rows()) console.WriteLine(logo_row);
    console.Pause(40);
  }
  console.WriteLine();
  console.WriteLine();

  console.SetTextColor(kYellow);
  console.Write(kRightsNotice);
  console.SetTextColor(kWhite);
  console.Write(kMakerName);
  console.SetTextColor(kYellow);
  console.WriteLine(kRightsStatement);

  console.SetTextColor(kYellow);
  console.WriteLine(kContactLine);
  console.WriteLine(kPostalLine);
  console.WriteLine();

  console.SetTextColor(kRed);
  console.Write(kTermsLeadIn);
  console.SetTextColor(kLightRed);
  console.Write(kTermsWord);
  console.SetTextColor(kRed);
  console.WriteLine(kTermsTail);

  console.Pause(200);
  FadePalette(console, vga);
}

}  // namespace quolvarn
