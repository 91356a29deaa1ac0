#!/usr/bin/env bash
# An alarm whose minute passed while the program was not running rings when it
# starts again.
#
# Usage: missed-alarm-test.sh /path/to/run/veltrane
#
# Starts a copy of the run folder in a virtual X display with private XDG folders and
# ends it with SIGTERM: it leaves its settings file and its last running
# minute. That minute is then put ten minutes back and an armed alarm for five
# minutes ago is written into the settings file. On the second start the
# alarm's ringing window must be open within a second of the main window and
# its "EA" entry, marked as missed, in today's logbook.
set -euo pipefail

smoke_name="missed alarm smoke test" smoke_slug=missed
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xauth xwininfo setsid date

copy_program "$exe_source"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")"

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "missed alarm smoke test FAILED: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
"$SMOKE_PROGRAM" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT

source "$SMOKE_INNER_LIB"

wait_for_window 150 '"Veltrane --' || fail "$SMOKE_RUN: no main window within 15 s"
if [ "$SMOKE_RUN" = again ]; then
  # The ringing window: no title, 330 wide.
  wait_for_window 10 '" ":.*[[:space:]]330x[0-9]+[+-]' || {
    xwininfo -root -tree >&2 || true
    fail "again: no ringing window within a second of the main window"
  }
  echo "the missed alarm's window is open"
fi
kill -TERM "$pid"
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || fail "$SMOKE_RUN: exit status $status after SIGTERM"
INNER

run_under_xvfb first SMOKE_RUN=first
record="$XDG_STATE_HOME/Veltrane 2/LastRunning"
ini="$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini"
[ -f "$record" ] || fail "no last running minute recorded in $record"
grep -Eq '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} [+-][0-9]{2}:[0-9]{2}$' "$record" || fail "record is not a minute: $(cat "$record")"
[ -f "$ini" ] || fail "no settings file written: $ini"
echo "last running minute recorded: $(cat "$record")"

# Ten minutes back for the record, five for the alarm: inside the gap.
now=$(date +%s)
date -d "@$((now - 600))" '+%Y-%m-%d %H:%M' >"$record"
expire=$(date -d "@$((now - 300))" +%H:%M)
sed -i -e 's/^LogOn=.*/LogOn=1/' -e 's/^LogSafetyOnly=.*/LogSafetyOnly=False/' "$ini"
# The one alarm in place of the empty table's count.
alarm="Count=1\nMessage 1=Smoke check-in\nExpire 1=$expire\nAlarmSet 1=True"
awk -v alarm="$alarm" '
  /^\[/ { section = $0 }
  section == "[Alarms]" && /^Count=/ { print alarm; done = 1; next }
  { print }
  END { if (!done) print "[Alarms]\n" alarm }
' "$ini" >"$ini.new"
mv "$ini.new" "$ini"

run_under_xvfb again SMOKE_RUN=again
log_file="$program_dir/Logs/$(date +%Y%m%d).log"
# The due time carries its date when it fell on the day before (a gap over midnight).
entry="\"EA\",0,\"Alarm Expired for \",\"Smoke check-in\",\", due at ([^,\"]* )?$expire, missed while Veltrane was not running\""
grep -Eq -- "$entry" "$log_file" || fail "no missed expiry in the logbook: $(cat "$log_file" 2>/dev/null)"
echo "the missed expiry is logged"
echo "missed alarm smoke test passed"
