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
# png_floor_binary         the floor of a PNG picture: bench/png_floor.c,
#                          libpng encoding given pixels at given settings,
#                          built with the release flags and libpng linked
#                          dynamically, as the normal viewer loads it
# png_pixels PNG OUT       the pixels and settings of the picture PNG, in
#                          the file png_floor reads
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

png_floor_binary() {
  out="$BUILD/bench-png-floor"
  if [ ! -x "$out" ] || [ "$bench_here/png_floor.c" -nt "$out" ]; then
    # shellcheck disable=SC2046
    ${CC:-cc} -std=c11 -O3 -DNDEBUG $(pkg-config --cflags libpng 2>/dev/null) \
      "$bench_here/png_floor.c" -o "$out" \
      $(pkg-config --libs libpng 2>/dev/null || echo -lpng) || return 1
  fi
  echo "$out"
}

# png_pixels: the settings are read from the picture itself: its header (size, bit
# depth, colour type), its palette, the filter of its rows (one filter on
# every row: that one; else libpng's choice among all) and the zlib level
# its stream's header names (the cheapest level of that class: 1, 2, 6 or
# 9).
png_pixels() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
at, chunks = 8, []
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    chunks.append((kind, data[at + 8:at + 8 + length]))
    at += 12 + length
header = dict(chunks)[b"IHDR"]
width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", header)
assert interlace == 0, "interlaced"
palette = dict(chunks).get(b"PLTE", b"")
stream = b"".join(body for kind, body in chunks if kind == b"IDAT")
level = {0: 1, 1: 2, 2: 6, 3: 9}[stream[1] >> 6]
raw = zlib.decompress(stream)
channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
bits = depth * channels
row_bytes = (width * bits + 7) // 8
step = max(1, bits // 8)
rows, used, previous = [], set(), bytearray(row_bytes)
for y in range(height):
    start = y * (row_bytes + 1)
    kind = raw[start]
    line = bytearray(raw[start + 1:start + 1 + row_bytes])
    used.add(kind)
    if kind:
        for i in range(row_bytes):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            else:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + best) & 255
    rows.append(bytes(line))
    previous = line
masks = {0: 0x08, 1: 0x10, 2: 0x20, 3: 0x40, 4: 0x80}
filters = masks[used.pop()] if len(used) == 1 else 0xF8
with open(sys.argv[2], "wb") as out:
    out.write(b"QPNGFLOOR\n")
    out.write(struct.pack(">IIBBBBH", width, height, depth, colour_type, filters,
                          level, len(palette) // 3))
    out.write(palette)
    out.write(b"".join(rows))
PY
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
    echo "FAIL  $1: ${2:-nothing measured} (limit $3)"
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
    echo "FAIL  $1: $2 / $3 = $figure (limit $4)"
    record "$1" "$figure" "$4" "FAIL"
    return 1
  fi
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
