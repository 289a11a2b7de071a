"""The numpy anchor of the fractalize benchmark: the rescaled-range Hurst
estimate of every window of WINDOW samples starting STEP apart in a 16-bit
mono WAV file, in float32, vectorised over blocks of windows."""
import sys
import wave

import numpy as np
from numpy.lib.stride_tricks import sliding_window_view

with wave.open(sys.argv[1], "rb") as f:
    x = np.frombuffer(f.readframes(f.getnframes()), dtype="<i2").astype(np.float32)
window, step = int(sys.argv[2]), int(sys.argv[3])
windows = sliding_window_view(x, window)[: max(0, len(x) - window - 1) : step]
estimates = []
for start in range(0, len(windows), 2048):
    block = windows[start:start + 2048]
    d = block - block.mean(axis=1, dtype=np.float32, keepdims=True)
    y = np.cumsum(d, axis=1, dtype=np.float32)
    r = np.maximum(y.max(axis=1), 0) - np.minimum(y.min(axis=1), 0)
    s = np.sqrt((d * d).mean(axis=1, dtype=np.float32))
    with np.errstate(divide="ignore", invalid="ignore"):
        estimates.append(np.where(s > 0, np.log(r / s) / np.log(window), 0).astype(np.float32))
np.concatenate(estimates).tofile(sys.argv[4])
