// Photographs of lattice-marker sheets made for the tests and benchmarks:
// nLong x nShort round dots on a plane, seen by a pinhole camera of focal
// length (w + h) / 2 at a tilt and an in-plane turn, with markers left out
// and clutter blobs beside the sheet; and the detection pipeline a program
// runs on such a photograph (binarise, label dark regions, centroids,
// lattice election).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "img/image.h"
#include "img/pixel_array.h"
#include "rastrum/analysis/filters.h"
#include "rastrum/analysis/lattice_point_group.h"
#include "rastrum/analysis/region_image.h"

namespace sheet_render {

struct SSheetView {
  int width = 1600, height = 1200;          // image size in pixels
  int nLong = 11, nShort = 8;               // markers along the long and short side
  double tilt = 0.0;                        // radians, about an axis in the sheet's plane
  double tiltAxis = 0.0;                    // direction of that axis in the plane, radians
  double turn = 0.0;                        // in-plane turn, radians
  double span = 0.6;                        // face-on width of the lattice over the image width
  double dotRadius = 0.2;                   // in pitches
  std::vector<std::array<int, 2>> missing;  // (i, j) markers left out
  std::vector<std::array<int, 2>> clutter;  // blob centres (pixels)
  std::vector<int> clutterRadius;           // blob radii (pixels)
};

// The camera: plane point (X, Y) in pitches, origin at the lattice middle,
// to image pixels.  H = K (r1 r2 t).
struct SCamera {
  double h[3][3];
  double inv[3][3];

  explicit SCamera(const SSheetView& v) {
    const double f = (v.width + v.height) / 2;
    const double cx = v.width / 2.0, cy = v.height / 2.0;
    // Rotation: tilt about (cos a, sin a, 0), then the turn about the axis
    // of view.
    const double ax = std::cos(v.tiltAxis), ay = std::sin(v.tiltAxis);
    const double c = std::cos(v.tilt), s = std::sin(v.tilt);
    const double t[3][3] = {{c + ax * ax * (1 - c), ax * ay * (1 - c), ay * s},
                            {ax * ay * (1 - c), c + ay * ay * (1 - c), -ax * s},
                            {-ay * s, ax * s, c}};
    const double ct = std::cos(v.turn), st = std::sin(v.turn);
    const double z[3][3] = {{ct, -st, 0}, {st, ct, 0}, {0, 0, 1}};
    double r[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        r[i][j] = 0;
        for (int k = 0; k < 3; ++k) r[i][j] += z[i][k] * t[k][j];
      }
    // Distance: the lattice spans `span` of the image width when face-on.
    const double distance = f * (v.nLong - 1) / (v.span * v.width);
    const double k[3][3] = {{f, 0, cx}, {0, f, cy}, {0, 0, 1}};
    const double m[3][3] = {
        {r[0][0], r[0][1], 0}, {r[1][0], r[1][1], 0}, {r[2][0], r[2][1], distance}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        h[i][j] = 0;
        for (int q = 0; q < 3; ++q) h[i][j] += k[i][q] * m[q][j];
      }
    const double det = h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1]) -
                       h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) +
                       h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
    inv[0][0] = (h[1][1] * h[2][2] - h[1][2] * h[2][1]) / det;
    inv[0][1] = (h[0][2] * h[2][1] - h[0][1] * h[2][2]) / det;
    inv[0][2] = (h[0][1] * h[1][2] - h[0][2] * h[1][1]) / det;
    inv[1][0] = (h[1][2] * h[2][0] - h[1][0] * h[2][2]) / det;
    inv[1][1] = (h[0][0] * h[2][2] - h[0][2] * h[2][0]) / det;
    inv[1][2] = (h[0][2] * h[1][0] - h[0][0] * h[1][2]) / det;
    inv[2][0] = (h[1][0] * h[2][1] - h[1][1] * h[2][0]) / det;
    inv[2][1] = (h[0][1] * h[2][0] - h[0][0] * h[2][1]) / det;
    inv[2][2] = (h[0][0] * h[1][1] - h[0][1] * h[1][0]) / det;
  }
  // Plane (pitches) to image; false behind the camera.
  bool Project(double X, double Y, double& u, double& v) const {
    const double w = h[2][0] * X + h[2][1] * Y + h[2][2];
    if (w <= 0) return false;
    u = (h[0][0] * X + h[0][1] * Y + h[0][2]) / w;
    v = (h[1][0] * X + h[1][1] * Y + h[1][2]) / w;
    return true;
  }
  // Image to plane; false where the ray misses the plane's front.
  bool BackProject(double u, double v, double& X, double& Y) const {
    const double w = inv[2][0] * u + inv[2][1] * v + inv[2][2];
    if (w <= 0) return false;
    X = (inv[0][0] * u + inv[0][1] * v + inv[0][2]) / w;
    Y = (inv[1][0] * u + inv[1][1] * v + inv[1][2]) / w;
    return true;
  }
};

// Plane position of marker (i, j): i along the long side, j along the short.
inline void MarkerPlane(const SSheetView& v, int i, int j, double& X, double& Y) {
  X = i - (v.nLong - 1) / 2.0;
  Y = j - (v.nShort - 1) / 2.0;
}

inline bool IsMissing(const SSheetView& v, int i, int j) {
  return std::find(v.missing.begin(), v.missing.end(), std::array<int, 2>{i, j}) != v.missing.end();
}

// The photograph: light grey paper, black dots and blobs.
inline CPixelArray Render(const SSheetView& v) {
  const SCamera cam(v);
  CPixelArray a;
  a.Resize(v.width, v.height);
  unsigned char* p = a.GetPixelPtr();
  std::fill(p, p + a.GetSize(), static_cast<unsigned char>(215));
  auto dark = [&](int x, int y) {
    unsigned char* q = p + (static_cast<long>(y) * v.width + x) * 3;
    q[0] = q[1] = q[2] = 25;
  };
  for (int j = 0; j < v.nShort; ++j)
    for (int i = 0; i < v.nLong; ++i) {
      if (IsMissing(v, i, j)) continue;
      double X, Y, u, w;
      MarkerPlane(v, i, j, X, Y);
      if (!cam.Project(X, Y, u, w)) continue;
      // Bounding box from the projected rim, then an exact test per pixel
      // centre on the plane.
      double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
      for (int k = 0; k < 16; ++k) {
        double ru, rv;
        const double a2 = k * 3.14159265358979 / 8;
        if (!cam.Project(X + v.dotRadius * std::cos(a2), Y + v.dotRadius * std::sin(a2), ru, rv))
          continue;
        x0 = std::min(x0, ru), x1 = std::max(x1, ru), y0 = std::min(y0, rv), y1 = std::max(y1, rv);
      }
      for (int y = std::max(0, int(y0) - 2); y <= std::min(v.height - 1, int(y1) + 2); ++y)
        for (int x = std::max(0, int(x0) - 2); x <= std::min(v.width - 1, int(x1) + 2); ++x) {
          double PX, PY;
          if (cam.BackProject(x, y, PX, PY) &&
              (PX - X) * (PX - X) + (PY - Y) * (PY - Y) <= v.dotRadius * v.dotRadius)
            dark(x, y);
        }
    }
  for (std::size_t b = 0; b < v.clutter.size(); ++b) {
    const int r = v.clutterRadius[b];
    const int cx = v.clutter[b][0], cy = v.clutter[b][1];
    for (int y = std::max(0, cy - r); y <= std::min(v.height - 1, cy + r); ++y)
      for (int x = std::max(0, cx - r); x <= std::min(v.width - 1, cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) dark(x, y);
  }
  return a;
}

// Where marker (i, j) should be found: its projected centre, or (-1, -1)
// when it was left out.
inline std::array<double, 2> Expected(const SSheetView& v, int i, int j) {
  if (IsMissing(v, i, j)) return {-1.0, -1.0};
  double X = 0, Y = 0, u = -1, w = -1;
  MarkerPlane(v, i, j, X, Y);
  SCamera(v).Project(X, Y, u, w);
  return {u, w};
}

// A random view: tilt up to maxTilt, turn within turnCentre +- maxTurn, up
// to two missing markers in any row or column (at most `maxMissing` in
// all), and up to `maxClutter` blobs beside the sheet.  About half the
// blobs (at most twelve) sit near lattice nodes two pitches outside the
// sheet, at most four on such a line, where the election takes them in and
// the sheet check has to drop them again; the others lie further out, near
// cell centres of the sheet's lattice where no node is near enough to take
// them in.  (Blobs that
// fit no node count against a centre: the election wants more than 80% of
// all candidates, or the lattice size, on its lattice.)
inline SSheetView RandomView(std::mt19937& rng, double maxTilt, double maxTurn, int maxMissing,
                             int maxClutter, double turnCentre = 0.0) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  SSheetView v;
  v.tilt = maxTilt * unit(rng);
  v.tiltAxis = 6.283185307179586 * unit(rng);
  v.turn = turnCentre + maxTurn * (2 * unit(rng) - 1);
  v.span = 0.5 + 0.15 * unit(rng);
  // Keep the lattice with two pitches around it inside the picture.
  for (int tries = 0; tries < 100; ++tries) {
    const SCamera cam(v);
    bool inside = true;
    for (double Y : {-(v.nShort + 3) / 2.0, (v.nShort + 3) / 2.0})
      for (double X : {-(v.nLong + 4) / 2.0, (v.nLong + 4) / 2.0}) {
        double u, w;
        inside = inside && cam.Project(X, Y, u, w) && u > 10 && w > 10 && u < v.width - 10 &&
                 w < v.height - 10;
      }
    if (inside) break;
    v.span *= 0.95;
  }
  const int missing = maxMissing > 0 ? static_cast<int>(rng() % (maxMissing + 1)) : 0;
  std::vector<int> perRow(v.nShort), perColumn(v.nLong);
  for (int k = 0, tries = 0; k < missing && tries < 1000; ++tries) {
    const int i = static_cast<int>(rng() % v.nLong), j = static_cast<int>(rng() % v.nShort);
    // Two missing markers close together can leave a marker whose four
    // nearest are two neighbours and a diagonal pair: a sheared lattice with
    // a wider spacing, which the centre search prefers and the sheet check
    // then empties (code 2).  Missing markers are kept three apart.
    bool close = false;
    for (const auto& m : v.missing)
      close = close || (std::abs(m[0] - i) <= 2 && std::abs(m[1] - j) <= 2);
    if (close || perRow[j] >= 2 || perColumn[i] >= 2) continue;
    v.missing.push_back({i, j});
    ++perRow[j], ++perColumn[i], ++k;
  }
  const int clutter = maxClutter > 0 ? static_cast<int>(rng() % (maxClutter + 1)) : 0;
  const SCamera cam(v);
  // Node lines two pitches outside the sheet: the row above it and the
  // columns beyond both short ends.  (One pitch out, a blob would complete
  // a cross around a border marker that lacks an inner neighbour; on both
  // long sides, the lines would span more along the short side than along
  // the long one.)
  std::vector<std::array<int, 2>> nodes;
  for (int i = -2; i < v.nLong + 2; ++i) nodes.push_back({i, -2});
  for (int j = 0; j < v.nShort; ++j)
    for (int i : {-2, v.nLong + 1}) nodes.push_back({i, j});
  std::shuffle(nodes.begin(), nodes.end(), rng);
  std::vector<int> onRow(v.nShort + 2), onColumn(v.nLong + 4);
  std::size_t next = 0;
  for (int k = 0; k < clutter / 2 && next < nodes.size(); ++next) {
    const int i = nodes[next][0], j = nodes[next][1];
    int& line = j == -2 ? onRow[0] : onColumn[i + 2];
    if (line >= 4) continue;
    double X, Y, u, w;
    MarkerPlane(v, i, j, X, Y);
    if (!cam.Project(X, Y, u, w) || u < 15 || w < 15 || u > v.width - 15 || w > v.height - 15)
      continue;
    ++line, ++k;
    v.clutter.push_back(
        {static_cast<int>(u + (rng() % 9) - 4.0), static_cast<int>(w + (rng() % 9) - 4.0)});
    v.clutterRadius.push_back(3 + static_cast<int>(rng() % 4));
  }
  // Near cell centres 1.5 pitches or more outside the sheet: about half a
  // pitch from the nodes both ways, kept where every node's image lies more than 40
  // pixels away along one axis at least (the election takes in points
  // within 30).
  std::vector<std::array<int, 2>> cells;
  for (int j = -6; j < v.nShort + 5; ++j)
    for (int i = -6; i < v.nLong + 5; ++i)
      if (i <= -2 || i >= v.nLong + 1 || j <= -2 || j >= v.nShort + 1) cells.push_back({i, j});
  std::shuffle(cells.begin(), cells.end(), rng);
  for (std::size_t c = 0; c < cells.size() && static_cast<int>(v.clutter.size()) < clutter; ++c) {
    double X, Y, x, y;
    MarkerPlane(v, cells[c][0], cells[c][1], X, Y);
    // Jittered, so that the blobs form no lattice of their own.
    const double jx = 0.3 + 0.4 * unit(rng), jy = 0.3 + 0.4 * unit(rng);
    if (!cam.Project(X + jx, Y + jy, x, y) || x < 15 || y < 15 || x > v.width - 15 ||
        y > v.height - 15)
      continue;
    bool fits = false;
    for (int j = cells[c][1] - 1; j <= cells[c][1] + 2; ++j)
      for (int i = cells[c][0] - 1; i <= cells[c][0] + 2; ++i) {
        double nx, ny, u, w;
        MarkerPlane(v, i, j, nx, ny);
        fits =
            fits || (cam.Project(nx, ny, u, w) && std::fabs(u - x) < 40 && std::fabs(w - y) < 40);
      }
    if (fits) continue;
    v.clutter.push_back({static_cast<int>(x), static_cast<int>(y)});
    v.clutterRadius.push_back(4 + static_cast<int>(rng() % 5));
  }
  return v;
}

// Dark pixels of a binarised picture are class 0.
class CDarkRegions : public CRegionImage {
 public:
  explicit CDarkRegions(const CPixelArray& binary) {
    Create(binary);
    SetProcessingArea(RECT{0, 0, binary.GetWidth(), binary.GetHeight()});
  }
  int GetPixelClass(int x, int y) const override { return m_bitmap.GetR(y, x) == 0 ? 0 : -1; }
};

// Binarise, label, centroids: the candidate marker centres.
inline C1DArray<C2DVector> FindCandidates(CPixelArray picture) {
  CBinarizeFilter(128).Filter(picture);
  CDarkRegions regions(picture);
  regions.SearchRegion(1);
  const C1DArray<CRegionInfo>& list = regions.GetRegionRect()[0];
  C1DArray<C2DVector> centres;
  centres.SetSize(list.GetSize());
  for (int i = 0; i < list.GetSize(); ++i) {
    const double n = list[i].GetNumPixel();
    centres[i] = C2DVector(list[i].GetSumX() / n, list[i].GetSumY() / n);
  }
  return centres;
}

}  // namespace sheet_render
