// What a bulletin must hold, spelled out the long way for the tests: the
// column heading, the borders, one row of the caller table and the footer,
// built from the colour codes (bar included) and the caller's texts; the
// ten callers of a full log and the six lines that open every .RIP bulletin.
#ifndef QUOLVARN_TESTS_SUPPORT_EXPECTED_BULLETIN_H_
#define QUOLVARN_TESTS_SUPPORT_EXPECTED_BULLETIN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/caller_records.h"

namespace quolvarn::testing {

// Ten callers of a full log, with new and old ones and texts of every
// length up to the columns' widths.
inline const std::vector<Caller> kTenCallers = {
    {"300", "Night Owl", "21:05", 1},      {"2400", "Sysop", "20:58", 0},
    {"9600", "Marla Quince", "20:41", 1},  {"14400", "Dex", "19:12", 0},
    {"28800", "The Wanderer", "18:30", 0}, {"1200", "Old Timer", "17:47", 1},
    {"57600", "Byte Rider", "16:03", 0},   {"33600", "Kestrel", "15:22", 0},
    {"Local", "Co-Sysop", "14:09", 0},     {"19200", "Quiet Fox", "12:00", 1},
};

// The colours as they stand in the bulletin, each with its bar.
struct Codes {
  std::string header, frame, name, time, baud, is_new, background, credit;
};

inline std::string Spaces(size_t n) { return std::string(n, ' '); }
inline std::string FillTo(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + Spaces(width - text.size());
}

// 0xB3 is the frame's upright bar in code page 437.
inline const std::string kUpright = "\xB3";

inline std::string ExpectedHeading(const Codes& c) {
  return Spaces(19) + c.background + c.header + "Baud" + Spaces(11) + "Handle" +
         Spaces(10) + " Time    New?\r\n";
}

inline std::string Border(char left, char join, char right) {
  const std::string dash = "\xC4";
  std::string line(1, left);
  for (int width : {7, 23, 8}) {
    for (int i = 0; i < width; ++i) line += dash;
    line += join;
  }
  for (int i = 0; i < 6; ++i) line += dash;
  return line + right;
}

inline std::string ExpectedTopBorder(const Codes& c) {
  return c.frame + Spaces(16) + Border('\xDA', '\xC2', '\xBF') + "\r\n";
}

inline std::string ExpectedRow(const Codes& c, const Caller& caller) {
  std::string row = Spaces(16) + c.frame + kUpright + c.baud + c.background +
                    " " + FillTo(caller.baud, 5) + " " + c.frame + kUpright +
                    c.name + c.background + FillTo(caller.handle, 23) +
                    c.frame + kUpright + c.time + " " + c.background +
                    FillTo(caller.time, 7) + c.frame + kUpright;
  row += caller.is_new == 1 ? c.is_new + " Yes  " : Spaces(6);
  return row + c.frame + kUpright + "\r\n";
}

inline std::string ExpectedFooter(const Codes& c) {
  return c.frame + Spaces(16) + Border('\xC0', '\xC1', '\xD9') + "\r\n" +
         Spaces(18) + c.credit +
         "Last Callers Program from Quillmoor Software\r\n\r\n %PA\r\n";
}

// Heading, top border, the rows for the first `rows` callers, footer.
inline std::string ExpectedTable(const Codes& c,
                                 const std::vector<Caller>& callers, int rows) {
  std::string table = ExpectedHeading(c) + ExpectedTopBorder(c);
  for (int i = 0; i < rows; ++i) table += ExpectedRow(c, callers[i]);
  return table + ExpectedFooter(c);
}

inline const std::string kRipPreambleLines =
    "!|*|1K|S0107|B0K0GH87C|S010F|p040K7C0A7K0A080K0G|p040K0G0A08HI08H80G|"
    "S0108\r\n"
    "!|p04HI08H80GH87CHI7K|p04HI7KH87C0K7C0A7K|S0100|B0U0OGY74|c08|"
    "LH80GGY0O\r\n"
    "!|L0K0G0U0O|L0K7C0U74|LH87CGY74|LH87CHI7K|LH87CHI7K|c0F|LH87CHI7K\r\n"
    "!|1B00000200LC030F000F080700000F07000000|Y00000100|1U0B7RHJ8N0000<><>|"
    "c01|W0\r\n"
    "!|Y02000500|c04\r\n"
    "!|w05042D0U11|#|#|#\r\n";

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_EXPECTED_BULLETIN_H_
