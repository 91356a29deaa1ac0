#!/usr/bin/env bash
# Eight alarms ring in the same minute under a real window manager: their
# windows, title bars included, must lie in the grid two wide and three high
# from the screen's top left corner, the seventh and eighth on the first and
# second one's places, every frame wholly on the screen.
#
# Usage: alarm-grid-test.sh /path/to/run/veltrane
# With GRID_SCREENSHOT=/some/file.png the screen is saved there once the
# windows have been measured.
set -euo pipefail

smoke_name="alarm grid test" smoke_slug=grid
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] && [ -x "$1" ] || fail "usage: $0 /path/to/veltrane"
require_tools xvfb-run xwininfo xprop openbox setsid

export TZ=UTC
mkdir -p "$XDG_CONFIG_HOME/Veltrane 2" "$work_dir/program"
cp -a "$(dirname "$1")/." "$work_dir/program/"

# The alarms' minute must come after the minute in which start-up runs
# (that minute counts as seen): the whole minute after ten seconds from now.
due=$(date -d "@$(( ($(date +%s) + 10) / 60 * 60 + 60 ))" +%H:%M)
ini="$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini"
{
  echo "[General]"
  echo "Audible=0"
  echo "[Alarms]"
  echo "Count=8"
  for n in 1 2 3 4 5 6 7 8; do
    echo "Message $n=Grid alarm $n"
    echo "Expire $n=$due"
    echo "AlarmSet $n=True"
    echo "Repeat $n=1"
  done
} >"$ini"
echo "eight alarms due at $due"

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

# The ringing windows: untitled (" ") 330x210 clients.
ringing() {
  xwininfo -root -tree 2>/dev/null | awk '/^ +0x[0-9a-f]+ " ": .* 330x210\+/ { print $1 }'
}

# The minute is at most 70 s away, and the windows frame themselves in a moment.
for ((i = 0; i < 900; i++)); do
  [ "$(ringing | wc -l)" -ge 8 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ "$(ringing | wc -l)" -eq 8 ] || { xwininfo -root -tree >&2; fail "not eight ringing windows within 90 s"; }

# Each outer frame: the client's place on the screen less its frame extents.
frames() {
  local id x y left right top bottom
  for id in $(ringing); do
    x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { print $NF }')
    y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ { print $NF }')
    read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo "$((x - left)) $((y - top)) $((330 + left + right)) $((210 + top + bottom))"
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
expected=$(printf '%s\n' "0 0" "0 0" "$w 0" "$w 0" "0 $h" "$w $h" "0 $((2 * h))" "$w $((2 * h))" | sort -k2,2n -k1,1n)
[ "$(awk '{ print $1, $2 }' <<<"$now")" = "$expected" ] ||
  fail "the frames are not in the grid of $w x $h; expected places:
$expected"
[ -z "$GRID_SCREENSHOT" ] || import -window root "$GRID_SCREENSHOT"
echo "eight ringing windows lie in the grid"
INNER

run_under_xvfb grid
echo "alarm grid test passed"
