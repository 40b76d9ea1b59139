// The splash of the built program on a real terminal inside tmux, sampled
// while it runs: the logo slides down a row at a time without leaving a
// trail, then the whole picture darkens in even steps towards black.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

namespace quolvarn::testing {
namespace {

// One cell of a pane as capture-pane -e gives it back.
struct PaneCell {
  char32_t glyph = U' ';
  bool rgb = false;  // the foreground below is a 24-bit colour
  int red = -1;
  int green = -1;
  int blue = -1;
};

using PaneRow = std::vector<PaneCell>;

// Decodes UTF-8 and the SGR foreground colours of a capture, keeping the
// pen from one line to the next as the escapes are relative to it.
std::vector<PaneRow> ParsePane(const std::string& capture) {
  std::vector<PaneRow> rows(1);
  PaneCell pen;
  for (size_t i = 0; i < capture.size();) {
    const auto byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (byte == 0x1B) {
      if (i + 1 < capture.size() && capture[i + 1] == '[') {
        size_t end = i + 2;
        while (end < capture.size() &&
               !(capture[end] >= '@' && capture[end] <= '~')) {
          ++end;
        }
        if (end < capture.size() && capture[end] == 'm') {
          std::vector<int> params;
          std::string number;
          for (size_t k = i + 2; k <= end; ++k) {
            if (capture[k] == ';' || capture[k] == 'm') {
              params.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
              number.clear();
            } else {
              number += capture[k];
            }
          }
          for (size_t k = 0; k < params.size(); ++k) {
            const int p = params[k];
            if (p == 0 || p == 39) {
              pen.rgb = false;
              pen.red = pen.green = pen.blue = -1;
            } else if ((p == 38 || p == 48) && k + 1 < params.size()) {
              const bool fg = p == 38;
              if (params[k + 1] == 2 && k + 4 < params.size()) {
                if (fg) {
                  pen.rgb = true;
                  pen.red = params[k + 2];
                  pen.green = params[k + 3];
                  pen.blue = params[k + 4];
                }
                k += 4;
              } else if (params[k + 1] == 5) {
                if (fg) pen.rgb = false;
                k += 2;
              }
            } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
              pen.rgb = false;
            }
          }
        }
        i = end + 1;
      } else {
        i += 2;
      }
      continue;
    }
    char32_t code = byte;
    size_t length = 1;
    if (byte >= 0xF0) {
      code = byte & 0x07;
      length = 4;
    } else if (byte >= 0xE0) {
      code = byte & 0x0F;
      length = 3;
    } else if (byte >= 0xC0) {
      code = byte & 0x1F;
      length = 2;
    }
    for (size_t k = 1; k < length && i + k < capture.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(capture[i + k]) & 0x3F);
    }
    i += length;
    PaneCell cell = pen;
    cell.glyph = code;
    rows.back().push_back(cell);
  }
  return rows;
}

std::u32string Glyphs(const PaneRow& row) {
  std::u32string text;
  for (const PaneCell& cell : row) text += cell.glyph;
  return text;
}

bool Blank(const PaneRow& row) {
  return std::all_of(row.begin(), row.end(),
                     [](const PaneCell& cell) { return cell.glyph == U' '; });
}

// 1-based row of the first cell run `text`, 0 when absent; `column` gets
// its 0-based column.
int FindRow(const std::vector<PaneRow>& rows, const std::u32string& text,
            size_t* column = nullptr) {
  for (size_t r = 0; r < rows.size(); ++r) {
    const size_t at = Glyphs(rows[r]).find(text);
    if (at != std::u32string::npos) {
      if (column != nullptr) *column = at;
      return static_cast<int>(r) + 1;
    }
  }
  return 0;
}

// The top of the Q, in the logo's first row.
const std::u32string kLogoTop = U"\u2584\u2580\u2580\u2580\u2580\u2584";
const std::u32string kMaker = U"Quillmoor Software";
const std::u32string kRights = U"Copyright";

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
  bool faded_away = false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && !faded_away) {
    const std::vector<PaneRow> pane = ParsePane(session.Capture(true));
    const int logo = FindRow(pane, kLogoTop);
    size_t maker_column = 0;
    size_t rights_column = 0;
    const int maker = FindRow(pane, kMaker, &maker_column);
    FindRow(pane, kRights, &rights_column);
    if (logo != 0 && maker == 0) {
      // Sliding: nothing of an earlier frame is left above the logo.
      for (int row = 1; row < logo; ++row) {
        EXPECT_TRUE(Blank(pane[row - 1])) << "trail on row " << row;
      }
      if (logo_rows.empty() || logo_rows.back() != logo) {
        logo_rows.push_back(logo);
      }
    } else if (logo != 0 && maker != 0) {
      held_logo_row = logo;
      held_rights_row = maker;
      const PaneCell& white = pane[maker - 1][maker_column];
      const PaneCell& yellow = pane[maker - 1][rights_column];
      ASSERT_TRUE(white.rgb && yellow.rgb) << "no 24-bit colours";
      // The maker's name stays grey while it dims: every component alike.
      EXPECT_EQ(white.red, white.green);
      EXPECT_EQ(white.red, white.blue);
      shades.push_back({white.red, yellow.red, yellow.blue});
    } else if (!shades.empty()) {
      faded_away = true;  // the text mode reset has blanked the screen
    }
  }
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
