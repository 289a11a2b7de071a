#!/usr/bin/env bash
# What a batch costs on the desktop against the same batch in terminal mode:
# the CPU time (user and system) the console process spends on a typed
# "multiload" of 3,000 recordings of 1.7 s, "multiconvert" and "multidiff" of
# 400 of 1.7 s and of 400 of 10 s, and the two of 10 s again on a busy
# machine: with three busy processes a processor running (24 on 8), started
# here and ended with the batches. The recordings are 22050 Hz, 16 bits,
# mono (made with sox). The desktop runs on Xvfb with openbox, its lines
# typed with xdotool; the terminal session reads the same lines from a
# pipe, in the same run and under the same load. Each figure is the median
# of three fresh sessions, the best beside it. Writes a TABLE| row per batch
# (bench/table_row.h) to standard error.
# Usage: scripts/desktop_bench.sh PATH/TO/tamr-console
set -euo pipefail
console_program=$(realpath "$1")
for tool in Xvfb openbox xdotool xprop sox; do
  command -v "$tool" >/dev/null || { echo "desktop_bench: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
busy=()
stop_load() {
  if ((${#busy[@]} > 0)); then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
cleanup() {
  stop_load
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Busy processes that keep every processor's queue three deep.
start_load() {
  for ((i = 0; i < 3 * $(nproc); ++i)); do
    sh -c 'while :; do :; done' &
    busy+=($!)
  done
}

# One recording of 1.7 s copied under 3,000 names and under 400 in a folder
# of their own, and one of 10 s under 400.
mkdir "$work/many" "$work/few" "$work/long"
sox -n -r 22050 -b 16 -c 1 "$work/tone.wav" synth 1.7 sine 300 vol 0.5
sox -n -r 22050 -b 16 -c 1 "$work/long.wav" synth 10 sine 300 vol 0.5
copies() {
  seq -f "$1/f%.0f.wav" 0 $(($2 - 1)) | xargs sh -c 'tee "$@" <"$0" >/dev/null' "$3"
}
copies "$work/many" 3000 "$work/tone.wav"
copies "$work/few" 400 "$work/tone.wav"
copies "$work/long" 400 "$work/long.wav"

# The X server with the window manager, for the whole run.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
pids+=($!)
for ((i = 0; i < 600; ++i)); do
  grep -q . "$work/display" && break
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for ((i = 0; i < 200; ++i)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
export QT_QPA_PLATFORM=xcb
progress_window="^$(printf 'Статус выполнения')\$"

# The user and system time of the console process so far, in seconds.
console_cpu() {
  awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / tick }' "/proc/$console/stat"
}

# Waits until the line entered has run: the progress window is gone and the
# process has used no CPU for half a second. Answers the CPU seconds the
# line took.
await_line() {
  local before=$1 last now idle=0
  last=$before
  while ((idle < 5)); do
    sleep 0.1
    now=$(console_cpu)
    if [ "$now" != "$last" ] || xdotool search --onlyvisible --name "$progress_window" >/dev/null 2>&1; then
      idle=0
    else
      idle=$((idle + 1))
    fi
    last=$now
  done
  awk -v a="$last" -v b="$before" 'BEGIN { printf "%.2f", a - b }'
}

# A session in each mode: start_MODE, enter_MODE LINE (answering the line's
# CPU seconds), end_MODE.
start_desktop() {
  "$console_program" </dev/null >/dev/null 2>"$work/errors" &
  console=$!
  window=""
  for ((i = 0; i < 600; ++i)); do
    window=$(xdotool search --onlyvisible --name '^Console$' 2>/dev/null | head -n 1) || true
    [ -z "$window" ] || return 0
    sleep 0.1
  done
  echo "desktop_bench: the console did not show" >&2
  cat "$work/errors" >&2
  exit 1
}
enter_desktop() {
  local before
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool type --delay 5 "$1"
  before=$(console_cpu)
  xdotool key Return
  await_line "$before"
}
end_desktop() {
  kill "$console"
  wait "$console" 2>/dev/null || true
}
start_terminal() {
  rm -f "$work/input"
  mkfifo "$work/input"
  "$console_program" <"$work/input" >/dev/null 2>"$work/errors" &
  console=$!
  exec 7>"$work/input"
}
enter_terminal() {
  local before
  before=$(console_cpu)
  printf '%s\n' "$1" >&7
  await_line "$before"
}
end_terminal() {
  printf 'exit\n' >&7
  exec 7>&-
  wait "$console" 2>/dev/null || true
}

# Three sessions of each mode; the figure is the median, what a session
# typically costs, with the best beside it.
declare -A seconds=()
keep() { seconds[$1]="${seconds[$1]:-} $2"; }
median() { tr ' ' '\n' <<<"${seconds[$1]}" | grep . | sort -g | sed -n 2p; }
least() { tr ' ' '\n' <<<"${seconds[$1]}" | grep . | sort -g | head -n 1; }
# A session that loads the recordings of FOLDER and keeps the CPU seconds
# of its multiconvert and multidiff under NAME.
convert_and_differentiate() {
  local mode=$1 folder=$2 name=$3
  start_$mode
  enter_$mode "create speechlist l" >/dev/null
  enter_$mode "multiload speech $folder *.wav 0" >/dev/null
  keep "multiconvert $name $mode" "$(enter_$mode "multiconvert speech 0 1 2")"
  keep "multidiff $name $mode" "$(enter_$mode "multidiff speech 0 1")"
  end_$mode
}
for ((run = 0; run < 3; ++run)); do
  for mode in desktop terminal; do
    start_$mode
    enter_$mode "create speechlist l" >/dev/null
    keep "multiload 3,000 $mode" "$(enter_$mode "multiload speech $work/many *.wav 0")"
    end_$mode
    convert_and_differentiate $mode "$work/few" "400"
    convert_and_differentiate $mode "$work/long" "400 10s"
    start_load
    convert_and_differentiate $mode "$work/long" "400 10s busy"
    stop_load
  done
done

row() {
  awk -v what="$2" -v d="$(median "$1 desktop")" -v t="$(median "$1 terminal")" \
    -v db="$(least "$1 desktop")" -v tb="$(least "$1 terminal")" 'BEGIN {
    met = d <= 1.5 * t + 0.5 ? "met" : "NOT MET"
    printf "TABLE|%s|%d ms (best %d ms)|%d ms in terminal mode (best %d ms)|%.2f|<= 1.5 x + 0.5 s|%s\n",
      what, d * 1000, db * 1000, t * 1000, tb * 1000, (t > 0 ? d / t : 0), met
  }' >&2
}
desktop="on the desktop (Xvfb, openbox), CPU, median of 3"
row "multiload 3,000" "typed multiload 3,000 files of 1.7 s $desktop"
for batch in multiconvert multidiff; do
  row "$batch 400" "typed $batch 400 files of 1.7 s $desktop"
  row "$batch 400 10s" "typed $batch 400 files of 10 s $desktop"
  row "$batch 400 10s busy" \
    "typed $batch 400 files of 10 s $desktop, $((3 * $(nproc))) busy processes on $(nproc) processors"
done
