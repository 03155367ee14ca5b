/*
 * Finds marker centres in a photograph given as three colour planes and passes them on to the
 * lattice step. The setters come first; MarkerDetectorRun then drives RunSteps, where the steps
 * feed one another through members. Threshold selection fills grey and the candidates, binarizing
 * turns grey into binary, filtering thins the candidates by it, and refining replaces each one by
 * the crossing of two fitted edge lines. Candidates live in the parallel vectors candX and candY,
 * so both must change together.
 */
#include "photrace/marker_detector.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <new>

namespace photrace {

// Keeps the pointers without copying, so the planes must stay valid through the run. Each is read
// as width * height bytes with no padding between rows.
void MarkerDetector::SetColourPlanes(const unsigned char* red, const unsigned char* green,
                                     const unsigned char* blue) {
  planes[0] = red;
  planes[1] = green;
  planes[2] = blue;
}

void MarkerDetector::SetImageSize(int w, int h) {
  width = w;
  height = h;
}

void MarkerDetector::SetLatticeSize(int c, int r) {
  // The lattice size is held in 8 bits.
  columns = static_cast<unsigned char>(c);
  rows = static_cast<unsigned char>(r);
  // The number of corners the level search aims at: 17 columns and 16 rows give 18 * 19 - 2 = 340.
  expected = (rows + 2) * (columns + 2) - 2;
}

int MarkerDetector::SuppressionHalfSize(int w) {
  if (w >= 5000) return 35;
  if (w >= 2000) return 20;
  return 6;
}

// Suppression already leaves maxima more than its half size apart in x or y, so merging only acts
// where this radius is clearly larger: at width 1500 it is 15 against 6, at width 3000 both are
// 20.
int MarkerDetector::MergeRadius(int w) {
  if (w > 4000) return 30;
  if (w > 2600) return 20;
  if (w > 1200) return 15;
  return 10;
}

namespace {

// Sliding maximum over a window of 2h + 1 along one line of n values.
void SlidingMax(const float* in, float* out, int n, int stride, int h) {
  // Holds indices in rising order whose values strictly fall, so the front is the window's
  // maximum. Each index enters once and leaves at most once, which keeps the cost independent of
  // h.
  std::deque<int> q;
  int next = 0;
  for (int i = 0; i < n; ++i) {
    int hi = std::min(n - 1, i + h);
    while (next <= hi) {
      while (!q.empty() &&
             in[static_cast<size_t>(q.back()) * stride] <= in[static_cast<size_t>(next) * stride])
        q.pop_back();
      q.push_back(next++);
    }
    while (q.front() < i - h) q.pop_front();
    out[static_cast<size_t>(i) * stride] = in[static_cast<size_t>(q.front()) * stride];
  }
}

}  // namespace

int MarkerDetector::MarkerThresholdSelect() {
  const int W = width, H = height;
  const size_t N = static_cast<size_t>(W) * static_cast<size_t>(H);
  candX.clear();
  candY.clear();
  grey.assign(N, 0);

  // Gaussian weights (sigma 1.8) of the ten offset classes (min, max of |dx|, |dy|).
  double classWeight[4][4] = {};
  // The factors are 1 / (2 * 1.8^2) and 1 / (2 * pi * 1.8^2). Only a <= b is filled, which is why
  // the lookup below sorts its offsets.
  for (int a = 0; a <= 3; ++a)
    for (int b = a; b <= 3; ++b)
      classWeight[a][b] = std::exp(-(a * a + b * b) * 0.15432098765432098) * 0.04912189607214702;

  for (size_t i = 0; i < N; ++i)
    grey[i] = static_cast<unsigned char>(0.299 * planes[0][i] + 0.587 * planes[1][i] +
                                         0.114 * planes[2][i]);
  long histogram[256] = {};
  for (size_t i = 0; i < N; ++i) ++histogram[grey[i]];
  // T becomes the emptiest bin from the dark peak (sought in bins 0 to 49) up to bin 79, the
  // lowest such bin on a tie: a peak at 20 and a low at 55 give 55.
  int peak = 0;
  for (int b = 1; b < 50; ++b)
    if (histogram[b] > histogram[peak]) peak = b;
  int T = peak;
  for (int b = peak + 1; b < 80; ++b)
    if (histogram[b] < histogram[T]) T = b;
  // With T at 0 no pixel is below it, so the response stays empty and the run gets no candidates.
  if (histogram[T] >= 100000) T = 0;

  if (W <= 10 || H <= 10) return T;

  // Corner response at dark pixels with strong gradients both ways.  The
  // Prewitt products of the three planes are summed per pixel once, row by
  // row, in a ring of the seven rows a response reads.
  std::vector<float> response(N, 0.0f);
  float maximum = 0.0f;
  const int ringRows = 7;
  std::vector<float> ring(static_cast<size_t>(ringRows) * W * 3);
  std::vector<int> ringTag(ringRows, -1);
  // Row y lives in slot y % 7, so the consecutive rows y - 3 to y + 3 never share a slot, and the
  // tag shows whether a row is already there. The first and last columns are left unset; the
  // responses read only columns 2 to W - 3.
  auto productRow = [&](int y) -> const float* {
    int slot = y % ringRows;
    float* out = ring.data() + static_cast<size_t>(slot) * W * 3;
    if (ringTag[slot] == y) return out;
    ringTag[slot] = y;
    for (int x = 1; x < W - 1; ++x) {
      float a = 0, b = 0, s = 0;
      for (int p = 0; p < 3; ++p) {
        const unsigned char* up = planes[p] + static_cast<size_t>(y - 1) * W;
        const unsigned char* mid = up + W;
        const unsigned char* dn = mid + W;
        int ix = (up[x + 1] + mid[x + 1] + dn[x + 1]) - (up[x - 1] + mid[x - 1] + dn[x - 1]);
        int iy = (dn[x - 1] + dn[x] + dn[x + 1]) - (up[x - 1] + up[x] + up[x + 1]);
        a += static_cast<float>(ix * ix);
        b += static_cast<float>(iy * iy);
        s += static_cast<float>(ix * iy);
      }
      out[static_cast<size_t>(x) * 3] = a;
      out[static_cast<size_t>(x) * 3 + 1] = b;
      out[static_cast<size_t>(x) * 3 + 2] = s;
    }
    return out;
  };
  double weight[7][7];
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      int lo = std::min(std::abs(dx), std::abs(dy)), hi = std::max(std::abs(dx), std::abs(dy));
      weight[dy + 3][dx + 3] = classWeight[lo][hi];
    }
  for (int y = 5; y < H - 5; ++y) {
    const unsigned char* g = grey.data() + static_cast<size_t>(y) * W;
    const float* rowsNeeded[7] = {};
    bool fetched = false;
    for (int x = 5; x < W - 5; ++x) {
      if (g[x] >= T) continue;
      int gx = g[x + 1] + g[x + 2] - g[x - 1] - g[x - 2];
      int gy = grey[static_cast<size_t>(y + 1) * W + x] + grey[static_cast<size_t>(y + 2) * W + x] -
               grey[static_cast<size_t>(y - 1) * W + x] - grey[static_cast<size_t>(y - 2) * W + x];
      // A straight horizontal or vertical edge changes in one direction only, so it is dropped
      // here before the costly sum.
      if (std::abs(gx) <= 5 || std::abs(gy) <= 5) continue;
      // The product rows are fetched at the first pixel that passes, so rows without one cost
      // nothing.
      if (!fetched) {
        for (int dy = -3; dy <= 3; ++dy) rowsNeeded[dy + 3] = productRow(y + dy);
        fetched = true;
      }
      double A = 0, B = 0, S = 0;
      for (int dy = 0; dy < 7; ++dy) {
        const float* pr = rowsNeeded[dy] + static_cast<size_t>(x - 3) * 3;
        for (int dx = 0; dx < 7; ++dx) {
          double w = weight[dy][dx];
          A += w * pr[dx * 3];
          B += w * pr[dx * 3 + 1];
          S += w * pr[dx * 3 + 2];
        }
      }
      // Harris response, determinant minus 0.04 times the squared trace. With a = b = 100 and s =
      // 0 it is 10000 - 1600 = 8400; an edge with b = 0 gives -400. The factor 0.01 is common to
      // all pixels and cancels in the scaling by the maximum.
      double a = 0.01 * A, b = 0.01 * B, s = 0.01 * S;
      float v = static_cast<float>(a * b - s * s - 0.04 * (a + b) * (a + b));
      response[static_cast<size_t>(y) * W + x] = v;
      if (v > maximum) maximum = v;
    }
  }
  if (!(maximum > 0.0f)) return T;
  for (float& v : response) v = v / maximum * 25500.0f;

  // Local maxima: strictly above every other positive value of the square.
  const int h = SuppressionHalfSize(W);
  std::vector<float> rowMax(N), squareMax(N);
  for (int y = 0; y < H; ++y)
    SlidingMax(response.data() + static_cast<size_t>(y) * W,
               rowMax.data() + static_cast<size_t>(y) * W, W, 1, h);
  // A column pass over the row maxima gives the maximum of the whole square. Values are copied,
  // never recomputed, so the exact float comparison below is sound.
  for (int x = 0; x < W; ++x) SlidingMax(rowMax.data() + x, squareMax.data() + x, H, W, h);
  rowMax = {};
  std::vector<int> maxX, maxY;
  std::vector<float> maxV;
  for (int y = h; y < H - h; ++y)
    for (int x = h; x < W - h; ++x) {
      float v = response[static_cast<size_t>(y) * W + x];
      if (!(v > 0.0f) || squareMax[static_cast<size_t>(y) * W + x] != v) continue;
      // The maximum alone cannot show a tie: two equal peaks in one square both match it, and this
      // scan drops both.
      bool unique = true;
      for (int yy = y - h; yy <= y + h && unique; ++yy) {
        const float* r = response.data() + static_cast<size_t>(yy) * W;
        for (int xx = x - h; xx <= x + h; ++xx)
          if (r[xx] >= v && (xx != x || yy != y)) {
            unique = false;
            break;
          }
      }
      if (!unique) continue;
      maxX.push_back(x);
      maxY.push_back(y);
      maxV.push_back(v);
    }
  const long M = static_cast<long>(maxV.size());
  std::vector<long> levels(25501, 0);
  for (float v : maxV) ++levels[std::clamp(static_cast<int>(v), 0, 25500)];
  int t = 0;
  // Finds a level that leaves at most the expected number of maxima. With 340 wanted, a count that
  // reaches exactly 340 at level 900 gives t = 900; one that jumps from 338 to 342 there gives
  // 901, dropping that whole level. With no surplus t stays 0 and all maxima pass.
  if (M > expected) {
    long sum = 0;
    for (int level = 25500; level >= 0; --level) {
      sum += levels[level];
      if (sum >= expected) {
        t = sum == expected ? level : level + 1;
        break;
      }
    }
  }
  for (size_t i = 0; i < maxV.size(); ++i) {
    if (!(maxV[i] > static_cast<float>(t))) continue;
    if (maxX[i] < 4 || maxX[i] >= W - 4 || maxY[i] < 4 || maxY[i] >= H - 4) continue;
    // Maxima are stored row by row, so a full list loses the lowest ones in the image, not the
    // weakest.
    if (static_cast<int>(candX.size()) >= kMaxCandidates) break;
    candX.push_back(maxX[i]);
    candY.push_back(maxY[i]);
  }
  return T;
}

// Needs the grey plane of MarkerThresholdSelect. Light pixels become 1 and dark ones 0: with a
// threshold of 55, grey 75 is light and 74 is dark.
void MarkerDetector::MarkerPlaneBinarize(int threshold) {
  const size_t N = grey.size();
  binary.assign(N, 0);
  for (size_t i = 0; i < N; ++i) binary[i] = grey[i] >= threshold + 20 ? 1 : 0;
  label.assign(N, 0);
  removed.assign(candX.size(), 0);
}

void MarkerDetector::MarkerCandidatesFilter() {
  const int a = MergeRadius(width);
  const int n = static_cast<int>(candX.size());
  removed.assign(static_cast<size_t>(n), 0);
  // The earlier candidate in row order wins, and a removed one removes nothing itself. With a
  // radius of 10, points at x = 100, 108 and 116 on one row leave 100 and 116.
  for (int i = 0; i < n; ++i) {
    if (removed[i]) continue;
    for (int j = 0; j < n; ++j) {
      if (j == i || (candX[j] == candX[i] && candY[j] == candY[i])) continue;
      if (candX[i] - a < candX[j] && candX[j] < candX[i] + a && candY[i] - a < candY[j] &&
          candY[j] < candY[i] + a)
        removed[j] = 1;
    }
  }
  for (int i = 0; i < n; ++i) {
    if (removed[i]) continue;
    int x = candX[i], y = candY[i];
    // A candidate whose 20 x 20 window would leave the image is kept untested.
    if (x - 10 < 0 || y - 10 < 0 || x + 10 > width || y + 10 > height) continue;
    int dark = 0;
    for (int yy = y - 10; yy < y + 10; ++yy)
      for (int xx = x - 10; xx < x + 10; ++xx)
        dark += binary[static_cast<size_t>(yy) * width + xx] == 0;
    // Of the 400 pixels, 20 to 320 must be dark, which rejects specks and nearly solid dark areas.
    if (dark < 20 || dark > 320) removed[i] = 1;
  }
  std::vector<int> keptX, keptY;
  for (int i = 0; i < n; ++i)
    if (!removed[i]) {
      keptX.push_back(candX[i]);
      keptY.push_back(candY[i]);
    }
  candX.swap(keptX);
  candY.swap(keptY);
  removed.assign(candX.size(), 0);
}

// Fits y = m * x + q by least perpendicular distance, not vertical distance, so steep edges are
// fitted as well as flat ones. The lists must not be empty, since the means divide by their size.
void MarkerDetector::LineFit(const std::vector<int>& xs, const std::vector<int>& ys, double& m,
                             double& q) {
  const double n = static_cast<double>(xs.size());
  double mx = 0, my = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    mx += xs[i];
    my += ys[i];
  }
  mx /= n;
  my /= n;
  double sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    double dx = xs[i] - mx, dy = ys[i] - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // Without this nudge a vertical run of points would divide by zero below; with it the slope is
  // very large but finite.
  if (sxy == 0.0) {
    sxx += 0.0001;
    syy += 0.0001;
    sxy = 0.0001;
  }
  double s = std::sqrt((sxx + syy) * (sxx + syy) / 4.0 - (sxx * syy - sxy * sxy));
  // l1 and l2 are the eigenvalues of the scatter matrix. The smaller one belongs to the direction
  // across the line, and the slope follows from it.
  double l1 = (sxy * sxy - sxx * syy) / (s - (sxx + syy) / 2.0);
  double l2 = (sxx * syy - sxy * sxy) / (s + (sxx + syy) / 2.0);
  m = sxy / (sxx - std::min(l1, l2));
  q = my - m * mx;
}

bool MarkerDetector::LineCrossing(double m1, double q1, double m2, double q2, double& x,
                                  double& y) {
  // The lines y = x and y = 10 - x give 10 / 2 = 5, so the crossing is (5, 5). Equal slopes divide
  // by zero, and the finite test below catches the result.
  x = (q2 - q1) / (m1 - m2);
  y = q1 + m1 * x;
  // Parallel lines have no crossing, and one beyond the "no point" value
  // is no marker either.
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kNoPointValue &&
         std::fabs(y) < kNoPointValue;
}

// Sorts the edge pixels around candidate i by edge direction, fits a line to each of two
// directions and moves the candidate to their crossing. It needs the binary and label planes, and
// i must be below kMaxRefined, the size of the result vectors.
void MarkerDetector::MarkerCentreRefine(int i, int halfSize) {
  const int W = width, H = height;
  const int x = candX[i], y = candY[i];
  std::vector<int> lists[4][2];  // diagonal 1, diagonal 2, vertical edge, horizontal edge
  int diagonal = 0, axis = 0;
  // Stores a dark pixel together with its light-side neighbour, so that the fitted line runs
  // between the two and not along the dark rim.
  auto add = [&](int list, int ax, int ay, int bx, int by) {
    auto& l = lists[list];
    if (l[0].size() >= kMaxRefined) return;
    l[0].push_back(ax);
    l[1].push_back(ay);
    if (l[0].size() >= kMaxRefined) return;
    l[0].push_back(bx);
    l[1].push_back(by);
  };
  auto bin = [&](int px, int py) { return binary[static_cast<size_t>(py) * W + px]; };
  for (int py = y - halfSize; py <= y + halfSize; ++py) {
    if (py <= 0 || py >= H - 1) continue;
    for (int px = x - halfSize; px <= x + halfSize; ++px) {
      if (px <= 0 || px >= W - 1 || bin(px, py) != 0) continue;
      // The code joins two tests in 8 bits: 1 or 2 for light on the left or right, then plus 10
      // for light above or minus 56 for light below. Light left and above gives 11; light left and
      // below gives 1 - 56, which wraps to 201.
      unsigned char& code = label[static_cast<size_t>(py) * W + px];
      if (bin(px - 1, py) == 1 && bin(px + 1, py) == 0)
        code = 1;
      else if (bin(px - 1, py) == 0 && bin(px + 1, py) == 1)
        code = 2;
      if (bin(px, py - 1) == 1 && bin(px, py + 1) == 0)
        code = static_cast<unsigned char>(code + 10);
      else if (bin(px, py - 1) == 0 && bin(px, py + 1) == 1 && code != 200)
        code = static_cast<unsigned char>(code - 56);
      switch (code) {
        case 11:
          ++diagonal;
          add(1, px, py, px - 1, py - 1);
          break;
        case 12:
          ++diagonal;
          add(0, px, py, px + 1, py - 1);
          break;
        case 201:
          ++diagonal;
          add(0, px, py, px - 1, py + 1);
          break;
        case 202:
          ++diagonal;
          add(1, px, py, px + 1, py + 1);
          break;
        case 1:
          ++axis;
          add(2, px, py, px - 1, py);
          break;
        case 2:
          ++axis;
          add(2, px, py, px + 1, py);
          break;
        case 10:
          ++axis;
          add(3, px, py, px, py - 1);
          break;
        case 200:
          ++axis;
          add(3, px, py, px, py + 1);
          break;
        // Labels outlive one call, so where windows overlap a pixel coded 10 is raised to 20 on
        // its second visit. It still counts as an axis edge but adds no points.
        case 20: ++axis; break;
        default: break;
      }
    }
  }
  // The more frequent kind of edge tells how the marker is turned: 40 diagonal against 25 axis
  // pixels choose the two diagonal lists. A tie takes the axis lists.
  int first = axis < diagonal ? 0 : 2;
  // The candidate is marked, not erased, so the indices of the others stay valid.
  auto noPoint = [&]() {
    candX[i] = candY[i] = kNoPoint;
    centreX[i] = centreY[i] = kNoPointValue;
  };
  if (lists[first][0].size() <= 4 || lists[first + 1][0].size() <= 4) {
    noPoint();
    return;
  }
  double m1, q1, m2, q2;
  LineFit(lists[first][0], lists[first][1], m1, q1);
  LineFit(lists[first + 1][0], lists[first + 1][1], m2, q2);
  slope1[i] = m1;
  intercept1[i] = q1;
  slope2[i] = m2;
  intercept2[i] = q2;
  double cx, cy;
  if (!LineCrossing(m1, q1, m2, q2, cx, cy)) {
    noPoint();
    return;
  }
  centreX[i] = cx;
  centreY[i] = cy;
  // Halves go up, as 12.5 to 13; negative values are cut towards zero, as -2.7 to -2.
  auto round = [](double v) {
    double whole = std::trunc(v);
    return static_cast<int>(whole) + (v - whole >= 0.5 ? 1 : 0);
  };
  candX[i] = round(cx);
  candY[i] = round(cy);
}

// The planes, image size and lattice size stay set; the candidates and fitted lines are gone, so
// the result array must be filled before this.
void MarkerDetector::ReleaseWork() {
  grey = {};
  binary = {};
  label = {};
  candX = {};
  candY = {};
  removed = {};
  centreX = {};
  centreY = {};
  slope1 = {};
  intercept1 = {};
  slope2 = {};
  intercept2 = {};
}

// The result array needs room for at least four floats, as entries 1 to 3 are written even when
// the run fails. The halves are whole-number divisions: a width of 4001 gives 2000.
bool MarkerDetector::MarkerDetectorRun(float* result, int number) {
  imageNumber = static_cast<unsigned char>(number);
  slope1.assign(kMaxRefined, 0.0);
  intercept1.assign(kMaxRefined, 0.0);
  slope2.assign(kMaxRefined, 0.0);
  intercept2.assign(kMaxRefined, 0.0);
  result[1] = static_cast<float>(columns * rows);
  result[2] = static_cast<float>(width / 2);
  result[3] = static_cast<float>(height / 2);
  bool ok = false;
  // The work planes of a large photograph may not be had: that photograph
  // fails, nothing more.
  try {
    ok = width > 0 && height > 0 && planes[0] && planes[1] && planes[2] && RunSteps(result);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  ReleaseWork();
  return ok;
}

// The order is fixed: binarizing reads grey, filtering counts dark pixels in binary, and refining
// needs binary and cleared labels.
bool MarkerDetector::RunSteps(float* result) {
  int T = MarkerThresholdSelect();
  MarkerPlaneBinarize(T);
  MarkerCandidatesFilter();
  // The per-marker vectors hold kMaxRefined entries, so surplus candidates must go before refining
  // indexes them.
  if (candX.size() > static_cast<size_t>(kMaxRefined)) {
    candX.resize(kMaxRefined);
    candY.resize(kMaxRefined);
  }
  centreX.assign(kMaxRefined, 0.0);
  centreY.assign(kMaxRefined, 0.0);
  // A half size of 15 searches a window of 31 x 31 pixels around each candidate.
  for (int i = 0; i < static_cast<int>(candX.size()); ++i) MarkerCentreRefine(i, 15);
  return MarkerLatticeAssign(result);
}

}  // namespace photrace
