# The guard of own-processes.sh, in a session of its own: once the test script $1
# has ended, however it ended, SIGTERM to its process group and SIGKILL to what is
# left after 5 s, then the paths listed in the file $2 go: folders, and lock files
# that still hold the script's process id. While a member of the group lives, its
# number cannot be given to a new process.
# Usage: end-group.sh SCRIPT_PID LIST_FILE
script=$1 list=$2

# The start time of the script's process while it runs, to tell it from a later
# process given the same number; nothing once it has ended (a zombie too).
script_start() {
  local line fields
  read -r line <"/proc/$script/stat" 2>/dev/null || return 0
  read -r -a fields <<<"${line##*) }"
  [ "${fields[0]}" = Z ] || echo "${fields[19]}"
}
started=$(script_start)
while [ -n "$started" ] && [ "$(script_start)" = "$started" ]; do sleep 0.2; done
kill -TERM -- "-$script" 2>/dev/null
for _ in $(seq 1 50); do
  kill -0 -- "-$script" 2>/dev/null || break
  sleep 0.1
done
kill -KILL -- "-$script" 2>/dev/null
while IFS= read -r path; do
  if [ -d "$path" ]; then
    rm -rf -- "$path"
  elif [ -f "$path" ] && [ "$(tr -d ' \n' <"$path")" = "$script" ]; then
    rm -f -- "$path"
  fi
done <"$list"
rm -f -- "$list"
