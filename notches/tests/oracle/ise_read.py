#!/usr/bin/env python3
"""Reads a notch grading file (".ise") from its documented layout alone:
2,000 little-endian 4-byte floats (block 1..4, size 1..100, five spacings:
index (block - 1) * 500 + (size - 1) * 5 + (k - 1)), then one little-endian
short, the block count; 8,002 bytes in all.

The argument names a text file holding the path of the grading file. Prints
the byte count, the block count, then "index value" for every float that is
not zero; exit status 2 when the size is not 8,002 bytes."""
import struct
import sys

with open(sys.argv[1]) as f:
    path = f.read().strip()
with open(path, "rb") as f:
    data = f.read()
print(len(data))
if len(data) != 8002:
    sys.exit(2)
values = struct.unpack("<2000f", data[:8000])
(blocks,) = struct.unpack("<h", data[8000:8002])
print(blocks)
for i, v in enumerate(values):
    if v != 0.0:
        print(i, repr(v))
