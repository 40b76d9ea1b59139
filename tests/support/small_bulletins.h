// Small bulletins that hold each case of the board's screen that the
// viewer's outputs must show alike: rows that fill column 80 or run past
// it, a row painted to its end, a clear under each background, a scroll
// under a background, and every code as a glyph.
#ifndef QUOLVARN_TESTS_SUPPORT_SMALL_BULLETINS_H_
#define QUOLVARN_TESTS_SUPPORT_SMALL_BULLETINS_H_

#include <string>
#include <vector>

namespace quolvarn::testing {

struct Bulletin {
  std::string name;
  std::string text;
};

inline std::vector<Bulletin> SmallBulletins() {
  std::vector<Bulletin> bulletins = {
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
  for (int background = 0; background < 8; ++background) {
    bulletins.push_back({"clear under background " + std::to_string(background),
                         "before\r\n|" + std::to_string(16 + background) +
                             "|14%CL after\r\nnext"});
  }
  // Every code as a glyph, except the four the console acts on (BEL, BS,
  // LF, CR); "|" and "%" stand where no code follows them.
  std::string all = "|11|17";
  for (int code = 0; code < 256; ++code) {
    if (code == 7 || code == 8 || code == 10 || code == 13) continue;
    all += static_cast<char>(code);
  }
  all += "|28|20blink\r\n";
  bulletins.push_back({"all codes", all});
  return bulletins;
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_SMALL_BULLETINS_H_
