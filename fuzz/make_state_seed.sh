#!/usr/bin/env bash
# Makes the seeds of the dictionary and console-state fuzz targets with the
# console's own commands and puts them in fuzz/seeds/<target>/:
#
#   fuzz/make_state_seed.sh path/to/tamr-console
#
# The texts and the script are those that fuzz/state.cpp provides. The state
# seeds serve fuzz/state_save.cpp too, with one more: the same session saved
# again with the script "s" restored twice and a script "t", so that it names
# s.txt, s_2.txt (the second "s" got a name of its own) and t.txt.
set -euo pipefail
console=$(realpath "$1")
root=$(realpath "$(dirname "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'The river runs to the sea.\r\n\r\nBirds fly over the hills.\r\n' >english.txt
printf 'Река течёт к морю и не спешит.\r\n\r\nПтицы не молчат.\r\n' | iconv -t CP1251 >russian.txt
printf 'description s\r\n' >s.txt
printf 'description t\r\nshow dict 0\r\n' >t.txt
"$console" --terminal >console.log <<'LINES'
create dict слова 1
create compdict сочетания
load english.txt
load russian.txt
structurize para 0
structurize para 1
structurize sentence 1
check structure 1
transfer word fromset 2 0
transfer word fromset 5 0
serial dict 0 words.dic
produce compdict 1 0 0
serial compdict 0 sentences.cdi
show eng 0
show rus 1
create AML пары
associate AML 0
norm AML 0
serial AML 0 pairs.aml
create textlist l
assign textlist 0 1
restore script s.txt
show dict 0
serial console state.sta
restore script s.txt
restore script t.txt
serial console scripts.sta
LINES
for pair in worddict:words.dic compdict:sentences.cdi aml:pairs.aml state:state.sta \
  state_save:state.sta state_save:scripts.sta; do
  mkdir -p "$root/seeds/${pair%%:*}"
  cp "${pair#*:}" "$root/seeds/${pair%%:*}/"
done
