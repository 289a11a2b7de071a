#!/usr/bin/python3
"""Reads a feature origin file (.fvd) with struct: the int32 fields, then the
history text as an int32 length and its code page 1251 bytes. The text goes
to stdout as raw bytes (pass it through `iconv -f CP1251`), the fields to
stderr, one per line."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
values = []
at = 0
# The fields are 15 to 18 int32 values; the text's length is the int32
# after which exactly that many bytes remain.
while True:
    (value,) = struct.unpack_from("<i", data, at)
    if value >= 0 and at + 4 + value == len(data) and len(values) >= 15:
        break
    values.append(value)
    at += 4
for value in values:
    print(value, file=sys.stderr)
sys.stdout.buffer.write(data[at + 4:])
