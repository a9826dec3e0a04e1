#!/usr/bin/env python3
"""Compares two folders of PNG frames of the same seeded run (real_scene_bench --capture-dir),
frame by frame: the largest channel difference, how many pixels differ by more than the
tolerance, and the mean difference. Exit status 1 when a frame differs beyond the tolerance.
Usage: bench/compare_frames.py BEFORE_DIR AFTER_DIR [TOLERANCE]   (standard library only)"""
import os, struct, sys, zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), path
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, b"".join(rows)


def main():
    before, after = sys.argv[1], sys.argv[2]
    tolerance = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    names = sorted(n for n in os.listdir(before) if n.endswith(".png"))
    worst, failed = 0, 0
    for name in names:
        w1, h1, c1, a = read_png(os.path.join(before, name))
        w2, h2, c2, b = read_png(os.path.join(after, name))
        if (w1, h1, c1) != (w2, h2, c2):
            print(f"{name}: size differs"); failed += 1; continue
        diffs = [abs(x - y) for x, y in zip(a, b)]
        top = max(diffs)
        over = sum(1 for i in range(0, len(diffs), c1) if max(diffs[i:i + c1]) > tolerance)
        mean = sum(diffs) / len(diffs)
        worst = max(worst, top)
        if over: failed += 1
        print(f"{name}: max {top}, pixels over {tolerance}: {over}, mean {mean:.4f}")
    print(f"{len(names)} frames, largest difference {worst}, {failed} frames beyond tolerance {tolerance}")
    return 1 if failed else 0


sys.exit(main())
