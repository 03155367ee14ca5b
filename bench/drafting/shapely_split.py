"""shapely's split of the outline the design cut benchmark cuts: a closed
polygon of 1,000 sides on a circle of radius 100 split by the same
10-segment line (11 points, slightly wavy); prints the median of 5 runs of
the split and of the shift of one side, in milliseconds."""
import math
import statistics
import sys
import timeit

try:
    from shapely import affinity
    from shapely.geometry import LineString, Polygon
    from shapely.ops import split
except ImportError:
    sys.exit(77)

n = 1000
outline = Polygon([(100 * math.cos(2 * math.pi * i / n), 100 * math.sin(2 * math.pi * i / n))
                   for i in range(n)])
cutter = LineString([(-120 + 24 * k, 5 * math.sin(k)) for k in range(11)])


def run():
    parts = split(outline, cutter).geoms
    affinity.translate(parts[0], 0, 3)


number = 50
times = [t / number * 1000 for t in timeit.repeat(run, number=number, repeat=5)]
print("shapely split and shift: %.3f ms (median of 5)" % statistics.median(times))
