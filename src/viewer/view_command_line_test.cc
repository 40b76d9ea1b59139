/*
 * Argument vectors go to ParseViewCommandLine as literals, without the program name, and the
 * resulting options or the exact error line are compared with tables. The last test instead pulls
 * numbers out of two texts, the usage string and the manual page source, and holds both against
 * one set of codes, so a new exit code must go into the set and both texts together. It opens the
 * page under QUOLVARN_SOURCE_DIR, so it needs the source tree when it runs.
 */
#include "viewer/view_command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/program_exit.h"
#include "report/program_end.h"

namespace quolvarn {
namespace {

TEST(ViewCommandLine, OptionsAndFiles) {
  // --cp437 with no format turns kAutomatic into kAnsi, while after --plain the output stays
  // kPlain. After "--", even "--html" is a file name.
  struct Case {
    std::vector<std::string> args;
    ViewOutput output;
    bool cp437;
    std::vector<std::string> files;
  } cases[] = {
      {{}, ViewOutput::kAutomatic, false, {}},
      {{"A.ASC", "-"}, ViewOutput::kAutomatic, false, {"A.ASC", "-"}},
      {{"--ansi", "A.ASC"}, ViewOutput::kAnsi, false, {"A.ASC"}},
      {{"A.ASC", "--cp437"}, ViewOutput::kAnsi, true, {"A.ASC"}},
      {{"--plain", "--cp437"}, ViewOutput::kPlain, true, {}},
      {{"--html"}, ViewOutput::kHtml, false, {}},
      {{"--png", "-o", "A.PNG", "A.ASC"}, ViewOutput::kPng, false, {"A.ASC"}},
      {{"--", "--html", "-x"}, ViewOutput::kAutomatic, false, {"--html", "-x"}},
  };
  for (const Case& c : cases) {
    const ViewCommandLine parsed = ParseViewCommandLine(c.args);
    EXPECT_EQ(parsed.error, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed.options.output, c.output)
        << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed.options.cp437, c.cp437)
        << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed.options.files, c.files)
        << ::testing::PrintToString(c.args);
  }
  // --list passes here because --callers is given too; alone it is a mistake.
  const ViewCommandLine callers =
      ParseViewCommandLine({"--no-pause", "--callers", "--list", "log"});
  EXPECT_TRUE(callers.options.no_pause);
  EXPECT_TRUE(callers.options.callers);
  EXPECT_TRUE(callers.options.list);
  EXPECT_TRUE(ParseViewCommandLine({"-h"}).options.help);
  // "-" as the value of -o is stored as an empty string, the same as no -o at all, which RunView
  // takes as standard output.
  EXPECT_EQ(ParseViewCommandLine({"-o", "-", "A"}).options.output_file, "");
  EXPECT_EQ(ParseViewCommandLine({"--output=B.PNG"}).options.output_file,
            "B.PNG");
  // --help and --version win over conflicts among the other options.
  EXPECT_TRUE(
      ParseViewCommandLine({"--version", "--ansi", "--html"}).error.empty());
}

TEST(ViewCommandLine, MistakesAreOneLine) {
  // Messages are compared whole, so rewording one means changing its row. "--output=" with nothing
  // after the sign is refused even when a file follows: A.ASC is not taken as its value.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\" (see quolvarn-view --help)"},
      {{"-x", "A.ASC"}, "unknown option \"-x\" (see quolvarn-view --help)"},
      {{"--ansi", "--html"},
       "--plain, --ansi, --html and --png exclude each other"},
      {{"--png", "--plain"},
       "--plain, --ansi, --html and --png exclude each other"},
      {{"--png", "--cp437"},
       "--cp437 does not go with --png (a picture has no text)"},
      {{"--png", "-o"}, "-o needs the name of a file"},
      {{"--output=", "A.ASC"}, "--output= needs the name of a file"},
      {{"--callers", "--png"},
       "--callers writes a table or a list, not a picture"},
      {{"--html", "--cp437"},
       "--cp437 does not go with --html (a web page is UTF-8)"},
      {{"--list"}, "--list goes with --callers"},
      {{"--callers", "--ansi"},
       "--callers writes a table or a list, not a picture"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseViewCommandLine(c.args).error, c.error)
        << ::testing::PrintToString(c.args);
  }
}

// Every exit code the program has is told by --help and by the manual
// page, and neither names one it does not have.
TEST(ViewCommandLine, HelpAndManualPageTellEveryExitCode) {
  // 0, 1 and 2 are written out because view_main.cc keeps its names for them in an unnamed
  // namespace.
  const std::set<int> codes = {
      0, 1, 2, kUnexpectedErrorExitCode, kHeapOverflowExitCode, kBreakExitCode};
  const std::string usage(ViewUsage());
  const size_t paragraph = usage.find("Exit status:");
  // Fatal, since substr(paragraph) below would throw on npos.
  ASSERT_NE(paragraph, std::string::npos) << usage;
  std::set<int> in_help;
  // The scan runs to the end of the text, so any number after the heading counts as an exit code.
  for (size_t i = paragraph; i < usage.size();) {
    if (!std::isdigit(static_cast<unsigned char>(usage[i]))) {
      ++i;
      continue;
    }
    // A run of digits is one number: "12" gives 12, not 1 and 2.
    size_t end = i;
    while (end < usage.size() &&
           std::isdigit(static_cast<unsigned char>(usage[end]))) {
      ++end;
    }
    in_help.insert(std::stoi(usage.substr(i, end - i)));
    i = end;
  }
  EXPECT_EQ(in_help, codes) << usage.substr(paragraph);

  std::ifstream page(std::string(QUOLVARN_SOURCE_DIR) +
                     "/doc/man/quolvarn-view.1");
  ASSERT_TRUE(page) << "doc/man/quolvarn-view.1";
  std::set<int> in_page;
  bool in_section = false;
  for (std::string line; std::getline(page, line);) {
    // Each .SH line switches the section on or off, so the next heading ends it; the heading must
    // match exactly.
    if (line.starts_with(".SH")) in_section = line == ".SH EXIT STATUS";
    // ".B " fills indexes 0 to 2, so the size check makes line[3] valid: ".B 2" gives 2, and bold
    // words are passed over.
    if (in_section && line.starts_with(".B ") && line.size() > 3 &&
        std::isdigit(static_cast<unsigned char>(line[3]))) {
      in_page.insert(std::stoi(line.substr(3)));
    }
  }
  EXPECT_EQ(in_page, codes);
}

}  // namespace
}  // namespace quolvarn
