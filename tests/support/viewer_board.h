// The sample board for the quolvarn-view tests: a copy of examples/board
// in a temporary directory with its bulletins made by the built quolvarn,
// quolvarn-view run there, and the screen model the viewer shows them on.
#ifndef QUOLVARN_TESTS_SUPPORT_VIEWER_BOARD_H_
#define QUOLVARN_TESTS_SUPPORT_VIEWER_BOARD_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "console/console.h"
#include "tests/support/run_binary.h"
#include "text/cp437.h"
#include "viewer/board_display.h"

namespace quolvarn::testing {

inline const std::string kSampleBoard =
    std::string(QUOLVARN_SOURCE_DIR) + "/examples/board";

class ViewerBoard {
 public:
  // The sample board; with `caller_log`, that laston.dat instead of its
  // own.
  explicit ViewerBoard(const std::string& caller_log = {}) {
    for (const char* name : {"QUOLVARN.CFG", "laston.dat"}) {
      WriteFileBytes(dir_.Join(name), ReadFileBytes(kSampleBoard + "/" + name));
    }
    if (!caller_log.empty())
      WriteFileBytes(dir_.Join("laston.dat"), caller_log);
    RunOptions options;
    options.directory = dir_.path();
    const RunResult made = RunQuolvarn(options);
    EXPECT_EQ(made.exit_code, 0) << made.output << made.errors;
  }
  const TempDir& dir() const { return dir_; }
  std::string Read(const std::string& name) const {
    return ReadFileBytes(dir_.Join(name));
  }
  // quolvarn-view in the board's directory, without a terminal.
  RunResult View(const std::vector<std::string>& args,
                 const std::string& input = {}) const {
    RunOptions options;
    options.directory = dir_.path();
    options.args = args;
    options.input = input;
    return RunProgram(QUOLVARN_VIEW_BINARY, options);
  }

 private:
  TempDir dir_;
};

// The picture the viewer's display rules leave on an 80 x `rows` console,
// pauses skipped.
class ModelScreen {
 public:
  explicit ModelScreen(std::string_view text, int rows = 25) : display_(rows) {
    BoardOutput output;
    ShowBoardText(console_, text, output);
  }
  const Console& console() const { return console_; }
  // Row `row` as UTF-8, trailing blanks left out.
  std::string Row(int row) const {
    std::string text;
    int last = Console::kColumns;
    while (last > 0 && console_.cell(last, row).glyph == ' ') --last;
    for (int column = 1; column <= last; ++column) {
      text += Cp437ToUtf8(console_.cell(column, row).glyph);
    }
    return text;
  }

 private:
  class RowsDisplay final : public Display {
   public:
    explicit RowsDisplay(int rows) : rows_(rows) {}
    int Rows() const override { return rows_; }
    void Show(const Console&) override {}
    void Beep() override {}
    bool IsVisible() const override { return false; }

   private:
    int rows_;
  };
  RowsDisplay display_;
  ScriptedKeys keys_;
  VirtualClock clock_;
  Console console_{display_, keys_, clock_};
};

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_VIEWER_BOARD_H_
