# The guard of own-processes.sh, in a session of its own: once the test script $1
# has ended, however it ended, or the one that started it (ctest) has, SIGTERM to
# the script's process group and SIGKILL to what is left after 5 s, then the paths
# listed in the file $2 go: folders, and lock files that still hold the script's
# process id. While a member of the group lives, its number cannot be given to a
# new process.
# Usage: end-group.sh SCRIPT_PID LIST_FILE
script=$1 list=$2

# Field $2 of the status of process $1 after its name: 0 the state, 1 the parent,
# 19 the start time; nothing once it has ended.
stat_field() {
  local line fields
  read -r line <"/proc/$1/stat" 2>/dev/null || return 0
  read -r -a fields <<<"${line##*) }"
  echo "${fields[$2]}"
}
# The start time of process $1 while it runs, to tell it from a later process given
# the same number; nothing once it has ended (a zombie too).
start_of() {
  [ "$(stat_field "$1" 0)" = Z ] || stat_field "$1" 19
}
parent=$(stat_field "$script" 1)
script_started=$(start_of "$script") parent_started=$(start_of "$parent")
while [ -n "$script_started" ] && [ "$(start_of "$script")" = "$script_started" ] &&
  [ -n "$parent_started" ] && [ "$(start_of "$parent")" = "$parent_started" ]; do
  sleep 0.2
done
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
