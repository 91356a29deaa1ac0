#!/usr/bin/env bash
# Timers keep their real time and a ringing minute rings once, whatever is done
# to the clock, in the real program under libfaketime.
#
# Usage: clock-step-test.sh /path/to/run/veltrane
#
# The program's clock (libfaketime; its steady clocks stay the computer's) runs
# with the real one. A clock alarm rings at the minute M; 2 s later the clock is
# set back 5 s, so that M is shown again: it keeps its one window and entry.
# Then the clock is set back 17 minutes: the two timers, due at M+1 and M+2,
# say their new expiry in the logbook ("expires at ... (the clock was set
# back)"), and the first rings when its real time comes, not 17 minutes later.
# Then the clock is set forward 17 minutes again, over the second timer's moved
# expiry: it is not rung as missed, says its expiry, and rings at its real time.
# The computer's own clock is never touched.
set -euo pipefail

smoke_name="clock step smoke test" smoke_slug=clock-step
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xwininfo xauth setsid date
preload_faketime "$exe_source"

# The minute M: the next one at least 15 s away, for the program to start.
export TZ=UTC
now=$(date +%s)
minute=$(((now + 15 + 59) / 60 * 60))
# A day's logbook is one file: the clock set back 17 minutes must stay in it.
if [ "$(date -d "@$((minute - 1100))" +%Y%m%d)" != "$(date -d "@$((minute + 180))" +%Y%m%d)" ]; then
  echo "$smoke_name skipped: too near midnight"
  exit 77
fi
hhmm() { date -d "@$1" +%H:%M; }

copy_program "$exe_source"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")"
export SMOKE_FAKETIME_FILE="$work_dir/faketime" SMOKE_MINUTE=$minute
export SMOKE_LOG="$program_dir/Logs/$(date -d "@$minute" +%Y%m%d).log"
export SMOKE_BACK_1="$(hhmm $((minute + 60 - 1020)))" SMOKE_BACK_2="$(hhmm $((minute + 120 - 1020)))"
export SMOKE_FORWARD_2="$(hhmm $((minute + 120)))"

mkdir -p "$XDG_CONFIG_HOME/Veltrane 2"
cat >"$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini" <<INI
[General]
Zone=5
Audible=0
LogOn=1
LogSafetyOnly=False
[Alarms]
Count=3
Message 1=Gate round
Expire 1=$(hhmm "$minute")
AlarmSet 1=True
Message 2=First timer
TypeTimer 2=True
Expire 2=$(hhmm $((minute + 60)))
Interval 2=00:05
AlarmSet 2=True
Repeat 2=1
Safety 2=1
Message 3=Second timer
TypeTimer 3=True
Expire 3=$(hhmm $((minute + 120)))
Interval 3=00:05
AlarmSet 3=True
Repeat 3=1
Safety 3=1
INI

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "clock step smoke test FAILED: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
# The program's clock: the real one moved by these seconds, read again every second.
set_offset() { printf '%+ds\n' "$1" >"$SMOKE_FAKETIME_FILE"; }
until_real() { while [ "$(date +%s)" -lt "$1" ]; do sleep 0.2; done; }
entries() {
  local n
  n=$(grep -cF -- "$1" "$SMOKE_LOG" 2>/dev/null) || true
  echo "${n:-0}"
}
# Waits for an entry until the real time $2; the real time it was seen at.
seen_at() {
  while [ "$(entries "$1")" -eq 0 ]; do
    [ "$(date +%s)" -lt "$2" ] || fail "no entry $1 by $(date -d "@$2" +%T): $(cat "$SMOKE_LOG")"
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.2
  done
  date +%s
}
expired() { echo "\"EA\",$2,\"Alarm Expired for \",\"$1\",\"\""; }
moved() { echo "\"SA\",1,\"Alarm set for \",\"$1\",\", expires at $2 (the clock was set $3)\""; }
ringing_windows() { xwininfo -root -tree 2>/dev/null | grep -Ec '" ":.*[[:space:]]330x[0-9]+[+-]' || true; }

set_offset 0
LD_PRELOAD="$SMOKE_PRELOAD" FAKETIME_TIMESTAMP_FILE="$SMOKE_FAKETIME_FILE" FAKETIME_CACHE_DURATION=1 \
  FAKETIME_DONT_FAKE_MONOTONIC=1 "$SMOKE_PROGRAM" &
pid=$!
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT
source "$SMOKE_INNER_LIB"
m=$SMOKE_MINUTE

# A ringing minute shown twice by a step of 5 s back.
seen_at "$(expired "Gate round" 0)" $((m + 10)) >/dev/null
until_real $((m + 2))
set_offset -5
until_real $((m + 12))
[ "$(entries "$(expired "Gate round" 0)")" -eq 1 ] || fail "the minute shown again rang its alarm twice: $(cat "$SMOKE_LOG")"
[ "$(ringing_windows)" -eq 1 ] || fail "$(ringing_windows) ringing windows for one alarm"
echo "set back 5 s after the minute: one entry, one window"

# Set back 17 minutes: the timers say when they now expire, the first rings at its real time.
set_offset $((-5 - 1020))
seen_at "$(moved "First timer" "$SMOKE_BACK_1" back)" $((m + 20)) >/dev/null
seen_at "$(moved "Second timer" "$SMOKE_BACK_2" back)" $((m + 20)) >/dev/null
at=$(seen_at "$(expired "First timer" 1)" $((m + 60 + 20)))
[ "$at" -ge $((m + 60)) ] || fail "the first timer rang $((m + 60 - at)) s before its five minutes were over"
echo "set back 17 minutes: the timers told their new expiry, the first rang $((at - m - 60)) s after its real time"

# Set forward 17 minutes over the second timer's moved expiry.
set_offset -5
seen_at "$(moved "Second timer" "$SMOKE_FORWARD_2" forward)" $((at + 10)) >/dev/null
sleep 2
[ "$(entries "\"Second timer\"")" -eq 2 ] || fail "the second timer rang at the step forward: $(cat "$SMOKE_LOG")"
at=$(seen_at "$(expired "Second timer" 1)" $((m + 120 + 20)))
[ "$at" -ge $((m + 120)) ] || fail "the second timer rang $((m + 120 - at)) s early"
echo "set forward 17 minutes: the second timer told its expiry and rang $((at - m - 120)) s after its real time"

end_by_sigterm
INNER

run_under_xvfb steps
echo "clock step smoke test passed"
