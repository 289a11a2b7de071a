#!/usr/bin/python3
"""Makes vq_reference.txt: random Gauss mixtures with diagonal covariances
and observations, with the natural log of each mixture's density computed by
SciPy (Debian python3-scipy 1.10): scipy.special.logsumexp over
log w + scipy.stats.multivariate_normal.logpdf (strategy 1, all terms) and
the largest term alone (strategy 2). Every number is rounded to a 4-byte
float first, as the codebooks store them, and the references are computed
from those rounded values.

Format, per case: "case D K", a line of K weights, K lines of D means, K
lines of D variances, a line of D observation values, then the two
references. Made once with: /usr/bin/python3 make_vq_reference.py > vq_reference.txt"""
import numpy as np
from scipy.special import logsumexp
from scipy.stats import multivariate_normal

rng = np.random.default_rng(20261214)


def f32(values):
    return np.asarray(values, dtype=np.float32).astype(np.float64)


def line(values):
    return " ".join("%.9g" % v for v in values)


cases = [(1, 1, False), (2, 3, False), (5, 2, True), (13, 8, True), (39, 1, False),
         (39, 8, False), (39, 8, True), (39, 3, True), (20, 11, False)]
for dimension, count, far in cases:
    weights = f32(rng.dirichlet(np.ones(count)))
    means = f32(rng.normal(0.0, 3.0, (count, dimension)))
    variances = f32(rng.uniform(10.0, 100.0, (count, dimension)))
    # Far observations: every component's density underflows a float.
    offset = 400.0 if far else 0.0
    observation = f32(rng.normal(offset, 5.0, dimension))
    terms = [np.log(w) + multivariate_normal.logpdf(observation, mean=m, cov=np.diag(v))
             for w, m, v in zip(weights, means, variances)]
    print("case %d %d" % (dimension, count))
    print(line(weights))
    for m in means:
        print(line(m))
    for v in variances:
        print(line(v))
    print(line(observation))
    print("%.17g %.17g" % (logsumexp(terms), max(terms)))
