#!/bin/sh
# Runs every benchmark script in this folder against the release build.
# Each prints its figures and fails when a target is missed.
set -u
BUILD=$(cd "${1:-build}" && pwd)
export BUILD
here=$(dirname "$0")
status=0
for script in "$here"/bench_*.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script" .sh)"
  sh "$script" || status=1
done
exit $status
