// The splash of the built program on a real terminal inside tmux, sampled
// while it runs: the logo slides down a row at a time without leaving a
// trail, then the whole picture darkens in even steps towards black.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/pane_colours.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"
#include "tests/support/wait_until.h"

namespace quolvarn::testing {
namespace {

// A row without a glyph.
bool Blank(const Pane& pane, int row) {
  for (const PaneCell& cell : pane.Row(row)) {
    if (cell.glyph != " ") return false;
  }
  return true;
}

// The top of the Q, in the logo's first row.
const std::string kLogoTop = "\u2584\u2580\u2580\u2580\u2580\u2584";
const std::string kMaker = "Quillmoor Software";
const std::string kRights = "Copyright";

TEST(SplashOnTerminal, LogoSlidesDownThenThePictureFadesEvenlyToBlack) {
  TempDir board;  // no configuration: the run ends after the splash
  TmuxOptions options;
  options.directory = board.path();
  options.environment = {"COLORTERM=truecolor"};
  TmuxSession session(options);

  std::vector<int> logo_rows;  // during the slide, in the order seen
  struct Shade {
    int white;
    int yellow_red;
    int yellow_blue;
  };
  std::vector<Shade> shades;  // the rights line while it fades
  int held_logo_row = 0;
  int held_rights_row = 0;
  bool colours = true;  // 24-bit colours on the maker's line
  const bool faded_away = WaitUntil(
      [&] {
        const Pane pane(session.Capture(true));
        const int logo = pane.Find(kLogoTop).first;
        const auto [maker, maker_column] = pane.Find(kMaker);
        const int rights_column = pane.Find(kRights).second;
        if (logo != 0 && maker == 0) {
          // Sliding: nothing of an earlier frame is left above the logo.
          for (int row = 1; row < logo; ++row) {
            EXPECT_TRUE(Blank(pane, row)) << "trail on row " << row;
          }
          if (logo_rows.empty() || logo_rows.back() != logo) {
            logo_rows.push_back(logo);
          }
        } else if (logo != 0 && maker != 0) {
          held_logo_row = logo;
          held_rights_row = maker;
          const auto white =
              TrueColour(pane.Cell(maker, maker_column).foreground);
          const auto yellow =
              TrueColour(pane.Cell(maker, rights_column).foreground);
          if (!white || !yellow) {
            colours = false;
            return true;
          }
          // The maker's name stays grey while it dims: every component
          // alike.
          EXPECT_EQ((*white)[0], (*white)[1]);
          EXPECT_EQ((*white)[0], (*white)[2]);
          shades.push_back({(*white)[0], (*yellow)[0], (*yellow)[2]});
        } else if (!shades.empty()) {
          return true;  // the text mode reset has blanked the screen
        }
        return false;
      },
      30000, /*step_ms=*/0);
  ASSERT_TRUE(colours) << "no 24-bit colours";
  ASSERT_TRUE(faded_away) << "the splash never ended";
  EXPECT_TRUE(session.WaitForExit().has_value());

  // Down one row a frame; sampling may miss a frame, never go back.
  ASSERT_GE(logo_rows.size(), 3u) << "too few frames seen";
  for (size_t i = 1; i < logo_rows.size(); ++i) {
    EXPECT_GT(logo_rows[i], logo_rows[i - 1]) << i;
  }
  EXPECT_GE(logo_rows.front(), 2);
  EXPECT_LE(logo_rows.back(), 15);
  // The terms line's line end on row 25 scrolled the picture up a row.
  EXPECT_EQ(held_logo_row, 14);
  EXPECT_EQ(held_rights_row, 20);

  // Darker and darker, never lighter, through several levels down to
  // (nearly) black. Equal steps on every component keep yellow's red
  // the same distance above its blue: 42 of 63 steps.
  std::set<int> levels;
  int full = 0;
  for (size_t i = 0; i < shades.size(); ++i) {
    full = std::max(full, shades[i].white);
    levels.insert(shades[i].white);
    if (i > 0) {
      EXPECT_LE(shades[i].white, shades[i - 1].white) << i;
    }
    if (shades[i].yellow_blue > 0) {
      EXPECT_NEAR(shades[i].yellow_red - shades[i].yellow_blue, 170, 4)
          << "sample " << i;
    }
  }
  levels.erase(full);
  levels.erase(0);
  EXPECT_GE(levels.size(), 4u) << "too few steps seen";
  EXPECT_LT(shades.back().white, full / 2);
}

}  // namespace
}  // namespace quolvarn::testing
