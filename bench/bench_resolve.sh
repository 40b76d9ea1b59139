#!/bin/sh
# Finding a board's files when their folders hold 100,000 names each: a
# whole unattended run, its folder listings counted with strace.
#  - Every name written as the board has it (the log named laston.dat, the
#    name the program appends): no folder is listed to find a name, and the
#    bulletins' folder once, for temporary files left by a killed run.
#  - QUOLVARN.CFG written in small letters and backslashes, as a board
#    copied from DOS has it: the working folder, DATA and MISC are each
#    listed once, for every name in them and for the temporary files.
#  - That run against the floor listing each folder once (floor --list):
#    at most 1.2 times its instructions; its CPU time (the least of
#    fifteen runs of each, taken in turns) is shown beside it.
#  - The instructions a listed name costs: the difference between the two
#    runs divided by the difference between the names the two runs list
#    (each folder a run lists read to its end, its names counted), at most
#    60.
set -eu
. "$(dirname "$0")/lib.sh"

if ! command -v strace >/dev/null 2>&1; then
  echo "FAIL  strace is needed to count the folder listings"
  record "folder listings" "no strace" "-" FAIL
  exit 1
fi

board=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-bench-XXXXXX")
trap 'rm -rf "$board"' EXIT
cd "$board"
names=100000
python3 - $names <<'PY'
import os, sys
for folder in ("DATA", "MISC"):
    os.mkdir(folder)
    for i in range(int(sys.argv[1])):
        os.close(os.open(os.path.join(folder, "F%06d.MSG" % i), os.O_CREAT | os.O_WRONLY, 0o644))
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

# listings CMD...: a run under strace, as "LISTED READS NAMES": the folder
# listings read to their end (each ends with a getdents64 that gives
# nothing), the getdents64 calls that read them, and the names (but "."
# and "..") the folders so listed hold
listings() {
  cron strace -f -qq -y -e trace=getdents64 -o "$board/trace.txt" "$@" \
    >/dev/null 2>&1 </dev/null || {
    echo "FAIL  the run itself ended with exit code $?" >&2
    return 1
  }
  opened=$(grep -c 'getdents64(.*) = 0$' "$board/trace.txt" || true)
  reads=$(grep -c 'getdents64(' "$board/trace.txt" || true)
  names=$(sed -n 's/^[0-9]* *getdents64([0-9]*<\(.*\)>,.* = 0$/\1/p' "$board/trace.txt" |
    while IFS= read -r folder; do ls -A "$folder"; done | wc -l)
  rm -f "$board/trace.txt"
  echo "$opened $reads $names"
}

status=0
# The log by the name the program appends, laston.dat.
mv DATA/LASTON.DAT DATA/laston.dat
config 'DATA/' 'MISC/LASTCALL'
set -- $(listings "$BUILD/quolvarn") || exit 1
check "names as written: folders listed in a run (MISC, for stale temporary files)" "$1" 1 ||
  status=1
exact_listed=$3
[ "$(cat MISC/LASTCALL.ASC)" != old ] || { echo "FAIL  no bulletin written"; status=1; }
exact=$(instructions "$BUILD/quolvarn")

# As DOS leaves it, LASTON.DAT; the configuration in small letters.
mv DATA/laston.dat DATA/LASTON.DAT
printf old > MISC/LASTCALL.ASC
config 'data\' 'misc\lastcall'
set -- $(listings "$BUILD/quolvarn") || exit 1
check "names in other capitals: folders listed in a run (the working folder, DATA, MISC)" "$1" 3 ||
  status=1
folded_listed=$3
[ "$(cat MISC/LASTCALL.ASC)" != old ] || { echo "FAIL  no bulletin written"; status=1; }
count=$(ls -A MISC | wc -l)
[ "$count" -eq $((names + 2)) ] || {
  echo "FAIL  names in MISC after the run: $count, not $((names + 2))"
  status=1
}
folded=$(instructions "$BUILD/quolvarn")
floor=$(floor_binary dynamic)
cron "$floor" --list || { echo "FAIL  the floor program failed"; exit 1; }
set -- $(listings "$floor" --list) || exit 1
info "the floor's folders listed (each once)" "$1"
base=$(instructions "$floor" --list)
check_ratio "100,000-name folders, other capitals: run / floor listing each folder once (instructions)" \
  "$folded" "$base" 1.2 || status=1

# CPU time, user and system: the least of fifteen runs of each, taken in
# turns so that both meet the same load of the machine.
cpu=$(python3 - "$BUILD/quolvarn" "$floor" <<'PY'
import resource, subprocess, sys
env = {"PATH": "/usr/bin:/bin", "HOME": "/", "SHELL": "/bin/sh"}
def spent(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   start_new_session=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
run, floor = [], []
for _ in range(15):
    run.append(spent([sys.argv[1]]))
    floor.append(spent([sys.argv[2], "--list"]))
print("%d %d" % (max(min(run), 1e-6) * 1e6, max(min(floor), 1e-6) * 1e6))
PY
)
set -- $cpu
echo "      CPU time, least of fifteen: run $(($1 / 1000)) ms, floor $(($2 / 1000)) ms"
# Shown, not held to the limit: processor time moves with the machine's
# load and its page cache (1.3 seen on a busy machine where the
# instructions held at 0.6), so the limit is held on the instructions
# above, which do not.
info "100,000-name folders, other capitals: run / floor listing each folder once (CPU time, limit 1.2 held on instructions)" \
  "$(ratio "$1" "$2")"

# What the folded run lists beyond what the run with names as written lists
# (the working folder and DATA: MISC is listed by both).
listed=$((folded_listed - exact_listed))
if [ -n "$exact" ] && [ -n "$folded" ] && [ "$listed" -gt 0 ]; then
  per_name=$(python3 -c 'import sys; print(repr((int(sys.argv[1]) - int(sys.argv[2])) / int(sys.argv[3])))' \
    "$folded" "$exact" "$listed")
  echo "      names listed: $folded_listed in other capitals, $exact_listed as written"
  check "instructions a listed name (the runs' difference: $listed more names listed)" \
    "$per_name" 60 || status=1
else
  echo "FAIL  instructions: nothing was measured ('$exact', '$folded', $listed names)"
  record "instructions a listed name" "nothing measured" 60 FAIL
  status=1
fi
exit $status
