// The Harris corner operator: corners of a colour picture from the x and y
// derivatives of all three channels, weighted by a Gaussian window, kept
// where the response is a strict local maximum.
//
// A cheap gradient test on the grey picture picks the pixels worth
// examining; only there the structure tensor and the response
// det - 0.04 trace^2 are computed.  Candidates with a positive response go
// through a square non-maximum suppression; the survivors are sorted by
// falling response.  The core Execute returns corners with their responses;
// the position form, the tiled form (corners from every part of the picture)
// and CalcPoint (the fixed settings the matchers use) return positions.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/vectors.h"
#include "img/pixel_array.h"
#include "rastrum/analysis/filters.h"
#include "rastrum/rastrum.h"

// The settings of one run.
struct SHarrisOption {
  SHarrisOption() = default;
  SHarrisOption(int window, int suppress, double sobel)
      : windowRadius(window), suppressRadius(suppress), sobelThreshold(sobel) {}
  SHarrisOption(const SHarrisOption&) = default;
  SHarrisOption& operator=(const SHarrisOption&) = default;
  virtual ~SHarrisOption() = default;

  // r: the derivative and Gaussian windows are (2r + 1)^2 pixels, the
  // Gaussian's standard deviation r / 1.645.
  int windowRadius = 0;
  // p: a candidate is compared with those of the (2p + 1)^2 square around it.
  int suppressRadius = 0;
  // t: a pixel is examined only when its gradient value is above t.
  double sobelThreshold = 0.0;
};

class CHarrisOperator : public CFeatureOperator, public CImageFilter {
 public:
  struct SFeaturePoint {
    int x = 0;  // column
    int y = 0;  // row
    double response = 0.0;
  };
  // The product sum GetSquareSum computes: x-x, x-y, y-y derivatives.
  enum EAry { XX = 0, XY = 1, YY = 2 };

  CHarrisOperator() = default;
  CHarrisOperator(const CHarrisOperator&) = default;
  CHarrisOperator& operator=(const CHarrisOperator&) = default;
  ~CHarrisOperator() override = default;

  // Reports "Harris" after every column of the response pass; null: none.
  void SetProgressCallback(ProgressCallback callback) { m_progress = callback; }

  // Every corner, sorted by falling response (no order among equal ones).
  // False, points untouched, for an image not wider and higher than 2r + 1,
  // a negative radius, no memory, or a cancel from the progress callback.
  // True with points untouched when there is no corner.
  bool Execute(const CPixelArray& image, C1DArray<SFeaturePoint>& points,
               SHarrisOption option) const;
  // The same corners as positions (column, row).
  bool Execute(const CPixelArray& image, C1DArray<C2DCoordinate>& points,
               SHarrisOption option) const;
  // Corners tile by tile: the picture is cut into tilesAcross x tilesDown
  // overlapping tiles and each contributes its count / (tiles) strongest
  // corners (at least one); the best `count` of them are returned.  False,
  // points untouched, for zero tiles, a failing tile, or nothing to return.
  bool Execute(const CPixelArray& image, int count, C1DArray<C2DCoordinate>& points,
               SHarrisOption option, unsigned int tilesAcross, unsigned int tilesDown) const;
  // The count strongest corners with r = 2, p = 10, t = 14.0; false, points
  // untouched, when there is none or count is below 1.
  bool CalcPoint(const CPixelArray& image, int count,
                 C1DArray<C2DCoordinate>& points) const override;
  // The operator does not filter: false, pixels untouched.
  bool Filter(CPixelArray& image) const override;

 private:
  // Grey picture, indexed (x, y).
  bool FilterToGray(const CPixelArray& image, C2DArray<unsigned char>& grey) const;
  // The two-dimensional normal density; 1.0 for sigma 0.
  double GetProbabilityDensityForGussianDistribution(double sigma, double x, double y) const;

  ProgressCallback m_progress = nullptr;
};
