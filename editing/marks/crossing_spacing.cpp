// The spacing of crossing elements along a chain; see the header.
#include "editing/marks/crossing_spacing.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "editing/edit_messages.h"
#include "editing/value_points.h"
#include "geometry/outlines/chain.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "notches/notch_record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// A number in the form counts as edited when it differs from the shown one by more than this; the
// remainder has its own, wider limit below.
constexpr float kSpacingChanged = 0.0001f;
constexpr float kRemainderChanged = 0.001f;
// A second point this far on gives the chain's direction, which the turning mode needs besides the
// position.
constexpr float kDirectionStep = 0.1f;
constexpr int16_t kRecordKinds = 90;
constexpr int16_t kFollowRegenerate = 2;
constexpr int16_t kFollowKept = 1;

// The answers of the form's closing buttons.
constexpr int16_t kAnswerCompute = 1;
constexpr int16_t kAnswerCancel = 3;

void ModePath(char* path) { store::SettingsPathBuild("$$dsmod", ".par", path); }

// `at` and `distance` keep where the element crosses the chain before the edit. Distances typed in
// the form go to a separate array, so the old position is still there when the element is moved.
struct Crossing {
  int16_t file = 0, number = 0;
  PointF at{};
  float distance = 0.0f;
};

// The point at `distance` along the chain as picked, walking its items from
// the ends nearer where each was picked (the last item takes what is left),
// and the point 0.1 further on the same item.
bool ChainPointAt(const std::vector<ValueHandle>& items, float distance, PointF& p, PointF& ahead) {
  if (items.empty()) return false;
  // Lengths of passed items are taken off until the rest fits. With items 5, 4 and 10 long,
  // distance 12 becomes 7, then 3, and lies 3 along the third. A distance equal to an item's
  // length stays on that item, and one past the chain's end is measured on the last item.
  size_t k = 0;
  for (; k + 1 < items.size(); ++k) {
    const float length = geometry::ValueLength(items[k]);
    if (!(distance > length)) break;
    distance -= length;
  }
  const ValueHandle pick = geometry::ValuePickPoint(items[k]);
  return PointOf(geometry::ElementPointAlong(items[k], distance, pick), p) &&
         PointOf(geometry::ElementPointAlong(items[k], distance + kDirectionStep, pick), ahead);
}

// Turns distances from the chain's start into gaps. Three crossings at 3, 7 and 12 on a chain of
// 20 give 3, 4, 5, 0, 0, remainder 8 and total 20; unused places are zero, so the sum is the last
// crossing's distance.
void FormFill(const std::vector<Crossing>& crossings, const float* distances, float total,
              float numbers[kCrossingFormNumbers]) {
  const int s = static_cast<int>(crossings.size());
  float sum = 0.0f;
  for (int k = 0; k < kCrossingsMax; ++k) {
    numbers[k] = k >= s ? 0.0f : k == 0 ? distances[0] : distances[k] - distances[k - 1];
    sum += numbers[k];
  }
  numbers[5] = total - sum;
  numbers[6] = total;
}

// A notch mark moved out of its place: its group no longer follows
// regeneration. True when a follow mode was changed.
bool NotchGroupFollowKeep(int16_t mark) {
  const int16_t record = notches::NotchRecordOfMark(mark);
  notches::NotchRecord r;
  if (record < 1 || !notches::NotchRecordRead(record, r)) return false;
  bool changed = false;
  for (int b = 0; b < r.blockCount; ++b) {
    if (r.blocks[b].followMode != kFollowRegenerate) continue;
    r.blocks[b].followMode = kFollowKept;
    changed = true;
  }
  if (changed) notches::NotchDefStore(0, r.blockCount, record, r.blocks);
  return changed;
}

}  // namespace

int16_t CrossingSpacingModeRead() {
  char path[store::kPathMax] = {};
  ModePath(path);
  int16_t mode = 1;
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, nullptr, 0, 0, &mode, 1) != 0)
    return 1;
  return mode == 2 ? 2 : 1;
}

int16_t CrossingSpacingModeWrite(int16_t mode) {
  char path[store::kPathMax] = {};
  ModePath(path);
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, nullptr, 0, 0, &mode, 1);
}

// With 3, 4, 5, 0, 0, 8, 20 shown, typing 6 over the 4 gives remainder 6 and distances 3, 9, 14.
// Typing 6 over the remainder 8 instead raises the last spacing from 5 to 7, giving distances 3,
// 7, 14.
void CrossingNumbersSettle(const float before[kCrossingFormNumbers],
                           float numbers[kCrossingFormNumbers], int crossings, float total,
                           float distances[kCrossingsMax]) {
  // A typed value that is no number leaves that number as it was.
  for (int k = 0; k < kCrossingFormNumbers; ++k)
    if (!std::isfinite(numbers[k])) numbers[k] = before[k];
  numbers[6] = total;
  bool spacingChanged = false;
  for (int k = 0; k < crossings && k < kCrossingsMax; ++k)
    spacingChanged = spacingChanged || std::fabs(numbers[k] - before[k]) > kSpacingChanged;
  const auto firstFive = [&] {
    float sum = 0.0f;
    for (int k = 0; k < kCrossingsMax; ++k) sum += numbers[k];
    return sum;
  };
  // A changed spacing wins over a remainder typed in the same pass: the typed remainder is
  // overwritten.
  if (spacingChanged) {
    numbers[5] = total - firstFive();
  } else if (crossings >= 1 && std::fabs(numbers[5] - before[5]) > kRemainderChanged) {
    numbers[crossings - 1] -= numbers[5] - before[5];
  }
  float sum = 0.0f;
  for (int k = 0; k < crossings && k < kCrossingsMax; ++k) {
    sum += numbers[k];
    distances[k] = sum;
  }
}

int16_t CrossingSpacingRun(ValueHandle chain, ValueHandle crossings) {
  if (store::ValueCount(chain) < 1 || store::ValueCount(crossings) < 1) return 1;
  int16_t mode = CrossingSpacingModeRead();

  const std::vector<ValueHandle> items = store::ValueListHandles(chain);
  ValueHandle oriented = store::ValueEmpty();
  // Without an oriented chain the table stays empty and the total 0, so the form still opens but
  // no element is moved.
  if (geometry::ChainOrient(2, chain, geometry::ValuePickPoint(items.front()), oriented) != 0)
    oriented = store::ValueEmpty();

  std::vector<Crossing> table;
  const std::vector<ValueHandle> elements = store::ValueListHandles(crossings);
  for (size_t i = 0; i < elements.size() && i < kCrossingsMax; ++i) {
    Crossing c;
    int16_t item = 0;
    if (store::ValueIsEmpty(oriented) ||
        store::ValueElementRef(elements[i], c.file, c.number) != 0 ||
        geometry::ChainLineIntersect(oriented, elements[i], geometry::ValuePickPoint(elements[i]),
                                     c.at, item) != 0 ||
        item == 0)
      continue;
    // Skipped elements leave no gap: the index in this table, not the one in the picked list,
    // later ties a crossing to its distance.
    table.push_back(c);
  }
  const int s = static_cast<int>(table.size());
  float total = 0.0f;
  if (!store::ValueIsEmpty(oriented)) geometry::ChainLengthGet(oriented, total);
  float distances[kCrossingsMax] = {};
  if (s > 0) {
    PointF points[kCrossingsMax];
    int16_t found[kCrossingsMax] = {};
    for (int k = 0; k < s; ++k) points[k] = table[static_cast<size_t>(k)].at;
    geometry::ChainLengthToCrossings(oriented, points, s, distances, found);
    for (int k = 0; k < s; ++k) table[static_cast<size_t>(k)].distance = distances[k];
  }

  // The compute button settles the numbers and opens the form again with them; a positive answer
  // other than compute or cancel leaves the loop to move the elements.
  for (;;) {
    float numbers[kCrossingFormNumbers], before[kCrossingFormNumbers];
    FormFill(table, distances, total, numbers);
    // The dialog edits `numbers` in place, so the shown values are copied first to tell what was
    // typed.
    for (int k = 0; k < kCrossingFormNumbers; ++k) before[k] = numbers[k];
    // Panel 2 holds the closing buttons.
    int16_t choices[2] = {mode, 0};
    const int16_t answer = display::PanelDialogRun(
        "sys$dsmd", 0, 1, nullptr, 0, numbers, 2, choices,
        {0, kCrossingFormNumbers, static_cast<int16_t>(std::size(choices))});
    numbers[6] = total;
    mode = choices[0] == 2 ? 2 : 1;
    // The mode is written on each pass, ahead of the cancel test, so a mode chosen before
    // cancelling is kept for next time.
    CrossingSpacingModeWrite(mode);
    if (answer <= 0 || answer == kAnswerCancel) return 0;
    CrossingNumbersSettle(before, numbers, s, total, distances);
    if (answer != kAnswerCompute) break;
  }

  bool followChanged = false;
  store::ElementScratchBuffers sc;
  for (const Crossing& c : table) {
    const int k = static_cast<int>(&c - table.data());
    PointF n{}, nAhead{};
    if (!ChainPointAt(items, distances[k], n, nAhead)) continue;
    int16_t kind = 0;
    if (c.file != 1 ||
        store::ElementGet(1, c.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind < 1 || kind >= kRecordKinds)
      continue;
    PointF* g = reinterpret_cast<PointF*>(sc.rec);
    // Starts as failed, so that in mode 2 an old position that cannot be found leaves the element
    // unmoved.
    int16_t done = 1;
    if (mode == 2) {
      // The short segment at the old distance is laid onto the one at the new distance, which
      // shifts and turns the element together. Both come from the same walk over the picked items.
      PointF o{}, oAhead{};
      if (ChainPointAt(items, c.distance, o, oAhead))
        done = geometry::ElementPointsTransform(geometry::kTransformTurnMove,
                                                geometry::kTurnMoveOntoSegment, o, oAhead, n,
                                                nAhead, kind, g, sc.aux[0]);
    } else {
      done = geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector,
                                              c.at, n, c.at, n, kind, g, sc.aux[0]);
    }
    if (done != 0) continue;
    int16_t number = c.number;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
    if (kind == store::kKindNotchMark && NotchGroupFollowKeep(c.number)) followChanged = true;
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  if (followChanged) EditMessageBox(messages::kCategoryViews, "qdismod1", 0, 1);
  return 0;
}

}  // namespace editing
