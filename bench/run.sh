#!/bin/sh
# Runs the benchmark scripts of this folder against the release build and
# prints their figures as one table at the end, followed by the figures
# written down in bench/README.md. Each script prints its figures and fails
# when a limit is missed; so does this one: every row with a limit is a
# limit.
#   sh bench/run.sh [BUILD [NAME...]]   NAME: run, portable, view, ... (the
#                                       bench_NAME.sh scripts); all of them
#                                       when none is named
set -u
BUILD=$(cd "${1:-build}" && pwd)
export BUILD
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
BENCH_TABLE=$(mktemp "${TMPDIR:-/tmp}/quolvarn-bench-table-XXXXXX")
export BENCH_TABLE
trap 'rm -f "$BENCH_TABLE"' EXIT

if [ $# -eq 0 ]; then
  set -- $(for script in "$here"/bench_*.sh; do
    name=$(basename "$script" .sh)
    echo "${name#bench_}"
  done)
fi
status=0
for name in "$@"; do
  script="$here/bench_$name.sh"
  if [ ! -f "$script" ]; then
    echo "no benchmark $name (bench/bench_$name.sh)"
    status=1
    continue
  fi
  echo "== $name"
  sh "$script" || status=1
done

echo
echo "== the table"
python3 - "$BENCH_TABLE" <<'PY'
import sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1]) if line.strip()]
head = ("figure", "measured", "limit", "")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(4)]
def show(r):
    print("| " + " | ".join(r[i].ljust(widths[i]) for i in range(4)) + " |")
show(head)
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    show(r)
PY
echo
echo "== the figures written down in bench/README.md (update them there when they move)"
sed -n '/^## Last figures/,/^## /{/^|/p}' "$here/README.md"
exit $status
