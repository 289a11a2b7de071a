# Sourced by the setup's tests, which run as root under the Russian locale.
# hold_lock FILE takes apt's or dpkg's lock FILE for the rest of the test, as
# another apt-get would: apt-get takes its locks with fcntl, and so does
# Python's lockf.
set -euo pipefail
cd "$(dirname "$0")/../.."
skip() { echo "skipped: $1"; exit 77; }
fail() { echo "FAILED: $1"; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "taking apt's locks needs root"
locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' || skip "no ru_RU.UTF-8 locale"

# How long to wait for an apt-get or dpkg of the machine's own (an install,
# the daily update) to let go of the lock. One that holds it longer makes the
# test's waits its own, so the test is skipped.
lock_wait=30

hold_lock() {
  ready=$(mktemp)
  python3 -c '
import fcntl, sys, time
lock = open(sys.argv[1], "w")
deadline = time.monotonic() + float(sys.argv[2])
while True:
    try:
        fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        break
    except OSError:
        if time.monotonic() >= deadline:
            print("busy", flush=True)
            sys.exit()
        time.sleep(0.2)
print("held", flush=True)
time.sleep(600)' "$1" "$lock_wait" >"$ready" &
  holder=$!
  trap 'kill $holder 2>/dev/null || true; rm -f "$ready"' EXIT
  # The holder answers within its own wait; it ends without an answer only
  # when Python could not open the lock file.
  until grep -q 'held\|busy' "$ready"; do
    kill -0 "$holder" 2>/dev/null || grep -q 'held\|busy' "$ready" || fail "could not take $1"
    sleep 0.1
  done
  grep -q held "$ready" ||
    skip "another apt-get or dpkg held $1 for more than $lock_wait s"
}

export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru
