// Colour and luminosity histograms and their two-segment split.
#include "rastrum/analysis/histogram.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "rastrum/rastrum.h"

namespace {
// How far apart, in bins, the centres of the two segments must lie.
constexpr double kToleranceRed = 10.0;
constexpr double kToleranceGreen = 30.0;
constexpr double kToleranceBlue = 10.0;
constexpr double kToleranceLuminosity = 10.0;

// The list grows by one entry, which relies on SetSize keeping the entries already there, and the
// whole bin numbers become doubles on assignment.
void Append(C1DArray<tSegmentation>& list, int lower, int peak, int upper) {
  const int n = list.GetSize();
  list.SetSize(n + 1);
  list[n].lower = lower;
  list[n].upper = upper;
  list[n].peak = peak;
}
}  // namespace

CHistogram::CHistogram() { Clear(); }

bool CHistogram::Clear() {
  // The member has no initialiser, so the counts are undefined until this runs; sizeof covers all
  // four histograms at once.
  std::memset(m_histogram, 0, sizeof m_histogram);
  for (auto& list : m_segments) list.SetSize(0);
  return true;
}

bool CHistogram::CopyBins(EChannel channel, int* bins) const {
  // Copies one row, so bins must have room for 256 ints.
  std::memcpy(bins, m_histogram[channel], sizeof m_histogram[channel]);
  return true;
}

bool CHistogram::CreateRGBHistogram(const CImage& image) {
  CPixelArray pixels;
  if (!image.GetPixel(pixels)) return false;
  const unsigned char* p = pixels.GetPixelPtr();
  const std::size_t n = static_cast<std::size_t>(pixels.GetSize());
  int* red = m_histogram[Red];
  int* green = m_histogram[Green];
  int* blue = m_histogram[Blue];
  // The bytes are read as blue, green, red triples, and n counts bytes, so i + 2 stays in range
  // only when n is a multiple of three.
  for (std::size_t i = 0; i < n; i += 3) {
    ++blue[p[i]];
    ++green[p[i + 1]];
    ++red[p[i + 2]];
  }
  return DoSegmentationRGB();
}

bool CHistogram::CreateLuminosityHistogram(const CImage& image) {
  CPixelArray pixels;
  if (!image.GetPixel(pixels)) return false;
  const unsigned char* p = pixels.GetPixelPtr();
  const std::size_t n = static_cast<std::size_t>(pixels.GetSize());
  int* lum = m_histogram[Luminosity];
  for (std::size_t i = 0; i < n; i += 3) ++lum[GetGrayValue(p[i + 2], p[i + 1], p[i])];
  return DoSegmentationLuminosity();
}

// Walks outwards from the peak to the first bin below half on each side. Counts 2, 6, 10, 5, 4 in
// bins 10 to 14 have their peak at 12 and a half of 5: bin 10 ends the run below and bin 14 the
// one above, so the range is 11, 12, 13.
bool CHistogram::CalcOneSegmentBasedOnHistogram(const int* h, int* range) const {
  int peak = 0;
  for (int v = 1; v < kBins; ++v)
    if (h[v] > h[peak]) peak = v;
  const double half = h[peak] * 0.5;
  int lower = peak;
  for (int d = 1; d < kBins; ++d) {
    if (peak - d < 0) break;  // the run reaches bin 0: the bound is the peak
    if (h[peak - d] < half) {
      lower = peak - d + 1;
      break;
    }
  }
  int upper = peak;
  for (int d = 1; d < kBins; ++d) {
    if (peak + d > kBins - 1) break;  // the run reaches bin 255
    if (h[peak + d] < half) {
      upper = peak + d - 1;
      break;
    }
  }
  range[0] = lower;
  range[1] = peak;
  range[2] = upper;
  return true;
}

void CHistogram::SegmentChannel(EChannel channel, double tolerance) {
  int work[kBins];
  std::memcpy(work, m_histogram[channel], sizeof work);
  // Only the working copy is altered here and in clear_range, so the accumulated counts survive
  // for the next Create call.
  work[0] = 0;
  auto clear_range = [&work](const int* r) {
    for (int v = r[0]; v <= r[2]; ++v) work[v] = 0;
  };
  // The middle is cut to a whole bin: 10 to 15 gives 12.
  auto centre = [](const int* r) { return static_cast<int>((r[2] - r[0]) / 2.0 + r[0]); };

  C1DArray<tSegmentation>& list = m_segments[channel];
  list.SetSize(0);
  int first[3];
  CalcOneSegmentBasedOnHistogram(work, first);
  Append(list, first[0], first[1], first[2]);
  clear_range(first);
  const int m1 = centre(first);

  int s[3];
  for (;;) {
    bool empty = true;
    for (int v = 0; v < kBins && empty; ++v) empty = work[v] == 0;
    CalcOneSegmentBasedOnHistogram(work, s);
    // Once no count is left every further segment is (0, 0, 0); when the
    // first segment's centre lies within the tolerance of 0 the search would
    // never end, so it stops here with that empty segment.
    if (empty) break;
    // Clearing comes before the distance test, so a range too near the first is dropped for good.
    // Each round empties at least its peak bin, which makes the loop end.
    clear_range(s);
    if (std::fabs(static_cast<double>(centre(s) - m1)) > tolerance) break;
  }
  Append(list, s[0], s[1], s[2]);
}

void CHistogram::OrderSegments(EChannel channel) {
  C1DArray<tSegmentation>& list = m_segments[channel];
  // An empty second segment has lower bound 0 and therefore moves to the front; equal lower bounds
  // keep their order.
  if (list.GetSize() == 2 && list[0].lower > list[1].lower) {
    const tSegmentation t = list[0];
    list[0] = list[1];
    list[1] = t;
  }
}

bool CHistogram::DoSegmentationRGB() {
  SegmentChannel(Red, kToleranceRed);
  SegmentChannel(Green, kToleranceGreen);
  SegmentChannel(Blue, kToleranceBlue);
  OrderSegments(Red);
  OrderSegments(Green);
  OrderSegments(Blue);
  return true;
}

bool CHistogram::DoSegmentationLuminosity() {
  SegmentChannel(Luminosity, kToleranceLuminosity);
  OrderSegments(Luminosity);
  return true;
}
