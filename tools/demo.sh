#!/bin/sh
# Runs quolvarn on a copy of the sample board under the build folder.
set -e
build=${1:-build}
board="$build/demo-board"
rm -rf "$board"
mkdir -p "$board"
cp examples/board/* "$board"/ 2>/dev/null || true
cd "$board"
"../quolvarn"
code=$?
echo "exit code $code; bulletins in $board"
