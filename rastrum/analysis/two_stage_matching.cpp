// Two-stage matching of two photographs: shrunk copies first (corners,
// window matching, a homography by random sample consensus), then the
// surviving matches refined one by one in full-resolution windows.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "rastrum/analysis/corresponding_point.h"
#include "rastrum/analysis/harris_operator.h"
#include "rastrum/analysis/shrink.h"

namespace {

// A picture must exceed both limits to be shrunk, so a long strip of 5000 x 600 keeps its size.
constexpr int kShrinkWidth = 800;
constexpr int kShrinkHeight = 600;
// Also the column count of the first-stage tables. MatchPoints refuses a point list longer than
// that, so the corner request and the table size must stay equal.
constexpr int kFirstStagePoints = 1000;
// Must be no smaller than kHalfWindow; otherwise a corner near the border survives the deletion
// and MatchPoints refuses the whole call.
constexpr int kBorderMargin = 5;
// Both thresholds apply to each colour channel separately. At 0.5 or above, the early ends in
// MatchPoints cannot let a pair through on partial sums.
constexpr double kFirstThreshold = 0.5;
constexpr double kSecondThreshold = 0.7;
constexpr int kHalfWindow = 5;           // 11 x 11 correlation windows
constexpr int kSeedWindowPerScale = 10;  // a second-stage window is 20 s wide
constexpr int kSeedPointsPerScale = 5;
constexpr double kPrewarpMargin = 5.0;

// Identifiers the matcher's two-row tables can hold: 0 and 1, either order.
bool TwoImagePair(int firstID, int secondID) {
  return (firstID == 0 && secondID == 1) || (firstID == 1 && secondID == 0);
}

C2DCoordinate Scaled(const C2DCoordinate& p, int s) {
  return C2DCoordinate(p.GetData(0) * s, p.GetData(1) * s, p.GetCoordinateSystem());
}

C2DCoordinate Moved(const C2DCoordinate& p, int dx, int dy) {
  return C2DCoordinate(p.GetData(0) + dx, p.GetData(1) + dy, p.GetCoordinateSystem());
}

// The window of half size 10 s around s p, when it lies strictly inside the
// picture; its corners (at most 5 s) into `corners`.
bool SeedWindow(const CHarrisOperator& harris, const CImage& image, const C2DCoordinate& p, int s,
                RECT& rect, CPixelArray& window, C1DArray<C2DCoordinate>& corners) {
  // For s = 2 and p = (100, 80) the centre is (200, 160), d is 20 and the rectangle runs from
  // (180, 140) to (220, 180). The corners found are relative to the window, so the caller has to
  // add left and top back.
  const double x = s * p.GetData(0), y = s * p.GetData(1), d = kSeedWindowPerScale * s;
  const double left = x - d, top = y - d, right = x + d, bottom = y + d;
  // Compared before converting: a seed far outside would not fit an int.
  if (!(left >= 1.0 && top >= 1.0 && right < image.GetWidth() && bottom < image.GetHeight()))
    return false;
  rect.left = static_cast<int>(left);
  rect.top = static_cast<int>(top);
  rect.right = static_cast<int>(right);
  rect.bottom = static_cast<int>(bottom);
  if (!image.GetPixel(window, &rect)) return false;
  return harris.CalcPoint(window, kSeedPointsPerScale * s, corners);
}

}  // namespace

namespace rastrum_detail {

// The smaller factor is enough to meet one limit. 4000 x 1300 gives 1299 / 600 + 1 = 3 and 3999 /
// 800 + 1 = 5, so the factor is 3 and the copy measures 1333 x 433. Subtracting 1 first keeps
// exact multiples from going one too high: 1600 x 1200 gives 2, not 3.
int ReductionFactor(int width, int height) {
  if (!(height > kShrinkHeight && width > kShrinkWidth)) return 1;
  return std::min((height - 1) / kShrinkHeight + 1, (width - 1) / kShrinkWidth + 1);
}

int Shrink(const CPixelArray& image, CPixelArray& out) {
  const int s = ReductionFactor(image.GetWidth(), image.GetHeight());
  if (s == 1) {
    out = image;
    return 1;
  }
  // The division rounds down, so the last sample (w - 1) * s still lies inside the source;
  // left-over columns and rows at the far edges are not used.
  const int w = image.GetWidth() / s, h = image.GetHeight() / s;
  if (!out.Resize(w, h)) return s;
  const unsigned char* src = image.GetPixelPtr();
  unsigned char* dst = out.GetPixelPtr();
  const std::int64_t stride = static_cast<std::int64_t>(image.GetWidth()) * 3;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = src + static_cast<std::int64_t>(y) * s * stride;
    for (int x = 0; x < w; ++x, dst += 3) {
      const unsigned char* p = row + static_cast<std::int64_t>(x) * s * 3;
      dst[0] = p[0];
      dst[1] = p[1];
      dst[2] = p[2];
    }
  }
  return s;
}

}  // namespace rastrum_detail

// Finds seed matches on the shrunk copies, then matches a small full-resolution window around each
// seed and keeps its best pair. On success m_cp holds the first-stage matches in full-resolution
// coordinates, m_newCP the refined ones, and m_ransacH is empty.
bool CCorrespondingPointGroup::TemplateMatchingVer_2(const CImage& image1, int firstID,
                                                     const CImage& image2, int secondID, int,
                                                     bool prewarp) {
  // Refused before the lists are cleared, so earlier results survive a wrong pair of identifiers.
  if (!TwoImagePair(firstID, secondID)) return false;
  m_cp.clear();
  m_newCP.clear();
  m_ransacH.clear();

  CPixelArray full1, full2, small1, small2;
  image1.GetPixel(full1);
  image2.GetPixel(full2);
  const int s1 = rastrum_detail::Shrink(full1, small1);
  const int s2 = rastrum_detail::Shrink(full2, small2);

  const CHarrisOperator harris;
  C1DArray<C2DCoordinate> corners1, corners2;
  harris.CalcPoint(small1, kFirstStagePoints, corners1);
  harris.CalcPoint(small2, kFirstStagePoints, corners2);
  DeleteOverTemplatePoints(small1, corners1, kBorderMargin);
  DeleteOverTemplatePoints(small2, corners2, kBorderMargin);
  SetAverageAndDistributionSize(2, kFirstStagePoints);
  SetCorrelationThreshold(kFirstThreshold);
  TemplateMatching(small1, firstID, small2, secondID, corners1, corners2, kHalfWindow, false);

  // The first-stage matches at full resolution, filed again at the end.
  C1DArray<CCorrespondingPoint> firstStage, scaled;
  // The copy has to be made now, because m_cp is cleared again for each seed window. Only
  // positions are carried over, each scaled by its own picture's factor.
  if (GetCorrespondingPoints(firstID, secondID, firstStage) &&
      scaled.SetSize(firstStage.GetSize())) {
    for (int i = 0; i < firstStage.GetSize(); ++i)
      scaled[i].SetPos(Scaled(firstStage[i].GetFirstPoint(), s1),
                       Scaled(firstStage[i].GetSecondPoint(), s2));
  }

  C33Matrix model(C33Matrix::IDENTITY);
  CCorrespondingPoint sample[4];
  RANSAC_For_HomographyMatrix(firstID, secondID, model, sample);
  // This call clears the three record lists and files its mapped pairs in their place, so it has
  // to come after the sampling and before the seeds are fetched.
  if (prewarp && s1 > 1 && s2 > 1) {
    C1DArray<CCorrespondingPoint> mapped;
    MultiplyPointsByHomography(image1, image2, CHomographyMatrix(model), corners2, mapped);
  }
  C1DArray<CCorrespondingPoint> seeds;
  const bool ok = GetCPsAfterRANSAC_H(firstID, secondID, seeds);
  // Neither picture was shrunk: there is nothing finer to go back to.
  if (s1 == 1 && s2 == 1) return false;

  std::vector<CCorrespondingPoint> refined;
  if (ok) {
    // Both images share one column count, so the larger factor decides: factors 2 and 3 ask for up
    // to 10 and 15 corners, and the tables get 15 columns.
    const int tablePoints = std::max(kSeedPointsPerScale * s1, kSeedPointsPerScale * s2);
    for (int k = 0; k < seeds.GetSize(); ++k) {
      RECT a, b;
      CPixelArray window1, window2;
      C1DArray<C2DCoordinate> points1, points2;
      // A seed without a usable window in either picture is dropped; the others go on.
      if (!SeedWindow(harris, image1, seeds[k].GetFirstPoint(), s1, a, window1, points1)) continue;
      if (!SeedWindow(harris, image2, seeds[k].GetSecondPoint(), s2, b, window2, points2)) continue;
      SetAverageAndDistributionSize(2, tablePoints);
      // TemplateMatching appends its records, so without clearing, the maximum below could come
      // from an earlier seed.
      m_cp.clear();
      m_newCP.clear();
      SetCorrelationThreshold(kSecondThreshold);
      if (!TemplateMatching(window1, firstID, window2, secondID, points1, points2, kHalfWindow,
                            false))
        continue;
      CCorrespondingPoint best = GetMaxCorrelationPoint(firstID, secondID);
      // A value of -3 is the floor of the score and marks no usable match. The negated form drops
      // a value that is not a number as well.
      if (!(best.GetCorrelationValue() > -3.0)) continue;
      // Turns window coordinates into picture coordinates: with a left edge of 180, a corner at
      // column 12 lies at 192.
      best.SetPos(Moved(best.GetFirstPoint(), a.left, a.top),
                  Moved(best.GetSecondPoint(), b.left, b.top));
      refined.push_back(best);
    }
  }

  // Removes what the last seed left behind before the final records are filed.
  m_cp.clear();
  m_newCP.clear();
  m_ransacH.clear();
  if (refined.empty()) return false;
  SImageCnv cp;
  cp.firstImageID = firstID;
  cp.secondImageID = secondID;
  cp.points = std::move(scaled);
  m_cp.push_back(std::move(cp));
  SImageCnv fine;
  fine.firstImageID = firstID;
  fine.secondImageID = secondID;
  fine.points.SetSize(static_cast<int>(refined.size()));
  for (size_t i = 0; i < refined.size(); ++i) fine.points[static_cast<int>(i)] = refined[i];
  m_newCP.push_back(std::move(fine));
  return true;
}

// Maps the points through the homography and pairs each image in the first picture (first) with
// its source point (second). The homography is taken by value, so setting its coordinate system
// does not touch the caller's matrix.
bool CCorrespondingPointGroup::MultiplyPointsByHomography(const CImage& image1, const CImage&,
                                                          CHomographyMatrix homography,
                                                          const C1DArray<C2DCoordinate>& points,
                                                          C1DArray<CCorrespondingPoint>& out) {
  homography.SetCoordinateSystem(ECS_DIGITAL);
  const double w = image1.GetWidth(), h = image1.GetHeight();
  std::vector<CCorrespondingPoint> kept;
  for (int i = 0; i < points.GetSize(); ++i) {
    const C2DCoordinate p(points[i].GetData(0), points[i].GetData(1), ECS_DIGITAL);
    C2DCoordinate q;
    homography.Apply(p, q);  // at infinity q keeps the undivided coordinates
    const double x = q.GetData(0), y = q.GetData(1);
    // The margin is exclusive: for a width of 800, x must lie between 5 and 795.
    if (x > kPrewarpMargin && y > kPrewarpMargin && y < h - kPrewarpMargin &&
        x < w - kPrewarpMargin) {
      CCorrespondingPoint pair;
      pair.SetPos(q, p);
      kept.push_back(pair);
    }
  }
  if (!kept.empty()) {
    // New pairs go behind those already in out, and the record below files the whole of out,
    // earlier entries included.
    const int before = out.GetSize();
    if (out.SetSize(before + static_cast<int>(kept.size()))) {
      for (size_t k = 0; k < kept.size(); ++k) out[before + static_cast<int>(k)] = kept[k];
    }
  }
  m_cp.clear();
  m_newCP.clear();
  m_ransacH.clear();
  // With no pair at all the three lists stay cleared.
  if (out.GetSize() == 0) return false;
  SImageCnv record;
  record.firstImageID = 0;
  record.secondImageID = 1;
  record.points = out;
  m_cp.push_back(record);
  m_newCP.push_back(record);
  m_ransacH.push_back(record);
  return true;
}
