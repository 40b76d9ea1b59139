#include "viewer/png_picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/dac_palette.h"
#include "viewer/vga_font.h"

// The normal program loads libpng when it draws a picture; the portable
// one has it linked in (cmake/Release.cmake defines this as 1).
#ifndef QUOLVARN_LINKED_LIBPNG
#define QUOLVARN_LINKED_LIBPNG 0
#endif

#if !QUOLVARN_LINKED_LIBPNG
#include <dlfcn.h>
#endif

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
      // 72 bits, the leftmost pixel in the high nibble of the first byte.
      const uint64_t high = left << 28 | right >> 8;
      for (int byte = 0; byte < 8; ++byte) {
        out[byte] = static_cast<uint8_t>(high >> (56 - 8 * byte));
      }
      out[8] = static_cast<uint8_t>(right);
      out += 9;
    }
  }
}

// The libpng functions the writer calls, as one table: bound by the linker
// in a program that carries libpng (the portable one, built with
// QUOLVARN_LINKED_LIBPNG), looked up in the shared library by the normal
// program, which loads it only when a picture is asked for, so that no
// other run pays for loading it (libpng binds all its symbols at load).
struct PngApi {
  decltype(&png_create_write_struct) create_write_struct;
  decltype(&png_create_info_struct) create_info_struct;
  decltype(&png_destroy_write_struct) destroy_write_struct;
  decltype(&png_set_longjmp_fn) set_longjmp_fn;
  decltype(&png_longjmp) longjmp;
  decltype(&png_get_io_ptr) get_io_ptr;
  decltype(&png_get_error_ptr) get_error_ptr;
  decltype(&png_set_user_limits) set_user_limits;
  decltype(&png_set_write_fn) set_write_fn;
  decltype(&png_set_IHDR) set_IHDR;
  decltype(&png_set_PLTE) set_PLTE;
  decltype(&png_set_filter) set_filter;
  decltype(&png_set_compression_level) set_compression_level;
  decltype(&png_write_info) write_info;
  decltype(&png_write_row) write_row;
  decltype(&png_write_end) write_end;
};

struct LoadedPng {
  PngApi api{};
  std::string error;  // empty when every function is there
};

#if QUOLVARN_LINKED_LIBPNG

LoadedPng LoadPng() {
  LoadedPng linked;
  linked.api = {
      .create_write_struct = png_create_write_struct,
      .create_info_struct = png_create_info_struct,
      .destroy_write_struct = png_destroy_write_struct,
      .set_longjmp_fn = png_set_longjmp_fn,
      .longjmp = png_longjmp,
      .get_io_ptr = png_get_io_ptr,
      .get_error_ptr = png_get_error_ptr,
      .set_user_limits = png_set_user_limits,
      .set_write_fn = png_set_write_fn,
      .set_IHDR = png_set_IHDR,
      .set_PLTE = png_set_PLTE,
      .set_filter = png_set_filter,
      .set_compression_level = png_set_compression_level,
      .write_info = png_write_info,
      .write_row = png_write_row,
      .write_end = png_write_end,
  };
  return linked;
}

#else

constexpr char kSharedPng[] = "libpng16.so.16";

// One function of the table from the loaded library; false when it lacks it.
template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

LoadedPng LoadPng() {
  LoadedPng loaded;
  void* const library = dlopen(kSharedPng, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    loaded.error = std::string(kSharedPng) +
                   " cannot be loaded (on Debian and Ubuntu: apt-get "
                   "install libpng16-16)";
    return loaded;
  }
  PngApi& api = loaded.api;
#define QUOLVARN_FIND(name) Find(library, "png_" #name, api.name)
  const bool all =
      QUOLVARN_FIND(create_write_struct) && QUOLVARN_FIND(create_info_struct) &&
      QUOLVARN_FIND(destroy_write_struct) && QUOLVARN_FIND(set_longjmp_fn) &&
      QUOLVARN_FIND(longjmp) && QUOLVARN_FIND(get_io_ptr) &&
      QUOLVARN_FIND(get_error_ptr) && QUOLVARN_FIND(set_user_limits) &&
      QUOLVARN_FIND(set_write_fn) && QUOLVARN_FIND(set_IHDR) &&
      QUOLVARN_FIND(set_PLTE) && QUOLVARN_FIND(set_filter) &&
      QUOLVARN_FIND(set_compression_level) && QUOLVARN_FIND(write_info) &&
      QUOLVARN_FIND(write_row) && QUOLVARN_FIND(write_end);
#undef QUOLVARN_FIND
  if (!all) {
    loaded.error = std::string(kSharedPng) + " lacks a function it should have";
  }
  return loaded;
}

#endif

// Loaded once, at the first picture, and never changed after.
const LoadedPng& Png() {
  static const LoadedPng loaded = LoadPng();
  return loaded;
}

struct PngJob {
  const std::vector<PngPart>* parts;
  size_t width;  // 720 with text in it, else the widest picture's
  size_t height;
  OutputSink* sink;
  uint8_t* lines;  // 16 scanlines with their filter bytes
  const char* error;
};

void PutBytes(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngJob*>(Png().api.get_io_ptr(png));
  job->sink->Put(std::string_view(reinterpret_cast<const char*>(data), length));
}

void Flush(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(Png().api.get_error_ptr(png));
  job->error = message;
  Png().api.longjmp(png, 1);
  std::abort();  // longjmp does not return
}

void Warn(png_structp, png_const_charp) {}

// The rows of a picture of pixels, two pixels a byte (the left one in the
// high nibble), black right of it up to `width`.
void WritePixelRows(const PngApi& api, png_structp png,
                    const PixelPicture& picture, size_t width, uint8_t* line) {
  const auto picture_width = static_cast<size_t>(picture.width);
  std::memset(line, 0, (width + 1) / 2);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* from =
        picture.pixels + static_cast<size_t>(y) * picture_width;
    // A plain loop over whole pairs, which the compiler makes wide.
    const size_t pairs = picture_width / 2;
    for (size_t i = 0; i < pairs; ++i) {
      line[i] = static_cast<uint8_t>(from[2 * i] << 4 | from[2 * i + 1]);
    }
    if (picture_width % 2 != 0) {
      line[pairs] = static_cast<uint8_t>(from[picture_width - 1] << 4);
    }
    api.write_row(png, line);
  }
}

// The libpng calls, in a function of plain data only: an error comes back
// through longjmp.
bool Encode(const PngApi& api, PngJob& job) {
  png_structp png =
      api.create_write_struct(PNG_LIBPNG_VER_STRING, &job, Fail, Warn);
  if (png == nullptr) {
    job.error = "out of memory";
    return false;
  }
  png_infop info = api.create_info_struct(png);
  if (info == nullptr ||
      setjmp(*api.set_longjmp_fn(png, std::longjmp, sizeof(jmp_buf))) != 0) {
    if (job.error == nullptr) job.error = "out of memory";
    api.destroy_write_struct(&png, &info);
    return false;
  }
  api.set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  api.set_write_fn(png, &job, PutBytes, Flush);
  api.set_IHDR(png, info, static_cast<png_uint_32>(job.width),
               static_cast<png_uint_32>(job.height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The text's colours; a picture of pixels brings its own, the same 16
  // on the adapters the viewer draws.
  png_color palette[16];
  const auto& standard = DacPalette::Standard();
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(EightBitLevel(standard[i].red));
    palette[i].green = static_cast<png_byte>(EightBitLevel(standard[i].green));
    palette[i].blue = static_cast<png_byte>(EightBitLevel(standard[i].blue));
  }
  for (const PngPart& part : *job.parts) {
    if (part.picture == nullptr) continue;
    for (int i = 0; i < 16; ++i) {
      const auto& rgb = (*part.picture->palette)[static_cast<size_t>(i)];
      palette[i] = {rgb[0], rgb[1], rgb[2]};
    }
    break;
  }
  api.set_PLTE(png, info, palette, 16);
  // Unfiltered rows and zlib's fastest level: the background's long runs
  // pack well enough, at a fraction of the work of the better levels.
  api.set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  api.set_compression_level(png, 1);
  api.write_info(png, info);
  for (const PngPart& part : *job.parts) {
    if (part.picture != nullptr) {
      WritePixelRows(api, png, *part.picture, job.width, job.lines);
      continue;
    }
    for (const CellRow& row : *part.rows) {
      PackCellRow(row, job.lines);
      for (int scanline = 0; scanline < kVgaCellHeight; ++scanline) {
        api.write_row(png, job.lines + scanline * (kRowBytes + 1) + 1);
      }
    }
  }
  api.write_end(png, info);
  api.destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string PngWriterProblem() { return Png().error; }

bool WritePng(const std::vector<CellRow>& rows, OutputSink& sink,
              std::string& error) {
  return WritePngParts({PngPart{&rows, nullptr}}, sink, error);
}

bool WritePixelPng(const PixelPicture& picture, OutputSink& sink,
                   std::string& error) {
  return WritePngParts({PngPart{nullptr, &picture}}, sink, error);
}

bool WritePngParts(const std::vector<PngPart>& parts, OutputSink& sink,
                   std::string& error) {
  size_t width = 0;
  size_t height = 0;
  for (const PngPart& part : parts) {
    size_t part_height = 0;
    if (part.picture != nullptr) {
      width = std::max(width, static_cast<size_t>(part.picture->width));
      part_height = static_cast<size_t>(part.picture->height);
    } else if (!part.rows->empty()) {
      width = std::max(width, static_cast<size_t>(kWidth));
      if (part.rows->size() > PNG_UINT_31_MAX / kVgaCellHeight) {
        error = "too many rows for one image";
        return false;
      }
      part_height = part.rows->size() * kVgaCellHeight;
    }
    if (part_height > PNG_UINT_31_MAX - height) {
      error = "too many rows for one image";
      return false;
    }
    height += part_height;
  }
  if (width == 0 || height == 0) {
    error = "nothing to draw";
    return false;
  }
  const LoadedPng& png = Png();
  if (!png.error.empty()) {
    error = png.error;
    return false;
  }
  std::vector<uint8_t> lines(
      std::max(kVgaCellHeight * (kRowBytes + 1), (width + 1) / 2));
  PngJob job{&parts, width, height, &sink, lines.data(), nullptr};
  if (Encode(png.api, job)) return true;
  error = job.error;
  return false;
}

}  // namespace quolvarn
