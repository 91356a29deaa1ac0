# For a test script that starts servers, sourced before it starts any (bash):
# - the script runs as the leader of a process group of its own, and what it starts
#   stays in that group; a guard outside the group ends the group and removes what
#   was given to `remove_at_end` once the script has ended, however it ended (a
#   SIGKILL too);
# - own_dir, a private folder of the script's, removed at the end;
# - end_own_processes, for the script's EXIT trap: SIGTERM to all the group but the
#   script, SIGKILL to what is left after 5 s;
# - start_xvfb SCREEN (WxHxDEPTH): an X server on a display number that it finds
#   free itself (-displayfd), with a cookie of its own; it sets DISPLAY, XAUTHORITY
#   and xvfb_pid, and stop_xvfb ends it;
# - reserve_unused_display: a display number that no X server serves and that
#   none may take while the script runs, in unused_display.
# No session bus is reached unless the script starts one: not a user's, and none
# is started on demand (autolaunch) for a program in the display.

own_processes_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# As the leader of a new group; `setsid --wait` forks only where the script already
# leads one, as from an interactive shell.
if [ "$(cut -d' ' -f5 "/proc/$$/stat")" != "$$" ]; then
  exec setsid --wait bash "$0" "$@"
fi

own_dir=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-test.XXXXXX")
own_leftovers=$(mktemp "${TMPDIR:-/tmp}/veltrane-leftovers.XXXXXX")
echo "$own_dir" >>"$own_leftovers"
setsid bash "$own_processes_dir/end-group.sh" "$$" "$own_leftovers" </dev/null >/dev/null 2>&1 &

export DBUS_SESSION_BUS_ADDRESS="unix:path=$own_dir/no-session-bus"

# Paths for the guard to remove when the script has ended: folders, and lock files
# that still hold the script's process id.
remove_at_end() {
  printf '%s\n' "$@" >>"$own_leftovers"
}

# The process ids of the group other than the script's own, read without a child process.
own_group_members() {
  local stat line fields
  members=()
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue # it may have ended meanwhile
    read -r -a fields <<<"${line##*) }"
    [ "${fields[2]}" = "$$" ] && [ "${line%% *}" != "$$" ] && members+=("${line%% *}")
  done
  return 0
}

end_own_processes() {
  local i
  trap '' TERM
  kill -TERM -- "-$$" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    own_group_members
    [ ${#members[@]} -eq 0 ] && return 0
    sleep 0.1
  done
  kill -KILL "${members[@]}" 2>/dev/null || true
}

xvfb_pid=""
start_xvfb() {
  local i cookie
  export XAUTHORITY="$own_dir/Xauthority"
  : >"$own_dir/display"
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every cookie of its file, whatever display it names.
  xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 "$1" 3>"$own_dir/display" \
    </dev/null >"$own_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 200; i++)); do
    grep -q '^[0-9]' "$own_dir/display" && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  grep -q '^[0-9]' "$own_dir/display" || {
    echo "Xvfb did not start: $(cat "$own_dir/xvfb.log")" >&2
    return 1
  }
  export DISPLAY=":$(head -n 1 "$own_dir/display")"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill -TERM "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  unset DISPLAY
}

# A display number is taken by the lock file that X servers make and respect,
# holding this script's process id; one whose socket exists is served already.
reserve_unused_display() {
  local n lock
  for ((n = 100; n < 1000; n++)); do
    lock="/tmp/.X$n-lock"
    [ -e "$lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    (set -C && printf '%10d\n' "$$" >"$lock") 2>/dev/null || continue
    remove_at_end "$lock"
    if [ -e "/tmp/.X11-unix/X$n" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; then
      rm -f "$lock" # served by a server that takes no lock
      continue
    fi
    unused_display=":$n"
    return 0
  done
  echo "no display number is free" >&2
  return 1
}
