#!/usr/bin/env bash
# One copy per settings file, in the real program under openbox.
#
# Usage: single-instance-test.sh /path/to/run/veltrane /path/to/x-close-window
#
# A first copy runs with a runtime folder of its own. Then:
#  runtime   later starts whose runtime folder is read-only, missing or unset
#            bring the first copy's window forward and end at once with 0,
#            logging nothing;
#  folders   a later start from a second program folder (as the package and an
#            install of the user's), with a logbook of its own, on the same
#            settings file does the same: no second start in either logbook;
#  stopped   with the first copy stopped (SIGSTOP), a later start says in a box
#            that copy's process id and "not responding", and ends with a
#            status other than 0 once the box is closed; the first copy,
#            continued, still runs and ends in order.
set -euo pipefail

smoke_name="single instance test" smoke_slug=instance
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 2 ] || fail "usage: $0 /path/to/veltrane /path/to/x-close-window"
require_tools Xvfb xauth xwininfo xprop openbox setsid xlogo

program_dir="$work_dir/program"
mkdir -p "$XDG_CONFIG_HOME/Veltrane 2"
copy_run_folder "$1" "$program_dir"
copy_run_folder "$1" "$work_dir/second-program"
printf '%s\n' '[General]' 'LogOn=1' 'LogSafetyOnly=False' >"$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini"
# A runtime folder the program cannot write: as root, without the right to override file modes.
mkdir -m 0500 "$work_dir/read-only-runtime"
launcher=""
[ "$(id -u)" -ne 0 ] || launcher="setpriv --bounding-set -dac_override,-sys_time --inh-caps=-dac_override,-sys_time --"

export INSTANCE_EXE="$program_dir/$(basename "$1")" INSTANCE_CLOSE_WINDOW=$2 INSTANCE_WORK_DIR=$work_dir
export INSTANCE_SECOND_EXE="$work_dir/second-program/$(basename "$1")"
export INSTANCE_LAUNCHER=$launcher QT_QPA_PLATFORM=xcb

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "single instance test FAILED: $*" >&2; exit 1; }

pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT
read -r -a launcher <<<"$INSTANCE_LAUNCHER"
cd "$(dirname "$INSTANCE_EXE")"
log="$(dirname "$INSTANCE_EXE")/Logs/$(date +%Y%m%d).log"

openbox &
for ((i = 0; i < 100; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

title() { xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p'; }
active_title() { title "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }')"; }
# A shown window of the process $1 titled $2, polled for up to $3 tenths of a second.
wait_for_window() {
  local i id
  for ((i = 0; i < $3; i++)); do
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
      xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $1\$" || continue
      [[ "$(title "$id")" == $2 ]] && xwininfo -id "$id" | grep -q IsViewable && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# True while the process $1 runs (not ended, not a zombie).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}
starts() { grep -c '"ST",0,"Start program"' "$log" 2>/dev/null || true; }

# Starts a later copy with the runtime folder $1 ("unset": none), of the
# executable $2 (the first copy's by default); sets later.
start_later() {
  local exe=${2:-$INSTANCE_EXE}
  if [ "$1" = unset ]; then
    env -u XDG_RUNTIME_DIR "${launcher[@]}" "$exe" 2>"$INSTANCE_WORK_DIR/later.err" &
  else
    XDG_RUNTIME_DIR=$1 "${launcher[@]}" "$exe" 2>"$INSTANCE_WORK_DIR/later.err" &
  fi
  later=$!
}
# Waits up to $1 tenths of a second for the later copy's end; sets later_status.
wait_later() {
  local i
  for ((i = 0; i < $1; i++)); do
    running "$later" || break
    sleep 0.1
  done
  if running "$later"; then
    kill -KILL "$later"
    fail "$2: the later copy still ran $(($1 / 10)) s after its start"
  fi
  later_status=0
  wait "$later" || later_status=$?
}

"${launcher[@]}" "$INSTANCE_EXE" &
pid=$!
wait_for_window "$pid" 'Veltrane --*' 150 >/dev/null || fail "the first copy's main window did not appear"
[ "$(starts)" -eq 1 ] || fail "the first copy did not log its start once"

# --- runtime ---
for runtime in "$INSTANCE_WORK_DIR/read-only-runtime" "$INSTANCE_WORK_DIR/no-such-folder" unset; do
  xlogo &
  other=$!
  for ((i = 0; i < 50; i++)); do [ "$(active_title)" = xlogo ] && break; sleep 0.1; done
  [ "$(active_title)" = xlogo ] || fail "runtime: the other window did not take the focus"
  start_later "$runtime"
  wait_later 50 "runtime $runtime"
  [ "$later_status" -eq 0 ] || fail "runtime $runtime: the later copy ended with $later_status (expected 0): $(cat "$INSTANCE_WORK_DIR/later.err")"
  for ((i = 0; i < 50; i++)); do [[ "$(active_title)" == Veltrane\ --* ]] && break; sleep 0.1; done
  [[ "$(active_title)" == Veltrane\ --* ]] || fail "runtime $runtime: the first copy's window is not active (active: $(active_title))"
  kill "$other"
  wait "$other" 2>/dev/null || true
  [ "$(starts)" -eq 1 ] || fail "runtime $runtime: a second copy started: $(cat "$log")"
  echo "runtime $runtime: the later start brought the first copy forward and ended with 0"
done

# --- folders ---
second_log="$(dirname "$INSTANCE_SECOND_EXE")/Logs/$(date +%Y%m%d).log"
cd "$(dirname "$INSTANCE_SECOND_EXE")"
start_later "$XDG_RUNTIME_DIR" "$INSTANCE_SECOND_EXE"
cd "$(dirname "$INSTANCE_EXE")"
wait_later 50 "second program folder"
[ "$later_status" -eq 0 ] || fail "folders: the copy of the second program folder ended with $later_status: $(cat "$INSTANCE_WORK_DIR/later.err")"
[ "$(starts)" -eq 1 ] || fail "folders: a second start in the first logbook: $(cat "$log")"
second_starts=$(grep -c '"ST",0,"Start program"' "$second_log" 2>/dev/null || true)
[ "${second_starts:-0}" -eq 0 ] || fail "folders: the copy of the second program folder started: $(cat "$second_log")"
echo "folders: a start from the second program folder on the same settings gave way to the first copy"

# --- stopped ---
kill -STOP "$pid"
start_later "$XDG_RUNTIME_DIR"
box=$(wait_for_window "$later" 'Veltrane' 150) || { kill -CONT "$pid"; fail "stopped: the later copy showed no box"; }
grep -q "already running (process $pid) .*but it is not responding" "$INSTANCE_WORK_DIR/later.err" ||
  { kill -CONT "$pid"; fail "stopped: the later copy did not name the first one: $(cat "$INSTANCE_WORK_DIR/later.err")"; }
"$INSTANCE_CLOSE_WINDOW" "$box"
wait_later 50 stopped
kill -CONT "$pid"
[ "$later_status" -ne 0 ] || fail "stopped: the later copy ended with 0"
[ "$(starts)" -eq 1 ] || fail "stopped: a second copy started: $(cat "$log")"
echo "stopped: the later start said the first copy (pid $pid) is not responding and ended with $later_status"

kill -TERM "$pid"
for ((i = 0; i < 100; i++)); do running "$pid" || break; sleep 0.1; done
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the first copy ended with $status after SIGTERM"
INNER

run_under_xvfb instance
echo "single instance test passed"
