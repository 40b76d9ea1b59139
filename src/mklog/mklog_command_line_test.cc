/*
 * Checks the command line parser with two tables, one of lines it accepts and one of lines it
 * refuses. Each row is parsed afresh and compared field by field, with EXPECT rather than ASSERT,
 * so one wrong row does not hide the rows after it.
 */
#include "mklog/mklog_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quolvarn {
namespace {

// Options in any order before or between the operands, values after a
// blank or "=", "-" an operand, "--" the end of the options.
TEST(MklogCommandLine, ReadsOptionsAndOperandsInAnyOrder) {
  // The last row shows both uses of a dash: "-" is the separator's value, and after "--" the
  // arguments "-f" and "--add" are plain operands, so force stays false. In the row before it, the
  // skipped column "-" still counts, which makes 2 columns.
  const struct {
    std::vector<std::string> args;
    MklogAction action;
    std::string list, log;
    bool force;
    size_t keep;  // 0: none
    char separator;
    size_t columns;
  } cases[] = {
      {{"a.txt", "b.dat"},
       MklogAction::kMake,
       "a.txt",
       "b.dat",
       false,
       0,
       '|',
       4},
      {{"a.txt", "-f", "b.dat"},
       MklogAction::kMake,
       "a.txt",
       "b.dat",
       true,
       0,
       '|',
       4},
      {{"--add", "--keep=100", "-", "b.dat"},
       MklogAction::kAdd,
       "-",
       "b.dat",
       false,
       100,
       '|',
       4},
      {{"--keep", "7", "--add", "x", "y"},
       MklogAction::kAdd,
       "x",
       "y",
       false,
       7,
       '|',
       4},
      {{"--separator", ";", "--fields=-,handle", "x", "y"},
       MklogAction::kMake,
       "x",
       "y",
       false,
       0,
       ';',
       2},
      {{"--separator=-", "--", "-f", "--add"},
       MklogAction::kMake,
       "-f",
       "--add",
       false,
       0,
       '-',
       4},
  };
  for (const auto& c : cases) {
    const MklogCommandLine line = ParseMklogCommandLine(c.args);
    const std::string shown = c.args.front() + " ...";
    // The misuse text is printed too, so that a line refused by mistake shows the parser's reason.
    EXPECT_EQ(line.action, c.action) << shown << ": " << line.misuse;
    EXPECT_EQ(line.list, c.list) << shown;
    EXPECT_EQ(line.log, c.log) << shown;
    EXPECT_EQ(line.force, c.force) << shown;
    // Zero can stand for an absent count because the parser refuses "--keep 0".
    EXPECT_EQ(line.keep.value_or(0), c.keep) << shown;
    EXPECT_EQ(line.format.separator, c.separator) << shown;
    EXPECT_EQ(line.format.columns.size(), c.columns) << shown;
  }
}

TEST(MklogCommandLine, SaysWhatIsWrong) {
  // The two --keep rows fail at different checks: "x" is no digit, while "10000000" has eight
  // digits and is refused for its length. "-h" is unknown here because it counts as help only when
  // it is the sole argument.
  const struct {
    std::vector<std::string> args;
    std::string misuse;  // empty: only the shape of the line is wrong
  } cases[] = {
      {{"a"}, ""},
      {{"a", "b", "c"}, ""},
      {{"-h", "a"}, "unknown option \"-h\""},
      {{"--force=yes", "a", "b"}, "--force takes no value"},
      {{"--add", "--keep", "x", "a", "b"},
       "--keep needs a number of records from 1 to 9999999, not \"x\""},
      {{"--add", "--keep", "10000000", "a", "b"},
       "--keep needs a number of records from 1 to 9999999, not "
       "\"10000000\""},
      {{"--separator=", "a", "b"},
       "--separator needs one character (not a line end), not \"\""},
      {{"--fields", "handle,handle", "a", "b"},
       "--fields \"handle,handle\": handle is named twice"},
  };
  for (const auto& c : cases) {
    const MklogCommandLine line = ParseMklogCommandLine(c.args);
    EXPECT_EQ(line.action, MklogAction::kMisused) << c.args.front();
    EXPECT_EQ(line.misuse, c.misuse) << c.args.front();
  }
}

}  // namespace
}  // namespace quolvarn
