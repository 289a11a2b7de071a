#!/usr/bin/env python3
"""Decodes an image-list file, written apart from the C++ reader.

Usage: image_list_reader.py FILE

The file is one list: its name, the number of images, then per image its
name, attached file, width, height, bits per pixel, two int32 times, two
floats, the palette (count, then 3 bytes per colour), the DIB bytes (no
count: height x row size bytes exactly when the formats that follow hold
code 1), the formats (count, then int32 codes), the pixels (count, then 3
bytes each) and the transforms (count, then records; only 0 is expected
here). Prints one line for the list and one per image, then "end"; exits
non-zero on a short file or bytes left over.
"""

import struct
import sys


class Stream:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, layout, at=None):
        pos = self.pos if at is None else at
        size = struct.calcsize(layout)
        if pos + size > len(self.data):
            sys.exit(f"file ends at {len(self.data)}, {size} more bytes wanted at {pos}")
        values = struct.unpack_from(layout, self.data, pos)
        if at is None:
            self.pos += size
        return values

    def int(self):
        return self.take("<i")[0]

    def text(self):
        length = self.int()
        return self.take(f"<{length}s")[0].decode("cp1251")

    def triples(self):
        count = self.int()
        return self.take(f"<{3 * count}s")[0]


def main():
    stream = Stream(open(sys.argv[1], "rb").read())
    name = stream.text()
    count = stream.int()
    print(f"list {name!r} {count}")
    for _ in range(count):
        image_name = stream.text()
        attached = stream.text()
        width, height, bits, time, predicted = stream.take("<5i")
        degree, coefficient = stream.take("<2f")
        palette = stream.triples()
        row = (width * bits + 31) // 32 * 4
        dib = height * row if width > 0 and height > 0 and bits > 0 else 0
        has_dib = False
        if dib > 0 and stream.pos + dib + 8 <= len(stream.data):
            formats_count, first = stream.take("<2i", stream.pos + dib)
            has_dib = formats_count >= 1 and first == 1
        dib_bytes = stream.take(f"<{dib}s")[0] if has_dib else b""
        formats = [stream.int() for _ in range(stream.int())]
        pixels = stream.triples()
        transforms = stream.int()
        print(f"image {image_name!r} {attached.rsplit('/', 1)[-1]!r} {width}x{height}x{bits}"
              f" palette {len(palette) // 3} dib {len(dib_bytes)} formats {formats}"
              f" pixels {len(pixels) // 3} first {pixels[:3].hex()} transforms {transforms}")
    if stream.pos != len(stream.data):
        sys.exit(f"{len(stream.data) - stream.pos} bytes left over")
    print("end")


main()
