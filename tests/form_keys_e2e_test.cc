// Keys given to QUOLVARN MAKECFG in advance, as a file or a pipe on
// standard input: the keys as a sysop types them, with each line end as
// Enter in the Unix way (LF, CR LF or a lone CR), and no Enter after a
// field that ends by itself on its last character.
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

TEST(FormKeysEndToEnd, AnEnterAfterAFullFieldGoesToTheNextField) {
  // The keys file holds the keys as typed: an Enter after the Data
  // Directory's 36th character is taken by the Screen Name, which then
  // stays empty.
  TempDir board;
  RunOptions options;
  options.directory = board.path();
  WriteFileBytes(board.Join("keys.txt"),
                 std::string(kDataDirectory) + "\n" + "1501111410121609113");
  options.args = {"-c", "exec \"$0\" MAKECFG <keys.txt", QUOLVARN_BINARY};
  const RunResult result = RunProgram("/bin/sh", options);
  EXPECT_EQ(result.exit_code, 1) << result.errors;
  EXPECT_EQ(ReadFileBytes(board.Join("QUOLVARN.CFG")),
            "/home/bbs/boards/quillmoor/data/lst/\r\n\r\n15\r\n01\r\n11\r\n"
            "14\r\n10\r\n12\r\n16\r\n09\r\n11\r\n3\r\n");
}

}  // namespace
}  // namespace quolvarn::testing
