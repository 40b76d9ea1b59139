// The command line of the built program, run the way a board's event runs
// it: no terminal, in a board directory of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

// Runs the built program with its input and output captured, and checks which command lines make
// bulletins, which only answer with text and which open the configuration form. Each test sets up
// a Board, passes its directory to RunHeadless and then compares exit code, output and the files
// left behind. Where a loop tries several command lines, the board is usually built inside it, so
// that a bulletin from one case cannot count for the next. The help test instead keeps one board
// throughout, which makes the order of its checks matter.
RunResult RunHeadless(const std::vector<std::string>& args,
                      const std::string& directory,
                      const std::string& input = {}) {
  RunOptions options;
  options.args = args;
  options.directory = directory;
  options.input = input;
  return RunQuolvarn(options);
}

// A board with a configuration and eleven callers (one more than the
// bulletins list), so that a normal run makes both bulletins.
struct Board {
  TempDir dir;
  Board() {
    // Twelve CR LF lines: an empty data directory, so the log is looked for in the current
    // directory, then the screen name, eight colours, the count 10 and the header number 1.
    WriteFileBytes(dir.Join("QUOLVARN.CFG"),
                   "\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
                   "09\r\n10\r\n1\r\n");
    std::vector<Caller> callers;
    for (int i = 0; i < 11; ++i) {
      callers.push_back({"2400", "Caller " + std::to_string(i), "12:00", 1});
    }
    WriteFileBytes(dir.Join("laston.dat"), CallerLogBytes(callers));
  }
  bool MadeBulletins() const {
    // Either file counts, so a false result proves that neither exists, while a true one proves
    // only that at least one does.
    return FileExists(dir.Join("LASTCALL.ASC")) ||
           FileExists(dir.Join("LASTCALL.RIP"));
  }
};

TEST(CommandLineHeadless, ScreensEndAtOnceWithoutTouchingTheBoard) {
  // Spelling decides here: "Makecfg" does not open the form, and all-lower-case "quolvarn.cfg"
  // makes no bulletins although "QUOLvarn.cfg" in a later test does.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"?"},
                                             {"/?"},
                                             {"help"},
                                             {"quolvarn.cfg"},
                                             {"Makecfg"},
                                             {"-?"},
                                             {"MAKECFG."},
                                             {"\xff"}}) {
    Board board;
    RunResult result = RunHeadless(args, board.dir.path());
    EXPECT_EQ(result.exit_code, 0) << args[0];
    // Nobody sees the screen: the option list asked for comes as text.
    if (args[0] == "?" || args[0] == "/?") {
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means the output begins with this text.
      EXPECT_EQ(result.output.rfind("List of available Options:\n", 0), 0u)
          << result.output;
    } else {
      EXPECT_EQ(result.output, "") << args[0];
    }
    EXPECT_FALSE(board.MadeBulletins()) << args[0];
  }
}

TEST(CommandLineHeadless, HelpAndVersionAnswerOnStandardOutputOnly) {
  Board board;
  const RunResult help = RunHeadless({"--help"}, board.dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output.rfind("Usage: quolvarn [? | /? | MAKECFG | makecfg | "
                              "QUOLVARN.CFG]\n",
                              0),
            0u)
      << help.output;
  EXPECT_NE(help.output.find("--help, --version"), std::string::npos);
  EXPECT_EQ(help.errors, "");
  const RunResult version = RunHeadless({"--version"}, board.dir.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, "quolvarn " QUOLVARN_VERSION "\n");
  EXPECT_EQ(version.errors, "");
  // Must come before the two-argument run below, which makes bulletins on this same board.
  EXPECT_FALSE(board.MadeBulletins());
  // Only those two, alone: anything more is still the board's command line.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-h"}, {"-V"}, {"--HELP"}}) {
    const RunResult result = RunHeadless(args, board.dir.path());
    EXPECT_EQ(result.exit_code, 0) << args[0];
    EXPECT_EQ(result.output, "") << args[0];
    EXPECT_NE(result.errors.find("unrecognised argument"), std::string::npos)
        << args[0];
  }
  // Two arguments make a normal run, so "--help" prints nothing here and the bulletins found next
  // come from this run.
  EXPECT_EQ(RunHeadless({"--help", "x"}, board.dir.path()).output, "");
  EXPECT_TRUE(board.MadeBulletins());
}

TEST(CommandLineHeadless, NamingTheConfigurationOrTwoArgumentsRunsNormally) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"QUOLVARN.CFG"},
                                             {"QUOLvarn.cfg"},
                                             {"?", "x"},
                                             {"a", "b", "c"}}) {
    Board board;
    RunResult result = RunHeadless(args, board.dir.path());
    // The first case has no arguments, so args[0] would not exist.
    std::string label = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(result.exit_code, 0) << label;
    EXPECT_EQ(result.output, "") << label;
    EXPECT_TRUE(FileExists(board.dir.Join("LASTCALL.ASC"))) << label;
    EXPECT_TRUE(FileExists(board.dir.Join("LASTCALL.RIP"))) << label;
  }
}

TEST(CommandLineHeadless, MakecfgRunsTheFormAndNoBulletin) {
  for (const char* keyword : {"MAKECFG", "makecfg"}) {
    Board board;
    // Twelve carriage returns, one for each field: every field is left empty, and input ending
    // sooner would leave the form unfinished.
    RunResult result =
        RunHeadless({keyword}, board.dir.path(), std::string(12, '\r'));
    EXPECT_EQ(result.exit_code, 1) << keyword;
    // The board already had a filled-in configuration, so finding twelve bare CR LF pairs (24
    // bytes) shows that the form replaced it.
    EXPECT_EQ(ReadFileBytes(board.dir.Join("QUOLVARN.CFG")), [] {
      std::string empty;
      for (int i = 0; i < 12; ++i) empty += "\r\n";
      return empty;
    }()) << keyword;
    EXPECT_FALSE(board.MadeBulletins()) << keyword;
  }
}

}  // namespace
}  // namespace quolvarn::testing
