#!/usr/bin/env python3
"""Compares two window pictures of the same size (8-bit RGB or RGBA PNG, as
the benchmarks save them with QUELMAR_BENCH_SHOTS) pixel for pixel.

  compare_shots.py BEFORE.png AFTER.png

Prints the pixels that differ, the pixels drawn (not the background, taken
from the top left corner), and for each differing pixel how far away its
colour lies in the other picture: a pixel whose colour moved by one pixel
counts under 1, one that is gone from a background pixel's place counts
under the distance to its nearest pixel of that colour (up to 5; 99 beyond).
"""
import struct
import sys
import zlib


def load(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width, height, bpp = 8, b'', 0, 0, 0
    while pos + 8 <= len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body[:13])
            if depth != 8 or ctype not in (2, 6) or interlace != 0:
                sys.exit(f"{path}: only 8-bit RGB or RGBA pictures without interlace")
            bpp = 3 if ctype == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([bytes(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def distance(rows, width, height, x, y, colour):
    for r in range(6):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                u, v = x + dx, y + dy
                if 0 <= u < width and 0 <= v < height and rows[v][u] == colour:
                    return r
    return 99


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    w, h, a = load(sys.argv[1])
    w2, h2, b = load(sys.argv[2])
    if (w, h) != (w2, h2):
        sys.exit("the pictures differ in size")
    background = a[0][0]
    drawn = sum(1 for row in a for p in row if p != background)
    far = {}
    differing = 0
    for y in range(h):
        for x in range(w):
            if a[y][x] == b[y][x]:
                continue
            differing += 1
            d = 0
            if a[y][x] != background:
                d = max(d, distance(b, w, h, x, y, a[y][x]))
            if b[y][x] != background:
                d = max(d, distance(a, w, h, x, y, b[y][x]))
            far[d] = far.get(d, 0) + 1
    print(f"{differing} of {w * h} pixels differ ({drawn} drawn before);"
          f" by distance: {dict(sorted(far.items()))}")


if __name__ == '__main__':
    main()
