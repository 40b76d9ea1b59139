// Pictures for the screens and the bulletins, spelt in the source with the
// glyphs they show and turned into code page 437 bytes while compiling. A
// picture holds only the glyphs its set names, in rows of its width.
#ifndef QUOLVARN_TEXT_CP437_PICTURE_H_
#define QUOLVARN_TEXT_CP437_PICTURE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/cp437.h"

namespace quolvarn {

// The glyphs a picture may hold, spelt as themselves; a blank is a glyph
// like any other and must be named. A text among pictures (a bulletin's
// line) may also allow all of printable ASCII, space to tilde.
struct Cp437GlyphSet {
  std::u8string_view glyphs;
  bool printable_ascii = false;
};

// What keeps a spelling from being a picture.
enum class PictureFault {
  kNone,
  kNotUtf8,        // the spelling, or its set, is no UTF-8
  kNotInCp437,     // the set names a glyph that code page 437 lacks
  kOutsideTheSet,  // a glyph that the set does not name
  kWrongWidth,     // a row of more or fewer glyphs than the picture's width
  kNoRoom,         // a text of more glyphs than its room holds
};

// Up to kRoom bytes of code page 437 text.
template <size_t kRoom>
struct Cp437Text {
  std::array<char, kRoom> bytes{};
  size_t size = 0;

  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// kRows rows of kWidth codes, each code one column on the screen.
template <size_t kRows, size_t kWidth>
struct Cp437Picture {
  std::array<std::array<char, kWidth>, kRows> cells{};

  constexpr std::string_view row(size_t i) const {
    return {cells[i].data(), kWidth};
  }
  constexpr std::array<std::string_view, kRows> rows() const {
    std::array<std::string_view, kRows> views;
    for (size_t i = 0; i < kRows; ++i) views[i] = row(i);
    return views;
  }
};

namespace cp437_picture_internal {

// Reads the glyph at `at` and moves `at` past it; false when the bytes
// there are no UTF-8 character.
constexpr bool ReadGlyph(std::u8string_view utf8, size_t& at, char32_t& glyph) {
  const size_t length = ReadUtf8(utf8, at, glyph);
  at += length == 0 ? 1 : length;
  return length != 0;
}

constexpr PictureFault CheckSet(const Cp437GlyphSet& set) {
  for (size_t at = 0; at < set.glyphs.size();) {
    char32_t glyph = 0;
    if (!ReadGlyph(set.glyphs, at, glyph)) return PictureFault::kNotUtf8;
    if (UnicodeToCp437(glyph) < 0) return PictureFault::kNotInCp437;
  }
  return PictureFault::kNone;
}

// The code of `glyph`, or -1 when the set does not hold it. The set has
// passed CheckSet.
constexpr int CodeInSet(char32_t glyph, const Cp437GlyphSet& set) {
  if (set.printable_ascii && glyph >= 0x20 && glyph < 0x7F) {
    return static_cast<int>(glyph);
  }
  for (size_t at = 0; at < set.glyphs.size();) {
    char32_t named = 0;
    ReadGlyph(set.glyphs, at, named);
    if (named == glyph) return UnicodeToCp437(glyph);
  }
  return -1;
}

struct Conversion {
  size_t glyphs = 0;  // in the spelling, whether they had room or not
  PictureFault fault = PictureFault::kNone;
};

// Writes the codes of `utf8` to `out` (when not null), at most `room` of
// them.
constexpr Conversion Convert(std::u8string_view utf8, const Cp437GlyphSet& set,
                             char* out, size_t room) {
  Conversion conversion;
  conversion.fault = CheckSet(set);
  if (conversion.fault != PictureFault::kNone) return conversion;
  for (size_t at = 0; at < utf8.size();) {
    char32_t glyph = 0;
    if (!ReadGlyph(utf8, at, glyph)) {
      conversion.fault = PictureFault::kNotUtf8;
      return conversion;
    }
    const int code = CodeInSet(glyph, set);
    if (code < 0) {
      conversion.fault = PictureFault::kOutsideTheSet;
      return conversion;
    }
    if (out != nullptr && conversion.glyphs < room) {
      out[conversion.glyphs] = static_cast<char>(code);
    }
    ++conversion.glyphs;
  }
  if (conversion.glyphs > room) conversion.fault = PictureFault::kNoRoom;
  return conversion;
}

template <size_t kRows, size_t kWidth>
constexpr PictureFault Fill(const std::array<std::u8string_view, kRows>& rows,
                            const Cp437GlyphSet& set,
                            Cp437Picture<kRows, kWidth>* picture) {
  for (size_t i = 0; i < kRows; ++i) {
    const Conversion conversion = Convert(
        rows[i], set, picture == nullptr ? nullptr : picture->cells[i].data(),
        kWidth);
    if (conversion.fault == PictureFault::kNoRoom ||
        (conversion.fault == PictureFault::kNone &&
         conversion.glyphs != kWidth)) {
      return PictureFault::kWrongWidth;
    }
    if (conversion.fault != PictureFault::kNone) return conversion.fault;
  }
  return PictureFault::kNone;
}

// Reached only while compiling a faulty picture: being no constant
// expressions, these turn the fault into a compile error that names it.
inline void PictureIsNoUtf8() {}
inline void PictureSetNamesAGlyphThatCp437Lacks() {}
inline void PictureHoldsAGlyphOutsideItsSet() {}
inline void PictureRowHasTheWrongWidth() {}
inline void PictureTextHasNoRoom() {}

consteval void Fail(PictureFault fault) {
  switch (fault) {
    case PictureFault::kNone:
      return;
    case PictureFault::kNotUtf8:
      PictureIsNoUtf8();
      return;
    case PictureFault::kNotInCp437:
      PictureSetNamesAGlyphThatCp437Lacks();
      return;
    case PictureFault::kOutsideTheSet:
      PictureHoldsAGlyphOutsideItsSet();
      return;
    case PictureFault::kWrongWidth:
      PictureRowHasTheWrongWidth();
      return;
    case PictureFault::kNoRoom:
      PictureTextHasNoRoom();
      return;
  }
}

}  // namespace cp437_picture_internal

// The fault that keeps `utf8` from being a text of `room` bytes in `set`.
constexpr PictureFault CheckCp437Text(std::u8string_view utf8,
                                      const Cp437GlyphSet& set, size_t room) {
  return cp437_picture_internal::Convert(utf8, set, nullptr, room).fault;
}

// `utf8` as code page 437 bytes; does not compile on any fault.
template <size_t kRoom>
consteval Cp437Text<kRoom> ToCp437Text(std::u8string_view utf8,
                                       const Cp437GlyphSet& set) {
  Cp437Text<kRoom> text;
  const auto conversion =
      cp437_picture_internal::Convert(utf8, set, text.bytes.data(), kRoom);
  cp437_picture_internal::Fail(conversion.fault);
  text.size = conversion.glyphs;
  return text;
}

// The fault that keeps `rows` from being a picture of kWidth columns in
// `set`.
template <size_t kWidth, size_t kRows>
constexpr PictureFault CheckCp437Picture(
    const std::array<std::u8string_view, kRows>& rows,
    const Cp437GlyphSet& set) {
  return cp437_picture_internal::Fill<kRows, kWidth>(rows, set, nullptr);
}

// `rows` as a picture of kWidth columns; does not compile on any fault.
template <size_t kWidth, size_t kRows>
consteval Cp437Picture<kRows, kWidth> MakeCp437Picture(
    const std::array<std::u8string_view, kRows>& rows,
    const Cp437GlyphSet& set) {
  Cp437Picture<kRows, kWidth> picture;
  cp437_picture_internal::Fail(
      cp437_picture_internal::Fill<kRows, kWidth>(rows, set, &picture));
  return picture;
}

}  // namespace quolvarn

#endif  // QUOLVARN_TEXT_CP437_PICTURE_H_
