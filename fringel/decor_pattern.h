// Decorative-line patterns: the elements (straight lines and chains of cubic
// Bezier curves) drawn in a square of 100 by 100 pattern units, x to the
// right and y down, one pattern to an "FGL" text file, their drawing on a
// device context, picking, and the list of pattern files of a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fringel/call_utility.h"
#include "platform/ui/types.h"

namespace fringel {

enum class FringeElementKind : int32_t { None = 0, Line = 1, Bezier = 2 };

inline constexpr int kFringePointsMax = 16;
inline constexpr int kFringeCurvePointsMax = 400;

// One element, copied in and out of the list whole.
struct FringeElement {
  int32_t kind = static_cast<int32_t>(FringeElementKind::None);
  int32_t pointCount = 0;
  double x[kFringePointsMax] = {};
  double y[kFringePointsMax] = {};
  int32_t width = 1;  // hundredths of the pattern height
  double zoom = 1.0;  // display magnification of DrawAt
  int32_t rgb[3] = {0, 0, 0};

  bool IsKind(FringeElementKind k) const { return kind == static_cast<int32_t>(k); }
};

// The transform of previews: device pixels per 100 pattern units.
struct FringeScaleBox {
  int32_t originX = 0, originY = 0;
  int32_t percentX = 100, percentY = 100;
};

// A pattern point at the element's zoom (zoom 3 puts point v on pixel 3v + 1).
double ZoomApply(double value, double zoom);

// 0 valid; -1 invalid; 2 or 3 for a Bezier curve still being entered.
int ElementCheck(const FringeElement& e);
// The curve points of a Bezier element at its zoom, in pattern space.
void CurveEvaluate(const FringeElement& e, std::vector<double>* xs, std::vector<double>* ys);
// Distance of a pattern point to the drawn element, or -1.
double ElementDistance(const FringeElement& e, double x, double y);
// The element as one "FGL" line (CR LF ended); false when it fails its check.
bool ElementText(const FringeElement& e, std::string* line);
// Draws at the element's zoom, shifted by whole pixels, in the colour.
void ElementDrawAt(platform::ui::Hdc dc, const FringeElement& e, int dx, int dy,
                   platform::ui::ColorRef colour);
// Draws with an origin and percentages (previews).
void ElementDrawScaled(platform::ui::Hdc dc, const FringeElement& e, const FringeScaleBox& box,
                       platform::ui::ColorRef colour);

// A pattern file of a folder: the folder with its separator, the base name,
// the extension with its dot (at most 7 characters) and, in register lists,
// the number of an all-digit name.
struct FringeFileEntry {
  std::string folder;
  std::string base;
  std::string extension;
  int32_t number = 0;
  bool IsSet() const { return !base.empty(); }
  // Folder, base and extension joined; empty when the join would not fit a
  // 260-byte path.
  std::string Path() const;
};
inline constexpr size_t kFringeExtensionMax = 7;
inline constexpr size_t kFringePathMax = 259;
// Cuts a path into an entry; false (and an empty entry) when the extension
// is longer than an entry holds.
bool FileEntryOfPath(const std::string& path, FringeFileEntry* entry);
// The base name, or "************" when it is empty.
std::string FringeDisplayName(const FringeFileEntry& entry);

inline constexpr const char* kPatternExtension = "FGL";
inline constexpr const char* kRegisterExtension = "FGR";

class FringeFileList {
 public:
  FringeFileList() : entries_(10) {}
  // Every file of the folder with the extension (no dot).
  void Scan(const std::string& folder, const std::string& extension);
  // Only all-digit base names whose value lies in low..high, with it.
  void ScanNumbered(const std::string& folder, const std::string& extension, int low, int high);
  // Sorts by number and marks map[number - low] for the numbers in range.
  void SortAndMap(uint8_t* map, int low, int high);
  int Count() const { return entries_.Count(); }
  bool Get(int index, FringeFileEntry* out) const;
  std::string NameOf(int index) const;
  // First entry of that base name, in any case; -1 none.
  int Find(const std::string& base) const;

 private:
  GlobalArray<FringeFileEntry> entries_;
};

class FringePattern {
 public:
  FringePattern() : elements_(10) {}
  void Clear() { elements_.Clear(); }
  int Count() const { return elements_.Count(); }
  bool Append(const FringeElement& e) { return elements_.Append(e); }
  bool Get(int index, FringeElement* out) const;
  bool Set(int index, const FringeElement& e);
  bool Delete(int index) { return elements_.Delete(index); }
  bool MoveElement(int index, double dx, double dy);
  bool MovePoint(int index, int point, double dx, double dy);
  bool PointOf(int index, int point, int32_t* x, int32_t* y) const;

  void SetColourOverride(int r, int g, int b);
  void SetOrigin(int x, int y) { box_.originX = x, box_.originY = y; }
  void ShiftOrigin(int dx, int dy) { box_.originX += dx, box_.originY += dy; }
  void SetScalePercent(int px, int py) { box_.percentX = px, box_.percentY = py; }
  const FringeScaleBox& ScaleBox() const { return box_; }

  void DrawAll(platform::ui::Hdc dc, double zoom);
  void DrawAllScaled(platform::ui::Hdc dc) const;
  // One element in red at its zoom.
  void Highlight(platform::ui::Hdc dc, int index, int dx, int dy) const;
  // A green square of half-size trunc(zoom) round each point of the element.
  void MarkPoints(platform::ui::Hdc dc, int index, int dx, int dy) const;
  int PickElement(double x, double y) const;
  int PickPoint(int index, double x, double y) const;
  // Two crossing lines across the whole square.
  void NewDefault();

  // The "FGL" text of the elements; false at the first element failing its
  // check (the text then holds the elements before it).
  bool Text(std::string* bytes) const;
  // Reads "FGL" bytes as far as they are readable.
  void Parse(const std::string& bytes);
  // The file of the pattern.
  void PathSet(const std::string& path) { path_ = path; }
  const std::string& Path() const { return path_; }
  // False (the list unchanged) when the file cannot be read.
  bool Load();
  // Written under a temporary name that then replaces the file; false (the
  // old file kept) when an element fails its check or the write fails.
  bool Save() const;
  bool LoadEntry(const FringeFileEntry& entry);
  // The entry's path, then the same file name in the second folder.
  bool LoadFallback(const FringeFileEntry& entry, const std::string& secondFolder);

  // The element's colour, or the override.
  platform::ui::ColorRef ColourOf(const FringeElement& e) const;

 private:
  GlobalArray<FringeElement> elements_;
  std::string path_;
  bool override_ = false;
  int overrideRgb_[3] = {0, 0, 0};
  FringeScaleBox box_;
};

}  // namespace fringel
