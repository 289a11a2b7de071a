#!/usr/bin/env bash
# Makes the spoken-word fixtures: ten Russian number words in three espeak-ng
# voices, each cut to its speech, padded with 0.4 s of silence before and
# 0.5 s after, with light white noise over the whole, 22050 Hz 16-bit mono.
# Beside every recording a pattern description holds the word (code page
# 1251) and the word's borders as the recogniser's detector finds them,
# accepted as a user would (mark_borders.sh). The borders of the speech
# itself, as sample positions counted from 1, go to speech_borders.txt.
# Needs espeak-ng, sox, iconv and the recogniser program.
# Usage: ./make_words.sh path/to/ardel
set -euo pipefail
ardel=$(realpath "$1")
cd "$(dirname "$0")"
words=(один два три четыре пять шесть семь восемь девять десять)
voices=(ru ru+f2 ru+m3)
rate=22050
before=0.4
after=0.5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f words/*.wav words/*.txt
: > speech_borders.txt
for v in "${!voices[@]}"; do
  voice=${voices[$v]}
  for word in "${words[@]}"; do
    name="words/${word}${v}.wav"
    espeak-ng -v "$voice" -s 80 -w "$work/raw.wav" "$word"
    sox -D "$work/raw.wav" -r $rate -c 1 -b 16 "$work/cut.wav" \
      silence 1 0.01 2% reverse silence 1 0.01 2% reverse
    length=$(soxi -s "$work/cut.wav")
    sox -D "$work/cut.wav" "$work/padded.wav" pad $before $after
    total=$(soxi -s "$work/padded.wav")
    # The rate goes before -n: synth counts its length at the input rate.
    sox -D -R -r $rate -c 1 -n -b 16 "$work/noise.wav" synth "${total}s" whitenoise vol 0.004
    sox -D -m -v 1 "$work/padded.wav" -v 1 "$work/noise.wav" -b 16 "$name"
    first=$(python3 -c "print(round($before * $rate) + 1)")
    last=$((first + length - 1))
    echo "${word}${v}.wav $first $last" >> speech_borders.txt
    printf 'words#list\r\n%s\r\nendlist\r\nborders#section\r\n-1@-1\r\nendsection\r\nfreq#number 22050\r\nbps#number 16\r\n' \
      "$word" | iconv -f UTF-8 -t CP1251 > "words/${word}${v}.txt"
  done
done
./mark_borders.sh "$ardel"
