#!/usr/bin/env bash
# What waits for an answer comes back after a restart, in the real program under
# openbox, driven by keys and clicks from the X server.
#
# Usage: restart-windows-test.sh /path/to/run/veltrane
#
#  check-in  a safety timer set for half an hour: Check In, "worker at km 12"
#            typed, and the program killed (SIGKILL). The next start opens the
#            check-in window again, holding the text, the timer still set;
#            ", east" typed and at once a SIGTERM. The start after that has the
#            whole text; Return answers it, and the logbook's entry holds it.
#  edited    an alarm that rings (missed while the program was not running)
#            has " east" typed after its message, and the program ends by
#            SIGTERM: the next start rings it again, with its new message.
set -euo pipefail

smoke_name="restart windows test" smoke_slug=restart-windows
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xwininfo xprop xdotool openbox setsid date

copy_program "$exe_source"
config="$XDG_CONFIG_HOME/Veltrane 2"
state="$XDG_STATE_HOME/Veltrane 2"
mkdir -p "$config" "$state"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")" SMOKE_CONFIG=$config
export SMOKE_STATE=$state

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "restart windows test FAILED: $SMOKE_RUN: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT

source "$SMOKE_INNER_LIB"
start_openbox
title() { xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p'; }
# The windows of the program the window manager holds and shows.
our_windows() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}
# A shown window of the program titled $1 (a pattern) and $3 pixels wide (any
# width when not given), polled for up to $2 tenths of a second.
window_titled() {
  local i id
  for ((i = 0; i < $2; i++)); do
    for id in $(our_windows); do
      [[ "$(title "$id")" == $1 ]] || continue
      [ -z "${3:-}" ] || xwininfo -id "$id" | grep -q "Width: $3\$" || continue
      echo "$id"
      return 0
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The program's ringing or check-in window (untitled, 330 pixels wide).
waiting_window() { window_titled ' ' "$1" 330; }
# A person's click at $2,$3 of the window $1, which then has the keyboard.
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# Waits until keys answer a window that has just become active.
settle() { sleep 1.5; }
record_holds() {
  local i
  for ((i = 0; i < 50; i++)); do
    grep -qF -- "$1" "$SMOKE_STATE/Ringing" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

"$SMOKE_PROGRAM" &
pid=$!
window_titled 'Veltrane --*' 150 >/dev/null || fail "no main window within 15 s"
# Staying on top makes a new native window: the one that is left is the main window.
sleep 1
main=$(window_titled 'Veltrane --*' 10) || fail "the main window went"
case "$SMOKE_RUN" in
check-in-first)
  click_in "$main" 240 40
  xdotool key alt+a
  sleep 0.5
  click_in "$main" 282 297 # Check In
  window=$(waiting_window 50) || fail "Check In opened no window"
  settle
  xdotool type --delay 40 "worker at km 12"
  record_holds '"location":"worker at km 12"' || fail "the typed location is not recorded: $(cat "$SMOKE_STATE/Ringing")"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  ;;
check-in-again)
  window=$(waiting_window 50) || fail "the check-in window is not back"
  click_in "$window" 300 127 # the location box, after its text
  settle
  xdotool key End
  xdotool type --delay 40 ", east"
  end_by_sigterm
  ;;
check-in-answered)
  window=$(waiting_window 50) || fail "the check-in window is not back after the orderly end"
  click_in "$window" 300 127
  settle
  xdotool key Return
  for ((i = 0; i < 30; i++)); do waiting_window 1 >/dev/null || break; sleep 0.1; done
  waiting_window 1 >/dev/null && fail "Return did not answer the check-in window"
  end_by_sigterm
  ;;
edited-first)
  waiting_window 50 >/dev/null || fail "the missed alarm does not ring"
  click_in "$main" 240 40
  xdotool key alt+a
  sleep 0.5
  click_in "$main" 102 90 # its row: the message box takes the keyboard
  settle
  xdotool key End
  xdotool type --delay 40 " east"
  end_by_sigterm
  ;;
edited-again)
  waiting_window 50 >/dev/null || fail "the edited alarm does not ring again"
  end_by_sigterm
  ;;
esac
INNER

ini="$config/Veltrane 2.ini"
log="$program_dir/Logs/$(date +%Y%m%d).log"
now=$(date +%s)

# --- check-in ---
expire=$(date -d "@$((now + 1800))" +%H:%M)
cat >"$ini" <<INI
[General]
Audible=0
LogOn=1
LogSafetyOnly=False
[Alarms]
Count=1
Message 1=Lone worker check
TypeTimer 1=True
Expire 1=$expire
Interval 1=00:30
Repeat 1=1
AlarmSet 1=True
Safety 1=1
INI
run_under_xvfb check-in-first SMOKE_RUN=check-in-first
echo "killed while checking in: $(tr -d '\n' <"$state/Ringing")"
run_under_xvfb check-in-again SMOKE_RUN=check-in-again
grep -qF '"location":"worker at km 12, east"' "$state/Ringing" ||
  fail "the orderly end did not record the text typed just before it: $(cat "$state/Ringing")"
grep -qx "AlarmSet 1=True" "$ini" || fail "the alarm is not set after the restart: $(cat "$ini")"
grep -qx "Expire 1=$expire" "$ini" || fail "the alarm lost its expiry $expire: $(cat "$ini")"
run_under_xvfb check-in-answered SMOKE_RUN=check-in-answered
grep -qF "\"Alarm acknowleged, reset for \",\"Lone worker check\",\", expires at " "$log" &&
  grep -qF ", worker at km 12, east\"" "$log" ||
  fail "the answer's entry lacks the location typed before the restarts: $(cat "$log")"
grep -q '"checkIn":true' "$state/Ringing" && fail "the answered check-in is still recorded"
echo "check-in: back after SIGKILL and SIGTERM with its text, the timer set, answered with the whole text"

# --- edited ---
rm -f "$state/Ringing"
date -d "@$((now - 600))" '+%Y-%m-%d %H:%M' >"$state/LastRunning"
cat >"$ini" <<INI
[General]
Audible=0
LogOn=1
LogSafetyOnly=False
[Alarms]
Count=1
Message 1=Gate
Expire 1=$(date -d "@$((now - 300))" +%H:%M)
AlarmSet 1=True
Repeat 1=1
INI
run_under_xvfb edited-first SMOKE_RUN=edited-first
grep -qx "Message 1=Gate east" "$ini" || fail "the edited message was not saved: $(cat "$ini")"
run_under_xvfb edited-again SMOKE_RUN=edited-again
grep -qF '"EA",0,"Alarm Expired for ","Gate east"," (still unanswered when Veltrane stopped)"' "$log" ||
  fail "the edited alarm did not ring again: $(cat "$log")"
echo "edited: the ringing alarm with its message edited rang again after the restart"
echo "restart windows test passed"
