# Sourced by scripts/setup.sh: update_lists updates apt's package lists,
# install_packages installs packages.
# DPkg::Lock::Timeout makes apt-get wait for the dpkg locks, for at most
# locks_wait seconds (30 minutes), but not for the lists lock, which another
# apt-get update holds: while that one runs, try again every 5 s, for at most
# lists_wait seconds (30 minutes). When a wait runs out, setup says so after
# apt-get's own text. apt-get runs in the C locale so that its lock messages
# are told apart in any language the user works in.
lists_wait=${lists_wait:-1800}
locks_wait=${locks_wait:-1800}
wait_for_locks=(-o DPkg::Lock::Timeout="$locks_wait")

# Says what setup waited for in vain ($1, for $2 seconds) and how to go on.
gave_up_waiting() {
  echo "setup stopped: it waited $2 s for $1, which another apt-get or dpkg, or the system's" \
    "automatic updates (apt-daily, unattended-upgrades), still hold; once that is done, run" \
    "this command again" >&2
}

update_lists() {
  local log start=$SECONDS
  log=$(mktemp)
  until $sudo env LC_ALL=C apt-get "${wait_for_locks[@]}" update -q 2>"$log"; do
    cat "$log"
    if ! grep -q 'Could not get lock /var/lib/apt/lists/lock' "$log"; then
      rm -f "$log"
      return 1
    fi
    if ((SECONDS - start >= lists_wait)); then
      rm -f "$log"
      gave_up_waiting "apt's package lists" $((SECONDS - start))
      return 1
    fi
    echo "waiting for another apt-get to let go of the package lists"
    sleep 5
  done
  cat "$log"
  rm -f "$log"
}

# Installs the packages given; apt-get's errors are shown once it ends.
install_packages() {
  local log status=0 start=$SECONDS
  log=$(mktemp)
  $sudo env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_locks[@]}" install -y -q "$@" \
    2>"$log" || status=$?
  cat "$log"
  if ((status)) && grep -Eq 'Unable to (acquire the dpkg frontend lock|lock the administration directory)' "$log"; then
    gave_up_waiting "dpkg's lock on the installed packages" $((SECONDS - start))
  fi
  rm -f "$log"
  return "$status"
}
