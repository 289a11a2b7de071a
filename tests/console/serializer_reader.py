#!/usr/bin/env python3
"""Decodes a serializer stream file, written apart from the C++ reader.

Usage: serializer_reader.py FILE KIND...

A stream file describes nothing itself, so the caller names the values in
order. KIND is one of: int bool float byte short string block:N lword lwords
ints inttable floats floattable strings intpairs intset stringset
stringlistmap stringweightmap stringassocmap.

Prints "KIND VALUE" per value (texts decoded from code page 1251 and shown as
Python literals, containers in file order, a bool as its stored int32), then
"end" when the file holds nothing more. Exits non-zero on a short file or on
bytes left over.
"""

import struct
import sys


class Stream:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, layout):
        size = struct.calcsize(layout)
        if self.pos + size > len(self.data):
            sys.exit(f"file ends at {len(self.data)}, {size} more bytes wanted at {self.pos}")
        values = struct.unpack_from(layout, self.data, self.pos)
        self.pos += size
        return values

    def int(self):
        return self.take("<i")[0]

    def float(self):
        return self.take("<f")[0]

    def count(self):
        return max(self.int(), 0)

    def text(self):
        length = self.int()
        if length < 0:
            sys.exit(f"negative text length at {self.pos - 4}")
        return self.take(f"<{length}s")[0].decode("cp1251")

    def lword(self):
        return self.take("<iii")

    def ints(self):
        return [self.int() for _ in range(self.count())]

    def floats(self):
        return [self.float() for _ in range(self.count())]


def decode(stream, kind):
    if kind.startswith("block:"):
        return stream.take(f"<{int(kind[6:])}s")[0].hex()
    readers = {
        "int": stream.int,
        "bool": stream.int,
        "float": stream.float,
        "byte": lambda: stream.take("<B")[0],
        "short": lambda: stream.take("<h")[0],
        "string": lambda: repr(stream.text()),
        "lword": stream.lword,
        "lwords": lambda: [stream.lword() for _ in range(stream.count())],
        "ints": stream.ints,
        "inttable": lambda: [stream.ints() for _ in range(stream.count())],
        "floats": stream.floats,
        "floattable": lambda: [stream.floats() for _ in range(stream.count())],
        "strings": lambda: [stream.text() for _ in range(stream.count())],
        "intpairs": lambda: [stream.take("<ii") for _ in range(stream.count())],
        "intset": stream.ints,
        "stringset": lambda: [stream.text() for _ in range(stream.count())],
        "stringlistmap": lambda: {
            stream.text(): [stream.text() for _ in range(stream.count())]
            for _ in range(stream.count())
        },
        "stringweightmap": lambda: {
            stream.text(): {stream.text(): stream.float() for _ in range(stream.count())}
            for _ in range(stream.count())
        },
        "stringassocmap": lambda: {
            stream.text(): (
                stream.int(),
                {stream.text(): stream.int() for _ in range(stream.count())},
            )
            for _ in range(stream.count())
        },
    }
    return readers[kind]()


def main():
    with open(sys.argv[1], "rb") as file:
        stream = Stream(file.read())
    out = sys.stdout.buffer
    for kind in sys.argv[2:]:
        out.write(f"{kind} {decode(stream, kind)}\n".encode("utf-8"))
    if stream.pos != len(stream.data):
        sys.exit(f"{len(stream.data) - stream.pos} bytes left over")
    out.write(b"end\n")


if __name__ == "__main__":
    main()
