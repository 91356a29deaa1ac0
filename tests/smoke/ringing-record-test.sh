#!/usr/bin/env bash
# The record of the alarms waiting for an answer, in the real program.
#
# Usage: ringing-record-test.sh /path/to/run/veltrane
#
#  damaged     a record cut short, garbage, over 64 KB, a folder: each start
#              shows a notice, puts the record aside as Ringing.damaged as it
#              was, and rings what could be read of it (the first window of
#              the one cut short);
#  unreadable  a settings file that is a folder, a link loop, a named pipe:
#              the run rings nothing and leaves the record byte for byte; the
#              next start, on the settings file again, rings the alarm;
#  escalation  an alarm ringing for ten minutes when the program stopped
#              escalates at start-up ("overdue since", EscalateCommand with its
#              ten minutes), and after a SIGTERM and a restart it is still
#              overdue, across a minute, with no second entry or command.
set -euo pipefail

smoke_name="ringing record test" smoke_slug=ringing-record
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xwininfo xauth xdotool setsid date cmp mkfifo

copy_program "$exe_source"
config="$XDG_CONFIG_HOME/Veltrane 2"
state="$XDG_STATE_HOME/Veltrane 2"
ini="$config/Veltrane 2.ini"
record="$state/Ringing"
log="$program_dir/Logs/$(date +%Y%m%d).log"
mkdir -p "$config" "$state"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")" SMOKE_LOG=$log

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "ringing record test FAILED: $SMOKE_RUN: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
"$SMOKE_PROGRAM" &
pid=$!
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT
source "$SMOKE_INNER_LIB"

ringing='" ":.*[[:space:]]330x[0-9]+[+-]'
# A start-up notice: the notice window, titled "Veltrane" (or "Veltrane - 2 notices"), not the
# splash (360x180) nor Qt's own hidden window. It holds nothing, so it is looked for once
# the main window is up.
notice='^ *(0x[0-9a-f]+) "Veltrane( - [0-9]+ notices)?": \("veltrane" "Veltrane"\) +[0-9]+x[0-9]+'
wait_for_window 150 '"Veltrane --' || fail "no main window within 15 s"
if [ -n "${SMOKE_NOTICE:-}" ]; then
  for ((i = 0; i < 50; i++)); do
    xwininfo -root -tree 2>/dev/null | grep -E -- "$notice" | grep -vq ' 360x180+' && break
    sleep 0.1
  done
  xwininfo -root -tree 2>/dev/null | grep -E -- "$notice" | grep -vq ' 360x180+' || fail "no notice"
fi
if [ "${SMOKE_RINGS:-0}" = 1 ]; then
  wait_for_window 50 "$ringing" || fail "nothing rings"
else
  sleep 1
  xwininfo -root -tree | grep -Eq -- "$ringing" && fail "an alarm rings"
fi
if [ -n "${SMOKE_WAIT_FOR:-}" ]; then
  for ((i = 0; i < 100; i++)); do grep -qF -- "$SMOKE_WAIT_FOR" "$SMOKE_LOG" 2>/dev/null && break; sleep 0.1; done
fi
if [ "${SMOKE_ACROSS_A_MINUTE:-0}" = 1 ]; then
  minute=$(date +%M)
  while [ "$(date +%M)" = "$minute" ]; do sleep 0.5; done
  sleep 3
fi
end_by_sigterm
INNER

now=$(date +%s)
expire=$(date -d "@$((now + 7200))" +%H:%M)
stamp() { date -d "@$1" '+%Y-%m-%dT%H:%M:00%:z'; }
# The settings: one safety alarm, set two hours on, known to the record by its
# Id; EscalateMinutes $1.
write_settings() {
  rm -rf "$ini"
  cat >"$ini" <<INI
[General]
Audible=0
LogOn=1
LogSafetyOnly=False
EscalateMinutes=$1
EscalateCommand=$work_dir/gateway.sh
[Alarms]
Count=1
Message 1=Lone worker check
Expire 1=$expire
AlarmSet 1=True
Repeat 1=1
Safety 1=1
Id 1=unit7
INI
}
# Its window, ringing for ten minutes.
entry() { echo '{"alarm":1,"message":"Lone worker check","expire":"'$expire'","id":"unit7","since":"'$(stamp $(($1 - 600)))'"}'; }
write_record() { printf '{"ringing":[\n%s\n],"checkIn":[\n]}\n' "$(entry "$1")" >"$record"; }
printf '#!/bin/sh\nprintf "%%s|" "$@" >>"%s"\necho >>"%s"\n' "$work_dir/calls" "$work_dir/calls" >"$work_dir/gateway.sh"
chmod +x "$work_dir/gateway.sh"
rings_again() { grep -cF '"Lone worker check"," (still unanswered when Veltrane stopped)"' "$log" 2>/dev/null || true; }

# --- damaged ---
write_settings 0
cases=(cut-short garbage over-64-KB folder)
for kind in "${cases[@]}"; do
  rm -rf "$record" "$record.damaged"
  rings=0
  case $kind in
  cut-short)
    printf '{"ringing":[\n%s,\n{"alarm":2,"mess' "$(entry "$now")" >"$record"
    rings=1
    ;;
  garbage) head -c 300 /dev/urandom >"$record" ;;
  over-64-KB) head -c 70000 /dev/zero | tr '\0' ' ' >"$record" ;;
  folder) mkdir -p "$record/inside" ;;
  esac
  [ -d "$record" ] || cp "$record" "$work_dir/damaged"
  before=$(rings_again)
  run_under_xvfb "damaged $kind" SMOKE_RUN="damaged $kind" SMOKE_NOTICE=1 SMOKE_RINGS=$rings
  if [ "$kind" = folder ]; then
    [ -d "$record.damaged/inside" ] || fail "damaged $kind: not put aside as Ringing.damaged"
  else
    cmp -s "$work_dir/damaged" "$record.damaged" || fail "damaged $kind: Ringing.damaged is not the record as it was"
  fi
  [ "$(rings_again)" -eq $((before + rings)) ] || fail "damaged $kind: what could be read did not ring, or more did"
  [ "$rings" -eq 0 ] || grep -qF '"id":"unit7"' "$record" || fail "damaged $kind: what rings is not recorded anew"
  echo "damaged $kind: named, put aside as Ringing.damaged, $rings window rang"
done
rm -rf "$record.damaged"

# --- unreadable ---
for kind in folder link-loop named-pipe; do
  write_record "$now"
  cp "$record" "$work_dir/record"
  rm -rf "$ini"
  case $kind in
  folder) mkdir -p "$ini/inside" ;;
  link-loop) ln -s "$ini" "$ini" ;;
  named-pipe) mkfifo "$ini" ;;
  esac
  run_under_xvfb "unreadable $kind" SMOKE_RUN="unreadable $kind" SMOKE_NOTICE=1 SMOKE_RINGS=0
  cmp -s "$work_dir/record" "$record" || fail "unreadable $kind: the record was changed: $(cat "$record")"
  echo "unreadable $kind: nothing rang, the record is as it was"
done
write_settings 0
before=$(rings_again)
run_under_xvfb "a good start" SMOKE_RUN="a good start" SMOKE_RINGS=1
[ "$(rings_again)" -eq $((before + 1)) ] || fail "the good start after the unreadable settings did not ring the alarm"
echo "a good start: the alarm the unreadable runs kept rings again"

# --- escalation ---
write_settings 5
now=$(date +%s)
write_record "$now"
rm -f "$work_dir/calls"
overdue="\"Lone worker check\",\", overdue since $(date -d "@$((now - 300))" +%H:%M)\""
run_under_xvfb "escalation, first" SMOKE_RUN="escalation, first" SMOKE_RINGS=1 SMOKE_WAIT_FOR="$overdue"
grep -qF -- "$overdue" "$log" || fail "it did not escalate at start-up: $(cat "$log")"
grep -q '"overdueSince":' "$record" || fail "the record does not say it is overdue: $(cat "$record")"
run_under_xvfb "escalation, again" SMOKE_RUN="escalation, again" SMOKE_RINGS=1 SMOKE_ACROSS_A_MINUTE=1
[ "$(grep -c 'overdue since' "$log")" -eq 1 ] || fail "escalated more than once: $(cat "$log")"
[ "$(wc -l <"$work_dir/calls")" -eq 1 ] || fail "EscalateCommand ran more than once: $(cat "$work_dir/calls")"
# Ten minutes from the first ring, eleven when the start fell in the next minute.
grep -Eqx 'Lone worker check\|'"$expire"'\|1[01]\|' "$work_dir/calls" ||
  fail "EscalateCommand was not told the ten minutes from the first ring: $(cat "$work_dir/calls")"
echo "escalation: overdue once, one command, still overdue after a restart and a minute"
echo "ringing record test passed"
