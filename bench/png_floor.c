/* The floor of a PNG picture: the work any program must do to encode a
 * given picture with libpng at given settings, and nothing else. It reads
 * the picture's pixels, already unpacked into rows (see png_pixels in
 * lib.sh, which takes them and the settings from the picture that
 * quolvarn-view wrote), and encodes them again with the same library: the
 * same size, bit depth, colour type and palette, the same row filters and
 * the same zlib level. The PNG goes to standard output.
 *
 * The pixel file: "QPNGFLOOR\n", then big-endian width (4 bytes), height
 * (4), bit depth (1), colour type (1), libpng's filter mask (1), zlib level
 * (1), palette entries (2) and that many red, green, blue triples, then the
 * rows, unfiltered, each as long as libpng's row for that width and depth.
 *
 * Built with the release flags and linked the way the viewer reaches
 * libpng in that build, it is counted under the same counter.
 *
 * Usage: png_floor PIXEL_FILE > picture.png */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <png.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char kMagic[] = "QPNGFLOOR\n";

static unsigned long BigEndian(const unsigned char *at, int bytes) {
  unsigned long value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

static void Put(png_structp png, png_bytep data, size_t length) {
  (void)png;
  while (length > 0) {
    const ssize_t put = write(1, data, length);
    if (put <= 0) exit(1);
    data += put;
    length -= (size_t)put;
  }
}

static void Flush(png_structp png) { (void)png; }

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 1;
  unsigned char *file = malloc((size_t)st.st_size);
  if (file == NULL) return 1;
  size_t size = 0;
  while (size < (size_t)st.st_size) {
    const ssize_t got = read(fd, file + size, (size_t)st.st_size - size);
    if (got <= 0) return 1;
    size += (size_t)got;
  }
  close(fd);

  const size_t magic = sizeof kMagic - 1;
  if (size < magic + 14 || memcmp(file, kMagic, magic) != 0) return 1;
  const unsigned char *at = file + magic;
  const png_uint_32 width = (png_uint_32)BigEndian(at, 4);
  const png_uint_32 height = (png_uint_32)BigEndian(at + 4, 4);
  const int depth = at[8], colour_type = at[9], filters = at[10];
  const int level = at[11];
  const int entries = (int)BigEndian(at + 12, 2);
  at += 14;
  if (entries > PNG_MAX_PALETTE_LENGTH) return 1;
  png_color palette[PNG_MAX_PALETTE_LENGTH];
  for (int i = 0; i < entries; ++i, at += 3) {
    palette[i].red = at[0];
    palette[i].green = at[1];
    palette[i].blue = at[2];
  }

  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png == NULL ? NULL : png_create_info_struct(png);
  if (info == NULL || setjmp(png_jmpbuf(png))) return 1;
  png_set_write_fn(png, NULL, Put, Flush);
  png_set_IHDR(png, info, width, height, depth, colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (entries > 0) png_set_PLTE(png, info, palette, entries);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_compression_level(png, level);
  png_write_info(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  if ((size_t)(file + size - at) < row_bytes * height) return 1;
  for (png_uint_32 row = 0; row < height; ++row, at += row_bytes) {
    png_write_row(png, at);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  free(file);
  return 0;
}
