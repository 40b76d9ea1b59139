// The closing screen as a sysop sees it: a normal run of the built program
// on a terminal inside tmux, read back once the program has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/advertisement.h"
#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

namespace quolvarn::testing {
namespace {

// The banner as the terminal shows it, without the blanks that end its
// rows (tmux leaves trailing blanks out of a capture).
const std::vector<std::string> kBannerOnScreen = {
    "        ╓─────┐ ╓──┐ ╓─────┐ ╓──┐ ╓────┐  ───┐ ╓──┬──┐ ╓──┐ ╓────┐",
    "        ║     │ ║    ║     │ ╙──┤ ║    │  ╓──┤ ║  │  │ ╟──┘ ║    ┴┐",
    "        ╟─────┘ ║    ║     │ ───┘ ╟────┴┐ ╙──┘ ║  │  │ ╙─── ║     │",
    "        ║            ║     │      ║     │      ║     │      ║    ┬┘",
    "        ║            ╙─────┘      ║     │      ║     │      ╙────┘",
    "",
    "                              ║    ║     │",
    "                              ╟──┐ ║     │",
    "                              ╙──┘ ╙─────┤",
    "                                         │",
    "                                   ──────┘",
    "───╥─── ╓──┐ ╓──┐ ║  │ ╓──┐    ╓────┐  ║ │  ─╥─  ╓─── ─╥─  ╓─┬┐ ╓──┐ ╓──┐ "
    "╓──┐",
    "   ║    ║  │ ║    ╙┐ │ ║  │    ║    │  ║ │   ║   ╙──┐  ║   ║ ││ ╟──┘ ║    "
    "╟──┘",
    "   ║    ╙──┘ ║     ╙─┘ ╙──┘    ║    │  ╙─┴─ ─╨─  ───┘  ╙── ║ ││ ╙─── ║    "
    "╙───",
    "   ║                           ║  ─┐│",
    "   ║                           ╙───┴┴─",
};

std::string TrimRight(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(ClosingScreenOnTerminal, NormalRunEndsWithBannerAndAdvertisement) {
  TempDir board;
  WriteFileBytes(board.Join("QUOLVARN.CFG"),
                 "\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
                 "09\r\n3\r\n1\r\n");
  std::vector<Caller> callers;
  for (int i = 0; i < 4; ++i) {
    callers.push_back({"14400", "Caller " + std::to_string(i), "09:41", 0});
  }
  WriteFileBytes(board.Join("laston.dat"), CallerLogBytes(callers));

  TmuxOptions options;
  options.directory = board.path();
  TmuxSession session(options);
  // Generous: the splash and the fade take about two seconds, longer under
  // the sanitizers on a busy machine.
  const std::optional<int> exit_code = session.WaitForExit(60000);
  ASSERT_TRUE(exit_code.has_value()) << session.Capture();
  EXPECT_EQ(*exit_code, 0);
  ASSERT_TRUE(FileExists(board.Join("LASTCALL.RIP")));

  const std::string capture = session.Capture();
  std::vector<std::string> rows = SplitRows(capture);
  ASSERT_GE(rows.size(), 22u) << capture;
  for (size_t i = 0; i < kBannerOnScreen.size(); ++i) {
    EXPECT_EQ(TrimRight(rows[i]), kBannerOnScreen[i]) << "row " << i + 1;
  }
  EXPECT_EQ(TrimRight(rows[16]), "") << "row 17";
  EXPECT_EQ(TrimRight(rows[17]), "") << "row 18";
  for (size_t i = 0; i < kAdvertisementLines.size(); ++i) {
    EXPECT_EQ(TrimRight(rows[18 + i]), kAdvertisementLines[i])
        << "row " << 19 + i;
  }
  for (size_t i = 21; i < rows.size(); ++i) {
    EXPECT_EQ(TrimRight(rows[i]), "") << "row " << i + 1;
  }
  // Column 1 of row 22, 0-based in tmux: the shell prompt that follows
  // stands below the advertisement.
  EXPECT_EQ(session.CursorPosition(), (std::pair{0, 21}));
}

}  // namespace
}  // namespace quolvarn::testing
