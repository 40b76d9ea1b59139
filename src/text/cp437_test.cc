#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quolvarn {
namespace {

TEST(Cp437Test, GlyphsAsUtf8) {
  const struct {
    int code;
    std::string utf8;
  } kCases[] = {
      {0, " "},         {1, "\u263A"},    {3, "\u2665"},    {7, "\u2022"},
      {13, "\u266A"},   {27, "\u2190"},   {31, "\u25BC"},   {' ', " "},
      {'A', "A"},       {'~', "~"},       {127, "\u2302"},  {0x80, "\u00C7"},
      {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
      {0xE0, "\u03B1"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<uint8_t>(c.code)), c.utf8)
        << "code " << c.code;
  }
}

TEST(Cp437Test, EveryCodeButZeroRoundTripsAndGlyphsAreDistinct) {
  std::set<std::string> glyphs;
  for (int code = 1; code < 256; ++code) {
    const char32_t unicode = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(UnicodeToCp437(unicode), code) << "code " << code;
    EXPECT_TRUE(glyphs.insert(std::string(Cp437ToUtf8(code))).second)
        << "code " << code;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 32);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in it
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 0x82);
}

// Characters fed byte by byte: what each byte makes of the character.
TEST(Utf8DecoderTest, ReadsCharactersByteByByte) {
  const struct {
    std::string bytes;
    std::string steps;   // B begun, - not begun, m more, c complete, x cut
    char32_t character;  // when complete
  } kCases[] = {
      {"\xc3\xa9", "Bc", U'\u00E9'},
      {"\xe2\x96\x91", "Bmc", U'\u2591'},
      {"\xf0\x9f\x98\x80", "Bmmc", U'\U0001F600'},
      {"\xc2\xa0", "Bc", U'\u00A0'},
      {"\xe2x", "Bx", 0},
      {"\xe2\x96\xe2", "Bmx", 0},
      {"A", "-", 0},
      {"\x80", "-", 0},  // a continuation byte begins nothing
      {"\xc1", "-", 0},  // nor does the lead of an overlong ASCII
      {"\xf5", "-", 0},  // nor one beyond Unicode
      {"\xff", "-", 0},
  };
  for (const auto& c : kCases) {
    Utf8Decoder decoder;
    std::string steps;
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      const auto byte = static_cast<uint8_t>(c.bytes[i]);
      if (i == 0) {
        steps += decoder.Begin(byte) ? 'B' : '-';
        continue;
      }
      switch (decoder.Continue(byte)) {
        case Utf8Decoder::Step::kMore:
          steps += 'm';
          break;
        case Utf8Decoder::Step::kComplete:
          steps += 'c';
          EXPECT_EQ(decoder.character(), c.character)
              << ::testing::PrintToString(c.bytes);
          break;
        case Utf8Decoder::Step::kCut:
          steps += 'x';
          break;
      }
    }
    EXPECT_EQ(steps, c.steps) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace quolvarn
