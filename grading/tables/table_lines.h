// Grading lines generated from a size table: the table of eleven values a
// size that each of the four construction kinds keeps, its parameter file,
// the characteristic points of a piece found on a 7 x 7 grid over its box,
// the constructions of the four kinds with their amount formulas, and the
// storing of one generated control line as a grading point.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace grading {

inline constexpr int kPairSizes = 100;
inline constexpr int kPairColumns = 11;
inline constexpr int kPairMeasuredRow = 101;  // filled by a construction, never saved
inline constexpr int kPairSetupNumbers = 40;
inline constexpr int kPairShorts = 108;
inline constexpr int kPairReferenceShort = 101;
inline constexpr int kPairOptionFirstShort = 102;  // o0 .. o6 at 102 .. 108
inline constexpr int kPairOptions = 7;
inline constexpr int kPairStepFirst = 21;  // setup numbers 21..31: steps per size
inline constexpr int kPairKinds = 4;

// GradedPairTable with the settings kept beside it. Rows and columns are
// 1-based as the formulas number them.
struct GradedPairState {
  std::array<float, kPairMeasuredRow * kPairColumns> values{};
  std::array<float, kPairSetupNumbers> setup{};
  std::array<int16_t, kPairShorts> shorts{};

  float& V(int size, int column) {
    return values[static_cast<size_t>((size - 1) * kPairColumns + column - 1)];
  }
  float V(int size, int column) const {
    return values[static_cast<size_t>((size - 1) * kPairColumns + column - 1)];
  }
  int16_t& Mark(int size) { return shorts[static_cast<size_t>(size - 1)]; }
  int16_t Mark(int size) const { return shorts[static_cast<size_t>(size - 1)]; }
  int16_t& Reference() { return shorts[kPairReferenceShort - 1]; }
  int16_t Reference() const { return shorts[kPairReferenceShort - 1]; }
  // o0 .. o6
  int16_t& Option(int i) { return shorts[static_cast<size_t>(kPairOptionFirstShort - 1 + i)]; }
  int16_t Option(int i) const { return shorts[static_cast<size_t>(kPairOptionFirstShort - 1 + i)]; }
  float& Setup(int n) { return setup[static_cast<size_t>(n - 1)]; }
};

// The kind's own parameter file name ("$$mtemp", "$$stemp", "$$ptemp",
// "$$sktemp"), without ".par".
const char* GradedPairFileName(int16_t kind);
// The path of the kind's file, or of the named set "$" + name + ".par".
std::string GradedPairPath(int16_t kind);
std::string GradedPairSetPath(const std::string& name);
// The name typed for a set (at most 10 bytes, trailing blanks dropped);
// false when it is no plain file name (a separator, a drive colon, "..").
bool GradedPairSetNameTake(const char* field, std::string& name);

// Reads (kParRead) or writes (kParWrite) the three blocks of a parameter
// file: the size table rows 1 to 100, the 40 setup numbers, the 108 shorts.
// A failed read leaves all three cleared. 0 done, 1 failed.
int16_t GradedPairFileIo(int16_t mode, const std::string& path, GradedPairState& state);

// A new table: the values, marks and options cleared, the kind's default
// options, the reference size given; the setup numbers stay.
void GradedPairStart(int16_t kind, int16_t reference, GradedPairState& state);

// Linear fill: the reference row into setup numbers 1 to 11, then every
// other size marked gets value(ref, c) + (s - ref) * step(c), unmarked 0.
void GradedPairLinearFill(GradedPairState& state);

// The first shown size after a page move: `move` 1 back a step, 2 forward a
// step, 3 back one size, 4 forward one size; clamped to the size range.
int16_t GradedPairPage(int16_t first, int16_t move, int16_t rangeFirst, int16_t rangeLast,
                       int16_t pageWidth);

// GradingGuidePointFind: with both codes 0 the candidates (end points of
// the lines, arcs, curves and polylines, one within 0.001, at most 100) and
// the box are collected from the elements of work file 1 (1 when none);
// otherwise the point of the codes is put into `point`.
struct GuideCandidates {
  geometry::BoundBox box{};
  std::vector<geometry::PointF> points;
};
int16_t GradingGuidePointFind(int16_t cx, int16_t cy, GuideCandidates& c,
                              const std::vector<int16_t>& elements, geometry::PointF& point);

// Three amounts a size (x at the start, y in the middle, z at the end).
struct LineAmounts {
  std::array<float, kPairSizes> x{}, y{}, z{};
};

// GeneratedGradingLineStore modes.
inline constexpr int16_t kLineStoreNone = 0;
inline constexpr int16_t kLineStore = 1;
// GradingPointType of a generated line.
inline constexpr int16_t kGeneratedX = 1;
inline constexpr int16_t kGeneratedY = 2;

// Stores the line as a grading point of size 200 (mode 1): ends A and B
// extended by e, the middle point M; the amount rows of the marked sizes
// turned below the current size. Nothing when no amount passes 0.001 or a
// position or amount is not finite. 1 when a point was stored, else 0.
int16_t GeneratedGradingLineStore(int16_t mode, const GradedPairState& state, int16_t type,
                                  geometry::PointF a, geometry::PointF b, geometry::PointF m,
                                  LineAmounts amounts, float e);

// The four construction options c1 .. c4.
using PairOptions = std::array<int16_t, 4>;

// GradingLineAmountsCompute: the amounts of line `line` of `family` (1, 2:
// kind 1 of that piece; 3: kind 2; 4, 5: kind 3 of piece 1, 2; 6: kind 4),
// unmarked sizes (0, 0, 0).
void GradingLineAmountsCompute(int family, int line, const PairOptions& c,
                               const GradedPairState& state, LineAmounts& out);

// What a construction is given besides the elements.
struct PairPiece {
  int16_t piece = 1;   // 1 or 2
  int16_t layout = 1;  // o0 for piece 1, o1 for piece 2
  PairOptions c{};
  bool hasExtraPoint = false;
  geometry::PointF extraPoint{};
  store::ValueHandle extraElement[2]{};  // kind 2's two picks (with their pick points)
};

// GradingLinesKind1Build .. GradingLinesKind4Build: 1 when the piece gives
// no guide-point candidate (kind 2: its curve-length rewrite is
// impossible), else 0. They may change the table's copy (measured row,
// kind 2's rewrite).
int16_t GradingLinesKind1Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& state);
int16_t GradingLinesKind2Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& state);
int16_t GradingLinesKind3Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& state);
int16_t GradingLinesKind4Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& state);

// GradedPairOperation: the command of tools page group 9, items 1 to 4
// (the kind). 0 done, non-zero abandoned.
int16_t GradedPairOperation(int16_t kind);

}  // namespace grading
