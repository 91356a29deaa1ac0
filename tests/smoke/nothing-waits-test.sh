#!/usr/bin/env bash
# Nothing the program waits on holds its clock or its ringing windows: the real
# program in a virtual X display under openbox.
#
# Usage: nothing-waits-test.sh /path/to/run/veltrane /path/to/x-close-window
#
# Each case starts a copy of the run folder with a settings file of its own:
#  notices   today's logbook cannot be written (a folder where its file goes)
#            and two alarms are set a minute apart: the first rings, with its
#            notice about the logbook, and the second rings at its own minute
#            while that notice is still unread.
#  question  the exit question is open as an alarm's minute comes: the alarm
#            rings, and a real click on its window's Terminate is its answer,
#            logged, with the question still open.
#  printout  a large day is printed to a PDF file: while it prints a minute
#            passes, its record written and its alarm ringing; Cancel then
#            gives the printout up.
# The cases wait for whole minutes: the test takes three to four minutes.
set -euo pipefail

smoke_name="nothing waits test" smoke_slug=nowait
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 2 ] || fail "usage: $0 /path/to/veltrane /path/to/x-close-window"
require_tools xvfb-run xwininfo xprop xdotool openbox setsid awk date

export NOWAIT_EXE_SOURCE=$1 NOWAIT_CLOSE_WINDOW=$2 NOWAIT_WORK_DIR=$work_dir QT_QPA_PLATFORM=xcb

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "nothing waits test FAILED: $*" >&2; exit 1; }

pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT
source "$SMOKE_INNER_LIB"
start_openbox || fail "openbox did not start"

# The whole minute that begins at least $1 seconds from now, as seconds since 1970.
minute_after() { echo $(( ($(date +%s) + $1 + 59) / 60 * 60 )); }
hhmm() { date -d "@$1" +%H:%M; }
# Sleeps until the second $1 since 1970.
sleep_until() {
  local left=$(( $1 - $(date +%s) ))
  [ "$left" -le 0 ] || sleep "$left"
}

# The ringing windows: no title, 330 pixels wide.
ringing_windows() {
  local id
  for id in $(our_windows); do
    [ "$(title "$id")" = " " ] && viewable "$id" && xwininfo -id "$id" | grep -q 'Width: 330' && echo "$id"
  done
  return 0
}

# Polls up to $2 tenths of a second until $1 ringing windows are shown.
wait_for_ringing() {
  local i
  for ((i = 0; i < $2; i++)); do
    [ "$(ringing_windows | wc -l)" -ge "$1" ] && return 0
    alive || return 2
    sleep 0.1
  done
  return 1
}

# A fresh program folder with the settings $2 for the case $1, in $dir, $ini and $log.
prepare() {
  dir="$NOWAIT_WORK_DIR/$1"
  mkdir -p "$dir/config/Veltrane 2" "$dir/state" "$dir/program/Logs"
  mkdir -m 0700 "$dir/runtime"
  cp -a "$(dirname "$NOWAIT_EXE_SOURCE")/." "$dir/program/"
  ini="$dir/config/Veltrane 2/Veltrane 2.ini"
  printf '%s\n' "$2" >"$ini"
  log="$dir/program/Logs/$(date +%Y%m%d).log"
}

start() {
  cd "$dir/program"
  XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" XDG_RUNTIME_DIR="$dir/runtime" \
    "./$(basename "$NOWAIT_EXE_SOURCE")" 2>"$dir/stderr" &
  pid=$!
  main=$(wait_for_title 150 'Veltrane --*') || fail "$1: no main window"
}

stop() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1: exit status $status after SIGTERM"
}

# --- notices ---
first=$(minute_after 10)
second=$((first + 60))
prepare notices "$(printf '%s\n' '[General]' 'Audible=0' 'LogOn=1' 'LogSafetyOnly=False' '[Alarms]' 'Count=2' \
  'Message 1=First check' "Expire 1=$(hhmm "$first")" 'AlarmSet 1=True' \
  'Message 2=Second check' "Expire 2=$(hhmm "$second")" 'AlarmSet 2=True')"
mkdir -p "$log" # a folder where today's logbook file goes: nothing can be written to it
start notices
# That the logbook cannot be opened or read, and that the start entry cannot be written.
notice=$(wait_for_title 100 'Veltrane - * notices') || fail "notices: no notices about the logbook at start-up"
sleep_until "$first"
wait_for_ringing 1 50 || fail "notices: the first alarm did not ring at $(hhmm "$first")"
viewable "$notice" || fail "notices: the notice went without being read"
sleep_until "$second"
wait_for_ringing 2 50 || fail "notices: the second alarm did not ring at its minute, $(hhmm "$second")"
rang=$(date +%s)
[ "$rang" -le $((second + 5)) ] || fail "notices: the second alarm rang $((rang - second)) s after its minute"
viewable "$notice" || fail "notices: the notice went without being read"
stop notices
echo "notices: the second alarm rang at its minute, $((rang - second)) s in, the first's notice still open"

# --- question ---
due=$(minute_after 10)
prepare question "$(printf '%s\n' '[General]' 'Audible=0' 'LogOn=1' 'LogSafetyOnly=False' '[Alarms]' 'Count=1' \
  'Message 1=Gate check' "Expire 1=$(hhmm "$due")" 'AlarmSet 1=True' 'Repeat 1=1')"
start question
"$NOWAIT_CLOSE_WINDOW" "$main"
question=$(wait_for_title 50 'Exit Veltrane') || fail "question: the close box did not ask \"Exit Veltrane\""
sleep_until "$due"
wait_for_ringing 1 50 || fail "question: the alarm did not ring at $(hhmm "$due") with the question open"
ringing=$(ringing_windows | head -n 1)
# Terminate: the right-hand button at the foot of the window.
xdotool mousemove --window "$ringing" 277 185 click 1
answer="\"$(hhmm "$due")\",\"SA\",0,\"Alarm acknowledged, terminated for  \",\"Gate check\",\"\""
for ((i = 0; i < 50; i++)); do grep -Fq -- "$answer" "$log" 2>/dev/null && break; sleep 0.1; done
grep -Fq -- "$answer" "$log" || fail "question: the click on Terminate was not logged: $(cat "$log")"
[ -z "$(ringing_windows)" ] || fail "question: the ringing window stayed after its answer"
viewable "$question" || fail "question: the exit question went with the click"
stop question
echo "question: the alarm rang with the exit question open and its Terminate was clicked and logged"

# --- printout ---
prepare printout ""
# A large day: more than half a minute of printing.
awk -v day="$(date +%Y-%m-%d)" 'BEGIN {
  for (i = 0; i < 2000000; i++)
    printf "\"%s\",\"%02d:%02d\",\"NT\",0,\"Unit %d: \",\"called in from the north gate\",\" (ok)\"\r\n",
      day, int(i / 60000) % 24, int(i / 1000) % 60, i % 90
}' >"$log"
# The printout begins about half a minute before the alarm's minute.
due=$(minute_after 40)
printf '%s\n' '[General]' 'Audible=0' 'LogOn=1' 'LogSafetyOnly=False' '[Alarms]' 'Count=1' 'Message 1=Yard check' \
  "Expire 1=$(hhmm "$due")" 'AlarmSet 1=True' >"$ini"
sleep_until $((due - 35))
start printout
xdotool windowactivate --sync "$main" key alt+l
sleep 1 # the panel reads the day beside the beat
# Print: the third button of the logbook panel, below the clocks.
xdotool mousemove --window "$main" 433 131 click 1
setup=$(wait_for_title 50 'Select Printer') || fail "printout: no printer selection"
xdotool windowactivate --sync "$setup" key Return
file_dialog=$(wait_for_title 100 'Print to PDF File') || fail "printout: no question for the PDF file"
xdotool windowactivate --sync "$file_dialog" key ctrl+a type "$dir/day.pdf"
xdotool key Return
progress=$(wait_for_title 50 'Printing') || fail "printout: no progress window"
sleep_until $((due + 3))
viewable "$progress" || fail "printout: the printout was over before the minute; the test needs a larger day"
grep -q " $(hhmm "$due") " "$dir/state/Veltrane 2/LastRunning" ||
  fail "printout: the minute $(hhmm "$due") was not recorded while printing: $(cat "$dir/state/Veltrane 2/LastRunning")"
wait_for_ringing 1 20 || fail "printout: the alarm did not ring at $(hhmm "$due") while printing"
xdotool windowactivate --sync "$progress" key Escape
for ((i = 0; i < 50; i++)); do viewable "$progress" || break; sleep 0.1; done
! viewable "$progress" || fail "printout: Cancel did not end the printout"
[ ! -e "$dir/day.pdf" ] || fail "printout: the cancelled printout left its file"
stop printout
echo "printout: the minute $(hhmm "$due") was recorded and its alarm rang while the day printed; Cancel ended it"
INNER

run_under_xvfb nowait
echo "nothing waits test passed"
