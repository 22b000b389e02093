#!/usr/bin/env python3
"""Case lines for probe.cpp: every pixel format, header variant and refusal, scan-line
placement, and random RLE, bit-field and uncompressed bitmaps."""
import random
import struct

random.seed(5)
PALETTE = [random.randrange(1 << 24) for _ in range(256)]
cases = []


def info(w, h, bits, compression=0, size_image=0, used=0, header=40, planes=1, masks=(),
         entries=None, core=False):
    if core:
        out = struct.pack('<IHHHH', 12, w & 0xFFFF, h & 0xFFFF, planes, bits)
        return out + b''.join(struct.pack('<I', c)[:3] for c in PALETTE[:entries or 0])
    out = struct.pack('<IiiHHIIiiII', header, w, h, planes, bits, compression, size_image, 0, 0,
                      used, 0)
    if header > 40:
        out = (out + struct.pack('<IIII', *(list(masks) + [0] * 4)[:4]) + bytes(header))[:header]
    else:
        out += b''.join(struct.pack('<I', m) for m in masks)
    if entries is None:
        entries = 1 << bits if bits <= 8 else 0
    return out + b''.join(struct.pack('<I', c) for c in PALETTE[:entries])


def add(name, header, bits, width, height, start=0, lines=None):
    lines = abs(height) if lines is None else lines
    cases.append(f"{name} {header.hex() or '-'} {bits.hex() or '-'} {width} {height} {start} {lines}")


def noise(n):
    return bytes(random.randrange(256) for _ in range(n))


def stride(w, bits):
    return (w * bits + 31) // 32 * 4


for bits in (1, 4, 8):
    for used in (0, 1, 2, 3, 16, 255, 256, 300, 70000):
        add(f"indexed{bits}_used{used}", info(7, 2, bits, used=used, entries=256),
            noise(stride(7, bits) * 2), 7, 2)
    add(f"indexed{bits}_core", info(5, 2, bits, core=True, entries=1 << bits), noise(16), 5, 2)
for bits in (16, 24, 32):
    for w in (1, 2, 3, 5, 8):
        add(f"plain{bits}_w{w}", info(w, 2, bits), noise(stride(w, bits) * 2), w, 2)
    add(f"plain{bits}_core", info(3, 2, bits, core=True), noise(32), 3, 2)
MASKS = [(0xF800, 0x7E0, 0x1F), (0x7C00, 0x3E0, 0x1F), (1, 2, 4), (3, 0xC, 0x30), (7, 0x38, 0x1C0),
         (0xFFF, 0xF000, 0xF0000), (0xF00F, 0x100, 0x200), (0x10000, 0xFF, 0xFF00),
         (0x3FF00000, 0xFFC00, 0x3FF), (0x80000000, 1, 2), (0xFF, 0xFF00, 0), (0x5555, 0xAAAA, 1)]
for bits in (16, 32):
    for i, m in enumerate(MASKS):
        for header in (40, 41, 52, 56, 108, 124):
            add(f"bitfields{bits}_{i}_h{header}", info(5, 2, bits, 3, header=header, masks=m),
                noise(stride(5, bits) * 2), 5, 2)
for bits in (1, 4, 8, 24):
    add(f"bitfields_at{bits}", info(3, 1, bits, 3, masks=(0xFF0000, 0xFF00, 0xFF)), noise(16), 3, 1)
for header in (0, 11, 13, 16, 39, 41, 52, 56, 64, 100, 108, 124, 200):
    add(f"header{header}", info(3, 1, 24, header=header), noise(16), 3, 1)
for planes in (0, 2, 30000):
    add(f"planes{planes}", info(3, 1, 24, planes=planes), noise(16), 3, 1)
for bits in (0, 2, 3, 5, 7, 9, 12, 15, 17, 31, 33, 48, 64):
    add(f"bitcount{bits}", info(3, 1, bits), noise(64), 3, 1)
for compression in (4, 5, 6, 7, 11, 0x80000000):
    add(f"compression{compression}", info(3, 1, 24, compression), noise(16), 3, 1)
add("rle8_at4", info(3, 1, 4, 1, 4), bytes([3, 1, 0, 1]), 3, 1)
add("rle4_at8", info(3, 1, 8, 2, 4), bytes([3, 1, 0, 1]), 3, 1)
add("rle8_topdown", info(3, -1, 8, 1, 4), bytes([3, 1, 0, 1]), 3, -1)
for w, h in ((0, 1), (-3, 1), (3, 0)):
    add(f"size{w}x{h}", info(w, h, 24), noise(16), 3, 1)
for h in (3, -3):
    for section in (3, -3, 2, -2, 5, -5):
        for start, lines in ((0, 3), (0, 1), (1, 1), (1, 5), (0, 5), (2, 2), (3, 1), (4, 1)):
            add(f"place_h{h}_s{section}_{start}_{lines}", info(2, h, 24), noise(8 * 6), 2,
                section, start, lines)
            add(f"placerle_h{h}_s{section}_{start}_{lines}", info(2, abs(h), 8, 1, 12),
                bytes([2, 1, 0, 0, 2, 2, 0, 0, 2, 3, 0, 1]), 2, section, start, lines)


def rle_stream(n, four):
    out = []
    while len(out) < n:
        r = random.random()
        if r < 0.35:
            out += [random.randrange(1, 12), random.randrange(256)]
        elif r < 0.5:
            out += [0, 0]
        elif r < 0.55:
            out += [0, 1]
        elif r < 0.7:
            out += [0, 2, random.randrange(8), random.randrange(4)]
        elif r < 0.9:
            k = random.randrange(3, 12)
            size = (k + 1) // 2 if four else k
            out += [0, k] + [random.randrange(256) for _ in range(size + (size & 1))]
        else:
            out += [random.randrange(256)]
    return bytes(out[:n])


for i in range(2000):
    four = random.random() < 0.5
    w, h = random.randrange(1, 10), random.randrange(1, 6)
    stream = rle_stream(random.randrange(0, 48), four) if i % 4 else noise(random.randrange(60))
    size = random.choice([len(stream), len(stream), 0, max(0, len(stream) - 5)])
    add(f"rle{4 if four else 8}_{i}",
        info(w, h, 4 if four else 8, 2 if four else 1, size, used=random.choice([0, 0, 3, 200])),
        stream, w, random.choice([h, h, -h, h + 1]))
for i in range(1000):
    w, h = random.randrange(1, 12), random.choice([1, 2, 3, 4, -1, -2, -3])
    section = random.choice([h, h, -h, abs(h) + 1])
    width = random.choice([w, w, 1, w + 2])
    start, lines = random.choice([0, 0, 0, 1]), random.choice([abs(h), abs(h), 1, abs(h) + 2])
    if random.random() < 0.4:
        bits = random.choice([16, 32])
        masks = [random.randrange(1, 1 << bits) for _ in range(3)]
        add(f"fields{i}", info(w, h, bits, 3, header=random.choice([40, 52, 56, 108, 124]),
                               masks=masks), noise(stride(w, bits) * abs(h)), width, section, start,
            lines)
    else:
        bits = random.choice([1, 4, 8, 16, 24, 32])
        used = random.choice([0, 0, 1, 2, 17, 256, 257])
        add(f"plain{i}", info(w, h, bits, used=used, entries=min(256, max(used, 1 << bits if bits <= 8 else 0))),
            noise(stride(w, bits) * (abs(h) + 2)), width, section, start, lines)
print("\n".join(cases))
