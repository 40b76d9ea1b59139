#!/bin/sh
# quolvarn-view: the instructions of showing the sample board's bulletin
# unattended (plain text on a pipe, pauses skipped) against an empty
# program built with the same flags; the ANSI text and the web page are
# shown for comparison.
set -u
. "$(dirname "$0")/lib.sh"
viewer="$BUILD/quolvarn-view"
source_board="$(cd "$(dirname "$0")/../examples/board" && pwd)"
status=0

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
cp "$source_board/QUOLVARN.CFG" "$source_board/laston.dat" "$board/"
(cd "$board" && TERM=dumb "$BUILD/quolvarn" >/dev/null 2>&1 </dev/null)
if [ ! -f "$board/LASTCALL.ASC" ]; then
  echo "FAIL  the sample board's bulletin was not made"
  exit 1
fi

empty=$(baseline_instructions)
plain=$(cd "$board" && export TERM=dumb &&
  instructions "$viewer" --no-pause LASTCALL.ASC)
echo "      instructions: quolvarn-view --no-pause LASTCALL.ASC $plain, empty main $empty"
check_ratio "instructions of showing the sample bulletin unattended / empty main" \
  "$plain" "$empty" 2 || status=1
for form in --ansi --html; do
  figure=$(cd "$board" && export TERM=dumb &&
    instructions "$viewer" "$form" LASTCALL.ASC)
  echo "info  quolvarn-view $form LASTCALL.ASC: $figure instructions," \
    "$(ratio "$figure" "$empty") x empty main"
done
exit $status
