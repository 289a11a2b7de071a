#!/usr/bin/env bash
# The setup waits while another process holds apt's package lists, also when
# the user works in a Russian locale, where apt-get speaks Russian. The lock is
# held for the whole test, so apt-get never reaches the network: the update
# must wait until its deadline, saying so at each try, and then fail.
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() { echo "skipped: $1"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "taking apt's lists lock needs root"
locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' || skip "no ru_RU.UTF-8 locale"

# apt-get takes the lock with fcntl; so does Python's lockf.
ready=$(mktemp)
python3 -c '
import fcntl, sys, time
lock = open("/var/lib/apt/lists/lock", "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(120)' >"$ready" &
holder=$!
trap 'kill $holder 2>/dev/null; rm -f "$ready"' EXIT
until grep -q held "$ready"; do sleep 0.1; done

export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru
start=$SECONDS
status=0
output=$(lists_wait=20 bash -c '
  sudo="" wait_for_locks=(-o DPkg::Lock::Timeout=1800)
  source scripts/apt_lists.sh
  update_lists' 2>&1) || status=$?
elapsed=$((SECONDS - start))
echo "$output"

fail() { echo "FAILED: $1"; exit 1; }
((status != 0)) || fail "the update succeeded while the lists were locked"
waits=$(grep -c 'waiting for another apt-get to let go of the package lists' <<<"$output" || true)
((waits >= 1)) || fail "gave up at once, without waiting for the lock"
((elapsed >= 20)) || fail "gave up after $elapsed s, before its deadline of 20 s"
echo "waited $elapsed s, $waits tries"
