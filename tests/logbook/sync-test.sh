#!/usr/bin/env bash
# Each logbook entry is on the disk before the writer returns: under strace, every
# write that ends an entry's line in a day file is followed at once by fdatasync
# of that file, and a write that fails by ftruncate back to the file's length.
#
# Usage: sync-test.sh /path/to/test_logbookwriter
set -euo pipefail

fail() { echo "logbook sync test FAILED: $*" >&2; exit 1; }
[ $# -eq 1 ] || fail "usage: $0 /path/to/test_logbookwriter"
command -v strace >/dev/null || fail "strace is not installed"
command -v python3 >/dev/null || fail "python3 is not installed"

trace=$(mktemp "${TMPDIR:-/tmp}/veltrane-sync.XXXXXX")
trap 'rm -f "$trace"' EXIT

# Cases whose day files only the writer writes, the last one also to another day's file.
# LeakSanitizer cannot work under ptrace; the test's own run looks for leaks.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -y -s 4096 -e trace=write,fdatasync,fsync,ftruncate -o "$trace" "$1" \
  entryReachesTheFileAtOnce aNewEntryWritesThoseWaitingBeforeIt closingWritesWhatWaits \
  whatWaitsAtTheEndIsWrittenAtTheNextStart \
  >/dev/null || fail "the writer's tests failed under strace"

python3 - "$trace" <<'PY'
import re, sys
call = re.compile(r'^\d+\s+(write|fdatasync|fsync|ftruncate)\((\d+)<([^>]*/Logs/\d{8}\.log)>(.*)\)\s+=\s+(-?\d+)')
pending = {}  # file -> what must come next: "sync" after a line's last byte, "cut" after a failed write
lines = syncs = cuts = 0
for text in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = call.match(text)
    if not m:
        continue
    name, _, path, args, result = m.groups()
    result = int(result)
    want = pending.pop(path, None)
    if want == "sync" and not (name == "fdatasync" and result == 0):
        sys.exit(f"an entry's line in {path} was not synced at once: {text.strip()}")
    if want == "cut" and name != "ftruncate":
        sys.exit(f"a failed write to {path} was not cut back at once: {text.strip()}")
    if name == "write" and result < 0:
        pending[path] = "cut"
    elif name == "write" and args.rstrip().endswith('\\r\\n", ' + str(result)):
        pending[path] = "sync"
        lines += 1
    syncs += name == "fdatasync"
    cuts += name == "ftruncate"
if pending:
    sys.exit(f"the trace ends before {sorted(pending)} was synced or cut back")
if lines < 8 or cuts < 1:
    sys.exit(f"too little seen: {lines} lines written, {cuts} cut back")
print(f"{lines} entries written, each synced at once ({syncs} syncs); {cuts} failed writes cut back")
PY
echo "logbook sync test passed"
