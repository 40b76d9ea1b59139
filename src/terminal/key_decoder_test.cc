#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quolvarn {
namespace {

// Keys written as "c13" (a code) and "s72" (a scan code), space-separated.
std::string Describe(const std::vector<KeyRead>& keys) {
  std::string text;
  for (const KeyRead& key : keys) {
    if (!text.empty()) text += ' ';
    text += key.kind == KeyRead::Kind::kScan ? 's' : 'c';
    text += std::to_string(key.value);
  }
  return text;
}

// Feeds all bytes, then lets the wait for more run out.
std::string Decode(const std::string& bytes, bool expire = true) {
  KeyDecoder decoder;
  std::vector<KeyRead> keys;
  for (char c : bytes) decoder.Feed(static_cast<uint8_t>(c));
  if (expire) decoder.Expire();
  while (auto key = decoder.Next()) keys.push_back(*key);
  return Describe(keys);
}

TEST(KeyDecoderTest, Sequences) {
  const struct {
    const char* bytes;
    const char* keys;
  } kCases[] = {
      // Plain keys.
      {"a", "c97"},
      {"\r", "c13"},
      {"\n", "c10"},
      {"\x7f", "c8"},
      {"\b", "c8"},
      {"\t", "c9"},
      {"\x03", "c3"},
      // Cursor keys: normal and application mode, with modifiers, rxvt.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "s72 s80 s77 s75"},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "s72 s80 s77 s75"},
      {"\x1b[1;5A\x1b[1;2D", "s72 s75"},
      {"\x1bOa\x1b[d", "s72 s75"},
      // Home and End in every form.
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "s71 s79 s71 s79"},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "s71 s79 s71 s79"},
      {"\x1b[1;5H", "s71"},
      // The editing block.
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "s82 s83 s73 s81"},
      {"\x1b[3;5~\x1b[5^\x1b[6$\x1b[2@", "s83 s73 s81 s82"},
      // F1-F10: SS3, CSI with modifiers, the numbered forms, Linux console.
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", "s59 s60 s61 s62"},
      {"\x1b[1;2P\x1bO5Q\x1bO1;3R", "s59 s60 s61"},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "s59 s60 s61 s62 s63"},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "s64 s65 s66 s67 s68"},
      {"\x1b[15;2~", "s63"},
      {"\x1b[[A\x1b[[E", "s59 s63"},
      // Keys this program has no code for are dropped whole.
      {"\x1b[23~\x1b[24~x", "c120"},
      {"\x1b[Z\x1b[E\x1b[200~y", "c121"},
      {"\x1b[?1;2c\x1b[1 qz", "c122"},
      {"\x1b[123456789012345678901234567890~q", "c113"},
      // Escape by itself, and Escape followed by a key (Alt).
      {"\x1b", "c27"},
      {"\x1b\x1b", "c27 c27"},
      {"\x1bx", "c27 c120"},
      {"\x1b[", "c27 c91"},
      {"\x1bO", "c27 c79"},
      {"\x1b\x7f", "c27 c8"},
      // An unfinished sequence cut short by the wait is dropped.
      {"\x1b[1;5", ""},
      // A control byte ends a sequence and counts on its own.
      {"\x1b[1\r", "c13"},
      {"\x1b[\x1b[A", "s72"},
      // UTF-8 characters that code page 437 has, and those it has not.
      {"\xc3\xa9", "c130"},
      {"\xe2\x96\x91", "c176"},
      {"\xc3\xa9\xc3\xb1", "c130 c164"},
      {"\xe2\x82\xac", ""},
      {"\xe2\x98\xba", ""},  // the smiley is code 1, a control code
      {"\xf0\x9f\x98\x80", ""},
      {"\xc3x", "c120"},
      {"\xe2\x96", ""},
      {"\x80\xff", "c128 c255"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Decode(c.bytes), c.keys)
        << "bytes " << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoderTest, IncompleteUntilTheSequenceEnds) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.incomplete());
  for (char c : std::string("\x1b[1;5")) {
    decoder.Feed(static_cast<uint8_t>(c));
    EXPECT_TRUE(decoder.incomplete());
    EXPECT_FALSE(decoder.Next().has_value());
  }
  decoder.Feed('A');
  EXPECT_FALSE(decoder.incomplete());
  EXPECT_EQ(Describe({*decoder.Next()}), "s72");

  // A key is complete at once, with no wait.
  EXPECT_EQ(Decode("\x1b[A", /*expire=*/false), "s72");
  EXPECT_EQ(Decode("\xc3\xa9", /*expire=*/false), "c130");
  EXPECT_EQ(Decode("\x1b", /*expire=*/false), "");
}

}  // namespace
}  // namespace quolvarn
