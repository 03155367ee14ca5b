// The Harris corner operator.  The picture is transposed once so that every
// grid of the run is indexed (x, y) with y running fastest: the response
// pass walks columns, and a window's column is then one contiguous run.
#include "rastrum/analysis/harris_operator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Finds corners in a colour picture by the Harris measure and returns them strongest first. The
// core run, the Execute that yields SFeaturePoint, makes a transposed grey copy, tests each
// pixel's grey gradient, weighs colour derivative products around those that pass, and thins the
// positive responses to local peaks. The other entry points reach it through RunCore and differ in
// how they cut the list: all corners, a share per tile, or the first few. Results are built aside
// and moved into the caller's array last, so a failed run leaves that array as it was.
const std::string kHarrisStage = "Harris";

// Corners by falling response; equal responses in no particular order.
void SortByResponse(std::vector<CHarrisOperator::SFeaturePoint>& corners) {
  std::sort(corners.begin(), corners.end(),
            [](const CHarrisOperator::SFeaturePoint& a, const CHarrisOperator::SFeaturePoint& b) {
              // The comparison must stay strict: std::sort requires that an element never orders
              // before itself, which >= would break on equal responses.
              return a.response > b.response;
            });
}

// Replaces `points` with the positions of the first k corners.
bool FillPositions(const std::vector<CHarrisOperator::SFeaturePoint>& corners, std::int64_t k,
                   C1DArray<C2DCoordinate>& points) {
  C1DArray<C2DCoordinate> out;
  // The caller must pass k no larger than corners.size(), since the loop below indexes without a
  // check.
  if (!out.SetSize(static_cast<int>(k))) return false;
  for (int i = 0; i < static_cast<int>(k); ++i)
    out[i] = C2DCoordinate(corners[static_cast<size_t>(i)].x, corners[static_cast<size_t>(i)].y,
                           ECS_NONE);
  points = std::move(out);
  return true;
}

// The corners of one core run, as a vector.
bool RunCore(const CHarrisOperator& op, const CPixelArray& image, const SHarrisOption& option,
             std::vector<CHarrisOperator::SFeaturePoint>& corners) {
  // A fresh array is needed because the core leaves its output alone when it finds nothing; the
  // callers read an empty vector as no corners.
  C1DArray<CHarrisOperator::SFeaturePoint> found;
  if (!op.Execute(image, found, option)) return false;
  corners.assign(found.GetData(), found.GetData() + found.GetSize());
  return true;
}

}  // namespace

// Stores pixel (x, y) at x * h + y, so a column is contiguous; the gradient test in Execute steps
// by h on this layout. The source is read as packed rows of three bytes with red last, hence
// row[2] goes first to GetGrayValue.
bool CHarrisOperator::FilterToGray(const CPixelArray& image, C2DArray<unsigned char>& grey) const {
  const int w = image.GetWidth(), h = image.GetHeight();
  if (w <= 0 || h <= 0) return false;
  if (!grey.SetSize(w, h)) return false;
  const unsigned char* row = image.GetPixelPtr();
  unsigned char* g = grey.GetData();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x, row += 3)
      g[static_cast<size_t>(x) * h + y] =
          static_cast<unsigned char>(GetGrayValue(row[2], row[1], row[0]));
  }
  return true;
}

double CHarrisOperator::GetProbabilityDensityForGussianDistribution(double sigma, double x,
                                                                    double y) const {
  // A zero sigma comes from a window radius of 0, whose window is one pixel; weight 1 avoids
  // dividing by zero.
  if (sigma == 0.0) return 1.0;
  const double s = sigma * sigma;
  return std::exp(((x * x + y * y) / (2.0 * s)) * (-1.0)) * (1.0 / (s * rastrum_const::kTwoPi));
}

// The core run. False for negative radii, a picture no larger than the window, a failed allocation
// in the arrays or a progress callback that answers false. True with `points` untouched when there
// are no corners, so callers must not take true to mean that some were found.
bool CHarrisOperator::Execute(const CPixelArray& image, C1DArray<SFeaturePoint>& points,
                              SHarrisOption option) const {
  const int r = option.windowRadius, p = option.suppressRadius;
  const double t = option.sobelThreshold;
  const std::int64_t w = image.GetWidth(), h = image.GetHeight();
  if (r < 0 || p < 0) return false;
  const std::int64_t n = 2 * static_cast<std::int64_t>(r) + 1;
  if (w <= n || h <= n) return false;

  // The window edge lies 1.645 sigma from the centre: radius 2 gives sigma of about 1.216 and a
  // centre weight of about 0.108. The weights are not scaled to sum to 1, which does not matter to
  // the sign test in `keep`.
  const double sigma = static_cast<unsigned int>(r) / 1.645;
  std::vector<double> weight(static_cast<size_t>(n * n));
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j)
      weight[static_cast<size_t>((i + r) * n + (j + r))] =
          GetProbabilityDensityForGussianDistribution(sigma, i, j);

  C2DArray<unsigned char> grey;
  if (!FilterToGray(image, grey)) return false;

  // The colour derivatives of every inner pixel, as the three product sums
  // over the channels (integers, so the weighted sums below come out as if
  // each window were differentiated anew).  Stored by columns; the border
  // cells are never read and stay unset, as do the responses of pixels that
  // are not candidates.
  struct SProducts {
    // int is wide enough: one difference is at most 3 * 255 = 765, so a sum over three channels
    // stays within 3 * 765 * 765 = 1755675.
    int xx, xy, yy;
  };
  const size_t hs = static_cast<size_t>(h);
  const size_t cells = static_cast<size_t>(w) * hs;
  std::unique_ptr<SProducts[]> products(new SProducts[cells]);
  {
    const unsigned char* pixels = image.GetPixelPtr();
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(w) * 3;
    // The outermost pixels are left out because each derivative reads all eight neighbours.
    for (std::int64_t y = 1; y + 1 < h; ++y) {
      const unsigned char* c = pixels + y * row + 3;
      for (std::int64_t x = 1; x + 1 < w; ++x, c += 3) {
        const unsigned char* up = c - row;
        const unsigned char* down = c + row;
        int pxx = 0, pxy = 0, pyy = 0;
        for (int k = 0; k < 3; ++k) {
          const int dx =
              (up[k + 3] + c[k + 3] + down[k + 3]) - (up[k - 3] + c[k - 3] + down[k - 3]);
          const int dy = (down[k - 3] + down[k] + down[k + 3]) - (up[k - 3] + up[k] + up[k + 3]);
          pxx += dx * dx;
          pxy += dx * dy;
          pyy += dy * dy;
        }
        products[static_cast<size_t>(x) * hs + static_cast<size_t>(y)] = {pxx, pxy, pyy};
      }
    }
  }

  // Left unset on purpose: a response may be read only where `candidate` is 1, and `keep` writes
  // both together.
  std::unique_ptr<double[]> response(new double[cells]);
  std::vector<unsigned char> candidate(cells, 0);
  std::vector<unsigned char> gate(hs, 0);
  // The weighted sums of one window; two neighbouring windows are summed
  // side by side (the same order of additions for each).
  auto window = [&](std::int64_t x, std::int64_t y, double sum[3]) {
    double a = 0.0, b = 0.0, c = 0.0;
    const double* wt = weight.data();
    for (std::int64_t i = -r; i <= r; ++i) {
      // Points to the top cell of one window column. The weights were filled column by column in
      // the same order, so a single running pointer serves the whole window.
      const SProducts* q = &products[static_cast<size_t>((x + i) * h + y - r)];
      for (std::int64_t j = 0; j < n; ++j, ++wt) {
        a += *wt * static_cast<double>(q[j].xx);
        b += *wt * static_cast<double>(q[j].xy);
        c += *wt * static_cast<double>(q[j].yy);
      }
    }
    sum[0] = a;
    sum[1] = b;
    sum[2] = c;
  };
  auto twoWindows = [&](std::int64_t x, std::int64_t y, double s0[3], double s1[3]) {
    double a0 = 0.0, b0 = 0.0, c0 = 0.0, a1 = 0.0, b1 = 0.0, c1 = 0.0;
    const double* wt = weight.data();
    for (std::int64_t i = -r; i <= r; ++i) {
      const SProducts* q = &products[static_cast<size_t>((x + i) * h + y - r)];
      // The second window is the first moved down one pixel, so it reads q[j + 1] with the same
      // weight. The caller makes sure that y + 1 is still below endY, which keeps the last read at
      // row h - 2.
      for (std::int64_t j = 0; j < n; ++j, ++wt) {
        a0 += *wt * static_cast<double>(q[j].xx);
        b0 += *wt * static_cast<double>(q[j].xy);
        c0 += *wt * static_cast<double>(q[j].yy);
        a1 += *wt * static_cast<double>(q[j + 1].xx);
        b1 += *wt * static_cast<double>(q[j + 1].xy);
        c1 += *wt * static_cast<double>(q[j + 1].yy);
      }
    }
    s0[0] = a0, s0[1] = b0, s0[2] = c0;
    s1[0] = a1, s1[1] = b1, s1[2] = c1;
  };
  auto keep = [&](std::int64_t x, std::int64_t y, const double s[3]) {
    // Determinant minus 0.04 times the squared trace. Sums (10, 0, 10) give 100 - 16 = 84, a
    // corner; an edge with (10, 0, 0) gives 0 - 4 = -4 and is dropped.
    const double value = (s[0] * s[2] - s[1] * s[1]) - ((s[0] + s[2]) * 0.04) * (s[0] + s[2]);
    if (value > 0.0) {
      const size_t at = static_cast<size_t>(x * h + y);
      response[at] = value;
      candidate[at] = 1;
    }
  };
  // These bounds keep every window on cells 1 to w - 2 and 1 to h - 2, the only ones with
  // products. A picture 2r + 2 wide has no column at all and ends without corners.
  const std::int64_t firstX = r + 1, endX = w - r - 1, firstY = r + 1, endY = h - r - 1;
  const unsigned char* g = grey.GetData();
  for (std::int64_t x = firstX; x < endX; ++x) {
    // The gradient test of the column (the grey differences of GetSobelValue).
    const unsigned char* gl = g + (x - 1) * h;
    const unsigned char* gc = gl + h;
    const unsigned char* gr = gc + h;
    for (std::int64_t y = firstY; y < endY; ++y) {
      const int gx = (gr[y - 1] + gr[y] + gr[y + 1]) - (gl[y - 1] + gl[y] + gl[y + 1]);
      const int gy = (gl[y + 1] + gc[y + 1] + gr[y + 1]) - (gl[y - 1] + gc[y - 1] + gr[y - 1]);
      // Cheap test that spares flat areas the window sums. With t = 14, a straight vertical step
      // of 30 grey levels gives 90 / 6 = 15 and passes; a step of 28 gives exactly 14 and does
      // not.
      gate[static_cast<size_t>(y)] = (std::abs(gx) + std::abs(gy)) / 6.0 > t;
    }
    for (std::int64_t y = firstY; y < endY; ++y) {
      if (!gate[static_cast<size_t>(y)]) continue;
      double s0[3], s1[3];
      if (y + 1 < endY && gate[static_cast<size_t>(y + 1)]) {
        twoWindows(x, y, s0, s1);
        keep(x, y, s0);
        keep(x, y + 1, s1);
        // Together with the loop's own step this moves on by two, past the row just handled as the
        // second window.
        ++y;
      } else {
        window(x, y, s0);
        keep(x, y, s0);
      }
    }
    if (m_progress != nullptr) {
      // A picture exactly 2r + 3 wide has one column: it is the whole work.
      const std::int64_t span = w - 2 * static_cast<std::int64_t>(r) - 3;
      const double percent =
          span == 0 ? 100.0 : static_cast<double>(x - r - 1) / static_cast<double>(span) * 100.0;
      // Called once per column, from 0 to 100 percent. In a tiled run the percentage starts again
      // for each tile.
      if (!m_progress(kHarrisStage, percent)) return false;
    }
  }

  // Suppression: flags change in place, so a candidate dropped earlier in
  // the pass no longer suppresses anything.  Whether a neighbour suppresses
  // does not depend on the order they are looked at, so the nearest come
  // first: a stronger neighbour usually sits close by.
  std::vector<SFeaturePoint> found;
  // Candidates start r + 1 from the border, so a further p keeps every neighbour offset inside the
  // grid without bounds checks. Candidates in the outer band are never reported, yet still
  // suppress those inside.
  const std::int64_t m = static_cast<std::int64_t>(r) + p + 1;
  std::vector<std::pair<std::int64_t, std::ptrdiff_t>> ring;
  for (std::int64_t dx = -p; dx <= p; ++dx)
    for (std::int64_t dy = -p; dy <= p; ++dy)
      if (dx != 0 || dy != 0) ring.emplace_back(dx * dx + dy * dy, dx * h + dy);
  std::sort(ring.begin(), ring.end());
  std::vector<std::ptrdiff_t> offsets(ring.size());
  for (size_t k = 0; k < ring.size(); ++k) offsets[k] = ring[k].second;
  for (std::int64_t x = m; x < w - m; ++x) {
    for (std::int64_t y = m; y < h - m; ++y) {
      const size_t at = static_cast<size_t>(x * h + y);
      if (!candidate[at]) continue;
      const double v = response[at];
      const unsigned char* flag = &candidate[at];
      const double* value = &response[at];
      bool keep = true;
      for (const std::ptrdiff_t o : offsets) {
        // An equal neighbour suppresses too, so of two equal adjacent peaks the one visited first
        // is dropped and the other can stay. The flag must be tested before the value, which may
        // be unset.
        if (flag[o] && !(v > value[o])) {
          keep = false;
          break;
        }
      }
      if (keep)
        found.push_back({static_cast<int>(x), static_cast<int>(y), v});
      else
        candidate[at] = 0;
    }
  }
  if (found.empty()) return true;

  SortByResponse(found);
  C1DArray<SFeaturePoint> out;
  if (!out.SetSize(static_cast<int>(found.size()))) return false;
  for (size_t i = 0; i < found.size(); ++i) out[static_cast<int>(i)] = found[i];
  points = std::move(out);
  return true;
}

// All corners of the whole picture. No corners still counts as success and leaves `points`
// unchanged, unlike the overload with a count, which returns false.
bool CHarrisOperator::Execute(const CPixelArray& image, C1DArray<C2DCoordinate>& points,
                              SHarrisOption option) const {
  std::vector<SFeaturePoint> corners;
  if (!RunCore(*this, image, option, corners)) return false;
  if (corners.empty()) return true;
  return FillPositions(corners, static_cast<std::int64_t>(corners.size()), points);
}

// Spreads the corners over the picture by letting each tile give only its strongest few. A count
// of 100 on 3 by 2 tiles allows 16 per tile, so at most 96 come back; a count of 2 on 2 by 2 tiles
// allows one each, and the two strongest remain.
bool CHarrisOperator::Execute(const CPixelArray& image, int count, C1DArray<C2DCoordinate>& points,
                              SHarrisOption option, unsigned int tilesAcross,
                              unsigned int tilesDown) const {
  if (tilesAcross == 0 || tilesDown == 0) return false;
  const std::int64_t w = image.GetWidth(), h = image.GetHeight();
  std::int64_t a = tilesAcross, b = tilesDown;
  const std::int64_t m = static_cast<std::int64_t>(option.windowRadius) + option.suppressRadius + 1;
  // The share of each tile, in 64 bits: the tile product may pass 32 bits.
  const std::int64_t share = std::max<std::int64_t>(1, static_cast<std::int64_t>(count) / (a * b));
  // m is the border band in which the core reports nothing, so tiles must be wider and higher than
  // two such bands. With radii 2 and 10, m is 13, and tiles of 26 pixels or less make the whole
  // picture one tile.
  if (2 * m >= w / a || 2 * m >= h / b) a = b = 1;

  std::vector<SFeaturePoint> collected;
  std::unordered_set<std::uint64_t> seen;
  auto key = [](std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
  };
  const double tileW = static_cast<double>(w) / static_cast<double>(a);
  const double tileH = static_cast<double>(h) / static_cast<double>(b);
  for (std::int64_t j = 0; j < b; ++j) {
    for (std::int64_t i = 0; i < a; ++i) {
      RECT rect;
      // Each tile is widened by m so that corners near its own edges can be reported, then clipped
      // to the picture. For w = 400, four tiles across and m = 13, the second tile spans 87 to
      // 213.
      rect.top = static_cast<int>(
          std::max<std::int64_t>(0, static_cast<std::int64_t>(tileH * static_cast<double>(j)) - m));
      rect.bottom = static_cast<int>(std::min<std::int64_t>(
          h, static_cast<std::int64_t>(tileH * static_cast<double>(j + 1)) + m));
      rect.left = static_cast<int>(
          std::max<std::int64_t>(0, static_cast<std::int64_t>(tileW * static_cast<double>(i)) - m));
      rect.right = static_cast<int>(std::min<std::int64_t>(
          w, static_cast<std::int64_t>(tileW * static_cast<double>(i + 1)) + m));
      CPixelArray tile;
      if (!image.GetPixelArray(rect, tile)) return false;
      std::vector<SFeaturePoint> corners;
      // One failed or cancelled tile ends the whole call, and the corners gathered so far are
      // discarded.
      if (!RunCore(*this, tile, option, corners)) return false;
      std::int64_t taken = 0;
      for (SFeaturePoint c : corners) {
        if (taken >= share) break;
        // The core counts from the tile's corner; the shift must come before the key is built, or
        // equal positions in different tiles would be taken for the same corner.
        c.x += rect.left;
        c.y += rect.top;
        if (!seen.insert(key(c.x, c.y)).second) continue;  // an earlier tile has it
        collected.push_back(c);
        ++taken;
      }
    }
  }
  // The list is ordered only within each tile until now; cutting it to `count` needs one order
  // over all tiles.
  SortByResponse(collected);
  const std::int64_t k = std::min<std::int64_t>(count, static_cast<std::int64_t>(collected.size()));
  if (k < 1) return false;
  return FillPositions(collected, k, points);
}

// Runs on the whole picture with fixed options and no tiles, so one strongly textured area may
// supply all the points. False when no corner is found or `count` is below 1.
bool CHarrisOperator::CalcPoint(const CPixelArray& image, int count,
                                C1DArray<C2DCoordinate>& points) const {
  std::vector<SFeaturePoint> corners;
  if (!RunCore(*this, image, SHarrisOption(2, 10, 14.0), corners)) return false;
  const std::int64_t k = std::min<std::int64_t>(count, static_cast<std::int64_t>(corners.size()));
  if (k < 1) return false;
  return FillPositions(corners, k, points);
}

// Refuses every picture and leaves it unchanged; this operator yields points, not a filtered
// picture.
bool CHarrisOperator::Filter(CPixelArray&) const { return false; }
