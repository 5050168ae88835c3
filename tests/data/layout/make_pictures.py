#!/usr/bin/env python3
# Writes the small pictures the layout fixtures name. Run from this folder.
import struct, zlib

def png(name, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))
    def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
    open(name, "wb").write(data)

png("btn_n.png", 40, 20, [200, 200, 200, 255])
png("btn_p.png", 40, 20, [150, 150, 150, 255])
png("btn_d.png", 40, 20, [90, 90, 90, 255])
png("box.png", 24, 24, [255, 255, 255, 255])
png("cross.png", 24, 24, [0, 200, 0, 255])
png("bar.png", 100, 10, [255, 128, 0, 255])
png("num.png", 80, 12, [255, 255, 255, 255])   # ten 8 x 12 digits
png("panel.png", 30, 30, [40, 40, 40, 200])
png("ui_sheet.png", 64, 64, [255, 255, 0, 255])
png("score.png", 32, 32, [255, 255, 255, 255])
