#!/usr/bin/env bash
# Runs a Qt test executable in a virtual X display with openbox as its window
# manager, for what only a window manager decides: where windows go, what
# stays above what.
#
# Usage: window-manager-test.sh /path/to/test-executable [test arguments]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 test-executable [arguments]" >&2; exit 2; }
for tool in xvfb-run xauth openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "required tool '$tool' is not installed" >&2; exit 1; }
done

cat_inner=$(mktemp "${TMPDIR:-/tmp}/veltrane-wm.XXXXXX")
trap 'rm -f "$cat_inner"' EXIT
cat >"$cat_inner" <<'INNER'
set -euo pipefail
openbox &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
for ((i = 0; i < 100; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$@"
INNER
# VELTRANE_TEST_SCREEN gives another screen size, for a run at another scale.
exec xvfb-run -a -s "-screen 0 ${VELTRANE_TEST_SCREEN:-1280x1024}x24" bash "$cat_inner" "$@"
