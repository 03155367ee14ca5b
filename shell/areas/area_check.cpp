// The area check (see area_check.h).
#include "shell/areas/area_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "shell/areas/area_commands.h"
#include "shell/hooks/child_programs.h"
#include "shell/highlight.h"
#include "shell/input/outline_pick.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/area_table_modes.h"
#include "display/panels/panels_reset_modes.h"

namespace shell {

namespace {

using messages::kCategoryFiles;
using messages::kCategorySizeCheck;

// Finds the piece outline inside the box of an area and then reports, restyles or deletes it as
// the kind says. AreaCheckRun is the entry: it settles the sizes through the chooser and hands
// over to AllAreasCheck, or goes straight to PointsCheck for given points. Both get their outlines
// from OutlineOf. They share the value heap slot saved in AreaCheckRun, which is restored before
// each outline, so no outline list may be used after the next area begins. The current drawing
// size changes during a check of all areas and is put back at the end.
constexpr int16_t kHeapSlot = 5;
constexpr int16_t kFrameHighlight = 2;
// Also the length of the toggle array in AreaCheckSizesChoose, so a page must not hold more sizes
// than this.
constexpr int16_t kPageMax = 9;
constexpr int16_t kPerRow = 5;
constexpr int16_t kKindFirst = 1;
constexpr int16_t kKindLast = 99;

// What an area's outline led to.
enum class Outcome { kEmpty, kFound, kEnd, kBack };

void AllRedraw() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// The elements of the piece outline in the area's box, by the environment's
// outline method; *open when they do not close.
store::ValueHandle OutlineOf(int area, bool* open) {
  const float* b = store::AreaTableMain().boxes[area];
  const store::ValueHandle a = geometry::PointValueMake(b[0], b[1]);
  const store::ValueHandle c = geometry::PointValueMake(b[2], b[3]);
  int16_t status = 0;
  store::ValueHandle list;
  if (store::Environment().outlineMethod == 1) {
    list = ContourTrace(a, c, store::ValueEmpty(), status);
  } else {
    list = PieceOutlineGet(a, c, status);
  }
  *open = status == 1;
  // The list is handed back even when the outline is open, so callers have to test both the list
  // and the flag before they change elements.
  return list;
}

bool Empty(store::ValueHandle list) {
  return store::ValueIsEmpty(list) || store::ValueCount(list) == 0;
}

// Callers read the answer as the place of the key in the string, counted from 1: in "!&se" s is 3
// and e is 4, while in "!&e" e is 3. Changing the order of the keys changes what the callers do. A
// cancelled prompt is folded in as 99.
int16_t Ask(const char* key, const char* keys) {
  int16_t answer = 0;
  const int16_t rc = PromptKeyChoose(messages::MessageTextGet(kCategoryFiles, key), keys,
                                     static_cast<int16_t>(std::strlen(keys)), &answer);
  return rc == 99 ? 99 : answer;
}

// The outline of one area found and handled as the kind says.
Outcome AreaHandle(int area, int16_t kind) {
  bool open = false;
  const store::ValueHandle list = OutlineOf(area, &open);
  // This comes before the test for an open outline, so an area without elements gets neither a
  // frame nor a beep.
  if (Empty(list)) return Outcome::kEmpty;
  if (open) {
    // Areas are counted from 0 here and from 1 in the display calls.
    display::AreaFrameDraw(0, static_cast<int16_t>(area + 1), kFrameHighlight);
    store::Beep(1);
    // An open outline counts as found, so the question after the size is still asked, but it is
    // never restyled or deleted.
    return Outcome::kFound;
  }
  if (kind == 3 || kind == 7) ElementsLineStyleSet(list, kind);
  if (kind != -1) return Outcome::kFound;
  switch (Ask("rychek2", "!&se")) {
    case 4: return Outcome::kEnd;
    case 3: AllRedraw(); return Outcome::kFound;
    case 99: return Outcome::kBack;
    // Every answer except 3, 4 and 99 deletes the elements.
    default: ListElementsDelete(list, 1, 0); return Outcome::kFound;
  }
}

// The shown size also becomes the current drawing size. AreaCheckRun keeps the old one and
// restores it.
void ShowOnly(int16_t size) {
  display::ViewSizesShow(display::kSizesShowOnly, 1, size, size);
  display::DrawAttrsCurrent().size = size;
  AllRedraw();
}

// The grading size of the last element of each area found overlapping it
// (the first element of its grading group), with flags set for every size
// the elements carry; true when an area was assigned.
bool SizesAssign(int16_t flags[kCheckSizes], int16_t assigned[display::kAreaMax]) {
  const store::AreaTable& t = store::AreaTableMain();
  bool any = false;
  store::ElementScratchBuffers sc;
  // The test n > 0 ends the loop when the 16-bit counter wraps: after 32767 it becomes negative
  // and would still be below the element count.
  for (int16_t n = 1; n > 0 && n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    const int16_t size = sc.attrs[store::kAttrSize];
    if (kind < kKindFirst || kind > kKindLast || size < 1 || size > kCheckSizes) continue;
    // The flag is set before the group test, so elements that are not the first of their group
    // still mark their size.
    flags[size - 1] = 1;
    int16_t master = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoMaster, &master);
    // Only an element that is its own master goes on to assign a size, which leaves one element
    // per group.
    if (master != n) continue;
    float x[4] = {};
    store::ElementStoredExtent(kind, sc.rec, sc.aux, x);
    // The stored extent may have its corners in any order, so it is sorted before the comparison.
    const geometry::BoundBox e{std::min(x[0], x[2]), std::min(x[1], x[3]), std::max(x[0], x[2]),
                               std::max(x[1], x[3])};
    for (int a = 0; a < t.count; ++a) {
      const float* b = t.boxes[a];
      // The corners of an area may be in any order too, so an element is skipped only when it lies
      // beyond both. Touching counts as overlap: for an area from x 10 to 20, an element starting
      // at 20 stays and one starting at 21 is skipped.
      if (e.xmin > b[0] && e.xmin > b[2]) continue;
      if (e.ymin > b[1] && e.ymin > b[3]) continue;
      if (!(e.xmax >= b[0] || e.xmax >= b[2]) || !(e.ymax >= b[1] || e.ymax >= b[3])) continue;
      assigned[a] = size;
      any = true;
    }
  }
  return any;
}

// Type 1: every area, size by size. False when the check was ended.
bool AllAreasCheck(int16_t kind, const int16_t flags[kCheckSizes],
                   const int16_t assigned[display::kAreaMax], int passes) {
  const store::AreaTable& t = store::AreaTableMain();
  for (int pass = 0; pass < passes; ++pass) {
    for (int16_t size = 1; size <= kCheckSizes; ++size) {
      if (flags[size - 1] == 0) continue;
      ShowOnly(size);
      // Runs again for the same size when the question at the end is cancelled.
      for (;;) {
        // The list starts empty for each round, so boxes are compared only with those checked at
        // the same size in this round.
        float checked[kCheckedBoxesMax][4];
        int16_t checkedCount = 0;
        int found = 0;
        int a = 0;
        while (a < t.count) {
          // With two passes, the first takes the areas whose assigned size differs from the size
          // shown and the second those where it is equal. An area assigned 12 is left out at size
          // 12 in pass 0, since true == false fails, and is taken in pass 1. With one pass every
          // area is taken.
          const bool mine = passes == 1 || (pass == 0) == (assigned[a] != size);
          if (!mine || display::AreaIsPrevious(t.names[a])) {
            ++a;
            continue;
          }
          // Taken before the duplicate test, which may append this area's box, so that going back
          // can drop the box again. Otherwise the area would be skipped as its own duplicate.
          const int16_t before = checkedCount;
          if (kind == -1 &&
              AreaBoxDuplicateTest(checked, &checkedCount, kCheckedBoxesMax, t.boxes[a]) == 1) {
            ++a;
            continue;
          }
          // Takes the heap back to the state saved in AreaCheckRun, so that the lists of earlier
          // areas do not pile up.
          store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
          const Outcome o = AreaHandle(a, kind);
          if (o == Outcome::kEnd) return false;
          if (o == Outcome::kBack) {
            // The question was cancelled: back to the outline before.
            found = std::max(0, found - 1);
            checkedCount = before;
            a = found;
            continue;
          }
          if (o == Outcome::kFound) ++found;
          ++a;
        }
        // When deleting, each outline has had its own question, so there is none for the whole
        // size. A size where nothing was found moves on without asking.
        if (kind == -1 || found < 1) break;
        const int16_t answer = Ask("rychek1", "!&e");
        if (answer == 99) continue;
        // Ends the whole check, including the remaining sizes and the second pass.
        if (answer == 3) return false;
        break;
      }
    }
  }
  return true;
}

// Type 2: the areas at the points.
void PointsCheck(int16_t kind, store::ValueHandle points) {
  // A value that is not a list is treated as a list of one.
  const int n = points.kind == store::kValueList ? store::ValueCount(points) : 1;
  for (int q = 1; q <= n; ++q) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    geometry::PointF p;
    const store::ValueHandle item =
        points.kind == store::kValueList ? store::ValueListItems(points, q, q) : points;
    // Only the first two numbers are set for a point; the table call takes the same four-number
    // array for boxes.
    float at[4] = {};
    int16_t number = 0;
    if (!geometry::ValuePointGet(item, p)) continue;
    at[0] = p.x;
    at[1] = p.y;
    if (display::AreaTableAccess(display::kAreaFindAt, nullptr, &number, nullptr, at) != 0) {
      store::Beep(1);
      continue;
    }
    const int area = number - 1;
    bool open = false;
    const store::ValueHandle list = OutlineOf(area, &open);
    // An open outline is treated like an empty one from here on, so it is neither restyled nor
    // deleted.
    const bool empty = Empty(list) || open;
    if (open) {
      display::AreaFrameDraw(0, number, kFrameHighlight);
      store::Beep(1);
    }
    if (empty || kind != -1) {
      if (!empty && (kind == 3 || kind == 7)) ElementsLineStyleSet(list, kind);
      if (kind != 0 || q < n) continue;
      // The loop step raises 0 to 1, so a cancelled question starts again at the first point.
      if (Ask("rychek1", "!&e") == 99) q = 0;
      continue;
    }
    switch (Ask("rychek2", "!&se")) {
      // The loop step undoes the decrement, so the same point is handled and asked about again.
      case 99: --q; break;
      case 3: break;
      case 4: return;
      default: ListElementsDelete(list, 1, 0); break;
    }
  }
}

void SizeChooserBuild(int16_t mode, const int16_t flags[kCheckSizes], int16_t first,
                      int16_t shown) {
  char title[4][40] = {};
  messages::MessageLinesGet(kCategoryFiles, "rysize1", title, 40);
  char moves[4][16] = {}, fills[2][20] = {}, ends[3][16] = {};
  messages::MessageLinesGet(kCategoryFiles, "rysize3", moves, 16);
  messages::MessageLinesGet(kCategorySizeCheck, "cksize5", fills, 20);
  messages::MessageLinesGet(kCategoryFiles, "rysize2", ends, 16);
  const std::string caption(title[std::clamp<int>(mode - 1, 0, 3)]);
  display::PanelsReset(display::kPanelsNewDialog);
  // The sizes in rows of five, so that a page of nine fits a small window.
  const int16_t rows = shown > kPerRow ? 2 : 1;
  // The height follows the number of size rows: two rows give (9 + 2) * 26 = 286. The button rows
  // below are placed relative to the same count, so both must change together.
  display::PanelPlace(1, 20, 0, 20 + 44 * 12, static_cast<int16_t>((9 + rows) * 26),
                      caption.c_str(), static_cast<int16_t>(caption.size()), 2, 2);
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t current = display::DrawAttrsCurrent().size;
  display::PanelLayoutSet(2, 2, -8, 1, 15, 7);
  for (int16_t k = 0; k < shown; ++k) {
    const int16_t size = static_cast<int16_t>(first + k);
    // A size name may fill its six bytes without a terminator, so its length is bounded. Trailing
    // blanks are then cut, and a blank name shows the size number.
    std::string name(t.names[size - 1], strnlen(t.names[size - 1], 6));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = std::to_string(size);
    // Centres the name in seven columns: two characters get (7 - 2) / 2 = 2 blanks in front, and
    // the resize fills the rest.
    const size_t pad = (7 - std::min<size_t>(name.size(), 7)) / 2;
    std::string cell = std::string(pad, ' ') + name;
    cell.resize(7, ' ');
    // The eighth size, k = 7, goes to row 2 + 7 / 5 = 3 and column 2 + 8 * 2 = 18.
    display::PanelLayoutSet(static_cast<int16_t>(2 + k / kPerRow),
                            static_cast<int16_t>(2 + 8 * (k % kPerRow)), 0, 1, 15,
                            size == current ? 5 : 2);
    // The toggle starts from the flag, so marks survive when the chooser is built again for
    // another page.
    display::PanelItemAdd(display::kItemAddNew, 1, 0, flags[size - 1] != 0 ? 1 : 0, 0, 7,
                          cell.c_str(), 7);
  }
  // The panel numbers 1 to 4 are what AreaCheckSizesChoose tests: toggles, page moves, fills and
  // final buttons.
  display::PanelChoicesDefine(1, display::kPanelToggle, -1, 0, nullptr, nullptr);
  int16_t none = 0;
  display::PanelLayoutSet(static_cast<int16_t>(3 + rows), 2, -9, 1, 15, 7);
  for (auto& m : moves)
    display::PanelItemAdd(display::kItemAddNew, 2, 0, 0, 0, 8, m,
                          static_cast<int16_t>(strnlen(m, 8)));
  display::PanelChoicesDefine(2, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelLayoutSet(static_cast<int16_t>(5 + rows), 2, -19, 1, 15, 7);
  for (auto& f : fills)
    display::PanelItemAdd(display::kItemAddNew, 3, 0, 0, 0, 18, f,
                          static_cast<int16_t>(strnlen(f, 18)));
  display::PanelChoicesDefine(3, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelLayoutSet(static_cast<int16_t>(7 + rows), 2, -13, 1, 15, 7);
  for (auto& e : ends)
    display::PanelItemAdd(display::kItemAddNew, 4, 0, 0, 0, 12, e,
                          static_cast<int16_t>(strnlen(e, 12)));
  display::PanelChoicesDefine(4, display::kPanelButton, -1, 0, nullptr, &none);
}

}  // namespace

// With 3 and 9 marked and current 6, the upward loop sets 3 to 5, the downward loop sets 9 to 7
// and the last line sets 6, so 3 to 9 end up marked. A side without a mark stays unmarked.
void AreaCheckSizesFill(int16_t flags[kCheckSizes], int16_t first, int16_t last, int16_t current) {
  first = std::max<int16_t>(first, 1);
  last = std::min<int16_t>(last, kCheckSizes);
  bool on = false;
  for (int16_t s = first; s <= std::min<int16_t>(static_cast<int16_t>(current - 1), last); ++s) {
    on = on || flags[s - 1] != 0;
    if (on) flags[s - 1] = 1;
  }
  on = false;
  for (int16_t s = last; s >= std::max<int16_t>(static_cast<int16_t>(current + 1), first); --s) {
    on = on || flags[s - 1] != 0;
    if (on) flags[s - 1] = 1;
  }
  if (current >= 1 && current <= kCheckSizes) flags[current - 1] = 1;
}

// For sizes 1 to 20 without groups and a wanted start of 15, count and step are 9. As 15 + 9
// passes 21, the start moves back to 12 and the page shows 12 to 20. The caller must pass a last
// size not below the first, or the count is not positive.
AreaSizePage AreaCheckSizesPage(int16_t firstSize, int16_t lastSize, int16_t groupWidth,
                                int16_t wanted) {
  AreaSizePage page;
  page.count = std::min<int16_t>(kPageMax, lastSize);
  if (groupWidth > 0) page.count = std::min(page.count, groupWidth);
  page.count = std::min<int16_t>(page.count, static_cast<int16_t>(lastSize - firstSize + 1));
  page.step = groupWidth > 0 ? groupWidth : kPageMax;
  page.first = wanted;
  if (page.first + page.count > lastSize + 1)
    page.first = static_cast<int16_t>(lastSize - page.count + 1);
  if (page.first < firstSize) page.first = firstSize;
  return page;
}

int16_t AreaCheckSizesChoose(int16_t mode, int16_t flags[kCheckSizes]) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t firstSize = std::clamp<int16_t>(t.first, 1, kCheckSizes);
  const int16_t lastSize = std::clamp<int16_t>(t.last, firstSize, kCheckSizes);
  // A reference to the kept window position, so each change of s is remembered for the next call.
  int16_t& s = files::SizeWindowFirst();
  if (s < 1) s = static_cast<int16_t>(display::DrawAttrsCurrent().size - 2);
  for (;;) {
    const AreaSizePage page = AreaCheckSizesPage(firstSize, lastSize, t.groupWidth, s);
    s = page.first;
    const int16_t n = page.count, step = page.step;
    SizeChooserBuild(mode, flags, s, n);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(2, value) != 0) {
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    int16_t toggles[kPageMax] = {}, count = 0, changed = 0;
    display::PanelValuesGet(1, toggles, &count, &changed);
    // The toggles are read before the answer is acted on and before s moves, because toggle k
    // belongs to size s + k. With s = 12 the first toggle goes to flags[11].
    for (int16_t k = 0; k < std::min<int16_t>(count, n); ++k) flags[s + k - 1] = toggles[k] != 0;
    if (panel == 0 && item == 0) return 0;
    const bool wheelUp = panel == 0 && item == -11, wheelDown = panel == 0 && item == -12;
    // The moves do not check the range; AreaCheckSizesPage pulls s back on the next round.
    if (panel == 2 || wheelUp || wheelDown) {
      if (item == 1)
        s = static_cast<int16_t>(s - 1);
      else if (item == 2)
        s = static_cast<int16_t>(s + 1);
      else if (item == 3 || wheelUp)
        s = static_cast<int16_t>(s - step);
      else if (item == 4 || wheelDown)
        s = static_cast<int16_t>(s + step);
      continue;
    }
    if (panel == 3 && item == 1) {
      AreaCheckSizesFill(flags, firstSize, lastSize, display::DrawAttrsCurrent().size);
      continue;
    }
    if (panel == 3 && item == 2) {
      std::fill(flags, flags + kCheckSizes, int16_t{0});
      continue;
    }
    if (panel == 4 && item >= 1 && item <= 3) return item;
  }
}

int16_t AreaBoxDuplicateTest(float (*checked)[4], int16_t* count, int16_t capacity,
                             const float* corners) {
  float b[4];
  display::AreaBoxNormalised(corners, b);
  // Overlap alone is not enough for a repeat. Boxes from x 0 to 10 and 8 to 18 overlap, but their
  // centres 5 and 13 lie outside each other. With 2 to 12 as the second box, the centre 7 lies
  // inside the first; if y agrees as well, it is a repeat.
  const float cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2;
  for (int i = 0; i < *count; ++i) {
    const float* c = checked[i];
    if (b[0] > c[2] || b[1] > c[3]) continue;
    if (!(b[2] >= c[0] && b[3] >= c[1])) continue;
    const float ca = (c[0] + c[2]) / 2, cb = (c[1] + c[3]) / 2;
    if ((c[0] < cx && cx < c[2] && c[1] < cy && cy < c[3]) ||
        (b[0] < ca && ca < b[2] && b[1] < cb && cb < b[3]))
      return 1;
  }
  // When the list is full the box is not remembered, but the answer is still 0, so the area is
  // checked.
  if (*count < capacity) std::copy(b, b + 4, checked[(*count)++]);
  return 0;
}

int16_t ElementsLineStyleSet(store::ValueHandle list, int16_t style) {
  if (style == 0) return 0;
  const int n = store::ValueCount(list);
  store::ElementScratchBuffers sc;
  for (int i = 1; i <= n; ++i) {
    int16_t workFile = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(list, i, i), workFile, element);
    // Items that leave the element number at 0 are passed over.
    if (element == 0) continue;
    store::ElementUpdate(store::kUpdateLineKind, workFile, 1, &element, style, sc.rec, sc.aux);
  }
  store::WorkFileModifiedFlag(1);
  return 0;
}

int16_t AreaCheckRun(int16_t type, int16_t kind, store::ValueHandle points) {
  const int16_t size = display::DrawAttrsCurrent().size;
  // The points were made before this save, so they outlast the restores in PointsCheck.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  if (type == 1) {
    int16_t areas = 0;
    display::AreaTableAccess(display::kAreaCount, nullptr, &areas, nullptr, nullptr);
    if (areas == 0) AreaAutoBuild(1);
    display::AreaTableAccess(display::kAreaFramesShow, nullptr, nullptr, nullptr, nullptr);
    // Saved again after the possible build, so that later restores return to the state after it.
    store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
    display::AreaTableAccess(display::kAreaCount, nullptr, &areas, nullptr, nullptr);
    if (areas == 0) return 0;
    display::ViewSelect(1);
    int16_t flags[kCheckSizes] = {};
    const int16_t mode = kind == 0 ? 1 : kind == 3 ? 2 : kind == 7 ? 3 : 4;
    const int16_t chosen = AreaCheckSizesChoose(mode, flags);
    // Leaving or cancelling returns before the current size has been changed, so nothing has to be
    // put back.
    if (chosen == 0 || chosen == 3) return 1;
    int16_t assigned[display::kAreaMax] = {};
    int passes = 1;
    if (chosen == 1) {
      // The first button drops the marks made by hand and takes the sizes found on the elements.
      // Two passes are needed only when some area was assigned a size.
      std::fill(flags, flags + kCheckSizes, int16_t{0});
      if (SizesAssign(flags, assigned)) passes = 2;
    }
    // A report treats all areas alike, so one pass covers them and the assignments are cleared.
    if (kind == 0) {
      std::fill(assigned, assigned + display::kAreaMax, int16_t{0});
      passes = 1;
    }
    AllAreasCheck(kind, flags, assigned, passes);
  } else {
    if (store::ValueIsEmpty(points)) return 1;
    PointsCheck(kind, points);
  }
  // Reached also when the user ended the check early, so the display returns to the size it had
  // before.
  display::DrawAttrsCurrent().size = size;
  display::ViewSizesShow(display::kSizesShowOnly, 1, size, size);
  AllRedraw();
  return 1;
}

}  // namespace shell
