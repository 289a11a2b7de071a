#!/usr/bin/env python3
"""Recomputes the weights of an aml file from its counts, as a check of the
console's normalisation: englishWeights[e][r] = links(r)[e] / pairCount(r) and
russianWeights[r][e] = links(e)[r] / pairCount(e), rounded to a 32-bit float.
Prints one line per weight: side, phrase, linked phrase, weight (6 decimals),
the sides and phrases in the order the file stores its weight maps."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
at = 0


def int32():
    global at
    (value,) = struct.unpack_from("<i", data, at)
    at += 4
    return value


def text():
    global at
    size = int32()
    value = data[at:at + size]
    at += size
    return value


def assoc_map():
    phrases = {}
    for _ in range(int32()):
        phrase = text()
        pairs = int32()
        phrases[phrase] = (pairs, {text(): int32() for _ in range(int32())})
    return phrases


text()  # the name
russian = assoc_map()
english = assoc_map()
weights = {"rus": {}, "eng": {}}
for own, other_side in ((russian, "eng"), (english, "rus")):
    for phrase, (pairs, links) in own.items():
        for link, count in links.items():
            value = struct.unpack("<f", struct.pack("<f", count / pairs))[0]
            weights[other_side].setdefault(link, {})[phrase] = value
out = sys.stdout.buffer
for side in ("rus", "eng"):
    for phrase in sorted(weights[side]):
        for link in sorted(weights[side][phrase]):
            out.write(b"%s\t%s\t%s\t%.6f\n" % (side.encode(), phrase, link, weights[side][phrase][link]))
