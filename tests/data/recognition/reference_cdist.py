#!/usr/bin/python3
"""Writes the local-distance references of the DTW tests with scipy's cdist.

A word of 6 frames and a pattern of 5 frames, 4 float32 values each, drawn
once from numpy's generator with seed 9, are written to cdist_word.txt and
cdist_pattern.txt (one frame per line). For the metrics 'cityblock',
'euclidean' and 'chebyshev', cdist(pattern, word) over the float32 values
(taken exactly, in double) is written to cdist_<metric>.txt: one line per
pattern frame, one value per word frame.
"""
import numpy as np
import scipy
from scipy.spatial.distance import cdist

rng = np.random.default_rng(9)
word = rng.uniform(-3.0, 3.0, (6, 4)).astype(np.float32)
pattern = rng.uniform(-3.0, 3.0, (5, 4)).astype(np.float32)


def write(name, matrix, header):
    with open(name, "w") as out:
        out.write(f"# {header}\n")
        for row in matrix:
            out.write(" ".join(f"{value:.9g}" for value in row) + "\n")


write("cdist_word.txt", word, "word: 6 frames of 4 float32 values")
write("cdist_pattern.txt", pattern, "pattern: 5 frames of 4 float32 values")
for metric in ("cityblock", "euclidean", "chebyshev"):
    distances = cdist(pattern.astype(np.float64), word.astype(np.float64), metric)
    write(f"cdist_{metric}.txt", distances,
          f"scipy {scipy.__version__} cdist(pattern, word, '{metric}'): rows pattern frames")
