/*
 * Tests the header styles through real bulletin files: WrittenStyle runs WriteHeaderStyle on a
 * BulletinFile in a temporary folder and reads the bytes back. SplitLines cuts them into lines,
 * and Visible, Segments and CodeSequence separate what takes up columns from the PipeCodes, so
 * that widths, colour order and glyphs can be checked apart. Styles 1, 3 and 4 are compared whole,
 * the others by fixed lines and by properties of their art. The last two tests cover numbers
 * outside 1 to 7 and a sink that refuses its writes.
 */
#include "bulletin/header_styles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/program_exit.h"
#include "bulletin/bulletin_file.h"
#include "files/files.h"
#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// The bytes a style leaves in a real bulletin file.
std::string WrittenStyle(int16_t n) {
  TempDir dir;
  const std::string path = dir.Join("LASTCALL.ASC");
  BulletinFile file;
  EXPECT_EQ(file.Create(path), dos::kOk);
  WriteHeaderStyle(file, n);
  // Closed before it is read back, so the comparison is made on a finished file.
  EXPECT_EQ(file.Close(), dos::kOk);
  return ReadFileBytes(path);
}

// The lines of a bulletin text: every line ends with CR LF, the last one
// too, and no CR or LF stands anywhere else.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty input gives no lines at all, while "a\r\n\r\n" gives two, "a" and "". That is how a
  // block's empty last line stays countable.
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last CR LF";
      break;
    }
    const std::string line = bytes.substr(start, end - start);
    // The search above stops at a CR LF pair, so what can be left inside the line is a lone CR or
    // LF.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos)
        << "stray line end in line " << lines.size() + 1;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// The length test comes first, so the two bytes after the bar are read only when they exist. A bar
// without two digits behind it is ordinary text and takes a column.
bool IsPipeCode(const std::string& line, size_t i) {
  return i + 2 < line.size() && line[i] == '|' && line[i + 1] >= '0' &&
         line[i + 1] <= '9' && line[i + 2] >= '0' && line[i + 2] <= '9';
}

// What the host shows: the line without its PipeCodes, one byte a column.
std::string Visible(const std::string& line) {
  std::string shown;
  for (size_t i = 0; i < line.size(); ++i) {
    if (IsPipeCode(line, i)) {
      // With the loop's own step this passes the three bytes of the code.
      i += 2;
    } else {
      shown += line[i];
    }
  }
  return shown;
}

// The line cut where its colour changes: each PipeCode with the text that
// follows it; text before the first code gets an empty code.
std::vector<std::pair<std::string, std::string>> Segments(
    const std::string& line) {
  // The opening entry with an empty code lets back() work before a code has been met. "  |15ab"
  // gives {"", "  "} and {"|15", "ab"}; two codes in a row, as in "|17|15x", give the first one an
  // empty text.
  std::vector<std::pair<std::string, std::string>> segments = {{"", ""}};
  for (size_t i = 0; i < line.size(); ++i) {
    if (IsPipeCode(line, i)) {
      segments.push_back({line.substr(i, 3), ""});
      i += 2;
    } else {
      segments.back().second += line[i];
    }
  }
  return segments;
}

// The PipeCodes of a line in order, joined by single spaces. Repeated codes are kept, so a line
// that sets the same colour twice running differs from one that sets it once.
std::string CodeSequence(const std::string& line) {
  std::string codes;
  for (const auto& [code, text] : Segments(line)) {
    if (code.empty()) continue;
    if (!codes.empty()) codes += ' ';
    codes += code;
  }
  return codes;
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += piece;
  return repeated;
}

// The count must not be negative: it is converted to the string's unsigned length.
std::string Spaces(int n) { return std::string(n, ' '); }

// CP437 bytes of the glyphs the blocks use.
const std::string kLowerHalf = "\xDC";   // ▄
const std::string kUpperHalf = "\xDF";   // ▀
const std::string kFull = "\xDB";        // █
const std::string kLeftHalf = "\xDD";    // ▌
const std::string kHorizontal = "\xC4";  // ─
const std::string kCross = "\xC5";       // ┼
const std::string kSun = "\x0F";         // ☼
const std::string kCorner = "\xDA";      // ┌
// The double-stroke letters of styles 2 and 6: ╥ ╓ ║ ╟ ╨ ╙ ─ ┐ ┤ ┬ ┘ ┴.
const std::string kStrokeGlyphs =
    "\xD2\xD6\xBA\xC7\xD0\xD3\xC4\xBF\xB4\xC2\xD9\xC1";

// Spaces are allowed in addition to the given glyphs. The column reported counts from 1 within the
// text passed in, which may be a cut from a longer line. The byte goes through unsigned char so
// that one above 0x7F is not printed as a negative number widened to an int.
void ExpectOnlyGlyphs(const std::string& text, const std::string& allowed,
                      const std::string& where) {
  const size_t bad = text.find_first_not_of(allowed + " ");
  EXPECT_EQ(bad, std::string::npos)
      << where << ": byte 0x" << std::hex
      << (bad == std::string::npos
              ? 0
              : static_cast<int>(static_cast<unsigned char>(text[bad])))
      << std::dec << " in column " << bad + 1;
}

// What one style must look like once split into lines. The length of widths is also the expected
// number of lines, and widest repeats the limit that header_styles.cc asserts while compiling.
struct Shape {
  int16_t style;
  bool clears_screen;
  bool empty_last_line;
  std::vector<size_t> widths;  // screen columns of each line
  size_t widest;
};

TEST(HeaderStylesTest, EveryStyleHasItsLinesAndWidths) {
  // "%CL" is no PipeCode, so it counts as 3 columns here. Pieces that continue a line are already
  // joined: style 2 is written in eight pieces but has seven lines.
  const Shape kShapes[] = {
      {1, true, false, {3, 66, 66, 66}, 66},
      {2, true, true, {3, 75, 75, 75, 75, 75, 0}, 75},
      {3, true, true, {3, 68, 68, 68, 68, 68, 0}, 68},
      {4, true, false, {3, 55, 55, 55, 61, 61, 61, 61, 61, 58}, 61},
      {5, false, false, {73, 73, 73, 73, 73, 73, 73}, 73},
      {6, false, true, {73, 75, 71, 76, 74, 76, 0}, 76},
      {7, false, true, {73, 74, 73, 73, 77, 78, 0}, 78},
  };
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE("style " + std::to_string(shape.style));
    const std::vector<std::string> lines =
        SplitLines(WrittenStyle(shape.style));
    // Fatal on a mismatch, because the loop below indexes widths by line and front() and back()
    // need at least one line.
    ASSERT_EQ(lines.size(), shape.widths.size());
    // Compared as two truth values, so a style that should not clear the screen fails if it begins
    // with "%CL".
    EXPECT_EQ(lines.front() == "%CL", shape.clears_screen);
    EXPECT_EQ(lines.back().empty(), shape.empty_last_line);
    size_t widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const size_t width = Visible(lines[i]).size();
      EXPECT_EQ(width, shape.widths[i]) << "line " << i + 1;
      widest = std::max(widest, width);
    }
    EXPECT_EQ(widest, shape.widest);
  }
}

TEST(HeaderStylesTest, ColoursChangeInTheFixedOrder) {
  struct Case {
    int16_t style;
    size_t line;  // from 1
    std::string codes;
  };
  const Case kCases[] = {
      {2, 2, "|15"},
      {2, 3, "|15"},
      {2, 4, "|07"},
      {2, 5, "|07"},
      {2, 6, "|08 |15 |07 |08 |15 |07 |08 |15 |07 |08"},
      {5, 1, "|09 |12 |04 |08 |04 |12 |09"},
      {5, 2, "|09 |12 |04 |04 |12 |09"},
      {5, 3, "|09 |09 |12 |04 |04 |12 |09"},
      {5, 4, "|10 |08 |09 |12 |04 |08 |04 |12 |10"},
      {5, 5, "|02 |08 |09 |12 |04 |04 |12 |02"},
      {5, 6, "|07 |08 |09 |07"},
      {5, 7, "|08 |09 |08"},
      {6, 1, "|08 |07 |08 |07 |15 |08 |15 |07"},
      {6, 2, "|07 |15 |08 |15 |08 |15 |08 |15 |08 |15 |08 |15 |07 |15 |08"},
      {6, 3,
       "|08 |15 |08 |07 |15 |08 |15 |07 |15 |07 |15 |08 |15 |08 |15 |08 |15 "
       "|07 |15 |08 |07 |15"},
      {6, 4, "|08 |15 |08 |15 |08 |15 |08 |15"},
      {6, 5, "|08 |07 |15 |07 |08"},
      {6, 6, "|15 |07 |08 |15 |07 |08 |15 |07 |08 |07 |15"},
      {7, 1, "|15"},
      {7, 2, "|07"},
      {7, 3, "|08"},
      {7, 4, "|09"},
      {7, 5, "|01"},
      {7, 6, "|15 |07 |08 |09"},
  };
  for (const Case& c : kCases) {
    const std::vector<std::string> lines = SplitLines(WrittenStyle(c.style));
    // Stops before the index below could run past the end; c.line counts from 1, the vector from
    // 0.
    ASSERT_LE(c.line, lines.size()) << "style " << c.style;
    EXPECT_EQ(CodeSequence(lines[c.line - 1]), c.codes)
        << "style " << c.style << " line " << c.line;
  }
}

TEST(HeaderStylesTest, FixedStylesAreByteExact) {
  // Four crosses that end by switching back to |08, so the crosses after a stripe need no code of
  // their own.
  const std::string stripe =
      "|07" + kCross + "|15" + kCross + kCross + "|07" + kCross + "|08";
  // One hatched row is 55 crosses wide: those before the first stripe, 4 in the stripe, 25
  // between, 4 in the second stripe, and the rest. The 33 is 4 + 25 + 4, so hatch(7) ends with 15
  // crosses and hatch(12) with 10. With 12 spaces of indent and one after the code, the row fills
  // 68 columns.
  auto hatch = [&](int before) {
    return Spaces(12) + "|08 " + Repeat(kCross, before) + stripe +
           Repeat(kCross, 25) + stripe + Repeat(kCross, 55 - 33 - before) +
           "\r\n";
  };
  // The start shared by the three star rows: 27 spaces and 11 suns, to which 17 blocks are added,
  // making 55 columns.
  const std::string stars = Spaces(27) + "|17|15" + Repeat(kSun, 11);
  const std::string red = stars + "|04|16" + Repeat(kFull, 17) + "\r\n";
  const std::string white = stars + "|15|16" + Repeat(kFull, 17) + "\r\n";
  const std::string white_bar =
      Spaces(27) + "|15" + Repeat(kFull, 28) + Spaces(6) + "\r\n";
  const std::string red_bar =
      Spaces(27) + "|04" + Repeat(kFull, 28) + Spaces(6) + "\r\n";
  // Long runs are built from counts instead of copied pictures, so a glyph too many or too few
  // shows up as a difference in bytes.
  const std::pair<int16_t, std::string> kStyles[] = {
      {1, "%CL\r\n" + Spaces(15) + "|15" + Repeat(kLowerHalf, 51) + "\r\n" +
              "               |23|00 Renegade   \xF9 Last Callers \xF9   By: "
              "Torvo Quistmere \r\n" +
              Spaces(15) + "|08" + Repeat(kUpperHalf, 51) + "\r\n"},
      {3, "%CL\r\n" + hatch(7) + hatch(8) + "            |08 " +
              Repeat(kCross, 5) +
              " |15Last Callers            By: Torvo Quistmere|08 " +
              Repeat(kCross, 5) + "\r\n" + hatch(11) + hatch(12) + "\r\n"},
      {4, "%CL\r\n" + red + white + red + white_bar + red_bar + white_bar +
              red_bar +
              "                                |04|16American Made Pride"
              "          \r\n"
              "                                |04By: Torvo Quistmere"
              "       \r\n"},
  };
  for (const auto& [style, expected] : kStyles) {
    EXPECT_EQ(WrittenStyle(style), expected) << "style " << style;
  }
}

TEST(HeaderStylesTest, FixedLinesOfTheArtStylesAreByteExact) {
  struct Case {
    int16_t style;
    size_t line;  // from 1
    std::string bytes;
  };
  // The credit lines are spelt out with their codes because the colour changes inside the words.
  // In style 6, 57 spaces and the 19 visible characters of the credit make the 76 columns of its
  // widest line.
  const Case kCases[] = {
      {2, 1, "%CL"},
      {2, 7, ""},
      {6, 6,
       Spaces(57) + "|15B|07y|08: |15To|07rv|08o |15Qu|07is|08tm|07er|15e"},
      {6, 7, ""},
      {7, 6, "  |15" + Spaces(58) + "By:To|07rvo |08Quist|09mere"},
      {7, 7, ""},
  };
  for (const Case& c : kCases) {
    const std::vector<std::string> lines = SplitLines(WrittenStyle(c.style));
    ASSERT_LE(c.line, lines.size()) << "style " << c.style;
    EXPECT_EQ(lines[c.line - 1], c.bytes)
        << "style " << c.style << " line " << c.line;
  }
}

TEST(HeaderStylesTest, Style2DrawsTallInitialsAndTheCredit) {
  const std::vector<std::string> lines = SplitLines(WrittenStyle(2));
  ASSERT_EQ(lines.size(), 7u);
  // Row 0 is "%CL", so the art is in rows 1 to 5.
  for (size_t row = 1; row <= 5; ++row) {
    SCOPED_TRACE("line " + std::to_string(row + 1));
    const std::string& line = lines[row];
    EXPECT_EQ(line.substr(0, 6), Spaces(6));
    EXPECT_TRUE(IsPipeCode(line, 6));
    EXPECT_EQ(line.substr(9, 4), Spaces(4));
    // The three code bytes at 6 to 8 vanish here, so the art after 6 + 4 spaces starts at index
    // 10.
    const std::string shown = Visible(line);
    // The L of LAST and the C of CALLERS stand in all five rows.
    EXPECT_NE(shown[10], ' ');
    EXPECT_NE(shown[38], ' ');
    // In the last art row the credit starts at index 56 and its letters are no stroke glyphs, so
    // the check stops before it.
    ExpectOnlyGlyphs(row == 5 ? shown.substr(0, 56) : shown, kStrokeGlyphs,
                     "art");
  }
  // The fourth art row holds the two stems and nothing else.
  std::string stems = Spaces(75);
  // Index 10 is the stem of the L and 38 that of the C.
  stems[10] = stems[38] = '\xBA';
  EXPECT_EQ(Visible(lines[4]), stems);
  EXPECT_EQ(Visible(lines[5]).substr(56), "By: Torvo Quistmere");
  // Nine codes of 3 bytes and 19 visible characters make 46 bytes. The credit is written in two
  // pieces, so this also shows that no line end falls between them.
  EXPECT_EQ(lines[5].substr(lines[5].size() - 46),
            "|15B|07y|08: |15T|07orv|08o |15Q|07uistmer|08e");
}

TEST(HeaderStylesTest, Style5DrawsTheLargeLPostAndGround) {
  const std::vector<std::string> lines = SplitLines(WrittenStyle(5));
  ASSERT_EQ(lines.size(), 7u);
  std::vector<std::string> shown;
  // Checks that include colours use lines; checks by column use shown, where codes no longer shift
  // the positions.
  for (const std::string& line : lines) shown.push_back(Visible(line));
  // The credit in look-alike letters: ßµ: Torvo QuistmΣrΣ.
  EXPECT_EQ(lines[0].substr(0, 15), Spaces(9) + "|09\xE1\xE6:");
  EXPECT_EQ(lines[1].substr(0, 16), Spaces(8) + "|09Torvo");
  EXPECT_EQ(lines[2].substr(0, 17), Spaces(5) + "|09Quistm\xE4r\xE4");
  // The ground figure under the credit, then the bands under the letters.
  EXPECT_EQ(lines[3].substr(0, 20),
            "    |10 " + Repeat(kUpperHalf, 7) + "|08" + Repeat(kUpperHalf, 2));
  EXPECT_EQ(lines[4].substr(0, 18), "    |02 " + Repeat(kFull, 4) + kLowerHalf +
                                        "|08" + kFull + kUpperHalf);
  EXPECT_EQ(lines[5].substr(0, 17),
            "    |07 " + Repeat(kLowerHalf, 4) + "|08" + Repeat(kLowerHalf, 2));
  EXPECT_EQ(lines[6].substr(0, 18), "    |08 " + Repeat(kHorizontal, 10));
  // Rows count from 0 here. Matching the end of the line leaves the differing left parts to the
  // other checks.
  const std::pair<size_t, std::string> kBands[] = {
      {3, "|10" + Repeat(kUpperHalf, 45)},
      {4, "|02" + Repeat(kFull, 45)},
      {5, "|07" + Repeat(kLowerHalf, 45)},
      {6, "|09" + kUpperHalf + Repeat(kFull, 8) + kUpperHalf + "|08" +
              Repeat(kHorizontal, 47)},
  };
  for (const auto& [row, band] : kBands) {
    EXPECT_TRUE(lines[row].ends_with(band)) << "line " << row + 1;
  }
  // The large L, its parts stacked from column 18.
  EXPECT_EQ(shown[1].substr(17, 4), kLowerHalf + kFull + kFull + kLowerHalf);
  for (size_t row = 2; row <= 4; ++row) {
    EXPECT_EQ(shown[row].substr(17, 4), Repeat(kFull, 4)) << row + 1;
  }
  // The foot fills indexes 17 to 27, so it meets the 45-glyph band that starts at 28 and ends at
  // the full width of 73.
  EXPECT_EQ(shown[5].substr(17, 11), Repeat(kFull, 4) + Repeat(kLowerHalf, 7));
  // The post in rows 1 to 5, its middle blank in rows 2, 3 and 5.
  for (size_t row = 0; row <= 4; ++row) {
    const std::string blank_middle =
        Repeat(kLeftHalf, 2) + " " + Repeat(kLeftHalf, 2);
    // Rows 0 and 3 have the middle filled; rows 1, 2 and 4 leave it blank.
    EXPECT_EQ(shown[row].substr(22, 5),
              row == 0 || row == 3 ? Repeat(kLeftHalf, 5) : blank_middle)
        << "line " << row + 1;
  }
  // Everything after the credit is drawn with the picture's glyphs.
  for (size_t row = 0; row < 7; ++row) {
    // The longest credit row ends at index 13, so from 15 on no letter of the credit is left.
    ExpectOnlyGlyphs(shown[row].substr(15),
                     kFull + kLowerHalf + kUpperHalf + kLeftHalf + kHorizontal,
                     "line " + std::to_string(row + 1));
  }
}

TEST(HeaderStylesTest, Style6StreaksAreDashesAndDotsLettersAreWhite) {
  const std::vector<std::string> lines = SplitLines(WrittenStyle(6));
  ASSERT_EQ(lines.size(), 7u);
  const std::string streak = kHorizontal + "\xFA";  // ─ ·
  for (size_t row = 0; row < 5; ++row) {
    SCOPED_TRACE("line " + std::to_string(row + 1));
    EXPECT_EQ(lines[row].substr(0, 4), "   |");
    for (const auto& [code, text] : Segments(lines[row])) {
      // White also colours parts of the streaks, so the code alone does not mark a letter; the row
      // must be one of the three letter rows. The dot is allowed there too, since the last of them
      // ends in four white dots.
      const bool letters = (row >= 1 && row <= 3 && code == "|15");
      ExpectOnlyGlyphs(text, letters ? kStrokeGlyphs + "\xFA" : streak,
                       code.empty() ? "indent" : code);
    }
  }
}

TEST(HeaderStylesTest, Style7StrokesEachBeginWithACorner) {
  const std::vector<std::string> lines = SplitLines(WrittenStyle(7));
  ASSERT_EQ(lines.size(), 7u);
  for (size_t row = 0; row < 5; ++row) {
    SCOPED_TRACE("line " + std::to_string(row + 1));
    EXPECT_EQ(lines[row].substr(0, 2), "  ");
    EXPECT_TRUE(IsPipeCode(lines[row], 2));
    // Skips the two spaces of indent and the three bytes of the code.
    const std::string art = lines[row].substr(5);
    ExpectOnlyGlyphs(art, kCorner + kHorizontal, "art");
    EXPECT_EQ(art[0], kCorner[0]) << "the first L starts the row";
    for (size_t i = 0; i < art.size(); ++i) {
      if (art[i] == kHorizontal[0]) {
        // A dash must follow a dash or a corner, so by steps back each run has to start at a
        // corner: "┌──" passes and " ──" fails at its first dash. The test of i keeps art[i - 1]
        // inside the string.
        EXPECT_TRUE(i > 0 &&
                    (art[i - 1] == kHorizontal[0] || art[i - 1] == kCorner[0]))
            << "a stroke without its corner at column " << i + 3;
      }
    }
  }
}

TEST(HeaderStylesTest, OtherNumbersWriteNothing) {
  // 0 and 8 sit just outside the valid range, and the two limits are the extremes of the
  // parameter's type.
  const int16_t kOthers[] = {0, 8, 9, -1, INT16_MIN, INT16_MAX};
  for (const int16_t n : kOthers) {
    EXPECT_EQ(WrittenStyle(n), "") << "n = " << n;
  }
}

TEST(HeaderStylesTest, AFailedWriteStopsTheRun) {
  BulletinFile never_created;
  try {
    // WriteHeaderStyle returns nothing, so a failed write can be seen here only as the ProgramExit
    // thrown on the way out.
    WriteHeaderStyle(never_created, 1);
    ADD_FAILURE() << "no failure stop";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, DosNumber(dos::kFileNotOpen));
  }
}

}  // namespace
}  // namespace quolvarn
