/*
 * Checks the reading of the configuration twice over: through LoadSettings on real files in a
 * temporary directory, and through the parser alone on bytes in memory. The file tests go through
 * the fixture's Load, which folds a kNotFound result and a thrown ProgramExit into one Loaded
 * value. Number cases put their own lines behind kTenTexts and compare with TenTextsWith, so those
 * two must stay in step. The fixture is built anew for each test, but the cases of one table share
 * its directory and console.
 */
#include "config/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "base/program_exit.h"
#include "tests/support/console_text.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/unprivileged.h"

namespace quolvarn {
namespace {

using namespace std::string_literals;
using testing::TempDir;
using testing::WriteFileBytes;

// Every entry gets its own CR LF, the last one too, so an empty string stands for an empty line.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Ten text lines as the form writes them, ahead of the two numbers.
const std::string kTenTexts = Lines(
    {"data/", "LASTCALL", "15", "01", "11", "14", "10", "12", "16", "09"});

// The values go in by position, in the order the fields are declared in Settings, and repeat the
// texts of kTenTexts; a change to one needs the same change in the other.
Settings TenTextsWith(int16_t callers, int16_t header) {
  return {"data/", "LASTCALL", "15", "01", "11",    "14",
          "10",    "12",       "16", "09", callers, header};
}

struct Loaded {
  Settings settings;
  std::optional<ProgramExit> exit;  // how the load ended, if it did not return
};

// Members are initialised in the order they are declared, so display, keys and clock must stay
// ahead of the console built from them, and errors ahead of diagnostics.
struct SettingsFixture : ::testing::Test {
  TempDir dir;
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console{display, keys, clock};
  StringErrorOutput errors;
  Diagnostics diagnostics{errors, {}};

  std::string ConfigPath() const { return dir.Join(kConfigFileName); }

  // Takes the settings by value, so a caller can start from stale ones without having them
  // changed. They are copied into the result after the catch, which means that a load ended by a
  // failure stop still hands back whatever was assigned before the throw.
  Loaded Load(Settings settings = {}) {
    Loaded loaded;
    try {
      if (LoadSettings(console, diagnostics, settings, ConfigPath()) ==
          SettingsLoad::kNotFound) {
        // A missing file is reported by return value, not by a throw; it is recorded as exit code
        // 0 with an empty message so that tests can look at one field for both endings.
        loaded.exit = ProgramExit{0, {}};
      }
    } catch (const ProgramExit& exit) {
      loaded.exit = exit;
    }
    loaded.settings = settings;
    return loaded;
  }
  Loaded LoadBytes(const std::string& bytes) {
    WriteFileBytes(ConfigPath(), bytes);
    return Load();
  }
  std::string Row(int row) const {
    return testing::TrimmedRowText(console, row);
  }
};

std::string Printable(const std::string& bytes) {
  std::string text;
  // The bytes are read as unsigned so that 0x80 prints as \x80. A negative char would be widened
  // to FFFFFF80, which does not fit the eight-byte buffer.
  for (const unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  // The limit applies to the escaped text, so a cut may fall inside an escape; this is for failure
  // messages, not for comparing.
  return text.size() > 120 ? text.substr(0, 120) + "..." : text;
}

std::string Describe(const Settings& s) {
  std::ostringstream out;
  for (const std::string* text :
       {&s.data_directory, &s.screen_name, &s.header_color, &s.frame_color,
        &s.name_color, &s.time_color, &s.baud_color, &s.new_color,
        &s.background_color, &s.credit_line_color}) {
    out << '[' << Printable(*text) << "] ";
  }
  out << s.number_of_callers << ' ' << s.header_number;
  return out.str();
}

TEST_F(SettingsFixture, TextLinesAndLineEnds) {
  const std::string long_line(300, 'L');
  // Without a CR the first field never ends. It keeps the six bytes of "a\nb\nc\n" and 249 of the
  // x's, 255 in all, and the "5" further on is not seen as a number.
  const std::string lf_only =
      "a\nb\nc\n" + std::string(300, 'x') + "\n5\n";  // one line, no CR at all
  // Literals with a NUL inside need the s suffix, or the string would stop at the NUL. Some
  // literals are split after an escape on purpose: in "\x1A" "c" the c would otherwise be read as
  // a further hexadecimal digit, and in "\0" "3" the 3 as a further octal one.
  struct {
    const char* label;
    std::string bytes;
    Settings expected;
  } cases[] = {
      {"as the form writes it", kTenTexts + Lines({"10", "3"}),
       TenTextsWith(10, 3)},
      {"twelve empty lines",
       Lines({"", "", "", "", "", "", "", "", "", "", "", ""}),
       {}},
      {"empty file", "", {}},
      {"ten lines", kTenTexts, TenTextsWith(0, 0)},
      {"fewer lines, the last without its line end",
       "dir/\r\nNAME",
       {"dir/", "NAME", "", "", "", "", "", "", "", "", 0, 0}},
      {"blanks, tabs and NULs belong to the value",
       " dir/ \r\n\tNA\0ME\r\n"s,
       {" dir/ ", "\tNA\0ME"s, "", "", "", "", "", "", "", "", 0, 0}},
      {"300 characters: 255 kept, next field from the next line",
       long_line + "\r\nNAME\r\n",
       {long_line.substr(0, 255), "NAME", "", "", "", "", "", "", "", "", 0,
        0}},
      {"CR alone ends a line",
       "dir/\rNAME\r15\r01\r11\r14\r10\r12\r16\r09\r4\r2\r",
       {"dir/", "NAME", "15", "01", "11", "14", "10", "12", "16", "09", 4, 2}},
      {"LF alone is no line end: one line",
       lf_only,
       {lf_only.substr(0, 255), "", "", "", "", "", "", "", "", "", 0, 0}},
      {"mixed: CR LF, CR, LF inside, CR LF LF, CR without LF",
       "a\r\nb\rc\nd\r\n\n\re\r\n",
       {"a", "b", "c\nd", "\n", "e", "", "", "", "", "", 0, 0}},
      {"Ctrl-Z ends all readable text",
       "a\r\nb\x1A"
       "c\r\nd\r\n" +
           Lines({"", "", "", "", "", "", "", "7", "7"}),
       {"a", "b", "", "", "", "", "", "", "", "", 0, 0}},
      {"Ctrl-Z before a number",
       kTenTexts + "\x1A"
                   "5\r\n3\r\n",
       TenTextsWith(0, 0)},
      {"NUL and control bytes before a number are skipped",
       kTenTexts + "\0\x01\x1F 5\r\n\0"
                   "3\r\n"s,
       TenTextsWith(5, 3)},
      {"empty line 11: line 12 is the count, the next number the header",
       kTenTexts + Lines({"", "7", "", "3"}), TenTextsWith(7, 3)},
      {"empty line 11 and nothing after line 12", kTenTexts + Lines({"", "7"}),
       TenTextsWith(7, 0)},
      {"a thirteenth line is ignored", kTenTexts + Lines({"6", "2", "x", "9"}),
       TenTextsWith(6, 2)},
      {"the rest of a number's line is dropped",
       kTenTexts + Lines({"5 word 8", "4 $12"}), TenTextsWith(5, 4)},
  };
  for (const auto& c : cases) {
    const Loaded loaded = LoadBytes(c.bytes);
    // ASSERT leaves the whole test at the first case that ended early, while the EXPECT below lets
    // the remaining cases run.
    ASSERT_FALSE(loaded.exit.has_value())
        << c.label << ": ended with " << loaded.exit->code;
    EXPECT_EQ(loaded.settings, c.expected)
        << c.label << "\n  got      " << Describe(loaded.settings)
        << "\n  expected " << Describe(c.expected);
  }
}

TEST_F(SettingsFixture, NumberRule) {
  // As long as the longest run of bytes taken for a number. Whatever follows these zeros falls
  // outside it, so even an "x" there does no harm and the value is 0.
  const std::string zeros32(32, '0');
  // A value must first fit 32 signed bits and is then cut to 16. So 40000 is accepted and becomes
  // 40000 - 65536 = -25536, while 2147483648 is refused, although -2147483648 passes and leaves 0.
  // Forty ones fail as well, since their first 32 digits are already too large.
  struct {
    std::string line11;
    std::optional<int16_t> expected;  // nullopt: failure stop 106
  } cases[] = {
      {"5", 5},
      {"   5", 5},
      {"\t5", 5},
      {"5 word", 5},
      {"5\tword", 5},
      {"+5", 5},
      {"$0A", 10},
      {"$0a", 10},
      {"-3", -3},
      {"0", 0},
      {"-0", 0},
      {"007", 7},
      {"-$10", -16},
      {"+$fF", 255},
      // Only the low 16 bits are kept.
      {"65537", 1},
      {"65535", -1},
      {"40000", -25536},
      {"-40000", 25536},
      {"2147483647", -1},
      {"-2147483648", 0},
      {"-$80000000", 0},
      {"$7FFFFFFF", -1},
      {"$0000000000000000000000000000001", 1},
      // At most 32 bytes make the number; the rest of the line is dropped.
      {zeros32 + "00000007", 0},
      {zeros32 + "x", 0},
      {std::string(31, '0') + "7" + "123", 7},
      {std::string(40, '1'), std::nullopt},
      // Anything but a whole number in 32 signed bits.
      {"5x", std::nullopt},
      {"x", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"-$", std::nullopt},
      {"1.5", std::nullopt},
      {"\x80", std::nullopt},
      {"\xFF", std::nullopt},
      {"5\x7F", std::nullopt},
      {"+-5", std::nullopt},
      {"5-", std::nullopt},
      {"$G", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"$-5", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$80000000", std::nullopt},
      {"$FFFFFFFF", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    const Loaded loaded = LoadBytes(kTenTexts + Lines({c.line11, "2"}));
    const std::string label = Printable(c.line11);
    if (c.expected.has_value()) {
      ASSERT_FALSE(loaded.exit.has_value()) << label;
      EXPECT_EQ(loaded.settings, TenTextsWith(*c.expected, 2))
          << label << ": " << Describe(loaded.settings);
    } else {
      ASSERT_TRUE(loaded.exit.has_value()) << label;
      EXPECT_EQ(loaded.exit->code, 106) << label;
      EXPECT_TRUE(testing::MatchesPattern(loaded.exit->message,
                                          testing::StopLinePattern(106)))
          << label << ": " << Printable(loaded.exit->message);
    }
  }
}

TEST_F(SettingsFixture, MalformedHeaderNumberStopsToo) {
  for (const std::string& tail : {"5\r\nx\r\n"s, "\r\n\r\n5\r\n1.5"s}) {
    const Loaded loaded = LoadBytes(kTenTexts + tail);
    ASSERT_TRUE(loaded.exit.has_value()) << Printable(tail);
    EXPECT_EQ(loaded.exit->code, 106) << Printable(tail);
  }
}

// The operator is told the line as an editor shows it: CR LF, CR alone and
// LF alone each end a line.
TEST_F(SettingsFixture, MalformedNumberIsReportedByFieldAndLine) {
  const std::string ten_cr_lines = "data/\rLAST\r1\r2\r3\r4\r5\r6\r16\r7\r";
  const struct {
    std::string bytes;
    std::string field;
    int line;
    std::string holds;
    int belongs_on;  // 0: found on its own line
  } cases[] = {
      {kTenTexts + "5x\r\n1\r\n", "Number of Callers", 11, "5x", 0},
      {kTenTexts + "\r\nx\r\n", "Number of Callers", 12, "x", 11},
      {ten_cr_lines + "\r\r-\r", "Number of Callers", 13, "-", 11},
      {kTenTexts + "\n\n$G", "Number of Callers", 13, "$G", 11},
      {kTenTexts + "\r\n\r\n5\r\n1.5", "Header Number", 14, "1.5", 0},
      {kTenTexts + "5\r\n\r\nabc", "Header Number", 13, "abc", 12},
  };
  for (const auto& c : cases) {
    const Loaded loaded = LoadBytes(c.bytes);
    ASSERT_TRUE(loaded.exit.has_value()) << Printable(c.bytes);
    EXPECT_EQ(loaded.exit->code, 106);
    const std::vector<std::string>& report = loaded.exit->report;
    // The report has a line for the place and one for the form of a number; a third comes between
    // them only when empty lines were crossed. The size is asserted because report[1] is read
    // below.
    ASSERT_EQ(report.size(), c.belongs_on != 0 ? 3u : 2u) << Printable(c.bytes);
    // rfind with position 0 tests for a prefix. The beginning and the end are compared apart
    // because the temporary folder's path stands between them.
    EXPECT_EQ(report[0].rfind("cannot read " + c.field + " from \"", 0), 0u)
        << report[0];
    EXPECT_TRUE(report[0].ends_with("QUOLVARN.CFG\": line " +
                                    std::to_string(c.line) + " holds \"" +
                                    c.holds + "\", which is not a number"))
        << report[0];
    if (c.belongs_on != 0) {
      EXPECT_EQ(report[1], c.field + " belongs on line " +
                               std::to_string(c.belongs_on) +
                               ", which is empty: a number is looked for "
                               "across empty lines");
    }
  }
}

TEST_F(SettingsFixture, EveryFieldIsOverwrittenOnReload) {
  Settings stale = TenTextsWith(9, 9);
  stale.data_directory = "old/";
  WriteFileBytes(ConfigPath(), "only/\r\n");
  const Loaded loaded = Load(stale);
  ASSERT_FALSE(loaded.exit.has_value());
  EXPECT_EQ(loaded.settings,
            (Settings{"only/", "", "", "", "", "", "", "", "", "", 0, 0}));
}

TEST_F(SettingsFixture, FoundUnderAnotherCapitalisationButExactNameFirst) {
  WriteFileBytes(dir.Join("quolvarn.cfg"), kTenTexts + Lines({"4", "1"}));
  Loaded loaded = Load();
  ASSERT_FALSE(loaded.exit.has_value());
  EXPECT_EQ(loaded.settings, TenTextsWith(4, 1));

  // Both spellings now exist side by side; the differing numbers, 4 and 1 against 6 and 2, tell
  // which file was read.
  WriteFileBytes(ConfigPath(), kTenTexts + Lines({"6", "2"}));
  loaded = Load();
  ASSERT_FALSE(loaded.exit.has_value());
  EXPECT_EQ(loaded.settings, TenTextsWith(6, 2));
}

// The three lines in light red, the last two blinking; exit code 0 and no
// failure line; the colour stays as the message left it.
void ExpectNotFoundMessage(const SettingsFixture& f, const Loaded& loaded,
                           const std::string& label) {
  // A failed ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_TRUE(loaded.exit.has_value()) << label;
  EXPECT_EQ(loaded.exit->code, 0) << label;
  EXPECT_EQ(loaded.exit->message, "") << label;
  // The message sets colours 12 and 28. The first gives attribute 0x0C; the second is 12 with
  // blinking, which in the attribute is the top bit: 0x80 + 0x0C = 0x8C.
  const struct {
    const char* text;
    uint8_t attr;
  } rows[] = {{"QUOLVARN.CFG NOT Found!", 0x0C},
              {"PROGRAM ABORTING!", 0x8C},
              {"Run QUOLVARN ? for a list of options.", 0x8C}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.Row(i + 1), rows[i].text) << label;
    // Screen positions count from 1 and the column comes first, so this is the first character of
    // each row.
    EXPECT_EQ(f.console.cell(1, i + 1).attr, rows[i].attr) << label;
  }
  EXPECT_EQ(f.Row(4), "") << label;
  EXPECT_EQ(f.console.cursor_row(), 4) << label;
  EXPECT_EQ(f.console.cursor_column(), 1) << label;
  EXPECT_EQ(f.console.text_attr(), 0x8C) << label;
  // The not-found path returns before anything is parsed, so the settings are still the defaults
  // that Load started from.
  EXPECT_EQ(loaded.settings, Settings{}) << label;
}

TEST_F(SettingsFixture, MissingFileShowsTheMessageAndEndsWithZero) {
  ExpectNotFoundMessage(*this, Load(), "missing");
}

TEST_F(SettingsFixture, UnopenableFileShowsTheMessage) {
  // Here the name exists but is a directory, so the file cannot be opened for reading; the screen
  // and exit code are expected to be the same as for a missing file.
  ASSERT_EQ(mkdir(ConfigPath().c_str(), 0755), 0);
  ExpectNotFoundMessage(*this, Load(), "a directory of that name");
}

TEST_F(SettingsFixture, UnreadableFileShowsTheMessage) {
  // Root reads any file: the load runs as "nobody" then. It runs in a
  // child process, which prints its own failures and counts them in its
  // exit code.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  WriteFileBytes(ConfigPath(), kTenTexts);
  // Mode 0 refuses the file itself, while 0755 on the folder still lets another user reach it.
  ASSERT_EQ(chmod(ConfigPath().c_str(), 0), 0);
  EXPECT_EQ(testing::RunAsUnprivileged([&] {
              ExpectNotFoundMessage(*this, Load(), "no read permission");
              // Failures recorded in the child are not seen by the parent's test, so they are
              // passed on as exit code 1.
              return HasFailure() ? 1 : 0;
            }),
            0);
}

// Bytes this thread has read through system calls so far.
std::optional<int64_t> BytesReadByThisThread() {
  // Linux lists one "name: value" pair a line here, and the extraction leaves the colon on the
  // key. Where the file is absent the loop does not run and the result is nullopt.
  std::ifstream io("/proc/thread-self/io");
  std::string key;
  int64_t value;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

TEST_F(SettingsFixture, ReadsOnlyAsFarAsTheTwelveLinesOfABigFile) {
  // A megabyte of garbage: pseudo-random bytes from a fixed seed without a
  // Ctrl-Z (which would end the reading at once), once behind twelve good
  // lines and once on its own.
  std::string garbage(1 << 20, '\0');
  uint32_t state = 12345;
  for (char& c : garbage) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run, and with it
    // the stop 106 expected for the garbage alone. The top byte of the state is used.
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
    if (c == 26) c = 27;
  }
  struct {
    const char* label;
    std::string bytes;
    std::optional<Settings> expected;  // nullopt: failure stop 106
  } cases[] = {
      {"twelve lines, then garbage", kTenTexts + Lines({"8", "5"}) + garbage,
       TenTextsWith(8, 5)},
      {"garbage alone", garbage, std::nullopt},
  };
  for (const auto& c : cases) {
    WriteFileBytes(ConfigPath(), c.bytes);
    const std::optional<int64_t> before = BytesReadByThisThread();
    if (!before.has_value()) GTEST_SKIP() << "no /proc/thread-self/io here";
    const Loaded loaded = Load();
    const std::optional<int64_t> after = BytesReadByThisThread();
    ASSERT_TRUE(after.has_value());
    // The difference also counts the reading of the counter file and any buffering. 64 KiB leaves
    // room for that, yet is far below the megabyte that reading the whole file would add.
    EXPECT_LT(*after - *before, 64 * 1024) << c.label;
    if (c.expected.has_value()) {
      ASSERT_FALSE(loaded.exit.has_value()) << c.label;
      EXPECT_EQ(loaded.settings, *c.expected) << c.label;
    } else {
      ASSERT_TRUE(loaded.exit.has_value()) << c.label;
      EXPECT_EQ(loaded.exit->code, 106) << c.label;
    }
  }
}

// The parse alone, on bytes: fed whole or a byte at a time it gives the
// same, and it says which field failed on which line.
TEST(ParseSettings, BytesToSettingsOrAFailureWithLineAndField) {
  const struct {
    const char* label;
    std::string bytes;
    std::optional<Settings> settings;
    SettingsFailure failure;  // when there are no settings
  } cases[] = {
      {"twelve lines", kTenTexts + Lines({"8", "5"}), TenTextsWith(8, 5), {}},
      {"a Ctrl-Z ends the text",
       kTenTexts + "8\x1A\r\n5\r\n",
       TenTextsWith(8, 0),
       {}},
      {"hexadecimal, and only the low 16 bits",
       kTenTexts + Lines({"$10", "65537"}),
       TenTextsWith(16, 1),
       {}},
      {"not a number",
       kTenTexts + Lines({"ten", "5"}),
       std::nullopt,
       {"Number of Callers", 11, 11, "ten"}},
      {"found across empty lines",
       kTenTexts + Lines({"8", "", "", "x5"}),
       std::nullopt,
       {"Header Number", 12, 14, "x5"}},
  };
  for (const auto& c : cases) {
    const ParsedSettings whole = ParseSettings(c.bytes);
    SettingsParser parser;
    for (const char byte : c.bytes) {
      if (!parser.Take(std::string_view(&byte, 1))) break;
    }
    // After a Ctrl-Z, Take has already called Finish. This second call is harmless: the parser is
    // done, so no number is ended again and the same result comes back.
    const ParsedSettings bytewise = parser.Finish();
    for (const ParsedSettings* parsed : {&whole, &bytewise}) {
      if (c.settings.has_value()) {
        EXPECT_FALSE(parsed->failure.has_value()) << c.label;
        EXPECT_EQ(parsed->settings, *c.settings) << c.label;
        continue;
      }
      ASSERT_TRUE(parsed->failure.has_value()) << c.label;
      EXPECT_EQ(parsed->failure->field, c.failure.field) << c.label;
      EXPECT_EQ(parsed->failure->field_line, c.failure.field_line) << c.label;
      EXPECT_EQ(parsed->failure->line, c.failure.line) << c.label;
      EXPECT_EQ(parsed->failure->text, c.failure.text) << c.label;
    }
  }
}

}  // namespace
}  // namespace quolvarn
