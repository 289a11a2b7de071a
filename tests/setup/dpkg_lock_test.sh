#!/usr/bin/env bash
# The setup's install waits while another process holds dpkg's lock, and when
# its wait runs out it fails, saying last what it waited for and how to go on.
# The package is one that is installed, so nothing would change even if the
# lock were let go.
source "$(dirname "$0")/hold_lock.sh"
hold_lock /var/lib/dpkg/lock-frontend

start=$SECONDS
status=0
output=$(locks_wait=2 bash -c '
  sudo=""
  source scripts/apt_lists.sh
  install_packages bash' 2>&1) || status=$?
elapsed=$((SECONDS - start))
echo "$output"

((status != 0)) || fail "the install succeeded while dpkg was locked"
((elapsed >= 2)) || fail "gave up after $elapsed s, before its deadline of 2 s"
[[ "$(tail -n 1 <<<"$output")" =~ ^"setup stopped: it waited "[0-9]+" s for dpkg's lock on the installed packages, which another apt-get or dpkg, or the system's automatic updates (apt-daily, unattended-upgrades), still hold; once that is done, run this command again"$ ]] ||
  fail "the last line does not say what the setup waited for"
