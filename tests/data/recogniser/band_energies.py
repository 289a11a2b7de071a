#!/usr/bin/env python3
"""Reference band energies of a recording, computed with numpy from the
definition of the recogniser's features, written once to band_energies.txt.

The recording is fed from its first sample in a file-recognition run: 2200
samples are skipped, the next 2200 estimate the noise, the one after them
switches to detection without a difference sample, and every later sample
gives one. Each difference (16-bit wrap) enters the ring; every 220th one
closes a frame over the last 512 differences (zeros before the first) under
a Hamming window: magnitudes of the real FFT divided by 512 (the DC term
truncated to an integer first), summed over each of the first 20 critical
bands and divided by the band's edge difference.

Run from this folder: python3 band_energies.py
"""
import wave

import numpy as np

RECORDING = "words/пять0.wav"
CENTRES = [50, 150, 250, 350, 450, 570, 700, 840, 1000, 1170, 1370, 1600, 1850, 2150,
           2500, 2900, 3400, 4000, 4800, 5800]
WIDTHS = [100, 100, 100, 100, 110, 120, 140, 150, 160, 190, 210, 240, 280, 320, 380, 450,
          550, 700, 900, 1100]


def main():
    with wave.open(RECORDING) as w:
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.int64)
    fed = list(range(2200, 4400)) + list(range(4401, len(x)))
    d = np.array([((x[i] - x[i - 1] + 32768) % 65536) - 32768 for i in fed], dtype=np.float64)
    window = 0.54 - 0.46 * np.cos(2 * np.pi * np.arange(512) / 512)
    lo = [(c - wd // 2) // 43 for c, wd in zip(CENTRES, WIDTHS)]
    hi = [(c + wd // 2) // 43 for c, wd in zip(CENTRES, WIDTHS)]
    lines = []
    for n in range(220, len(d) + 1, 220):
        last = np.zeros(512)
        piece = d[max(0, n - 512):n]
        last[512 - len(piece):] = piece
        spectrum = np.fft.rfft(last * window)
        magnitude = np.abs(spectrum[:256]) / 512
        magnitude[0] = abs(np.trunc(spectrum[0].real / 512))
        bands = [magnitude[lo[k]:hi[k] + 1].sum() / (hi[k] - lo[k]) for k in range(20)]
        lines.append(" ".join(f"{b:.9g}" for b in bands))
    with open("band_energies.txt", "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
