#!/bin/sh
# Cold build, as `make` does it on a fresh clone: a new build folder,
# configure, then compile and link the programs and their manual pages (no
# test suite). Prints the seconds; JOBS as for make.
#
# Then, in the same folder, the test suite's sources: the processor time
# (user and system, every compiler and linker run) they take to build
# against that of the programs' own sources (the library and the three
# programs), which must stay within 2.5 times; each side's compiler flags
# (those every one of its compile commands has, read from the build's
# compile_commands.json) are named with the figure, since the test sources
# are built with other flags than the programs'. Skipped, saying so, where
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
# The log maker's target, by its name in this tree.
mklog_target=$(cmake --build "$dir" --target help 2>/dev/null |
  sed -n 's/^\.\.\. \(quolvarn-mklog\|make_laston\)$/\1/p' | head -1)
programs_cpu=$(cpu_ms cmake --build "$dir" -j "$jobs" --target quolvarn quolvarn-view "${mklog_target:-quolvarn-mklog}")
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

# flags SIDE: the flags all compile commands of one side share, "programs"
# (every C++ target but the tests', the portable programs' and the fuzzers')
# or "tests" (the test binary's), a precompiled header named as such
flags() {
  python3 - "$dir/compile_commands.json" "$1" <<'PY'
import json, re, shlex, sys
side = sys.argv[2]
common = None
for entry in json.load(open(sys.argv[1])):
    words = shlex.split(entry["command"])
    target = re.search(r"CMakeFiles/([^/]+)\.dir/", entry["command"])
    target = target.group(1) if target else ""
    if not entry["file"].endswith(".cc"):
        continue
    is_tests = target == "quolvarn_tests"
    if side == "tests" and not is_tests:
        continue
    if side == "programs" and (is_tests or "portable" in target or "fuzz" in target):
        continue
    kept, skip = [], False
    for word in words[1:]:
        if skip:
            skip = False
            if "cmake_pch" in word:
                kept.append("(precompiled header)")
            continue
        if word in ("-o", "-c", "-include"):
            skip = True
            continue
        if word.startswith(("-I", "-D")) and word != "-DNDEBUG":
            continue
        kept.append(word)
    common = kept if common is None else [w for w in common if w in kept]
# Of several -O flags the last is the one that counts.
levels = [w for w in (common or []) if re.fullmatch(r"-O.?", w)]
common = [w for w in (common or []) if not re.fullmatch(r"-O.?", w) or w == levels[-1]]
print(" ".join(common or ["(none found)"]))
PY
}
programs_flags=$(flags programs)
tests_flags=$(flags tests)
echo "      built with: programs' sources $programs_flags; test sources $tests_flags"
# In the row: each side's optimisation level and precompiled header.
short() {
  echo "$1" | tr ' ' '\n' | grep -e '^-O' -e 'precompiled' -e '^header' | tr '\n' ' ' | sed 's/ $//'
}
check_ratio "cold build processor time: test sources ($(short "$tests_flags")) / programs' sources ($(short "$programs_flags"))" \
  "$tests_cpu" "$programs_cpu" 2.5
