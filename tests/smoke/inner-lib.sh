# What the scripts run inside the virtual display share, sourced there as
# "$SMOKE_INNER_LIB"; the functions look at the program whose process id is in `pid`.

# Copies the run folder of the executable $1 into the folder $2: the program with its
# help file and sounds, without what a run of the program there left behind (its
# logbook, its scratch files), so a test starts from the folder as the build made it.
copy_run_folder() {
  mkdir -p "$2"
  cp -a "$(dirname "$1")/." "$2/"
  rm -rf "$2/Logs" "$2/LogBook.rtf" "$2/VeltraneTable.rtf"
}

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

# The program runs (a process that has ended but is not waited for yet does not).
alive() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# The program's windows the window manager holds, bottom to top.
our_windows() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" && echo "$id"
  done
  return 0
}

title() { xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
active() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }'; }

# Polls up to $1 tenths of a second for a shown window of ours titled $2.
wait_for_title() {
  local i id
  for ((i = 0; i < $1; i++)); do
    for id in $(our_windows); do
      [[ "$(title "$id")" == $2 ]] && viewable "$id" && { echo "$id"; return 0; }
    done
    alive || return 2
    sleep 0.1
  done
  return 1
}

# Starts openbox and waits up to ten seconds until it manages the display.
start_openbox() {
  local i
  openbox &
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

# Ends the program by SIGTERM and waits for it: it is to end with status 0.
end_by_sigterm() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
}
