#!/bin/sh
# A board's event script: remakes the last callers bulletins, for example
# after each caller logs off. Set the board's folder and the log file below
# and let the board run this script as its own user.
#
# Standard input and output are redirected away from the board's terminal:
# quolvarn then draws nothing and takes milliseconds. What it reports (the
# lines starting "quolvarn:" on standard error, and a failure's
# "Runtime error" line on standard output) goes to the log with the time.
board=/srv/bbs
log=$board/logs/quolvarn.log

cd "$board" || exit 1
# flock -n: skip the run while a cron or systemd run holds the same lock;
# -E 75 tells that case apart from quolvarn's own exit codes.
output=$(flock -n -E 75 .quolvarn.lock quolvarn </dev/null 2>&1)
code=$?
if [ "$code" -eq 75 ]; then
  output="skipped: another run holds the lock"
fi
if [ -n "$output" ] || [ "$code" -ne 0 ]; then
  {
    echo "$(date '+%Y-%m-%d %H:%M:%S') quolvarn ended with exit code $code"
    printf '%s\n' "$output"
  } >>"$log"
fi
# The board goes on in any case; the log tells the operator what happened.
exit 0
