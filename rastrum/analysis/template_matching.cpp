// Template matching: feature points of two images paired by normalised
// correlation of their colour windows, with and without a check of the two
// points' own colours.  Both entry points run one matching loop; the colour
// check is the loop's pair test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rastrum/analysis/corresponding_point.h"

namespace {

// Shift-JIS (CP932) bytes of "テンプレートマッチング", the stage name the
// calling programs show.
const std::string kMatchingStage =
    "\x83\x65\x83\x93\x83\x76\x83\x8c\x81\x5b\x83\x67\x83\x7d\x83\x62\x83\x60\x83\x93\x83\x4f";

// A window of half size d around (trunc x, trunc y) lies inside the image.
bool WindowInside(const CPixelArray& image, const C2DCoordinate& p, int d) {
  // Tells whether MatchPoints may read the whole window without leaving the pixel buffer. The
  // range is tested on the doubles first, because converting a value outside the 64-bit range to
  // an integer is undefined.
  const double x = p.GetData(0), y = p.GetData(1);
  const int w = image.GetWidth(), h = image.GetHeight();
  if (!(x >= 0.0 && y >= 0.0 && x < w && y < h)) return false;  // NaN fails too
  const std::int64_t cx = static_cast<std::int64_t>(x), cy = static_cast<std::int64_t>(y);
  // For a width of 100 and d = 5, the truncated column may run from 5 to 94.
  return cx - d >= 0 && cx + d <= w - 1 && cy - d >= 0 && cy + d <= h - 1;
}

// The three channels of one window, summed products of deviations.
struct SChannelSums {
  double r = 0.0, g = 0.0, b = 0.0;
};

// Adds count pixels of one row of the two windows, from the given pixels
// on, to the channel sums.
inline void AddRow(const unsigned char* p1, const unsigned char* p2, int count, const double* m1,
                   const double* m2, SChannelSums& s) {
  // Pixels are stored blue, green, red, so index 0 feeds b and index 2 feeds r. The means m1 and
  // m2 must come in the same order.
  double sb = 0.0, sg = 0.0, sr = 0.0;
  for (int k = 0; k < count; ++k, p1 += 3, p2 += 3) {
    sb += (p1[0] - m1[0]) * (p2[0] - m2[0]);
    sg += (p1[1] - m1[1]) * (p2[1] - m2[1]);
    sr += (p1[2] - m1[2]) * (p2[2] - m2[2]);
  }
  s.b += sb;
  s.g += sg;
  s.r += sr;
}

// A match with its displacement, for the median step.
struct SDeltaItem {
  // The displacement is kept beside the match so that the two sorts in MatchPoints need not
  // compute it at each comparison.
  CCorrespondingPoint match;
  double dx = 0.0;
  double dy = 0.0;
};

// The pair test that lets every pair through. MatchPoints calls Begin(i) once for each first point
// and then operator()(j) for each second point, so another test must offer both.
struct SAnyPair {
  void Begin(int) const {}
  bool operator()(int) const { return true; }
};

// Passes over a pair whose own pixels differ by more than the threshold in
// any channel.
class CColorPairTest {
 public:
  // Only references to the images and point lists are kept, so these must outlive the test object.
  CColorPairTest(const CPixelArray& image1, const C1DArray<C2DCoordinate>& points1,
                 const CPixelArray& image2, const C1DArray<C2DCoordinate>& points2, int threshold)
      : m_image1(image1),
        m_points1(points1),
        m_image2(image2),
        m_points2(points2),
        m_threshold(threshold) {}
  // Reads the first point's colour once, so that the inner loop fetches only the second point's.
  // The coordinates are truncated just as for the window centre, and MatchPoints has checked every
  // window before it calls this.
  void Begin(int i) {
    const C2DCoordinate& p = m_points1[i];
    const int row = static_cast<int>(p.GetData(1)), col = static_cast<int>(p.GetData(0));
    m_r = m_image1.GetR(row, col);
    m_g = m_image1.GetG(row, col);
    m_b = m_image1.GetB(row, col);
  }
  // The limit is inclusive: with a threshold of 10, channel values 120 and 130 pass and 120 and
  // 131 do not. A negative threshold turns down all pairs.
  bool operator()(int j) const {
    const C2DCoordinate& p = m_points2[j];
    const int row = static_cast<int>(p.GetData(1)), col = static_cast<int>(p.GetData(0));
    return std::abs(m_r - m_image2.GetR(row, col)) <= m_threshold &&
           std::abs(m_g - m_image2.GetG(row, col)) <= m_threshold &&
           std::abs(m_b - m_image2.GetB(row, col)) <= m_threshold;
  }

 private:
  const CPixelArray& m_image1;
  const C1DArray<C2DCoordinate>& m_points1;
  const CPixelArray& m_image2;
  const C1DArray<C2DCoordinate>& m_points2;
  int m_threshold;
  int m_r = 0, m_g = 0, m_b = 0;
};

}  // namespace

// Sizes nine tables alike, with one row per image identifier and one column per point. MatchPoints
// takes its limits from m_avgR alone, so the others must never be smaller; that is why one failure
// empties them all.
void CCorrespondingPointGroup::SetAverageAndDistributionSize(int identifierCount, int pointCount) {
  C2DArray<C2DCoordinate>* avg[] = {&m_avgR, &m_avgG, &m_avgB};
  C2DArray<double>* dist[] = {&m_rowR, &m_rowG, &m_rowB, &m_halfR, &m_halfG, &m_halfB};
  for (auto* t : avg) t->SetSize(0, 0);
  for (auto* t : dist) t->SetSize(0, 0);
  bool ok = true;
  for (auto* t : avg) ok = ok && t->SetSize(identifierCount, pointCount);
  for (auto* t : dist) ok = ok && t->SetSize(identifierCount, pointCount);
  if (!ok) {  // refused sizes or no memory: no tables, so matching refuses
    for (auto* t : avg) t->SetSize(0, 0);
    for (auto* t : dist) t->SetSize(0, 0);
  }
}

// Drops the points whose window would cross the border, compacting the array in place and keeping
// the order. The coordinates are not truncated here, so the test is stricter than WindowInside:
// for width 100 and halfSize 5, x = 94.5 is dropped because 99.5 exceeds 99.
void CCorrespondingPointGroup::DeleteOverTemplatePoints(const CPixelArray& image,
                                                        C1DArray<C2DCoordinate>& points,
                                                        int halfSize) {
  const double d = halfSize;
  const double right = image.GetWidth() - 1.0, bottom = image.GetHeight() - 1.0;
  int kept = 0;
  for (int i = 0; i < points.GetSize(); ++i) {
    const double x = points[i].GetData(0), y = points[i].GetData(1);
    if (x - d >= 0.0 && x + d <= right && y - d >= 0.0 && y + d <= bottom) {
      if (kept != i) points[kept] = points[i];
      ++kept;
    }
  }
  points.SetSize(kept);
}

// Fills row id of the tables in two passes per point: first the channel means, then the square
// roots of the summed squared deviations. These are not divided by the area, so the product of two
// of them is directly the denominator of a correlation. The windows must already be known to lie
// inside the image.
void CCorrespondingPointGroup::ComputeWindowStatistics(const CPixelArray& image, int id,
                                                       const C1DArray<C2DCoordinate>& points,
                                                       int d) {
  const unsigned char* pix = image.GetPixelPtr();
  const std::int64_t w = image.GetWidth();
  const double area = static_cast<double>(2 * d + 1) * (2 * d + 1);
  for (int k = 0; k < points.GetSize(); ++k) {
    const std::int64_t cx = static_cast<std::int64_t>(points[k].GetData(0));
    const std::int64_t cy = static_cast<std::int64_t>(points[k].GetData(1));
    double sum[3] = {0.0, 0.0, 0.0};  // blue, green, red
    for (std::int64_t row = cy - d; row <= cy + d; ++row) {
      const unsigned char* p = pix + (row * w + cx - d) * 3;
      for (int c = 0; c <= 2 * d; ++c, p += 3) {
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
      }
    }
    const double mean[3] = {sum[0] / area, sum[1] / area, sum[2] / area};
    double dev[3] = {0.0, 0.0, 0.0};
    for (std::int64_t row = cy - d; row <= cy + d; ++row) {
      const unsigned char* p = pix + (row * w + cx - d) * 3;
      for (std::int64_t col = cx - d; col <= cx + d; ++col, p += 3) {
        for (int c = 0; c < 3; ++c) dev[c] += (p[c] - mean[c]) * (p[c] - mean[c]);
        // The running sums are recorded at the two places where MatchPoints may stop early: after
        // the first row and after the centre pixel. With d = 0 the only pixel takes the first
        // branch and the half values stay unwritten; MatchPoints compares them only for d > 0.
        if (row == cy - d && col == cx + d) {
          m_rowB(id, k) = std::sqrt(dev[0]);
          m_rowG(id, k) = std::sqrt(dev[1]);
          m_rowR(id, k) = std::sqrt(dev[2]);
        } else if (row == cy && col == cx) {
          m_halfB(id, k) = std::sqrt(dev[0]);
          m_halfG(id, k) = std::sqrt(dev[1]);
          m_halfR(id, k) = std::sqrt(dev[2]);
        }
      }
    }
    // The coordinate type serves as a plain pair here: the mean in element 0, the deviation of the
    // full window in element 1.
    m_avgB(id, k) = C2DCoordinate(mean[0], std::sqrt(dev[0]), ECS_NONE);
    m_avgG(id, k) = C2DCoordinate(mean[1], std::sqrt(dev[1]), ECS_NONE);
    m_avgR(id, k) = C2DCoordinate(mean[2], std::sqrt(dev[2]), ECS_NONE);
  }
}

// Pairs each point of the first image with its best-scoring partner in the second, and lets a
// second point keep only its strongest match. The result is appended to m_cp, and the matches
// whose displacement lies near the median go to m_newCP. Neither list is cleared here, so a caller
// wanting only this run's result must clear them before.
template <class PairTest>
bool CCorrespondingPointGroup::MatchPoints(const CPixelArray& image1, int id1,
                                           const CPixelArray& image2, int id2,
                                           const C1DArray<C2DCoordinate>& points1,
                                           const C1DArray<C2DCoordinate>& points2, int d,
                                           bool reportProgress, PairTest& pairTest) {
  const int rows = m_avgR.GetSize1(), cols = m_avgR.GetSize2();
  const int n1 = points1.GetSize(), n2 = points2.GetSize();
  // Equal identifiers are refused because the second image's statistics would overwrite the
  // first's in the same table row. Emptied tables have no rows, so they are refused here too.
  if (id1 < 0 || id1 >= rows || id2 < 0 || id2 >= rows || id1 == id2) return false;
  if (n1 > cols || n2 > cols || d < 0) return false;
  // One window outside its image refuses the whole call, before a table is written or a pixel
  // read.
  for (int i = 0; i < n1; ++i) {
    if (!WindowInside(image1, points1[i], d)) return false;
  }
  for (int j = 0; j < n2; ++j) {
    if (!WindowInside(image2, points2[j], d)) return false;
  }

  ComputeWindowStatistics(image1, id1, points1, d);
  ComputeWindowStatistics(image2, id2, points2, d);

  // Per point: mean (b, g, r), full, first-row and half-window distributions
  // and the pointer to the first pixel of its window.
  struct SPointStats {
    double mean[3];
    double full[3];
    double row[3];
    double half[3];
    const unsigned char* origin;
  };
  // Copies the table values of each point into one record, with the channels in pixel order (blue,
  // green, red) so that one index serves pixels and statistics alike.
  auto gather = [&](const CPixelArray& image, int id, const C1DArray<C2DCoordinate>& pts) {
    std::vector<SPointStats> out(static_cast<size_t>(pts.GetSize()));
    const std::int64_t w = image.GetWidth();
    for (int k = 0; k < pts.GetSize(); ++k) {
      SPointStats& s = out[static_cast<size_t>(k)];
      const C2DCoordinate* a[3] = {&m_avgB(id, k), &m_avgG(id, k), &m_avgR(id, k)};
      const double row[3] = {m_rowB(id, k), m_rowG(id, k), m_rowR(id, k)};
      const double half[3] = {m_halfB(id, k), m_halfG(id, k), m_halfR(id, k)};
      for (int c = 0; c < 3; ++c) {
        s.mean[c] = a[c]->GetData(0);
        s.full[c] = a[c]->GetData(1);
        s.row[c] = row[c];
        s.half[c] = half[c];
      }
      const std::int64_t cx = static_cast<std::int64_t>(pts[k].GetData(0));
      const std::int64_t cy = static_cast<std::int64_t>(pts[k].GetData(1));
      // For a width of 100, d = 5 and the point (20, 10), the window starts at pixel 5 * 100 + 15
      // = 515, which is byte 1545.
      s.origin = image.GetPixelPtr() + ((cy - d) * w + cx - d) * 3;
    }
    return out;
  };
  const std::vector<SPointStats> stats1 = gather(image1, id1, points1);
  const std::vector<SPointStats> stats2 = gather(image2, id2, points2);
  const std::int64_t stride1 = static_cast<std::int64_t>(image1.GetWidth()) * 3;
  const std::int64_t stride2 = static_cast<std::int64_t>(image2.GetWidth()) * 3;
  const int side = 2 * d + 1;

  // position[j] is the index in matches of the match that holds second point j. It means something
  // only while taken[j] is set.
  std::vector<unsigned char> taken(static_cast<size_t>(n2), 0);
  std::vector<int> position(static_cast<size_t>(n2), 0);
  std::vector<CCorrespondingPoint> matches;
  const double threshold = m_threshold;

  for (int i = 0; i < n1; ++i) {
    // Five points report 0, 25, 50, 75 and 100 percent. A callback that returns false ends the run
    // before anything is filed in m_cp or m_newCP.
    if (m_progress != nullptr && reportProgress) {
      // A single point is the whole work: 100 percent, not 0 / 0.
      const double percent = n1 == 1 ? 100.0 : static_cast<double>(i) / (n1 - 1) * 100.0;
      if (!m_progress(kMatchingStage, percent)) return false;
    }
    pairTest.Begin(i);
    const SPointStats& s1 = stats1[static_cast<size_t>(i)];
    // Each correlation is at least -1, so the sum of three cannot fall below -3. The comparison
    // with bestScore is strict, so of equal scores the first j stays.
    double bestScore = -3.0;
    int best = -1;
    for (int j = 0; j < n2; ++j) {
      if (!pairTest(j)) continue;
      const SPointStats& s2 = stats2[static_cast<size_t>(j)];
      SChannelSums sum;
      const unsigned char* r1 = s1.origin;
      const unsigned char* r2 = s2.origin;
      // First row, then the early end when every channel lags far behind.
      AddRow(r1, r2, side, s1.mean, s2.mean, sum);
      // A stopped pair is not skipped; its partial sums go on to the score. Each channel's sum is
      // then below half the product of the row deviations, hence below half the full denominator,
      // so no channel can exceed a threshold of 0.5 or more. With a lower threshold, a stopped
      // pair could still be accepted on its partial sums. For row deviations of 40 and 50 the
      // limit is 1000.
      bool stopped = sum.b < 0.5 * s1.row[0] * s2.row[0] && sum.g < 0.5 * s1.row[1] * s2.row[1] &&
                     sum.r < 0.5 * s1.row[2] * s2.row[2];
      // For d = 0 the first row was the whole window. Its mean equals its single pixel, so the
      // denominators are zero and no pair matches.
      if (!stopped && d > 0) {
        // Covers the rows strictly between the first and the centre one; for d = 1 there are none.
        // The step after the loop then reaches the centre row.
        for (int dy = -d + 1; dy < 0; ++dy) {
          r1 += stride1;
          r2 += stride2;
          AddRow(r1, r2, side, s1.mean, s2.mean, sum);
        }
        r1 += stride1;
        r2 += stride2;
        // The centre row up to the centre pixel, then the early end when any
        // channel lags far behind over the first half of the window.
        AddRow(r1, r2, d + 1, s1.mean, s2.mean, sum);
        // The sums now cover exactly the pixels behind the half values, so the two can be
        // compared. One channel below the limit is enough here, since every channel has to pass
        // the threshold in the end.
        stopped = sum.b < 0.5 * s1.half[0] * s2.half[0] || sum.g < 0.5 * s1.half[1] * s2.half[1] ||
                  sum.r < 0.5 * s1.half[2] * s2.half[2];
        if (!stopped) {
          // The remaining d pixels of the centre row start just after the centre pixel, so no
          // pixel is counted twice.
          AddRow(r1 + 3 * (d + 1), r2 + 3 * (d + 1), d, s1.mean, s2.mean, sum);
          for (int dy = 1; dy <= d; ++dy) {
            r1 += stride1;
            r2 += stride2;
            AddRow(r1, r2, side, s1.mean, s2.mean, sum);
          }
        }
      }
      const double denomB = s1.full[0] * s2.full[0];
      const double denomG = s1.full[1] * s2.full[1];
      const double denomR = s1.full[2] * s2.full[2];
      if (denomB == 0.0 || denomG == 0.0 || denomR == 0.0) continue;  // a uniform channel
      const double cb = sum.b / denomB, cg = sum.g / denomG, cr = sum.r / denomR;
      const double score = cr + cg + cb;
      // The threshold applies to each channel, the sum only ranks. With a threshold of 0.5,
      // correlations of 0.9, 0.9 and 0.4 are refused although they add up to 2.2, while three
      // times 0.6 is accepted with 1.8.
      if (score > bestScore && cr > threshold && cg > threshold && cb > threshold) {
        bestScore = score;
        best = j;
      }
    }
    if (best < 0) continue;
    CCorrespondingPoint match;
    // The stored correlation value is the sum over three channels, so it can reach 3, not 1.
    match.SetData(id1, points1[i], id2, points2[best], bestScore);
    const size_t jb = static_cast<size_t>(best);
    if (!taken[jb]) {
      position[jb] = static_cast<int>(matches.size());
      taken[jb] = 1;
      matches.push_back(match);
    } else if (matches[static_cast<size_t>(position[jb])].GetCorrelationValue() < bestScore) {
      // The stronger first point takes over the second point; the loser gets no other partner.
      // Erasing entry p moves the later ones down, so their positions must follow. If second
      // points 7, 3 and 9 sit at 0, 1 and 2 and 3 is replaced, 9 moves to 1 and 3 is appended at
      // 2. The list thus stays in the order of the first points.
      const int p = position[jb];
      matches.erase(matches.begin() + p);
      for (int j = 0; j < n2; ++j) {
        if (taken[static_cast<size_t>(j)] && position[static_cast<size_t>(j)] > p)
          --position[static_cast<size_t>(j)];
      }
      position[jb] = static_cast<int>(matches.size());
      matches.push_back(match);
    }
  }

  SImageCnv cp;
  cp.firstImageID = id1;
  cp.secondImageID = id2;
  cp.points.SetSize(static_cast<int>(matches.size()));
  for (size_t k = 0; k < matches.size(); ++k) cp.points[static_cast<int>(k)] = matches[k];
  // The record is filed even when it is empty; in that case false is returned and m_newCP gets
  // none.
  m_cp.push_back(std::move(cp));
  if (matches.empty()) return false;

  std::vector<SDeltaItem> items(matches.size());
  for (size_t k = 0; k < matches.size(); ++k) {
    items[k].match = matches[k];
    matches[k].GetDelta(items[k].dx, items[k].dy);
  }
  // For an even count this picks the upper of the two middle items: of four, the third smallest.
  const size_t mid = items.size() / 2;
  std::sort(items.begin(), items.end(),
            [](const SDeltaItem& a, const SDeltaItem& b) { return a.dx < b.dx; });
  // Must be read before the next sort reorders the items. Truncation goes toward zero, so -3.7
  // becomes -3.
  const double medianX = std::trunc(items[mid].dx);
  std::sort(items.begin(), items.end(),
            [](const SDeltaItem& a, const SDeltaItem& b) { return a.dy < b.dy; });
  const double medianY = std::trunc(items[mid].dy);

  SImageCnv near;
  near.firstImageID = id1;
  near.secondImageID = id2;
  near.medianDeltaX = medianX;
  near.medianDeltaY = medianY;
  // The pointers refer into items, which must not be sorted or resized from here on. The kept
  // matches are in order of dy, left by the last sort.
  std::vector<const SDeltaItem*> kept;
  for (const SDeltaItem& it : items) {
    // Both bounds are exclusive: a median of 120 keeps displacements between -380 and 620. A match
    // must pass in both directions.
    if (it.dx > medianX - 500.0 && it.dx < medianX + 500.0 && it.dy > medianY - 500.0 &&
        it.dy < medianY + 500.0)
      kept.push_back(&it);
  }
  near.points.SetSize(static_cast<int>(kept.size()));
  for (size_t k = 0; k < kept.size(); ++k) near.points[static_cast<int>(k)] = kept[k]->match;
  m_newCP.push_back(std::move(near));
  return true;
}

bool CCorrespondingPointGroup::TemplateMatching(const CPixelArray& image1, int firstID,
                                                const CPixelArray& image2, int secondID,
                                                const C1DArray<C2DCoordinate>& points1,
                                                const C1DArray<C2DCoordinate>& points2,
                                                int halfSize, bool reportProgress) {
  // A named object is needed because MatchPoints takes the test by non-const reference.
  SAnyPair any;
  return MatchPoints(image1, firstID, image2, secondID, points1, points2, halfSize, reportProgress,
                     any);
}

bool CCorrespondingPointGroup::TemplateMatchingWithColorCheck(
    const CPixelArray& image1, int firstID, const CPixelArray& image2, int secondID,
    const C1DArray<C2DCoordinate>& points1, const C1DArray<C2DCoordinate>& points2, int halfSize,
    int colorThreshold, bool reportProgress) {
  // Colours are compared at the two centre pixels only, before any window is correlated, so a
  // refused pair costs no window sums.
  CColorPairTest colors(image1, points1, image2, points2, colorThreshold);
  return MatchPoints(image1, firstID, image2, secondID, points1, points2, halfSize, reportProgress,
                     colors);
}
