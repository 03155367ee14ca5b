// The named-area commands (see area_commands.h).
#include "shell/areas/area_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/views/areas.h"
#include "display/views/layers.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "plot/layout/plot_layout.h"
#include "shell/areas/area_check.h"
#include "shell/areas/area_naming.h"
#include "shell/commands/command_state.h"
#include "shell/input/input_step.h"
#include "shell/input/pick_box.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/views/area_table_modes.h"
#include "display/group_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;
using messages::kCategoryFiles;
using messages::kCategoryGeneral;

// Carries out the area menu: AreaMenuCommand picks the action by item number, and small helpers
// turn the given values into points, boxes and names. Areas live in the one main area table, which
// the actions reach directly or through AreaTableAccess, and an action that changes it marks the
// work file modified. AreaAutoBuild replaces the whole table with clusters of the plot-layout
// boxes. Most actions return 0 when done and 1 when input is missing or a step fails; the area
// check uses its own codes.
constexpr int16_t kFrameNormal = 8;
constexpr float kClusterMargin = 3.0f;  // x the unit factor around each built area
constexpr int kSuffixMin = 4;           // a shorter suffix text names without suffix

void AllRedraw() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

void Modified() { store::WorkFileModifiedFlag(1); }

// The n-th item of a value (a list's item, or the value itself for n = 1).
store::ValueHandle Item(store::ValueHandle v, int n) {
  // Items count from 1. A single value answers only to 1, and a higher number gives the empty
  // value.
  if (v.kind == store::kValueList) return store::ValueListItems(v, n, n);
  return n == 1 ? v : store::ValueEmpty();
}

int Count(store::ValueHandle v) {
  if (store::ValueIsEmpty(v)) return 0;
  return v.kind == store::kValueList ? store::ValueCount(v) : 1;
}

// Writes two numbers, and only on success, so a caller can pass the second half of a box as the
// target.
bool PointOf(store::ValueHandle v, float out[2]) {
  geometry::PointF p;
  if (!geometry::ValuePointGet(v, p)) return false;
  out[0] = p.x;
  out[1] = p.y;
  return true;
}

// One point: the box of the view window it was given in; two: their box.
bool BoxOf(store::ValueHandle v, float box[4]) {
  const int n = Count(v);
  // More than two points are accepted, but only the first two count. The corners stay in the order
  // given.
  if (n >= 2) return PointOf(Item(v, 1), box) && PointOf(Item(v, 2), box + 2);
  if (n != 1) return false;
  int16_t view = 0, position[2] = {0, 0};
  display::ValuePositionGet(Item(v, 1), view, position);
  // A point given without a view window uses window 1.
  if (view < 1) view = 1;
  float scale = 0;
  return display::ViewBoxAccess(display::kBoxRead, view, box, &scale) == 0;
}

// The typed name (at most 12 bytes, cut whole characters); false when none.
bool NameOf(store::ValueHandle v, char name[display::kAreaNameBytes + 1]) {
  char text[256] = {};
  int16_t length = 0;
  if (store::ValueStringGet(v, text, length) != 0 || length <= 0) return false;
  const int16_t n = display::AreaNameFit(text, length, display::kAreaNameBytes);
  // The buffer is one byte longer than the longest name, so clearing it first leaves a terminator
  // after the copy.
  std::memset(name, 0, display::kAreaNameBytes + 1);
  std::memcpy(name, text, static_cast<size_t>(n));
  return n > 0;
}

int16_t Store(const char* name, float box[4]) {
  int16_t length = static_cast<int16_t>(strnlen(name, display::kAreaNameBytes));
  if (display::AreaTableAccess(display::kAreaStoreFramed, const_cast<char*>(name), &length, nullptr,
                               box) != 0)
    return 1;
  // Reached only when the table took the area, so a refused name or box does not mark the file
  // modified.
  Modified();
  display::AreaTableAccess(display::kAreaFramesShow, nullptr, nullptr, nullptr, nullptr);
  return 0;
}

int16_t Show(int16_t views, const store::ValueHandle* values) {
  char name[display::kAreaNameBytes + 1];
  if (!NameOf(values[0], name)) return 1;
  float box[4];
  if (display::AreaTableAccess(display::kAreaFindByName, name, nullptr, nullptr, box) != 0)
    return 1;
  // Stays 0 when only one view exists or the user gives no point.
  int16_t window = 0;
  if (views > 1) {
    const store::ValueHandle at =
        InputStepPoint(0, -1, messages::MessageTextGet(kCategoryFiles, "rymain1"));
    int16_t position[2] = {0, 0};
    if (!store::ValueIsEmpty(at)) display::ValuePositionGet(at, window, position);
  }
  display::ViewRedraw(display::kRedrawToBox, window, box, 0.0f);
  return 0;
}

int16_t StoreFixed(int16_t item, const store::ValueHandle* values) {
  static const char* const kKeys[] = {"rymain2", "rymain3", "rymain4"};
  float box[4];
  if (!BoxOf(values[0], box)) return 1;
  char name[display::kAreaNameBytes + 1] = {};
  // Items 3 to 5 map to the keys 0 to 2, so no other item may get here. At most 6 bytes go into a
  // zeroed buffer, which keeps the text terminated before AreaNameFit shortens it.
  std::strncpy(name, messages::MessageTextGet(kCategoryFiles, kKeys[item - 3]), 6);
  const int16_t n = display::AreaNameFit(name, 6, 6);
  name[n] = '\0';
  return Store(name, box);
}

int16_t Clear() {
  store::AreaTable& t = store::AreaTableMain();
  // Resets the whole table at once, names and boxes as well as the count.
  t = store::AreaTable{};
  AllRedraw();
  Modified();
  return 0;
}

bool Ask(const char* key) {
  char lines[2][80] = {};
  messages::MessageLinesGet(kCategoryGeneral, key, lines, 80);
  return ui::MessageBoxShow(store::ScreenWindow(), lines[1], lines[0],
                            ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

int16_t AutoAsked() {
  int16_t areas = 0;
  display::AreaTableAccess(display::kAreaCount, nullptr, &areas, nullptr, nullptr);
  // The question is asked only when there are areas to lose; any answer but yes leaves the table
  // alone.
  if (areas > 0 && !Ask("de_area2")) return 1;
  return AreaAutoBuild(1);
}

// Asks for a point inside the area first and for the two new corners after that. The table is
// written only once both corners are valid, so breaking off at either prompt keeps the old box.
int16_t Reframe() {
  display::AreaTableAccess(display::kAreaFramesShow, nullptr, nullptr, nullptr, nullptr);
  const store::ValueHandle at =
      InputStepPoint(0, -1, messages::MessageTextGet(kCategoryFiles, "rymain5"));
  float box[4];
  if (!PointOf(Item(at, 1), box)) return 1;
  int16_t number = 0;
  if (display::AreaTableAccess(display::kAreaFindAt, nullptr, &number, nullptr, box) != 0) return 1;
  InputModeSet(0);
  const store::ValueHandle corners =
      InputStepPoint(0, 2, messages::MessageTextGet(kCategoryFiles, "rymain6"));
  float c[4];
  if (Count(corners) != 2 || !PointOf(Item(corners, 1), c) || !PointOf(Item(corners, 2), c + 2))
    return 1;
  display::AreaBoxNormalised(c, store::AreaTableMain().boxes[number - 1]);
  AllRedraw();
  Modified();
  return 0;
}

// The boxes of the plot-layout index by grading size.
std::vector<std::vector<AreaBox>> IndexedBoxes() {
  // Mode 0 runs before the others; then mode 2 gives the number of boxes for a size and mode 1
  // fills in one box at a time.
  plot::PlotLayoutFileAccess(0);
  std::vector<std::vector<AreaBox>> bySize(plot::kLayoutSizeMax);
  for (int16_t s = 1; s <= plot::kLayoutSizeMax; ++s) {
    int16_t n = 0;
    plot::PlotLayoutFileAccess(2, s, &n);
    bySize[s - 1].resize(static_cast<size_t>(n));
    for (int16_t i = 1; i <= n; ++i)
      plot::PlotLayoutFileAccess(1, s, &i, nullptr, bySize[s - 1][i - 1].data());
  }
  return bySize;
}

// Takes the union of the two boxes, which is right only when both hold the low corner first.
void Extend(AreaBox& a, const AreaBox& b) {
  a[0] = std::min(a[0], b[0]);
  a[1] = std::min(a[1], b[1]);
  a[2] = std::max(a[2], b[2]);
  a[3] = std::max(a[3], b[3]);
}

}  // namespace

// Joins boxes that touch into clusters, whatever their size. With tolerance 0 and x ranges 0..10,
// 20..30 and then 8..22, all overlapping in y, the third box grows the first cluster to 0..22.
// That now reaches the second, so one cluster 0..30 remains. An overlap result of 2 means apart,
// and 0 leaves the cluster as it is.
std::vector<AreaBox> AreaClustersGather(const std::vector<std::vector<AreaBox>>& bySize,
                                        float tolerance) {
  std::vector<AreaBox> clusters;
  for (const std::vector<AreaBox>& boxes : bySize) {
    for (const AreaBox& b : boxes) {
      bool placed = false;
      for (size_t k = 0; k < clusters.size() && !placed; ++k) {
        const int16_t r = plot::RectOverlapTest(b.data(), clusters[k].data(), tolerance);
        if (r == 2) continue;
        placed = true;
        if (r == 0) break;
        Extend(clusters[k], b);
        // Whatever the grown cluster now touches joins it.
        for (bool merged = true; merged;) {
          merged = false;
          for (size_t j = 0; j < clusters.size(); ++j) {
            if (j == k ||
                plot::RectOverlapTest(clusters[j].data(), clusters[k].data(), tolerance) == 2)
              continue;
            Extend(clusters[k], clusters[j]);
            clusters.erase(clusters.begin() + static_cast<ptrdiff_t>(j));
            // Erasing an earlier cluster moves the grown one down a place, so its index must
            // follow. The scan then restarts, because the larger box may reach clusters already
            // passed.
            if (j < k) --k;
            merged = true;
            break;
          }
        }
      }
      if (placed) continue;
      // At the limit the clusters found so far are returned and the remaining boxes are not looked
      // at.
      if (static_cast<int>(clusters.size()) >= kAreaClusterMax) return clusters;
      clusters.push_back(b);
    }
  }
  return clusters;
}

int16_t AreaAutoBuild(int16_t withDialog) {
  display::AreaTableAccess(display::kAreaFramesShow, nullptr, nullptr, nullptr, nullptr);
  int16_t suffixOn = 2, grouping = 2;
  char suffix[16] = {};
  // Comes before any change to the table, so a dialog that ends with another code than 0 leaves
  // the areas as they were.
  if (withDialog == 1 && AreaAutoDialog(&suffixOn, &grouping, 11, suffix) != 0) return 1;
  if (suffixOn != 1 || strnlen(suffix, sizeof suffix) < kSuffixMin) suffix[0] = '\0';

  std::vector<AreaBox> clusters = AreaClustersGather(IndexedBoxes(), store::JoinTolerance());
  // With nothing to build from, the old areas stay; the table is cleared only below this line.
  if (clusters.empty()) return 1;
  // Must come while the table still holds the old boxes, as they are overwritten next.
  display::AreaFrameDraw(0, 0, 0);
  store::AreaTable& t = store::AreaTableMain();
  // Names are padded with blanks and carry no terminator; the copy further down writes only the
  // bytes of the name over them.
  std::memset(t.names, ' ', sizeof t.names);
  std::memset(t.boxes, 0, sizeof t.boxes);
  if (clusters.size() > static_cast<size_t>(display::kAreaMax)) clusters.resize(display::kAreaMax);
  t.count = static_cast<int16_t>(clusters.size());
  // With a unit factor of 1, a cluster from 10 to 20 becomes 7 to 23. The margin is added after
  // the joining, so it does not make neighbours merge, though their frames may overlap.
  const float m = kClusterMargin * geometry::UnitFactor();
  for (AreaBox& c : clusters) c = {c[0] - m, c[1] - m, c[2] + m, c[3] + m};
  // Largest first; equal areas keep their gathering order.
  std::stable_sort(clusters.begin(), clusters.end(), [](const AreaBox& a, const AreaBox& b) {
    return (a[2] - a[0]) * (a[3] - a[1]) > (b[2] - b[0]) * (b[3] - b[1]);
  });
  if (grouping == 1) {
    store::ElementScratchBuffers sc;
    // Takes all elements out of their groups before the new ones are given. The test n > 0 stops
    // the loop when the 16-bit counter wraps.
    for (int16_t n = 1; n > 0 && n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t number = n;
      store::ElementUpdate(store::kUpdateGroup, 1, 0, &number, 0, sc.rec, sc.aux);
    }
  }
  for (int r = 1; r <= t.count; ++r) {
    const AreaBox& c = clusters[static_cast<size_t>(r - 1)];
    std::copy(c.begin(), c.end(), t.boxes[r - 1]);
    char name[40];
    // Areas are named by their rank, so the largest is "1", followed by the suffix if there is
    // one.
    std::snprintf(name, sizeof name, "%d%s", r, suffix);
    const int16_t n =
        display::AreaNameFit(name, static_cast<int>(std::strlen(name)), display::kAreaNameBytes);
    std::memcpy(t.names[r - 1], name, static_cast<size_t>(n));
    if (grouping == 1) {
      const store::ValueHandle list = PickListInBox(2, geometry::PointValueMake(c[0], c[1]),
                                                    geometry::PointValueMake(c[2], c[3]));
      // The group number equals the area number, and the elements are picked with the widened box.
      int16_t group = static_cast<int16_t>(r);
      display::ElementGroupControl(display::kGroupPut, group, list);
    }
  }
  Modified();
  display::AreaFrameDraw(0, 0, kFrameNormal);
  return 0;
}

// Returns the result of the chosen action, and 1 for an item that is not known. The ranges 21 to
// 28 and 30 to 39 are tested after the switch. The number of values an item needs must be there,
// as the array is read without a count.
int16_t AreaMenuCommand(int16_t item, int16_t views, const store::ValueHandle* values) {
  switch (item) {
    case 1: return Show(views, values);
    case 2: {
      float box[4];
      char name[display::kAreaNameBytes + 1];
      if (!BoxOf(values[0], box) || !NameOf(values[1], name)) return 1;
      return Store(name, box);
    }
    case 3:
    case 4:
    case 5: return StoreFixed(item, values);
    case 6:
      return display::AreaTableAccess(display::kAreaFramesHide, nullptr, nullptr, nullptr, nullptr);
    case 7:
      return display::AreaTableAccess(display::kAreaFramesShow, nullptr, nullptr, nullptr, nullptr);
    case 8: {
      float point[4];
      if (!PointOf(Item(values[0], 1), point)) return 1;
      if (display::AreaTableAccess(display::kAreaDeleteAt, nullptr, nullptr, nullptr, point) != 0)
        return 1;
      Modified();
      return 0;
    }
    case 9: return Clear();
    case 10: return AutoAsked();
    case 11:
    case 12:
    case 13:
    case 14: return AreaNamingCommand(item, values[0]);
    case 15:
    case 16:
    case 17: {
      char code[16] = {}, text[24] = {};
      // Items 15 to 17 become modes 2 to 4.
      return AreaItemChoose(static_cast<int16_t>(item - 13), code, text);
    }
    case 18:
      display::LayerDialog(1);
      AllRedraw();
      return 0;
    default: break;
  }
  if (item >= 21 && item <= 28) {
    static const int16_t kKinds[] = {0, 3, 7, -1};
    // Odd items check all areas and even items the areas at given points, and each pair shares a
    // kind. Item 26 gives type 2 and (26 - 21) / 2 = 2, which is kind 7; item 27 gives type 1 and
    // kind -1.
    const int16_t type = item % 2 == 1 ? 1 : 2;
    if (type == 2 && Count(values[0]) < 1) return 1;
    return AreaCheckRun(type, kKinds[(item - 21) / 2], values[0]);
  }
  if (item >= 30 && item <= 39) return Reframe();
  return 1;
}

}  // namespace shell
