#!/usr/bin/env bash
# A named pipe where the program expects a file, with the real program in a
# virtual X display.
#
# Usage: odd-files-test.sh /path/to/run/veltrane
#
# Each case starts a copy of the run folder:
#  logbook   a named pipe at today's logbook name;
#  settings  a named pipe at the settings file's name.
# The program must not wait on the pipe: within 10 s it shows its main window
# or a notice, a SIGTERM then ends it within 5 s with status 0, and the pipe is
# still there, neither replaced nor written.
set -euo pipefail

smoke_name="odd files test" smoke_slug=odd-files
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
require_tools Xvfb xauth xwininfo setsid mkfifo

export ODD_EXE_SOURCE=$1 QT_QPA_PLATFORM=xcb

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "odd files test ($ODD_CASE) FAILED: $*" >&2; exit 1; }
source "$SMOKE_INNER_LIB"

pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT

alive() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

program_dir="$ODD_WORK_DIR/program"
copy_run_folder "$ODD_EXE_SOURCE" "$program_dir"
mkdir -p "$program_dir/Logs"
settings="$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini"
case $ODD_CASE in
  logbook) pipe="$program_dir/Logs/$(date +%Y%m%d).log"
           printf '[General]\nLogOn=1\n' >"$settings" ;;
  settings) pipe=$settings ;;
esac
mkfifo "$pipe"

cd "$program_dir"
"./$(basename "$ODD_EXE_SOURCE")" 2>"$ODD_WORK_DIR/stderr" &
pid=$!

# The main window, or a notice of ours: titled "Veltrane" alone, but not the
# splash (360x180), which comes first whatever happens next.
shown=""
for ((i = 0; i < 100; i++)); do
  shown=$(xwininfo -root -tree 2>/dev/null | grep -E '"Veltrane( --[^"]*)?": \("veltrane"' |
          grep -v ' 360x180[+-]' | sed 's/^ *0x[0-9a-f]* //' | head -n 1 || true)
  [ -n "$shown" ] && break
  alive || fail "the program ended by itself"
  sleep 0.1
done
[ -n "$shown" ] || { xwininfo -root -tree >&2 || true; fail "neither the main window nor a notice within 10 s"; }
echo "$ODD_CASE: the program shows $shown"

kill -TERM "$pid"
for ((i = 0; i < 50; i++)); do
  alive || break
  sleep 0.1
done
alive && fail "still running 5 s after SIGTERM"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$ODD_WORK_DIR/stderr" >&2; fail "exit status $status after SIGTERM"; }
[ -p "$pipe" ] || fail "the pipe at $pipe was replaced"
echo "$ODD_CASE: ended in order on SIGTERM, the pipe left as it was"
INNER

for odd_case in logbook settings; do
  rm -rf "$work_dir/program" "$XDG_CONFIG_HOME/Veltrane 2" "$XDG_STATE_HOME/Veltrane 2"
  mkdir -p "$XDG_CONFIG_HOME/Veltrane 2"
  run_under_xvfb "$odd_case" ODD_CASE="$odd_case" ODD_WORK_DIR="$work_dir"
done
echo "odd files test passed"
