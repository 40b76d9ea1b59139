#!/bin/sh
# A board's event script: remakes the last callers bulletins, for example
# after each caller logs off. Set the board's folder and the log file below
# and let the board run this script as its own user. (A board inside a DOS
# emulator cannot start it: use quolvarn.path there.)
#
# Standard input and output are redirected away from the board's terminal:
# quolvarn then draws nothing and takes milliseconds. What it reports (the
# lines starting "quolvarn:" on standard error, and a failure's
# "Runtime error" line on standard output) goes to the log with the time.
# The script ends with quolvarn's exit code, or 75 when another run kept the
# lock for a whole minute, so that a board that looks at it can tell.
#
# A board whose software keeps no laston.dat of its own adds the caller who
# logged off first, in its logoff event (see quolvarn-mklog(1)):
#   quolvarn-mklog --add --keep 100 - DATA/LASTON.DAT <<EOF
#   $handle|$baud|$time|$new
#   EOF
board=/srv/bbs
log=$board/logs/quolvarn.log
quolvarn=@QUOLVARN_PROGRAM@

# note TEXT...: one entry in the log; where the log cannot be written, the
# entry goes to standard error, so that nothing is lost without a word.
note() {
  entry="$(date '+%Y-%m-%d %H:%M:%S') $*"
  if ! { mkdir -p "${log%/*}" && printf '%s\n' "$entry" >>"$log"; } 2>/dev/null; then
    printf 'board-event.sh: cannot write the log "%s"; what it would say:\n%s\n' \
      "$log" "$entry" >&2
  fi
}

if ! cd "$board"; then
  note "the board's folder $board cannot be entered"
  exit 1
fi
# quolvarn ends a run without QUOLVARN.CFG with exit code 0, as batch files
# on DOS expect it; here that counts as a failure. quolvarn finds the file
# in any capitalisation (a board copied from DOS may have quolvarn.cfg), and
# so does this test.
set -- [Qq][Uu][Oo][Ll][Vv][Aa][Rr][Nn].[Cc][Ff][Gg]
if [ ! -f "$1" ]; then
  note "no QUOLVARN.CFG in any capitalisation in $board: no bulletin made (quolvarn MAKECFG writes one)"
  exit 2
fi
# flock -w: wait for a cron or systemd run that holds the same lock (it
# takes milliseconds), then make the bulletins from the log as this call
# left it; -E 75 tells a minute's wait in vain apart from quolvarn's codes.
output=$(flock -w 60 -E 75 .quolvarn.lock "$quolvarn" </dev/null 2>&1)
code=$?
if [ "$code" -eq 75 ]; then
  output="another run held the lock .quolvarn.lock for a minute: no bulletin made"
fi
if [ -n "$output" ] || [ "$code" -ne 0 ]; then
  note "quolvarn ended with exit code $code
$output"
fi
exit "$code"
