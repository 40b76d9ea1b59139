#!/bin/sh
# Cold build, as `make` does it on a fresh clone: a new build folder,
# configure, then compile and link the programs and their manual pages (no
# test suite). Prints the seconds; JOBS as for make.
#
# Then, in the same folder, the test suite's sources: the processor time
# (user and system, every compiler and linker run) they take to build
# against that of the programs' own sources (the library and the three
# programs), which must stay within 2.5 times. Skipped, saying so, where
# GoogleTest is not installed.
set -eu
. "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
dir=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-cold-XXXXXX")
log="$dir.log"
trap 'rm -rf "$dir" "$log"' EXIT

now() { python3 -c 'import time; print(time.monotonic())'; }
# cpu_ms CMD...: runs CMD, its output into the log, and prints the
# milliseconds of processor time CMD and everything it started took; on
# failure shows the log and fails.
cpu_ms() {
  python3 -c 'import resource, subprocess, sys
with open(sys.argv[1], "a") as log:
    done = subprocess.run(sys.argv[2:], stdout=log, stderr=subprocess.STDOUT)
used = resource.getrusage(resource.RUSAGE_CHILDREN)
print(round((used.ru_utime + used.ru_stime) * 1000))
sys.exit(done.returncode)' "$log" "$@" || { cat "$log" >&2; return 1; }
}
seconds() { python3 -c 'import sys; print("%.1f" % (int(sys.argv[1]) / 1000))' "$1"; }

start=$(now)
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 || {
  cat "$log"; exit 1
}
configured=$(now)
programs_cpu=$(cpu_ms cmake --build "$dir" -j "$jobs" --target quolvarn quolvarn-view make_laston)
cpu_ms cmake --build "$dir" -j "$jobs" --target programs >/dev/null
built=$(now)
python3 -c 'import sys
a, b, c = map(float, sys.argv[1:4])
print("      cold build of the programs with %s jobs: configure %.1f s, compile and link %.1f s, %.1f s in all" % (sys.argv[4], b - a, c - b, c - a))' \
  "$start" "$configured" "$built" "$jobs"

if [ ! -d "$dir/CMakeFiles/quolvarn_tests.dir" ]; then
  echo "      test suite's build not measured: GoogleTest is not installed"
  exit 0
fi
tests_cpu=$(cpu_ms cmake --build "$dir" -j "$jobs" --target quolvarn_tests)
echo "      processor time of a cold build: programs' sources $(seconds "$programs_cpu") s, test sources $(seconds "$tests_cpu") s"
check_ratio "test sources / programs' sources, cold build processor time" \
  "$tests_cpu" "$programs_cpu" 2.5
