#!/bin/sh
# The tests that run something as another user, run from a copy of the
# build in a folder only its owner may enter, as a checkout in a home
# folder or in one made by mktemp -d is. They copy what that user runs to
# where that user may go, so they pass there as they do here.
#
# Usage: closed_folder_test.sh TESTS TEST_BINARY FILE...
#   TESTS        the tests' full names, separated by ':'
#   TEST_BINARY  the test binary, and FILE... what the build made beside
#                it for the tests to run (the programs, the fault shim)
set -u
tests=$1
shift
closed=$(mktemp -d "${TMPDIR:-/tmp}/quolvarn-closed-XXXXXX") || exit 1
trap 'rm -rf "$closed"' EXIT
chmod 0700 "$closed"
mkdir "$closed/build"
cp "$@" "$closed/build/" || exit 1
binary="$closed/build/$(basename "$1")"

if [ "$(id -u)" -eq 0 ]; then
  # Only meaningful if the other user really cannot reach the copy.
  if ! python3 -c 'import os, sys
os.setgroups([]); os.setgid(65534); os.setuid(65534)
sys.exit(1 if os.access(sys.argv[1], os.X_OK) else 0)' "$binary"; then
    echo "FAIL  the user nobody may run $binary; the folder test means nothing"
    exit 1
  fi
else
  echo "note  not run as root: these tests run as this user, who may enter"
  echo "      $closed; as root they run their programs as nobody, who may not"
fi

log="$closed/log"
(cd / && "$binary" --gtest_filter="$tests") >"$log" 2>&1
status=$?
cat "$log"
# A name left in the list after its test was renamed would pass unseen.
missing=""
for name in $(echo "$tests" | tr ':' ' '); do
  grep -q "^\[ RUN      \] $name\$" "$log" || missing="$missing $name"
done
if [ -n "$missing" ]; then
  echo "FAIL  no such test:$missing"
  exit 1
fi
exit $status
