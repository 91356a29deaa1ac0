# What the smoke tests share, sourced after `smoke_name` (for messages) and
# `smoke_slug` (for the work folder's name) are set:
# - fail and require_tools;
# - work_dir, a folder of the test's own, with the XDG folders for settings,
#   state and the runtime inside it, so nothing of the user's is touched;
# - SMOKE_INNER_LIB, for the script run in the display (inner-lib.sh);
# - xvfb_pid: set it to the leader of the xvfb-run process group once started;
#   at the end that group is taken down and the folder removed.

fail() {
  echo "$smoke_name FAILED: $*" >&2
  exit 1
}

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "required tool '$tool' is not installed"
  done
}

work_dir=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-$smoke_slug.XXXXXX")
xvfb_pid=""

# A copy of the run folder that holds the executable $1, in $program_dir: the
# program's folder is the executable's, with its help file and sound beside it.
copy_program() {
  program_dir="$work_dir/program"
  mkdir -p "$program_dir"
  cp -a "$(dirname "$1")/." "$program_dir/"
}

cleanup() {
  local status=$?
  if [ -n "$xvfb_pid" ]; then
    # xvfb_pid leads its own process group: xvfb-run, Xvfb and the program.
    kill -TERM -- "-$xvfb_pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 -- "-$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work_dir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

SMOKE_INNER_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/inner-lib.sh"
export SMOKE_INNER_LIB
export XDG_CONFIG_HOME="$work_dir/config" XDG_STATE_HOME="$work_dir/state" XDG_RUNTIME_DIR="$work_dir/runtime"
# No system-wide settings but a test's own, and a computer on the default zone's time (Pacific),
# as a desk's is, unless a test says otherwise.
export XDG_CONFIG_DIRS="$work_dir/config-dirs" TZ=America/Los_Angeles
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# libfaketime for the program $1, in SMOKE_PRELOAD. A program built with the address
# sanitizer skips the test (status 77): the two wait on each other for ever when
# preloaded together.
preload_faketime() {
  require_tools faketime ldd
  SMOKE_PRELOAD=$(compgen -G "/usr/lib/*/faketime/libfaketimeMT.so.1" | head -n 1) ||
    fail "libfaketimeMT.so.1 of the faketime package not found"
  if ldd "$1" | grep -q libasan; then
    echo "$smoke_name skipped: libfaketime does not run beside the address sanitizer"
    exit 77
  fi
  export SMOKE_PRELOAD
}

# Runs $work_dir/inner.sh in a virtual X display, in a session of its own so
# that the end can take down xvfb-run, Xvfb and the program together. $1 names
# the run in a failure; the rest are VAR=value settings for the run.
run_under_xvfb() {
  local label=$1 status=0
  shift
  env "$@" setsid xvfb-run -a -s "-screen 0 1024x768x24" bash "$work_dir/inner.sh" &
  xvfb_pid=$!
  wait "$xvfb_pid" || status=$?
  xvfb_pid=""
  [ "$status" -eq 0 ] || fail "the $label run under xvfb-run failed (status $status)"
}
