// The subdivision levels of the curve expansion, written once for a vector
// of doubles of any width: curve_expand.cpp instantiates it with pairs, and
// curve_levels_wide.cpp, built for processors with 256-bit vectors, with
// fours. Every lane runs the same operations in the same order as the pair
// code, so both widths give the same points bit for bit.
//
// This header is included by a file built with other instruction-set
// options: it must define nothing that the linker could merge with a
// definition from an ordinary file (no inline functions outside templates
// whose arguments differ by file, no standard library templates).
#pragma once

namespace geometry::detail {

// Points a level may hold: the expansion buffer's 2048, and slack for the
// widest vector running past the last chord and window.
inline constexpr int kLevelSlots = 2048 + 16;

// Weights of the scheme: these constants shape every curve of the system.
inline constexpr double kWeightBase = 0.28;
inline constexpr double kTurnWeight0 = 0.25;
inline constexpr double kTurnWeight2 = 0.055;
// Half chords are never taken shorter than this, so coincident points do
// not divide by zero.
inline constexpr double kMinHalfChord = 0.000001;

// Work area of the levels: the present points (each a float value held in a
// double) in one of two sets, the next level written into the other; the
// half chords with their inverses and the two estimates of each window.
struct LevelWork {
  alignas(32) double x[2][kLevelSlots];
  alignas(32) double y[2][kLevelSlots];
  alignas(32) double half[kLevelSlots];
  alignas(32) double inv[kLevelSlots];
  alignas(32) double e01x[kLevelSlots];
  alignas(32) double e01y[kLevelSlots];
  alignas(32) double e12x[kLevelSlots];
  alignas(32) double e12y[kLevelSlots];
  int current = 0;  // the set that holds the present points
};

// The `count` points of w.x[w.current], w.y[w.current] into out as floats
// (x, y pairs); nothing past them.
template <class Ops>
void LevelsWrite(const LevelWork& w, int count, float* out) {
  using V = typename Ops::V;
  constexpr int kWidth = int(sizeof(V) / sizeof(double));
  const double* x = w.x[w.current];
  const double* y = w.y[w.current];
  int i = 0;
  for (; i + kWidth <= count; i += kWidth)
    Ops::StoreFloatPairs(out + 2 * i, Ops::Load(x + i), Ops::Load(y + i));
  for (; i < count; ++i) {
    out[2 * i] = float(x[i]);
    out[2 * i + 1] = float(y[i]);
  }
}

// Runs `levels` levels of subdivision over the `present` points (at least
// three) of w.x[w.current], w.y[w.current]; each level puts a point in the
// middle of every chord. The last level writes its points into out as floats
// (x, y pairs; nothing past them), the levels before it into the work area.
// The number of points.
//
// Ops gives the vector type V and its Load, Store and Sqrt; FloatRound,
// each lane rounded to float and back; StoreBetween, the lanes of a and b
// stored alternately (a0 b0 a1 b1 ...); StoreFloatPairs, the lanes of x and
// y as floats, alternately; StoreFloatQuads, lane by lane the four values
// x y mx my as floats.
template <class Ops>
int LevelsRefine(LevelWork& w, int present, int levels, float* out) {
  using V = typename Ops::V;
  constexpr int kWidth = int(sizeof(V) / sizeof(double));
  const V minHalf = V{} + kMinHalfChord;
  for (int level = 0; level < levels; ++level) {
    const double* px = w.x[w.current];
    const double* py = w.y[w.current];
    double* sx = w.x[w.current];
    double* sy = w.y[w.current];
    // The vectors run past the last point: repeat it there.
    for (int i = present; i < present + kWidth + 1; ++i) {
      sx[i] = px[present - 1];
      sy[i] = py[present - 1];
    }
    // Each chord measured once.
    for (int i = 0; i + 1 < present; i += kWidth) {
      const V cx = Ops::Load(px + i + 1) - Ops::Load(px + i);
      const V cy = Ops::Load(py + i + 1) - Ops::Load(py + i);
      V h = Ops::Sqrt(cx * cx + cy * cy) * 0.5;
      h = h < minHalf ? minHalf : h;
      Ops::Store(w.half + i, h);
      Ops::Store(w.inv + i, 1.0 / h);
    }
    // The slack chords past the end are never read as real ones.
    for (int i = present - 1; i < present + kWidth; ++i) {
      w.half[i] = kMinHalfChord;
      w.inv[i] = 1.0 / kMinHalfChord;
    }

    // Each window of three present points estimates the middles of its two
    // chords.
    const int windows = present - 2;
    for (int i = 0; i < windows; i += kWidth) {
      const V p0x = Ops::Load(px + i), p0y = Ops::Load(py + i);
      const V p1x = Ops::Load(px + i + 1), p1y = Ops::Load(py + i + 1);
      const V p2x = Ops::Load(px + i + 2), p2y = Ops::Load(py + i + 2);
      const V h01 = Ops::Load(w.half + i), h12 = Ops::Load(w.half + i + 1);
      const V i01 = Ops::Load(w.inv + i), i12 = Ops::Load(w.inv + i + 1);
      const V c01x = p1x - p0x, c01y = p1y - p0y;
      const V c12x = p2x - p1x, c12y = p2y - p1y;
      const V r0112 = h01 * i12;  // h01 / h12
      const V r1201 = h12 * i01;  // h12 / h01
      const V rho = r0112 < r1201 ? r0112 : r1201;

      // B: h01 back from P1 along the following chord; D: middle of chord 01.
      const V bx = p1x - c12x * 0.5 * r0112, by = p1y - c12y * 0.5 * r0112;
      const V dx = (p0x + p1x) * 0.5, dy = (p0y + p1y) * 0.5;
      // F² = |D - B|² / h01²; F grows with the turn at P1.
      const V f2 = ((dx - bx) * (dx - bx) + (dy - by) * (dy - by)) * (i01 * i01);
      const V fw = kTurnWeight0 + kTurnWeight2 * f2;
      const V g = kWeightBase + (fw - kWeightBase) * rho;
      const V hm = kWeightBase * (1.0 - rho) * 0.5;
      // The shorter chord gets the larger weight.
      const V h = h01 >= h12 ? -hm : hm;
      const V w01 = g + h, w12 = g - h;
      Ops::Store(w.e01x + i, dx + w01 * (bx - dx));
      Ops::Store(w.e01y + i, dy + w01 * (by - dy));

      const V qx = p1x + c01x * 0.5 * r1201, qy = p1y + c01y * 0.5 * r1201;
      const V nx = (p1x + p2x) * 0.5, ny = (p1y + p2y) * 0.5;
      Ops::Store(w.e12x + i, nx + w12 * (qx - nx));
      Ops::Store(w.e12y + i, ny + w12 * (qy - ny));
    }

    // The next level: the present points with the new middles between
    // them, an inner chord's middle the average of the estimates of the two
    // windows that share it; every point rounded to float as it is stored.
    // The last level goes straight into out: a float of the rounded middle
    // is the float of the middle.
    if (level + 1 == levels) {
      out[0] = float(px[0]);
      out[1] = float(py[0]);
      out[2] = float(w.e01x[0]);
      out[3] = float(w.e01y[0]);
      int i = 1;
      for (; i + kWidth <= windows; i += kWidth) {
        const V mx = (Ops::Load(w.e01x + i) + Ops::Load(w.e12x + i - 1)) * 0.5;
        const V my = (Ops::Load(w.e01y + i) + Ops::Load(w.e12y + i - 1)) * 0.5;
        Ops::StoreFloatQuads(out + 4 * i, Ops::Load(px + i), Ops::Load(py + i), mx, my);
      }
      for (; i < windows; ++i) {
        out[4 * i] = float(px[i]);
        out[4 * i + 1] = float(py[i]);
        out[4 * i + 2] = float((w.e01x[i] + w.e12x[i - 1]) * 0.5);
        out[4 * i + 3] = float((w.e01y[i] + w.e12y[i - 1]) * 0.5);
      }
      out[4 * windows] = float(px[windows]);
      out[4 * windows + 1] = float(py[windows]);
      out[4 * windows + 2] = float(w.e12x[windows - 1]);
      out[4 * windows + 3] = float(w.e12y[windows - 1]);
      out[4 * windows + 4] = float(px[windows + 1]);
      out[4 * windows + 5] = float(py[windows + 1]);
      return 2 * present - 1;
    }
    // The vectors may write past the inner middles; the last three points
    // are written after them.
    double* tx = w.x[1 - w.current];
    double* ty = w.y[1 - w.current];
    tx[0] = px[0];
    ty[0] = py[0];
    tx[1] = float(w.e01x[0]);
    ty[1] = float(w.e01y[0]);
    for (int i = 1; i < windows; i += kWidth) {
      const V mx = Ops::FloatRound((Ops::Load(w.e01x + i) + Ops::Load(w.e12x + i - 1)) * 0.5);
      const V my = Ops::FloatRound((Ops::Load(w.e01y + i) + Ops::Load(w.e12y + i - 1)) * 0.5);
      Ops::StoreBetween(tx + 2 * i, Ops::Load(px + i), mx);
      Ops::StoreBetween(ty + 2 * i, Ops::Load(py + i), my);
    }
    tx[2 * windows] = px[windows];
    ty[2 * windows] = py[windows];
    tx[2 * windows + 1] = float(w.e12x[windows - 1]);
    ty[2 * windows + 1] = float(w.e12y[windows - 1]);
    tx[2 * windows + 2] = px[windows + 1];
    ty[2 * windows + 2] = py[windows + 1];
    present = 2 * present - 1;
    w.current = 1 - w.current;
  }
  LevelsWrite<Ops>(w, present, out);
  return present;
}

// The levels with 256-bit vectors (curve_levels_wide.cpp), the points
// written into out as LevelsRefine does (fewer than three points as they
// are); the number of points, 0 for a null out, -1 where that file was built
// without the vectors.
int LevelsRefineWide(LevelWork& w, int present, int levels, float* out);

}  // namespace geometry::detail
