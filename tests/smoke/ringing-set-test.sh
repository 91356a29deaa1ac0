#!/usr/bin/env bash
# An alarm that rings unanswered when the program is killed rings again at its
# next start.
#
# Usage: ringing-set-test.sh /path/to/run/veltrane
#
# The first start finds a safety alarm that was due while the program was not
# running, so it rings at once; the program is then killed with SIGKILL, with
# nobody having answered. The ringing set must hold the alarm, and the second
# start must ring it again with its "still unanswered" entry in the logbook.
# That run ends in order (SIGTERM), which answers nothing: the set still holds it.
set -euo pipefail

smoke_name="ringing set smoke test" smoke_slug=ringing
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xauth xwininfo setsid date

copy_program "$exe_source"
mkdir -p "$XDG_CONFIG_HOME/Veltrane 2" "$XDG_STATE_HOME/Veltrane 2"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")"

now=$(date +%s)
date -d "@$((now - 600))" '+%Y-%m-%d %H:%M' >"$XDG_STATE_HOME/Veltrane 2/LastRunning"
expire=$(date -d "@$((now - 300))" +%H:%M)
cat >"$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini" <<INI
[General]
Audible=0
LogOn=1
LogSafetyOnly=False
[Alarms]
Count=1
Message 1=Lone worker check
Expire 1=$expire
AlarmSet 1=True
Repeat 1=1
Safety 1=1
INI

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "ringing set smoke test FAILED: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
"$SMOKE_PROGRAM" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT

source "$SMOKE_INNER_LIB"

wait_for_window 150 '"Veltrane --' || fail "$SMOKE_RUN: no main window within 15 s"
wait_for_window 30 '" ":.*[[:space:]]330x[0-9]+[+-]' || fail "$SMOKE_RUN: no ringing window"
record="$XDG_STATE_HOME/Veltrane 2/Ringing"
for ((i = 0; i < 30; i++)); do grep -q 'Lone worker check' "$record" 2>/dev/null && break; sleep 0.1; done
grep -q 'Lone worker check' "$record" || fail "$SMOKE_RUN: the ringing alarm is not recorded in $record"
if [ "$SMOKE_RUN" = first ]; then
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  trap - EXIT
  exit 0
fi
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || fail "$SMOKE_RUN: exit status $status after SIGTERM"
INNER

run_under_xvfb first SMOKE_RUN=first
echo "killed while ringing: $(tr -d '\n ' <"$XDG_STATE_HOME/Veltrane 2/Ringing")"
run_under_xvfb again SMOKE_RUN=again
log_file="$program_dir/Logs/$(date +%Y%m%d).log"
entry='"EA",1,"Alarm Expired for ","Lone worker check"," (still unanswered when Veltrane stopped)"'
grep -Fq -- "$entry" "$log_file" || fail "no second expiry in the logbook: $(cat "$log_file" 2>/dev/null)"
grep -q 'Lone worker check' "$XDG_STATE_HOME/Veltrane 2/Ringing" || fail "the orderly end dropped the ringing set"
echo "ringing set smoke test passed"
