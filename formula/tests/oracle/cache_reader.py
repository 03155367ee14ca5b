#!/usr/bin/python3
"""Reads a block data file written through the block file cache with
Python's struct, independently of the program's own readers.

    cache_reader.py FILE OFFSET:FORMAT ...

Prints "length N" (the file's size in bytes), then one line per field list:
the values struct.unpack_from(FORMAT, data, OFFSET) gives, blank-separated:
integers as they are, reals as "%g", byte strings in hex. A field list that
passes the end of the file prints "short".
"""
import struct
import sys


def shown(value):
    if isinstance(value, bytes):
        return value.hex()
    if isinstance(value, float):
        return "%g" % value
    return str(value)


def main(argv):
    with open(argv[1], "rb") as f:
        data = f.read()
    print("length %d" % len(data))
    for spec in argv[2:]:
        offset, fmt = spec.split(":", 1)
        try:
            values = struct.unpack_from(fmt, data, int(offset))
        except struct.error:
            print("short")
            continue
        print(" ".join(shown(v) for v in values))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
