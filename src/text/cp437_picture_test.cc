/*
 * Tests the conversion of pictures and texts to code page 437, partly while compiling and partly
 * at run time. Valid spellings go through the consteval makers, and the bytes they give are
 * compared with the expected codes. A faulty spelling would stop the build there, so the fault
 * tables go through the constexpr checks instead, which run the same conversion without storing
 * its result and return the fault.
 */
#include "text/cp437_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

namespace quolvarn {

// GoogleTest finds this through the namespace of PictureFault, so it can't move into the unnamed
// one below. The names are indexed by the enum's value and must keep its order.
void PrintTo(PictureFault fault, std::ostream* out) {
  constexpr const char* kNames[] = {"none",         "not UTF-8",
                                    "not in CP437", "outside the set",
                                    "wrong width",  "no room"};
  *out << kNames[static_cast<int>(fault)];
}

namespace {

constexpr Cp437GlyphSet kBlocks = {u8" █▄▀"};

// Made while compiling: a fault here would not build.
constexpr auto kSmall = MakeCp437Picture<4>(
    std::array<std::u8string_view, 2>{u8"▄██▄", u8"▀  ▀"}, kBlocks);
// Width counts glyphs, not bytes: the twelve UTF-8 bytes of this row become four cells.
static_assert(kSmall.row(0) == "\xDC\xDB\xDB\xDC");
static_assert(kSmall.row(1) == "\xDF  \xDF");

TEST(Cp437PictureTest, RowsHoldTheCodesOfTheirGlyphs) {
  const std::array<std::string_view, 2> rows = kSmall.rows();
  EXPECT_EQ(rows[0], "\xDC\xDB\xDB\xDC");
  EXPECT_EQ(rows[1], "\xDF  \xDF");
}

TEST(Cp437PictureTest, TextKeepsAsciiAndTurnsGlyphsIntoCodes) {
  constexpr Cp437GlyphSet kSet = {u8"ßµ☼·∙", /*printable_ascii=*/true};
  constexpr auto kText = ToCp437Text<16>(u8"|15ßµ: ☼ ~·∙", kSet);
  // The two dots are different characters: U+00B7 gives FA and U+2219 gives F9.
  EXPECT_EQ(kText.view(), "|15\xE1\xE6: \x0F ~\xFA\xF9");
  constexpr auto kEmpty = ToCp437Text<4>(u8"", kSet);
  EXPECT_EQ(kEmpty.view(), "");
  // Exactly as many glyphs as the room holds.
  constexpr auto kFull = ToCp437Text<3>(u8"ßßß", kSet);
  EXPECT_EQ(kFull.view(), "\xE1\xE1\xE1");
}

// The faults that keep a spelling from compiling, found by the same checks
// without failing.
TEST(Cp437PictureTest, FaultsOfPictures) {
  // A row of five glyphs comes back from Convert as kNoRoom, which Fill turns into kWrongWidth; a
  // row of three converts without a fault and fails on its count.
  const struct {
    const char* name;
    std::array<std::u8string_view, 2> rows;
    Cp437GlyphSet set;
    PictureFault fault;
  } kCases[] = {
      {"fits", {u8"█▄▀ ", u8"    "}, kBlocks, PictureFault::kNone},
      {"row too short",
       {u8"█▄▀ ", u8"   "},
       kBlocks,
       PictureFault::kWrongWidth},
      {"row too long",
       {u8"█▄▀  ", u8"    "},
       kBlocks,
       PictureFault::kWrongWidth},
      {"empty row", {u8"█▄▀ ", u8""}, kBlocks, PictureFault::kWrongWidth},
      {"glyph outside the set",
       {u8"█▄▀─", u8"    "},
       kBlocks,
       PictureFault::kOutsideTheSet},
      {"ASCII not allowed",
       {u8"█▄▀x", u8"    "},
       kBlocks,
       PictureFault::kOutsideTheSet},
      {"blank not named",
       {u8"█▄▀ ", u8"████"},
       {u8"█▄▀"},
       PictureFault::kOutsideTheSet},
      {"ASCII allowed",
       {u8"█▄▀x", u8"~  !"},
       {u8"█▄▀", true},
       PictureFault::kNone},
      {"set lacks CP437",
       {u8"█▄▀ ", u8"    "},
       {u8" █€"},
       PictureFault::kNotInCp437},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CheckCp437Picture<4>(c.rows, c.set), c.fault) << c.name;
  }
  static_assert(CheckCp437Picture<4>(std::array<std::u8string_view, 1>{u8"██"},
                                     kBlocks) == PictureFault::kWrongWidth);
}

TEST(Cp437PictureTest, FaultsOfTexts) {
  // Bytes that no UTF-8 literal in the source holds, but a char8_t string
  // may: a cut character, a lone continuation byte.
  const std::u8string cut = {char8_t{0xE2}, char8_t{0x96}};
  const std::u8string lone = {u8'a', char8_t{0x80}};
  // E2 calls for two continuation bytes and 'a' is none, so the decoder cuts the character.
  const std::u8string broken = {char8_t{0xE2}, u8'a', u8'b'};
  // The table holds only views, so the three strings above must outlive it. The euro sign gives
  // kOutsideTheSet, since kNotInCp437 is reported only for a glyph that the set itself names. A
  // set is checked before its text, so a broken one fails even where printable ASCII would cover
  // the text.
  const struct {
    const char* name;
    std::u8string_view text;
    Cp437GlyphSet set;
    size_t room;
    PictureFault fault;
  } kCases[] = {
      {"fits", u8"ab█", {u8"█", true}, 3, PictureFault::kNone},
      {"no room", u8"ab█", {u8"█", true}, 2, PictureFault::kNoRoom},
      {"outside the set",
       u8"ab▄",
       {u8"█", true},
       3,
       PictureFault::kOutsideTheSet},
      {"not in CP437 at all",
       u8"€",
       {u8"█", true},
       3,
       PictureFault::kOutsideTheSet},
      {"control code",
       u8"a\tb",
       {u8"█", true},
       3,
       PictureFault::kOutsideTheSet},
      {"cut character", cut, {u8"█", true}, 3, PictureFault::kNotUtf8},
      {"lone continuation", lone, {u8"█", true}, 3, PictureFault::kNotUtf8},
      {"broken character", broken, {u8"█", true}, 3, PictureFault::kNotUtf8},
      {"set not UTF-8", u8"a", {cut, true}, 3, PictureFault::kNotUtf8},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CheckCp437Text(c.text, c.set, c.room), c.fault) << c.name;
  }
}

}  // namespace
}  // namespace quolvarn
