#!/usr/bin/env python3
"""Writes the example pictures of pictures.js: small 24-bit BMP files drawn in code."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write_bmp(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b) with y = 0 the top row."""
    row_bytes = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(width):
            r, g, b = (max(0, min(255, int(c))) for c in pixel(x, y))
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(header + info + data)


def sunset(x, y):
    w, h = 128, 96
    t = y / (h - 1)
    sky = (40 + 200 * t, 60 + 90 * t, 140 - 60 * t)
    if math.hypot(x - w * 0.65, y - h * 0.62) < 16:
        return (255, 214, 90)
    if y > h * 0.7:  # hills
        if y > h * 0.7 + 6 * math.sin(x / 11.0) + 4:
            return (40, 70 + 20 * math.sin(x / 7.0), 45)
    return sky


def badge(x, y):
    w, h = 64, 48
    if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
        return (30, 30, 30)
    if abs((x - w / 2) / 20.0) + abs((y - h / 2) / 16.0) < 1:
        return (220, 40, 60)
    return (250, 245, 230)


def backdrop(x, y):
    w, h = 96, 72
    check = ((x // 12) + (y // 12)) % 2
    base = 200 + 30 * check
    return (base - 60 * y / h, base - 30 * y / h, base)


write_bmp("sunset.bmp", 128, 96, sunset)
write_bmp("badge.bmp", 64, 48, badge)
write_bmp("backdrop.bmp", 96, 72, backdrop)
