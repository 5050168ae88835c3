#!/usr/bin/env python3
"""Writes the small pictures the media tests load (run from this folder)."""
import struct
import zlib


def png(path, w, h, pixel, colour_type=6, palette=None):
    rows = b""
    for y in range(h):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)))
        if palette:
            f.write(chunk(b"PLTE", b"".join(bytes(c) for c in palette)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


# Every texel tells where it is: red = 4x, green = 4y; the right half of the
# bottom row of cells is clear.
png("sheet.png", 64, 32, lambda x, y: (x * 4, y * 4, 0, 0 if (y >= 24 and x >= 48) else 255))
# A nine-slice frame: 3-pixel border of one colour round a centre of another.
png("nine.png", 12, 12, lambda x, y: (255, 0, 0, 255) if min(x, y, 11 - x, 11 - y) < 3 else (0, 0, 255, 255))
# Ten cells of 8x12 (digits), five a row.
png("digits.png", 40, 24, lambda x, y: (x * 6, y * 10, 0, 255))
# The bitmap font's page.
png("font.png", 32, 32, lambda x, y: (255, 255, 255, 255))
# A stencil picture: opaque left half, clear right half.
png("half.png", 8, 8, lambda x, y: (255, 255, 255, 255 if x < 4 else 0))
# The same position code without an alpha channel (RGB), and two colours
# from a palette: decoders turn both into RGBA rows.
png("rgb.png", 6, 4, lambda x, y: (x * 40, y * 60, 7), colour_type=2)
png("palette.png", 4, 2, lambda x, y: ((x + y) % 2,), colour_type=3, palette=[(200, 10, 20), (5, 150, 250)])
