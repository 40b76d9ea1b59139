#include "viewer/text_writers.h"

#include <gtest/gtest.h>

#include <string>

#include "base/clock.h"
#include "console/console.h"
#include "viewer/board_display.h"

namespace quolvarn {
namespace {

template <typename Output>
std::string Written(std::string_view text, TextEncoding encoding) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  StringSink sink;
  Output output(sink, encoding);
  ShowBoardText(console, text, output);
  TakeRowsOnScreen(console, output);
  return sink.text;
}

TEST(PlainTextOutput, EveryRowWithoutColoursOrTrailingBlanks) {
  struct Case {
    std::string text;
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"|12Hi  |17there   \r\n", "Hi  there\n", "Hi  there\r\n"},
      {"\xDA\xC4\xBF\r\n\x01\x7F\xFF", "┌─┐\n☺⌂\n",
       "\xDA\xC4\xBF\r\n\x01\x7F\r\n"},
      {"a%CLb%PAc", "a\n\fbc\n", "a\r\n\fbc\r\n"},
      // Bytes a receiver acts on are blanks in CP437 text.
      {"x\x1b"
       "y\x0bz",
       "x←y♂z\n", "x y z\r\n"},
      {"", "", ""},
      {"\r\n\r\n", "\n\n", "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written<PlainTextOutput>(c.text, TextEncoding::kUtf8), c.utf8)
        << c.text;
    EXPECT_EQ(Written<PlainTextOutput>(c.text, TextEncoding::kCp437), c.cp437)
        << c.text;
  }
}

TEST(PlainTextOutput, LongFilesKeepEveryRow) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    text += std::to_string(i) + "\r\n";
    expected += std::to_string(i) + "\n";
  }
  EXPECT_EQ(Written<PlainTextOutput>(text, TextEncoding::kUtf8), expected);
}

TEST(AnsiTextOutput, SixteenColourSgrPerRow) {
  struct Case {
    std::string text;
    std::string ansi;
  } cases[] = {
      // Light grey on black, the start-up colours.
      {"Hi", "\x1b[0;37;40mHi\x1b[0m\n"},
      // Blue is ANSI 4, red ANSI 1; bright colours are bold.
      {"|01a|04b|09c|12d",
       "\x1b[0;34;40ma\x1b[0;31;40mb\x1b[0;1;34;40mc"
       "\x1b[0;1;31;40md\x1b[0m\n"},
      {"|14|17Y", "\x1b[0;1;33;44mY\x1b[0m\n"},
      {"|08|23g", "\x1b[0;1;30;47mg\x1b[0m\n"},
      // Blanks keep the pen unless their background differs; trailing
      // blanks on black are left out, on a colour they stay.
      {"|12a |10 b  ", "\x1b[0;1;31;40ma  \x1b[0;1;32;40mb\x1b[0m\n"},
      {"|12a|17  ", "\x1b[0;1;31;40ma\x1b[0;1;31;44m  \x1b[0m\n"},
      {"\r\n", "\n"},
      // A clear in the background in force; a clear under a colour fills
      // every row of the screen with it.
      {"a%CLb",
       "\x1b[0;37;40ma\x1b[0m\n\x1b[0;40m\x1b[2J\x1b[H\x1b[0m"
       "\x1b[0;37;40mb\x1b[0m\n"},
      {"|20%CLb", "\x1b[0;41m\x1b[2J\x1b[H\x1b[0m\x1b[0;37;41mb" +
                      std::string(79, ' ') + "\x1b[0m\n" +
                      [] {
                        std::string rows;
                        for (int i = 0; i < 24; ++i) {
                          rows += "\x1b[0;37;41m" + std::string(80, ' ') +
                                  "\x1b[0m\n";
                        }
                        return rows;
                      }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written<AnsiTextOutput>(c.text, TextEncoding::kUtf8), c.ansi)
        << c.text;
  }
}

TEST(TextOutputs, Cp437RowsThatFillColumn80GetNoLineEnd) {
  // A receiver of CP437 text wraps at once after column 80; a terminal
  // waits for the next glyph. A blank row the screen holds stays one.
  const std::string full(80, 'w');
  struct Case {
    std::string text;
    std::string plain_cp437;
    std::string plain_utf8;
  } cases[] = {
      {full + "\r\nx", full + "\r\nx\r\n", full + "\n\nx\n"},
      {std::string(90, 'w') + "\r\ny",
       full + std::string(10, 'w') + "\r\ny\r\n",
       full + "\n" + std::string(10, 'w') + "\ny\n"},
      {std::string(79, 'w') + " \r\nx", std::string(79, 'w') + "\r\n\r\nx\r\n",
       std::string(79, 'w') + "\n\nx\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written<PlainTextOutput>(c.text, TextEncoding::kCp437),
              c.plain_cp437)
        << c.text;
    EXPECT_EQ(Written<PlainTextOutput>(c.text, TextEncoding::kUtf8),
              c.plain_utf8)
        << c.text;
  }
  // A row painted to its end in a background is full too.
  EXPECT_EQ(Written<AnsiTextOutput>("|17" + std::string(80, ' ') + "|16\r\nx",
                                    TextEncoding::kCp437),
            "\x1b[0;37;44m" + std::string(80, ' ') +
                "\x1b[0m\r\n\x1b[0;37;40mx\x1b[0m\r\n");
}

TEST(AnsiTextOutput, BlinkAndCp437Bytes) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  console.SetTextColor(28);  // blinking light red
  console.Write("\xDB!");
  StringSink sink;
  AnsiTextOutput output(sink, TextEncoding::kCp437);
  TakeRowsOnScreen(console, output);
  EXPECT_EQ(sink.text, "\x1b[0;1;5;31;40m\xDB!\x1b[0m\r\n");
}

}  // namespace
}  // namespace quolvarn
