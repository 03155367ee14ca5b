// Coordinate grading: the ends of picked elements registered size by size
// (grading/points/coord_points.h), numbered across the sizes, and moved size by
// size in a table of offsets, the elements ending there following.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "grading/points/coord_points.h"
#include "store/values/value_heap.h"

namespace grading {

// The sub-commands (the menu item of editing-page group 15 minus 1).
enum CoordSub : int16_t {
  kCoordSubReset = 0,
  kCoordSubRegister = 1,
  kCoordSubNumber = 2,
  kCoordSubClear = 3,
  kCoordSubOffsets = 4,
  kCoordSubRelative = 5,
  kCoordSubBase = 6,
  kCoordSubAlignX = 7,
  kCoordSubAlignY = 8,
  kCoordSubHide = 9,
  kCoordSubShow = 10,
};

// 1 when the user ended the point input without giving a point, else 0.
// The list of the command's input steps is not read: the sub-commands ask
// for their own points.
int16_t CoordGradeRun(int16_t sub, store::ValueHandle list);

// The per-size boxes of the points one registration pass added.
using CoordSizeBoxes = std::array<geometry::BoundBox, kCoordSizes>;
// Registers both ends of each element (not points, polylines or texts;
// sizes 1 to 100) in its size, start +n and end -n, and gives the box of
// each size's registered points.
void CoordEndsRegister(const std::vector<int16_t>& elements, CoordSizeBoxes& boxes);
// Numbers every unnumbered entry of the current size with its own index and
// gives each other size's unnumbered entry nearest the point, mapped from
// the current size's box onto that size's, the same number; drawn when
// asked.
void CoordEndsNumber(const CoordSizeBoxes& boxes, bool draw);

// Sets the input mode, asks for up to `most` points with the prompt of the
// key (message category 11) and gives them back (none when the user gave
// none).
std::vector<geometry::PointF> CoordPointsInput(int16_t inputMode, int16_t most, const char* key);

// Per selected point and size 1 to 100 an (x, y) offset, at 2 (s - 1).
using CoordOffsetRow = std::array<float, 2 * kCoordSizes>;
using CoordOffsets = std::array<CoordOffsetRow, kCoordSelectMax>;

// The table settings of "$$cood.par": rows shown (1 to 20, default 5) and
// the table mode.
inline constexpr int16_t kCoordModeAbsolute = 1;    // each size's offset
inline constexpr int16_t kCoordModeDifference = 2;  // against the neighbour towards the current
struct CoordTableSettings {
  int16_t rows = 5;
  int16_t mode = kCoordModeAbsolute;
};
// A missing file gives the defaults; a mode other than 2 reads as 1.
CoordTableSettings CoordTableSettingsRead();
// Rows shown are limited to 1 to 20 first.
void CoordTableSettingsWrite(CoordTableSettings settings);

// Converts between the offset table and the values shown: direction 1 to
// the display, 2 back. Mode 1 copies; mode 2 shows the current size as it
// is and every other used size (within first..last) as its offset minus
// that of its neighbour towards the current size, and rebuilds outwards
// from the current size. Caller 2 never differences the second point's x.
inline constexpr int16_t kCoordToDisplay = 1;
inline constexpr int16_t kCoordFromDisplay = 2;
void CoordTableConvert(int16_t direction, int16_t caller, int16_t tableMode, int pointCount,
                       CoordOffsets& table, CoordOffsets& shown, int16_t current,
                       const std::array<bool, kCoordSizes>& used, int16_t first = 1,
                       int16_t last = kCoordSizes);

// The table screen: a row for each size `used` marks, an x and a y field
// for each of `count` selected points (caller 1 shows their numbers), the
// values shown converted by the table mode of "$$cood.par", whose rows shown
// and mode the screen changes and saves. `first` is the first shown row,
// 1-based, kept for the next call. 1 when confirmed (edit holds the edited
// offsets), 0 when left otherwise. Caller 2, the per-size point edit, shows
// two column pairs under the heads of "cdgamn2": the offsets, and the
// copies' lengths with their change (shown only, never read back); a
// command chosen over its screen is carried out and ends the screen with
// that command's (negative) code.
enum CoordTableCaller : int16_t {
  kCoordCallerCommand = 1,    // coordinate grading
  kCoordCallerPointEdit = 2,  // the per-size point edit of the editing page
};
int16_t CoordTableShow(int16_t caller, CoordOffsets& edit, int16_t& first, int count,
                       const int16_t* numbers, const std::array<bool, kCoordSizes>& used,
                       int16_t current);
// The largest offset the table takes back from a field.
inline constexpr float kCoordValueMax = 1.0e6f;

// The paging of the table screen: the first shown row after the action,
// at least 1 and stepped back by the rows shown when past the rows.
enum CoordPage : int16_t {
  kCoordPageFirst = 1,
  kCoordPageLast = 2,
  kCoordPageBack = 3,
  kCoordPageOn = 4,
};
int16_t CoordTablePage(int16_t action, int16_t first, int16_t shown, int16_t rows);

}  // namespace grading
