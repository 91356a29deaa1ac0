# What the smoke tests share, sourced after `smoke_name` (for messages) and
# `smoke_slug` (for the work folder's name) are set:
# - fail and require_tools;
# - work_dir, a folder of the test's own, with the XDG folders for settings,
#   state and the runtime inside it, so nothing of the user's is touched;
# - SMOKE_INNER_LIB, for the script run in the display (inner-lib.sh);
# - run_under_xvfb, which runs $work_dir/inner.sh in a virtual X display of its own.
# What the test starts ends with it, and the folder goes (own-processes.sh).

source "$(dirname "${BASH_SOURCE[0]}")/../support/own-processes.sh"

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
remove_at_end "$work_dir"

# A copy of the run folder that holds the executable $1, in $program_dir: the
# program's folder is the executable's, with its help file and sound beside it.
copy_program() {
  program_dir="$work_dir/program"
  copy_run_folder "$1" "$program_dir"
}

cleanup() {
  local status=$?
  end_own_processes
  rm -rf "$work_dir" "$own_dir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

SMOKE_INNER_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/inner-lib.sh"
export SMOKE_INNER_LIB
source "$SMOKE_INNER_LIB"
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

# Runs $work_dir/inner.sh in a virtual X display of its own, ended after the run.
# $1 names the run in a failure; the rest are VAR=value settings for the run.
run_under_xvfb() {
  local label=$1 status=0 inner
  shift
  start_xvfb 1024x768x24 || fail "the $label run: no virtual X display"
  env "$@" bash "$work_dir/inner.sh" &
  inner=$!
  wait "$inner" || status=$?
  stop_xvfb
  [ "$status" -eq 0 ] || fail "the $label run in the virtual X display failed (status $status)"
}
