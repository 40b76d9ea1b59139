#!/bin/sh
# Start-up of the release binary: self-contained (libstdc++ and libgcc
# linked in, no iostreams start-up), instructions of a whole headless
# `quolvarn ?` against an empty program, and the bytes it takes to draw the
# usage screen on a terminal.
set -u
. "$(dirname "$0")/lib.sh"
binary="$BUILD/quolvarn"
status=0

needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\].*/\1/p' | tr '\n' ' ')
case "$needed" in
  *libstdc++*|*libgcc_s*)
    echo "FAIL  shared libraries: $needed"; status=1 ;;
  *)
    echo "ok    shared libraries: $needed" ;;
esac
if nm -C "$binary" 2>/dev/null | grep -q 'ios_base::Init'; then
  echo "FAIL  iostreams static initialisation (std::ios_base::Init) is linked in"
  status=1
else
  echo "ok    no iostreams static initialisation"
fi

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
# Headless: no terminal for the program (TERM=dumb), input from nothing.
program=$(cd "$board" && export TERM=dumb && instructions "$binary" '?')
empty=$(baseline_instructions)
echo "      instructions: quolvarn ? $program, empty main $empty"
check_ratio "instructions of headless 'quolvarn ?' / empty main" \
  "$program" "$empty" 2 || status=1

# The usage screen drawn on an 80 x 25 pseudo-terminal in 24-bit colour:
# everything the program sends counts.
bytes=$(cd "$board" && python3 -c '
import fcntl, os, pty, struct, sys, termios
pid, master = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor")
    os.execve(sys.argv[1], [sys.argv[1], "?"], env)
total = 0
while True:
    try:
        chunk = os.read(master, 65536)
    except OSError:
        break
    if not chunk:
        break
    total += len(chunk)
os.waitpid(pid, 0)
print(total)' "$binary")
check "bytes sent to draw the usage screen" "$bytes" 2048 || status=1
exit $status
