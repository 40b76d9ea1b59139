#!/bin/sh
# A whole unattended run on the sample board: splash, both bulletins and the
# closing screen, headless as a board's event starts it. The work is a few
# kilobytes of output, so the run may cost no more than twice the
# instructions of an empty program and at most 2 MiB of resident memory.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

# No controlling terminal and no terminal type: the console stays headless.
if [ -z "${QUOLVARN_BENCH_DETACHED:-}" ]; then
  QUOLVARN_BENCH_DETACHED=1 TERM=dumb exec setsid -w sh "$0" "$@"
fi

board=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-bench-XXXXXX")
trap 'rm -rf "$board"' EXIT
cp "$here/../examples/board/QUOLVARN.CFG" "$here/../examples/board/laston.dat" "$board"/
cd "$board"
"$BUILD/quolvarn" >/dev/null </dev/null || {
  echo "FAIL  the run itself ended with exit code $?"
  exit 1
}
[ -s LASTCALL.ASC ] && [ -s LASTCALL.RIP ] || {
  echo "FAIL  the run wrote no bulletins"
  exit 1
}

run=$(instructions "$BUILD/quolvarn")
empty=$(baseline_instructions)
# The two bulletin passes alone (header blocks, log reads, progress lines
# included): their share of the run.
writers=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --toggle-collect='quolvarn::WriteAscBulletin*' \
    --toggle-collect='quolvarn::WriteRipBulletin*' \
    "$BUILD/quolvarn" 2>&1 >/dev/null </dev/null |
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' | tail -1)
echo "      instructions: run $run, both bulletin passes $writers, empty main $empty"
rss=$(peak_rss_kib "$BUILD/quolvarn")
status=0
check_ratio "instructions of the whole run / empty main" "$run" "$empty" 2 ||
  status=1
check_ratio "instructions of the bulletin passes / empty main" \
  "$writers" "$empty" 1 || status=1
check "peak resident memory of the run (KiB)" "$rss" 2048 || status=1
exit $status
