"""Reads an ease file as its layout says: 2,000 little-endian 4-byte floats,
nothing else (no records, no shorts). The input file names the ease file;
prints the byte count, then size, block, slot and value of every entry
that is not zero."""
import struct
import sys

with open(sys.argv[1]) as f:
    path = f.read().strip()
with open(path, "rb") as f:
    data = f.read()
print(len(data))
if len(data) != 8000:
    sys.exit(1)
values = struct.unpack("<2000f", data)
for i, v in enumerate(values):
    if v != 0.0:
        size, rest = divmod(i, 20)
        block, slot = divmod(rest, 5)
        print(size + 1, block + 1, slot + 1, repr(v))
