"""Independent check of a straight cut through a closed piece with shapely.

Each input line: n, the piece's n corners (x y), the cut line (x1 y1 x2 y2),
the side point (x y), the transform of the moving side (dx dy angle ox oy:
turned by angle degrees about (ox, oy), then shifted), then the staying
outline (m, m points) and the moving outline (k, k points) as the program
left them. Each output line: the area of shapely's staying side, of its
moving side, and the areas of the symmetric differences between the
program's outlines and shapely's (the moving side transformed).
Exit 77 when shapely is missing.
"""
import sys

try:
    from shapely import affinity
    from shapely.geometry import LineString, Point, Polygon
    from shapely.ops import split
except ImportError:
    sys.exit(77)


def points(values, n):
    return [(values[2 * i], values[2 * i + 1]) for i in range(n)]


def main(path):
    with open(path) as f:
        for line in f:
            v = [float(x) for x in line.split()]
            if not v:
                continue
            n = int(v[0])
            pos = 1
            piece = Polygon(points(v[pos:], n))
            pos += 2 * n
            x1, y1, x2, y2 = v[pos:pos + 4]
            pos += 4
            side = Point(v[pos], v[pos + 1])
            pos += 2
            dx, dy, angle, ox, oy = v[pos:pos + 5]
            pos += 5
            m = int(v[pos])
            staying = Polygon(points(v[pos + 1:], m))
            pos += 1 + 2 * m
            k = int(v[pos])
            moving = Polygon(points(v[pos + 1:], k))
            # The cut line reaches past the piece, as the program's does.
            ux, uy = x2 - x1, y2 - y1
            length = (ux * ux + uy * uy) ** 0.5
            ux, uy = ux / length, uy / length
            cutter = LineString([(x1 - 0.5 * ux, y1 - 0.5 * uy), (x2 + 0.5 * ux, y2 + 0.5 * uy)])
            parts = list(split(piece, cutter).geoms)
            if len(parts) != 2:
                print("-1 -1 -1 -1")
                continue
            # The side point's side of the cut line chooses the moving part.
            def side_of(p):
                return (x2 - x1) * (p.y - y1) - (y2 - y1) * (p.x - x1)
            s = side_of(side)
            mover = [p for p in parts if side_of(p.representative_point()) * s > 0]
            stayer = [p for p in parts if side_of(p.representative_point()) * s <= 0]
            if len(mover) != 1 or len(stayer) != 1:
                print("-1 -1 -1 -1")
                continue
            moved = affinity.translate(affinity.rotate(mover[0], angle, origin=(ox, oy)), dx, dy)
            print(stayer[0].area, mover[0].area,
                  stayer[0].symmetric_difference(staying).area,
                  moved.symmetric_difference(moving).area)


main(sys.argv[1])
