/* A library preloaded into the program by the file-safety tests. It makes
 * chosen calls fail with a chosen errno (QUOLVARN_SHIM_FAIL=name:errno, or
 * name:errno:n for the n-th such call only, for pwrite, write, fsync,
 * ftruncate or flock), or one allocation fail (QUOLVARN_SHIM_FAIL=malloc:N:
 * the Nth malloc after the program first set its terminal's modes, as when
 * one large request finds no memory), ends the program with a signal right
 * after the n-th such call (QUOLVARN_SHIM_SIGNAL=name:n:signal; 9 is a
 * kill), puts another file in the place of a name just before the program
 * opens it for writing (QUOLVARN_SHIM_SWAP=name:other, once, in the folder
 * it is opened in) and logs the creation, mode changes, writes and closes of
 * files and the folders it opens to list them (QUOLVARN_SHIM_LOG=path), so
 * that a test can provoke a failure or a kill at any step of a write and
 * check the order and number of the program's own calls. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

/* The calls counted so far, by name. */
enum { kPwrite, kWrite, kFsync, kFtruncate, kFlock, kCounted };
static const char* const kCountedNames[kCounted] = {"pwrite", "write", "fsync",
                                                    "ftruncate", "flock"};
static int g_calls[kCounted];

/* The fields of `setting` (name:a[:b]) when its name is kCountedNames[call]:
 * how many numbers followed it. */
static int SettingFor(const char* setting, int call, long* a, long* b) {
  const char* text = getenv(setting);
  if (text == NULL) return 0;
  const size_t length = strlen(kCountedNames[call]);
  if (strncmp(text, kCountedNames[call], length) != 0 || text[length] != ':') {
    return 0;
  }
  char* end = NULL;
  *a = strtol(text + length + 1, &end, 10);
  if (*end != ':') return 1;
  *b = strtol(end + 1, NULL, 10);
  return 2;
}

/* Counts one call of `call` and gives the errno it is to fail with, else 0:
 * every such call, or only the n-th. */
static int InjectedError(int call) {
  const int number = ++g_calls[call];
  long error = 0, nth = 0;
  const int fields = SettingFor("QUOLVARN_SHIM_FAIL", call, &error, &nth);
  if (fields == 0 || (fields == 2 && nth != number)) return 0;
  return (int)error;
}

/* N of QUOLVARN_SHIM_FAIL=malloc:N, else 0. */
static int MallocToFail(void) {
  const char* fail = getenv("QUOLVARN_SHIM_FAIL");
  if (fail == NULL || strncmp(fail, "malloc:", 7) != 0) return 0;
  return atoi(fail + 7);
}

/* After the call counted last: the signal asked for, if this is its call. */
static void SignalAfter(int call) {
  long nth = 0, signal = 0;
  if (SettingFor("QUOLVARN_SHIM_SIGNAL", call, &nth, &signal) == 2 &&
      nth == g_calls[call]) {
    syscall(SYS_kill, (long)getpid(), signal);
  }
}

/* Appends one line to the log with the system call itself, so that the
 * logging passes through none of the calls it watches. */
static void Log(const char* format, ...) {
  const char* path = getenv("QUOLVARN_SHIM_LOG");
  if (path == NULL) return;
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  const int size = vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (size <= 0) return;
  const long fd =
      syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  syscall(SYS_write, fd, line,
          (size_t)size < sizeof line ? (size_t)size : sizeof line - 1);
  syscall(SYS_close, fd);
}

/* The next definition of `name`: the C library's. */
#define NEXT(function, name) (*(void**)(&(function)) = dlsym(RTLD_NEXT, name))

/* QUOLVARN_SHIM_SWAP: renames `other` over `name` in `folder` when `name`
 * is the one asked for, the first time only. */
static void SwapBeforeOpen(int folder, const char* name) {
  static int swapped = 0;
  const char* swap = getenv("QUOLVARN_SHIM_SWAP");
  if (swap == NULL || swapped) return;
  const char* colon = strchr(swap, ':');
  if (colon == NULL || strlen(name) != (size_t)(colon - swap) ||
      strncmp(swap, name, (size_t)(colon - swap)) != 0) {
    return;
  }
  swapped = 1;
  syscall(SYS_renameat, (long)folder, colon + 1, (long)folder, name);
}

int openat(int folder, const char* name, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = (mode_t)va_arg(arguments, int);
    va_end(arguments);
  }
  if ((flags & O_ACCMODE) == O_WRONLY && !(flags & O_CREAT)) {
    SwapBeforeOpen(folder, name);
  }
  int (*real)(int, const char*, int, ...);
  NEXT(real, "openat");
  const int fd = real(folder, name, flags, mode);
  if (fd >= 0 && (flags & O_CREAT)) {
    const char* slash = strrchr(name, '/');
    Log("create %d %o %s\n", fd, (unsigned)mode, slash ? slash + 1 : name);
  }
  if (fd >= 0 && (flags & O_DIRECTORY) && !(flags & O_PATH)) {
    struct stat st;
    if (fstat(fd, &st) == 0) {
      Log("list %d %lu\n", fd, (unsigned long)st.st_ino);
    }
  }
  return fd;
}

int fchmod(int fd, mode_t mode) {
  int (*real)(int, mode_t);
  NEXT(real, "fchmod");
  const int result = real(fd, mode);
  Log("fchmod %d %o\n", fd, (unsigned)mode);
  return result;
}

ssize_t write(int fd, const void* bytes, size_t size) {
  ssize_t (*real)(int, const void*, size_t);
  NEXT(real, "write");
  /* Standard output and error are not the files watched. */
  if (fd <= 2) return real(fd, bytes, size);
  const int error = InjectedError(kWrite);
  if (error != 0) {
    errno = error;
    return -1;
  }
  Log("write %d\n", fd);
  const ssize_t result = real(fd, bytes, size);
  SignalAfter(kWrite);
  return result;
}

static ssize_t PositionedWrite(const char* name, int fd, const void* bytes,
                               size_t size, off_t offset) {
  const int error = InjectedError(kPwrite);
  if (error != 0) {
    errno = error;
    return -1;
  }
  ssize_t (*real)(int, const void*, size_t, off_t);
  NEXT(real, name);
  Log("write %d\n", fd);
  const ssize_t result = real(fd, bytes, size, offset);
  SignalAfter(kPwrite);
  return result;
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  return PositionedWrite("pwrite", fd, bytes, size, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
  return PositionedWrite("pwrite64", fd, bytes, size, offset);
}

int fsync(int fd) {
  const int error = InjectedError(kFsync);
  if (error != 0) {
    errno = error;
    return -1;
  }
  int (*real)(int);
  NEXT(real, "fsync");
  Log("fsync %d\n", fd);
  const int result = real(fd);
  SignalAfter(kFsync);
  return result;
}

int ftruncate(int fd, off_t length) {
  const int error = InjectedError(kFtruncate);
  if (error != 0) {
    errno = error;
    return -1;
  }
  int (*real)(int, off_t);
  NEXT(real, "ftruncate");
  const int result = real(fd, length);
  SignalAfter(kFtruncate);
  return result;
}

int flock(int fd, int operation) {
  const int error = InjectedError(kFlock);
  if (error != 0) {
    errno = error;
    return -1;
  }
  int (*real)(int, int);
  NEXT(real, "flock");
  const int result = real(fd, operation);
  SignalAfter(kFlock);
  return result;
}

int close(int fd) {
  int (*real)(int);
  NEXT(real, "close");
  if (fd > 2) Log("close %d\n", fd);
  return real(fd);
}

/* The C library's own allocator, for the allocations that finding the next
 * malloc makes itself. */
extern void* __libc_malloc(size_t size);

/* Allocations since the program first set its terminal's modes; -1 before
 * that. */
static long g_allocations_since_modes = -1;

int tcsetattr(int fd, int actions, const struct termios* modes) {
  int (*real)(int, int, const struct termios*);
  NEXT(real, "tcsetattr");
  if (g_allocations_since_modes < 0) g_allocations_since_modes = 0;
  return real(fd, actions, modes);
}

void* malloc(size_t size) {
  static void* (*real)(size_t);
  static int resolving;
  if (real == NULL) {
    if (resolving) return __libc_malloc(size);
    resolving = 1;
    NEXT(real, "malloc");
    resolving = 0;
  }
  if (g_allocations_since_modes >= 0) {
    const int nth = MallocToFail();
    if (nth > 0 && ++g_allocations_since_modes == nth) {
      errno = ENOMEM;
      return NULL;
    }
  }
  return real(size);
}
