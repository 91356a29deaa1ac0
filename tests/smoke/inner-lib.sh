# What the scripts run inside the virtual display share, sourced there as
# "$SMOKE_INNER_LIB" once the program's process id is in `pid`.

# Polls up to $1 tenths of a second for a window line of xwininfo matching $2;
# status 2 when the program ended meanwhile.
wait_for_window() {
  local i
  for ((i = 0; i < $1; i++)); do
    xwininfo -root -tree 2>/dev/null | grep -Eq -- "$2" && return 0
    kill -0 "$pid" 2>/dev/null || return 2
    sleep 0.1
  done
  return 1
}

# Ends the program by SIGTERM and waits for it: it is to end with status 0.
end_by_sigterm() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
}
