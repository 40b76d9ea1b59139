// When the built program draws on the terminal (tmux), and what it does to
// the terminal when it does not: a board's event script leaves the pane as
// it was, TERM=dumb draws nothing but still reads typed keys raw, and keys
// typed while only the screen is on the terminal are not echoed over it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"

namespace quolvarn::testing {
namespace {

const std::string kSampleBoard =
    std::string(QUOLVARN_SOURCE_DIR) + "/examples/board";

// The sample board's configuration and caller log in `board`.
void CopySampleBoard(const TempDir& board) {
  for (const char* name : {"QUOLVARN.CFG", "laston.dat"}) {
    WriteFileBytes(board.Join(name), ReadFileBytes(kSampleBoard + "/" + name));
  }
}

// What an earlier program left on the terminal; a drawn screen clears it.
constexpr char kLeftover[] = "printf 'LEFTOVER\\n';";

// Whether the capture with escapes shows anything but the leftover line:
// no colour, no other text.
bool OnlyTheLeftover(const std::string& capture_with_escapes) {
  const std::vector<std::string> rows = SplitRows(capture_with_escapes);
  if (rows.empty() || rows[0] != "LEFTOVER") return false;
  for (size_t row = 1; row < rows.size(); ++row) {
    if (!rows[row].empty()) return false;
  }
  return true;
}

TEST(ScreenChoiceEndToEnd, AnEventScriptRunLeavesThePaneUntouched) {
  // quolvarn </dev/null >log 2>&1 from a board's event on the board's
  // terminal: a whole run on the sample board, and the option list.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"?"}}) {
    const std::string where = args.empty() ? "a whole run" : "quolvarn ?";
    TempDir board;
    CopySampleBoard(board);
    TmuxOptions options;
    options.directory = board.path();
    options.args = args;
    options.stdin_prefix = kLeftover;
    options.redirections = "</dev/null >log 2>&1";
    TmuxSession session(options);
    ASSERT_EQ(session.WaitForExit(), 0) << where;
    EXPECT_TRUE(OnlyTheLeftover(session.Capture(/*escapes=*/true)))
        << where << "\n"
        << session.Capture(true);
    EXPECT_EQ(session.CursorPosition(), std::make_pair(0, 1)) << where;
    EXPECT_EQ(session.SttyAfter(), session.SttyBefore()) << where;
    if (args.empty()) {
      EXPECT_TRUE(FileExists(board.Join("LASTCALL.ASC"))) << where;
    }
  }
}

TEST(ScreenChoiceEndToEnd, TermDumbDrawsNothing) {
  TempDir board;
  TmuxOptions options;
  options.directory = board.path();
  options.args = {"?"};
  options.environment = {"TERM=dumb"};
  options.stdin_prefix = kLeftover;
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 0);
  const std::string capture = session.Capture(/*escapes=*/true);
  // The leftover stays (no screen was cleared) and nothing is in colour;
  // plain lines of text may follow it.
  EXPECT_EQ(SplitRows(capture).at(0), "LEFTOVER") << capture;
  EXPECT_EQ(capture.find('\x1b'), std::string::npos) << capture;
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

// The keys of the whole form as a sysop types them: Enter ends a field
// that is not full, a full one ends by itself.
constexpr char kFormKeys[] =
    "/bbs/data/\r"
    "LASTCALL\r"
    "15011114101216091103";
constexpr char kFormFile[] =
    "/bbs/data/\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
    "09\r\n11\r\n0\r\n";

TEST(ScreenChoiceEndToEnd, TermDumbReadsTypedKeysRaw) {
  TempDir board;
  TmuxOptions options;
  options.directory = board.path();
  options.args = {"MAKECFG"};
  options.environment = {"TERM=dumb"};
  TmuxSession session(options);
  // Typed before the terminal is raw, Enter would become a line feed:
  // the keys wait for it.
  ASSERT_TRUE(session.WaitFor([&](const std::string&) {
    return session.SttyNow().find("-icanon") != std::string::npos;
  })) << session.SttyNow();
  EXPECT_NE(session.SttyNow().find("-echo "), std::string::npos);
  // The arrows come as escape sequences that the program decodes; a number
  // field takes none of them.
  session.SendText("/bbs/data/");
  session.SendKeys({"Enter"});
  session.SendText("LASTCALL");
  session.SendKeys({"Enter", "Left", "Up"});
  session.SendText("15011114101216091103");
  ASSERT_EQ(session.WaitForExit(), 1) << session.Capture();
  EXPECT_EQ(ReadFileBytes(board.Join("QUOLVARN.CFG")), kFormFile);
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

TEST(ScreenChoiceEndToEnd, TermDumbReadsPipedKeys) {
  TempDir board;
  WriteFileBytes(board.Join("keys"), kFormKeys);
  TmuxOptions options;
  options.directory = board.path();
  options.args = {"MAKECFG"};
  options.environment = {"TERM=dumb"};
  options.stdin_prefix = "cat keys |";
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 1) << session.Capture();
  EXPECT_EQ(ReadFileBytes(board.Join("QUOLVARN.CFG")), kFormFile);
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

TEST(ScreenChoiceEndToEnd, KeysTypedOverTheSplashAreNotEchoed) {
  // Standard input redirected, the screen drawn: keys typed and Ctrl-C
  // during the splash leave only the program's own "^C" on the screen.
  std::optional<int> exit_code;
  std::string screen;
  bool stty_same = false;
  // The splash lasts about two seconds; on a machine so busy that the
  // break came after it, the run ended normally and is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    TempDir board;
    CopySampleBoard(board);
    TmuxOptions options;
    options.directory = board.path();
    options.redirections = "</dev/null";
    TmuxSession session(options);
    ASSERT_TRUE(session.WaitFor([](const std::string& capture) {
      return capture.find_first_not_of(" \n") != std::string::npos;
    }));
    session.SendText("zzz");
    session.SendKeys({"C-c"});
    exit_code = session.WaitForExit();
    session.WaitForText("^C", 2000);
    screen = session.Capture();
    stty_same = session.SttyAfter() == session.SttyBefore();
    if (exit_code != 0) break;
  }
  EXPECT_EQ(exit_code, 255);
  EXPECT_EQ(screen.find("zzz"), std::string::npos) << screen;
  const size_t first = screen.find("^C");
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_EQ(screen.find("^C", first + 2), std::string::npos) << screen;
  EXPECT_TRUE(stty_same);
}

}  // namespace
}  // namespace quolvarn::testing
