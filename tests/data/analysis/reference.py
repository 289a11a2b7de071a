"""Reference computations for the time-series tests, in numpy and scipy.

rs FILE WINDOW STEP   rescaled-range Hurst estimates of the samples of a
                      16-bit mono WAV file (or of a raw little-endian float32
                      file when FILE ends in .f32), one per line, computed in
                      float32 with sequential sums as the estimator does.
lorenz SIGMA B R N    N samples of the Lorenz system from (1, 1, 1) at the
                      times 0, 0.01, ... by scipy's solve_ivp (rtol 1e-10),
                      one line "x y z" per time.
write FILE            a time-series list file made with struct: the list
                      "ряды" with the series "s1" (samples 1.5, -2, 3.25,
                      algorithm "a\\nb", fractal dimensions "f1" (values 0.5,
                      0.75; algorithm "fa"; step 50; window 1024; costs 7, 8,
                      1.5, 2.5) and "f2" (empty), costs 1, 2, 0.5, 0.25) and
                      the empty series "s2".
"""
import struct
import sys
import wave

import numpy as np


def samples(path):
    if path.endswith(".f32"):
        return np.fromfile(path, dtype="<f4")
    with wave.open(path, "rb") as f:
        return np.frombuffer(f.readframes(f.getnframes()), dtype="<i2").astype(np.float32)


def rescaled_range(window):
    w = np.float32(len(window))
    mean = np.cumsum(window, dtype=np.float32)[-1] / w
    d = (window - mean).astype(np.float32)
    y = np.cumsum(d, dtype=np.float32)
    squares = np.cumsum(d * d, dtype=np.float32)[-1]
    lo = min(np.float32(0), y.min())
    hi = max(np.float32(0), y.max())
    s = np.float32(np.sqrt(np.float64(squares / w)))
    if s == 0:
        return np.float32(0)
    return np.float32(np.log(np.float64(np.float32(hi - lo) / s)) / np.log(np.float64(w)))


def rs(path, window, step):
    x = samples(path)
    for p in range(0, len(x) - window - 1, step):
        print(repr(float(rescaled_range(x[p:p + window]))))


def lorenz(sigma, b, r, n):
    from scipy.integrate import solve_ivp

    def rate(_, s):
        return [sigma * (s[1] - s[0]), s[0] * (r - s[2]) - s[1], s[0] * s[1] - b * s[2]]

    t = np.arange(n) * 0.01
    result = solve_ivp(rate, (0, t[-1]), [1.0, 1.0, 1.0], t_eval=t, rtol=1e-10, atol=1e-12,
                       method="DOP853")
    for row in result.y.T:
        print(" ".join(repr(float(v)) for v in row))


def write(path):
    def text(s):
        data = s.encode("cp1251")
        return struct.pack("<i", len(data)) + data

    def floats(values):
        return struct.pack("<i%df" % len(values), len(values), *values)

    def fracdim(name, values, algorithm, step, window, costs):
        return (text(name) + floats(values) + text(algorithm) + struct.pack("<ii", step, window)
                + struct.pack("<iiff", *costs))

    series1 = (text("s1") + floats([1.5, -2.0, 3.25]) + text("a\nb") + struct.pack("<i", 2)
               + fracdim("f1", [0.5, 0.75], "fa", 50, 1024, (7, 8, 1.5, 2.5))
               + fracdim("f2", [], "", 0, 0, (0, 0, 0, 0))
               + struct.pack("<iiff", 1, 2, 0.5, 0.25))
    series2 = text("s2") + floats([]) + text("") + struct.pack("<i", 0) + struct.pack(
        "<iiff", 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(text("ряды") + struct.pack("<i", 2) + series1 + series2)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "rs":
        rs(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif command == "lorenz":
        lorenz(float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]))
    elif command == "write":
        write(sys.argv[2])
