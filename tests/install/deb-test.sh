#!/usr/bin/env bash
# Builds the Debian package as `make deb` does (scripts/build-deb, into WORK_DIR), lists
# its files against the layout of a system install, validates its menu entry and
# software centre description, and checks that lintian reports no error and no
# warning that the README does not name.
# Usage: deb-test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
fail() { echo "package test FAILED: $*" >&2; exit 1; }

source_dir=$1 work=$2
if ! command -v dpkg-buildpackage >/dev/null; then
  echo "SKIP   : the package test needs dpkg-buildpackage (package dpkg-dev, in the test set of scripts/install-deps)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
JOBS=${JOBS:-4} bash "$source_dir/scripts/build-deb" "$work/out" || fail "scripts/build-deb failed"

version=$(sed -n 's/^project(Veltrane VERSION \([0-9][0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
deb=$work/out/veltrane_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
[ -f "$deb" ] || fail "no $deb"
[ "$(dpkg-deb -f "$deb" Package)" = veltrane ] || fail "the package is named '$(dpkg-deb -f "$deb" Package)'"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "its version '$(dpkg-deb -f "$deb" Version)' is not $version"

# Every file of the package, with its mode: "mode path".
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { path = $6; for (i = 7; i <= NF; i++) path = path " " $i; print $1, path }' |
  sort -k2 >"$work/files"
expected() {
  cat <<'FILES'
-rw-r--r-- ./etc/xdg/Veltrane 2/Veltrane 2.ini
-rwxr-xr-x ./usr/bin/veltrane
-rwxr-xr-x ./usr/lib/veltrane/veltrane
-rw-r--r-- ./usr/lib/veltrane/DefaultAlarm.Wav
-rw-r--r-- ./usr/lib/veltrane/UrgentAlarm.Wav
-rw-r--r-- ./usr/lib/veltrane/Veltrane.HLP
-rw-r--r-- ./usr/share/applications/veltrane.desktop
-rw-r--r-- ./usr/share/doc/veltrane/changelog.gz
-rw-r--r-- ./usr/share/doc/veltrane/copyright
-rw-r--r-- ./usr/share/lintian/overrides/veltrane
-rw-r--r-- ./usr/share/man/man1/veltrane.1.gz
-rw-r--r-- ./usr/share/metainfo/veltrane.metainfo.xml
FILES
}
# The icons are whatever the project's install rules put into the hicolor theme.
grep -v ' ./usr/share/icons/' "$work/files" >"$work/other-files" || true
diff -u <(expected | sort -k2) "$work/other-files" >"$work/layout.diff" ||
  fail "the package's files differ from the expected layout (- expected, + packaged): $(cat "$work/layout.diff")"
grep ' ./usr/share/icons/' "$work/files" >"$work/icons" || fail "the package has no icons"
if grep -Ev '^-rw-r--r-- \./usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/veltrane\.png$' "$work/icons"; then
  fail "the icons above are not the hicolor theme's veltrane.png"
fi
grep -q '/48x48/apps/veltrane.png$' "$work/icons" || fail "no 48x48 icon, the size a menu needs"

dpkg-deb -x "$deb" "$work/root"
launcher=$work/root/usr/bin/veltrane
grep -qx 'exec "/usr/lib/veltrane/veltrane" "$@"' "$launcher" || fail "the launcher does not start /usr/lib/veltrane/veltrane: $(cat "$launcher")"
sh -n "$launcher" || fail "the launcher is not a valid shell script"
entry=$work/root/usr/share/applications/veltrane.desktop
desktop-file-validate "$entry" || fail "the menu entry does not validate"
grep -qx 'Exec="/usr/lib/veltrane/veltrane"' "$entry" || fail "the menu entry does not start the installed program: $(grep ^Exec= "$entry")"
grep -qx 'TryExec=/usr/lib/veltrane/veltrane' "$entry" || fail "the menu entry's TryExec is not the installed program: $(grep ^TryExec= "$entry")"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/veltrane.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  fail "the metainfo does not validate: $(cat "$work/appstream.txt")"

# The system-wide settings: a conffile, so an upgrade keeps the centre's edits, and every key
# commented out, so that as installed it changes nothing.
dpkg-deb -e "$deb" "$work/control"
grep -qx '/etc/xdg/Veltrane 2/Veltrane 2.ini' "$work/control/conffiles" ||
  fail "the system-wide settings are not a conffile: $(cat "$work/control/conffiles" 2>/dev/null)"
system_settings="$work/root/etc/xdg/Veltrane 2/Veltrane 2.ini"
if grep -Env '^[[:space:]]*([;#].*|\[[A-Za-z]+\])?[[:space:]]*$' "$system_settings"; then
  fail "the lines above of the system-wide settings are not comments"
fi
grep -q '^\[Locked\]$' "$system_settings" || fail "the system-wide settings show no [Locked] section"

# The licence, in the machine-readable copyright format and in the software centres' description.
copyright=$work/root/usr/share/doc/veltrane/copyright
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in the machine-readable format: $(head -n 1 "$copyright")"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not name the GPL version 3 or later"
grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point at the licence's text"
grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "$work/root/usr/share/metainfo/veltrane.metainfo.xml" ||
  fail "the metainfo names no project licence"

# Lintian: no error; a warning only where the README names it with its reason.
lintian "$deb" >"$work/lintian.txt" 2>/dev/null || true
if grep '^E: ' "$work/lintian.txt"; then fail "lintian reports the errors above"; fi
while read -r _ _ tag _; do
  grep -qF "\`$tag\`" "$source_dir/README.md" || fail "lintian warns $tag, which the README does not name"
done < <(grep '^W: ' "$work/lintian.txt" || true)
rm -rf "$work"
echo "package test passed: $(basename "$deb")"
