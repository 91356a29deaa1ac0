#!/usr/bin/env bash
# Runs a Qt test executable in a virtual X display with openbox as its window
# manager, for what only a window manager decides: where windows go, what
# stays above what.
#
# Usage: window-manager-test.sh /path/to/test-executable [test arguments]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 test-executable [arguments]" >&2; exit 2; }
for tool in Xvfb xauth openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || { echo "required tool '$tool' is not installed" >&2; exit 1; }
done
source "$(dirname "${BASH_SOURCE[0]}")/../support/own-processes.sh"
trap end_own_processes EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# VELTRANE_TEST_SCREEN gives another screen size, for a run at another scale.
start_xvfb "${VELTRANE_TEST_SCREEN:-1280x1024}x24"
openbox </dev/null &
for ((i = 0; i < 100; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
status=0
QT_QPA_PLATFORM=xcb "$@" &
wait $! || status=$?
exit "$status"
