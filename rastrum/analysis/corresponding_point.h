// Matching feature points of two images: the correspondence
// CCorrespondingPoint, the pair record SImageCnv and the working object
// CCorrespondingPointGroup, which matches the points of an image pair by
// colour-window correlation, estimates the pair's homography or fundamental
// matrix by random sample consensus and hands the results back by image pair.
//
// The group keeps four lists of pair records, keyed by the ordered pair of
// image identifiers: every template match (CP), the matches near the pair's
// median displacement (new-CP), and the matches that agree with the
// estimated homography (RANSAC-H) or fundamental matrix (RANSAC-F).  Records
// are only appended; a lookup answers from the first record of a pair.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "coordix/array_1d.h"
#include "coordix/epipolar.h"
#include "coordix/homography.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"
#include "img/image.h"
#include "img/pixel_array.h"
#include "rastrum/rastrum.h"

// One correspondence between two images.  The correlation value tells where
// it came from: a template match stores its score (-3.0 .. 3.0), the robust
// estimations store 4.0, and -4.0 marks a point that was never set.
class CCorrespondingPoint {
 public:
  CCorrespondingPoint() = default;
  CCorrespondingPoint(const CCorrespondingPoint&) = default;
  CCorrespondingPoint& operator=(const CCorrespondingPoint&) = default;
  virtual ~CCorrespondingPoint() = default;

  // Sets identifiers, points and correlation; the displacement becomes the
  // second point minus the first.
  void SetData(int firstID, const C2DCoordinate& first, int secondID, const C2DCoordinate& second,
               double correlation);
  // Replaces the two points only.
  void SetPos(const C2DCoordinate& first, const C2DCoordinate& second);

  int GetFirstImageID() const { return m_firstID; }
  int GetSecondImageID() const { return m_secondID; }
  const C2DCoordinate& GetFirstPoint() const { return m_first; }
  const C2DCoordinate& GetSecondPoint() const { return m_second; }
  void GetDelta(double& dx, double& dy) const {
    dx = m_dx;
    dy = m_dy;
  }
  double GetCorrelationValue() const { return m_correlation; }

 private:
  double m_dx = 0.0;
  double m_dy = 0.0;
  int m_firstID = -1;
  int m_secondID = -1;
  C2DCoordinate m_first;
  C2DCoordinate m_second;
  double m_correlation = -4.0;
};

// The record of one image pair in a list.  The medians are set only in the
// records template matching files in the new-CP list.
struct SImageCnv {
  int firstImageID = 0;
  int secondImageID = 0;
  double medianDeltaX = 0.0;
  double medianDeltaY = 0.0;
  C1DArray<CCorrespondingPoint> points;
};

class CCorrespondingPointGroup {
 public:
  // The clock behind the fundamental matrix's random seed (seconds since
  // 1970); null means the system clock.
  using SeedClock = std::time_t (*)();

  CCorrespondingPointGroup() = default;
  CCorrespondingPointGroup(const CCorrespondingPointGroup&) = default;
  CCorrespondingPointGroup& operator=(const CCorrespondingPointGroup&) = default;
  virtual ~CCorrespondingPointGroup() = default;

  // Empties the four lists and the window tables; the progress callback and
  // the correlation threshold stay.
  void Initialize();
  void SetProgressCallback(ProgressCallback callback) { m_progress = callback; }
  void SetCorrelationThreshold(double threshold) { m_threshold = threshold; }
  double GetCorrelationThreshold() { return m_threshold; }
  void SetSeedClock(SeedClock clock) { m_seedClock = clock; }

  // Copies the points of the pair's first record into out; false, out
  // untouched, when the pair has no record or its record no point.
  bool GetCorrespondingPoints(int firstID, int secondID, C1DArray<CCorrespondingPoint>& out) const;
  bool GetNewCorrespondingPoints(int firstID, int secondID,
                                 C1DArray<CCorrespondingPoint>& out) const;
  bool GetCPsAfterRANSAC_H(int firstID, int secondID, C1DArray<CCorrespondingPoint>& out) const;
  bool GetCPsAfterRANSAC_F(int firstID, int secondID, C1DArray<CCorrespondingPoint>& out) const;
  // The pair's template match of highest correlation (the first of equal
  // values); a default point when there is none.
  CCorrespondingPoint GetMaxCorrelationPoint(int firstID, int secondID);
  // The pair's median displacement from its new-CP record.
  bool GetMedianOfDelta(int firstID, int secondID, double& dx, double& dy) const;

  void RemoveAllCP() { m_cp.clear(); }
  void RemoveAllNewCP() { m_newCP.clear(); }
  void RemoveAllCPAfterRANSAC_H() { m_ransacH.clear(); }
  void RemoveAllCPAfterRANSAC_F() { m_ransacF.clear(); }

  // Sizes the window tables to identifierCount rows (image identifiers) by
  // pointCount columns (point indexes), filled with zeros.
  void SetAverageAndDistributionSize(int identifierCount, int pointCount);
  // Removes, in place, every point whose window of the half size would
  // leave the image (tested on the real coordinates).
  void DeleteOverTemplatePoints(const CPixelArray& image, C1DArray<C2DCoordinate>& points,
                                int halfSize);
  // Pairs the points of image1 with those of image2 by normalised
  // correlation of their colour windows, each channel above the threshold;
  // every point of image2 ends with at most one partner.  Files every match
  // in the CP list and those near the median displacement in the new-CP
  // list.  True when a match was accepted.  Refused (false, nothing filed)
  // when an identifier lies outside the tables or both are equal, a list is
  // longer than the tables, or a window leaves its image.
  bool TemplateMatching(const CPixelArray& image1, int firstID, const CPixelArray& image2,
                        int secondID, const C1DArray<C2DCoordinate>& points1,
                        const C1DArray<C2DCoordinate>& points2, int halfSize, bool reportProgress);
  // As TemplateMatching, passing over every pair whose own pixels differ by
  // more than colorThreshold in a channel.
  bool TemplateMatchingWithColorCheck(const CPixelArray& image1, int firstID,
                                      const CPixelArray& image2, int secondID,
                                      const C1DArray<C2DCoordinate>& points1,
                                      const C1DArray<C2DCoordinate>& points2, int halfSize,
                                      int colorThreshold, bool reportProgress);
  // Matches two photographs of any size in two stages: corners of copies
  // shrunk to about 800 x 600 matched and filtered by a homography, then
  // each surviving match refined at full resolution in a window around it.
  // True when a refined match was found: the new-CP record of the pair then
  // holds the full-resolution matches, the CP record the first-stage ones
  // scaled up.  prewarp seeds the second stage with the shrunk second
  // image's corners carried into the first by the homography (both images
  // shrunk).  The identifiers must be 0 and 1, in either order: false, the
  // lists unchanged, otherwise.  The fifth argument is not used.
  bool TemplateMatchingVer_2(const CImage& image1, int firstID, const CImage& image2, int secondID,
                             int unused, bool prewarp);

  // Estimates the pair's homography (second image onto first) from its
  // new-CP matches, or its CP matches when fewer than 5, by random sample
  // consensus; files the agreeing matches in the RANSAC-H list.  sample
  // receives the 4 pairs of the best model.
  bool RANSAC_For_HomographyMatrix(int firstID, int secondID, C33Matrix& model,
                                   CCorrespondingPoint* const sample);
  // The same for the fundamental matrix (p1^T F p2 = 0; fewer than 9 new-CP
  // matches fall back to CP), 8 sample pairs, RANSAC-F list.
  bool RANSAC_For_FundamentalMatrix(int firstID, int secondID, C33Matrix& model,
                                    CCorrespondingPoint* const sample);
  // The consensus loops on parallel point lists (frame-tagged); false for
  // lists of different counts or fewer pairs than a sample.
  bool GetHomographyByRANSAC(const C1DArray<C2DCoordinate>& first,
                             const C1DArray<C2DCoordinate>& second, C2DCoordinate* const bestFirst,
                             C2DCoordinate* const bestSecond, C33Matrix& model) const;
  bool GetFundamentalByRANSAC(const C1DArray<C2DCoordinate>& first,
                              const C1DArray<C2DCoordinate>& second, C2DCoordinate* const bestFirst,
                              C2DCoordinate* const bestSecond, C33Matrix& model) const;
  // File the pairs that agree with the model (sample pairs included) as a
  // new RANSAC-H / RANSAC-F record; false, nothing filed, when none agrees.
  bool CreatePointsAfterRANSAC_H(int firstID, int secondID, const C1DArray<C2DCoordinate>& first,
                                 const C1DArray<C2DCoordinate>& second,
                                 const CHomographyMatrix& model);
  bool CreatePointsAfterRANSAC_F(int firstID, int secondID, const C1DArray<C2DCoordinate>& first,
                                 const C1DArray<C2DCoordinate>& second,
                                 const CFundamentalMatrix& model);

 protected:
  // Carries the points (of the second image) into the first image by the
  // homography and keeps those landing more than 5 px inside image1, as
  // pairs (mapped, original) appended to out.  The CP, new-CP and RANSAC-H
  // lists are then emptied and, when out holds any pair, each given the
  // record (0, 1) of all of out.  True when out holds a pair.
  bool MultiplyPointsByHomography(const CImage& image1, const CImage& image2,
                                  CHomographyMatrix homography,
                                  const C1DArray<C2DCoordinate>& points,
                                  C1DArray<CCorrespondingPoint>& out);
  // Pairs outside the sample whose partner lies below 5 px from the model.
  int GetHomographyCost(const C1DArray<C2DCoordinate>& first, const C1DArray<C2DCoordinate>& second,
                        const CHomographyMatrix& model, int* const sample) const;
  int GetFundamentalCost(const C1DArray<C2DCoordinate>& first,
                         const C1DArray<C2DCoordinate>& second, const CFundamentalMatrix& model,
                         int* const sample) const;

 private:
  template <class PairTest>
  bool MatchPoints(const CPixelArray& image1, int firstID, const CPixelArray& image2, int secondID,
                   const C1DArray<C2DCoordinate>& points1, const C1DArray<C2DCoordinate>& points2,
                   int halfSize, bool reportProgress, PairTest& pairTest);
  void ComputeWindowStatistics(const CPixelArray& image, int id,
                               const C1DArray<C2DCoordinate>& points, int halfSize);
  // Collects the pair's points (new-CP, or CP when fewer than
  // fallbackBelow), runs the estimate and fills the sample points.
  template <int kSize, class Estimate>
  bool EstimateForPair(int firstID, int secondID, int fallbackBelow,
                       CCorrespondingPoint* const sample, const Estimate& estimate);
  bool CollectPairPoints(int firstID, int secondID, int fallbackBelow,
                         C1DArray<C2DCoordinate>& first, C1DArray<C2DCoordinate>& second) const;

  std::vector<SImageCnv> m_ransacF;
  std::vector<SImageCnv> m_ransacH;
  std::vector<SImageCnv> m_newCP;
  std::vector<SImageCnv> m_cp;
  C2DArray<C2DCoordinate> m_avgR, m_avgG, m_avgB;
  C2DArray<double> m_rowR, m_rowG, m_rowB;
  C2DArray<double> m_halfR, m_halfG, m_halfB;
  ProgressCallback m_progress = nullptr;
  double m_threshold = 0.8;
  SeedClock m_seedClock = nullptr;
};
