#!/usr/bin/python3
"""Reads a codebook-list file with Python's struct module alone, field by
field as the file layout lays it out (little-endian int32 counts and
lengths, 4-byte floats, code page 1251 texts, no header), and prints what it
found one item a line, so that a test can compare it with the objects that
were saved. Fails when a byte is left over or missing.
Usage: read_apslist.py FILE"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
at = 0


def take(form):
    global at
    values = struct.unpack_from("<" + form, data, at)
    at += struct.calcsize("<" + form)
    return values


def i32():
    return take("i")[0]


def f32():
    return take("f")[0]


def text():
    global at
    n = i32()
    value = data[at:at + n]
    if len(value) != n:
        raise SystemExit("short text")
    at += n
    return value.decode("cp1251")


def floats():
    return [f32() for _ in range(i32())]


def table():
    return [floats() for _ in range(i32())]


def g(values):
    return " ".join("%g" % v for v in values)


out = ["list " + text()]
for _ in range(i32()):
    out.append("aps %s loaded=%d alg=%s time=%d predicted=%d degree=%g coef=%g speaker=%s"
               % (text(), i32(), text(), i32(), i32(), f32(), f32(), text()))
    for _ in range(i32()):
        centre = floats()
        out.append(" cluster [%s] %g %g" % (g(centre), f32(), f32()))
    for row in table():
        out.append(" row [%s]" % g(row))
for _ in range(i32()):
    out.append("gaussmix %s alg=%s" % (text(), text()))
    for _ in range(i32()):
        out.append(" speaker " + text())
    for _ in range(i32()):
        out.append(" mixture")
        for _ in range(i32()):
            centre = floats()
            weight = f32()
            out.append("  component [%s] w=%g cov=%s" % (g(centre), weight,
                                                        "|".join(g(r) for r in table())))
for _ in range(i32()):
    name, alg = text(), text()
    states = [i32() for _ in range(i32())]
    out.append("hmm %s alg=%s states=%s" % (name, alg, " ".join(map(str, states))))
    for row in table():
        out.append(" row [%s]" % g(row))
for _ in range(i32()):
    out.append("events %s alg=%s" % (text(), text()))
    for _ in range(i32()):
        out.append(" event")
        for _ in range(i32()):
            a, b, op, k1, k2 = take("iiiff")
            out.append("  production %d %d %d %g %g [%s]" % (a, b, op, k1, k2, g(floats())))
if at != len(data):
    raise SystemExit("%d bytes left over" % (len(data) - at))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
