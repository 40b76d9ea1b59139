#!/bin/sh
# quolvarn-view unattended, against the floor built the same way (C library
# linked dynamically): the sample board's bulletin as plain text (at most
# 1.8 times the floor's instructions), as ANSI text and as a web page (at
# most 2.5 times); a bulletin of 1 MiB, per byte shown (at most 40
# instructions a byte as text, 60 as a web page), in less than 4 MiB of
# memory.
set -u
. "$(dirname "$0")/lib.sh"
viewer="$BUILD/quolvarn-view"
status=0

board=$(sample_board)
trap 'rm -rf "$board"' EXIT
cd "$board"
floor=$(floor_binary dynamic)
base=$(instructions "$floor")

# The sample board draws its header block at random: each of the seven is
# made in turn and the costliest counts, so that a figure does not move
# from one run to the next.
worst() { [ "$2" -gt "$1" ] && echo "$2" || echo "$1"; }
plain=0 ansi=0 html=0
for header in 1 2 3 4 5 6 7; do
  sed -i "12s/.*/$header\r/" QUOLVARN.CFG
  cron "$BUILD/quolvarn" >/dev/null 2>&1 </dev/null
  if [ ! -f LASTCALL.ASC ]; then
    echo "FAIL  the sample board's bulletin was not made"
    exit 1
  fi
  plain=$(worst "$plain" "$(instructions "$viewer" --no-pause LASTCALL.ASC)")
  ansi=$(worst "$ansi" "$(instructions "$viewer" --ansi LASTCALL.ASC)")
  html=$(worst "$html" "$(instructions "$viewer" --html LASTCALL.ASC)")
done
check_ratio "quolvarn-view --no-pause (text), costliest header / floor (dynamic)" \
  "$plain" "$base" 1.8 || status=1
check_ratio "quolvarn-view --ansi, costliest header / floor (dynamic)" \
  "$ansi" "$base" 2.5 || status=1
check_ratio "quolvarn-view --html, costliest header / floor (dynamic)" \
  "$html" "$base" 2.5 || status=1

# 1 MiB of bulletin (the most the viewer takes): the sample's lines over
# and over, the last one filled up with blanks.
python3 - <<'PY'
rows = [l + b"\r\n" for l in open("LASTCALL.ASC", "rb").read().split(b"\r\n") if l]
out, size, i = [], 0, 0
limit = 1 << 20
while size + len(rows[i % len(rows)]) + 80 < limit:
    out.append(rows[i % len(rows)])
    size += len(rows[i % len(rows)])
    i += 1
out.append(b" " * (limit - size - 2) + b"\r\n")
open("BIG.ASC", "wb").write(b"".join(out))
PY
bytes=$(wc -c < BIG.ASC)
shown=$(cron "$viewer" --no-pause BIG.ASC </dev/null | wc -c)
if [ "$shown" -lt "$bytes" ]; then
  echo "FAIL  quolvarn-view showed $shown bytes of the $bytes of BIG.ASC"
  status=1
fi
empty=$(instructions "$viewer" --no-pause LASTCALL.ASC)
for form in --no-pause --html; do
  case "$form" in
    --html) limit=60 ;;
    *) limit=40 ;;
  esac
  figure=$(instructions "$viewer" "$form" BIG.ASC)
  per_byte=$(python3 -c 'import sys; print(repr((int(sys.argv[1]) - int(sys.argv[2])) / int(sys.argv[3])))' \
    "${figure:-0}" "$empty" "$bytes")
  check "quolvarn-view $form, 1 MiB bulletin: instructions a byte" "$per_byte" $limit ||
    status=1
  check "quolvarn-view $form, 1 MiB bulletin: peak memory (KiB, under 4 MiB)" \
    "$(peak_rss_kib "$viewer" "$form" BIG.ASC)" 4095 || status=1
done
exit $status
