#!/usr/bin/env python3
"""Writes the pictures the widget tests load (run from this folder)."""
import struct
import zlib


def png(path, w, h, pixel):
    rows = b""
    for y in range(h):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


# The score ring picture has the ring's size; its content does not matter here.
png("jin_du_tiao_1.png", 270, 138, lambda x, y: (255, 200, 0, 255))
# A floating tip background: 60x60 with 20-pixel margins round its centre.
png("tip.png", 60, 60, lambda x, y: (40, 40, 40, 255 if min(x, y, 59 - x, 59 - y) >= 2 else 0))
