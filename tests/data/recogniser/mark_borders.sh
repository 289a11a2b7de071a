#!/usr/bin/env bash
# Marks the word borders of every recording in words/ as a user accepts them
# in the recogniser's window: the recordings are loaded as references, each
# is played again ("Показать слово", --show-word) and the borders that the
# detector found in it are taken over ("Правильные границы!", --mark-borders),
# which rewrites its description. The window writes the word list's name
# first ("dictor#name default endname"); the fixtures do without that line.
# The borders are those of the default settings: mark them again whenever the
# recordings, the detector or its defaults change.
# Usage: ./mark_borders.sh path/to/ardel
set -euo pipefail
ardel=$(realpath "$1")
cd "$(dirname "$0")"
files=(words/*.wav)
marks=()
for i in "${!files[@]}"; do marks+=(--show-word "$i" --mark-borders); done
"$ardel" --patterns "${files[@]}" "${marks[@]}" > /dev/null
sed -i '/^dictor#name /d' words/*.txt
