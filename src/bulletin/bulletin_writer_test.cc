/*
 * Runs the .ASC and .RIP passes on a small caller log and compares what they leave behind: file
 * bytes, console rows, progress figures, exit number and operator report. Each test builds
 * settings and callers, hands them to a WriterRun together with a FixedRandom, and reads the
 * results from the run and from the board folder. Expected files are joined from the preamble
 * (.RIP), the header block of the expected style, and a table made by ExpectedTable or spelt out
 * by hand. The first test ties ExpectedTable to a literal, and the table of boards then relies on
 * it. Header number 8 is used where a test wants the file without a header block.
 */
#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/program_exit.h"
#include "bulletin/header_styles.h"
#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"
#include "tests/support/writer_run.h"

namespace quolvarn {
namespace {

using testing::Caller;
using testing::CallerLogBytes;
using testing::Codes;
using testing::ExpectedTable;
using testing::FileExists;
using testing::HeaderBytes;
using testing::kRipPreambleLines;
using testing::NameOf;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::Writer;
using testing::WriterRun;

// Ten callers are as many as a bulletin can list, so a full table needs them all. Tests of a short
// log take the first few by iterator.
const std::vector<Caller>& kTenCallers = testing::kTenCallers;

// The colours of the sample board, and what they become in the bulletin.
// The directories are those of the run.
Settings BoardSettings() {
  // The row count and header number are not set here: a test that leaves them alone gets the
  // values of a fresh Settings, which the writer turns into ten rows and its per-pass default
  // style.
  Settings s;
  s.header_color = "14";
  s.frame_color = "01";
  s.name_color = "15";
  s.time_color = "14";
  s.baud_color = "11";
  s.new_color = "12";
  s.background_color = "16";
  s.credit_line_color = "09";
  return s;
}
// Positional, in the order BoardSettings assigns its colours: header, frame, name, time, baud,
// new, background, credit line. Each entry is the configured text behind one bar, so a colour
// changed there must change here as well.
const Codes kBoardCodes = {"|14", "|01", "|15", "|14",
                           "|11", "|12", "|16", "|09"};

// Both passes use one WriterRun, .ASC first, so a setting altered by the first pass would show in
// the bytes of the second.
TEST(BulletinWriters, SampleBoardWithTenCallersByteForByte) {
  // Written out whole: the table that every bulletin of the sample board
  // carries below its header block.
  const std::string table =
      "                   |16|14Baud           Handle           Time    "
      "New?\r\n"
      "|01                \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xBF\r\n"
      "                |01\xB3|11|16 300   |01\xB3|15|16Night Owl              "
      "|01\xB3|14 |1621:05  |01\xB3|12 Yes  |01\xB3\r\n"
      "                |01\xB3|11|16 2400  |01\xB3|15|16Sysop                  "
      "|01\xB3|14 |1620:58  |01\xB3      |01\xB3\r\n"
      "                |01\xB3|11|16 9600  |01\xB3|15|16Marla Quince           "
      "|01\xB3|14 |1620:41  |01\xB3|12 Yes  |01\xB3\r\n"
      "                |01\xB3|11|16 14400 |01\xB3|15|16Dex                    "
      "|01\xB3|14 |1619:12  |01\xB3      |01\xB3\r\n"
      "                |01\xB3|11|16 28800 |01\xB3|15|16The Wanderer           "
      "|01\xB3|14 |1618:30  |01\xB3      |01\xB3\r\n"
      "                |01\xB3|11|16 1200  |01\xB3|15|16Old Timer              "
      "|01\xB3|14 |1617:47  |01\xB3|12 Yes  |01\xB3\r\n"
      "                |01\xB3|11|16 57600 |01\xB3|15|16Byte Rider             "
      "|01\xB3|14 |1616:03  |01\xB3      |01\xB3\r\n"
      "                |01\xB3|11|16 33600 |01\xB3|15|16Kestrel                "
      "|01\xB3|14 |1615:22  |01\xB3      |01\xB3\r\n"
      "                |01\xB3|11|16 Local |01\xB3|15|16Co-Sysop               "
      "|01\xB3|14 |1614:09  |01\xB3      |01\xB3\r\n"
      "                |01\xB3|11|16 19200 |01\xB3|15|16Quiet Fox              "
      "|01\xB3|14 |1612:00  |01\xB3|12 Yes  |01\xB3\r\n"
      "|01                \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xD9\r\n"
      "                  |09Last Callers Program from Quillmoor Software\r\n"
      "\r\n"
      " %PA\r\n";
  // The long way round agrees with the literal.
  ASSERT_EQ(ExpectedTable(kBoardCodes, kTenCallers, 10), table);

  WriterRun run(kTenCallers, BoardSettings());
  // No draws are supplied, because a header number other than 10 must not reach the random source;
  // the count of randomizes at the end confirms it.
  FixedRandom random({});
  ASSERT_EQ(run.Run(Writer::kAsc, random), 0);
  // The one configured header number gives different blocks: 0 becomes style 4 in this pass and
  // style 7 in the .RIP pass below. The table under them is the same.
  EXPECT_EQ(ReadFileBytes(run.board().Join("LASTCALL.ASC")),
            HeaderBytes(4) + table);

  // The same settings: the .ASC pass left them as they were.
  ASSERT_EQ(run.Run(Writer::kRip, random), 0);
  EXPECT_EQ(ReadFileBytes(run.board().Join("LASTCALL.RIP")),
            kRipPreambleLines + HeaderBytes(7) + table);
  EXPECT_EQ(random.randomizes(), 0);
}

TEST(BulletinWriters, WorkedExampleRow) {
  Settings settings = BoardSettings();
  settings.number_of_callers = 2;
  settings.header_number = 8;  // no header block: the file opens with the table
  // The two callers differ only in the last field, so the two rows may differ only in the New?
  // cell.
  const std::vector<Caller> callers = {{"300", "Night Owl", "21:05", 1},
                                       {"300", "Night Owl", "21:05", 0}};
  // The baud text 300 is filled to 5 with two spaces, and a third comes from the part that
  // follows, hence three before the frame colour. Night Owl has 9 characters and gets 14 spaces to
  // reach 23; 21:05 gets 2 to reach 7. In |1621:05 the code is |16 and the time starts right after
  // it, since the space of that cell stands before the background colour.
  const std::string rows =
      "                |01\xB3|11|16 300   |01\xB3|15|16Night Owl"
      "              |01\xB3|14 |1621:05  |01\xB3|12 Yes  |01\xB3\r\n"
      "                |01\xB3|11|16 300   |01\xB3|15|16Night Owl"
      "              |01\xB3|14 |1621:05  |01\xB3      |01\xB3\r\n";
  for (Writer writer : {Writer::kAsc, Writer::kRip}) {
    WriterRun run(callers, settings);
    FixedRandom random({});
    ASSERT_EQ(run.Run(writer, random), 0) << NameOf(writer);
    const std::string bytes =
        ReadFileBytes(run.settings().screen_name +
                      (writer == Writer::kAsc ? ".ASC" : ".RIP"));
    // What precedes the rows; only its length is used, as the offset at which they start. It holds
    // no header block because style 8 writes none.
    const std::string before_rows =
        (writer == Writer::kRip ? kRipPreambleLines : "") +
        testing::ExpectedHeading(kBoardCodes) +
        testing::ExpectedTopBorder(kBoardCodes);
    EXPECT_EQ(bytes.substr(before_rows.size(), rows.size()), rows)
        << NameOf(writer);
  }
}

// One board and what both passes must make of it. The two styles differ only where 0 is configured
// or drawn; a style outside 1 to 7 means that no header block is expected.
struct BoardCase {
  const char* name;
  int16_t number_of_callers;
  int16_t header_number;
  std::vector<int> draws;  // what the random source hands out
  // Starts from a fresh Settings instead of the sample board, so every colour code is expected as
  // a lone bar.
  bool empty_colors;
  std::vector<Caller> callers;
  int rows;  // in both bulletins
  int16_t asc_style, rip_style;
};

// Only an is_new of 1 gives Yes, so 2 and 255 take the blank cell like 0. An empty text becomes
// fill alone, 5 spaces for baud or 7 for time, and the |07 inside a handle goes through as plain
// text.
const std::vector<Caller> kEdgeCallers = {
    // Exactly as long as each width: no fill.
    {"12345", std::string(23, 'H'), "1234567", 1},
    // Longer than the widths: written whole, the row pushed right.
    {"", std::string(24, 'L') + "|07", "12:00:00pm", 0},
    {"1", std::string(69, 'M'), "", 2},
    {"0", "", "12345678", 255},
};

TEST(BulletinWriters, TableOfBoards) {
  constexpr int16_t kLow = -32768;
  // The rows column follows the clamp: 0, 11 and 300 give 10, a negative count gives 0, and 1 to
  // 10 stand. With header 10 the draw decides: 3 gives style 3 in both bulletins, while 0 falls
  // back to 4 in the .ASC and 7 in the .RIP.
  const std::vector<BoardCase> cases = {
      // Count 0 and header 0 as the form leaves them when nothing is typed.
      {"defaults", 0, 0, {}, false, kTenCallers, 10, 4, 7},
      {"count 1", 1, 1, {}, false, kTenCallers, 1, 1, 1},
      {"count 10", 10, 2, {}, false, kTenCallers, 10, 2, 2},
      {"count 11", 11, 3, {}, false, kTenCallers, 10, 3, 3},
      {"count 5", 5, 7, {}, false, kTenCallers, 5, 7, 7},
      {"count 300", 300, 5, {}, false, kTenCallers, 10, 5, 5},
      {"count -1", -1, 6, {}, false, kTenCallers, 0, 6, 6},
      // The lowest count: no row either.
      {"count -32768", kLow, 0, {}, false, kTenCallers, 0, 4, 7},
      {"header 8: none", 3, 8, {}, false, kTenCallers, 3, 8, 8},
      {"header 9: none", 3, 9, {}, false, kTenCallers, 3, 9, 9},
      {"header 11: none", 3, 11, {}, false, kTenCallers, 3, 11, 11},
      {"header -1: none", 3, -1, {}, false, kTenCallers, 3, -1, -1},
      {"header 10, drawn 0", 3, 10, {0}, false, kTenCallers, 3, 4, 7},
      {"header 10, drawn 3", 3, 10, {3}, false, kTenCallers, 3, 3, 3},
      {"header 10, drawn 6", 3, 10, {6}, false, kTenCallers, 3, 6, 6},
      {"empty colours", 2, 1, {}, true, kTenCallers, 2, 1, 1},
      // Texts as long as and longer than their widths, IsNew 0, 2, 255.
      {"edge callers", 4, 8, {}, false, kEdgeCallers, 4, 8, 8},
  };
  for (const BoardCase& c : cases) {
    for (Writer writer : {Writer::kAsc, Writer::kRip}) {
      Settings settings = BoardSettings();
      // Must come before the count and header number are set, since it replaces the whole of the
      // settings.
      if (c.empty_colors) settings = Settings{};
      settings.number_of_callers = c.number_of_callers;
      settings.header_number = c.header_number;
      // A new run for each case and writer: the check below that the other bulletin does not exist
      // needs a board folder no earlier pass has written to.
      WriterRun run(c.callers, settings);
      // A copy taken after the run is built and before it starts, so it holds exactly what the
      // writer receives.
      const Settings given = run.settings();
      FixedRandom random(c.draws);
      ASSERT_EQ(run.Run(writer, random), 0) << c.name << NameOf(writer);

      const bool asc = writer == Writer::kAsc;
      const int16_t style = asc ? c.asc_style : c.rip_style;
      const Codes codes = c.empty_colors
                              ? Codes{"|", "|", "|", "|", "|", "|", "|", "|"}
                              : kBoardCodes;
      // The range test mirrors the one in WriteBody: 8, 9, 11 and -1 add nothing, and the file
      // goes straight to the table.
      const std::string expected =
          (asc ? "" : kRipPreambleLines) +
          (style >= 1 && style <= 7 ? HeaderBytes(style) : "") +
          ExpectedTable(codes, c.callers, c.rows);
      const std::string file =
          run.board().Join(asc ? "LASTCALL.ASC" : "LASTCALL.RIP");
      EXPECT_EQ(ReadFileBytes(file), expected) << c.name << NameOf(writer);
      EXPECT_FALSE(
          FileExists(run.board().Join(asc ? "LASTCALL.RIP" : "LASTCALL.ASC")))
          << c.name << NameOf(writer);

      // The settings are the writer's input only: the next pass gets them
      // as they were given.
      EXPECT_EQ(run.settings(), given) << c.name << NameOf(writer);
      // The source is seeded once in a pass that draws its style, and left untouched for any other
      // header number.
      EXPECT_EQ(random.randomizes(), c.header_number == 10 ? 1 : 0)
          << c.name << NameOf(writer);
      // The body closes the caller log before it writes the footer, also when no row was read.
      EXPECT_FALSE(run.log().file.is_open()) << c.name << NameOf(writer);
    }
  }
}

// The colours are sized around the limit: with its bar, the name colour makes 255 characters and
// just fits, the credit colour makes 256 and loses one, and the frame and header colours run
// further over. Line ends are added after the cut, so they survive it.
TEST(BulletinWriters, EveryComposedPieceIsCutAt255) {
  TempDir board;
  Settings settings = BoardSettings();
  settings.frame_color = std::string(300, '7');
  settings.credit_line_color = std::string(255, '9');
  settings.header_color = std::string(256, '4');
  settings.name_color = std::string(254, '5');
  settings.number_of_callers = 1;
  settings.header_number = 8;
  // 253 characters of name: the file name is not a piece of the bulletin
  // and keeps its whole extension.
  settings.screen_name =
      board.Join(std::string(253 - board.path().size() - 1, 'n'));
  const std::string frame = "|" + std::string(254, '7');  // the colour, cut
  const std::string credit = "|" + std::string(254, '9');
  const std::string header = "|" + std::string(254, '4');
  const std::string name = "|" + std::string(254, '5');  // 255: not cut
  // Each cut is 255 less what stands before the colour. The heading has 19 spaces and |16, which
  // is 22, leaving 233; the row has 16 spaces, leaving 239; the credit line has 18, leaving 237.
  // The name colour fills its piece, so the background code behind it is lost, and the New? text
  // takes 9 characters, leaving 246 of the frame.
  const std::string table =
      // The heading's first write loses the words behind the colour; its
      // second write stands whole.
      std::string(19, ' ') + "|16" + header.substr(0, 233) +
      " Time    New?\r\n" + frame + "\r\n" +
      // 16 spaces, then the colour up to the 255th character; the rest of
      // that write is gone.
      std::string(16, ' ') + frame.substr(0, 239) + "300  " +
      (" " + frame).substr(0, 255) + name + "Night Owl" + std::string(14, ' ') +
      frame + "21:05  " + frame + ("|12 Yes  " + frame).substr(0, 255) +
      "\r\n" + frame + "\r\n" + std::string(18, ' ') +
      (credit + "Last Callers").substr(0, 237) + "\r\n\r\n %PA\r\n";
  // Spaces and colour alone make 18 + 255 = 273, beyond the limit, so none of the credit words can
  // appear.
  ASSERT_EQ((std::string(18, ' ') + credit).size(), 273u);
  for (Writer writer : {Writer::kAsc, Writer::kRip}) {
    WriterRun run({{"300", "Night Owl", "21:05", 1}}, settings);
    FixedRandom random({});
    ASSERT_EQ(run.Run(writer, random), 0) << NameOf(writer);
    const std::string file =
        settings.screen_name + (writer == Writer::kAsc ? ".ASC" : ".RIP");
    EXPECT_EQ(ReadFileBytes(file),
              (writer == Writer::kAsc ? "" : kRipPreambleLines) + table)
        << NameOf(writer);
  }
}

TEST(BulletinWriters, ProgressLinesAtTheTopLeft) {
  for (Writer writer : {Writer::kAsc, Writer::kRip}) {
    // With -1 no row is written, yet the screen ends the same, because the closing 100% line is
    // drawn whatever the count.
    for (int16_t count : {1, 3, 10, -1}) {
      Settings settings;
      settings.number_of_callers = count;
      WriterRun run(kTenCallers, settings);
      FixedRandom random({});
      ASSERT_EQ(run.Run(writer, random), 0);
      // The closing line shows the run complete; the rest of row 1 keeps
      // what stood there.
      if (writer == Writer::kAsc) {
        // Please Wait... stood on this row; its 14 characters are fully covered by the 15 of the
        // closing line.
        EXPECT_EQ(run.Screen(1), "100% Completed!") << count;
        EXPECT_EQ(run.Screen(2), "Accessing User Database...") << count;
      } else {
        // Creating Rip Screen... has 22 characters and took row 1 first, pushing the other two
        // lines down by one. The closing line covers 15 of them and reen... remains.
        EXPECT_EQ(run.Screen(1), "100% Completed!reen...") << count;
        EXPECT_EQ(run.Screen(2), "Please Wait...") << count;
        EXPECT_EQ(run.Screen(3), "Accessing User Database...") << count;
      }
      // Progress is written at row 1, column 1 as a whole line, which leaves the cursor at the
      // start of row 2.
      EXPECT_EQ(run.console().cursor_row(), 2) << count;
      EXPECT_EQ(run.console().cursor_column(), 1) << count;
    }
  }
}

// The division drops the fraction: with 7 rows the second figure is 200 / 7 = 28 and the fourth
// 400 / 7 = 57. Count 0 is worked out on 10 rows, and -5 never enters the loop, so nothing is
// divided by zero.
TEST(BulletinWriters, ProgressFigureOfEachRow) {
  // (index + 1) x 100 / rows before each row, shown as it is written, and
  // 100 once more when the table is done.
  struct {
    int16_t count;
    std::vector<int> figures;
  } cases[] = {
      {1, {100, 100}},
      {3, {33, 66, 100, 100}},
      {7, {14, 28, 42, 57, 71, 85, 100, 100}},
      {0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100}},
      {-5, {100}},
  };
  for (Writer writer : {Writer::kAsc, Writer::kRip}) {
    for (const auto& c : cases) {
      Settings settings;
      settings.number_of_callers = c.count;
      WriterRun run(kTenCallers, settings);
      FixedRandom random({});
      ASSERT_EQ(run.Run(writer, random), 0);
      std::vector<std::string> expected;
      for (int figure : c.figures) {
        expected.push_back(std::to_string(figure) + "% Completed!");
      }
      // Whole lists are compared, so a missing, repeated or misplaced figure fails too; the
      // doubled 100 is the last row's figure followed by the closing one.
      EXPECT_EQ(run.shown(), expected) << c.count << NameOf(writer);
    }
  }
}

// One record for three rows: the first caller is read and shown as 100 / 3 = 33. The second read
// fails before its own figure, 66, is drawn, so 33 stays on screen.
TEST(BulletinWriters, ProgressOfTheLastRowBeforeAShortLogStops) {
  Settings settings;
  settings.number_of_callers = 3;
  WriterRun run({kTenCallers[0]}, settings);
  FixedRandom random({});
  EXPECT_EQ(run.Run(Writer::kAsc, random), DosNumber(dos::kReadShort));
  EXPECT_EQ(run.Screen(1), "33% Completed!");
}

// The advice names the clamped row count, not the configured one: count 0 is told as 10.
TEST(BulletinWriters, AShortLogIsToldWithTheRowsThisBulletinLists) {
  struct {
    Writer writer;
    size_t records;
    int16_t count;
    std::string told;
  } cases[] = {
      {Writer::kAsc, 1, 3,
       "the caller log holds 1 whole record, the .ASC bulletin lists 3: set "
       "Number of Callers (line 11 of QUOLVARN.CFG) to 1 or less"},
      {Writer::kRip, 4, 0,
       "the caller log holds 4 whole records, the .RIP bulletin lists 10: set "
       "Number of Callers (line 11 of QUOLVARN.CFG) to 4 or less"},
      // Nothing to set the count to.
      {Writer::kRip, 0, 2,
       "the caller log holds 0 whole records, the .RIP bulletin lists 2"},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.number_of_callers = c.count;
    WriterRun run({kTenCallers.begin(), kTenCallers.begin() + c.records},
                  settings);
    FixedRandom random({});
    ASSERT_EQ(run.Run(c.writer, random), DosNumber(dos::kReadShort)) << c.told;
    // Checked with ASSERT because the lines below index both entries.
    ASSERT_EQ(run.report().size(), 2u) << c.told;
    // Callers are told from 1, while the writer counts from 0: with 4 records the read at index 4
    // fails and is told as caller 5. A find from the right limited to position 0 makes this a test
    // of how the line begins.
    EXPECT_EQ(run.report()[0].rfind("cannot read caller " +
                                        std::to_string(c.records + 1) +
                                        " from the caller log",
                                    0),
              0u)
        << run.report()[0];
    EXPECT_EQ(run.report()[1], c.told);
  }
}

TEST(BulletinWriters, AStopLeavesTheOldBulletin) {
  for (Writer writer : {Writer::kAsc, Writer::kRip}) {
    Settings settings;
    // Nine records against the ten rows of an unset count: the stop comes at the last row, when
    // nearly the whole new bulletin has been handed to the sink.
    WriterRun run({kTenCallers.begin(), kTenCallers.begin() + 9}, settings);
    const std::string name = run.board().Join(
        writer == Writer::kAsc ? "LASTCALL.ASC" : "LASTCALL.RIP");
    WriteFileBytes(name, "yesterday's bulletin\r\n");
    FixedRandom random({});
    EXPECT_EQ(run.Run(writer, random), DosNumber(dos::kReadShort))
        << NameOf(writer);
    // Checked twice: here while the unfinished bulletin is still pending, and again once it is
    // abandoned. Neither state may touch the old file, as only Close completes the new one.
    EXPECT_EQ(ReadFileBytes(name), "yesterday's bulletin\r\n");
    run.bulletin().Abandon();  // what unwinding to main does
    EXPECT_EQ(ReadFileBytes(name), "yesterday's bulletin\r\n");
  }
}

}  // namespace
}  // namespace quolvarn
