#!/bin/sh
# The portable program (linked statically, C library included): a whole
# unattended run on the sample board against the floor linked statically
# too, at most 3.2 times its instructions.
set -eu
. "$(dirname "$0")/lib.sh"

portable="$BUILD/portable/quolvarn"
if [ ! -x "$portable" ]; then
  echo "FAIL  no portable program at $portable (QUOLVARN_PORTABLE is off: no static C library?)"
  record "unattended run, portable build / floor (static)" "no portable program" 3.2 FAIL
  exit 1
fi
board=$(sample_board)
trap 'rm -rf "$board"' EXIT
cd "$board"
cron "$portable" >/dev/null </dev/null || {
  echo "FAIL  the portable run itself ended with exit code $?"
  exit 1
}
[ -s LASTCALL.ASC ] && [ -s LASTCALL.RIP ] || {
  echo "FAIL  the portable run wrote no bulletins"
  exit 1
}
floor=$(floor_binary static)
cron "$floor" || { echo "FAIL  the floor program failed"; exit 1; }

run=$(instructions "$portable")
base=$(instructions "$floor")
status=0
check_ratio "unattended run, portable build / floor (static)" "$run" "$base" 3.2 ||
  status=1
info "peak memory of the portable run / the floor (KiB)" \
  "$(peak_rss_kib "$portable") / $(peak_rss_kib "$floor")"
exit $status
