#!/usr/bin/env bash
# Smoke test of the built program in a real (virtual) X display.
#
# Usage: smoke-test.sh /path/to/run/veltrane
#
# Copies the executable's run folder into a temporary program folder, starts
# the copy under xvfb-run with a private XDG_CONFIG_HOME and without the right
# to set the computer clock, waits for the splash window and then the main
# window, ends the program with SIGTERM, and checks that it exited with 0 and
# wrote its settings file with every expected key. A second run with logging
# on is killed with SIGKILL right after start-up: its start entry must already
# be in today's logbook.
set -euo pipefail

fail() {
  echo "smoke test FAILED: $*" >&2
  exit 1
}

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
if [ ! -f "$exe_source" ] || [ ! -x "$exe_source" ]; then
  fail "executable not found: $exe_source"
fi

for tool in xvfb-run xwininfo xauth awk setsid; do
  command -v "$tool" >/dev/null 2>&1 || fail "required tool '$tool' is not installed"
done

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-smoke.XXXXXX")
xvfb_pid=""

cleanup() {
  local status=$?
  if [ -n "$xvfb_pid" ]; then
    # xvfb_pid leads its own process group: xvfb-run, Xvfb and the program.
    kill -TERM -- "-$xvfb_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 -- "-$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work_dir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export XDG_CONFIG_HOME="$work_dir/config"
export XDG_RUNTIME_DIR="$work_dir/runtime"
program_dir="$work_dir/program"
mkdir -p "$XDG_CONFIG_HOME" "$program_dir"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# The program's folder is the folder of the executable: copy all of it.
cp -a "$(dirname "$exe_source")/." "$program_dir/"
exe_name=$(basename "$exe_source")
[ -x "$program_dir/$exe_name" ] || fail "copying the run folder did not yield $program_dir/$exe_name"
for f in Veltrane.HLP DefaultAlarm.Wav; do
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

# Runs the program once under Xvfb; $1 is how it ends: "term" or "kill".
# In a session of its own, so that cleanup can end xvfb-run, Xvfb and the
# program together by process group.
run_program() {
  SMOKE_MODE=$1 setsid xvfb-run -a -s "-screen 0 1024x768x24" bash "$work_dir/inner.sh" &
  xvfb_pid=$!
  local run_status=0
  wait "$xvfb_pid" || run_status=$?
  xvfb_pid=""
  [ "$run_status" -eq 0 ] || fail "the $1 run under xvfb-run failed (status $run_status)"
}
run_program term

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
run_program kill
[ -f "$log_file" ] || fail "step 8: today's logbook $log_file was not created"
grep -q '"ST",0,"Start program","",""' "$log_file" ||
  fail "step 8: the start entry did not survive the kill: $(cat "$log_file")"
echo "the start entry survived SIGKILL"

echo "smoke test passed"
