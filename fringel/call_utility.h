// The services every worker of the library shares within one export call:
// the program folder, numbers as text and back, plane geometry, the
// growable arrays of the tables, and paths split into their parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace fringel {

// The folder of the running program with its trailing "/".
std::string ExeFolderGet();
// A folder text of the block (kFolderBytes, zero-terminated) shorter than 3
// bytes becomes the program folder; the text's length after.
int ExeFolderFill(char* folder, size_t bytes);

// A zero-terminated text of a fixed buffer, read no further than its size
// (empty for none).
std::string BoundedText(const char* text, size_t bytes);

// Numbers in the "C" locale: whole numbers as "%ld", reals with six
// significant digits in the shorter of fixed and exponent form.
std::string IntToText(int32_t value);
std::string RealToText(double value);
// Leading blanks and a sign, then the digits; a text without a number is 0.
int32_t TextToInt(std::string_view text);
double TextToReal(std::string_view text);

// The device direction of an angle in degrees counter-clockwise: (cos a, -sin a).
void AngleToDirection(double degrees, double* dx, double* dy);
// Turns (x, y) about the centre by the angle in degrees (device y down).
void PointRotate(double cx, double cy, double* x, double* y, double degrees);
double PointDistance(double x1, double y1, double x2, double y2);
// The distance; above 0 the unit vector from the first point to the second.
double UnitDirection(double x1, double y1, double x2, double y2, double* ux, double* uy);
// Where the line through p along d meets the line through q along e; false
// for (nearly) parallel lines.
bool LineIntersect(double px, double py, double dx, double dy, double qx, double qy, double ex,
                   double ey, double* x, double* y);
// The distance from q to the segment a-b along the perpendicular, or -1 when
// the foot lies beyond an end or the segment is shorter than 0.1.
double PointSegmentDistance(double ax, double ay, double bx, double by, double qx, double qy);

// Rows of a table grown a step at a time: room for one more is made when
// the rows would fill the capacity, and a failed growth keeps what was there.
template <class T>
class GlobalArray {
 public:
  explicit GlobalArray(int step) : step_(step > 0 ? step : 1), capacity_(step_) {}
  int Capacity() const { return capacity_; }
  int Count() const { return static_cast<int>(rows_.size()); }
  bool RoomForOne() {
    if (Count() + 1 < capacity_) return true;
    const int old = capacity_;
    int grown = capacity_;
    do grown += step_;
    while (grown < Count() + 1);
    try {
      rows_.reserve(static_cast<size_t>(grown));
    } catch (const std::bad_alloc&) {
      capacity_ = old;
      return false;
    }
    capacity_ = grown;
    return true;
  }
  bool Append(const T& row) {
    if (!RoomForOne()) return false;
    rows_.push_back(row);
    return true;
  }
  bool Delete(int index) {
    if (index < 0 || index >= Count()) return false;
    rows_.erase(rows_.begin() + index);
    return true;
  }
  const T* At(int index) const {
    return index < 0 || index >= Count() ? nullptr : &rows_[static_cast<size_t>(index)];
  }
  T* At(int index) {
    return index < 0 || index >= Count() ? nullptr : &rows_[static_cast<size_t>(index)];
  }
  void Clear() { rows_.clear(); }

 private:
  int step_;
  int capacity_;
  std::vector<T> rows_;
};

// Reads a name up to its closing "]" from bytes[*at] on, keeping at most
// `max` bytes (without CR and LF when dropLineEnds); false when the bytes
// end before the bracket. *at ends after the bracket.
bool BracketNameRead(const std::string& bytes, size_t* at, size_t max, bool dropLineEnds,
                     std::string* name);

// A path cut at its last "/" or "\" (else its last ":"): the folder keeps
// the separator; the extension keeps its dot.
struct PathPieces {
  std::string folder;
  std::string base;
  std::string extension;
};
void PathSplit(const std::string& path, std::string* folder, std::string* name);
PathPieces PathToPieces(const std::string& path);

// The names of the files in the folder whose extension (without its dot)
// matches, in any case, sorted; none for a missing folder.
std::vector<std::string> FolderScan(const std::string& folder, const std::string& extension);

// Whole-file reading and replacing for the library's text files. Reading
// refuses files above the limit; writing goes to a temporary name that then
// replaces the file, so a failed write leaves the old file as it was.
inline constexpr size_t kTextFileMax = 4u << 20;
bool FileReadAll(const std::string& path, std::string* bytes);
bool FileReplace(const std::string& path, const std::string& bytes);
// Whether a regular file is there.
bool FileExists(const std::string& path);
// True when the file is gone afterwards (removed, or never there).
bool FileDeleteIfAny(const std::string& path);

}  // namespace fringel
