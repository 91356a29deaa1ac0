#!/usr/bin/env bash
# Installs a build under a temporary prefix whose name needs quoting, checks the
# program folder, the menu entry, the icons and the software centre's description
# (both validated as desktops and software centres read them), then uninstalls and
# checks that a logbook written meanwhile is kept.
# Usage: install-test.sh SOURCE_DIR BUILD_DIR MAKE_ICON
set -euo pipefail
fail() { echo "install test FAILED: $*" >&2; exit 1; }

source_dir=$1 build_dir=$2 make_icon=$3
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (package appstream)"
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix \$HOME 100%"
program="$prefix/share/veltrane"
entry="$prefix/share/applications/veltrane.desktop"
metainfo="$prefix/share/metainfo/veltrane.metainfo.xml"

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in veltrane Veltrane.HLP DefaultAlarm.Wav; do
  [ -f "$program/$f" ] || fail "$program/$f not installed"
done
[ -x "$program/veltrane" ] || fail "the installed program is not executable"
cmp -s "$build_dir/run/veltrane" "$program/veltrane" || fail "the installed program differs from the built one"

[ -f "$entry" ] || fail "no menu entry $entry"
desktop-file-validate "$entry" || fail "the menu entry does not validate"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Type)" = Application ] || fail "Type is '$(value Type)'"
[ "$(value Name)" = Veltrane ] || fail "Name is '$(value Name)'"
expected_exec="\"$work/prefix \\\\\$HOME 100%%/share/veltrane/veltrane\""
[ "$(value Exec)" = "$expected_exec" ] || fail "Exec is '$(value Exec)', expected '$expected_exec'"
[ "$(value Path)" = "$program" ] || fail "Path is '$(value Path)'"
[ "$(value Icon)" = veltrane ] || fail "Icon is '$(value Icon)'"

# The icons are the logo that the program's windows show, in every size.
QT_QPA_PLATFORM=offscreen "$make_icon" "$work/drawn"
sizes=0
for drawn in "$work"/drawn/*/apps/veltrane.png; do
  size=${drawn#"$work/drawn/"} size=${size%%/*}
  cmp -s "$drawn" "$prefix/share/icons/hicolor/$size/apps/veltrane.png" ||
    fail "the installed $size icon is not the program's logo (make-icon resources/icons/hicolor redraws them)"
  sizes=$((sizes + 1))
done
[ "$sizes" -ge 8 ] || fail "make-icon drew $sizes sizes"

[ -f "$metainfo" ] || fail "no $metainfo"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
  fail "the metainfo does not validate: $(cat "$work/appstream.txt")"
grep -q '<launchable type="desktop-id">veltrane.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the menu entry"

mkdir -p "$program/Logs" && echo kept >"$program/Logs/20260106.log"
sh "$source_dir/scripts/uninstall" "$prefix" >/dev/null
for f in "$entry" "$metainfo" "$program/veltrane" "$program/installed-files" \
  "$prefix/share/icons/hicolor/48x48/apps/veltrane.png"; do
  [ ! -e "$f" ] || fail "$f is still there after uninstalling"
done
[ "$(cat "$program/Logs/20260106.log")" = kept ] || fail "uninstalling lost a logbook"
echo "install test passed"
