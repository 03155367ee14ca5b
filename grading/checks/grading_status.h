// The grading status panel: the user's window on the duplicate-point and
// sewing check. A small grid of text cells drawn inside the main window
// that counts the findings of each type, steps through the findings of one
// type with the view zoomed onto each, skips them, and keeps the check's
// settings in "$$statparam.par". It lives while the correction mode is 2;
// the main window passes it left clicks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "store/values/value_heap.h"

namespace grading {

// The one 44-byte record of "$$statparam.par" (a parameter file with only
// its record block): five colours as 32-bit Windows colour values (first
// element, second element, overlap stretch, end-point marks, notch and seam
// findings), the tolerance and ten switches, the first four showing finding
// types 1 to 4.
struct GradingCheckParams {
  std::array<int32_t, 5> colour{65280, 16776960, 255, 255, 255};
  float tolerance = 0.2f;
  std::array<int16_t, 10> show{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
inline constexpr int kCheckParamsBytes = 44;

template <typename Io, typename P>
void GradingCheckParamsFields(Io&& io, P& p) {
  io.Longs(0, p.colour.data(), 5);
  io.Float(20, p.tolerance);
  io.Shorts(24, p.show.data(), 10);
}

// The settings "$$statparam" holds: the defaults where it is missing or
// unreadable, and the environment's join tolerance (when within the check's
// range) where the file's is not.
GradingCheckParams GradingCheckParamsRead();
// Writes the settings to "$$statparam".
void GradingCheckParamsWrite(const GradingCheckParams& params);

// Modes of GradingCheckParamsRun.
enum CheckParamsMode : int16_t {
  kCheckParamsLoad = 0,  // missing or unreadable file: the defaults
  kCheckParamsForm = 1,
  kCheckParamsSave = 2,
};
int16_t GradingCheckParamsRun(int16_t mode);

inline constexpr int kPanelSelectionMax = 100;
inline constexpr int kPanelElementsMax = 100;
inline constexpr int kPanelElementsShown = 10;

struct GradingCheckPanelState {
  int16_t category = 0;  // 0 the summary, 1..4 a finding type
  std::array<int16_t, 5> count{};
  std::array<int16_t, 5> position{};
  std::vector<int32_t> selection;  // finding numbers shown now, at most 100
  std::vector<int16_t> elements;   // their elements, each once, at most 100
  std::vector<int8_t> marked;
};
GradingCheckPanelState& GradingCheckPanel();

// Commands of the panel.
enum GradingStatusCommands : int16_t {
  kStatusEnd = -1,
  kStatusNothing = 0,
  kStatusStart = 1,
  kStatusCategory = 2,  // argument 0 the summary, 1..4 a type
  kStatusStep = 3,      // argument 0 again, 1 back, 2 forward
  kStatusSkip = 4,
  kStatusRepair = 5,  // argument the repair 1..9
  kStatusRunAgain = 6,
  kStatusSettings = 7,
  kStatusArea = 8,  // argument 0 off, 1 pick a piece
};
int16_t GradingStatusCommand(int16_t command, int16_t argument);

// Modes of GradingStatusDisplay.
enum GradingStatusDisplayMode : int16_t {
  kStatusRemove = -1,
  kStatusPlace = 0,
  kStatusRedraw = 1,
  kStatusHide = 11,
  kStatusShow = 12,
  kStatusModeBack = 13,
  kStatusWindowDrawn = 20,  // the window under it was drawn afresh: drawn again over it
};
int16_t GradingStatusDisplay(int16_t mode);
// 0 when a cell of the panel was hit, 1 otherwise (also while the check
// does not run).
int16_t GradingStatusClick(const int16_t point[2]);

// The kind, length and owner texts of one row of the element table.
void GradingStatusLineTexts(int16_t element, char kind[24], char length[24], char owner[24]);

// Repair 0 skips the shown finding. 0 done, 1 refused or answered no, 2
// nothing selected.
int16_t GradingCheckRepair(int16_t repair);

// The repairs that work through the modules above grading, registered at
// start-up. Elements come as element references picked at the points
// given; each answers 0 when it did its work. An empty one tells the user
// the repair is not available.
struct GradingRepairActions {
  // The end of the element nearer its pick point brought onto the target
  // point, its other end staying (the editing stretch).
  std::function<int16_t(store::ValueHandle element, store::ValueHandle target)> endMove;
  // Both elements cut back, or drawn out, to their crossing, each keeping
  // the part it was picked on.
  std::function<int16_t(store::ValueHandle first, store::ValueHandle second)> cornerTrim;
  // The notch group of the mark placed again in every size.
  std::function<int16_t(store::ValueHandle mark)> notchRegenerate;
  // The mark's notch block moved onto the seam chain the user picks next.
  std::function<int16_t(store::ValueHandle mark)> notchSet;
  // The edge and seam line picked placed in the seam-allowance record.
  std::function<int16_t(store::ValueHandle edge, store::ValueHandle line, int16_t record)>
      seamRelink;
  // The seam allowance of the picked seam line or edge made again.
  std::function<int16_t(store::ValueHandle element)> seamUpdate;
  // The seam check marks of the record over the element drawn.
  std::function<void(int16_t record, int16_t element)> seamMarksDraw;
};
void GradingRepairActionsSet(GradingRepairActions actions);

// The findings into the current view (the redraw calls it in mode 2).
void GradingFindingMarkDraw(int16_t highlight);

// The panel's cells as last drawn (tests and scripts).
struct GradingStatusCell {
  int16_t kind = 0, index = 0, row = 0, column = 0, width = 0;
  char text[41] = {};
};
const std::vector<GradingStatusCell>& GradingStatusCells();

}  // namespace grading
