#!/usr/bin/env bash
# The alarm is heard for as long as it rings: a private PulseAudio server with
# a null sink whose monitor is recorded (tests/support/private-pulseaudio.sh, never
# a desktop session's server), and the real program in a virtual X display.
#
# Usage: sound-test.sh /path/to/run/veltrane /path/to/analyse-recording.py BUILD_DIR/deps
#
#  ringing  an alarm that rings at start-up with the default sound: the
#           recording of at least 60 s of ringing has sound in every 2-second
#           beat. Then the server is killed while the alarm rings and started
#           again 7 s later: the sound comes back, and the Stop button, clicked,
#           ends it within half a second.
#  long     an alarm whose own sound is a 30-second tone: a click on Stop
#           silences it within half a second.
#  urgent   started from the home folder, a safety alarm ringing for ten
#           minutes when the program last stopped is overdue at once: the
#           server's streams are those of UrgentAlarm.Wav from the program
#           folder (mono, 22.05 kHz), not of the alarm's own sound (stereo, 8 kHz);
#  without  the same with UrgentAlarm.Wav gone: a notice at start-up, and the
#           alarm's own sound goes on.
# Ends with status 77 (skipped) only when pulseaudio cannot start here.
set -euo pipefail

smoke_name="sound smoke test" smoke_slug=sound
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 3 ] || fail "usage: $0 /path/to/veltrane /path/to/analyse-recording.py BUILD_DIR/deps"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xauth xwininfo setsid date xdotool python3 parec pactl

copy_program "$exe_source"
# The clients' settings and cookie, like the server's, are the test's own.
mkdir -p "$work_dir/home"
export HOME="$work_dir/home" PULSE_RUNTIME_PATH="$work_dir/pulse" PULSE_STATE_PATH="$work_dir/pulse-state"
export PULSE_SERVER="unix:$work_dir/server/pulse.sock" SOUND_WORK_DIR="$work_dir" SOUND_ANALYSE=$2
SOUND_SERVER="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/private-pulseaudio.sh"
export SOUND_SERVER SOUND_DEPS=$3
[ -x "$SOUND_DEPS/pulseaudio/usr/bin/pulseaudio" ] ||
  fail "no pulseaudio in $SOUND_DEPS: \`scripts/install-deps test BUILD_DIR\` (part of make test) unpacks it"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")"

# A 30-second 440 Hz tone, 16-bit mono at 44.1 kHz.
python3 - "$work_dir/long.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / 44100)))
                           for i in range(44100 * 30)))
PY

# A 1.5-second tone, 16-bit stereo at 8 kHz: a sample layout of its own, told apart on the server.
python3 - "$work_dir/own.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(8000)
    w.writeframes(b"".join(struct.pack("<hh", v, v) for v in
                           (int(12000 * math.sin(2 * math.pi * 660 * i / 8000)) for i in range(12000))))
PY

# A safety alarm with its own sound, set two hours on, that rang for ten minutes
# unanswered when the program last stopped: overdue as soon as the program is up.
prepare_overdue() {
  local now state="$XDG_STATE_HOME/Veltrane 2" config="$XDG_CONFIG_HOME/Veltrane 2"
  now=$(date +%s)
  mkdir -p "$state" "$config"
  printf '[General]\nSound=%s\nEscalateMinutes=5\n[Alarms]\nCount=1\nMessage 1=Urgent check\nExpire 1=%s\n' \
    "$program_dir/DefaultAlarm.Wav" "$(date -d "@$((now + 7200))" +%H:%M)" >"$config/Veltrane 2.ini"
  printf 'AlarmSet 1=True\nRepeat 1=1\nSafety 1=1\nAudioPath 1=%s\nId 1=urgent\n' "$work_dir/own.wav" \
    >>"$config/Veltrane 2.ini"
  printf '{"ringing":[\n{"alarm":1,"message":"Urgent check","id":"urgent","since":"%s"}\n],"checkIn":[\n]}\n' \
    "$(date -d "@$((now - 600))" '+%Y-%m-%dT%H:%M:00%:z')" >"$state/Ringing"
}

# An alarm due five minutes ago, missed while the program was not running,
# rings as soon as the program is up.
prepare_run() {
  local now expire state="$XDG_STATE_HOME/Veltrane 2" config="$XDG_CONFIG_HOME/Veltrane 2"
  now=$(date +%s)
  expire=$(date -d "@$((now - 300))" +%H:%M)
  mkdir -p "$state" "$config"
  date -d "@$((now - 600))" '+%Y-%m-%d %H:%M' >"$state/LastRunning"
  printf '[Alarms]\nCount=1\nMessage 1=Sound check\nExpire 1=%s\nAlarmSet 1=True\nAudioPath 1=%s\n' \
    "$expire" "$1" >"$config/Veltrane 2.ini"
}

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "sound smoke test FAILED: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
w=$SOUND_WORK_DIR
pid="" pulse_pid="" record_pid=""
trap 'for p in $record_pid $pid $pulse_pid; do kill -KILL "$p" 2>/dev/null || true; done' EXIT

start_pulse() {
  bash "$SOUND_SERVER" "$SOUND_DEPS" "$w/server" smoke 2>>"$w/pulse.log" &
  pulse_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$pulse_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# Records the null sink's monitor, 16-bit mono at 8 kHz, into $w/$1.raw.
start_recording() {
  parec -d smoke.monitor --format=s16le --rate=8000 --channels=1 --latency-msec=20 --raw >"$w/$1.raw" &
  record_pid=$!
}

stop_recording() {
  kill -TERM "$record_pid" 2>/dev/null || true
  wait "$record_pid" 2>/dev/null || true
  record_pid=""
}

# Where the recording $1 is now, in bytes.
recorded() { stat -c %s "$w/$1.raw"; }

ringing_window() {
  local i id
  for ((i = 0; i < 150; i++)); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/" ":.*[[:space:]]330x[0-9]+[+-]/ { print $1; exit }')
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# A person's click on the window's Stop button.
click_stop() { xdotool mousemove --window "$1" 277 185 click 1; }

# Seconds of waiting, while the program must stay up.
ring_for() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || fail "$SMOKE_RUN: the program ended while ringing"
    sleep 0.1
  done
}

end_program() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$SMOKE_RUN: exit status $status after SIGTERM"
}

# The sample layouts of the server's streams, one a line ("s16le 1ch 22050Hz"), seen within $1 seconds.
stream_layouts() {
  local i
  for ((i = 0; i < $1 * 5; i++)); do
    pactl list sink-inputs 2>/dev/null | sed -n 's/^[[:space:]]*Sample Specification: //p'
    sleep 0.2
  done | sort -u
}

if ! start_pulse; then
  touch "$w/skipped"
  exit 0
fi
if [ "$SMOKE_RUN" = urgent ] || [ "$SMOKE_RUN" = without ]; then
  cd "$HOME"
  "$SMOKE_PROGRAM" &
  pid=$!
  # A start-up notice holds nothing: it is looked for until the alarm rings and a
  # few seconds after, since the sound files are checked beside the window thread.
  rang=""
  for ((i = 0; i < 150; i++)); do
    xwininfo -root -tree 2>/dev/null | grep -Eq '" ":.*[[:space:]]330x[0-9]+[+-]' && rang=${rang:-$i}
    box=$(xwininfo -root -tree 2>/dev/null | grep -E '"Veltrane( - [0-9]+ notices)?": \("veltrane" "Veltrane"\)' |
      grep -v ' 360x180+' | awk '{ print $1; exit }' || true)
    [ -z "$box" ] || echo "$box" >>"$w/$SMOKE_RUN.notices"
    [ -n "$rang" ] && [ "$i" -ge $((rang + 30)) ] && break
    kill -0 "$pid" 2>/dev/null || fail "$SMOKE_RUN: the program ended"
    sleep 0.1
  done
  ringing_window >/dev/null || fail "$SMOKE_RUN: the overdue alarm does not ring"
  stream_layouts 6 >"$w/$SMOKE_RUN.layouts"
  end_program
  exit 0
fi
start_recording "$SMOKE_RUN-1"
"$SMOKE_PROGRAM" &
pid=$!
window=$(ringing_window) || fail "$SMOKE_RUN: no ringing window within 15 s"

if [ "$SMOKE_RUN" = ringing ]; then
  ring_for 64
  kill -KILL "$pulse_pid"
  wait "$pulse_pid" 2>/dev/null || true
  stop_recording
  ring_for 7
  start_pulse || fail "pulseaudio did not start again"
  start_recording ringing-2
  ring_for 12
  recording=ringing-2
else
  ring_for 5
  recording=long-1
fi
recorded "$recording" >"$w/$SMOKE_RUN.answer"
click_stop "$window"
ring_for 3
stop_recording
xwininfo -root -tree | grep -Eq '" ":.*[[:space:]]330x[0-9]+[+-]' && fail "$SMOKE_RUN: the ringing window is still open after Stop"
end_program
INNER

prepare_run ""
run_under_xvfb ringing SMOKE_RUN=ringing
if [ -e "$work_dir/skipped" ]; then
  echo "$smoke_name SKIPPED: pulseaudio cannot start here; its log:" >&2
  cat "$work_dir/pulse.log" >&2 2>/dev/null || true
  exit 77
fi
python3 "$SOUND_ANALYSE" beats "$work_dir/ringing-1.raw" 60 || fail "the ringing was not heard in every beat"
python3 "$SOUND_ANALYSE" answer "$work_dir/ringing-2.raw" "$(cat "$work_dir/ringing.answer")" 6 ||
  fail "after the sound server came back, the ringing was not heard or did not stop at the answer"

prepare_run "$work_dir/long.wav"
run_under_xvfb long SMOKE_RUN=long
python3 "$SOUND_ANALYSE" answer "$work_dir/long-1.raw" "$(cat "$work_dir/long.answer")" ||
  fail "the long sound did not stop at the answer"

prepare_overdue
run_under_xvfb urgent SMOKE_RUN=urgent
grep -qx 's16le 1ch 22050Hz' "$work_dir/urgent.layouts" ||
  fail "started from the home folder, the overdue alarm played no urgent sound: $(cat "$work_dir/urgent.layouts")"
grep -qx 's16le 2ch 8000Hz' "$work_dir/urgent.layouts" && fail "the overdue alarm played its own sound"
[ ! -e "$work_dir/urgent.notices" ] || fail "a notice at start-up with the urgent sound in its place"
echo "urgent: from the home folder, the overdue alarm plays UrgentAlarm.Wav of the program folder"

rm "$program_dir/UrgentAlarm.Wav"
prepare_overdue
run_under_xvfb without SMOKE_RUN=without
[ -s "$work_dir/without.notices" ] || fail "no notice at start-up without the urgent sound"
grep -qx 's16le 2ch 8000Hz' "$work_dir/without.layouts" ||
  fail "without the urgent sound, the alarm's own sound did not go on: $(cat "$work_dir/without.layouts")"
echo "without: the missing urgent sound is named at start-up and the alarm's own sound goes on"
echo "sound smoke test passed"
