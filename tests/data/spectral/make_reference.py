#!/usr/bin/python3
"""Reference values of the spectrum and feature normalisations, computed once
with numpy in single precision; the tests read normalization_reference.txt."""
import numpy as np

frames = np.array([[0.0, 1.5, 3.0, 9.0],
                   [2.0, 0.25, 99.0, 4.0],
                   [7.0, 0.5, 1.0, 0.0]], dtype=np.float32)

rows = {}
rows["decibels"] = (np.float32(20.0) * np.log10(frames.astype(np.float64) + 1.0)).astype(np.float32)
rows["gmax"] = frames / np.float32(np.abs(frames).max())
lengths = np.sqrt((frames.astype(np.float64) ** 2).sum(axis=1)).astype(np.float32)
rows["vgmax"] = frames / lengths.max()
l1 = np.abs(frames).sum(axis=1, dtype=np.float32)
linf = np.abs(frames).max(axis=1)
similarity = np.float32(1.0) / (np.float32(1.0) + lengths)
for name, norm in (("unit1", l1), ("unit2", lengths), ("unit3", linf), ("unit4", similarity)):
    rows[name] = frames / norm[:, None]

with open("normalization_reference.txt", "w") as out:
    for name, table in rows.items():
        out.write(name + " " + " ".join("%.9g" % v for v in table.ravel()) + "\n")
