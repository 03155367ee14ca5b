// CHistogram: the red, green, blue and luminosity histograms of pictures,
// 256 bins each, and the two dominant value ranges (segments) of each.
//
// Counts accumulate: every Create call adds the picture's pixels to what the
// histograms already hold, and the segments of the histograms it touched are
// rebuilt from the accumulated counts.  A segment is the run of bins about a
// peak whose counts are at least half the peak's; after a segmentation each
// list holds two segments, the one with the smaller lower bound first: the
// range about the highest peak, and the next range found whose centre lies
// more than a tolerance from the first one (10 bins; 30 for green).  Bin 0
// never takes part in a segmentation.
#pragma once

#include "coordix/array_1d.h"
#include "img/image.h"

// One segment: first and last bin (both included) and the bin of its highest
// count; whole numbers 0..255.
struct tSegmentation {
  double lower = 0.0;
  double upper = 0.0;
  double peak = 0.0;
};

class CHistogram {
 public:
  static constexpr int kBins = 256;

  CHistogram();
  CHistogram(const CHistogram& other) = default;
  CHistogram& operator=(const CHistogram& other) = default;
  virtual ~CHistogram() = default;

  // Adds every pixel of `image` to the red, green and blue histograms and
  // segments the three.  False, nothing changed, when the image holds no
  // pixels.  The luminosity histogram is not touched.
  bool CreateRGBHistogram(const CImage& image);
  // Adds the grey value (GetGrayValue) of every pixel to the luminosity
  // histogram and segments it.  False, nothing changed, when the image holds
  // no pixels.  The colour histograms are not touched.
  bool CreateLuminosityHistogram(const CImage& image);

  // Copy the 256 counts of one histogram into `bins`; always true.
  bool GetHistogramR(int* bins) const { return CopyBins(Red, bins); }
  bool GetHistogramG(int* bins) const { return CopyBins(Green, bins); }
  bool GetHistogramB(int* bins) const { return CopyBins(Blue, bins); }
  bool GetHistogramLuminosity(int* bins) const { return CopyBins(Luminosity, bins); }

  // The segment lists; empty before the first segmentation of that histogram.
  const C1DArray<tSegmentation>& GetPickR() const { return m_segments[Red]; }
  const C1DArray<tSegmentation>& GetPickG() const { return m_segments[Green]; }
  const C1DArray<tSegmentation>& GetPickB() const { return m_segments[Blue]; }
  const C1DArray<tSegmentation>& GetPickLuminosity() const { return m_segments[Luminosity]; }

 private:
  enum EChannel { Red = 0, Green = 1, Blue = 2, Luminosity = 3, ChannelCount = 4 };

  bool Clear();
  bool CopyBins(EChannel channel, int* bins) const;
  // The segment about the highest bin of `histogram` (the lowest of equal
  // highest bins) into range[0] lower, range[1] peak, range[2] upper.  A bound
  // whose half-maximum run reaches bin 0 or 255 is the peak itself.  An
  // all-zero histogram gives (0, 0, 0).  Always true.
  bool CalcOneSegmentBasedOnHistogram(const int* histogram, int* range) const;
  // Finds the two segments of one histogram into its list (unordered).
  void SegmentChannel(EChannel channel, double tolerance);
  // Puts the segment with the smaller lower bound first.
  void OrderSegments(EChannel channel);
  bool DoSegmentationRGB();
  bool DoSegmentationLuminosity();

  int m_histogram[ChannelCount][kBins];
  C1DArray<tSegmentation> m_segments[ChannelCount];
};
