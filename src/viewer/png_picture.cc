#include "viewer/png_picture.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "console/dac_palette.h"
#include "viewer/vga_font.h"

namespace quolvarn {
namespace {

constexpr int kWidth = Console::kColumns * kVgaCellWidth;  // 720
// Two pixels a byte; two cells are 18 pixels, 9 bytes.
constexpr size_t kRowBytes = kWidth / 2;
constexpr uint64_t kNineNibbles = 0x111111111;

// For each 9-pixel glyph row: a nibble 0xF at every pixel that is set, the
// leftmost pixel in the highest nibble of the 36 bits.
constexpr std::array<uint64_t, 512> kInk = [] {
  std::array<uint64_t, 512> ink{};
  for (unsigned bits = 0; bits < 512; ++bits) {
    for (int pixel = 0; pixel < kVgaCellWidth; ++pixel) {
      if ((bits >> (kVgaCellWidth - 1 - pixel)) & 1) {
        ink[bits] |= uint64_t{0xF} << (4 * (kVgaCellWidth - 1 - pixel));
      }
    }
  }
  return ink;
}();

// The 16 scanlines of one row of cells, packed as the PNG holds them.
void PackCellRow(const CellRow& row, uint8_t* lines) {
  // A cell's 36 bits are its background everywhere, the foreground where
  // the glyph has ink.
  std::array<uint64_t, Console::kColumns> paper, ink_colour;
  std::array<const VgaGlyph*, Console::kColumns> glyphs;
  for (size_t column = 0; column < row.size(); ++column) {
    const uint8_t attr = row[column].attr;
    const uint64_t foreground = attr & 0x0F;
    const uint64_t background = (attr >> 4) & 0x07;  // blink drawn steady
    paper[column] = background * kNineNibbles;
    ink_colour[column] = (foreground ^ background) * kNineNibbles;
    glyphs[column] = &VgaGlyphRows(row[column].glyph);
  }
  for (int scanline = 0; scanline < kVgaCellHeight; ++scanline) {
    uint8_t* out = lines + scanline * (kRowBytes + 1);
    *out++ = 0;  // filter: none
    for (size_t column = 0; column < row.size(); column += 2) {
      const uint64_t left = paper[column] ^ (kInk[(*glyphs[column])[scanline]] &
                                             ink_colour[column]);
      const uint64_t right =
          paper[column + 1] ^
          (kInk[(*glyphs[column + 1])[scanline]] & ink_colour[column + 1]);
      // 72 bits, big-endian: 8 bytes and one more.
      const uint64_t high = __builtin_bswap64(left << 28 | right >> 8);
      std::memcpy(out, &high, 8);
      out[8] = static_cast<uint8_t>(right);
      out += 9;
    }
  }
}

struct PngJob {
  const std::vector<CellRow>* rows;
  OutputSink* sink;
  uint8_t* lines;  // 16 scanlines with their filter bytes
  const char* error;
};

void PutBytes(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  job->sink->Put(std::string_view(reinterpret_cast<const char*>(data), length));
}

void Flush(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  job->error = message;
  png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

// The libpng calls, in a function of plain data only: an error comes back
// through longjmp.
bool Encode(PngJob& job) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, Fail, Warn);
  if (png == nullptr) {
    job.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    if (job.error == nullptr) job.error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const size_t height = job.rows->size() * kVgaCellHeight;
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_write_fn(png, &job, PutBytes, Flush);
  png_set_IHDR(png, info, kWidth, static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  const auto& standard = DacPalette::Standard();
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>((standard[i].red & 63) * 255 / 63);
    palette[i].green =
        static_cast<png_byte>((standard[i].green & 63) * 255 / 63);
    palette[i].blue = static_cast<png_byte>((standard[i].blue & 63) * 255 / 63);
  }
  png_set_PLTE(png, info, palette, 16);
  // The scanlines come filtered already (filter byte 0): long runs of the
  // same bytes, which run-length matching packs about as well as a full
  // search, at a fraction of its work.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (const CellRow& row : *job.rows) {
    PackCellRow(row, job.lines);
    for (int scanline = 0; scanline < kVgaCellHeight; ++scanline) {
      png_write_row(png, job.lines + scanline * (kRowBytes + 1) + 1);
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::vector<CellRow>& rows, OutputSink& sink,
              std::string& error) {
  if (rows.empty()) {
    error = "nothing to draw";
    return false;
  }
  if (rows.size() > PNG_UINT_31_MAX / kVgaCellHeight) {
    error = "too many rows for one image";
    return false;
  }
  std::vector<uint8_t> lines(kVgaCellHeight * (kRowBytes + 1));
  PngJob job{&rows, &sink, lines.data(), nullptr};
  if (Encode(job)) return true;
  error = job.error;
  return false;
}

}  // namespace quolvarn
