#!/usr/bin/python3
"""Writes the reference spectra of ../speech/speech16.wav with numpy.fft.

For each frame of the signal (frame f starts at sample f * step), the frame is
weighted by the periodic Hamming window 0.54 - 0.46 cos(2 pi l / N) and
transformed by numpy.fft.rfft: X[k] = sum x[m] e^(-2 pi i k m / N). Each line
holds the frame, the bin and the real and imaginary part of X, bins 0 .. N/2.
Two files: N = 512 and N = 256, both with a step of 882 samples (40 ms at
22050 Hz).
"""
import wave

import numpy as np

with wave.open("../speech/speech16.wav", "rb") as w:
    samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)

STEP = 882
for n in (512, 256):
    window = 0.54 - 0.46 * np.cos(2.0 * np.pi * np.arange(n) / n)
    frames = (len(samples) - n) // STEP + 1
    with open(f"speech16_rfft{n}.txt", "w") as out:
        out.write(f"# numpy {np.__version__} rfft of Hamming-weighted frames, N={n}, step={STEP}\n")
        for f in range(frames):
            spectrum = np.fft.rfft(window * samples[f * STEP : f * STEP + n])
            for k, x in enumerate(spectrum):
                out.write(f"{f} {k} {x.real:.9g} {x.imag:.9g}\n")
