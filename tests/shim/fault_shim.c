/* A library preloaded into the program by the file-safety tests. It makes
 * chosen calls fail with a chosen errno (QUOLVARN_SHIM_FAIL=name:errno, for
 * pwrite, write, fsync or ftruncate), or one allocation fail
 * (QUOLVARN_SHIM_FAIL=malloc:N: the Nth malloc after the program first set
 * its terminal's modes, as when one large request finds no memory), and
 * logs the creation, mode changes, writes and closes of files and the
 * folders it opens to list them (QUOLVARN_SHIM_LOG=path), so that a test
 * can provoke a full disk at the final write and check the order and
 * number of the program's own calls. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

/* The errno for `call` when QUOLVARN_SHIM_FAIL names it, else 0. */
static int InjectedError(const char* call) {
  const char* fail = getenv("QUOLVARN_SHIM_FAIL");
  if (fail == NULL) return 0;
  const size_t length = strlen(call);
  if (strncmp(fail, call, length) != 0 || fail[length] != ':') return 0;
  return atoi(fail + length + 1);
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

int openat(int folder, const char* name, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list arguments;
    va_start(arguments, flags);
    mode = (mode_t)va_arg(arguments, int);
    va_end(arguments);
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
  const int error = InjectedError("write");
  if (error != 0 && fd > 2) {
    errno = error;
    return -1;
  }
  ssize_t (*real)(int, const void*, size_t);
  NEXT(real, "write");
  if (fd > 2) Log("write %d\n", fd);
  return real(fd, bytes, size);
}

static ssize_t PositionedWrite(const char* name, int fd, const void* bytes,
                               size_t size, off_t offset) {
  const int error = InjectedError("pwrite");
  if (error != 0) {
    errno = error;
    return -1;
  }
  ssize_t (*real)(int, const void*, size_t, off_t);
  NEXT(real, name);
  Log("write %d\n", fd);
  return real(fd, bytes, size, offset);
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  return PositionedWrite("pwrite", fd, bytes, size, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) {
  return PositionedWrite("pwrite64", fd, bytes, size, offset);
}

int fsync(int fd) {
  const int error = InjectedError("fsync");
  if (error != 0) {
    errno = error;
    return -1;
  }
  int (*real)(int);
  NEXT(real, "fsync");
  return real(fd);
}

int ftruncate(int fd, off_t length) {
  const int error = InjectedError("ftruncate");
  if (error != 0) {
    errno = error;
    return -1;
  }
  int (*real)(int, off_t);
  NEXT(real, "ftruncate");
  return real(fd, length);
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
    const int nth = InjectedError("malloc");
    if (nth > 0 && ++g_allocations_since_modes == nth) {
      errno = ENOMEM;
      return NULL;
    }
  }
  return real(size);
}
