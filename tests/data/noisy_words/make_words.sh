#!/bin/sh
# Makes the noisy word set of tests/dispatch/noisy_words_test.cpp in the
# folder $1: 24 Russian words, each in its own 16 kHz 16-bit mono WAV with an
# attach file (code page 1251, CR LF) naming the speaker and the word.
#   ref_NN:  espeak-ng -v ru -s 150 -p 50, the patterns
#   a_NN:    espeak-ng -v ru+f2 -s 120 -p 70, tempo raised by 8 %
#   b_NN:    espeak-ng -v ru+m3 -s 170 -p 40, tempo lowered by 7 %
# Each word gets 0.5 s before it and 0.3 s after it, and white noise under it
# all 15 dB below the word's RMS. SoX's -R makes the noise repeat.
set -e
out=$1
work=$out/work
mkdir -p "$work"
W="ноль один два три четыре пять шесть семь восемь девять десять да нет стоп вперёд назад влево вправо вверх вниз старт пауза запись конец"

rms() { sox "$1" -n stat 2>&1 | awk '/^RMS +amplitude/{print $3}'; }

voice() {
  set=$1 v=$2 speed=$3 pitch=$4 tempo=$5
  i=0
  for w in $W; do
    name=${set}_$(printf %02d $i)
    espeak-ng -v "$v" -s "$speed" -p "$pitch" -w "$work/raw.wav" "$w"
    sox -R "$work/raw.wav" -r 16000 -b 16 -c 1 "$work/word.wav" tempo "$tempo"
    speech=$(rms "$work/word.wav")
    sox -R "$work/word.wav" "$work/padded.wav" pad 0.5 0.3
    sox -R -n -r 16000 -b 16 -c 1 "$work/noise.wav" synth "$(soxi -D "$work/padded.wav")" whitenoise vol 0.5
    noise=$(rms "$work/noise.wav")
    gain=$(awk -v s="$speech" -v n="$noise" 'BEGIN{printf "%.6f", s * 10^(-15/20) / n}')
    sox -R -m -v 1 "$work/padded.wav" -v "$gain" "$work/noise.wav" "$out/$name.wav"
    printf 'dictor#name %s endname\r\nwords#list\r\n%s\r\nendlist\r\nfreq#number 16000\r\nbps#number 16\r\n' \
      "espeak-ng_$v" "$w" | iconv -f UTF-8 -t CP1251 > "$out/$name.txt"
    i=$((i + 1))
  done
}

voice ref ru 150 50 1.0
voice a ru+f2 120 70 1.08
voice b ru+m3 170 40 0.93
rm -r "$work"
