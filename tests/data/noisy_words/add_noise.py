#!/usr/bin/python3
"""Finishes the noisy word set of make_words.sh: each word of WORK/*.list
(lines "name speaker word", the word's 16 kHz recording WORK/name.wav) gets
0.5 s before it and 0.3 s after it, white noise under it all 15 dB below the
word's RMS (uniform, from a fixed seed, so the same words give the same
files), and an attach file (code page 1251, CR LF) naming the speaker and
the word. Writes OUT/name.wav and OUT/name.txt.
Usage: add_noise.py WORK OUT"""
import glob
import os
import sys
import wave

import numpy as np

RATE = 16000
BEFORE, AFTER = int(0.5 * RATE), int(0.3 * RATE)


def rms(x):
    return np.sqrt(np.mean(x * x))


def main(work, out):
    rng = np.random.default_rng(0)
    for listed in sorted(glob.glob(os.path.join(work, "*.list"))):
        for line in open(listed, encoding="utf-8"):
            name, speaker, word = line.split()
            with wave.open(os.path.join(work, name + ".wav")) as w:
                speech = np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(np.float64)
            padded = np.concatenate([np.zeros(BEFORE), speech, np.zeros(AFTER)])
            noise = rng.uniform(-1.0, 1.0, padded.size)
            noise *= rms(speech) * 10 ** (-15 / 20) / rms(noise)
            mixed = np.clip(np.rint(padded + noise), -32768, 32767).astype("<i2")
            with wave.open(os.path.join(out, name + ".wav"), "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(mixed.tobytes())
            attach = (f"dictor#name {speaker} endname\r\nwords#list\r\n{word}\r\nendlist\r\n"
                      f"freq#number {RATE}\r\nbps#number 16\r\n")
            with open(os.path.join(out, name + ".txt"), "wb") as text:
                text.write(attach.encode("cp1251"))


main(*sys.argv[1:])
