#!/usr/bin/env bash
# A computer whose clock is on another zone's time than the operator's is named
# at start-up, and "As the computer" keeps the operator's zone's daylight dates.
#
# Usage: zone-test.sh /path/to/run/veltrane
#
# Starts a copy of the run folder in a virtual X display with openbox with private XDG
# folders, Zone Central and "As the computer", its clock moved by libfaketime
# to 20 March 2026, when Central is on daylight time and Berlin not yet. On a
# computer in Europe/Berlin a notice opens at start-up and the caption says
# "[Daylight Time]"; in America/Chicago the same settings open no
# notice. The computer's own clock is never touched.
set -euo pipefail

smoke_name="zone smoke test" smoke_slug=zone
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xauth xwininfo xprop xdotool openbox setsid
preload_faketime "$exe_source"

copy_program "$exe_source"
export QT_QPA_PLATFORM=xcb SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")"

mkdir -p "$XDG_CONFIG_HOME/Veltrane 2"
cat >"$XDG_CONFIG_HOME/Veltrane 2/Veltrane 2.ini" <<'INI'
[General]
Zone=3
AutoDayLight=1
DayLight=0
INI

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "zone smoke test FAILED: $*" >&2; exit 1; }
cd "$(dirname "$SMOKE_PROGRAM")"
pid=""
source "$SMOKE_INNER_LIB"
start_openbox
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT

# The titles of every window; read whole, so that no early end of a reader cuts it short.
titles() { xwininfo -root -tree 2>/dev/null || true; }

# A shown box of the program's; none: empty.
box() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" || continue
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && { echo "$id"; return 0; }
  done
  return 0
}

# Starts the program on the computer zone $1 and waits up to 30 s for its caption or a box.
start() {
  TZ=$1 LD_PRELOAD="$SMOKE_PRELOAD" FAKETIME="@2026-03-20 12:00:00" "$SMOKE_PROGRAM" &
  pid=$!
  for ((i = 0; i < 300; i++)); do
    [ -n "$(box)" ] && return 0
    [[ "$(titles)" == *'"Veltrane --'* ]] && return 0
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended early"
    sleep 0.1
  done
  fail "$1: neither a box nor the main window came up"
}

caption='"Veltrane --Friday March 20,2026 [Daylight Time]"'
end() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1: exit status $status after SIGTERM"
}

start Europe/Berlin
notice=""
for ((i = 0; i < 100; i++)); do
  notice=$(box)
  [ -z "$notice" ] || break
  sleep 0.1
done
[ -n "$notice" ] || fail "Europe/Berlin: no notice at start-up"
echo "Europe/Berlin: a notice opened at start-up"
for ((i = 0; i < 100; i++)); do
  [[ "$(titles)" == *"$caption"* ]] && break
  sleep 0.1
done
[[ "$(titles)" == *"$caption"* ]] ||
  fail "Europe/Berlin: the caption is not Central's daylight time: $(titles | grep -o '"Veltrane --[^"]*"' || true)"
# The notice holds nothing and stays until read; it is the only one (not "Veltrane - 2 notices").
[ "$(box)" = "$notice" ] || fail "Europe/Berlin: another box opened"
[ "$(title "$notice")" = Veltrane ] || fail "Europe/Berlin: more than the zone's notice: $(title "$notice")"
echo "Europe/Berlin: Central's daylight time, not Berlin's standard time"
end Europe/Berlin

start America/Chicago
sleep 1 # a notice would have opened with the window
[ -z "$(box)" ] || fail "America/Chicago: a notice opened, although the zone fits"
[[ "$(titles)" == *"$caption"* ]] || fail "America/Chicago: the caption is not daylight time"
echo "America/Chicago: no notice, daylight time"
end America/Chicago
INNER

run_under_xvfb zone
echo "zone smoke test passed"
