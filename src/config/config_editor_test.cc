#include "config/config_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/program_exit.h"
#include "config/settings.h"
#include "tests/support/console_text.h"
#include "tests/support/recording_display.h"
#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::FileExists;
using ::quolvarn::testing::Picture;
using ::quolvarn::testing::ReadFileBytes;
using ::quolvarn::testing::RecordingDisplay;
using ::quolvarn::testing::RowText;
using ::quolvarn::testing::TempDir;
using ::quolvarn::testing::WriteFileBytes;

struct Form {
  VirtualClock clock;
  RecordingDisplay display{clock};
  ScriptedKeys keys;
  Console console{display, keys, clock};
  StringErrorOutput errors;
  Diagnostics diagnostics{errors, {}};
  TempDir dir;
  std::string path = dir.Join("QUOLVARN.CFG");

  // The form's way out: exit code and failure message.
  ProgramExit Run(std::string_view typed) {
    for (char c : typed)
      keys.Add({KeyRead::Kind::kCode, static_cast<uint8_t>(c)});
    try {
      return {RunConfigEditor(console, diagnostics, path), {}};
    } catch (const ProgramExit& exit) {
      return exit;
    }
  }

  std::string Text(int row, int from = 1, int to = 80) const {
    return RowText(console, row, from, to);
  }
  // The screen as it stood at the first key read: the fifth picture with
  // the cursor on the first field and its dots drawn, after the four of
  // the flash. The whole form must be there before the first field is
  // edited.
  const Picture* FirstWait() const {
    int shows_on_field_one = 0;
    for (const Picture& picture : display.pictures) {
      if (picture.cursor_row == 5 && picture.cell(26, 5).glyph == 0xFA &&
          ++shows_on_field_one == 5) {
        return &picture;
      }
    }
    return nullptr;
  }
  // The attributes of columns `from` to `to` when they are all equal, else
  // -1.
  int Attr(int row, int from, int to) const {
    const uint8_t attr = console.cell(from, row).attr;
    for (int column = from; column <= to; ++column) {
      if (console.cell(column, row).attr != attr) return -1;
    }
    return attr;
  }
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

const char* const kLabels[12] = {
    "Data Directory:",    "Screen Name & Path:", "Header Color:",
    "Frame Color:",       "Name Color:",         "Time Color:",
    "Baud Color:",        "New Color:",          "BackGround Color:",
    "Credit Line Color:", "Number of Callers:",  "Header Number:"};

TEST(ConfigEditor, EnterOnEveryFieldWritesTwelveEmptyLines) {
  Form form;
  const ProgramExit exit = form.Run(std::string(12, '\r'));
  EXPECT_EQ(exit.code, 1);
  EXPECT_EQ(exit.message, "");
  EXPECT_EQ(ReadFileBytes(form.path), Lines(std::vector<std::string>(12)));
  EXPECT_EQ(form.keys.reads(), 12);
}

TEST(ConfigEditor, DrawsTheTitleBoxAndTheFieldBoxInTheirColours) {
  Form form;
  ASSERT_EQ(form.Run(std::string(12, '\r')).code, 1);
  const std::string top = "        \xDA" + std::string(53, '\xC4') + "\xBF";
  const std::string bottom = "        \xC0" + std::string(53, '\xC4') + "\xD9";
  for (int row : {1, 4}) {
    EXPECT_EQ(form.Text(row, 1, 63), top) << row;
    EXPECT_EQ(form.Attr(row, 1, 63), 0x08) << row;
  }
  for (int row : {3, 17}) {
    EXPECT_EQ(form.Text(row, 1, 63), bottom) << row;
    EXPECT_EQ(form.Attr(row, 1, 63), 0x08) << row;
  }
  EXPECT_EQ(form.Text(2, 1, 63),
            "        \xB3              Make Configuration Utility             "
            "\xB3");
  EXPECT_EQ(form.Attr(2, 1, 9), 0x08);
  EXPECT_EQ(form.Attr(2, 10, 62), 0x0D);
  EXPECT_EQ(form.Attr(2, 63, 63), 0x08);
  for (int i = 0; i < 12; ++i) {
    const int row = 5 + i;
    std::string label = kLabels[i];
    const int end = 10 + static_cast<int>(label.size());  // the colon
    EXPECT_EQ(form.Text(row, 1, 10), "        \xB3 ") << row;
    EXPECT_EQ(form.Attr(row, 1, 10), 0x08) << row;
    EXPECT_EQ(form.Text(row, 11, end), label) << row;
    EXPECT_EQ(form.Attr(row, 11, end), 0x05) << row;
    // The field's cells were last drawn blank, in 7 on 0.
    EXPECT_EQ(form.Text(row, end + 1, 62), std::string(62 - end, ' ')) << row;
    EXPECT_EQ(form.Text(row, 63, 63), "\xB3") << row;
    EXPECT_EQ(form.Attr(row, 63, 63), 0x08) << row;
  }
  // Nothing right of the boxes, nothing on row 18.
  for (int row = 1; row <= 18; ++row) {
    EXPECT_EQ(form.Text(row, 64, 80), std::string(17, ' ')) << row;
  }
  EXPECT_EQ(form.Text(18), std::string(80, ' '));
  EXPECT_EQ(form.Text(19, 1, 46),
            "Configuration file QUOLVARN.CFG has been made!");
  EXPECT_EQ(form.Attr(19, 1, 46), 0x0D);
  EXPECT_EQ(form.Text(19, 47, 80), std::string(34, ' '));
  EXPECT_EQ(form.Text(20), std::string(80, ' '));
  EXPECT_EQ(form.console.cursor_column(), 1);
  EXPECT_EQ(form.console.cursor_row(), 21);
  EXPECT_EQ(form.console.text_attr(), 0x07);
}

TEST(ConfigEditor, TheWholeFormStandsBeforeTheFirstFieldWaits) {
  Form form;
  ASSERT_EQ(form.Run(std::string(12, '\r')).code, 1);
  const Picture* first_wait = form.FirstWait();
  ASSERT_NE(first_wait, nullptr);
  const Picture& screen = *first_wait;
  EXPECT_EQ(screen.Text(17, 9, 9), "\xC0");
  EXPECT_EQ(screen.Text(16, 11, 24), "Header Number:");
  // The first field: 36 dots in 7 on 0 from column 26; the others not yet
  // drawn.
  EXPECT_EQ(screen.Text(5, 26, 62), std::string(36, '\xFA') + " ");
  for (int column = 26; column <= 61; ++column) {
    EXPECT_EQ(screen.cell(column, 5).attr, 0x07) << column;
  }
  EXPECT_EQ(screen.Text(6, 30, 62), std::string(33, ' '));
}

TEST(ConfigEditor, TypedValuesGoToTheFileAndStayOnTheScreen) {
  Form form;
  // Colour fields end on their second digit, the Header Number on its
  // first; Backspace and Ctrl-X edit on the way; letters in number fields
  // and the bar in text fields are not taken.
  const std::string typed =
      "C:\\BBS\\DATA\\|\r"     // Data Directory
      "C:\\BBS\\MISC\\LAST\r"  // Screen Name & Path
      "1x5"                    // Header Color: 15
      "01"                     // Frame Color
      "9\b11"                  // Name Color: 11
      "7\x18"
      "14"   // Time Color: 14
      "1\r"  // Baud Color: 1
      "\r"   // New Color: empty
      "00"   // BackGround Color: 00
      "09"   // Credit Line Color
      "10"   // Number of Callers
      "3";   // Header Number
  const ProgramExit exit = form.Run(typed);
  ASSERT_EQ(exit.code, 1);
  EXPECT_EQ(ReadFileBytes(form.path),
            Lines({"C:\\BBS\\DATA\\", "C:\\BBS\\MISC\\LAST", "15", "01", "11",
                   "14", "1", "", "16", "09", "10", "3"}));
  EXPECT_EQ(form.keys.reads(), static_cast<int>(typed.size()));
  const struct {
    int row;
    int column;
    const char* shown;
  } fields[] = {
      {5, 26, "C:\\BBS\\DATA\\"},
      {6, 30, "C:\\BBS\\MISC\\LAST"},
      {7, 24, "15"},
      {8, 23, "01"},
      {9, 22, "11"},
      {10, 22, "14"},
      {11, 22, "1 "},
      {12, 21, "  "},
      {13, 28, "00"},
      {14, 29, "09"},
      {15, 29, "10"},
      {16, 25, "3"},
  };
  for (const auto& f : fields) {
    const int last =
        f.column + static_cast<int>(std::string(f.shown).size()) - 1;
    EXPECT_EQ(form.Text(f.row, f.column, last), f.shown) << f.row;
    EXPECT_EQ(form.Attr(f.row, f.column, last), 0x07) << f.row;
  }
}

TEST(ConfigEditor, FreeTextFieldsEndByThemselvesOnTheirLastCell) {
  Form form;
  // 36 characters fill the Data Directory; the four after them begin the
  // Screen Name & Path, which ends on its 32nd.
  const std::string typed =
      std::string(40, 'd') + std::string(28, 's') + std::string(10, '\r');
  ASSERT_EQ(form.Run(typed).code, 1);
  std::vector<std::string> lines(12);
  lines[0] = std::string(36, 'd');
  lines[1] = std::string(4, 'd') + std::string(28, 's');
  EXPECT_EQ(ReadFileBytes(form.path), Lines(lines));
  EXPECT_EQ(form.keys.reads(), static_cast<int>(typed.size()));
}

TEST(ConfigEditor, BlackBackgroundBecomes16InTheFileOnly) {
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {{"0\r", "16"}, {"00", "16"}, {"08", "16"}, {"8\r", "8"},
               {"16", "16"},  {"\r", ""},   {"07", "07"}, {"80", "80"}};
  for (const auto& c : cases) {
    Form form;
    const std::string typed = std::string(8, '\r') + c.typed + "\r\r\r";
    ASSERT_EQ(form.Run(typed).code, 1) << c.typed;
    std::vector<std::string> lines(12);
    lines[8] = c.written;
    EXPECT_EQ(ReadFileBytes(form.path), Lines(lines)) << c.typed;
    std::string shown = c.typed;
    if (shown.back() == '\r') shown.pop_back();
    shown.resize(2, ' ');
    EXPECT_EQ(form.Text(13, 28, 29), shown) << c.typed;
  }
}

TEST(ConfigEditor, ReplacesAnExistingFileWithoutAsking) {
  Form form;
  WriteFileBytes(form.path, "old contents that are much longer\r\n");
  ASSERT_EQ(form.Run(std::string(11, '\r') + "7").code, 1);
  std::vector<std::string> lines(12);
  lines[11] = "7";
  EXPECT_EQ(ReadFileBytes(form.path), Lines(lines));
}

TEST(ConfigEditor, AFileThatCannotBeMadeStopsWithoutTheMessage) {
  // A directory in the file's place refuses the file even to root.
  Form form;
  form.path = form.dir.Join("sub");
  ASSERT_EQ(mkdir(form.path.c_str(), 0755), 0);
  const ProgramExit exit = form.Run(std::string(12, '\r'));
  EXPECT_EQ(exit.code, 5);
  EXPECT_EQ(exit.message.rfind("Runtime error 005 at ", 0), 0u) << exit.message;
  EXPECT_EQ(form.Text(19, 1, 20), std::string(20, ' '));
  EXPECT_EQ(form.console.cursor_row(), 16);
}

TEST(ConfigEditor, TheFileReadsBackAsTheTypedValues) {
  Settings typed;
  typed.data_directory = "BBS/DATA/ ";  // a trailing blank belongs to it
  typed.screen_name = "LAST";
  typed.header_color = "15";
  typed.frame_color = "01";
  typed.name_color = "11";
  typed.time_color = "14";
  typed.baud_color = "1";
  typed.new_color = "12";
  typed.background_color = "16";  // typed as 00
  typed.credit_line_color = "";
  typed.number_of_callers = 10;
  typed.header_number = 7;
  const struct {
    const char* keys;
    Settings expected;
  } cases[] = {
      {"BBS/DATA/ \rLAST\r150111141\r1200\r107", typed},
      {"\r\r\r\r\r\r\r\r\r\r\r\r", Settings{}},
  };
  for (const auto& c : cases) {
    Form form;
    ASSERT_EQ(form.Run(c.keys).code, 1) << c.keys;
    Settings settings;
    try {
      ASSERT_EQ(
          LoadSettings(form.console, form.diagnostics, settings, form.path),
          SettingsLoad::kLoaded);
    } catch (const ProgramExit& exit) {
      FAIL() << "LoadSettings ended the run with " << exit.code;
    }
    EXPECT_EQ(settings, c.expected) << c.keys;
  }
}

}  // namespace
}  // namespace quolvarn
