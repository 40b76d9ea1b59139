/*
 * Runs the .RIP writer on a log and settings made by each test and compares LASTCALL.RIP byte by
 * byte with what is expected. WriterRun takes the log and the settings, FixedRandom the value to
 * draw for a random header. The file is read back only once Run has returned 0, since the ASSERT
 * ends a test otherwise. Between them the tests fix the order of the output: preamble, header if
 * there is one, table.
 */
#include "bulletin/rip_bulletin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_writer.h"
#include "tests/support/expected_bulletin.h"
#include "tests/support/writer_run.h"

namespace quolvarn {
namespace {

using testing::Caller;
using testing::ReadFileBytes;
using testing::Writer;
using testing::WriterRun;

TEST(RipBulletin, PreambleStandsAloneWhenNoRowAndNoHeaderFollow) {
  Settings settings;
  settings.number_of_callers = -1;
  settings.header_number = 9;
  WriterRun run({}, settings);  // an empty log: no record is read
  // Nothing is given to draw, as header_number is fixed at 9; the random header is asked for with
  // 10.
  FixedRandom random({});
  ASSERT_EQ(run.Run(Writer::kRip, random), 0);
  const std::string dash = "\xC4";
  auto dashes = [&dash](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += dash;
    return text;
  };
  // The preamble is spelled out here, where the later tests compare with
  // testing::kRipPreambleLines. The top of the frame is followed at once by its bottom, with no
  // row between, both 7, 23, 8 and 6 dashes wide.
  EXPECT_EQ(
      ReadFileBytes(run.board().Join("LASTCALL.RIP")),
      "!|*|1K|S0107|B0K0GH87C|S010F|p040K7C0A7K0A080K0G|p040K0G0A08HI08H80G|"
      "S0108\r\n"
      "!|p04HI08H80GH87CHI7K|p04HI7KH87C0K7C0A7K|S0100|B0U0OGY74|c08|"
      "LH80GGY0O\r\n"
      "!|L0K0G0U0O|L0K7C0U74|LH87CGY74|LH87CHI7K|LH87CHI7K|c0F|LH87CHI7K\r\n"
      "!|1B00000200LC030F000F080700000F07000000|Y00000100|1U0B7RHJ8N0000<><>"
      "|c01|W0\r\n"
      "!|Y02000500|c04\r\n"
      "!|w05042D0U11|#|#|#\r\n"
      "                   ||Baud           Handle           Time    New?\r\n"
      "|                \xDA" +
          dashes(7) + "\xC2" + dashes(23) + "\xC2" + dashes(8) + "\xC2" +
          dashes(6) + "\xBF\r\n" + "|                \xC0" + dashes(7) +
          "\xC1" + dashes(23) + "\xC1" + dashes(8) + "\xC1" + dashes(6) +
          "\xD9\r\n" +
          "                  |Last Callers Program from Quillmoor Software"
          "\r\n\r\n %PA\r\n");
  EXPECT_EQ(run.Screen(1), "100% Completed!reen...");
}

TEST(RipBulletin, TenRecordLogWithTheDefaultCountIsWrittenInFull) {
  // The log a board keeps holds ten callers; both bulletins list those ten
  // and no read goes past them.
  std::vector<Caller> callers;
  for (int i = 0; i < 10; ++i) {
    callers.push_back({"2400", "Caller " + std::to_string(i),
                       "10:0" + std::to_string(i),
                       static_cast<uint8_t>(i % 2)});
  }
  Settings settings;
  // With 8, too, no header stands between the preamble and the table.
  settings.header_number = 8;
  WriterRun run(callers, settings);
  FixedRandom random({});
  ASSERT_EQ(run.Run(Writer::kRip, random), 0);
  const testing::Codes bars = {"|", "|", "|", "|", "|", "|", "|", "|"};
  EXPECT_EQ(
      ReadFileBytes(run.board().Join("LASTCALL.RIP")),
      testing::kRipPreambleLines + testing::ExpectedTable(bars, callers, 10));
}

TEST(RipBulletin, DrawsItsOwnRandomHeader) {
  // Each pass seeds afresh and draws once: the .ASC may get another style.
  for (const auto& [drawn, style] :
       {std::pair{0, 7}, std::pair{1, 1}, std::pair{4, 4}, std::pair{6, 6}}) {
    Settings settings;
    settings.header_number = 10;
    settings.number_of_callers = 1;
    WriterRun run({{"1", "A", "1", 1}}, settings);
    FixedRandom random({drawn});
    ASSERT_EQ(run.Run(Writer::kRip, random), 0);
    // Only as many bytes as the preamble and the expected header hold are compared, so the table
    // after them plays no part. A draw of 0 must give style 7, while 1, 4 and 6 give the style of
    // their own number.
    EXPECT_EQ(ReadFileBytes(run.board().Join("LASTCALL.RIP"))
                  .substr(0, testing::kRipPreambleLines.size() +
                                 testing::HeaderBytes(style).size()),
              testing::kRipPreambleLines + testing::HeaderBytes(style))
        << drawn;
    EXPECT_EQ(random.randomizes(), 1) << drawn;
  }
}

}  // namespace
}  // namespace quolvarn
