#!/usr/bin/env bash
# The setup waits while another process holds apt's package lists, also when
# the user works in a Russian locale, where apt-get speaks Russian. The lock is
# held for the whole test, so apt-get never reaches the network: the update
# must wait until its deadline, saying so at each try, and then fail, saying
# last what it waited for and how to go on.
source "$(dirname "$0")/hold_lock.sh"
hold_lock /var/lib/apt/lists/lock

# The deadline leaves room for a second try however long one apt-get takes
# to find the lists locked on this machine (seconds, on a busy one). A
# machine where one try takes longer than max_try is too busy for the
# test's waits to be the setup's own.
max_try=30
start=$SECONDS
timeout $max_try env LC_ALL=C apt-get update -q >/dev/null 2>&1 || true
try=$((SECONDS - start))
((try < max_try)) || skip "one apt-get took $try s to find the package lists locked"
deadline=$((try + 6))

start=$SECONDS
status=0
output=$(lists_wait=$deadline bash -c '
  sudo=""
  source scripts/apt_lists.sh
  update_lists' 2>&1) || status=$?
elapsed=$((SECONDS - start))
echo "$output"

((status != 0)) || fail "the update succeeded while the lists were locked"
waits=$(grep -c 'waiting for another apt-get to let go of the package lists' <<<"$output" || true)
((waits >= 1)) || fail "gave up at once, without waiting for the lock"
((elapsed >= deadline)) || fail "gave up after $elapsed s, before its deadline of $deadline s"
[[ "$(tail -n 1 <<<"$output")" =~ ^"setup stopped: it waited "[0-9]+" s for apt's package lists, which another apt-get or dpkg, or the system's automatic updates (apt-daily, unattended-upgrades), still hold; once that is done, run this command again"$ ]] ||
  fail "the last line does not say what the setup waited for"
echo "waited $elapsed s, $waits tries"
