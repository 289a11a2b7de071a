#!/usr/bin/env bash
# Makes the seed files of the fuzz targets with the console's own commands and
# puts them in fuzz/seeds/<target>/ (the committed seeds were made so).
#
#   fuzz/make_seeds.sh path/to/tamr-console
#
# Files are named relative to a scratch folder, so the lists store plain
# names ("text.txt", "a.wav"); the text-list target provides its "text.txt".
set -euo pipefail
console=$(realpath "$1")
root=$(realpath "$(dirname "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/../tests/data/digits/reference_voice.wav" "$root/../tests/data/digits/reference_voice.txt" .
cp "$root/../tests/data/images/palette16.bmp" "$root/../tests/data/images/truecolor.bmp" .
# A short text of two lines, in code page 1251 as the texts are.
printf 'Мама мыла раму.\nThe frame was washed.\n' | iconv -t CP1251 >text.txt
# A script of every kind of line, which the console reads and writes again.
printf '%s\n' 'description все виды строк' '// замечание' '' 'n 7' 'f 2.5' 's abc' \
  'create textlist l' 'i LAST' 'echo  эхо  n' 'set var m n' | iconv -t CP1251 >script.txt

"$console" --terminal >console.log <<'LINES'
load text.txt
create textlist l
assign textlist 0 0
serial files 0 l.fl
savetext 0
create speechlist s
create speechfile in speechlist 0 a
generate signal sine 0 0 8000 40 1000 0 100
save speechfile 0 0 a.wav
load speech a.wav 0 0
save attach simple 0 0
binarize speech buf 0 0 0 40 16
serial speechlist 0 plain.spl
convert speech 0 0 1 2
create diff in speechfile 0 0 d
diff speech 0 0 0 1
create energy in speechfile 0 0 e
pseudoenergy speech 0 0 0 0 1 64 30
create spectrum in speechfile 0 0 s
compute spectrumex 0 0 0 0 2 8 64 1 1 5
create feature in speechfile 0 0 f
feature filterband 0 0 0 0 4 1 1
serial speechlist 0 stages.spl
create speechfile in speechlist 0 b
debinarize speech buf 0 1 a.wav.sb 8000 8 40
save speechfile 0 1 eight.wav
save speechfile 0 0 c.wav
create speechfile in speechlist 0 c
load speech c.wav 0 2
binarize speech asm 0 2 0 40
create speechlist digits
create speechfile in speechlist 1 r
load speech reference_voice.wav 1 0
multiconvert speech 1 1 2
multidiff speech 1 2
multipseudoenergy speech 1 2 256 100
multiestimate speech borders pseudoenergy 1 3 50 250 200
save attach full 1 0 0
create spectrum in speechfile 1 0 s
compute spectrumex 1 0 0 0 2 8 1600 1 1 5
create feature in speechfile 1 0 f
feature filterband 1 0 0 0 4 1 1
create patternlist empty
serial patternlist 0 empty.ptl
create patternlist digits
multimake speech pattern feature 1 1
create model in patternlist 1 один
create transcription in patternlist 1 два
serial patternlist 1 digits.ptl
create APSlist codebooks
create APS in APSlist 0 a
create gaussmix in APSlist 0 g
create allophone in APSlist 0 h
create sonicevent in APSlist 0 e
serial APSlist 0 codebooks.aps
restore script script.txt
serial script 0
create metacode m
create task in metacode 0 a
create task in metacode 0 b
create codelet in metacode 0 c
serial metacode 0 m.mc
create imagelist pictures
create image in imagelist 0 p
load image palette16.bmp 0 0
create image in imagelist 0 t
load image truecolor.bmp 0 1
convert image 0 1 1 2
create image in imagelist 0 empty
serial imagelist 0 pictures.iml
create sdictlist words
create sdict in sdictlist 0 first
create sdict in sdictlist 0 second
serial sdictlist 0 words.sdl
create sdictorlist speakers
create sdictor in sdictorlist 0 Анна
create sdictor in sdictorlist 0 b
serial sdictorlist 0 speakers.sdr
create timeserieslist ряды
create timeseries in timeserieslist 0 x
set de sigma 12.5
integrate de timeseries 0 0
set fracdim fracdimsrc 2
set fracdim step 2000
create fracdim in timeseries 0 0 f
fractalize data 0 0 0 0
create timeseries in timeserieslist 0 empty
serial timeserieslist 0 series.ts
create forest лес
create tree in forest 0 t
create tree in forest 0 u
serial forest 0 forest.tf
LINES
grep -B3 "что-то не вышло" console.log && { echo "a command failed, see above" >&2; exit 1; }

seed() {  # seed <target> <file> [name]
  mkdir -p "$root/seeds/$1"
  cp "$2" "$root/seeds/$1/${3:-$(basename "$2")}"
}
rm -rf "$root/seeds"
seed wav a.wav
seed wav eight.wav
seed text text.txt
seed text a.txt attach.txt
seed attach a.txt simple.txt
seed attach reference_voice.txt full.txt
seed textlist l.fl
seed speechlist plain.spl
seed speechlist stages.spl
seed patternlist empty.ptl
seed patternlist digits.ptl
seed apslist codebooks.aps
seed script script.txt
seed metacode m.mc
seed asm c.wav.sb c.asm
seed imagelist pictures.iml
seed sdictlist words.sdl
seed sdictorlist speakers.sdr
seed timeserieslist series.ts
seed forest forest.tf
# Trees with nodes come only from files: those of the tests' own writer.
/usr/bin/python3 "$root/../tests/analysis/forest_writer.py" good nodes.tf
seed forest nodes.tf
# The BMP seeds are the test fixtures of the depths that load.
for bmp in bilevel palette16 rgb555 alpha; do seed bmp "$root/../tests/data/images/$bmp.bmp"; done
# The sample-dump target reads its width and count from two leading bytes
# (16 bits: 1, 40 samples: 41), then the dump.
mkdir -p "$root/seeds/sb"
{ printf '\001\051'; cat a.wav.sb; } >"$root/seeds/sb/a16.sb"
# The first records of the logarithm table (scripts/make_log_table.py).
mkdir -p "$root/seeds/logtable"
head -n 30 "$root/../data/Logarifm-Calcs.txt" >"$root/seeds/logtable/head.txt"
ls -l "$root"/seeds/*/*
