#!/bin/sh
# quolvarn-view's pictures, each held against the work a picture needs:
#  - --png of the sample board's .ASC and of its .RIP against the floor of
#    that picture (bench/png_floor.c: libpng encoding the same pixels with
#    the same settings, read from the viewer's own picture, which the floor
#    must make again byte for byte): at most 1.3 times its instructions;
#  - --html of the .RIP, once its page holds the picture (inline, as a
#    data: address), against the floor of that picture: at most 1.3 times;
#  - --html of the sample .ASC against an empty program built with the same
#    flags: at most 3 times;
#  - --html and --png of a bulletin of 1 MiB against one of 256 KiB: linear
#    in the size (at most 4.4 times the work for 4 times the bytes).
set -u
. "$(dirname "$0")/lib.sh"
viewer="$BUILD/quolvarn-view"
status=0

board=$(sample_board)
trap 'rm -rf "$board"' EXIT
cd "$board"
cron "$BUILD/quolvarn" >/dev/null 2>&1 </dev/null
if [ ! -f LASTCALL.ASC ] || [ ! -f LASTCALL.RIP ]; then
  echo "FAIL  the sample board's bulletins were not made"
  exit 1
fi
floor=$(png_floor_binary) || { echo "FAIL  the PNG floor was not built (libpng's headers?)"; exit 1; }

# against_floor NAME PNG FIGURE: FIGURE (the viewer's instructions for the
# picture PNG) against the floor that makes PNG again
against_floor() {
  png_pixels "$2" pixels.bin || {
    echo "FAIL  $1: the viewer's picture could not be read"
    record "$1" "no picture" 1.3 FAIL
    return 1
  }
  cron "$floor" pixels.bin > floor.png || {
    echo "FAIL  $1: the floor program failed"
    record "$1" "floor failed" 1.3 FAIL
    return 1
  }
  if ! cmp -s "$2" floor.png; then
    echo "FAIL  $1: the floor's picture is not the viewer's (settings the floor does not take?)"
    record "$1" "floor made another picture" 1.3 FAIL
    return 1
  fi
  check_ratio "$1" "$3" "$(instructions "$floor" pixels.bin)" 1.3
}

for bulletin in LASTCALL.ASC LASTCALL.RIP; do
  cron "$viewer" --png -o picture.png "$bulletin" 2>/dev/null </dev/null
  figure=$(instructions "$viewer" --png -o /dev/null "$bulletin")
  against_floor "quolvarn-view --png $bulletin / libpng floor of the same picture" \
    picture.png "$figure" || status=1
done

# The .RIP's page: its picture, when it has one, against that picture's
# floor.
cron "$viewer" --html -o page.html LASTCALL.RIP 2>/dev/null </dev/null
if python3 - page.html picture.png <<'PY'
import base64, re, sys
page = open(sys.argv[1], encoding="utf-8", errors="replace").read()
found = re.search(r"data:image/png;base64,([A-Za-z0-9+/=\s]+)", page)
if not found:
    sys.exit(1)
open(sys.argv[2], "wb").write(base64.b64decode(re.sub(r"\s", "", found.group(1))))
PY
then
  figure=$(instructions "$viewer" --html -o /dev/null LASTCALL.RIP)
  against_floor "quolvarn-view --html LASTCALL.RIP / libpng floor of its picture" \
    picture.png "$figure" || status=1
else
  info "quolvarn-view --html LASTCALL.RIP / libpng floor of its picture" \
    "no picture in the page yet (held once there is one)"
fi

empty=$(baseline_instructions)
figure=$(instructions "$viewer" --html -o /dev/null LASTCALL.ASC)
echo "      instructions: quolvarn-view --html LASTCALL.ASC $figure, empty main $empty"
check_ratio "quolvarn-view --html LASTCALL.ASC / empty main" \
  "$figure" "$empty" 3 || status=1

# Long bulletins: the sample's lines again and again, without its %CL and
# %PA (so that the picture holds every row), cut at a line end.
python3 - LASTCALL.ASC . <<'PY'
import sys
text = open(sys.argv[1], "rb").read().replace(b"%CL", b"").replace(b"%PA", b"")
for name, size in (("SMALL.ASC", 256 * 1024), ("LARGE.ASC", 1024 * 1024)):
    body = text * (size // len(text) + 1)
    body = body[: body.rfind(b"\r\n", 0, size) + 2]
    open(sys.argv[2] + "/" + name, "wb").write(body)
PY
for form in --html --png; do
  small=$(instructions "$viewer" "$form" -o /dev/null SMALL.ASC)
  large=$(instructions "$viewer" "$form" -o /dev/null LARGE.ASC)
  echo "      instructions: quolvarn-view $form of 256 KiB $small, of 1 MiB $large"
  check_ratio "quolvarn-view $form of 1 MiB / of 256 KiB (instructions)" \
    "$large" "$small" 4.4 || status=1
  info "peak memory of quolvarn-view $form of 1 MiB (KiB)" \
    "$(peak_rss_kib "$viewer" "$form" -o /dev/null LARGE.ASC)"
done
exit $status
