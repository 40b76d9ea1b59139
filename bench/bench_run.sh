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
if [ -f "$here/../examples/board/QUOLVARN.CFG" ]; then
  cp "$here/../examples/board/"* "$board"/
  # The sample's own folders are not there in a copy: keep it all in one.
  python3 - "$board/QUOLVARN.CFG" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().split(b"\r\n")
lines[0], lines[1] = b"", b"LASTCALL"
open(path, "wb").write(b"\r\n".join(lines))
PY
else
  # A board of ten callers, made here until the sample board is at hand.
  python3 - "$board" <<'PY'
import os, sys
board = sys.argv[1]
lines = ["", "LASTCALL", "14", "01", "15", "14", "11", "12", "16", "09", "0", "0"]
open(os.path.join(board, "QUOLVARN.CFG"), "wb").write(
    "".join(line + "\r\n" for line in lines).encode())
log = bytearray()
for i in range(10):
    record = bytearray(92)
    for offset, text in ((4, "Caller %d" % i), (74, "2400"), (80, "21:0%d" % i)):
        record[offset] = len(text)
        record[offset + 1:offset + 1 + len(text)] = text.encode()
    record[91] = i % 2
    log += record
open(os.path.join(board, "laston.dat"), "wb").write(bytes(log))
PY
fi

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
echo "instructions: run $run, empty main $empty"
rss=$(peak_rss_kib "$BUILD/quolvarn")
status=0
check "instructions vs empty main" "$(ratio "$run" "$empty")" 2 || status=1
check "peak resident memory (KiB)" "$rss" 2048 || status=1
exit $status
