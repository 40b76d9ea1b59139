// Keys given to QUOLVARN MAKECFG in advance, as a file or a pipe on
// standard input: the keys as a sysop types them, with each line end as
// Enter in the Unix way (LF, CR LF or a lone CR), or one answer a line, the
// line end after a field that ends by itself on its last character being
// that field's own.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

// The two text fields end with Enter; the eight colours, the credit line
// colour and the number of callers end by themselves on their second
// digit, the header number on its only one. The Data Directory fills all
// of its 36 cells, so it ends by itself too.
constexpr char kDataDirectory[] = "/home/bbs/boards/quillmoor/data/lst/";
constexpr char kWritten[] =
    "/home/bbs/boards/quillmoor/data/lst/\r\nLASTCALL\r\n15\r\n01\r\n11\r\n"
    "14\r\n10\r\n12\r\n16\r\n09\r\n11\r\n3\r\n";

std::string KeysWith(const std::string& enter) {
  static_assert(sizeof kDataDirectory - 1 == 36);
  return std::string(kDataDirectory) + "LASTCALL" + enter + "1501111410121609" +
         "11" + "3" + enter;
}

TEST(FormKeysEndToEnd, AKeysFileWithAnyLineEndsMakesTheFile) {
  const struct {
    const char* name;
    std::string keys;
  } kCases[] = {
      {"LF", KeysWith("\n")},
      {"CR LF", KeysWith("\r\n")},
      {"CR", KeysWith("\r")},
  };
  for (const auto& c : kCases) {
    for (const bool from_file : {true, false}) {
      const std::string where =
          std::string(c.name) + (from_file ? ", a file" : ", a pipe");
      TempDir board;
      RunOptions options;
      options.directory = board.path();
      RunResult result;
      if (from_file) {
        WriteFileBytes(board.Join("keys.txt"), c.keys);
        options.args = {"-c", "exec \"$0\" MAKECFG <keys.txt", QUOLVARN_BINARY};
        result = RunProgram("/bin/sh", options);
      } else {
        options.args = {"MAKECFG"};
        options.input = c.keys;
        result = RunQuolvarn(options);
      }
      EXPECT_EQ(result.exit_code, 1) << where << "\n" << result.errors;
      EXPECT_EQ(result.output, "") << where;
      EXPECT_EQ(ReadFileBytes(board.Join("QUOLVARN.CFG")), kWritten) << where;
    }
  }
}

// The form run with `keys` on standard input: a pipe, or (`from_file`) a
// file of them.
RunResult Makecfg(const TempDir& board, const std::string& keys,
                  bool from_file = false) {
  RunOptions options;
  options.directory = board.path();
  if (!from_file) {
    options.args = {"MAKECFG"};
    options.input = keys;
    return RunQuolvarn(options);
  }
  WriteFileBytes(board.Join("keys.txt"), keys);
  options.args = {"-c", "exec \"$0\" MAKECFG <keys.txt", QUOLVARN_BINARY};
  return RunProgram("/bin/sh", options);
}

TEST(FormKeysEndToEnd, OneLineAnswersOneFieldFromAFileOrAPipe) {
  // One answer a line, as a script writes them: the line end right after a
  // field that its line filled (the 36 characters of the Data Directory,
  // every two-digit colour) ends that field, not the next one.
  const std::string one_a_line = std::string(kDataDirectory) +
                                 "\nLASTCALL\n15\n01\n11\n14\n10\n12\n16\n"
                                 "09\n11\n3\n";
  for (const bool from_file : {false, true}) {
    TempDir board;
    const RunResult result = Makecfg(board, one_a_line, from_file);
    EXPECT_EQ(result.exit_code, 1) << from_file << ": " << result.errors;
    EXPECT_EQ(result.errors, "") << from_file;
    EXPECT_EQ(ReadFileBytes(board.Join("QUOLVARN.CFG")), kWritten) << from_file;
  }
}

TEST(FormKeysEndToEnd, OnlyTheOneLineEndAfterAFullFieldIsItsOwn) {
  // An empty line after "01" is the next field's Enter: Name Color empty.
  TempDir board;
  const RunResult result =
      Makecfg(board, "\nLASTCALL\n15\n01\n\n14\n10\n12\n16\n09\n11\n3\n");
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_EQ(ReadFileBytes(board.Join("QUOLVARN.CFG")),
            "\r\nLASTCALL\r\n15\r\n01\r\n\r\n14\r\n10\r\n12\r\n16\r\n09\r\n"
            "11\r\n3\r\n");
}

TEST(FormKeysEndToEnd, RunningOutOfKeysNamesTheFieldThatWaited) {
  TempDir board;
  const RunResult result = Makecfg(board, "DATA\\\nMISC\\LASTCALL\n11\n09\n");
  EXPECT_EQ(result.exit_code, 255);
  EXPECT_EQ(result.errors,
            "quolvarn: the keys ran out (end of input) while the form waited "
            "for Name Color (field 5 of 12): QUOLVARN.CFG is not written\n");
  EXPECT_FALSE(FileExists(board.Join("QUOLVARN.CFG")));
}

}  // namespace
}  // namespace quolvarn::testing
