# Sourced by scripts/setup.sh: update_lists updates apt's package lists.
# DPkg::Lock::Timeout (in wait_for_locks) makes apt-get wait for the dpkg locks
# but not for the lists lock, which another apt-get update holds: while that
# one runs, try again every 5 s, for at most lists_wait seconds (30 minutes).
# apt-get runs in the C locale so that its lock message is told apart in any
# language the user works in.
lists_wait=${lists_wait:-1800}

update_lists() {
  local log deadline=$((SECONDS + lists_wait))
  log=$(mktemp)
  until $sudo env LC_ALL=C apt-get "${wait_for_locks[@]}" update -q 2>"$log"; do
    cat "$log"
    if ! grep -q 'Could not get lock /var/lib/apt/lists/lock' "$log" || ((SECONDS >= deadline)); then
      rm -f "$log"
      return 1
    fi
    echo "waiting for another apt-get to let go of the package lists"
    sleep 5
  done
  cat "$log"
  rm -f "$log"
}
