#!/bin/sh
# The portable program (statically linked, C library included): a whole
# unattended run on the sample board, with an empty environment, may cost
# at most the instructions of an empty C++ program linked the way the normal
# build is (C++ runtime linked in, C library dynamic). The normal build's
# run is shown beside it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

portable="$BUILD/portable/quolvarn"
if [ ! -x "$portable" ]; then
  echo "FAIL  no portable program at $portable (QUOLVARN_PORTABLE is off: no static C library?)"
  exit 1
fi

# No controlling terminal: the console stays headless.
if [ -z "${QUOLVARN_BENCH_DETACHED:-}" ]; then
  QUOLVARN_BENCH_DETACHED=1 exec setsid -w sh "$0" "$@"
fi

board=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-bench-XXXXXX")
trap 'rm -rf "$board"' EXIT
cp "$here/../examples/board/QUOLVARN.CFG" "$here/../examples/board/laston.dat" "$board"/
cd "$board"
env -i "$portable" >/dev/null </dev/null || {
  echo "FAIL  the portable run itself ended with exit code $?"
  exit 1
}
[ -s LASTCALL.ASC ] && [ -s LASTCALL.RIP ] || {
  echo "FAIL  the portable run wrote no bulletins"
  exit 1
}

# Both runs in an empty environment, valgrind included.
valgrind=$(command -v valgrind)
instructions_without_environment() {
  env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null </dev/null \
    | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' | tail -1
}
run=$(instructions_without_environment "$portable")
normal=$(instructions_without_environment "$BUILD/quolvarn")
empty=$(instructions_without_environment "$(baseline_binary)")
echo "      instructions: portable run $run, normal run $normal, empty main $empty"
echo "      normal build's run / empty main: $(ratio "$normal" "$empty")"
check_ratio "instructions of the portable run / empty main" "$run" "$empty" 1
