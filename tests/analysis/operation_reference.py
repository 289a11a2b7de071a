# The reference values of the windowed operators for the operational-analysis
# tests: reads float32 samples and writes, for each window in turn, its
# moving median and then its moving average as float32.
#   operation_reference.py <input> <output> <window>...
# The median is scipy.signal.medfilt where the window lies inside the input
# (odd windows) or the middle element of each sorted window (even ones); the
# average is numpy.convolve(x, ones(w) / w, 'valid').
import sys

import numpy as np
import scipy.signal

x = np.fromfile(sys.argv[1], dtype=np.float32)
results = []
for window in map(int, sys.argv[3:]):
    if window % 2 == 1:
        half = window // 2
        results.append(scipy.signal.medfilt(x, window)[half:len(x) - half])
    else:
        windows = np.lib.stride_tricks.sliding_window_view(x, window)
        results.append(np.sort(windows, axis=1)[:, window // 2])
    results.append(np.convolve(x.astype(np.float64), np.ones(window) / window, "valid"))
np.concatenate(results).astype(np.float32).tofile(sys.argv[2])
