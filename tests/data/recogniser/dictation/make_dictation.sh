#!/usr/bin/env bash
# Makes the dictation fixture: the words да, нет, да spoken by espeak-ng,
# each cut to its speech and slowed to about half a second (at espeak-ng's
# slowest rate a word is barely longer than the recogniser's shortest), with 1 s of quiet before the first, between the
# words and after the last, and light white noise over the whole; 22050 Hz
# 16-bit mono. Needs espeak-ng and sox. Run from this folder: ./make_dictation.sh
set -euo pipefail
cd "$(dirname "$0")"
rate=22050
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -D -n -r $rate -c 1 -b 16 "$work/quiet.wav" trim 0 1
parts=("$work/quiet.wav")
for i in 1 2 3; do
  word=$(echo да нет да | cut -d' ' -f$i)
  espeak-ng -v ru -s 80 -w "$work/raw$i.wav" "$word"
  sox -D "$work/raw$i.wav" -r $rate -c 1 -b 16 "$work/word$i.wav" \
    silence 1 0.01 2% reverse silence 1 0.01 2% reverse tempo -s 0.6
  parts+=("$work/word$i.wav" "$work/quiet.wav")
done
sox -D "${parts[@]}" "$work/clean.wav"
total=$(soxi -s "$work/clean.wav")
# The rate goes before -n: synth counts its length at the input rate.
sox -D -R -r $rate -c 1 -n -b 16 "$work/noise.wav" synth "${total}s" whitenoise vol 0.004
sox -D -m -v 1 "$work/clean.wav" -v 1 "$work/noise.wav" -b 16 da_net_da.wav
