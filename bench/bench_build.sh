#!/bin/sh
# Cold build of the programs alone, as `make` does it on a fresh clone: a
# new build folder, configure, then compile and link the programs and their
# manual pages (no test suite). Prints the seconds; JOBS as for make.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
dir=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-cold-XXXXXX")
trap 'rm -rf "$dir"' EXIT

now() { python3 -c 'import time; print(time.monotonic())'; }
start=$(now)
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release >"$dir.log" 2>&1 || {
  cat "$dir.log"; rm -f "$dir.log"; exit 1
}
configured=$(now)
cmake --build "$dir" -j "$jobs" --target programs >>"$dir.log" 2>&1 || {
  cat "$dir.log"; rm -f "$dir.log"; exit 1
}
built=$(now)
rm -f "$dir.log"
python3 -c 'import sys
a, b, c = map(float, sys.argv[1:4])
print("      cold build of the programs with %s jobs: configure %.1f s, compile and link %.1f s, %.1f s in all" % (sys.argv[4], b - a, c - b, c - a))' \
  "$start" "$configured" "$built" "$jobs"
