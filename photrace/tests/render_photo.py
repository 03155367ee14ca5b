#!/usr/bin/python3
"""Renders a synthetic photograph of pattern pieces lying on the reference
sheet, seen through the photo digitizer's camera model (pinhole, principal
point at the photograph's centre, radial distortion k1, k2), by inverse
mapping with supersampling.  Writes the photograph and a truth file:

  camera f k1 k2 r11 .. r33 t1 t2 t3     (sheet in mm, origin at the lattice centre)
  size W H
  point i j u v band visible             (every lattice point, photograph pixels)
  piece n x1 y1 c1 .. xn yn cn           (vertices in mm from the lattice's top-left,
                                          c: clear of the printed squares)

Usage: render_photo.py SHEET OUT_IMAGE OUT_TRUTH key=value ...
keys: seed width height angle (in-plane, degrees) tilt (degrees) tiltaxis
(degrees) k1 k2 blur (sigma) noise (sigma) quality (JPEG) pieces (0 none, 1 or 2 two layouts)
supersample
"""
import math
import sys

import cv2
import numpy as np


def read_sheet(path):
    sheet = {}
    for line in open(path):
        line = line.split('#', 1)[0].split()
        if line:
            sheet[line[0]] = [float(v) for v in line[1:]]
    return sheet


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def main():
    sheet_path, out_image, out_truth = sys.argv[1:4]
    opt = dict(seed=1, width=2000, height=1500, angle=0.0, tilt=0.0, tiltaxis=0.0, k1=0.0,
               k2=0.0, blur=0.0, noise=0.0, quality=0, pieces=1, supersample=3, optics=0.6, sensor=1.0)
    for kv in sys.argv[4:]:
        k, v = kv.split('=')
        opt[k] = float(v)
    rng = np.random.default_rng(int(opt['seed']))
    W, H = int(opt['width']), int(opt['height'])
    sheet = read_sheet(sheet_path)
    nc, nr = int(sheet['lattice_columns'][0]), int(sheet['lattice_rows'][0])
    cw, ch = sheet['cell_mm']
    band_rows = set(int(v) for v in sheet['band_rows'])
    band_cols = set(int(v) for v in sheet['band_columns'])
    parity = int(sheet['square_black_parity'][0])
    margin = sheet['paper_margin_mm'][0]

    def is_band(i, j):
        return i in band_rows or j in band_cols

    # Square (c, r): top-left corner at lattice point (c, r), c from -1.
    black = np.zeros((nr + 1, nc + 1), dtype=bool)
    printed = np.zeros((nr + 1, nc + 1), dtype=bool)
    for r in range(-1, nr):
        for c in range(-1, nc):
            corners = [(r, c), (r, c + 1), (r + 1, c), (r + 1, c + 1)]
            if any(0 <= i < nr and 0 <= j < nc and is_band(i, j) for i, j in corners):
                printed[r + 1, c + 1] = True
                black[r + 1, c + 1] = (c + r) % 2 == parity

    # Pattern pieces: convex polygons in mm, some over band markers.
    pieces = []
    if opt['pieces']:
        # A large piece in the middle, one over the band's top-left corner
        # and one over its bottom-left corner (markers hidden there).
        pieces.append([(150, 400), (700, 360), (760, 900), (200, 980)])
        pieces.append([(830, 330), (1100, 300), (1130, 760), (860, 820)])
        if opt['pieces'] == 1:
            pieces.append([(-30, -30), (260, -10), (240, 190), (-10, 210)])
            pieces.append([(-30, 1150), (180, 1140), (200, 1320), (-20, 1330)])
        else:
            # The second layout keeps the first column of markers in sight
            # (a quarter-turned sheet is recognised by its 17 columns): the
            # top-right corner and a stretch of the last row are hidden.
            pieces.append([(1090, -30), (1400, -30), (1400, 170), (1100, 190)])
            pieces.append([(500, 1215), (800, 1212), (810, 1330), (490, 1335)])
        for p in pieces:
            jitter = rng.uniform(-15, 15, size=(len(p), 2))
            p[:] = [(x + dx, y + dy) for (x, y), (dx, dy) in zip(p, jitter)]

    # Camera: sheet frame in mm with its origin at the lattice centre, y down.
    cx, cy = nc * cw / 2, nr * ch / 2
    R = rot_x(0) @ rot_z(math.radians(opt['angle']))
    if opt['tilt']:
        axis = math.radians(opt['tiltaxis'])
        R = rot_z(axis) @ rot_x(math.radians(opt['tilt'])) @ rot_z(-axis) @ R
    k1, k2 = opt['k1'], opt['k2']
    f = 0.9 * (W + H) / 2 * (1 + rng.uniform(-0.1, 0.1))
    shift = rng.uniform(-0.02, 0.02, size=2)

    def project(pts, t):
        pc = pts @ R.T + t
        xp, yp = pc[:, 0] / pc[:, 2], pc[:, 1] / pc[:, 2]
        r2 = xp * xp + yp * yp
        d = (k2 * r2 + k1) * r2 + 1
        return np.stack([f * d * xp + W / 2, f * d * yp + H / 2], axis=1), pc[:, 2]

    ext = np.array([[x, y, 0.0] for x in (-40 - cx, nc * cw + 40 - cx)
                    for y in (-40 - cy, nr * ch + 40 - cy)])
    edge = np.concatenate([np.stack([np.linspace(a[0], b[0], 50), np.linspace(a[1], b[1], 50),
                                     np.zeros(50)], axis=1)
                           for a, b in [(ext[0], ext[1]), (ext[1], ext[3]), (ext[3], ext[2]),
                                        (ext[2], ext[0])]])
    lo, hi = 100.0, 1e6
    for _ in range(60):
        tz = math.sqrt(lo * hi)
        t = np.array([shift[0] * tz, shift[1] * tz, tz])
        uv, z = project(edge, t)
        inside = (z > 0).all() and (uv[:, 0] > 0.03 * W).all() and (uv[:, 0] < 0.97 * W).all() \
            and (uv[:, 1] > 0.03 * H).all() and (uv[:, 1] < 0.97 * H).all()
        if inside:
            hi = tz
        else:
            lo = tz
    tz = hi
    t = np.array([shift[0] * tz, shift[1] * tz, tz])
    t = t - R @ np.array([0.0, 0.0, 0.0])

    # Inverse mapping: the sheet point seen by each sample of each pixel.
    Hs = np.column_stack([R[:, 0], R[:, 1], t])
    Hinv = np.linalg.inv(Hs)
    ss = int(opt['supersample'])
    offsets = [(a + 0.5) / ss - 0.5 for a in range(ss)]
    paper = np.array([235.0, 235.0, 235.0])
    ink = np.array([25.0, 25.0, 25.0])
    table = np.array([100.0, 110.0, 120.0])
    piece_colour = np.array([90.0, 160.0, 210.0])
    palette = np.array([table, paper, ink, piece_colour]).astype(np.int16)
    # Each piece's bounds, a millimetre wider than its corners.
    piece_boxes = [(min(x for x, _ in p) - 1, min(y for _, y in p) - 1,
                    max(x for x, _ in p) + 1, max(y for _, y in p) + 1) for p in pieces]
    image = np.zeros((H, W, 3), dtype=np.float32)

    # The lens's radius from the undistorted one, and back by Newton's
    # method.  Without k2 its terms are left out, as they add exactly zero,
    # so a render stays the same to the bit while taking a fraction of the
    # time.
    def distort(r):
        if k2:
            return r * (1 + k1 * r * r + k2 * r ** 4)
        return r * (1 + k1 * r * r)

    def undistort(rd):
        r = rd.copy()
        if not (k1 or k2):
            return r
        # Each sample follows its own iteration; one that a step no longer
        # moves has reached its fixed point and leaves the working set.
        flat, target = r.reshape(-1), rd.reshape(-1)
        moving = np.arange(flat.size)
        for _ in range(12):
            x = flat[moving]
            if k2:
                dg = 1 + 3 * k1 * x * x + 5 * k2 * x ** 4
            else:
                dg = 1 + 3 * k1 * x * x
            following = x - (distort(x) - target[moving]) / np.where(np.abs(dg) < 1e-9, 1e-9, dg)
            flat[moving] = following
            moving = moving[following != x]
            if moving.size == 0:
                break
        return r
    xs = np.arange(W, dtype=np.float64)
    chunk = max(1, 2000000 // (W * ss * ss))
    for y0 in range(0, H, chunk):
        ys = np.arange(y0, min(H, y0 + chunk), dtype=np.float64)
        acc = np.zeros((len(ys), W, 3), dtype=np.int16)
        for oy in offsets:
            for ox in offsets:
                U, V = np.meshgrid(xs + ox, ys + oy)
                xd, yd = (U - W / 2) / f, (V - H / 2) / f
                if k1 or k2:
                    rd = np.sqrt(xd * xd + yd * yd)
                    r = undistort(rd)
                    scale = np.where(rd > 0, r / np.where(rd > 0, rd, 1), 1.0)
                    xn, yn = xd * scale, yd * scale
                    valid = np.abs(distort(r) - rd) < 1e-9
                else:
                    # A lens without distortion maps every sample to itself.
                    xn, yn = xd, yd
                    valid = np.ones(xd.shape, dtype=bool)
                hx = Hinv[0, 0] * xn + Hinv[0, 1] * yn + Hinv[0, 2]
                hy = Hinv[1, 0] * xn + Hinv[1, 1] * yn + Hinv[1, 2]
                hw = Hinv[2, 0] * xn + Hinv[2, 1] * yn + Hinv[2, 2]
                valid &= hw > 0
                sx = hx / np.where(hw == 0, 1, hw) + cx
                sy = hy / np.where(hw == 0, 1, hw) + cy
                # What each sample sees, as an index into the palette: one
                # gather per sample instead of a masked write per colour.
                seen = np.zeros(sx.shape, dtype=np.uint8)
                on_paper = valid & (sx > -margin) & (sx < nc * cw + margin) & \
                    (sy > -margin) & (sy < nr * ch + margin)
                seen[on_paper] = 1
                c = np.floor((sx - cw / 2) / cw).astype(np.int64)
                rr = np.floor((sy - ch / 2) / ch).astype(np.int64)
                ok = on_paper & (c >= -1) & (c < nc) & (rr >= -1) & (rr < nr)
                cc, rc = np.clip(c + 1, 0, nc), np.clip(rr + 1, 0, nr)
                seen[ok & printed[rc, cc] & black[rc, cc]] = 2
                for p, (left, top, right, bottom) in zip(pieces, piece_boxes):
                    # Only samples near the piece can lie inside it.
                    near = np.nonzero(on_paper & (sx > left) & (sx < right) &
                                      (sy > top) & (sy < bottom))
                    px, py = sx[near], sy[near]
                    inside = np.ones(px.shape, dtype=bool)
                    n = len(p)
                    for k in range(n):
                        (x1, y1), (x2, y2) = p[k], p[(k + 1) % n]
                        inside &= (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1) > 0
                    seen[near[0][inside], near[1][inside]] = 3
                acc += palette[seen]
        image[y0:y0 + len(ys)] = acc.astype(np.float64) / (ss * ss)

    # Uneven light: a mild brightness gradient across the photograph.
    gx = np.linspace(0.92, 1.04, W)[None, :, None]
    image *= gx
    # The lens never draws a perfectly sharp edge; blur adds defocus on top.
    sigma = math.hypot(opt['optics'], opt['blur'])
    if sigma > 0:
        image = cv2.GaussianBlur(image, (0, 0), sigma)
    # Every sensor adds some noise; noise adds more.
    sigma = math.hypot(opt['sensor'], opt['noise'])
    if sigma > 0:
        image += rng.normal(0, sigma, size=image.shape)
    out = np.clip(np.rint(image), 0, 255).astype(np.uint8)
    if opt['quality'] > 0:
        cv2.imwrite(out_image, out, [cv2.IMWRITE_JPEG_QUALITY, int(opt['quality'])])
    else:
        cv2.imwrite(out_image, out)

    with open(out_truth, 'w') as fh:
        fh.write('camera %.12g %.12g %.12g %s %s\n' % (
            f, k1, k2, ' '.join('%.15g' % v for v in R.flatten()),
            ' '.join('%.15g' % v for v in t)))
        fh.write('size %d %d\n' % (W, H))
        pts = np.array([[(j + 0.5) * cw - cx, (i + 0.5) * ch - cy, 0.0]
                        for i in range(nr) for j in range(nc)])
        uv, z = project(pts, t)
        for idx, (u, v) in enumerate(uv):
            i, j = divmod(idx, nc)
            mx, my = (j + 0.5) * cw, (i + 0.5) * ch
            clear = True
            for p in pieces:
                n = len(p)
                dist = []
                inside = True
                for k in range(n):
                    (x1, y1), (x2, y2) = p[k], p[(k + 1) % n]
                    cross = (x2 - x1) * (my - y1) - (y2 - y1) * (mx - x1)
                    length = math.hypot(x2 - x1, y2 - y1)
                    inside &= cross > 0
                    # Distance to the edge segment.
                    tt = max(0, min(1, ((mx - x1) * (x2 - x1) + (my - y1) * (y2 - y1)) /
                                    (length * length)))
                    dist.append(math.hypot(mx - x1 - tt * (x2 - x1), my - y1 - tt * (y2 - y1)))
                if inside or min(dist) < 0.45 * cw:
                    clear = False
            in_photo = 40 <= u < W - 40 and 40 <= v < H - 40 and z[idx] > 0
            fh.write('point %d %d %.6f %.6f %d %d\n' % (
                i, j, u, v, int(is_band(i, j)), int(is_band(i, j) and clear and in_photo)))
        # A vertex is checked in the output when it lies inside the lattice's
        # cells, clear of every printed square.
        def clean_vertex(x, y):
            if not (15 <= x <= nc * cw - 15 and 15 <= y <= nr * ch - 15):
                return False
            for r in range(-1, nr):
                for c in range(-1, nc):
                    if printed[r + 1, c + 1]:
                        x0, y0 = cw / 2 + c * cw, ch / 2 + r * ch
                        if x0 - 12 < x < x0 + cw + 12 and y0 - 12 < y < y0 + ch + 12:
                            return False
            return True
        for p in pieces:
            fh.write('piece %d %s\n' % (len(p), ' '.join(
                '%.6f %.6f %d' % (x, y, int(clean_vertex(x, y))) for x, y in p)))


if __name__ == '__main__':
    main()
