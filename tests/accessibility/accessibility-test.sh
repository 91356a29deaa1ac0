#!/usr/bin/env bash
# Runs a Qt test executable in a virtual X display on a session bus of its own
# with the desktop's accessibility bus on it, so that a screen reader's library
# can read the test's windows.
#
# Usage: accessibility-test.sh /path/to/test-executable [test arguments]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 test-executable [arguments]" >&2; exit 2; }
for tool in Xvfb xauth dbus-run-session /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "required tool '$tool' is not installed" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is not installed" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/../support/own-processes.sh"
trap end_own_processes EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The session bus keeps its sockets in the runtime folder.
[ -z "${XDG_RUNTIME_DIR:-}" ] || mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

cat >"$own_dir/inner.sh" <<'INNER'
set -euo pipefail
# Qt joins the accessibility bus only if it is there when the program starts:
# asking the registry for the desktop starts the bus and the registry.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
INNER
start_xvfb 1280x1024x24
status=0
dbus-run-session -- bash "$own_dir/inner.sh" "$@" &
wait $! || status=$?
exit "$status"
