#!/bin/sh
# Finding a board's files when their folders hold 20,000 names each: a
# whole unattended run, its folder listings counted with strace. With every
# name written as the board has it (the log named laston.dat, the name the
# program appends), no folder may be listed to find a name. With a
# QUOLVARN.CFG written in small letters and backslashes, each path part
# that is not there as written may cost one listing of its folder, no more:
# DATA\ and laston.dat, and MISC\ and LASTCALL for each of the two
# bulletins, six in all. The file layer's own look into the bulletins'
# folder for temporary files left by a killed run is made once a run, for
# both bulletins.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

if ! command -v strace >/dev/null 2>&1; then
  echo "FAIL  strace is needed to count the folder listings"
  exit 1
fi
# No controlling terminal and no terminal type: the console stays headless.
if [ -z "${QUOLVARN_BENCH_DETACHED:-}" ]; then
  QUOLVARN_BENCH_DETACHED=1 TERM=dumb exec setsid -w sh "$0" "$@"
fi

board=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-bench-XXXXXX")
trap 'rm -rf "$board"' EXIT
cd "$board"
python3 - <<'PY'
import os
for folder in ("DATA", "MISC"):
    os.mkdir(folder)
    for i in range(20000):
        open(os.path.join(folder, "F%05d.MSG" % i), "wb").close()
for name in ("MISC/LASTCALL.ASC", "MISC/LASTCALL.RIP"):
    with open(name, "wb") as old:
        old.write(b"old")
PY
# A caller log of eleven callers, made by the tool that knows the layout.
i=0
while [ $i -lt 11 ]; do
  echo "Caller $i|||"
  i=$((i + 1))
done | "$BUILD/quolvarn-mklog" - DATA/LASTON.DAT >/dev/null

# config DATA SCREEN: QUOLVARN.CFG naming the log's folder and the bulletins
config() {
  printf '%s\r\n' "$1" "$2" 14 01 15 14 11 12 16 09 0 0 > QUOLVARN.CFG
}

# listings: a whole run under strace, as "FOUND OTHER READS": folders
# listed to find names (opened by their path, as the name lookup does),
# folders listed otherwise (the file layer's look for temporary files a
# killed run left, opened through the folder's descriptor), and the
# getdents64 calls that read them all
listings() {
  strace -f -qq -e trace=openat,getdents64 -o trace.txt "$BUILD/quolvarn" \
    >/dev/null 2>&1 </dev/null || {
    echo "FAIL  the run itself ended with exit code $?" >&2
    return 1
  }
  found=$(grep 'O_DIRECTORY' trace.txt | grep -v 'O_PATH' |
    grep -c 'openat(AT_FDCWD, ' || true)
  all=$(grep 'O_DIRECTORY' trace.txt | grep -vc 'O_PATH' || true)
  reads=$(grep -c 'getdents64(' trace.txt || true)
  rm -f trace.txt
  echo "$found $((all - found)) $reads"
}

status=0
# The log by the name the program appends, laston.dat.
mv DATA/LASTON.DAT DATA/laston.dat
config 'DATA/' 'MISC/LASTCALL'
set -- $(listings) || exit 1
echo "      names as written: $1 listings to find names, $2 other listings, $3 getdents64 calls"
check "folders listed to find names, every name as written" "$1" 0 || status=1
check "folders listed for stale temporary files, every name as written" "$2" 1 ||
  status=1
[ "$(cat MISC/LASTCALL.ASC)" != old ] || { echo "FAIL  no bulletin written"; status=1; }

# As DOS leaves it, LASTON.DAT.
mv DATA/laston.dat DATA/LASTON.DAT
printf old > MISC/LASTCALL.ASC
config 'data\' 'misc\lastcall'
set -- $(listings) || exit 1
echo "      small letters and backslashes: $1 listings to find names, $2 other listings, $3 getdents64 calls"
check "folders listed to find names, every name in other capitals" "$1" 6 ||
  status=1
check "folders listed for stale temporary files, names in other capitals" "$2" 1 ||
  status=1
[ "$(cat MISC/LASTCALL.ASC)" != old ] || { echo "FAIL  no bulletin written"; status=1; }
names=$(ls MISC | wc -l)
if [ "$names" -eq 20002 ]; then
  echo "ok    names in MISC after the run: $names (20,000 and the two bulletins)"
else
  echo "FAIL  names in MISC after the run: $names, not 20,002"
  status=1
fi

folded=$(config 'data\' 'misc\lastcall' && instructions "$BUILD/quolvarn")
mv DATA/LASTON.DAT DATA/laston.dat
exact=$(config 'DATA/' 'MISC/LASTCALL' && instructions "$BUILD/quolvarn")
echo "      instructions: names as written $exact, in other capitals $folded"
# Six listings of 20,002 names each: reading a name and comparing it with
# the part looked for.
if [ -n "$exact" ] && [ -n "$folded" ] && [ "$exact" -gt 0 ]; then
  per_name=$(python3 -c 'import sys; print("%.1f" % ((int(sys.argv[1]) - int(sys.argv[2])) / (6 * 20002)))' "$folded" "$exact")
  check "instructions per name listed to find names" "$per_name" 60 ||
    status=1
else
  echo "FAIL  instructions: nothing was measured ('$exact', '$folded')"
  status=1
fi
exit $status
