#!/usr/bin/env bash
# Installs a build under a temporary prefix whose name needs quoting, checks the
# program folder, the menu entry, the icons and the software centre's description
# (both validated as desktops and software centres read them), then uninstalls and
# checks that a logbook written meanwhile is kept.
# Usage: install-test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
fail() { echo "install test FAILED: $*" >&2; exit 1; }

source_dir=$1 build_dir=$2
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (package appstream)"
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix \$HOME 100%"
program="$prefix/share/veltrane"
entry="$prefix/share/applications/veltrane.desktop"
metainfo="$prefix/share/metainfo/veltrane.metainfo.xml"

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in veltrane Veltrane.HLP DefaultAlarm.Wav UrgentAlarm.Wav; do
  [ -f "$program/$f" ] || fail "$program/$f not installed"
done
[ -x "$program/veltrane" ] || fail "the installed program is not executable"
cmp -s "$build_dir/run/veltrane" "$program/veltrane" || fail "the installed program differs from the built one"

[ -f "$entry" ] || fail "no menu entry $entry"
desktop-file-validate "$entry" || fail "the menu entry does not validate"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Type)" = Application ] || fail "Type is '$(value Type)'"
[ "$(value Name)" = Veltrane ] || fail "Name is '$(value Name)'"
# A '%' in the path: GLib looks the program up before it expands "%%", so the entry starts it through sh.
expected_exec="/bin/sh -c \"exec \\\\\"\\\\\$0\\\\\" \\\\\"\\\\\$@\\\\\"\" \"$work/prefix \\\\\$HOME 100%%/share/veltrane/veltrane\""
[ "$(value Exec)" = "$expected_exec" ] || fail "Exec is '$(value Exec)', expected '$expected_exec'"
[ "$(value Path)" = "$program" ] || fail "Path is '$(value Path)'"
[ "$(value TryExec)" = "$program/veltrane" ] || fail "TryExec is '$(value TryExec)', expected '$program/veltrane'"
[ "$(value Icon)" = veltrane ] || fail "Icon is '$(value Icon)'"

# The icons are the build's drawing of the logo, one PNG of its own size in every
# size of the theme.
png_size() { od -An -j16 -N8 -tu1 "$1" | awk '{ printf "%dx%d", $1*2^24+$2*2^16+$3*2^8+$4, $5*2^24+$6*2^16+$7*2^8+$8 }'; }
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  icon="$prefix/share/icons/hicolor/$size/apps/veltrane.png"
  [ -f "$icon" ] || fail "no $size icon"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "the $size icon is not a PNG"
  [ "$(png_size "$icon")" = "$size" ] || fail "the $size icon is $(png_size "$icon")"
  cmp -s "$build_dir/icons/hicolor/$size/apps/veltrane.png" "$icon" || fail "the installed $size icon is not the one the build drew"
done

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
