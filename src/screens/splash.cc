#include "screens/splash.h"

#include <array>
#include <string_view>

#include "screens/palette_fade.h"

namespace quolvarn {
namespace {

constexpr int kLogoWidth = 61;
using LogoRow = std::array<char, kLogoWidth>;

// The logo as drawn, one character a cell: '#' full block, '^' upper half
// block, '_' lower half block, '-' horizontal line. Each text row carries two
// pixel rows; the letters stand on the first three rows and only the tail
// of the Q reaches into the fourth.
constexpr std::string_view kLogoArt[4] = {
    "               _^^^^_        ^ # #                           ",
    "               #    #  #   # # # # #^^#^^_ _^^^_ _^^^_ #_^^  ",
    "               ^__-_^  ^___# # # # #  #  # ^___^ ^___^ #     ",
    "                   ^_                                        ",
};

constexpr char Glyph(char art) {
  switch (art) {
    case '#':
      return static_cast<char>(219);
    case '_':
      return static_cast<char>(220);
    case '^':
      return static_cast<char>(223);
    case '-':
      return static_cast<char>(196);
    default:
      return ' ';
  }
}

constexpr std::array<LogoRow, 4> MakeLogo() {
  std::array<LogoRow, 4> logo{};
  for (size_t row = 0; row < logo.size(); ++row) {
    for (size_t column = 0; column < kLogoWidth; ++column) {
      logo[row][column] = Glyph(kLogoArt[row][column]);
    }
  }
  return logo;
}

constexpr bool ArtFits() {
  for (std::string_view row : kLogoArt) {
    if (row.size() != kLogoWidth) return false;
  }
  return true;
}
static_assert(ArtFits(), "every logo row is 61 characters");

constexpr std::array<LogoRow, 4> kLogo = MakeLogo();

std::string_view View(const LogoRow& row) { return {row.data(), row.size()}; }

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
  if (!console.visible()) {
    // Nobody is watching (cron, a board's event): the whole splash ends in
    // the text-mode reset, so it costs nothing to go straight there.
    console.ResetTextMode(3);
    console.Refresh();
    return;
  }
  console.ClearScreen();
  // An int counter: a last row of 32767 must not wrap the loop.
  for (int row = first_row; row <= last_row; ++row) {
    console.MoveCursor(1, row);
    // Blanks out the top logo row of the previous frame; the first frame's
    // wipe is in the colours the splash was entered with.
    console.WriteLine(kWipeLine);
    console.SetTextColor(kLightRed);
    for (const LogoRow& logo_row : kLogo) console.WriteLine(View(logo_row));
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
