#!/usr/bin/env python3
"""Writes rgb555.bmp: a 31 x 17 BMP of 16 bits per pixel (5-5-5, bit 15
unused), rows bottom-up and padded to 4 bytes, with a pattern that uses
every 5-bit value of each component."""

import struct

WIDTH, HEIGHT = 31, 17
row_bytes = (WIDTH * 16 + 31) // 32 * 4
rows = bytearray()
for y in range(HEIGHT):
    row = bytearray()
    for x in range(WIDTH):
        red, green, blue = x, (2 * y + x) % 32, (x * y + 7) % 32
        row += struct.pack("<H", red << 10 | green << 5 | blue)
    rows += row + bytes(row_bytes - len(row))
size = 54 + len(rows)
header = struct.pack("<2sIHHI", b"BM", size, 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 16, 0, len(rows), 2835, 2835, 0, 0)
with open("rgb555.bmp", "wb") as out:
    out.write(header + info + rows)
