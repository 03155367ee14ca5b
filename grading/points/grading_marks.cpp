// Grading marks: pitch base points, pitch data, deletion and display level.
#include "grading/points/grading_marks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "grading/points/point_commands.h"
#include "grading/points/grading_point_form.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

using geometry::PointF;

// Amounts in one row. Two-row buffers hold 2 * kRow floats, so the y row starts at index 100.
constexpr int kRow = kGradingSizes;
// Upper end of the sizes that mode 1 of GradingDeleteRun takes as marks: 200 + 10 = 210, with both
// ends counted in.
constexpr int16_t kLastMarkSize = kGradingMarkSize + 10;
// Mode 4 of GradingDeleteRun passes over larger sizes, which keeps the marks of size 200 out of
// its reach. It also bounds the index into the size name table.
constexpr int16_t kGradedSizeMax = 100;
constexpr int16_t kKindLast = 89;
// Wanted counts of the input steps: at most one value, or two corners, which
// the right button may decline (a count above 0 takes the right button as a
// pick or point, and the user could only leave the step by Escape).
constexpr int16_t kOneOrNone = -1;
constexpr int16_t kTwoCornersOrNone = -2;

std::string Prompt(const char* key) { return GradingLine(key, 1); }
void Redraw() { display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); }

// Answers false when the step yields no point, which the callers' loops take as the way out. The
// input mode is set again for each step because the steps of one command use different modes.
bool OnePoint(const char* key, int16_t inputMode, PointF& p) {
  store::Input().InputModeSet(inputMode);
  return PointOf(store::Input().Point(Prompt(key).c_str(), kOneOrNone), p);
}

// Reads a live element's attributes and record into the caller's buffers.
bool Read(int16_t element, int16_t& kind, store::ElementScratchBuffers& b) {
  // A kind of 0 or below, or from kKindRetired on, counts as not live even when the element itself
  // could be read.
  return store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) == 0 && kind > 0 &&
         kind < store::kKindRetired;
}

// The pen is what tells a pitch base point from an ordinary point. PitchBaseRun sets it in mode 1,
// so the two must use the same constant.
bool PitchBasePoint(int16_t element) {
  int16_t kind = 0;
  store::ElementScratchBuffers b;
  return Read(element, kind, b) && kind == store::kKindPoint &&
         b.attrs[store::kAttrPenKind] == kPitchBasePen;
}

// Area boxes and control lines also decode as grading points but fail the test on the type, so
// modes 4 to 6 of PitchBaseRun pass them over.
bool PointTypeGradingPoint(int16_t element) {
  GradingPointRecord r;
  return GradingPointLoad(element, r) == kPointRead && r.kind == kGradingPoint;
}

// The pitch number a control line shows in the value screen: its row
// count, or 0 when its two rows are one amount row at both ends.
int16_t LinePitch(const GradingPointRecord& r) {
  if (r.rowCount != 2) return r.rowCount;
  const bool ends = r.rowPoint[1] == r.pointCount || r.rowPoint[0] == 1;
  const bool sameFlags = r.rowFlag[0] == r.rowFlag[1];
  bool same = sameFlags;
  // Rows with a non-zero flag are compared by their texts, the others by all 100 amounts. The
  // lengths are compared first, so memcmp runs over texts of equal length.
  if (same && r.rowFlag[0] != 0)
    same = r.rowTextLength[0] == r.rowTextLength[1] &&
           std::memcmp(r.rowText[0], r.rowText[1], static_cast<size_t>(r.rowTextLength[0])) == 0;
  else if (same)
    same = std::equal(r.values[0], r.values[0] + kRow, r.values[1]);
  return ends && same ? int16_t{0} : r.rowCount;
}

// Picks grading points one after another until a step gives no point or nothing is found there.
// The screen works on local copies of the amounts and texts, and nothing is written back to the
// element.
void ValueShow() {
  for (;;) {
    PointF at{};
    if (!OnePoint("grvdsp1", 1, at)) return;
    std::vector<int16_t> found;
    {
      // The inner block ends the guard's life straight after the pick, so the value screen and the
      // redraw below run without it.
      const MarksShown shown;
      found = PickSquare(at);
    }
    if (found.empty()) return;
    GradingPointRecord r;
    const int16_t read = GradingPointLoad(found[0], r);
    if (read == kPointDamaged) {
      DamagedNotice();
      continue;
    }
    if (read != kPointRead) {
      GradingBox("grsryo4");
      continue;
    }
    // The access routine copies valuesPerRow amounts a row. Raising it to 100 brings over the
    // whole row; with a lower stored count the rest of the buffer would stay 0.
    r.valuesPerRow = kGradingSizes;
    int16_t k = 0;
    // Sets k to the position nearest the pick, or to 1 for areas and points. A result of 0 means
    // that this position has no amount row, and the user picks again.
    if (GradingRecordAccess(r, kAccessNearest, &k, nullptr, nullptr, nullptr, &at, 1, nullptr) == 0)
      continue;
    float values[2 * kRow] = {};
    char texts[2 * kGradingTextBytes];
    // A control line fills just the first 40 bytes, so the second half has to be blank beforehand.
    std::memset(texts, ' ', sizeof texts);
    int16_t flags[2] = {}, n = 0;
    GradingRecordAccess(r, kAccessGet, &k, values, texts, flags, nullptr, 0, &n);
    // A point shows its own pitch number, an area box -1, and a control line its row count or 0
    // from LinePitch.
    int16_t pitch = r.kind == kGradingPoint  ? r.number
                    : r.kind == kGradingArea ? int16_t{-1}
                                             : LinePitch(r);
    GradingDefaults d = GradingDefaultsLoad();
    float increments[2] = {};
    GradingValueScreen({kScreenPitch, r.kind, d.marks, values, increments, texts, flags, &pitch});
    Redraw();
  }
}

}  // namespace

int16_t GradingCutDisplay(int16_t mode, int16_t level) {
  switch (mode) {
    case kCutLoad: GradingMarkLevelLoad(); return 0;
    case kCutLevel: return GradingSettingsCurrent().level;
    case kCutLevelSet: GradingMarkLevelSet(level); return 0;
    case kCutValueShow: ValueShow(); return 0;
    default: return 0;
  }
}

// Each pass takes one element, finds or makes the grading point to work on, and then stores
// amounts in it. With kPointApplyOne every path returns within the first pass; the other modes go
// on until an empty pick answers 1. The amounts, texts, flag and pitch are not read in mode
// kPointDefaults.
int16_t GradingPointCommand(int16_t mode, int16_t subMode, store::ValueHandle given,
                            const float* amounts, const char* texts, int16_t flag, int16_t pitch) {
  for (;;) {
    store::ValueHandle item = given;
    if (mode != kPointApplyOne) {
      store::Input().PromptShow(nullptr, 0, 0);
      item =
          store::ValueListItems(store::Input().Pick(Prompt("grgpnt1").c_str(), kOneOrNone), 1, 1);
      if (store::ValueIsEmpty(item)) return 1;
    }
    const int16_t element = ElementOf(item);
    int16_t kind = 0;
    store::ElementScratchBuffers sc;
    if (element == 0 || !Read(element, kind, sc)) {
      if (mode == kPointApplyOne) return 0;
      continue;
    }
    // Stays 0 until a grading point to write to is known. A picked area box is its own target; for
    // other accepted elements a new point-type grading point is made below.
    int16_t target = 0;
    bool made = false;
    if (kind == store::kKindValueLabel) {
      GradingPointRecord loaded;
      const int16_t read = GradingPointLoad(element, loaded);
      if (read == kPointDamaged) {
        DamagedNotice();
        if (mode == kPointApplyOne) return 0;
        continue;
      }
      const int16_t type = loaded.kind;
      // Types 1 to 3 are control lines and get no amounts here. The single-element mode ends with
      // 0, the picking modes ask for the next element.
      if (type >= kGradingXLine && type <= kGradingSlantLine) {
        if (mode == kPointApplyOne) return 0;
        continue;
      }
      if (type == kGradingArea) target = element;
    }
    if (target == 0) {
      PointF p{};
      geometry::ValuePointGet(
          geometry::ElementPointAlong(item, 0.0f, geometry::ValuePickPoint(item)), p);
      int16_t k = 0, n = mode == kPointDefaults ? int16_t{0} : pitch;
      // In mode kAccessInit the first flag carries the type of the new record and n its pitch
      // number, while k is not read.
      int16_t flags[2] = {kGradingPoint, 0};
      GradingPointRecord fresh;
      GradingRecordAccess(fresh, kAccessInit, &k, nullptr, nullptr, flags, &p, 1, &n);
      display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
      target = GradingPointStoreNew(fresh);
      if (target == 0) return 1;
      made = true;
    }
    const store::ValueHandle ref =
        geometry::ElementRefValueMake(1, 0, target, PickPointOf(item).x, PickPointOf(item).y);
    if (mode == kPointDefaults) {
      // An answer of -1 takes back the point made in this pass, so no grading point without
      // amounts is left behind. An area box that was there before is kept.
      if (GradingDefaultAmounts(kPointsGiven, subMode, ref) == -1 && made)
        store::ElementDelete(1, target);
      continue;
    }
    // A point-type grading point has an x and a y row, so the one flag is handed over for both.
    const int16_t flags[2] = {flag, flag};
    GradingAmountsStore(kTargetEnds, kGradingPoint, ref, amounts, texts, flags, pitch);
    if (mode == kPointApplyOne) return 0;
  }
}

int16_t PitchBaseRun(int16_t mode, const store::ValueHandle* values) {
  if (mode == 1) {
    if (values == nullptr || store::ValueIsEmpty(values[0])) return 1;
    display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
    store::DrawAttrs& a = store::DrawAttrsCurrent();
    // PitchBasePoint later recognises the stored points by this pen, so the attributes must be set
    // before ElementsStore.
    a.penKind = kPitchBasePen;
    a.size = kGradingMarkSize;
    a.colour = kPitchBaseColour;
    a.width = 0;
    store::Input().ElementsStore(values[0]);
    return 1;
  }
  if (mode < 2 || mode > 6) return 1;
  for (;;) {
    PointF at{};
    if (!OnePoint(mode <= 3 ? "grpbase1" : "grpdat1", 1, at)) break;
    // Only the mark is picked among the marks alone: the new position of
    // input mode 2 and the elements the pitch data goes to are taken from
    // the pattern, which must stay pickable for them.
    std::vector<int16_t> found;
    {
      const MarksShown shown;
      found = PickSquare(at);
    }
    int16_t element = 0;
    // Several marks may lie in the pick square. The first one of the wanted sort is taken and the
    // rest are ignored.
    for (int16_t e : found) {
      if (mode <= 3 ? PitchBasePoint(e) : PointTypeGradingPoint(e)) {
        element = e;
        break;
      }
    }
    if (element == 0) {
      Redraw();
      continue;
    }
    if (mode == 2 || mode == 4) {
      PointF to{};
      // Without a new position the mark stays as it is and the loop asks for a mark again.
      if (!OnePoint("grpbase2", mode == 2 ? 1 : 2, to)) continue;
      if (mode == 2) {
        int16_t kind = 0;
        store::ElementScratchBuffers b;
        if (!Read(element, kind, b)) continue;
        // The first two floats of a point's record are its coordinates. The rest of rec and aux
        // goes back as Read fetched it.
        b.rec[0] = to.x;
        b.rec[1] = to.y;
        int16_t number = element;
        store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, b.rec, b.aux);
      } else {
        GradingPointRecord r;
        GradingPointLoad(element, r);
        r.points[0] = to;
        GradingPointSave(element, r);
      }
    } else if (mode == 3 || mode == 5) {
      store::ElementDelete(1, element);
    } else {
      GradingPointRecord r;
      GradingPointLoad(element, r);
      r.valuesPerRow = kGradingSizes;
      float amounts[2 * kRow] = {};
      char texts[2 * kGradingTextBytes];
      std::memset(texts, ' ', sizeof texts);
      // The x row of a point-type grading point is keyed by position 1, and kAccessGet brings the
      // y row along with it. Without such a row the zeros, blanks and pitch 0 set here are what
      // gets copied.
      int16_t flags[2] = {}, pitch = 0, k = 1;
      GradingRecordAccess(r, kAccessGet, &k, amounts, texts, flags, nullptr, 0, &pitch);
      for (;;) {
        store::Input().InputModeSet(2);
        // The count is negative for the same reason as kOneOrNone: the right button can then
        // decline the step, which ends the copying of this mark's data.
        const store::ValueHandle picked = store::Input().Pick(Prompt("grpbase3").c_str(), -500);
        if (store::ValueIsEmpty(picked)) break;
        for (store::ValueHandle item : ListItems(picked))
          GradingPointCommand(kPointApplyOne, 0, item, amounts, texts, flags[0], pitch);
      }
    }
    Redraw();
  }
  Redraw();
  return 1;
}

int16_t GradingDeleteRun(int16_t mode, const store::ValueHandle* values) {
  // The guard lives until the function returns, so the picks, the deletions and the final redraw
  // all run under it.
  const MarksShown shown;
  switch (mode) {
    case 1: {
      char text[256] = {};
      int16_t length = 0;
      if (values == nullptr || store::ValueStringGet(values[0], text, length) != 0 || length == 0)
        break;
      if (text[0] != 'y' && text[0] != 'Y') break;
      // Every mark the first window shows: its box inside the window's.
      float box[4] = {}, scale = 0;
      display::ViewBoxAccess(display::kBoxRead, 1, box, &scale);
      // The window's corners may come in either order, so they are sorted before the comparison.
      const float x0 = std::min(box[0], box[2]), x1 = std::max(box[0], box[2]);
      const float y0 = std::min(box[1], box[3]), y1 = std::max(box[1], box[3]);
      store::ElementScratchBuffers b;
      for (int16_t e = 1; e <= store::WorkFileSlot(1).elementCount; ++e) {
        int16_t kind = 0;
        if (store::ElementGet(1, e, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind <= 0 ||
            kind >= store::kKindRetired)
          continue;
        const int16_t size = b.attrs[store::kAttrSize];
        if (size < kGradingMarkSize || size > kLastMarkSize) continue;
        // A mark must lie wholly inside the window. With a window from x = 0 to 100, a mark
        // reaching from 95 to 105 is kept.
        if (b.extent[0] >= x0 && b.extent[2] <= x1 && b.extent[1] >= y0 && b.extent[3] <= y1)
          store::ElementDelete(1, e);
      }
      break;
    }
    case 2:
      for (;;) {
        store::Input().InputModeSet(0);
        const std::vector<store::ValueHandle> two =
            ListItems(store::Input().Point(Prompt("grdel1").c_str(), kTwoCornersOrNone));
        PointF a{}, b{};
        // Anything other than two usable corners ends the command.
        if (two.size() != 2 || !PointOf(two[0], a) || !PointOf(two[1], b)) break;
        for (int16_t e : BoxElements(a, b)) store::ElementDelete(1, e);
      }
      break;
    case 3:
      for (;;) {
        PointF at{};
        if (!OnePoint("grdel2", 1, at)) break;
        for (int16_t e : PickSquare(at)) store::ElementDelete(1, e);
      }
      break;
    case 4: {
      char name[8] = {};
      const int16_t current = store::DrawAttrsCurrent().size;
      // Sizes count from 1 and the table from 0. Six bytes go into eight zeroed ones, so the name
      // is always terminated; a current size outside 1 to 100 leaves it empty.
      if (current >= 1 && current <= kGradedSizeMax)
        std::memcpy(name, files::SizeCodeTableCurrent().names[current - 1], 6);
      char text[160] = {};
      messages::MessageFormat(text, sizeof text, GradingLine("grdel3", 1).c_str(), "s", name);
      const std::string caption = GradingLine("grdel3", 2);
      if (store::Input().MessageBoxShow(
              text, caption.c_str(), platform::ui::MB_OKCANCEL | platform::ui::MB_ICONQUESTION) !=
          platform::ui::IDOK)
        break;
      const int16_t count = store::WorkFileSlot(1).elementCount;
      for (int16_t e = 1; e <= count; ++e) {
        int16_t kind = 0, size = 0, master = 0;
        if (store::ElementKindOf(e, &kind, &size, &master) != 0) continue;
        // With a current size of 5, an element of size 7 is deleted, while those of size 5 and of
        // size 200 are kept. Kinds outside 1 to 89 are kept too.
        if (kind < 1 || kind > kKindLast || size == current || size > kGradedSizeMax) continue;
        store::ElementDelete(1, e);
      }
      break;
    }
    default: break;
  }
  Redraw();
  return 0;
}

}  // namespace grading
