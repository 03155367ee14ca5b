"""The table both sides of the celmacro benchmark write: a check sheet of
measurements by size, the same on every run (seeded)."""
import random

COLUMNS = 12  # number, item name, ten sizes
ROWS = 141    # with the heading lines, the script has 2,000 lines
WIDTHS = [5.0, 15.0] + [9.0] * (COLUMNS - 2)


def column_letter(col):
    """1 -> A, 12 -> L."""
    return chr(ord("A") + col - 1)


def table(seed=59):
    rnd = random.Random(seed)
    heading = ["No.", "Item"] + ["Size %d" % s for s in range(1, COLUMNS - 1)]
    rows = []
    for r in range(ROWS):
        values = [round(rnd.uniform(10, 120), 2) for _ in range(COLUMNS - 2)]
        rows.append((r + 1, "寸法 %03d" % (r + 1), values))
    return heading, rows
