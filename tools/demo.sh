#!/bin/sh
# `make demo`: runs quolvarn on a copy of the sample board under the build
# folder, its laston.dat made afresh from callers.txt by quolvarn-mklog,
# tells where the bulletins went and shows the .ASC bulletin as a caller
# sees it (quolvarn-view: in colour on a terminal, else as plain text).
# Usage: tools/demo.sh [BUILD_DIR]
set -eu
build=$(cd "${1:-build}" && pwd)
source_board=$(cd "$(dirname "$0")/../examples/board" && pwd)
board="$build/demo-board"

rm -rf "$board"
mkdir -p "$board"
cp "$source_board/QUOLVARN.CFG" "$source_board/callers.txt" "$board/"
"$build/quolvarn-mklog" "$board/callers.txt" "$board/laston.dat" >/dev/null

cd "$board"
code=0
"$build/quolvarn" || code=$?
# The bulletins are named by line 2 of the configuration (ScreenName).
screen_name=$(sed -n 2p QUOLVARN.CFG | tr -d '\r')
echo
echo "quolvarn ended with exit code $code"
for extension in ASC RIP; do
  file="$screen_name.$extension"
  case $file in /*) ;; *) file="$board/$file" ;; esac
  if [ -f "$file" ]; then
    echo "  $file"
  else
    echo "  $file (not made)"
  fi
done
asc="$screen_name.ASC"
case $asc in /*) ;; *) asc="$board/$asc" ;; esac
if [ -f "$asc" ]; then
  echo
  echo "$asc as a caller sees it:"
  "$build/quolvarn-view" --no-pause "$asc" || code=$?
  # On a terminal the picture took the whole screen: the summary again.
  if [ -t 1 ]; then
    echo "quolvarn ended with exit code $code; the bulletins are in $board"
  fi
fi
exit "$code"
