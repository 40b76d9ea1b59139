# Shared helpers for the benchmark scripts. Source it; BUILD is the release
# build folder.
#
# Every figure is taken the way a board's event or cron starts the program:
# an environment of PATH, HOME and SHELL only, no controlling terminal, input
# from nothing. Each environment variable costs a process start some
# instructions, so a program and the floor it is held against are always
# counted in the same environment, one after the other in the same run.
#
# cron CMD...              CMD in that environment, in a session of its own
# instructions CMD...      instructions executed by CMD under callgrind (the
#                          same count on a busy machine as on an idle one).
#                          Callgrind preloads a library of its own into every
#                          dynamically linked program and none into a static
#                          one: a dynamic program is held against the dynamic
#                          floor and a static one against the static floor,
#                          so that both sides carry the preload or neither.
# floor_binary dynamic|static
#                          the floor: bench/floor.c, the job's system work
#                          and nothing else, built with the release flags and
#                          the C library linked the way the program it is
#                          held against links it
# peak_rss_kib CMD...      peak resident memory of CMD in KiB
# check, check_ratio       a figure against its limit, recorded for the table
#                          that run.sh prints at the end

bench_here=$(cd "$(dirname "$0")" && pwd)
cron_path=/usr/local/bin:/usr/bin:/bin

cron() {
  env -i PATH="$cron_path" HOME="${HOME:-/}" SHELL=/bin/sh setsid -w "$@"
}

instructions() {
  cron "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null \
    "$@" 2>&1 >/dev/null </dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' | tail -1
}

floor_binary() {
  out="$BUILD/bench-floor-$1"
  if [ ! -x "$out" ] || [ "$bench_here/floor.c" -nt "$out" ]; then
    case "$1" in
      static) link=-static ;;
      *) link= ;;
    esac
    ${CC:-cc} -std=c11 -O3 -DNDEBUG $link "$bench_here/floor.c" -o "$out" || return 1
  fi
  echo "$out"
}

# A fork of python (or of any big process) starts with that process's
# resident high-water mark, which the child's ru_maxrss keeps across exec;
# a small static helper forks and execs the program instead.
peak_rss_binary() {
  out="$BUILD/bench-peak-rss"
  if [ ! -x "$out" ]; then
    cat > "$BUILD/bench-peak-rss.c" <<'C'
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char** argv) {
  (void)argc;
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0); dup2(null, 1); dup2(null, 2);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 1;
  printf("%ld\n", usage.ru_maxrss);
  return 0;
}
C
    ${CC:-cc} -O2 -static "$BUILD/bench-peak-rss.c" -o "$out" 2>/dev/null ||
      ${CC:-cc} -O2 "$BUILD/bench-peak-rss.c" -o "$out"
  fi
  echo "$out"
}

peak_rss_kib() {
  cron "$(peak_rss_binary)" "$@"
}

# ratio A B: A / B as it is, not rounded
ratio() {
  python3 -c 'import sys; print(repr(int(sys.argv[1]) / int(sys.argv[2])))' "$1" "$2"
}

# record NAME VALUE LIMIT VERDICT: a row of the table run.sh prints
record() {
  if [ -n "${BENCH_TABLE:-}" ]; then
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >> "$BENCH_TABLE"
  fi
}

# info NAME VALUE: a figure shown beside the checked ones, with no limit
info() {
  echo "info  $1: $2"
  record "$1" "$2" "-" "info"
}

# check NAME VALUE LIMIT: prints the figure and fails when VALUE > LIMIT
check() {
  if [ -n "$2" ] &&
    python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) <= float(sys.argv[2]) else 1)' "$2" "$3" 2>/dev/null; then
    echo "ok    $1: $2 (limit $3)"
    record "$1" "$2" "$3" "ok"
  else
    echo "${BENCH_MISS_WORD:-FAIL}  $1: ${2:-nothing measured} (limit $3)"
    record "$1" "${2:-nothing measured}" "$3" "FAIL"
    return 1
  fi
}

# check_ratio NAME A B LIMIT: checks A / B against LIMIT, compared and shown
# unrounded. Fails, saying so, when A or B is empty or 0, as when valgrind
# did not run or a function name to collect matched nothing: such a ratio
# would pass any limit.
check_ratio() {
  for figure in "$2" "$3"; do
    case "$figure" in
      '' | 0)
        echo "FAIL  $1: nothing was measured ('$2' / '$3')"
        record "$1" "nothing measured" "$4" "FAIL"
        return 1 ;;
    esac
  done
  figure=$(ratio "$2" "$3")
  if python3 -c 'import sys; sys.exit(0 if int(sys.argv[1]) <= float(sys.argv[3]) * int(sys.argv[2]) else 1)' "$2" "$3" "$4"; then
    echo "ok    $1: $2 / $3 = $figure (limit $4)"
    record "$1" "$figure" "$4" "ok"
  else
    echo "${BENCH_MISS_WORD:-FAIL}  $1: $2 / $3 = $figure (limit $4)"
    record "$1" "$figure" "$4" "FAIL"
    return 1
  fi
}

# target_ratio NAME A B LIMIT: check_ratio for a limit the program does not
# meet yet. `make bench` fails on it as on any other; with
# BENCH_OPEN_TARGETS=1 (CI, which gates on the limits that hold) a miss is
# recorded as "open" and does not fail the run.
target_ratio() {
  if BENCH_TABLE= BENCH_MISS_WORD=miss check_ratio "$@"; then
    record "$1" "$(ratio "$2" "$3")" "$4" "ok"
    return 0
  fi
  open_target "$1" "$(ratio "$2" "$3" 2>/dev/null)" "$4"
}

# target NAME VALUE LIMIT: the same for check.
target() {
  if BENCH_TABLE= BENCH_MISS_WORD=miss check "$@"; then
    record "$1" "$2" "$3" "ok"
    return 0
  fi
  open_target "$1" "$2" "$3"
}

# A missed target: a failure, or with BENCH_OPEN_TARGETS=1 an open row.
open_target() {
  if [ "${BENCH_OPEN_TARGETS:-0}" = 1 ]; then
    echo "open  $1: not met yet; not failing this run (BENCH_OPEN_TARGETS=1)"
    record "$1" "${2:-nothing measured}" "$3" "open"
    return 0
  fi
  record "$1" "${2:-nothing measured}" "$3" "FAIL"
  return 1
}

# A copy of the sample board in a new temporary folder; prints its path.
sample_board() {
  board=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-bench-XXXXXX")
  cp "$bench_here/../examples/board/QUOLVARN.CFG" \
    "$bench_here/../examples/board/laston.dat" "$board"/
  echo "$board"
}

# An empty C++ main built with the release flags, for scripts that still
# hold a figure against it.
baseline_binary() {
  out="$BUILD/bench-empty-main"
  if [ ! -x "$out" ]; then
    printf 'int main() {}\n' > "$BUILD/bench-empty-main.cc"
    ${CXX:-c++} -std=c++20 -O3 -DNDEBUG -static-libstdc++ -static-libgcc \
      "$BUILD/bench-empty-main.cc" -o "$out"
  fi
  echo "$out"
}

baseline_instructions() {
  instructions "$(baseline_binary)"
}
