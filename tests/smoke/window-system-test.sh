#!/usr/bin/env bash
# What the program says about a window system it cannot fully use.
#
# Usage: window-system-test.sh /path/to/run/veltrane
#
# - Under an X window manager that offers no stay-on-top state (its
#   _NET_SUPPORTED, cut down here by hand, lacks _NET_WM_STATE_ABOVE) one
#   start-up notice opens.
# - With no display, an X display that does not answer, or a Wayland display
#   that is not there, the program ends with status 1 and a line of its own on
#   standard error that names what is missing: for Wayland that Qt's Wayland
#   platform is not installed, or, where it is, that the display does not
#   answer. Lines that Qt adds of its own are no fault. The X display is a
#   number that no server serves and that none may take meanwhile.
set -euo pipefail

smoke_name="window system test" smoke_slug=winsys
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] && [ -x "$1" ] || fail "usage: $0 /path/to/veltrane"
require_tools Xvfb xauth xprop xwininfo setsid openbox
copy_program "$1"
program="$program_dir/$(basename "$1")"

# No usable display: status 1 and the program's own line.
no_display() {
  local expected=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" >"$work_dir/out" 2>"$work_dir/err" || status=$?
  [ "$status" -eq 1 ] || fail "$*: exit status $status (expected 1)"
  grep -Eq -- "^Veltrane: .*$expected" "$work_dir/err" ||
    fail "$*: no line of the program's names $expected: $(cat "$work_dir/err")"
}
no_display "neither DISPLAY nor WAYLAND_DISPLAY is set"
reserve_unused_display || fail "no display number is free"
no_display "\"$unused_display\" does not answer" DISPLAY="$unused_display"
# The runtime folder is the test's own: no Wayland display is there.
if [ -e "$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqwayland-generic.so" ]; then
  no_display '"wayland-0" does not answer' WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
else
  no_display "qt6-wayland" WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
fi
echo "no usable display: the program's line and status 1"

export QT_QPA_PLATFORM=xcb VELTRANE_PROGRAM=$program
cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "window system test FAILED: $*" >&2; exit 1; }
# A window manager whose claim lacks the stay-on-top state: openbox, its claim cut down.
openbox &
for ((i = 0; i < 100; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "_NET_WM_STATE,_NET_ACTIVE_WINDOW"
xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW || fail "could not set _NET_SUPPORTED"
! xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_ABOVE || fail "_NET_SUPPORTED still offers stay-on-top"
cd "$(dirname "$VELTRANE_PROGRAM")"
"$VELTRANE_PROGRAM" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
# The main window, then a box of the program's own title over it.
box() { xwininfo -root -tree 2>/dev/null | grep -E '"Veltrane": \("veltrane"' | grep -v ' 360x180+' ; }
for ((i = 0; i < 150; i++)); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Veltrane --' && [ -n "$(box)" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ -n "$(box)" ] || { xwininfo -root -tree >&2; fail "no start-up notice"; }
[ "$(box | wc -l)" -eq 1 ] || fail "more than one notice: $(box)"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM with the notice open"
INNER
run_under_xvfb notice
echo "a window manager without stay-on-top: one notice"
echo "window system test passed"
