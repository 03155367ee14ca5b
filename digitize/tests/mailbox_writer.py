#!/usr/bin/env python3
"""An example of an outside program that feeds tablet records to Quelmar.

While the main window is up and the digitizer link is the mailbox, the
program reads records from the file "digitizer.mbx" of its runtime folder.
This writer finds that file as any other program of the user would and puts
the records given on its command line into it, one after the other:

    mailbox_writer.py [--folder DIR] [--pause SECONDS] RECORD...

The file is 48 bytes, little-endian:

    offset  size  field
         0    30  the record text, as the tablet model sends it, no line end
        30     2  its length in bytes (1 to 30), signed
        32     2  the sequence number, signed
        34     6  unused
        40     8  the main window's handle, left there by the program

A record is new when the sequence differs from the one the program last
took: write the text and the length first, then change the sequence. The
program looks at the mailbox between its waits and takes only the record
that is there when it looks, so a writer gives it time (--pause) before the
next one. Nothing else is written; the handle stays as the program left it.
"""

import mmap
import os
import stat
import struct
import sys
import time

MAILBOX_NAME = "digitizer.mbx"
MAILBOX_BYTES = 48
TEXT_BYTES = 30
LENGTH_AT = 30
SEQUENCE_AT = 32


def runtime_folder():
    """The program's runtime folder: $XDG_RUNTIME_DIR/quelmar when that is
    an absolute folder, else /tmp/quelmar-UID."""
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    if runtime.startswith("/") and os.path.isdir(runtime):
        return os.path.join(runtime, "quelmar")
    return "/tmp/quelmar-%d" % os.getuid()


def next_sequence(sequence):
    """The sequence after this one, as a signed 16-bit number; 0 is skipped."""
    n = (sequence + 1 + 32768) % 65536 - 32768
    return 1 if n == 0 else n


def put(box, record):
    text = record.encode("ascii")
    if not 1 <= len(text) <= TEXT_BYTES:
        raise ValueError("a record is 1 to %d bytes: %r" % (TEXT_BYTES, record))
    (sequence,) = struct.unpack_from("<h", box, SEQUENCE_AT)
    box[0:TEXT_BYTES] = text.ljust(TEXT_BYTES, b"\0")
    struct.pack_into("<h", box, LENGTH_AT, len(text))
    # The sequence last: a reader that sees it changed finds the record whole.
    struct.pack_into("<h", box, SEQUENCE_AT, next_sequence(sequence))


def main(argv):
    folder, pause, records = None, 0.2, []
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--folder" and args:
            folder = args.pop(0)
        elif a == "--pause" and args:
            pause = float(args.pop(0))
        else:
            records.append(a)
    path = os.path.join(folder or runtime_folder(), MAILBOX_NAME)
    # The program makes the file (the user's own, mode 0600); a writer only
    # opens it, and never through a link.
    try:
        fd = os.open(path, os.O_RDWR | os.O_NOFOLLOW)
    except OSError as e:
        print("%s: the program is not waiting for records (%s)" % (path, e.strerror),
              file=sys.stderr)
        return 1
    try:
        st = os.fstat(fd)
        if not stat.S_ISREG(st.st_mode) or st.st_uid != os.getuid() or st.st_size < MAILBOX_BYTES:
            print("%s: not a mailbox of this user" % path, file=sys.stderr)
            return 1
        with mmap.mmap(fd, MAILBOX_BYTES) as box:
            for k, record in enumerate(records):
                if k > 0:
                    time.sleep(pause)
                put(box, record)
            box.flush()
    except ValueError as e:
        print(e, file=sys.stderr)
        return 1
    finally:
        os.close(fd)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
