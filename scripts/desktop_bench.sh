#!/usr/bin/env bash
# What a batch costs on the desktop against the same batch piped in terminal
# mode: the CPU time (user and system) of the console process for typed
# "multiload" of 3,000 recordings and "multiconvert" and "multidiff" of 400,
# each of 1.7 s at 22050 Hz, 16 bits, mono (made with sox). The desktop runs
# on Xvfb with openbox, its lines typed with xdotool; the terminal sessions
# run in the same run. Writes a TABLE| row per batch (bench/table_row.h) to
# standard error. Usage: scripts/desktop_bench.sh PATH/TO/tamr-console
set -euo pipefail
console_program=$(realpath "$1")
for tool in Xvfb openbox xdotool xprop sox; do
  command -v "$tool" >/dev/null || { echo "desktop_bench: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One recording copied under 3,000 names, the first 400 in a folder of their own.
mkdir "$work/many" "$work/few"
sox -n -r 22050 -b 16 -c 1 "$work/tone.wav" synth 1.7 sine 300 vol 0.5
copies() { printf "$1/f%d.wav\n" $(seq 0 $(($2 - 1))) | xargs sh -c 'tee "$@" <"$0" >/dev/null' "$work/tone.wav"; }
copies "$work/many" 3000
copies "$work/few" 400

# The lines of each session: the set-up lines, then the batch measured.
load_many=("create speechlist l" "multiload speech $work/many *.wav 0")
load_few=("create speechlist l" "multiload speech $work/few *.wav 0")
convert=("${load_few[@]}" "multiconvert speech 0 1 2")
differentiate=("${convert[@]}" "multidiff speech 0 1")

# CPU seconds (user + system) of the processes run by the given lines piped
# into the console in terminal mode.
terminal_cpu() {
  (
    printf '%s\n' "$@" exit | "$console_program" --terminal >/dev/null
    times
  ) | awk 'NR == 2 {
      split($1, u, /[ms]/); split($2, s, /[ms]/)
      printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2]
    }'
}

# The CPU seconds of the batch alone in terminal mode: the session with it
# less the session with only its set-up lines.
terminal_batch_cpu() {
  local with without
  with=$(terminal_cpu "$@")
  without=$(terminal_cpu "${@:1:$#-1}")
  awk -v a="$with" -v b="$without" 'BEGIN { printf "%.3f", a - b }'
}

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

# The user and system clock ticks of process $1, in seconds.
process_cpu() {
  awk -v tick="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / tick }' "/proc/$1/stat"
}

# Types a line into the console window $1 and waits until the command has
# ended: the progress window is gone and the process has used no CPU for
# half a second. Answers the process's CPU seconds when it last ran.
type_line() {
  local window=$1 pid=$2 line=$3 last now idle=0
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool type --delay 5 "$line"
  last=$(process_cpu "$pid")
  xdotool key Return
  while ((idle < 5)); do
    sleep 0.1
    now=$(process_cpu "$pid")
    if [ "$now" != "$last" ] ||
      xdotool search --onlyvisible --name "^$(printf 'Статус выполнения')\$" >/dev/null 2>&1; then
      idle=0
    else
      idle=$((idle + 1))
    fi
    last=$now
  done
  echo "$last"
}

# The CPU seconds of the last line typed on the desktop, the lines before it
# typed first.
desktop_batch_cpu() {
  "$console_program" </dev/null >/dev/null 2>"$work/errors" &
  local pid=$! window="" before after
  for ((i = 0; i < 600; ++i)); do
    window=$(xdotool search --onlyvisible --name '^Console$' 2>/dev/null | head -n 1) || true
    [ -z "$window" ] || break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "desktop_bench: the console did not show" >&2; cat "$work/errors" >&2; exit 1; }
  for line in "${@:1:$#-1}"; do type_line "$window" "$pid" "$line" >/dev/null; done
  before=$(process_cpu "$pid")
  after=$(type_line "$window" "$pid" "${@: -1}")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v a="$after" -v b="$before" 'BEGIN { printf "%.3f", a - b }'
}

row() {
  local what=$1 desktop=$2 terminal=$3
  awk -v what="$what" -v d="$desktop" -v t="$terminal" 'BEGIN {
    ratio = t > 0 ? d / t : 0
    met = d <= 1.5 * t + 0.5 ? "met" : "NOT MET"
    printf "TABLE|%s on the desktop (Xvfb, openbox), CPU|%d ms|%d ms piped in terminal mode|%.2f|<= 1.5 x + 0.5 s|%s\n",
      what, d * 1000, t * 1000, ratio, met
  }' >&2
}

# Each batch on the desktop, then piped in terminal mode.
measure() {
  local what=$1 desktop terminal
  shift
  desktop=$(desktop_batch_cpu "$@")
  terminal=$(terminal_batch_cpu "$@")
  row "$what" "$desktop" "$terminal"
}
measure "typed multiload of 3,000 files of 1.7 s" "${load_many[@]}"
measure "typed multiconvert of 400 files of 1.7 s" "${convert[@]}"
measure "typed multidiff of 400 files of 1.7 s" "${differentiate[@]}"
