#!/usr/bin/env bash
# A PulseAudio server of a sound test's own: the pulseaudio that scripts/install-deps
# unpacks into BUILD_DIR/deps, with a null sink SINK whose monitor can be recorded and
# the native protocol on FOLDER/pulse.sock. Its state, settings and runtime files stay
# in FOLDER, no settings of the machine's or a user's are read, and it reaches no
# D-Bus: no desktop session's sound server or bus sees it. It runs in this process
# (exec), so its process id is the caller's child's.
#
# Usage: private-pulseaudio.sh DEPS_DIR FOLDER SINK
#        private-pulseaudio.sh DEPS_DIR --version
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 DEPS_DIR FOLDER SINK | DEPS_DIR --version" >&2; exit 2; }
root=$1/pulseaudio
modules=("$root"/usr/lib/pulse-*/modules)
[ -x "$root/usr/bin/pulseaudio" ] && [ -d "${modules[0]}" ] || {
  echo "no pulseaudio in $root: \`scripts/install-deps test BUILD_DIR\` (part of make test) unpacks it" >&2
  exit 1
}
export LD_LIBRARY_PATH="$root/usr/lib/$(gcc -print-multiarch)/pulseaudio:${modules[0]}${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
pulseaudio=("$root/usr/bin/pulseaudio" -p "${modules[0]}")
[ "$2" = --version ] && exec "${pulseaudio[@]}" --version

folder=$2 sink=$3
mkdir -p "$folder/home" "$folder/config" "$folder/state"
mkdir -p -m 0700 "$folder/runtime"
: >"$folder/daemon.conf"
exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" \
  PULSE_STATE_PATH="$folder/state" PULSE_RUNTIME_PATH="$folder/runtime" PULSE_CONFIG="$folder/daemon.conf" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$folder/no-bus" \
  "${pulseaudio[@]}" -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
  -L "module-null-sink sink_name=$sink" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$folder/pulse.sock"
