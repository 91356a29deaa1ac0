#!/usr/bin/env bash
# Smoke test of the built program in a real (virtual) X display.
#
# Usage: smoke-test.sh /path/to/run/veltrane
#
# Copies the executable's run folder into a temporary program folder, starts
# the copy in a virtual X display with private XDG_CONFIG_HOME and XDG_STATE_HOME and without the right
# to set the computer clock, waits for the splash window and then the main
# window, ends the program with SIGTERM, and checks that it exited with 0 and
# wrote its settings file with every expected key. A second run with logging
# on is killed with SIGKILL right after start-up: its start entry must already
# be in today's logbook. A third run, under openbox, is started a second time
# on the same folders: the second copy must end at once with 0, log nothing
# and bring the first copy's window forward.
set -euo pipefail

smoke_name="smoke test" smoke_slug=smoke
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
if [ ! -f "$exe_source" ] || [ ! -x "$exe_source" ]; then
  fail "executable not found: $exe_source"
fi
require_tools Xvfb xauth xwininfo awk setsid openbox xprop xlogo
copy_program "$exe_source"
exe_name=$(basename "$exe_source")
[ -x "$program_dir/$exe_name" ] || fail "copying the run folder did not yield $program_dir/$exe_name"
for f in Veltrane.HLP DefaultAlarm.Wav UrgentAlarm.Wav; do
  [ -f "$program_dir/$f" ] || fail "run folder lacks $f"
done

# Without the right to set the computer clock: as root, drop CAP_SYS_TIME
# from the bounding set and the inheritable set (so no exec can regain it).
launcher=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null 2>&1 || fail "setpriv (util-linux) is needed when running as root"
  launcher=(setpriv --bounding-set -sys_time --inh-caps=-sys_time --)
fi

export QT_QPA_PLATFORM=xcb
export SMOKE_PROGRAM_DIR="$program_dir"
export SMOKE_EXE_NAME="$exe_name"
export SMOKE_LAUNCHER="${launcher[*]}"

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "smoke test FAILED: $*" >&2; exit 1; }

cd "$SMOKE_PROGRAM_DIR"
read -r -a launcher <<<"$SMOKE_LAUNCHER"

# The title of the window the window manager holds active.
active_title() {
  local id
  id=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }') || return 1
  [ -n "$id" ] && [ "$id" != 0x0 ] || return 1
  xprop -id "$id" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p'
}

# Polls up to $1 tenths of a second for the active window's title to match $2.
wait_for_active() {
  local i
  for ((i = 0; i < $1; i++)); do
    active_title | grep -Eq -- "$2" && return 0
    sleep 0.1
  done
  return 1
}

# setpriv execs the program, so $! is the pid of the program itself.
"${launcher[@]}" "./$SMOKE_EXE_NAME" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT

# True while the program runs (not yet ended, not a zombie).
alive() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Polls up to $1 tenths of a second for a window listed by xwininfo whose
# line matches the extended regular expression $2. Returns 2 if the program
# ends first, 1 on timeout.
wait_for_window() {
  local tenths=$1 pattern=$2 i
  for ((i = 0; i < tenths; i++)); do
    if xwininfo -root -tree 2>/dev/null | grep -Eq -- "$pattern"; then
      return 0
    fi
    alive || return 2
    sleep 0.1
  done
  return 1
}

status=0
wait_for_window 100 '[[:space:]]360x180[+-]' || status=$?
case $status in
  0) echo "splash window (360x180) appeared" ;;
  2) fail "step 1: the program ended before the splash window (360x180) appeared" ;;
  *) xwininfo -root -tree >&2 || true
     fail "step 1: no splash window of size 360x180 within 10 s" ;;
esac

status=0
wait_for_window 100 '"Veltrane --' || status=$?
case $status in
  0) echo "main window appeared: $(xwininfo -root -tree | grep -o '"Veltrane --[^"]*"' | head -n 1)" ;;
  2) fail "step 2: the program ended before a window titled \"Veltrane --...\" appeared" ;;
  *) xwininfo -root -tree >&2 || true
     fail "step 2: no window titled \"Veltrane --...\" within 10 s after the splash" ;;
esac

# The pid must be the program itself, and it must not hold CAP_SYS_TIME (bit 25).
exe_path=$(readlink "/proc/$pid/exe") || fail "step 3: cannot read /proc/$pid/exe"
[ "$exe_path" = "$SMOKE_PROGRAM_DIR/$SMOKE_EXE_NAME" ] ||
  fail "step 3: pid $pid is $exe_path, not the program"
# As root the bounding set must lack it too, so that no exec can regain it.
fields=(CapEff CapPrm CapAmb)
[ -n "$SMOKE_LAUNCHER" ] && fields+=(CapBnd)
for field in "${fields[@]}"; do
  mask=$(awk -v f="$field:" '$1 == f { print $2 }' "/proc/$pid/status")
  [ -n "$mask" ] || fail "step 3: no $field in /proc/$pid/status"
  if (( (16#$mask >> 25) & 1 )); then
    fail "step 3: the program holds CAP_SYS_TIME in $field ($mask)"
  fi
done
echo "program (pid $pid) runs without CAP_SYS_TIME"

if [ "$SMOKE_MODE" = kill ]; then
  # Killed outright: nothing runs at the end, so only what reached the
  # operating system when it was written can survive.
  kill -KILL "$pid" || fail "step 7: could not send SIGKILL to pid $pid"
  exit_status=0
  wait "$pid" || exit_status=$?
  trap - EXIT
  [ "$exit_status" -eq 137 ] || fail "step 7: the program exited with status $exit_status after SIGKILL (expected 137)"
  echo "program killed with SIGKILL"
  exit 0
fi

if [ "$SMOKE_MODE" = twice ]; then
  # A window manager comes in only now: it would make the window listing above
  # fail now and then while it sets itself up.
  openbox &
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "step 9: openbox did not start"
  # Another window takes the focus, then the program is started again.
  xlogo &
  other=$!
  wait_for_active 100 '^xlogo$' || fail "step 9: the other window did not become active (active: $(active_title))"
  entries=$(wc -l <"$SMOKE_LOG_FILE")
  "${launcher[@]}" "./$SMOKE_EXE_NAME" &
  second=$!
  for ((i = 0; i < 50; i++)); do
    kill -0 "$second" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$second" 2>/dev/null; then
    kill -KILL "$second"
    fail "step 9: the second copy still ran 5 s after its start"
  fi
  second_status=0
  wait "$second" || second_status=$?
  [ "$second_status" -eq 0 ] || fail "step 9: the second copy exited with status $second_status (expected 0)"
  alive || fail "step 9: the first copy ended when the second started"
  [ "$(wc -l <"$SMOKE_LOG_FILE")" -eq "$entries" ] ||
    fail "step 9: the second copy wrote to the logbook: $(tail -n 1 "$SMOKE_LOG_FILE")"
  wait_for_active 50 '^Veltrane --' || fail "step 9: the first copy's window is not active (active: $(active_title))"
  echo "a second copy ended with 0 and brought the first one's window forward"
  kill "$other" 2>/dev/null || true
fi

kill -TERM "$pid" || fail "step 4: could not send SIGTERM to pid $pid"
ended=no
for ((i = 0; i < 100; i++)); do
  if ! alive; then ended=yes; break; fi
  sleep 0.1
done
[ "$ended" = yes ] || fail "step 4: the program did not end within 10 s of SIGTERM"
exit_status=0
wait "$pid" || exit_status=$?
trap - EXIT
[ "$exit_status" -eq 0 ] ||
  fail "step 4: the program exited with status $exit_status after SIGTERM (expected 0)"
echo "program ended with exit status 0 after SIGTERM"
INNER

run_under_xvfb term SMOKE_MODE=term

# The settings file, written at the orderly end.
ini="$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini"
[ -f "$ini" ] || fail "step 5: settings file not written: $ini"

# Lists every "Section/Key" present in the INI file.
present=$(awk '
  { sub(/\r$/, "") }
  /^[[:space:]]*[;#]/ { next }
  /^[[:space:]]*\[.*\][[:space:]]*$/ {
    section = $0
    gsub(/^[[:space:]]*\[|\][[:space:]]*$/, "", section)
    next
  }
  /=/ {
    key = substr($0, 1, index($0, "=") - 1)
    gsub(/^[[:space:]]+|[[:space:]]+$/, "", key)
    if (section != "" && key != "") print section "/" key
  }
' "$ini")

declare -A expected=(
  [Font]="ForeColor BackColor Name Bold Size Italic"
  [General]="Sound StartWithWindows Zone Audible AutoSync AutoSyncHrs SyncSite LastSync InetMinOffset DayLight DefaultInterval LogOn LogSafetyOnly Connection UTCRule"
  [Sun]="LatDeg LatMin LongDeg LongMin"
)
missing=()
for section in Font General Sun; do
  for key in ${expected[$section]}; do
    grep -Fxq -- "$section/$key" <<<"$present" || missing+=("[$section] $key")
  done
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "--- $ini ---" >&2
  cat "$ini" >&2
  fail "step 5: settings file lacks: ${missing[*]}"
fi
echo "settings file holds every expected key"

# Second run with logging of all events: the start entry is written, then the
# program is killed at once; the entry must be in today's logbook all the same.
sed -i -e 's/^LogOn=.*/LogOn=1/' -e 's/^LogSafetyOnly=.*/LogSafetyOnly=False/' "$ini"
log_file="$program_dir/Logs/$(date +%Y%m%d).log"
rm -f "$log_file"
run_under_xvfb kill SMOKE_MODE=kill
[ -f "$log_file" ] || fail "step 8: today's logbook $log_file was not created"
grep -q '"ST",0,"Start program","",""' "$log_file" ||
  fail "step 8: the start entry did not survive the kill: $(cat "$log_file")"
echo "the start entry survived SIGKILL"

# The killed copy left its socket behind: the next start must take it over.
left=no
for f in "$XDG_CONFIG_HOME/Veltrane 2/.instance/"*; do [ -S "$f" ] && left=yes; done
[ "$left" = yes ] || fail "step 9: the killed copy left no socket to take over"
export SMOKE_LOG_FILE="$log_file"
run_under_xvfb twice SMOKE_MODE=twice

echo "smoke test passed"
