#!/usr/bin/env bash
# Installs a built run folder into a temporary data folder whose name needs
# quoting, checks the program folder and the menu entry, then removes it again
# and checks that a logbook written meanwhile is kept.
# Usage: install-test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
fail() { echo "install test FAILED: $*" >&2; exit 1; }

source_dir=$1 build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data \$HOME 100%"
program="$XDG_DATA_HOME/veltrane"
entry="$XDG_DATA_HOME/applications/veltrane.desktop"

bash "$source_dir/scripts/install-user" "$build_dir" >/dev/null
for f in veltrane Veltrane.HLP DefaultAlarm.Wav veltrane.png; do
  [ -f "$program/$f" ] || fail "$program/$f not installed"
done
[ -x "$program/veltrane" ] || fail "the installed program is not executable"
cmp -s "$build_dir/run/veltrane" "$program/veltrane" || fail "the installed program differs from the built one"
[ -f "$entry" ] || fail "no menu entry $entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Type)" = Application ] || fail "Type is '$(value Type)'"
[ "$(value Name)" = Veltrane ] || fail "Name is '$(value Name)'"
expected_exec="\"$work/data \\\\\$HOME 100%%/veltrane/veltrane\""
[ "$(value Exec)" = "$expected_exec" ] || fail "Exec is '$(value Exec)', expected '$expected_exec'"
[ "$(value Icon)" = "$program/veltrane.png" ] || fail "Icon is '$(value Icon)'"
[ "$(value Path)" = "$program" ] || fail "Path is '$(value Path)'"

mkdir -p "$program/Logs" && echo kept >"$program/Logs/20260106.log"
bash "$source_dir/scripts/install-user" --remove >/dev/null
[ ! -e "$entry" ] || fail "the menu entry is still there after removal"
[ ! -e "$program/veltrane" ] || fail "the program is still there after removal"
[ "$(cat "$program/Logs/20260106.log")" = kept ] || fail "removal lost a logbook"
echo "install test passed"
