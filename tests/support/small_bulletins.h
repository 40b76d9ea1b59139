// Small bulletins that hold each case of the board's screen that the
// viewer's outputs must show alike: one for each of the board's display
// rules, rows that fill column 80 or run past it, a row painted to its end,
// a clear under each background, a scroll under a background, and every
// code as a glyph.
#ifndef QUOLVARN_TESTS_SUPPORT_SMALL_BULLETINS_H_
#define QUOLVARN_TESTS_SUPPORT_SMALL_BULLETINS_H_

#include <string>
#include <vector>

namespace quolvarn::testing {

struct Bulletin {
  std::string name;
  std::string text;
};

// One small bulletin for each of the board's display rules, by name.
inline std::vector<Bulletin> RuleBulletins() {
  return {
      {"pipe colours", "^8a|02b|17c|03d"},
      {"pipe codes 24 to 99", "|12a|24b|99c|5x"},
      {"bars without a code", "||16x|1|x|"},
      {"caret scheme colours", "^0a^1b^2c^3d^4e^5f^6g^7h^8i^9j^x"},
      {"0x13 scheme colours",
       "\x13\x07"
       "a\x13\x01"
       "b\x13\xC8"
       "c\x13\xC9"
       "d"},
      {"clear in any case", "old\r\n|17%cLnew"},
      {"pause in any case", "a%pAb"},
      {"line feed code", "a%LFb|17c%LFd"},
      {"abort and pause off", "a%AOb%POc"},
      {"caller data", "[%UN][%BN][%D1][%un]"},
      {"padded caller data", "[%UN{05][%UN}03][%UN#04][%UN{5]"},
      {"%D and another", "%DX%Dz"},
      {"other percents", "100% %XY %"},
      {"line feed under a background", "|17blue\r\n^8blink\r\n|12red\r\nx"},
      {"escape ends the line feed rule", "\x1b[0m|17a\r\nb"},
      {"0x16 ends the line feed rule", "\x16|17a\r\nb"},
      {"tab at the ends of a piece", "\tab\tc\r\n\t\r\nd\t"},
      {"tab stops", std::string(75, 'x') + "\tb\r\nab\tc"},
      {"delay code", "abc\b%DE"},
      {"0x1D at the end of a piece",
       "a\x1D"
       "b\x1D\r\nc\x1D"},
      {"SUB ends the file",
       "ab\x1A"
       "cd"},
      {"pieces of 255 bytes", std::string(254, 'a') + "|15x\r\n|15y"},
      {"form feed", "old\x0Cnew"},
      {"ANSI colours",
       "\x1b[1;31mR\x1b[0mN\x1b[5;44mB\x1b[22;25;7mV\x1b[39;49mD"},
      {"ANSI cursor and erase",
       "abcdef\x1b[3D\x1b[K\x1b[3;5HX\x1b[AY\x1b[2CZ\x1b[sQ\x1b[1;1HW"
       "\x1b[uE"},
      {"ANSI clear", "old\x1b[2Jnew\x1bx"},
      {"page of 30 lines",
       [] {
         std::string text;
         for (int i = 1; i <= 30; ++i) text += "p" + std::to_string(i) + "\r\n";
         return text;
       }()},
      {"end resets the colours", "|12|20x"},
  };
}

inline std::vector<Bulletin> SmallBulletins() {
  std::vector<Bulletin> bulletins = RuleBulletins();
  const std::vector<Bulletin> others = {
      {"row of 80", "|07" + std::string(80, 'a') + "\r\nb\r\n"},
      {"row of 90", "|07" + std::string(90, '0') + "\r\ny\r\n"},
      {"row of 79 and a blank", "|12" + std::string(79, 'c') + " \r\nd"},
      {"full background row", "|14|17" + std::string(80, ' ') + "|16\r\nz|20" +
                                  std::string(85, '=') + "\r\n"},
      {"scroll under a background",
       [] {
         std::string text = "|15";
         for (int i = 1; i <= 24; ++i) {
           text += "line " + std::to_string(i) + "\r\n";
         }
         text += "|21";
         for (int i = 25; i <= 30; ++i) {
           text += "line " + std::to_string(i) + "\r\n";
         }
         return text;
       }()},
  };
  bulletins.insert(bulletins.end(), others.begin(), others.end());
  for (int background = 0; background < 8; ++background) {
    bulletins.push_back({"clear under background " + std::to_string(background),
                         "before\r\n|" + std::to_string(16 + background) +
                             "|14%CL after\r\nnext"});
  }
  // Every code as a glyph, except those the board or the terminal acts on
  // (BEL, BS, TAB, LF, FF, CR, 0x13, SUB, ESC); "|", "%" and "^" stand
  // where no code follows them.
  std::string all = "|11|17";
  for (int code = 0; code < 256; ++code) {
    if (code == 7 || code == 8 || code == 9 || code == 10 || code == 12 ||
        code == 13 || code == 0x13 || code == 0x1A || code == 0x1B) {
      continue;
    }
    all += static_cast<char>(code);
  }
  all += "^8|20blink\r\n";
  bulletins.push_back({"all codes", all});
  return bulletins;
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_SMALL_BULLETINS_H_
