/* The floor of an unattended run: the system work the job cannot do
 * without, and nothing else. It reads QUOLVARN.CFG and ten caller records,
 * composes two texts of a bulletin's size (the .ASC and the .RIP of the
 * sample board) and replaces both files through a temporary made
 * exclusively beside each, synced before the rename. No screen, no checks
 * beyond the system's answers, no messages. The benchmarks count its
 * instructions, built the way the program they compare it with is built
 * (dynamic or static C library), under the same counter.
 *
 * Usage: floor [BOARD_FOLDER]   (the current folder when none is given) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <unistd.h>

enum { kRecordSize = 92, kRecords = 10, kAscSize = 1769, kRipSize = 2101 };

/* The line `index` (from 0) of the configuration text, without its CR LF. */
static size_t Line(const char *text, size_t size, int index, char *out,
                   size_t room) {
  size_t i = 0;
  for (; index > 0 && i < size; ++i) {
    if (text[i] == '\n') --index;
  }
  size_t n = 0;
  while (i < size && text[i] != '\r' && text[i] != '\n' && n + 1 < room) {
    out[n++] = text[i++];
  }
  out[n] = 0;
  return n;
}

/* A text of `size` bytes: a row for each record (its handle filled to 23),
 * the rest frame glyphs, CR LF at the end of each row. */
static void Compose(char *text, size_t size,
                    unsigned char records[kRecords][kRecordSize]) {
  size_t at = 0;
  for (int r = 0; r < kRecords; ++r) {
    const unsigned char *record = records[r];
    size_t length = record[4] > 69 ? 69 : record[4];
    memcpy(text + at, "                |01\xB3|11|16 ", 26);
    at += 26;
    memcpy(text + at, record + 5, length);
    at += length;
    if (length < 23) {
      memset(text + at, ' ', 23 - length);
      at += 23 - length;
    }
    memcpy(text + at, "|01\xB3\r\n", 6);
    at += 6;
  }
  memset(text + at, 0xC4, size - at - 2);
  memcpy(text + size - 2, "\r\n", 2);
}

/* Replaces `name` in the folder `folder` with `text`. */
static int Replace(int folder, const char *name, const char *text,
                   size_t size) {
  unsigned char random[8];
  if (getrandom(random, sizeof random, 0) != (ssize_t)sizeof random) return 1;
  char temporary[32] = ".floor-";
  for (int i = 0; i < 8; ++i) temporary[7 + i] = (char)('a' + random[i] % 26);
  temporary[15] = '~';
  temporary[16] = 0;
  const int fd = openat(folder, temporary,
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0644);
  if (fd < 0) return 1;
  if (write(fd, text, size) != (ssize_t)size || fsync(fd) != 0 ||
      renameat(folder, temporary, folder, name) != 0) {
    close(fd);
    unlinkat(folder, temporary, 0);
    return 1;
  }
  return close(fd) != 0;
}

int main(int argc, char **argv) {
  if (argc > 1 && chdir(argv[1]) != 0) return 1;
  char config[1024];
  const int config_fd = open("QUOLVARN.CFG", O_RDONLY | O_CLOEXEC);
  if (config_fd < 0) return 1;
  const ssize_t config_size = read(config_fd, config, sizeof config);
  close(config_fd);
  if (config_size <= 0) return 1;

  char data[256], screen[256], path[600];
  const size_t data_length =
      Line(config, (size_t)config_size, 0, data, sizeof data);
  const size_t screen_length =
      Line(config, (size_t)config_size, 1, screen, sizeof screen);

  memcpy(path, data, data_length);
  memcpy(path + data_length, "laston.dat", 11);
  unsigned char records[kRecords][kRecordSize];
  const int log = open(path, O_RDONLY | O_CLOEXEC);
  if (log < 0) return 1;
  if (read(log, records, sizeof records) != (ssize_t)sizeof records) return 1;
  close(log);

  static char asc[kAscSize], rip[kRipSize];
  Compose(asc, sizeof asc, records);
  Compose(rip, sizeof rip, records);

  /* The bulletins' folder, and their name in it. */
  const char *slash = memrchr(screen, '/', screen_length);
  size_t base = 0;
  if (slash != NULL) {
    base = (size_t)(slash - screen) + 1;
    memcpy(path, screen, base);
    path[base] = 0;
  } else {
    memcpy(path, ".", 2);
  }
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 1;
  memcpy(path, screen + base, screen_length - base);
  memcpy(path + screen_length - base, ".ASC", 5);
  if (Replace(folder, path, asc, sizeof asc) != 0) return 1;
  memcpy(path + screen_length - base, ".RIP", 5);
  if (Replace(folder, path, rip, sizeof rip) != 0) return 1;
  close(folder);
  return 0;
}
