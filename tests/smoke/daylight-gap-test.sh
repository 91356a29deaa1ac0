#!/usr/bin/env bash
# The hour that daylight time skips loses no alarm while the program runs.
#
# Usage: daylight-gap-test.sh /path/to/run/veltrane
#
# Starts a copy of the run folder in a virtual X display with private XDG folders, in
# America/Chicago, its clock moved by libfaketime to 8 March 2026, 01:50, and
# once its window is up to five seconds before 02:00, when the clock goes on to
# 03:00 (a start slower than that, as under the sanitizers, is no matter). An alarm for 02:30 (a time
# the clock skips) must ring at 03:00, logged with its own due time, and the
# alarm for 03:00 as usual. The computer's own clock is never touched.
set -euo pipefail

smoke_name="daylight gap smoke test" smoke_slug=daylight-gap
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xauth xwininfo setsid
# The program itself is started with the library, so that the end's SIGTERM reaches it.
preload_faketime "$exe_source"
export SMOKE_FAKETIME_FILE="$work_dir/faketime"

copy_program "$exe_source"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")"

mkdir -p "$XDG_CONFIG_HOME/Veltrane 2"
cat >"$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini" <<'INI'
[General]
LogOn=1
LogSafetyOnly=False
Zone=3
[Alarms]
Count=2
Message 1=Skipped round
Expire 1=02:30
AlarmSet 1=True
Message 2=After the gap
Expire 2=03:00
AlarmSet 2=True
INI

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "daylight gap smoke test FAILED: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
# The program's clock: the real one moved by the seconds in the file, read again every second.
move_clock_to() {
  printf '%+ds\n' $(($(TZ=America/Chicago date -d "$1" +%s) - $(date +%s))) >"$SMOKE_FAKETIME_FILE"
}
move_clock_to "2026-03-08 01:50:00"
TZ=America/Chicago LD_PRELOAD="$SMOKE_PRELOAD" FAKETIME_TIMESTAMP_FILE="$SMOKE_FAKETIME_FILE" \
  FAKETIME_CACHE_DURATION=1 "$SMOKE_PROGRAM" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
for ((i = 0; i < 600; i++)); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Veltrane --' && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended early"
  sleep 0.1
done
move_clock_to "2026-03-08 01:59:55"

log_file="Logs/20260308.log"
skipped='"EA",0,"Alarm Expired for ","Skipped round",", due at 02:30, a time the clock skipped"'
usual='"EA",0,"Alarm Expired for ","After the gap",""'
# Up to 30 s: five of them until the clock leaves 01:59.
for ((i = 0; i < 300; i++)); do
  grep -qF -- "$skipped" "$log_file" 2>/dev/null && grep -qF -- "$usual" "$log_file" && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended early"
  sleep 0.1
done
grep -qF -- "$skipped" "$log_file" 2>/dev/null || fail "no late ring of the skipped 02:30: $(cat "$log_file" 2>/dev/null)"
grep -qF -- "$usual" "$log_file" || fail "no ring at 03:00: $(cat "$log_file")"
echo "the skipped 02:30 rang at 03:00 with its own time, and 03:00 as usual"
windows=$(xwininfo -root -tree 2>/dev/null | grep -Ec '" ":.*[[:space:]]330x[0-9]+[+-]' || true)
[ "$windows" -ge 2 ] || fail "expected two ringing windows, found $windows"

kill -TERM "$pid"
for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
INNER

run_under_xvfb gap
record="$XDG_STATE_HOME/Veltrane 2/LastRunning"
grep -Eq '^2026-03-08 03:[0-9]{2} -05:00$' "$record" || fail "the record is not the daylight minute: $(cat "$record")"
echo "daylight gap smoke test passed"
