// Assignment of the refined marker candidates to the rows and columns of the
// sheet's lattice: grown from the topmost usable marker outward, from
// neighbour to neighbour.
#include <algorithm>
#include <cmath>
#include <vector>

#include "photrace/marker_detector.h"

namespace photrace {

namespace {

// The values count quarter turns counter-clockwise from the right, so a direction plus a number of
// turns, modulo 4, is again a direction; the growth loop relies on this order.
enum Direction { kRight = 0, kAbove = 1, kLeft = 2, kBelow = 3, kNone = -1 };

// Differences of two atan2 angles run from -360 to 360, so a right angle shows up near 90 or near
// 270: arms at 170 and -100 differ by 270 and pass.
bool Perpendicular(double delta) {
  double d = std::fabs(delta);
  return (60 < d && d < 120) || (240 < d && d < 300);
}

bool Opposite(double delta) {
  double d = std::fabs(delta);
  return 150 < d && d < 210;
}

// Neighbour b lies counter-clockwise of neighbour a.
bool CounterClockwise(double a, double b) {
  // A difference below -180 is a turn across the seam at 180 degrees: from 170 to -100 d is -270,
  // which is 90 counter-clockwise.
  double d = b - a;
  return (0 < d && d < 180) || (-360 < d && d < -180);
}

}  // namespace

int MarkerDetector::NeighbourTolerance(int w) {
  // Held as a whole number: a byte would turn negative on wide photographs.
  return static_cast<int>(w * 52.5 / 4200);
}

bool MarkerDetector::NeighbourCorrelates(double correlation) { return correlation <= -0.4; }

// Walks once round the square ring of half side a and measures its dark runs. Where two dark
// squares touch corner to corner the ring, 8 * a pixels long, crosses two dark stretches of about
// 2 * a each.
bool MarkerDetector::MarkerNeighbourhoodCheck(int x, int y, int a) const {
  std::vector<int> runs;
  bool firstDark = false, firstSeen = false;
  int run = 0;
  auto visit = [&](int px, int py) {
    if (px < 0 || py < 0 || px >= width || py >= height) return;
    bool dark = binary[static_cast<size_t>(py) * width + px] == 0;
    if (!firstSeen) {
      firstSeen = true;
      firstDark = dark;
    }
    if (dark) {
      ++run;
    } else if (run > 0) {
      if (runs.size() < 100) runs.push_back(run);
      run = 0;
    }
  };
  for (int px = x - a; px <= x + a; ++px) visit(px, y - a);
  for (int py = y - a + 1; py <= y + a; ++py) visit(x + a, py);
  for (int px = x + a - 1; px >= x - a; --px) visit(px, y + a);
  for (int py = y + a - 1; py >= y - a + 1; --py) visit(x - a, py);
  // The ring closes on itself, so a run still open at the end belongs to the first run when the
  // walk began on a dark pixel. A wholly dark ring has no finished run and stays unusable.
  if (run > 0 && firstDark && !runs.empty()) runs[0] += run;
  int fitting = 0;
  for (int r : runs)
    if (a < r && r < 3 * a) ++fitting;
  return fitting != 2;
}

double MarkerDetector::MarkerWindowCorrelate(int x1, int y1, int x2, int y2, int k) const {
  if (x1 == kNoPoint || y1 == kNoPoint || x2 == kNoPoint || y2 == kNoPoint) return 1.0;
  const double n = static_cast<double>(2 * k + 1) * (2 * k + 1);
  double s1 = 0, s2 = 0, q1 = 0, q2 = 0, p = 0;
  for (int dy = -k; dy <= k; ++dy) {
    int ya = y1 + dy, yb = y2 + dy;
    if (ya < 0 || yb < 0 || ya >= height || yb >= height) continue;
    const unsigned char* ra = grey.data() + static_cast<size_t>(ya) * width;
    const unsigned char* rb = grey.data() + static_cast<size_t>(yb) * width;
    for (int dx = -k; dx <= k; ++dx) {
      int xa = x1 + dx, xb = x2 + dx;
      if (xa < 0 || xb < 0 || xa >= width || xb >= width) continue;
      double g1 = ra[xa], g2 = rb[xb];
      s1 += g1;
      s2 += g2;
      q1 += g1 * g1;
      q2 += g2 * g2;
      p += g1 * g2;
    }
  }
  double m1 = s1 / n, m2 = s2 / n;
  double d1 = std::sqrt(std::max(0.0, q1 / n - m1 * m1));
  double d2 = std::sqrt(std::max(0.0, q2 / n - m2 * m2));
  if (d1 == 0.0 || d2 == 0.0) return 0.0;
  // Σ(g1 - m1)(g2 - m2) over the overlapping offsets.
  double count = 0;
  for (int dy = -k; dy <= k; ++dy) {
    int ya = y1 + dy, yb = y2 + dy;
    if (ya < 0 || yb < 0 || ya >= height || yb >= height) continue;
    int lo = std::max({-k, -x1, -x2}), hi = std::min({k, width - 1 - x1, width - 1 - x2});
    if (hi >= lo) count += hi - lo + 1;
  }
  double cross = p - m2 * s1 - m1 * s2 + count * m1 * m2;
  return cross / (n * d1 * d2);
}

// Measures the distance from the centre of s to both edge lines of q at right angles; the nearer
// line decides, as a lattice neighbour lies along only one of them.
bool MarkerDetector::MarkerLineDistanceCheck(int q, int s, double tolerance) const {
  double x = centreX[s], y = centreY[s];
  double d1 = std::fabs(slope1[q] * x - y + intercept1[q]) / std::sqrt(slope1[q] * slope1[q] + 1);
  double d2 = std::fabs(slope2[q] * x - y + intercept2[q]) / std::sqrt(slope2[q] * slope2[q] + 1);
  return std::min(d1, d2) < tolerance;
}

// Image rows grow downward, so the y difference is taken as q minus s: a marker above q gives
// about 90, one below about -90.
double MarkerDetector::NeighbourAngle(int q, int s) const {
  return std::atan2(centreY[q] - centreY[s], centreX[s] - centreX[q]) * 180.0 * 0.31830988654751274;
}

// Keeps up to four candidates, nearest first, that look inverted against q and lie along one of
// its edges. A diagonal neighbour on a checkerboard shows the same pattern as q, so the
// correlation test drops it.
MarkerDetector::Neighbours MarkerDetector::NeighbourSearch(
    int q, int k, const std::vector<unsigned char>& usable) const {
  const int n = static_cast<int>(candX.size());
  std::vector<std::pair<double, int>> nearest;
  for (int i = 0; i < n; ++i) {
    if (i == q || !usable[i]) continue;
    double dx = static_cast<double>(candX[i]) - candX[q];
    double dy = static_cast<double>(candY[i]) - candY[q];
    nearest.emplace_back(std::sqrt(dx * dx + dy * dy), i);
  }
  std::stable_sort(nearest.begin(), nearest.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (nearest.size() > 8) nearest.resize(8);
  const int tolerance = NeighbourTolerance(width);
  Neighbours out;
  for (const auto& [distance, i] : nearest) {
    if (distance > 2 * nearest.front().first) continue;
    if (!NeighbourCorrelates(MarkerWindowCorrelate(candX[q], candY[q], candX[i], candY[i], k)))
      continue;
    if (!MarkerLineDistanceCheck(q, i, tolerance)) continue;
    if (out.count == 4) break;
    out.index[out.count] = i;
    out.angle[out.count] = NeighbourAngle(q, i);
    ++out.count;
  }
  return out;
}

bool MarkerDetector::MarkerLatticeAssign(float* result) {
  const int n = std::min(static_cast<int>(candX.size()), kMaxRefined);
  const int Nc = columns, Nr = rows;
  // The start's column on the sheet is unknown, so the table leaves room for columns - 1 cells on
  // either side of it: with 7 columns it is 13 wide and the start sits at 6.
  const int tableCols = 2 * Nc - 1, tableRows = Nc;
  turned = false;
  std::vector<unsigned char> usable(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) usable[i] = !MarkerNeighbourhoodCheck(candX[i], candY[i], 8);
  // Status 0 is unplaced, 2 is placed and waiting to be grown from, 1 is finished.
  std::vector<int> status(static_cast<size_t>(n), 0), colOf(static_cast<size_t>(n), -1),
      rowOf(static_cast<size_t>(n), -1);
  std::vector<int> table(static_cast<size_t>(tableCols) * tableRows, -1);
  auto cell = [&](int c, int r) -> int& { return table[static_cast<size_t>(r) * tableCols + c]; };
  auto place = [&](int i, int c, int r, int st) {
    // A position off the table is dropped and the candidate keeps its status, so another marker
    // may still place it.
    if (c < 0 || c >= tableCols || r < 0 || r >= tableRows) return;
    cell(c, r) = i;
    colOf[i] = c;
    rowOf[i] = r;
    status[i] = st;
  };

  // The start: the topmost usable candidate with at least two neighbours.
  std::vector<int> tried;
  int start = -1;
  Neighbours sn;
  for (int attempt = 0; attempt < 10 && start < 0; ++attempt) {
    int choice = -1;
    // With the strict comparison below, a candidate whose centre is still the no-point value
    // cannot become the start.
    double lowest = kNoPointValue;
    for (int i = 0; i < n; ++i) {
      if (!usable[i] || std::find(tried.begin(), tried.end(), i) != tried.end()) continue;
      if (centreY[i] < lowest) {
        lowest = centreY[i];
        choice = i;
        tried.push_back(i);
      }
    }
    // No usable candidate left to try: there is nothing to start from.
    if (choice < 0) return false;
    sn = NeighbourSearch(choice, attempt == 0 ? 16 : 30, usable);
    if (sn.count >= 2) start = choice;
  }
  // The topmost marker has nothing above it, so four neighbours contradict the choice of start.
  if (start < 0 || sn.count == 4) return false;

  place(start, Nc - 1, 0, 1);
  const double* A = sn.angle;
  int left = -1, right = -1, below = -1;
  auto byA = [](double a, int s1, int s2, int& l, int& r) {
    if (-90 < a && a < 90) {
      r = s1;
      l = s2;
    } else if (a < -90 || a > 90) {
      l = s1;
      r = s2;
    }
  };
  if (sn.count == 2) {
    double d = A[1] - A[0];
    if (Perpendicular(d)) {
      // The slot pointing between -135 and -45 degrees is the one below. The turn from it to the
      // other slot gives the side: from -90 to 0 is +90, hence right; from -90 to 180 is +270,
      // hence left.
      int b = (A[0] < -135 || A[0] > -45) ? 1 : 0;
      int o = 1 - b;
      below = sn.index[b];
      double diff = A[o] - A[b];
      if (diff > 0 && diff <= 180)
        right = sn.index[o];
      else if (diff < 0 || diff > 180)
        left = sn.index[o];
    } else if (Opposite(d)) {
      byA(A[0], sn.index[0], sn.index[1], left, right);
    }
  } else if (sn.count == 3) {
    // The arm below is the one perpendicular to both others. For angles 0, -90 and 180, slots 0
    // and 2 are opposite, so slot 1 lies below, slot 0 right and slot 2 left.
    bool p12 = Perpendicular(A[1] - A[0]), p13 = Perpendicular(A[2] - A[0]);
    bool o12 = Opposite(A[1] - A[0]), o13 = Opposite(A[2] - A[0]);
    if (p12 && p13) {
      below = sn.index[0];
      byA(A[1], sn.index[1], sn.index[2], left, right);
    } else if (p12 && o13) {
      below = sn.index[1];
      byA(A[0], sn.index[0], sn.index[2], left, right);
    } else if (o12 && p13) {
      below = sn.index[2];
      byA(A[0], sn.index[0], sn.index[1], left, right);
    }
  }
  if (left >= 0) place(left, Nc - 2, 0, 2);
  if (right >= 0) place(right, Nc, 0, 2);
  if (below >= 0) place(below, Nc - 1, 1, 2);

  // Growth from every waiting candidate, lowest index first.
  for (;;) {
    int q = -1;
    for (int i = 0; i < n; ++i)
      if (status[i] == 2) {
        q = i;
        break;
      }
    if (q < 0) break;
    const int col = colOf[q], row = rowOf[q];
    int reference = -1, refDir = kNone;
    // Takes the first finished neighbour in the table as the reference. Its direction from q is
    // known, which fixes how the measured angles map to the table.
    auto consider = [&](bool allowed, int c, int r, int dir) {
      if (reference >= 0 || !allowed) return;
      int i = cell(c, r);
      if (i >= 0 && status[i] == 1) {
        reference = i;
        refDir = dir;
      }
    };
    consider(col < tableCols - 1, col + 1, row, kRight);
    consider(row < tableRows - 1, col, row + 1, kBelow);
    consider(col > 0, col - 1, row, kLeft);
    consider(row > 0, col, row - 1, kAbove);
    // q was placed beside a marker that is finished by now, so this happens only when another
    // candidate has since taken that marker's cell.
    if (reference < 0) return false;

    Neighbours nb = NeighbourSearch(q, 30, usable);
    int refSlot = -1;
    for (int s = 0; s < nb.count; ++s)
      if (nb.index[s] == reference) refSlot = s;
    int arm[4] = {kNone, kNone, kNone, kNone};
    bool arranged = false;
    // Quarter turns counter-clockwise of survivor s against survivor base.
    auto turnsFrom = [&](int base, int s) {
      double d = nb.angle[s] - nb.angle[base];
      if (Opposite(d)) return 2;
      if (Perpendicular(d)) return CounterClockwise(nb.angle[base], nb.angle[s]) ? 1 : 3;
      return -1;
    };
    if (refSlot >= 0 && nb.count == 2) {
      int other = 1 - refSlot;
      int t = turnsFrom(refSlot, other);
      if (t > 0) {
        arm[refSlot] = 0;
        arm[other] = t;
        arranged = true;
      }
    } else if (refSlot >= 0 && nb.count >= 3) {
      int t2 = turnsFrom(0, 1), t3 = turnsFrom(0, 2);
      bool p2 = t2 == 1 || t2 == 3, p3 = t3 == 1 || t3 == 3;
      if ((p2 && p3) || (p2 && t3 == 2) || (t2 == 2 && p3)) {
        arm[0] = 0;
        arm[1] = t2;
        arm[2] = t3;
        // Equal turns would put two neighbours on one arm, so nothing is placed from q.
        if (t2 != t3) {
          arranged = true;
          if (nb.count == 4) {
            // Three distinct arms leave one for the fourth neighbour, whose own angle is not
            // consulted: turns 1 and 2 set bits 0 to 2 and leave arm 3.
            int used = (1 << 0) | (1 << t2) | (1 << t3);
            for (int a = 0; a < 4; ++a)
              if (!(used & (1 << a))) arm[3] = a;
          }
        }
      }
    }
    if (arranged) {
      // Turns the relative arms until the reference points in its known direction. With refDir
      // kLeft (2) and the reference on arm 1 the shift is 1, so arm 3 becomes 0, kRight. The
      // double modulo below lifts negative sums: -3 becomes 1.
      int shift = refDir - arm[refSlot];
      for (int s = 0; s < nb.count; ++s) {
        if (arm[s] == kNone) continue;
        int i = nb.index[s];
        if (status[i] != 0) continue;
        int dir = ((arm[s] + shift) % 4 + 4) % 4;
        int c = col + (dir == kRight) - (dir == kLeft);
        int r = row + (dir == kBelow) - (dir == kAbove);
        place(i, c, r, 2);
      }
    }
    // Finished even when nothing could be arranged. Status only moves from 0 to 2 to 1, so the
    // loop ends after at most n rounds.
    status[q] = 1;
  }

  // Orientation and the output table, aligned on the rightmost column.
  for (int c = 0; c < tableCols; ++c)
    if (cell(c, Nc - 1) >= 0) turned = true;
  // The rightmost filled column stands for the last column of the lattice, and output columns
  // count back from it: with Nc = 7 and P = 8, output column 0 is table column 2.
  int P = Nc - 1;
  for (int c = 0; c < tableCols; ++c)
    for (int r = 0; r < std::min(Nr, tableRows); ++r)
      if (cell(c, r) >= 0) P = std::max(P, c);
  auto out = [&](int j, int r) -> int {
    int c, wr;
    if (!turned) {
      c = P - Nc + 1 + j;
      wr = r;
    } else {
      // On a turned sheet the output column runs down the table and the output row runs backward
      // across it: with Nr = 5 and P = 8, row 4 reads table column 4 and row 0 column 8.
      int m = Nr - 1 - r;
      c = P - Nr + 1 + m;
      wr = j;
    }
    if (c < 0 || c >= tableCols || wr < 0 || wr >= tableRows) return -1;
    return cell(c, wr);
  };
  float* pair = result + 4;
  for (int r = Nr - 1; r >= 0; --r)
    for (int j = 0; j < Nc; ++j) {
      int i = out(j, r);
      pair[0] = i >= 0 ? static_cast<float>(centreX[i]) : -1.0f;
      pair[1] = i >= 0 ? static_cast<float>(centreY[i]) : -1.0f;
      pair += 2;
    }
  return true;
}

}  // namespace photrace
