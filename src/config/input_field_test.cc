#include "config/input_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/program_exit.h"
#include "tests/support/recording_display.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::Picture;
using ::quolvarn::testing::RecordingDisplay;

constexpr int kX = 10;
constexpr int kY = 7;
constexpr char kFill[] = "\xFA";

std::vector<KeyRead> Text(std::string_view bytes) {
  std::vector<KeyRead> keys;
  for (char c : bytes) {
    keys.push_back({KeyRead::Kind::kCode, static_cast<uint8_t>(c)});
  }
  return keys;
}

KeyRead Code(int code) {
  return {KeyRead::Kind::kCode, static_cast<uint8_t>(code)};
}
KeyRead Scan(int scan) {
  return {KeyRead::Kind::kScan, static_cast<uint8_t>(scan)};
}

std::vector<KeyRead> operator+(std::vector<KeyRead> a,
                               const std::vector<KeyRead>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A field on row kY from column kX, with a display that keeps every
// picture the user saw (at each pause and key read).
struct Field {
  explicit Field(int max_len) : span(max_len + 1) {}
  // The field's cells in a picture, and the one behind them.
  std::string Glyphs(const Picture& picture) const {
    return picture.Text(kY, kX, kX + span - 1);
  }
  int span;
  VirtualClock clock;
  RecordingDisplay display{clock};
  ScriptedKeys keys;
  Console console{display, keys, clock};

  // False when the field was still waiting for a key after the script.
  bool Run(int max_len, char mode, std::string& value, int foreground = 7,
           int background = 0, Diagnostics* echo = nullptr) {
    try {
      InputField(console,
                 {.x = kX,
                  .y = kY,
                  .max_len = static_cast<int16_t>(max_len),
                  .foreground = foreground,
                  .background = background,
                  .fill = kFill,
                  .mode = mode,
                  .echo = echo},
                 value);
    } catch (const ProgramExit&) {
      return false;
    }
    return true;
  }
  std::vector<int64_t> Sleeps() const { return clock.sleeps(); }
};

const std::vector<int64_t> kFlash = {75000, 75000, 75000, 75000};

std::vector<int64_t> FlashThenWipeSteps(int steps) {
  std::vector<int64_t> sleeps = kFlash;
  sleeps.insert(sleeps.end(), static_cast<size_t>(steps), 5000);
  return sleeps;
}

// Typed on a terminal that shows no screen: what the field takes is echoed,
// what it gives back is rubbed out, and the finished value ends the line.
TEST(InputField, EchoesWhatItTakesForATerminalWithoutScreen) {
  const struct {
    const char* name;
    int max_len;
    char mode;
    std::string keys;
    std::string echo;
  } cases[] = {
      {"typed, one taken back", 5, '.', "ab\bc\r", "ab\b \bc\n"},
      {"backspace on empty rubs out nothing", 5, '.', "\b\ba\r", "a\n"},
      {"ctrl-x rubs out the entry", 5, '.',
       "abc\x18"
       "d\r",
       "abc\b \b\b \b\b \bd\n"},
      {"ignored keys are not echoed", 2, 'N',
       "1a\x1b"
       "2",
       "12\n"},
      {"enter on empty", 5, '.', "\r", "\n"},
  };
  for (const auto& c : cases) {
    Field field(c.max_len);
    for (const char key : c.keys) {
      field.keys.Add({KeyRead::Kind::kCode, static_cast<uint8_t>(key)});
    }
    StringErrorOutput output;
    Diagnostics echo(output, {.prompt_form = true});
    std::string value;
    ASSERT_TRUE(field.Run(c.max_len, c.mode, value, 7, 0, &echo)) << c.name;
    EXPECT_EQ(output.text(), c.echo) << c.name;
  }
}

TEST(InputField, EditsByTheKeyTable) {
  const std::vector<KeyRead> all_upper = [] {
    std::vector<KeyRead> keys;
    for (int code = 123; code <= 255; ++code) keys.push_back(Code(code));
    return keys;
  }();
  const std::vector<KeyRead> other_controls = [] {
    std::vector<KeyRead> keys;
    for (int code = 0; code < 32; ++code) {
      if (code != 8 && code != 13 && code != 24) keys.push_back(Code(code));
    }
    return keys;
  }();
  const struct Case {
    const char* name;
    int max_len;
    char mode;
    std::string initial;
    std::vector<KeyRead> keys;
    std::string value;
    int reads;       // entries taken from the script (a scan key is one)
    int wipe_steps;  // 5 ms pauses of Ctrl-X
  } cases[] = {
      // clang-format off
      {"enter on empty", 5, '.', "", Text("\r"), "", 1, 0},
      {"typed then enter", 5, '.', "", Text("ab\rc"), "ab", 3, 0},
      {"shorter initial, enter", 5, '.', "ab", Text("\r"), "ab", 1, 0},
      {"shorter initial, typed on", 5, '.', "ab", Text("c\r"), "abc", 2, 0},
      {"shorter initial, backspaced", 5, '.', "ab", Text("\b\bx\r"), "x", 4,
       0},
      {"full initial reads nothing", 5, '.', "abcde", Text("\r"), "abcde", 0,
       0},
      {"longer initial cut, reads nothing", 5, '.', "abcdefg", Text("\r"),
       "abcde", 0, 0},
      {"initial longer than a one-cell field", 1, 'N', "xyz", {}, "x", 0, 0},
      {"initial carriage returns dropped", 5, '.', "a\rb", Text("\r"), "ab",
       1, 0},
      {"full initial with a carriage return", 3, '.', "a\rb", {}, "ab", 0, 0},
      {"backspace on empty", 5, '.', "", Text("\b\ba\r"), "a", 4, 0},
      {"backspace past the start", 5, '.', "", Text("ab\b\b\bc\r"), "c", 7, 0},
      {"ctrl-x on empty", 5, '.', "", Text("\x18\r"), "", 2, 1},
      {"ctrl-x on three typed", 5, '.', "", Text("abc\x18" "d\r"), "d", 6, 4},
      {"ctrl-x on initial", 5, '.', "ab", Text("\x18\r"), "", 2, 3},
      {"ctrl-x twice", 5, '.', "", Text("a\x18\x18\r"), "", 4, 3},
      {"width 1 ends on its first character", 1, '.', "", Text("xy"), "x", 1,
       0},
      {"width 2 ends on its second character", 2, 'N', "", Text("12\r"), "12",
       2, 0},
      {"width 2 needs enter after one", 2, 'N', "", Text("1\r"), "1", 2, 0},
      {"width 2 refills after backspace", 2, '.', "", Text("a\bbc"), "bc", 4,
       0},
      {"N takes digits only", 2, 'N', "", Text(" aZ!.:/{5x9"), "59", 11, 0},
      {"A takes letters and space", 8, 'A', "", Text("1a.B 9z_@[`\r"), "aB z",
       12, 0},
      {"other modes take space to z", 8, '.', "", Text(" !~|{}_z\r"), " !_z",
       9, 0},
      {"letters in a mode of its own", 8, 'x', "", Text("Q9@`\r"), "Q9@`", 5,
       0},
      {"codes 123 to 255 ignored", 3, '.', "",
       all_upper + Text("\r"), "", 134, 0},
      {"control codes ignored", 3, '.', "",
       other_controls + Text("\x1b" "a\r"), "a", 32, 0},
      {"left arrow types K", 3, '.', "", {Scan(75), Code(13)}, "K", 2, 0},
      {"home and F1 type G and ;", 3, '.', "",
       {Scan(71), Scan(59), Code(13)}, "G;", 3, 0},
      {"N field lets only scan codes 48 to 57", 2, 'N', "",
       {Scan(75), Scan(59), Scan(48), Scan(57)}, "09", 4, 0},
      {"upper scan codes ignored", 3, '.', "",
       {Scan(133), Scan(123), Code(13)}, "", 3, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    Field field(c.max_len);
    for (const KeyRead& key : c.keys) field.keys.Add(key);
    std::string value = c.initial;
    ASSERT_TRUE(field.Run(c.max_len, c.mode, value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_EQ(field.keys.reads(), c.reads) << c.name;
    EXPECT_EQ(field.Sleeps(), FlashThenWipeSteps(c.wipe_steps)) << c.name;
    // The value alone over blanks, in the field's colours, the cursor
    // right behind it; the cell after the field untouched.
    for (int i = 0; i < c.max_len; ++i) {
      const Cell cell = field.console.cell(kX + i, kY);
      const char expected =
          i < static_cast<int>(c.value.size()) ? c.value[i] : ' ';
      EXPECT_EQ(cell.glyph, static_cast<uint8_t>(expected)) << c.name << i;
      EXPECT_EQ(cell.attr, 0x07) << c.name << i;
    }
    EXPECT_EQ(field.console.cell(kX + c.max_len, kY), (Cell{' ', 0x07}))
        << c.name;
    EXPECT_EQ(field.console.cursor_column(),
              kX + static_cast<int>(c.value.size()))
        << c.name;
    EXPECT_EQ(field.console.cursor_row(), kY) << c.name;
  }
}

TEST(InputField, DrawsFillsThenBlinksTwiceIn300Ms) {
  Field field(4);
  field.keys.Add(Code(13));
  std::string value;
  ASSERT_TRUE(field.Run(4, '.', value, 14, 1));
  // Shown at each of the four pauses (before the wait) and at the key read.
  const std::string fills = "\xFA\xFA\xFA\xFA";
  const struct {
    uint8_t attr;
    int64_t at;
  } expected[] = {
      {0x1E, 0}, {0x10, 75000}, {0x1E, 150000}, {0x10, 225000}, {0x1E, 300000}};
  ASSERT_GE(field.display.pictures.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const Picture& picture = field.display.pictures[i];
    EXPECT_EQ(field.Glyphs(picture), fills + " ") << i;
    EXPECT_EQ(picture.micros, expected[i].at) << i;
    for (int cell = 0; cell < 4; ++cell) {
      EXPECT_EQ(picture.cell(kX + cell, kY).attr, expected[i].attr)
          << i << cell;
    }
    EXPECT_EQ(picture.cell(kX + 4, kY).attr, 0x07) << "beyond the field, " << i;
    // Behind the field's last cell, which is where an empty field waits.
    EXPECT_EQ(picture.cursor_column, kX + 4) << i;
    EXPECT_EQ(picture.cursor_row, kY) << i;
  }
  // Blank field in yellow on blue, the colours left so.
  EXPECT_EQ(field.console.cell(kX, kY), (Cell{' ', 0x1E}));
  EXPECT_EQ(field.console.text_attr(), 0x1E);
}

TEST(InputField, InitialValueStandsOverTheFillsWithTheCursorBehindIt) {
  Field field(5);
  field.keys.Add(Code(13));
  std::string value = "ab";
  ASSERT_TRUE(field.Run(5, '.', value));
  const Picture& waiting = field.display.pictures.back();
  EXPECT_EQ(field.Glyphs(waiting), "ab\xFA\xFA\xFA ");
  EXPECT_EQ(waiting.cursor_column, kX + 2);
}

TEST(InputField, TypingGoesToTheNextCellAndBackspaceRestoresTheFill) {
  Field field(3);
  for (const KeyRead& key : Text("a\b\bb\r")) field.keys.Add(key);
  std::string value;
  ASSERT_TRUE(field.Run(3, '.', value));
  // The pictures at the five key reads, after the four of the flash.
  const struct {
    const char* glyphs;
    int cursor;
  } expected[] = {
      {"\xFA\xFA\xFA ", kX + 3},  // empty: waiting behind the field
      {"a\xFA\xFA ", kX + 1},     // first character in the first cell
      {"\xFA\xFA\xFA ", kX},      // Backspace: fill back, cursor on it
      {"\xFA\xFA\xFA ", kX},      // Backspace on empty: first cell redrawn
      {"b\xFA\xFA ", kX + 1},
  };
  ASSERT_EQ(field.display.pictures.size(), 4u + 5u);
  for (int i = 0; i < 5; ++i) {
    const Picture& picture = field.display.pictures[4 + i];
    EXPECT_EQ(field.Glyphs(picture), expected[i].glyphs) << i;
    EXPECT_EQ(picture.cursor_column, expected[i].cursor) << i;
  }
  EXPECT_EQ(value, "b");
}

TEST(InputField, CtrlXWipesFromRightToLeftOneStepPer5Ms) {
  Field field(4);
  for (const KeyRead& key : Text("abc\x18\r")) field.keys.Add(key);
  std::string value;
  ASSERT_TRUE(field.Run(4, '.', value));
  // Pictures: 4 of the flash, 4 key reads, then one at each wipe pause,
  // then the read of Enter.
  const struct {
    const char* glyphs;
    int cursor;
  } steps[] = {
      {"ab\xFA\xFA ", kX + 2},
      {"a\xFA\xFA\xFA ", kX + 1},
      {"\xFA\xFA\xFA\xFA ", kX},
      {"\xFA\xFA\xFA\xFA ", kX},  // the extra step lands on the first cell
  };
  ASSERT_EQ(field.display.pictures.size(), 4u + 4u + 4u + 1u);
  for (int i = 0; i < 4; ++i) {
    const Picture& picture = field.display.pictures[8 + i];
    EXPECT_EQ(field.Glyphs(picture), steps[i].glyphs) << i;
    EXPECT_EQ(picture.cursor_column, steps[i].cursor) << i;
    EXPECT_EQ(picture.micros, 300000 + 5000 * i) << i;
  }
  EXPECT_EQ(field.Glyphs(field.display.pictures.back()), "\xFA\xFA\xFA\xFA ");
  EXPECT_EQ(value, "");
}

TEST(InputField, EndOfInputWhileWaitingEndsTheRun) {
  Field field(3);
  field.keys.Add(Code('b'));
  std::string value = "a";
  EXPECT_FALSE(field.Run(3, '.', value));
  EXPECT_EQ(value, "a");
}

TEST(InputField, WidthZeroOrLessReadsNoKeyAndGivesNothing) {
  for (int width : {0, -1}) {
    Field field(1);
    std::string value = "abc";
    ASSERT_TRUE(field.Run(width, '.', value)) << width;
    EXPECT_EQ(value, "") << width;
    EXPECT_EQ(field.keys.reads(), 0) << width;
  }
}

}  // namespace
}  // namespace quolvarn
