#!/bin/sh
# Makes the noisy word set of tests/dispatch/noisy_words_test.cpp and
# bench/noisy_words_bench.cpp in the folder $1: the first $2 (all 24 when not
# given) of the Russian words below, each in its own 16 kHz 16-bit mono WAV
# with an attach file (code page 1251, CR LF) naming the speaker and the word.
#   ref_NN:  espeak-ng -v ru -s 150 -p 50, the patterns
#   a_NN:    espeak-ng -v ru+f2 -s 120 -p 70, tempo raised by 8 %
#   b_NN:    espeak-ng -v ru+m3 -s 170 -p 40, tempo lowered by 7 %
# add_noise.py then gives each word 0.5 s before it and 0.3 s after it, and
# white noise under it all 15 dB below the word's RMS. Two programs start per
# word (each start costs tens of milliseconds) and the voices run side by side.
set -e
out=$1
count=${2:-24}
work=$out/work
mkdir -p "$work"
words=$(echo ноль один два три четыре пять шесть семь восемь девять десять да нет стоп вперёд \
  назад влево вправо вверх вниз старт пауза запись конец | cut -d ' ' -f "1-$count")

voice() {
  set=$1 v=$2 speed=$3 pitch=$4 tempo=$5
  i=0
  for w in $words; do
    name=${set}_$(printf %02d $i)
    espeak-ng -v "$v" -s "$speed" -p "$pitch" -w "$work/$set.wav" "$w"
    sox -R "$work/$set.wav" -r 16000 -b 16 -c 1 "$work/$name.wav" tempo "$tempo"
    echo "$name espeak-ng_$v $w" >> "$work/$set.list"
    i=$((i + 1))
  done
}

voice ref ru 150 50 1.0 & ref=$!
voice a ru+f2 120 70 1.08 & a=$!
voice b ru+m3 170 40 0.93 & b=$!
wait $ref
wait $a
wait $b
/usr/bin/python3 "$(dirname "$0")/add_noise.py" "$work" "$out"
rm -r "$work"
