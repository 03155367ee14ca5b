// The grading computation: the base size of the pattern turned into every
// size to grade. The user gives areas (boxes with a base point that stays
// where it is) and the sizes; every base-size element inside an area is
// copied into each size, moved by the area's grading points with that
// size's amounts, and tied to its base element by its grading group.
// Running again replaces the copies.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/records.h"
#include "grading/run/control_lines.h"
#include "grading/points/grading_point.h"
#include "grading/points/grading_point_form.h"

namespace grading {

inline constexpr int kGradingAreasMax = 100;
inline constexpr int kControlEntriesMax = 299;

struct GradingArea {
  geometry::PointF corner1, corner2, base;
  std::vector<int16_t> unchanged;  // elements copied into every size unmoved
};

// What GradingAreasInput fixes and the computation reads: the working
// record of one grading run.
struct GradingAreaTable {
  std::vector<GradingArea> areas;
  int16_t baseSize = 0;
  int16_t marks[kGradingSizes + 1] = {};  // index = size; 1 grade it
  GradingOptions options;
};

// The grading options by their place on the start screen.
enum GradingOption : int {
  kOptionLinesMoveEnds = 0,  // control lines move reference points only
  kOptionSeams = 1,          // seam allowances follow
  kOptionNotchesAfresh = 2,  // notches placed afresh
  kOptionLinePairs = 3,      // line pairs kept
};

// Sizes to pre-mark from the amounts of the grading points: index = size.
void GradingSizesPremark(int16_t* marks);

// Asks for the sizes, options and areas into `table`: 0 when at least one
// area was given and the user chose to compute, 1 otherwise.
int16_t GradingAreasInput(GradingAreaTable& table);

// The computation on the table as it stands (the areas input already done):
// 0 done, 1 stopped (a refused store or a formula that fails).
int16_t GradingCompute(GradingAreaTable& table);

// The whole run of the grading command: input, computation, redraw. 0 done,
// 1 cancelled or stopped.
int16_t GradingRun();

// Builds the control table of an area from the grading points inside its
// box, with the grading point of each entry in `records` (same order):
// false when there is none. prepared: the base elements the control lines'
// ends are found on (kind, geometry).
struct PreparedElement {
  int16_t number = 0;
  int16_t kind = 0;
  std::vector<float> geometry;  // graded value record layout
  int16_t count = 0;            // a curve's point count
};
bool GradingControlTableBuild(const GradingArea& area, const std::vector<PreparedElement>& prepared,
                              std::vector<GradingControlEntry>& table,
                              std::vector<GradingPointRecord>& records);

// Moves one prepared element for the size whose amounts the table holds.
void GradingElementMove(std::vector<GradingControlEntry>& table, const std::vector<int>& order,
                        bool linesMoveEnds, PreparedElement& element);

// The seam-allowance records of the work file as a run's first seam query
// listed them, handed to its later queries so that each need not walk every
// element again. The run clears it (listed false) after anything it cannot
// follow was written, and when it stores a record itself.
struct SeamRecordsKnown {
  bool listed = false;
  std::vector<int16_t> records;  // in number order
};

// What the computation needs of the modules above it, registered at
// start-up: the automatic named areas and the follow-up of notches and seam
// allowances in the graded sizes. An empty hook does nothing.
struct GradingFollowUps {
  std::function<int16_t()> areasAutoBuild;
  // The seam-allowance records with one of the elements as an edge and none
  // of their seam lines among them (those are graded with the piece); the
  // records looked at are those of `known`, listed first when they are not.
  std::function<std::vector<int16_t>(const std::vector<int16_t>& elements, SeamRecordsKnown& known)>
      seamRecordsOfEdges;
  // A seam record's seam lines made afresh in a size (any left there from
  // before replaced), and its corner marks made again.
  std::function<void(int16_t record, int16_t size)> seamLinesGenerate;
  // The seam allowances of the seam lines recomputed.
  std::function<void(const std::vector<int16_t>& seamLines)> seamAllowanceUpdate;
  // A notch definition's marks in a size: afresh, or at their measured
  // positions.
  std::function<void(int16_t definition, int16_t size, bool afresh)> notchMarksPlace;
};
void GradingFollowUpsSet(GradingFollowUps followUps);
// The registered follow-ups (the check sheet's seam items build the areas
// round the pieces through them too).
const GradingFollowUps& GradingFollowUpsGet();

}  // namespace grading
