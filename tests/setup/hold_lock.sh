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

hold_lock() {
  ready=$(mktemp)
  python3 -c '
import fcntl, sys, time
lock = open(sys.argv[1], "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(120)' "$1" >"$ready" &
  holder=$!
  trap 'kill $holder 2>/dev/null; rm -f "$ready"' EXIT
  until grep -q held "$ready"; do sleep 0.1; done
}

export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru
