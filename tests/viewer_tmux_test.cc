// quolvarn-view on a real terminal (tmux): the sample bulletin and one
// bulletin for each of the board's display rules drawn cell for cell as
// the console model holds them, pauses that wait for a key (the board's
// own after 24 lines) and page through the files, q and Ctrl-C, the
// terminal as it was after, and names in headings that cannot steer it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/dac_palette.h"
#include "tests/support/caller_records.h"
#include "tests/support/pane_colours.h"
#include "tests/support/run_binary.h"
#include "tests/support/small_bulletins.h"
#include "tests/support/tmux_session.h"
#include "tests/support/viewer_board.h"
#include "viewer/pause_prompt.h"

namespace quolvarn::testing {
namespace {

TmuxOptions ViewerOn(const ViewerBoard& board,
                     const std::vector<std::string>& args) {
  TmuxOptions options;
  options.program = QUOLVARN_VIEW_BINARY;
  options.directory = board.dir().path();
  options.args = args;
  options.environment = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  return options;
}

std::string TrueColour(int pc_colour) {
  const Rgb6& rgb = DacPalette::Standard()[pc_colour];
  return "38;2;" + std::to_string(rgb.red * 255 / 63) + ";" +
         std::to_string(rgb.green * 255 / 63) + ";" +
         std::to_string(rgb.blue * 255 / 63);
}

TEST(ViewerOnTerminal, DrawsTheCellsOfTheConsoleModel) {
  ViewerBoard board;
  TmuxSession session(ViewerOn(board, {"--no-pause", "LASTCALL.ASC"}));
  ASSERT_EQ(session.WaitForExit(), 0);
  const std::vector<std::string> rows = SplitRows(session.Capture());
  const auto colours = Foregrounds(session.Capture(/*escapes=*/true));
  const ModelScreen model(board.Read("LASTCALL.ASC"));
  ASSERT_GE(rows.size(), 23u);
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(rows[static_cast<size_t>(row - 1)], model.Row(row))
        << "row " << row;
    // Each glyph in the colour the model gives its cell.
    const auto& shown = colours[static_cast<size_t>(row - 1)];
    for (int column = 1; column <= Console::kColumns; ++column) {
      const Cell& cell = model.console().cell(column, row);
      if (cell.glyph == ' ' || static_cast<size_t>(column) > shown.size()) {
        continue;
      }
      EXPECT_EQ(shown[static_cast<size_t>(column - 1)],
                TrueColour(cell.attr & 0x0F))
          << "row " << row << " column " << column;
    }
  }
  // The picture stays, the shell's prompt comes below it.
  EXPECT_EQ(session.CursorPosition(), std::make_pair(0, 23));
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

TEST(ViewerOnTerminal, APreviewShowsWhatTheBulletinsShow) {
  // The sample board's bulletins are those the next run writes: the
  // preview draws the same picture on the terminal.
  ViewerBoard board;
  std::string pictures[2];
  for (const bool preview : {false, true}) {
    TmuxSession session(ViewerOn(
        board, preview ? std::vector<std::string>{"--preview", "--no-pause"}
                       : std::vector<std::string>{"--no-pause"}));
    ASSERT_EQ(session.WaitForExit(), 0) << preview;
    pictures[preview] = session.Capture(/*escapes=*/true);
  }
  EXPECT_EQ(pictures[1], pictures[0]);
  EXPECT_NE(pictures[1].find("Marigold Fenwick"), std::string::npos);
}

std::string TrueBackground(int pc_colour) {
  return "4" + TrueColour(pc_colour).substr(1);
}

TEST(ViewerOnTerminal, EachRuleOfTheBoardAsTheModelDrawsIt) {
  ViewerBoard board;
  for (const Bulletin& bulletin : RuleBulletins()) {
    SCOPED_TRACE(bulletin.name);
    WriteFileBytes(board.dir().Join("CASE.ASC"), bulletin.text);
    TmuxSession session(ViewerOn(board, {"--no-pause", "CASE.ASC"}));
    ASSERT_EQ(session.WaitForExit(), 0);
    const Pane pane(session.Capture(/*escapes=*/true));
    const ModelScreen model(bulletin.text);
    for (int row = 1; row <= model.console().rows(); ++row) {
      std::string text = pane.Text(row, 1, Console::kColumns);
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(text, model.Row(row)) << "row " << row;
      for (int column = 1; column <= Console::kColumns; ++column) {
        const Cell& cell = model.console().cell(column, row);
        const PaneCell& shown = pane.Cell(row, column);
        if (cell.glyph != ' ') {
          EXPECT_EQ(shown.foreground, TrueColour(cell.attr & 0x0F))
              << "row " << row << " column " << column;
          EXPECT_EQ(shown.blink, (cell.attr & 0x80) != 0)
              << "row " << row << " column " << column;
        }
        // The capture leaves out the blanks at a row's end, whatever their
        // background (tmux's own, as for any program's erase).
        const int background = (cell.attr >> 4) & 0x07;
        const bool captured =
            static_cast<size_t>(column) <= pane.Row(row).size();
        if (captured && (background != 0 || !shown.background.empty())) {
          EXPECT_EQ(shown.background, TrueBackground(background))
              << "row " << row << " column " << column;
        }
      }
    }
  }
}

TEST(ViewerOnTerminal, TheBoardPausesAfter24Lines) {
  // 30 lines: the board's pause after the 24th, on row 25; a key goes on.
  ViewerBoard board;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "p" + std::to_string(i) + "\r\n";
  WriteFileBytes(board.dir().Join("LONG.ASC"), text);
  TmuxSession session(ViewerOn(board, {"LONG.ASC"}));
  ASSERT_TRUE(session.WaitForText(std::string(kPausePrompt)))
      << session.Capture();
  std::vector<std::string> rows = SplitRows(session.Capture());
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[0], "p1");
  EXPECT_EQ(rows[23], "p24");
  EXPECT_EQ(rows[24], std::string(kPausePrompt));
  EXPECT_FALSE(session.WaitForExit(300).has_value());
  session.SendKeys({"Space"});
  ASSERT_EQ(session.WaitForExit(), 0);
  rows = SplitRows(session.Capture());
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(rows[0], "p7");
  EXPECT_EQ(rows[23], "p30");
  EXPECT_EQ(session.Capture().find(std::string(kPausePrompt)),
            std::string::npos);
}

TEST(ViewerOnTerminal, PausesWaitForAKeyAndQuitEnds) {
  ViewerBoard board;
  // No file: LASTCALL.ASC, then LASTCALL.RIP, each ending in %PA, where
  // the prompt names the bulletin it stands in.
  TmuxSession session(ViewerOn(board, {}));
  const std::string prompt = NamedPausePrompt("LASTCALL.ASC");
  ASSERT_TRUE(session.WaitForText(prompt)) << session.Capture();
  std::vector<std::string> rows = SplitRows(session.Capture());
  // Row 1 is the empty one after %CL, the pause stands on row 23.
  ASSERT_GE(rows.size(), 23u);
  EXPECT_EQ(rows[22], " " + prompt);
  EXPECT_NE(rows[9].find("Marigold Fenwick"), std::string::npos);
  EXPECT_FALSE(session.WaitForExit(300).has_value());

  // A key goes on to the .RIP, which looks the same from its own %CL on
  // and waits at its own pause (the note at the end tells it was shown).
  session.SendKeys({"Space"});
  EXPECT_FALSE(session.WaitForExit(300).has_value());
  const std::string rip_prompt = NamedPausePrompt("LASTCALL.RIP");
  ASSERT_TRUE(session.WaitForText(rip_prompt)) << session.Capture();

  session.SendKeys({"q"});
  ASSERT_EQ(session.WaitForExit(), 0);
  const std::string screen = session.Capture();
  EXPECT_EQ(screen.find(rip_prompt), std::string::npos) << screen;
  EXPECT_NE(screen.find("Marigold Fenwick"), std::string::npos) << screen;
  EXPECT_NE(screen.find("quolvarn-view: \"LASTCALL.RIP\": a RIPscrip screen, "
                        "shown as its text"),
            std::string::npos)
      << screen;
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

TEST(ViewerOnTerminal, CtrlCAtAPauseRestoresTheTerminal) {
  ViewerBoard board;
  TmuxSession session(ViewerOn(board, {"LASTCALL.ASC"}));
  ASSERT_TRUE(session.WaitForText(std::string(kPausePrompt)));
  session.SendKeys({"C-c"});
  ASSERT_EQ(session.WaitForExit(), 255);
  EXPECT_TRUE(session.WaitForText("^C", 2000)) << session.Capture();
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

TEST(ViewerOnTerminal, AMissingFileLeavesTheScreenAlone) {
  ViewerBoard board;
  TmuxOptions options = ViewerOn(board, {"missing.asc"});
  options.stdin_prefix = "echo before;";
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 1);
  const std::vector<std::string> rows = SplitRows(session.Capture());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "before");
  EXPECT_EQ(rows[1],
            "quolvarn-view: cannot read \"missing.asc\": No such file or "
            "directory (error 2)");
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

TEST(ViewerOnTerminal, InputFromAPipeDoesNotWait) {
  // Keys would come from standard input; a pipe gives none, so the file
  // is shown through to its end.
  ViewerBoard board;
  TmuxOptions options = ViewerOn(board, {"LASTCALL.ASC"});
  options.stdin_prefix = "printf '' |";
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 0);
  const std::string screen = session.Capture();
  EXPECT_NE(screen.find("Pixel Pilgrim"), std::string::npos) << screen;
  EXPECT_EQ(screen.find(std::string(kPausePrompt)), std::string::npos);
}

TEST(ViewerOnTerminal, NamesInHeadingsCannotSteerTheTerminal) {
  // A file name that would set the terminal's title and turn the text red.
  ViewerBoard board;
  const std::string name = "t\x1b]0;TITLE\x07\x1b[31mred.ASC";
  WriteFileBytes(board.dir().Join("first.ASC"), "one\r\n");
  WriteFileBytes(board.dir().Join(name), "two\r\n");
  const std::string escaped = "t\\x1B]0;TITLE\\x07\\x1B[31mred.ASC";
  for (const char* form : {"--plain", "--ansi", "--cp437"}) {
    TmuxSession session(ViewerOn(board, {form, "first.ASC", name}));
    ASSERT_EQ(session.WaitForExit(), 0) << form;
    const std::vector<std::string> rows = SplitRows(session.Capture());
    ASSERT_GE(rows.size(), 4u) << form;
    EXPECT_EQ(rows[0], "==> first.ASC <==") << form;
    EXPECT_EQ(rows[2], "==> " + escaped + " <==") << form;
    // Nothing after the heading is red.
    const std::vector<std::string> coloured =
        SplitRows(session.Capture(/*escapes=*/true));
    ASSERT_GE(coloured.size(), 4u) << form;
    EXPECT_EQ(coloured[3].find("31m"), std::string::npos) << form;
  }
  // Into a pipe or a file the name stands as it is, also when the file is
  // named from a terminal; so do the handles of the callers' list.
  const RunResult piped = board.View({"--plain", "first.ASC", name});
  EXPECT_NE(piped.output.find("==> " + name + " <==\n"), std::string::npos);
  WriteFileBytes(board.dir().Join("laston.dat"),
                 CallerLogBytes({{"2400", "\x1B]0;owned\x07", "1:00pm", 1}}));
  const RunResult list = board.View({"--callers", "--list", "laston.dat"});
  for (const auto& [args, expected] :
       {std::pair{std::vector<std::string>{"--plain", "first.ASC", name},
                  piped.output},
        std::pair{std::vector<std::string>{"--callers", "--list", "laston.dat"},
                  list.output}}) {
    std::vector<std::string> to_file = {"-o", "out"};
    to_file.insert(to_file.end(), args.begin(), args.end());
    TmuxSession session(ViewerOn(board, to_file));
    ASSERT_EQ(session.WaitForExit(), 0) << args[0];
    EXPECT_EQ(board.Read("out"), expected) << args[0];
  }
}

}  // namespace
}  // namespace quolvarn::testing
