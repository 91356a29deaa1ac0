#!/usr/bin/env bash
# The end and start-up's notices in a real (virtual) X display under openbox.
#
# Usage: end-test.sh /path/to/run/veltrane /path/to/x-close-window
#
# Each case starts a copy of the run folder with a settings file of its own:
#  question  two alarms set; the window's close box opens "Exit Veltrane"; a
#            SIGTERM then ends the program in order within a second: the
#            question goes, "EX" is logged and the settings are saved.
#  notices   a missing sound file, lines of the settings file that cannot be
#            read and a logbook that cannot be opened: the three gather in one
#            notice window above the splash and every other window of the
#            program (read from the window manager's stacking order), which
#            leaves the focus where it was; a SIGTERM while it is open ends the
#            program in order within a second.
#  handmade  a hand-edited file with a stray quote in alarm 1's message and two
#            more alarms, ended by SIGTERM within a second, keeps the lines of
#            alarms 2 and 3 exactly as they were written.
set -euo pipefail

smoke_name="end test" smoke_slug=end
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 2 ] || fail "usage: $0 /path/to/veltrane /path/to/x-close-window"
require_tools Xvfb xauth xwininfo xprop openbox setsid xlogo

export END_EXE_SOURCE=$1 END_CLOSE_WINDOW=$2 END_WORK_DIR=$work_dir QT_QPA_PLATFORM=xcb

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "end test FAILED: $*" >&2; exit 1; }
source "$SMOKE_INNER_LIB"

pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT

source "$SMOKE_INNER_LIB"
start_openbox || fail "openbox did not start"

is_box() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; }
is_splash() { xwininfo -id "$1" 2>/dev/null | grep -q 'geometry 360x180'; }

# Checks that the box $1 is the top one of the program's windows, above the
# splash if that is still shown, and that it has the focus (unless $3 is "any").
check_on_top() {
  local i windows top
  for ((i = 0; i < 30; i++)); do
    windows=$(our_windows)
    top=$(tail -n 1 <<<"$windows")
    [ "$top" = "$1" ] && { [ "${3:-}" = any ] || [ "$(active)" = "$1" ]; } && return 0
    sleep 0.1
  done
  for id in $windows; do
    echo "  $id \"$(title "$id")\"$(is_splash "$id" && echo ' (splash)')$(viewable "$id" && echo ' shown')" >&2
  done
  fail "$2: the box $1 is not the top window of the program, or has not the focus (active: $(active))"
}

# SIGTERM, then the program must be gone within a second with status 0.
term_within_a_second() {
  kill -TERM "$pid" || fail "$1: could not send SIGTERM"
  local i
  for ((i = 0; i < 20; i++)); do
    alive || break
    sleep 0.05
  done
  if alive; then
    xwininfo -root -tree | grep '"' >&2 || true
    fail "$1: the program still ran a second after SIGTERM"
  fi
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1: the program exited with status $status after SIGTERM"
}

# A fresh program folder and settings file ($2) for the case $1; starts the program.
start() {
  local dir="$END_WORK_DIR/$1"
  copy_run_folder "$END_EXE_SOURCE" "$dir/program"
  mkdir -p "$dir/config/Veltrane 2" "$dir/state" "$dir/program/Logs"
  mkdir -m 0700 "$dir/runtime"
  printf '%s\n' "$2" >"$dir/config/Veltrane 2/Veltrane 2.ini"
  ini="$dir/config/Veltrane 2/Veltrane 2.ini"
  log="$dir/program/Logs/$(date +%Y%m%d).log"
  [ -z "${3:-}" ] || ln -s "$dir/nowhere/log" "$log" # a logbook file that cannot be opened
  cd "$dir/program"
  XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" XDG_RUNTIME_DIR="$dir/runtime" "./$(basename "$END_EXE_SOURCE")" 2>"$dir/stderr" &
  pid=$!
}

# Every expected line ($2...) is in the file $1 exactly as written.
has_lines() {
  local file=$1 line
  shift
  for line in "$@"; do
    grep -Fxq -- "$line" "$file" || { echo "--- $file ---" >&2; cat "$file" >&2; fail "the line '$line' is missing"; }
  done
}

# --- question ---
start question '[General]
LogOn=1
LogSafetyOnly=False
[Alarms]
Count=2
Message 1=Unit 7
Expire 1=10:00
AlarmSet 1=True
Message 2=Unit 9
Expire 2=11:30
AlarmSet 2=True'
main=$(wait_for_title 100 'Veltrane --*') || fail "question: no main window"
"$END_CLOSE_WINDOW" "$main"
box=$(wait_for_title 50 'Exit Veltrane') || fail "question: the close box did not ask \"Exit Veltrane\""
check_on_top "$box" question
term_within_a_second question
grep -q '"EX",0,"Exit program","",""' "$log" || fail "question: no EX entry in the logbook: $(cat "$log")"
has_lines "$ini" '[Font]' 'Sound=DefaultAlarm.Wav' 'Message 2=Unit 9' 'AlarmSet 2=True'
echo "question: SIGTERM with the exit question open ended in order within a second"

# --- notices ---
start notices '[General]
Sound=missing.wav
this line is not understood
[Sun
LatDeg=40
[Alarms]
Count=1
Message 1=Unit 7
Expire 1=10:00
AlarmSet 1=True' logbook-error
# Another program's window takes the focus from the splash before the notices open.
wait_for_title 100 '' >/dev/null || fail "notices: no splash"
xlogo &
other=$!
for ((i = 0; i < 50; i++)); do
  [ "$(title "$(active)")" = xlogo ] && break
  sleep 0.1
done
[ "$(title "$(active)")" = xlogo ] || fail "notices: the other window did not take the focus"
box=$(wait_for_title 100 'Veltrane - 3 notices') || fail "notices: the three notices did not gather in one window"
is_box "$box" || fail "notices: the notice window is no box to the window manager"
check_on_top "$box" "notices" any
[ "$(active)" != "$box" ] || fail "notices: the notices took the keyboard"
echo "notices: the three notices are in one window, the program's top one, above the splash, without the keyboard"
term_within_a_second "notices: SIGTERM with the notices open"
kill "$other"
has_lines "$ini" '[Font]' 'this line is not understood' '[Sun' 'Message 1=Unit 7'
echo "notices: SIGTERM with a notice open ended in order within a second"

# --- handmade ---
alarms_2_and_3=('Message 2=Unit 9 at the north gate' 'Expire 2=11:30' 'AlarmSet 2=True' 'Repeat 2=1'
  'Message 3=Check "tank" levels' 'Expire 3=14:45' 'AlarmSet 3=True')
start handmade "$(printf '%s\n' '[General]' 'LogOn=1' '[Alarms]' 'Count=3' 'Message 1=Meet at "Gate 5' \
  'Expire 1=10:00' 'AlarmSet 1=True' "${alarms_2_and_3[@]}")"
wait_for_title 100 'Veltrane --*' >/dev/null || fail "handmade: no main window"
term_within_a_second handmade
has_lines "$ini" 'Message 1=Meet at "Gate 5' "${alarms_2_and_3[@]}"
echo "handmade: alarms 2 and 3 kept exactly, ended within a second"
INNER

run_under_xvfb end
echo "end test passed"
