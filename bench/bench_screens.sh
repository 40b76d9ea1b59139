#!/bin/sh
# The splash and its palette fade on a terminal: a whole normal run on a
# board, under a pseudo-terminal of 80 x 25 with 24-bit colour.
#  - bytes the terminal receives per fade pass, the mean and the largest
#    (the frames of the fade are the bursts of output one retrace apart
#    after the 200 ms hold); about 633 is the least a terminal needs;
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

figures=$(python3 - "$BUILD/quolvarn" "$board" <<'PY'
import os, pty, resource, select, struct, sys, fcntl, termios, time

binary, board = sys.argv[1], sys.argv[2]

# The board's configuration; its caller log is made above.
with open(os.path.join(board, "QUOLVARN.CFG"), "wb") as f:
    f.write(b"\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
            b"09\r\n10\r\n1\r\n")

env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor")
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
    reads.append((time.monotonic(), len(chunk)))
_, status, usage = os.wait4(pid, 0)
wall = time.monotonic() - start
cpu = usage.ru_utime + usage.ru_stime

# Bursts: output that arrives within 4 ms of the output before it.
bursts = []
for when, size in reads:
    if bursts and when - bursts[-1][1] < 0.004:
        bursts[-1][1] = when
        bursts[-1][2] += size
    else:
        bursts.append([when, when, size])
# The hold is the first gap of 150 ms or more; the fade's frames follow it
# one retrace apart. The last one also carries the text-mode reset.
fade = []
fade_start = 0.0
for i in range(1, len(bursts)):
    if bursts[i][0] - bursts[i - 1][1] >= 0.150:
        fade_start = bursts[i - 1][1] + 0.200
        for burst in bursts[i:]:
            if fade and burst[0] - fade[-1][1] > 0.030:
                break
            fade.append(burst)
        break
passes = [b[2] for b in fade[:-1]]
designed = 14 * 0.040 + 0.200 + 64 / 70
print("status %d" % (os.waitstatus_to_exitcode(status)))
print("frames %d" % len(fade))
print("max_pass_bytes %d" % (max(passes) if passes else 999999))
print("mean_pass_bytes %d" % (sum(passes) // len(passes) if passes else 999999))
print("fade_ms %.0f" % ((fade[-1][1] - fade_start) * 1000 if fade else 0))
print("cpu_percent %.2f" % (100 * cpu / wall))
print("wall_ms %.0f" % (wall * 1000))
print("designed_ms %.0f" % (designed * 1000))
print("wall_off_percent %.2f" % (100 * abs(wall - designed) / designed))
PY
)
value() { echo "$figures" | sed -n "s/^$1 //p"; }

echo "run exit code $(value status); fade frames seen $(value frames)"
echo "fade from the end of the hold to the reset: $(value fade_ms) ms (64 retraces: 914 ms)"
echo "wall $(value wall_ms) ms against designed waits of $(value designed_ms) ms"
status=0
check "bytes per fade pass (mean)" "$(value mean_pass_bytes)" 665 || status=1
check "bytes per fade pass (largest)" "$(value max_pass_bytes)" 720 || status=1
check "CPU time, percent of wall time" "$(value cpu_percent)" 5 || status=1
check "wall time off the designed waits, percent" "$(value wall_off_percent)" 10 || status=1
exit $status
