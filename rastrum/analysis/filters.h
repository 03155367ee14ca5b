// The image filters and feature operators of Rastrum.  Filters rewrite a
// CPixelArray in place (CImageFilter::Filter); feature operators find points
// in one (CFeatureOperator::CalcPoint).  Four operators are filters as well,
// so one object can serve either way; their CFeatureOperator part comes
// first.
//
// Two filters carry working code here: CGrayScaleFilter and CBinarizeFilter.
// The averaging, median, Gaussian, Laplacian-of-Gaussian, Canny, Sobel and
// SUSAN classes hold their parameters only; their working operation stays
// pure, so none of them can be created by itself.  The Harris operator lives
// in its own header.
#pragma once

#include "coordix/array_1d.h"
#include "coordix/vectors.h"
#include "img/pixel_array.h"

class CImageFilter {
 public:
  CImageFilter() = default;
  CImageFilter(const CImageFilter&) = default;
  CImageFilter& operator=(const CImageFilter&) = default;
  virtual ~CImageFilter() = default;
  // Filters `image` in place; true on success.
  virtual bool Filter(CPixelArray& image) const = 0;
};

class CFeatureOperator {
 public:
  CFeatureOperator() = default;
  CFeatureOperator(const CFeatureOperator&) = default;
  CFeatureOperator& operator=(const CFeatureOperator&) = default;
  virtual ~CFeatureOperator() = default;
  // Finds at most `maxPoints` feature points of `image` and replaces the
  // contents of `points` with their positions; true on success.
  virtual bool CalcPoint(const CPixelArray& image, int maxPoints,
                         C1DArray<C2DCoordinate>& points) const = 0;
};

// Parameter holder: the mask size, stored as given.
class CAverageFilter : public CImageFilter {
 public:
  CAverageFilter() = default;
  CAverageFilter(const CAverageFilter&) = default;
  CAverageFilter& operator=(const CAverageFilter&) = default;
  ~CAverageFilter() override = default;
  int GetMaskSize() const { return m_maskSize; }
  void SetMaskSize(int size) { m_maskSize = size; }

 protected:
  int m_maskSize = 0;
};

// Parameter holder: the mask size, stored as given.
class CMedianFilter : public CImageFilter {
 public:
  CMedianFilter() = default;
  CMedianFilter(const CMedianFilter&) = default;
  CMedianFilter& operator=(const CMedianFilter&) = default;
  ~CMedianFilter() override = default;
  int GetMaskSize() const { return m_maskSize; }
  void SetMaskSize(int size) { m_maskSize = size; }

 protected:
  int m_maskSize = 0;
};

// Parameter holder: the variance, stored as given (SetVariance answers true).
class CGaussianFilter : public CImageFilter {
 public:
  CGaussianFilter() = default;
  CGaussianFilter(const CGaussianFilter&) = default;
  CGaussianFilter& operator=(const CGaussianFilter&) = default;
  ~CGaussianFilter() override = default;
  double GetVariance() const { return m_variance; }
  bool SetVariance(double variance) {
    m_variance = variance;
    return true;
  }

 protected:
  double m_variance = 0.0;
};

// Black and white: a pixel whose grey value (GetGrayValue) is below the
// threshold becomes (0, 0, 0), any other (255, 255, 255).  The comparison is
// signed: a threshold of 0 or less makes every pixel white, one above 255
// every pixel black.
class CBinarizeFilter : public CImageFilter {
 public:
  CBinarizeFilter() = default;
  explicit CBinarizeFilter(int threshold) : m_threshold(threshold) {}
  CBinarizeFilter(const CBinarizeFilter&) = default;
  CBinarizeFilter& operator=(const CBinarizeFilter&) = default;
  ~CBinarizeFilter() override = default;
  int GetThreshold() const { return m_threshold; }
  void SetThreshold(int threshold) { m_threshold = threshold; }
  // Always true, also for an empty array.
  bool Filter(CPixelArray& image) const override;

 protected:
  int m_threshold = 0;
};

// Writes every pixel's grey value (GetGrayValue) to its three channels.
class CGrayScaleFilter : public CImageFilter {
 public:
  CGrayScaleFilter() = default;
  CGrayScaleFilter(const CGrayScaleFilter&) = default;
  CGrayScaleFilter& operator=(const CGrayScaleFilter&) = default;
  ~CGrayScaleFilter() override = default;
  // Always true, also for an empty array.
  bool Filter(CPixelArray& image) const override;
};

class CLaplacianGaussianOperator : public CFeatureOperator {
 public:
  CLaplacianGaussianOperator() = default;
  CLaplacianGaussianOperator(const CLaplacianGaussianOperator&) = default;
  CLaplacianGaussianOperator& operator=(const CLaplacianGaussianOperator&) = default;
  ~CLaplacianGaussianOperator() override = default;
};

class CCannyOperator : public CFeatureOperator, public CImageFilter {
 public:
  CCannyOperator() = default;
  CCannyOperator(const CCannyOperator&) = default;
  CCannyOperator& operator=(const CCannyOperator&) = default;
  ~CCannyOperator() override = default;
};

// Parameter holder: the edge threshold, stored as given.
class CSobelOperator : public CFeatureOperator, public CImageFilter {
 public:
  CSobelOperator() = default;
  CSobelOperator(const CSobelOperator&) = default;
  CSobelOperator& operator=(const CSobelOperator&) = default;
  ~CSobelOperator() override = default;
  int GetThreshold() const { return m_threshold; }
  void SetThreshold(int threshold) { m_threshold = threshold; }

 protected:
  int m_threshold = 0;
};

class CSUSANOperator : public CFeatureOperator, public CImageFilter {
 public:
  CSUSANOperator() = default;
  CSUSANOperator(const CSUSANOperator&) = default;
  CSUSANOperator& operator=(const CSUSANOperator&) = default;
  ~CSUSANOperator() override = default;
};
