#!/bin/sh
# A whole unattended run of the normal build on the sample board, as a
# board's event starts it, against the floor built the same way (C library
# linked dynamically): at most 1.6 times its instructions. Peak memory and
# system calls are shown beside the floor's.
set -eu
. "$(dirname "$0")/lib.sh"

board=$(sample_board)
trap 'rm -rf "$board"' EXIT
cd "$board"
cron "$BUILD/quolvarn" >/dev/null </dev/null || {
  echo "FAIL  the run itself ended with exit code $?"
  exit 1
}
[ -s LASTCALL.ASC ] && [ -s LASTCALL.RIP ] || {
  echo "FAIL  the run wrote no bulletins"
  exit 1
}
floor=$(floor_binary dynamic)
cron "$floor" || { echo "FAIL  the floor program failed"; exit 1; }

run=$(instructions "$BUILD/quolvarn")
base=$(instructions "$floor")
status=0
check_ratio "unattended run, normal build / floor (dynamic)" "$run" "$base" 1.6 ||
  status=1
info "peak memory of the run / the floor (KiB)" \
  "$(peak_rss_kib "$BUILD/quolvarn") / $(peak_rss_kib "$floor")"
if command -v strace >/dev/null 2>&1; then
  calls() {
    cron strace -f -qq -c -o "$board/calls.txt" "$@" >/dev/null 2>&1 </dev/null
    awk '$NF == "total" { print $4 }' "$board/calls.txt"
  }
  info "system calls of the run / the floor" \
    "$(calls "$BUILD/quolvarn") / $(calls "$floor")"
  opens() {
    cron strace -f -qq -e trace=openat -o "$board/opens.txt" "$BUILD/quolvarn" \
      >/dev/null 2>&1 </dev/null
    grep -v O_PATH "$board/opens.txt" | grep -c "\"$1\"" || true
  }
  check "opens of QUOLVARN.CFG in a run (read twice by design)" \
    "$(opens QUOLVARN.CFG)" 2 || status=1
  check "opens of laston.dat in a run (once, and again for the .RIP pass)" \
    "$(opens laston.dat)" 2 || status=1
fi
exit $status
