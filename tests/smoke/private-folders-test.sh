#!/usr/bin/env bash
# A first start under a permissive and under a strict umask: every folder the
# program makes is the user's alone (0700), every file it makes 0600.
#
# Usage: private-folders-test.sh /path/to/run/veltrane
#
# Each run starts a fresh copy of the run folder with a home folder that holds
# nothing yet and no XDG variables but the runtime folder, so the program makes
# ~/.config, ~/.local/state and their "Veltrane 2" folders and the logbook's Logs
# itself. It ends on SIGTERM, which saves the settings.
set -euo pipefail

smoke_name="private folders test" smoke_slug=private-folders
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || fail "usage: $0 /path/to/veltrane"
exe_source=$1
[ -x "$exe_source" ] || fail "executable not found: $exe_source"
require_tools Xvfb xwininfo xauth setsid stat find

export QT_QPA_PLATFORM=xcb

cat >"$work_dir/inner.sh" <<'INNER'
set -euo pipefail
fail() { echo "private folders test (umask $SMOKE_UMASK) FAILED: $*" >&2; exit 1; }
umask "$SMOKE_UMASK"
cd "$(dirname "$SMOKE_PROGRAM")"
"$SMOKE_PROGRAM" &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
source "$SMOKE_INNER_LIB"
wait_for_window 150 '"Veltrane --' || fail "no main window within 15 s"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
INNER

# The program's own folders and files: the Veltrane ones and the folders above
# them inside the home folder, and the logbook's.
ours() {
  local home=$1 logs=$2 path
  {
    find "$home" "$logs" -path '*Veltrane 2*' \( -type d -o -type f \) -print
    for path in .config .local .local/state .local/share; do
      [ -d "$home/$path" ] && echo "$home/$path"
    done
    find "$logs" \( -type d -o -type f \) -print
  } | sort -u
}

for mask in 000 077; do
  home="$work_dir/home-$mask"
  mkdir -m 0700 "$home"
  copy_program "$exe_source"
  rm -rf "$program_dir/Logs"
  run_under_xvfb "umask $mask" SMOKE_UMASK="$mask" SMOKE_PROGRAM="$program_dir/$(basename "$exe_source")" \
    HOME="$home" XDG_CONFIG_HOME= XDG_STATE_HOME= XDG_DATA_HOME=
  [ -f "$home/.config/Veltrane 2/Veltrane 2.ini" ] || fail "umask $mask: no settings file under $home/.config"
  [ -d "$program_dir/Logs" ] || fail "umask $mask: no Logs folder in $program_dir"
  checked=0
  while IFS= read -r path; do
    mode=$(stat -c %a "$path")
    if [ -d "$path" ]; then want=700; else want=600; fi
    [ "$mode" = "$want" ] || fail "umask $mask: $path has the mode $mode, not $want"
    checked=$((checked + 1))
  done < <(ours "$home" "$program_dir/Logs")
  echo "umask $mask: $checked folders and files, each the user's alone"
  rm -rf "$program_dir"
done
echo "private folders test passed"
