/* The floor of an unattended run: the system work the job cannot do
 * without, and nothing else. It reads QUOLVARN.CFG and ten caller records,
 * composes two texts of a bulletin's size (the .ASC and the .RIP of the
 * sample board) and replaces both files through a temporary made
 * exclusively beside each, synced before the rename. No screen, no checks
 * beyond the system's answers, no messages. The benchmarks count its
 * instructions, built the way the program they compare it with is built
 * (dynamic or static C library), under the same counter.
 *
 * With --list, the configured paths are taken the way a board copied from
 * DOS writes them (backslashes, any capitals): each folder on the way is
 * listed once, for every name looked for in it, the bulletins' folder also
 * for temporary files left behind, so that a run that finds names can be
 * held against a program that lists each folder once.
 *
 * Usage: floor [--list] [BOARD_FOLDER]   (the current folder when none is
 * given) */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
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

enum { kMaxWanted = 4 };

/* Lists `folder` once: each of the `count` names in `wanted` is replaced by
 * the folder's name equal to it but for capitals, when there is one; the
 * names that begin with ".floor-" are counted in `*temporaries`. */
static void ListOnce(const char *folder, char *wanted[], int count,
                     int *temporaries) {
  DIR *dir = opendir(folder);
  if (dir == NULL) return;
  const struct dirent *entry;
  while ((entry = readdir(dir)) != NULL) {
    if (temporaries != NULL && strncmp(entry->d_name, ".floor-", 7) == 0) {
      ++*temporaries;
    }
    for (int i = 0; i < count; ++i) {
      if (strcasecmp(entry->d_name, wanted[i]) == 0) {
        strcpy(wanted[i], entry->d_name);
      }
    }
  }
  closedir(dir);
}

/* The first part of `path` (up to a slash) in `part`; returns the rest. */
static char *SplitFirst(char *path, char *part) {
  char *slash = strchr(path, '/');
  size_t n = slash != NULL ? (size_t)(slash - path) : strlen(path);
  memcpy(part, path, n);
  part[n] = 0;
  return slash != NULL ? slash + 1 : path + n;
}

/* Finds the folder and the names of a board written the DOS way: the Data
 * Directory's folder and laston.dat in it, the bulletins' folder and both
 * bulletins in it, each folder listed once. Paths of one folder level. */
static void FindBoardNames(char *data, char *screen, char *log_name) {
  for (char *c = data; *c; ++c) if (*c == '\\') *c = '/';
  for (char *c = screen; *c; ++c) if (*c == '\\') *c = '/';
  char data_folder[128], screen_folder[128], log[128] = "laston.dat";
  char asc[128], rip[128];
  char *screen_base = SplitFirst(screen, screen_folder);
  SplitFirst(data, data_folder);
  snprintf(asc, sizeof asc, "%s.ASC", screen_base);
  snprintf(rip, sizeof rip, "%s.RIP", screen_base);
  char *in_working[] = {data_folder, screen_folder};
  ListOnce(".", in_working, 2, NULL);
  char *in_data[] = {log};
  ListOnce(data_folder, in_data, 1, NULL);
  char *in_screen[] = {asc, rip};
  int temporaries = 0;
  ListOnce(screen_folder, in_screen, 2, &temporaries);
  snprintf(data, 256, "%s/", data_folder);
  strcpy(log_name, log);
  snprintf(screen, 256, "%s/%.*s", screen_folder, (int)strlen(screen_base),
           asc);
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
  int list = argc > 1 && strcmp(argv[1], "--list") == 0;
  if (argc > 1 + list && chdir(argv[1 + list]) != 0) return 1;
  char config[1024];
  const int config_fd = open("QUOLVARN.CFG", O_RDONLY | O_CLOEXEC);
  if (config_fd < 0) return 1;
  const ssize_t config_size = read(config_fd, config, sizeof config);
  close(config_fd);
  if (config_size <= 0) return 1;

  char data[256], screen[256], path[600];
  size_t data_length = Line(config, (size_t)config_size, 0, data, sizeof data);
  size_t screen_length =
      Line(config, (size_t)config_size, 1, screen, sizeof screen);

  char log_name[128] = "laston.dat";
  if (list) {
    FindBoardNames(data, screen, log_name);
    data_length = strlen(data);
    screen_length = strlen(screen);
  }
  memcpy(path, data, data_length);
  memcpy(path + data_length, log_name, strlen(log_name) + 1);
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
