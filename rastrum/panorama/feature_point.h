// Feature-point table: the integer pixel positions at which a set of points
// was seen in a set of pictures taken by one camera model (shared principal
// point and focal length).  The plane panorama fills one from its matched
// points and hands it to the plane-scene optimiser; a table can also be read
// from the feature-point data file:
//
//   line 1      u0 v0 focus            ("%d %d %lf", the rest of the line ignored)
//   then        one block per picture, one line "x y" per point, in order;
//               x = -1 (and by custom y = -1) where the picture misses it
//   between     exactly one empty line
//
// On a point line only blanks, digits and '-' count: the line is cut at its
// first other character (so a CR of a CRLF file, a tab or a fraction ends
// it), and a line empty after the cut ends a block.  Every block must have as
// many lines as the first.  Messages go to the standard output stream.
#pragma once

#include <cstdint>

class CFeaturePointTable {
 public:
  // One observation: column x and row y in pixels; x = -1 when the picture
  // does not see the point (readers test x alone).
  struct Entry {
    std::int32_t x;
    std::int32_t y;
  };

  // The largest table held: pictures x points entries (128 MiB of entries).
  static constexpr long long kMaxEntries = 16LL * 1024 * 1024;

  CFeaturePointTable() = default;
  // Loads the data file at path; prints "\n\n\tError" when that fails.
  explicit CFeaturePointTable(const char* path);
  CFeaturePointTable(const CFeaturePointTable& src);
  CFeaturePointTable& operator=(const CFeaturePointTable& src);
  virtual ~CFeaturePointTable();

  // Reads the data file into the table and prints it.  False after a failure
  // (its message printed), with the picture count -1.
  bool Load(const char* path);
  // One line per entry: "m[i][  j] = (   x, y)".
  void Print() const;
  // One over the number of ordered pairs of pictures that see point j; 0
  // for a point seen by fewer than two pictures (or outside the table).
  double GetPointWeight(long j) const;
  // Sizes the table to nPicture x nPoint entries of undefined contents.
  // False, nothing changed, when a count is below 1 or the product exceeds
  // kMaxEntries; false (picture count -1) when the memory cannot be had.
  bool SetSize(long nPicture, long nPoint);
  // Stores (x, y), each truncated toward zero, at entry (picture, point).
  // False for an index outside the table, a table without entries, or a
  // coordinate outside the 32-bit range.
  bool SetPoint(long picture, long point, double x, double y);

  // Entry (i, j), unchecked.
  Entry& At(int i, int j) { return m_points[static_cast<std::int64_t>(i) * m_nPoint + j]; }
  const Entry& At(int i, int j) const {
    return m_points[static_cast<std::int64_t>(i) * m_nPoint + j];
  }
  bool HasEntries() const { return m_points != nullptr; }

  // Read and written directly by the fits that use the table.
  std::int32_t m_nPicture = -1;  // -1: unusable (no data or a failure)
  std::int32_t m_nPoint = 0;
  std::int32_t u0 = 0;
  std::int32_t v0 = 0;
  double focus = 0.0;

 private:
  void Release();
  // Copies src's counts and entries; false (picture count -1, message
  // printed) when the entries cannot be had.
  bool CopyFrom(const CFeaturePointTable& src, bool flush);

  Entry* m_points = nullptr;
};
