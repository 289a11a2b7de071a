#!/usr/bin/python3
"""A plain numpy baseline for the noisy word set (make_words.sh): the word cut
where the frame energy exceeds three times that of the first 200 ms, 20 mel
band log energies of 512-point Hamming frames every 10 ms, full DTW with the
Euclidean distance divided by the sum of the lengths; the words of ref_* are
the patterns, those of a_* and b_* are recognised. Prints the rate.
Usage: numpy_dtw.py FOLDER"""
import glob
import os
import sys
import wave

import numpy as np

RATE, N, STEP, BANDS = 16000, 512, 160, 20


def samples(path):
    with wave.open(path) as w:
        return np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(np.float64)


def mel_bank():
    mel = lambda f: 2595 * np.log10(1 + f / 700)
    edges = 700 * (10 ** (np.linspace(mel(100), mel(7000), BANDS + 2) / 2595) - 1)
    bins = np.fft.rfftfreq(N, 1 / RATE)
    bank = np.zeros((BANDS, bins.size))
    for b in range(BANDS):
        lo, mid, hi = edges[b:b + 3]
        bank[b] = np.clip(np.minimum((bins - lo) / (mid - lo), (hi - bins) / (hi - mid)), 0, None)
    return bank


BANK = mel_bank()


def features(path):
    x = samples(path)
    frames = np.array([x[i:i + N] for i in range(0, x.size - N, STEP)])
    energy = (frames ** 2).sum(axis=1)
    noise = energy[: 200 * RATE // 1000 // STEP].mean()
    loud = np.nonzero(energy > 3 * noise)[0]
    frames = frames[loud[0]:loud[-1] + 1] if loud.size else frames
    power = np.abs(np.fft.rfft(frames * np.hamming(N), axis=1)) ** 2
    return np.log10(power @ BANK.T + 1e-3)


def dtw(a, b):
    d = np.sqrt(((a[:, None, :] - b[None, :, :]) ** 2).sum(axis=2))
    acc = np.full((len(a) + 1, len(b) + 1), np.inf)
    acc[0, 0] = 0
    for i in range(1, len(a) + 1):
        for j in range(1, len(b) + 1):
            acc[i, j] = d[i - 1, j - 1] + min(acc[i - 1, j], acc[i, j - 1], acc[i - 1, j - 1])
    return acc[-1, -1] / (len(a) + len(b))


folder = sys.argv[1]
patterns = {os.path.basename(p)[4:6]: features(p) for p in sorted(glob.glob(folder + "/ref_*.wav"))}
tests = sorted(glob.glob(folder + "/a_*.wav") + glob.glob(folder + "/b_*.wav"))
right = 0
for path in tests:
    f = features(path)
    best = min(patterns, key=lambda k: dtw(f, patterns[k]))
    right += best == os.path.basename(path)[2:4]
print("%.1f %% of %d words" % (100.0 * right / len(tests), len(tests)))
