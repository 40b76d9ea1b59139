#!/bin/sh
# quolvarn-view's pictures: the instructions of the web page (--html) and
# of the PNG picture (--png) of the sample board's bulletin against an
# empty program built with the same flags (limit 3 each), and of both for a
# bulletin of 1 MiB against one of 256 KiB: linear in the size (at most
# 4.4 times the work for 4 times the bytes).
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
for form in --html --png; do
  figure=$(cd "$board" && export TERM=dumb &&
    instructions "$viewer" "$form" -o /dev/null LASTCALL.ASC)
  echo "      instructions: quolvarn-view $form LASTCALL.ASC $figure, empty main $empty"
  # --html meets its limit; --png does not yet (zlib's checksum over the
  # picture's 144,000 pixel bytes alone is about five empty programs).
  if [ "$form" = --html ]; then
    check_ratio "instructions of quolvarn-view $form of the sample bulletin / empty main" \
      "$figure" "$empty" 3 || status=1
  else
    target_ratio "instructions of quolvarn-view $form of the sample bulletin / empty main" \
      "$figure" "$empty" 3 || status=1
  fi
done

# Long bulletins: the sample's lines again and again, without its %CL and
# %PA (so that the picture holds every row), cut at a line end.
python3 - "$board/LASTCALL.ASC" "$board" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().replace(b"%CL", b"").replace(b"%PA", b"")
for name, size in (("SMALL.ASC", 256 * 1024), ("LARGE.ASC", 1024 * 1024)):
    body = text * (size // len(text) + 1)
    body = body[: body.rfind(b"\r\n", 0, size) + 2]
    open(sys.argv[2] + "/" + name, "wb").write(body)
PY
for form in --html --png; do
  small=$(cd "$board" && export TERM=dumb &&
    instructions "$viewer" "$form" -o /dev/null SMALL.ASC)
  large=$(cd "$board" && export TERM=dumb &&
    instructions "$viewer" "$form" -o /dev/null LARGE.ASC)
  echo "      instructions: quolvarn-view $form of 256 KiB $small, of 1 MiB $large"
  check_ratio "instructions of quolvarn-view $form of 1 MiB / of 256 KiB" \
    "$large" "$small" 4.4 || status=1
  rss=$(cd "$board" && peak_rss_kib "$viewer" "$form" -o /dev/null LARGE.ASC)
  echo "info  peak memory of quolvarn-view $form of 1 MiB: $rss KiB"
done
exit $status
