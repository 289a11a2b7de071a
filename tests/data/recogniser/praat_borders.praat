# The sounding part of every fixture recording by praat's silence detection
# (To TextGrid (silences): pitch floor 100 Hz, automatic time step, -25 dB,
# silences and soundings of at least 0.1 s), written to praat_borders.txt as
# "name start end" in seconds, one line per sounding interval.
# praat writes the file in UTF-16 when a name is not ASCII; it is kept in UTF-8.
# Run from this folder:
#   praat --run praat_borders.praat && iconv -f UTF-16 -t UTF-8 praat_borders.txt > t && mv t praat_borders.txt
files = Create Strings as file list: "files", "words/*.wav"
n = Get number of strings
writeFile: "praat_borders.txt", ""
for i to n
    selectObject: files
    name$ = Get string: i
    sound = Read from file: "words/" + name$
    grid = To TextGrid (silences): 100, 0, -25, 0.1, 0.05, "silent", "sounding"
    intervals = Get number of intervals: 1
    for k to intervals
        label$ = Get label of interval: 1, k
        if label$ = "sounding"
            start = Get start time of interval: 1, k
            end = Get end time of interval: 1, k
            appendFileLine: "praat_borders.txt", name$, " ", fixed$(start, 4), " ", fixed$(end, 4)
        endif
    endfor
    removeObject: sound, grid
endfor
