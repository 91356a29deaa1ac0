#!/usr/bin/env bash
# Thirteen alarms ring in the same minute under a real window manager on a
# 1024x768 screen: the first six windows, title bars included, lie in the grid
# two wide and three high from the screen's top left corner, the later ones a
# step further each round so that none lies exactly on another, and every
# frame (so every button) is wholly on the screen.
#
# Usage: alarm-grid-test.sh /path/to/run/veltrane
# With GRID_SCREENSHOT=/some/file.png the screen is saved there once the
# windows have been measured.
set -euo pipefail

smoke_name="alarm grid test" smoke_slug=grid
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] && [ -x "$1" ] || fail "usage: $0 /path/to/veltrane"
require_tools Xvfb xauth xwininfo xprop openbox setsid

export TZ=UTC
mkdir -p "$XDG_CONFIG_HOME/Veltrane 2"
copy_run_folder "$1" "$work_dir/program"

# The alarms' minute must come after the minute in which start-up runs
# (that minute counts as seen): the whole minute after ten seconds from now.
due=$(date -d "@$(( ($(date +%s) + 10) / 60 * 60 + 60 ))" +%H:%M)
ini="$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini"
{
  echo "[General]"
  echo "Audible=0"
  echo "Zone=5" # the computer's UTC
  echo "[Alarms]"
  echo "Count=13"
  for n in $(seq 1 13); do
    echo "Message $n=Grid alarm $n"
    echo "Expire $n=$due"
    echo "AlarmSet $n=True"
    echo "Repeat $n=1"
  done
} >"$ini"
echo "thirteen alarms due at $due"

export QT_QPA_PLATFORM=xcb
export GRID_PROGRAM="$work_dir/program/$(basename "$1")"
export GRID_SCREENSHOT="${GRID_SCREENSHOT:-}"

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "alarm grid test FAILED: $*" >&2; exit 1; }

openbox &
for ((i = 0; i < 100; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

cd "$(dirname "$GRID_PROGRAM")"
"$GRID_PROGRAM" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT

# The ringing windows: untitled (" ") clients 330 wide.
ringing() {
  xwininfo -root -tree 2>/dev/null | awk '/^ +0x[0-9a-f]+ " ": .* 330x[0-9]+\+/ { print $1 }'
}

# The minute is at most 70 s away, and the windows frame themselves in a moment.
for ((i = 0; i < 900; i++)); do
  [ "$(ringing | wc -l)" -ge 13 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ "$(ringing | wc -l)" -eq 13 ] || { xwininfo -root -tree >&2; fail "not thirteen ringing windows within 90 s"; }

# Each outer frame: the client's place on the screen less its frame extents.
frames() {
  local id x y h left right top bottom
  for id in $(ringing); do
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { print $NF }')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ { print $NF }')
    h=$(xwininfo -id "$id" | awk '/Height:/ { print $NF }')
    read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - left)) $((y - top)) $((330 + left + right)) $((h + top + bottom))"
  done | sort -k2,2n -k1,1n
}
# The window manager may still be placing the last ones: wait until the frames hold still.
previous=""
for ((i = 0; i < 50; i++)); do
  now=$(frames)
  [ "$now" = "$previous" ] && break
  previous=$now
  sleep 0.2
done
echo "frames (x y width height):"
echo "$now"

read -r _ _ w h < <(head -n 1 <<<"$now")
[ "$h" -gt 210 ] || fail "the frames have no title bar: $w x $h"
for place in "0 0" "$w 0" "0 $h" "$w $h" "0 $((2 * h))" "$w $((2 * h))"; do
  grep -q "^$place " <<<"$now" || fail "no window at the grid's place $place"
done
[ "$(awk '{ print $1, $2 }' <<<"$now" | sort -u | wc -l)" -eq 13 ] || fail "windows lie exactly on one another"
while read -r x y fw fh; do
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + fw)) -le 1024 ] && [ $((y + fh)) -le 768 ] ||
    fail "the frame at $x,$y ($fw x $fh) is not wholly on the 1024x768 screen"
done <<<"$now"
[ -z "$GRID_SCREENSHOT" ] || import -window root "$GRID_SCREENSHOT"
echo "thirteen ringing windows lie on the screen, each in view"
INNER

run_under_xvfb grid
echo "alarm grid test passed"
