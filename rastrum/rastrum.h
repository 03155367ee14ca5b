// Rastrum: the image-analysis and panorama library of the photo digitizer
// family.  A program links `rastrum`, creates the objects it needs, sets
// their parameters, calls one working operation and reads the result.  The
// library keeps no global state, starts no thread and shows nothing.
//
// This header holds what every family of the library shares: the angle
// constants, the two- and three-dimensional arrays over C1DArray, the
// progress callback of the long operations and the grey value of a pixel.
// The classes themselves live in rastrum/analysis/ (feature points, filters,
// histograms, regions, lattice sheets), rastrum/panorama/ and
// rastrum/texture/.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "coordix/array_1d.h"
#include "coordix/coordix_common.h"

namespace rastrum_const {
inline constexpr double kTwoPi = coordix_const::kTwoPi;
inline constexpr double kHalfPi = coordix_const::kHalfPi;
inline constexpr double k180 = coordix_const::k180;
inline constexpr double k90 = coordix_const::k90;
inline constexpr double kDegPerRad = coordix_const::kDegPerRad;
inline constexpr double kRadPerDeg = coordix_const::kRadPerDeg;
}  // namespace rastrum_const

// Reports the running stage ("Harris", "Ransac", ...) and how far it is, 0 to
// 100 percent.  Answering false asks the running operation to stop; it then
// returns false.  A null callback switches reporting off.
using ProgressCallback = bool (*)(const std::string& stage, double percent);

// Grey value of a pixel: (R * 0.299 + G * 0.587) + B * 0.114 in double
// precision, in that order, truncated toward zero.  The weights are not exact
// in binary, so equal channels v do not always stay v: (128, 128, 128) gives
// 127 and (254, 254, 254) gives 253, while 255 and 100 stay.  Every grey
// value of the library goes through this one function.
constexpr int GetGrayValue(unsigned char r, unsigned char g, unsigned char b) {
  return static_cast<int>((r * 0.299 + g * 0.587) + b * 0.114);
}

// C2DArray<T>: d1 x d2 elements of T, row-major over one C1DArray<T>:
// element (i, j) lies at index i * d2 + j.  The caller keeps indices inside
// the array; element access is not checked.
template <class T>
class C2DArray {
 public:
  C2DArray() = default;
  C2DArray(const C2DArray&) = default;
  C2DArray& operator=(const C2DArray&) = default;
  virtual ~C2DArray() = default;

  // Resizes the inner array to d1 * d2 elements by the C1DArray rules (kept
  // elements stay at their flat index, new plain elements are 0) and stores
  // both sizes.  False, the array unchanged, for a negative size, a product
  // beyond int, or memory that cannot be had.
  bool SetSize(int d1, int d2) {
    if (d1 < 0 || d2 < 0) return false;
    const std::int64_t n = static_cast<std::int64_t>(d1) * d2;
    if (n > std::numeric_limits<int>::max()) return false;
    if (!m_array.SetSize(static_cast<int>(n))) return false;
    m_d1 = d1;
    m_d2 = d2;
    return true;
  }
  int GetSize1() const { return m_d1; }
  int GetSize2() const { return m_d2; }
  T& operator()(int i, int j) { return m_array[i * m_d2 + j]; }
  const T& operator()(int i, int j) const { return m_array[i * m_d2 + j]; }
  // The flat element buffer (null while empty) and the inner array.
  T* GetData() { return m_array.GetData(); }
  const T* GetData() const { return m_array.GetData(); }
  const C1DArray<T>& GetArray() const { return m_array; }

 private:
  C1DArray<T> m_array;
  int m_d1 = 0;
  int m_d2 = 0;
};

// C3DArray<T>: d0 x d1 x d2 elements over one C1DArray<T>: element (a, b, c)
// lies at index (a * d1 + b) * d2 + c.  Unchecked access, as C2DArray.
template <class T>
class C3DArray {
 public:
  C3DArray() = default;
  C3DArray(const C3DArray&) = default;
  C3DArray& operator=(const C3DArray&) = default;
  virtual ~C3DArray() = default;

  // As C2DArray::SetSize, with three sizes.
  bool SetSize(int d0, int d1, int d2) {
    if (d0 < 0 || d1 < 0 || d2 < 0) return false;
    const std::int64_t n = static_cast<std::int64_t>(d0) * d1 * d2;
    if (n > std::numeric_limits<int>::max()) return false;
    if (!m_array.SetSize(static_cast<int>(n))) return false;
    m_d0 = d0;
    m_d1 = d1;
    m_d2 = d2;
    return true;
  }
  int GetSize0() const { return m_d0; }
  int GetSize1() const { return m_d1; }
  int GetSize2() const { return m_d2; }
  T& operator()(int a, int b, int c) { return m_array[(a * m_d1 + b) * m_d2 + c]; }
  const T& operator()(int a, int b, int c) const { return m_array[(a * m_d1 + b) * m_d2 + c]; }
  T* GetData() { return m_array.GetData(); }
  const T* GetData() const { return m_array.GetData(); }
  const C1DArray<T>& GetArray() const { return m_array; }

 private:
  C1DArray<T> m_array;
  int m_d0 = 0;
  int m_d1 = 0;
  int m_d2 = 0;
};
