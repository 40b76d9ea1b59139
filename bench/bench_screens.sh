#!/bin/sh
# The splash and its palette fade on a terminal: a whole normal run on a
# board, under a pseudo-terminal of 80 x 25, in each colour depth (24-bit,
# 256 and 16 colours).
#  - bytes the terminal receives per fade pass (the frames of the fade are
#    the bursts of output one retrace apart after the 200 ms hold), against
#    the least the pass needs: its bytes up to the last one that changes
#    what the terminal shows (a glyph, an erase). A cursor move or a colour
#    set after that, with the cursor hidden, shows nothing: at most 1.01
#    times the least;
#  - CPU time of the run as a share of its wall time: the waits sleep;
#  - wall time against the designed waits: 14 frames of 40 ms, the 200 ms
#    hold and 64 retraces at 70 Hz.
set -eu
. "$(dirname "$0")/lib.sh"

board=$(mktemp -d)
trap 'rm -rf "$board"' EXIT
# A caller log of eleven callers, made by the tool that knows the layout.
i=0
while [ $i -lt 11 ]; do
  echo "Caller $i|2400|12:00|1"
  i=$((i + 1))
done | "$BUILD/quolvarn-mklog" - "$board/laston.dat" >/dev/null

# figures DEPTH TERM [COLORTERM]: the run's figures, one "name value" a line
figures() {
  python3 - "$BUILD/quolvarn" "$board" "$2" "${3:-}" <<'PY'
import os, pty, re, select, struct, sys, fcntl, termios, time

binary, board, term, colorterm = sys.argv[1:5]

# The board's configuration; its caller log is made above.
with open(os.path.join(board, "QUOLVARN.CFG"), "wb") as f:
    f.write(b"\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
            b"09\r\n10\r\n1\r\n")

env = {k: v for k, v in os.environ.items() if k != "COLORTERM"}
env["TERM"] = term
if colorterm:
    env["COLORTERM"] = colorterm
start = time.monotonic()
pid, master = pty.fork()
if pid == 0:
    os.chdir(board)
    os.execve(binary, [binary], env)
fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

reads = []  # (time, bytes)
while True:
    try:
        ready, _, _ = select.select([master], [], [], 10)
        if not ready:
            break
        chunk = os.read(master, 65536)
    except OSError:
        break
    if not chunk:
        break
    reads.append((time.monotonic(), chunk))
_, status, usage = os.wait4(pid, 0)
wall = time.monotonic() - start
cpu = usage.ru_utime + usage.ru_stime

# Bursts: output that arrives within 4 ms of the output before it.
bursts = []
for when, chunk in reads:
    if bursts and when - bursts[-1][1] < 0.004:
        bursts[-1][1] = when
        bursts[-1][2] += chunk
    else:
        bursts.append([when, when, chunk])
# The hold is the first gap of 150 ms or more; the fade's frames follow it
# one retrace apart (a pass that changes no colour the terminal can show
# sends nothing), each drawn with the cursor hidden. The frame after the
# last pass, the text-mode reset, is the first to show the cursor again.
fade = []
fade_start = 0.0
for i in range(1, len(bursts)):
    if bursts[i][0] - bursts[i - 1][1] >= 0.150:
        fade_start = bursts[i - 1][1] + 0.200
        for burst in bursts[i:]:
            fade.append(burst)
            if b"\x1b[?25h" in burst[2]:
                break
        break
passes = [b[2] for b in fade[:-1]]
if os.environ.get("BENCH_DUMP"):
    for p in passes:
        sys.stderr.write(repr(p) + "\n")

# The least a pass needs: its bytes up to the end of the last piece that
# changes the picture. Pieces: CSI sequences, other controls, text.
piece = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b.|[\x00-\x1f]|[^\x00-\x1f\x1b]+")
def least(data):
    end = 0
    for m in piece.finditer(data):
        p = m.group()
        shows = (not p.startswith(b"\x1b") and p[0] >= 0x20) or \
                (p.startswith(b"\x1b[") and p[-1:] in b"XJKP@")
        if shows:
            end = m.end()
    return end
worst = max((len(p) / least(p) for p in passes if least(p)), default=99)
designed = 14 * 0.040 + 0.200 + 64 / 70
print("status %d" % (os.waitstatus_to_exitcode(status)))
print("frames %d" % len(fade))
print("mean_pass_bytes %d" % (sum(map(len, passes)) // len(passes) if passes else 999999))
print("mean_least_bytes %d" % (sum(map(least, passes)) // len(passes) if passes else 999999))
print("worst_pass_over_least %r" % worst)
print("fade_ms %.0f" % ((fade[-1][1] - fade_start) * 1000 if fade else 0))
print("cpu_percent %.2f" % (100 * cpu / wall))
print("wall_ms %.0f" % (wall * 1000))
print("designed_ms %.0f" % (designed * 1000))
print("wall_off_percent %.2f" % (100 * abs(wall - designed) / designed))
PY
}

status=0
for depth in 24-bit 256 16; do
  case $depth in
    24-bit) figures=$(figures $depth xterm-256color truecolor) ;;
    256) figures=$(figures $depth xterm-256color) ;;
    16) figures=$(figures $depth xterm) ;;
  esac
  value() { echo "$figures" | sed -n "s/^$1 //p"; }
  echo "      $depth colours: run exit code $(value status); fade frames seen $(value frames);" \
    "bytes a pass $(value mean_pass_bytes), least $(value mean_least_bytes) (means)"
  check "fade, $depth colours: bytes of a pass / the least it needs (largest)" \
    "$(value worst_pass_over_least)" 1.01 || status=1
  if [ $depth = 24-bit ]; then
    echo "      fade from the end of the hold to the reset: $(value fade_ms) ms (64 retraces: 914 ms)"
    echo "      wall $(value wall_ms) ms against designed waits of $(value designed_ms) ms"
    check "terminal run: CPU time, percent of wall time" "$(value cpu_percent)" 5 ||
      status=1
    check "terminal run: wall time off the designed waits, percent" \
      "$(value wall_off_percent)" 10 || status=1
  fi
done
exit $status
