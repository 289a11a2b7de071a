#!/usr/bin/python3
"""An independent numpy Viterbi decoder for the digit test: reads the
codebook, the word models, the feature frames and the words that the test
wrote, and prints, one line per word, the log score of every model in model
order.

Emissions: per component ln w - (D ln 2 pi + sum ln var + sum (x - mean)^2 /
var) / 2 over the diagonal covariances, combined by log-sum-exp; a state
without a mixture (-1) emits 0. ln 0 is taken as -999999 and is the floor of
every maximum. A model whose first and last states have no mixture enters at
the first frame by the transitions out of its first state and leaves by
those into its last; any other may start in every state and ends in its last.
Usage: numpy_viterbi.py IN OUT"""
import sys

import numpy as np

LOG_ZERO = -999999.0
tokens = open(sys.argv[1]).read().split()
at = 0


def take(n=None):
    global at
    if n is None:
        at += 1
        return tokens[at - 1]
    at += n
    return tokens[at - n:at]


def ints(n):
    return [int(t) for t in take(n)]


def floats(n):
    return np.array([float(t) for t in take(n)])


assert take() == "codebook"
mixtures = []
for _ in range(int(take())):
    assert take() == "mixture"
    components = []
    for _ in range(int(take())):
        dimension = int(take())
        weight = float(take())
        components.append((weight, floats(dimension), floats(dimension)))
    mixtures.append(components)
assert take() == "models"
models = []
for _ in range(int(take())):
    states = int(take())
    mix = ints(states)
    trans = floats(states * states).reshape(states, states)
    models.append((mix, trans))
assert take() == "frames"
count, dimension = int(take()), int(take())
frames = floats(count * dimension).reshape(count, dimension)
assert take() == "words"
words = [tuple(ints(2)) for _ in range(int(take()))]


def emission(mixture, x):
    if mixture == -1:
        return 0.0
    terms = [np.log(w) - 0.5 * (len(x) * np.log(2 * np.pi) + np.sum(np.log(var))
                                + np.sum((x - mean) ** 2 / var))
             for w, mean, var in mixtures[mixture]]
    top = max(terms)
    return top + np.log(np.sum(np.exp(np.array(terms) - top)))


def score(model, x):
    mix, trans = model
    with np.errstate(divide="ignore"):
        loga = np.where(trans > 0, np.log(np.where(trans > 0, trans, 1.0)), LOG_ZERO)
    s = len(mix)
    ends = s >= 3 and mix[0] == -1 and mix[-1] == -1
    inner = list(range(1, s - 1)) if ends else list(range(s))
    e = np.array([[emission(mix[j], frame) for j in inner] for frame in x])
    a = loga[np.ix_(inner, inner)]
    delta = (loga[0, inner] if ends else np.zeros(len(inner))) + e[0]
    for t in range(1, len(x)):
        delta = np.maximum(LOG_ZERO, np.max(delta[:, None] + a, axis=0)) + e[t]
    if ends:
        return max(LOG_ZERO, np.max(delta + loga[inner, s - 1]))
    return delta[-1]


with open(sys.argv[2], "w") as out:
    for first, last in words:
        out.write(" ".join("%.17g" % score(m, frames[first:last + 1]) for m in models) + "\n")
