/*
 * Draws the closing screen on a Console and reads the cells back to check glyphs, colours and
 * layout. The parameterised fixture dirties the console, sets the caller's colours and draws in
 * SetUp, so its tests only read the result. A separate test draws on its own console and walks the
 * banner letter by letter, carrying a running column from one letter to the next.
 */
#include "screens/closing_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "screens/advertisement.h"

namespace quolvarn {
namespace {

// CP437 box-drawing glyphs of the banner, by the strokes they carry.
constexpr std::string_view kDoubleVertical = "\xBA\xC7\xD0\xD2\xD3\xD6";
// The horizontal stroke, 196, is in neither set, so it does not count in the check of stroke
// order.
constexpr std::string_view kSingleVertical = "\xB3\xB4\xBF\xC1\xC2\xD9";
// The foreground is in the low four bits, the background above them. The screen asks for
// background 8, which must come out as 0: 0x04, not 0x84.
constexpr uint8_t kRedOnBlack = 0x04;
constexpr uint8_t kYellowOnBlack = 0x0E;

bool IsIn(std::string_view set, uint8_t glyph) {
  return set.find(static_cast<char>(glyph)) != std::string_view::npos;
}

// Gives the console more rows than the banner and advertisement need. Show does nothing because
// the tests read the console's own cells.
class TallDisplay final : public Display {
 public:
  int Rows() const override { return 40; }
  void Show(const Console&) override {}
  void Beep() override {}
};

struct Case {
  int rows;
  int startup_background;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter when a
// test fails.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.rows << " rows, start-up background " << c.startup_background;
}

class ClosingScreenTest : public ::testing::TestWithParam<Case> {
 protected:
  // Both casts are needed: the two display types are siblings, so the conditional operator finds
  // no common type by itself.
  ClosingScreenTest()
      : console_(GetParam().rows > 25 ? static_cast<Display&>(tall_)
                                      : static_cast<Display&>(headless_),
                 keys_, clock_) {}

  void SetUp() override {
    // A fatal failure here also keeps the test body from running, so no test reads rows that do
    // not exist.
    ASSERT_EQ(console_.rows(), GetParam().rows);
    // Something on every cell first, so that only a real clear leaves rows
    // blank, then the colours the driver hands over.
    console_.SetTextColor(15);
    console_.SetBackgroundColor(2);
    for (int row = 1; row <= console_.rows(); ++row) {
      console_.MoveCursor(1, row);
      console_.Write(std::string(79, 'X'));
    }
    // ShowClosingScreen never positions the cursor itself, so starting away from the corner shows
    // that its clear brings the cursor home.
    console_.MoveCursor(30, 5);
    console_.SetTextColor(4);
    console_.SetBackgroundColor(GetParam().startup_background);
    ShowClosingScreen(console_);
  }

  // The attribute of a cell that was cleared but not written: the caller's red on the start-up
  // background. Background 6 gives 0x64.
  uint8_t ClearAttr() const {
    return static_cast<uint8_t>(0x04 | GetParam().startup_background << 4);
  }
  std::string Describe(int column, int row) const {
    return "column " + std::to_string(column) + " row " + std::to_string(row) +
           " rows " + std::to_string(GetParam().rows) + " background " +
           std::to_string(GetParam().startup_background);
  }

  HeadlessDisplay headless_;
  TallDisplay tall_;
  ScriptedKeys keys_;
  VirtualClock clock_;
  // Declared last because its constructor takes the members above, and members are built in order
  // of declaration.
  Console console_;
};

TEST_P(ClosingScreenTest, BannerFillsRowsOneToSixteenInRedOnBlack) {
  const std::set<uint8_t> allowed = {32,  179, 180, 186, 191, 193, 194,
                                     196, 199, 208, 210, 211, 214, 217};
  for (int row = 1; row <= 16; ++row) {
    for (int column = 1; column <= 79; ++column) {
      const Cell& cell = console_.cell(column, row);
      EXPECT_EQ(cell.attr, kRedOnBlack) << Describe(column, row);
      EXPECT_TRUE(allowed.count(cell.glyph))
          << Describe(column, row) << " glyph " << int{cell.glyph};
    }
    EXPECT_EQ(console_.cell(80, row), (Cell{' ', ClearAttr()}))
        << Describe(80, row);
  }

  struct Band {
    int first_row, last_row, first_column, last_column;
  };
  for (const Band& band : {Band{1, 5, 9, 67}, Band{6, 6, 0, 0},
                           Band{7, 11, 31, 42}, Band{12, 16, 1, 78}}) {
    // Columns count from 1, so 0 means that no ink was found; the blank row 6 must leave both at
    // 0.
    int first = 0, last = 0;
    for (int row = band.first_row; row <= band.last_row; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (console_.cell(column, row).glyph == ' ') continue;
        if (first == 0 || column < first) first = column;
        if (column > last) last = column;
      }
    }
    EXPECT_EQ(first, band.first_column) << "band at row " << band.first_row;
    EXPECT_EQ(last, band.last_column) << "band at row " << band.first_row;
  }
}

TEST_P(ClosingScreenTest, AdvertisementInYellowAfterTwoUntouchedRows) {
  const Cell cleared{' ', ClearAttr()};
  for (int row = 17; row <= console_.rows(); ++row) {
    std::string_view line;
    if (row >= 19 && row <= 21) line = kAdvertisementLines[row - 19];
    for (int column = 1; column <= 80; ++column) {
      const auto at = static_cast<size_t>(column - 1);
      if (at < line.size()) {
        EXPECT_EQ(console_.cell(column, row),
                  (Cell{static_cast<uint8_t>(line[at]), kYellowOnBlack}))
            << Describe(column, row);
      } else {
        EXPECT_EQ(console_.cell(column, row), cleared) << Describe(column, row);
      }
    }
  }
  EXPECT_EQ(console_.cursor_column(), 1);
  EXPECT_EQ(console_.cursor_row(), 22);
  EXPECT_EQ(console_.text_attr(), kYellowOnBlack);
}

// With background 0 a cleared cell has the banner's own attribute, 0x04. Backgrounds 1 and 6 tell
// the two apart.
INSTANTIATE_TEST_SUITE_P(StartupScreens, ClosingScreenTest,
                         ::testing::Values(Case{25, 0}, Case{25, 1},
                                           Case{40, 0}, Case{40, 6}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names must be unique and may hold no spaces or punctuation, so
                           // this builds names such as 25RowsBackground0.
                           return std::to_string(info.param.rows) +
                                  "RowsBackground" +
                                  std::to_string(info.param.startup_background);
                         });

// The letters of each band, laid out from the band's first column: tall ones
// 7 x 5, small ones 4 x 3, one blank column between letters, four between
// words. The laid-out end must be the band's last column.
TEST(ClosingScreenLetters, KeepTheirSizesPlacesAndStrokes) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  console.SetTextColor(4);
  ShowClosingScreen(console);

  struct Band {
    int top_row;
    int first_column;
    int last_column;
    std::vector<std::string_view> words;  // T tall, s small
  };
  const std::vector<Band> bands = {
      {1, 9, 67, {"TsTsTsTsT"}},            // Programed
      {7, 31, 42, {"sT"}},                  // by
      {12, 1, 78, {"Tssss", "Tssssssss"}},  // Torvo Quistmere
  };
  for (const Band& band : bands) {
    // Takes rows counted from 1 within the band: row 1 of the band at 12 is screen row 12.
    const auto ink = [&](int column, int band_row) {
      return console.cell(column, band.top_row + band_row - 1).glyph != ' ';
    };
    // Always the next column to examine. In the last band the first word takes columns 1-27, the
    // gap 28-31, and the second word starts at 32 and ends at 78.
    int column = band.first_column;
    for (size_t word = 0; word < band.words.size(); ++word) {
      // Four blanks between words: the letter gap already passed and three
      // more.
      for (int blank = 0; word > 0 && blank < 3; ++blank, ++column) {
        for (int band_row = 1; band_row <= 5; ++band_row) {
          EXPECT_FALSE(ink(column, band_row)) << "word gap, column " << column;
        }
      }
      for (size_t letter = 0; letter < band.words[word].size(); ++letter) {
        const bool tall = band.words[word][letter] == 'T';
        const int width = tall ? 7 : 4;
        const int height = tall ? 5 : 3;
        const std::string where =
            "band at row " + std::to_string(band.top_row) + ", letter " +
            std::to_string(letter + 1) + " of word " + std::to_string(word + 1);
        const auto ink_in_row = [&](int band_row) {
          for (int c = column; c < column + width; ++c) {
            if (ink(c, band_row)) return true;
          }
          return false;
        };
        const auto ink_in_column = [&](int c) {
          for (int band_row = 1; band_row <= 5; ++band_row) {
            if (ink(c, band_row)) return true;
          }
          return false;
        };
        // Hanging from the top row, down to the letter's own height.
        EXPECT_TRUE(ink_in_row(1)) << where;
        EXPECT_TRUE(ink_in_row(height)) << where;
        for (int band_row = height + 1; band_row <= 5; ++band_row) {
          EXPECT_FALSE(ink_in_row(band_row)) << where << " row " << band_row;
        }
        EXPECT_TRUE(ink_in_column(column)) << where;
        // Only tall letters must reach their right edge. A small one may leave its fourth column
        // blank, as the "i" of the last band does.
        if (tall) {
          EXPECT_TRUE(ink_in_column(column + width - 1)) << where;
        }

        // Left strokes double, the others single: in no row of a letter
        // does a double vertical stand right of a single one.
        for (int band_row = 1; band_row <= 5; ++band_row) {
          // Starts afresh for each row of each letter, since the next letter opens with a double
          // stroke again.
          bool seen_single = false;
          for (int c = column; c < column + width; ++c) {
            const uint8_t glyph =
                console.cell(c, band.top_row + band_row - 1).glyph;
            if (IsIn(kSingleVertical, glyph)) seen_single = true;
            EXPECT_FALSE(seen_single && IsIn(kDoubleVertical, glyph))
                << where << " row " << band_row << " column " << c;
          }
        }

        column += width;
        const bool last = word + 1 == band.words.size() &&
                          letter + 1 == band.words[word].size();
        // The step over the gap is left out after the band's last letter, so the column ends
        // exactly one past the ink: 79 for the last band, hence the minus 1 below.
        if (!last) {
          EXPECT_FALSE(ink_in_column(column)) << "gap after " << where;
          ++column;
        }
      }
    }
    EXPECT_EQ(column - 1, band.last_column) << "band at row " << band.top_row;
  }
}

}  // namespace
}  // namespace quolvarn
