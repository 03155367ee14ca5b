// The grading point commands: create, default amounts, edit, sum,
// deviation and row delete.
#include "grading/points/point_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "files/size_settings.h"
#include "geometry/values/value_constructors.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "grading/files/pitch_file.h"
#include "grading/points/grading_point_form.h"
#include "messages/message_text.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"

namespace grading {

namespace {

using geometry::PointF;

// Size s of the x row sits at index s - 1 of a 2 * kRow buffer, and size s of the y row at kRow +
// s - 1. The command buffers for amounts, edited values and sums share this layout.
constexpr int kRow = kGradingSizes;
constexpr float kSumZero = 0.00001f;
constexpr int16_t kPitchMax = 500;
constexpr int kDeviationLinesMax = 10;
// The longest formula text DeviationSpread wraps. Brackets and slash add three characters, so 34
// characters divided among 10 lines make 34 + 3 + 2 = 39, which still fits a 40-byte text.
constexpr int kWrapLengthMax = 34;
constexpr float kReferenceBack = 100.0f;
constexpr int16_t kAreaCorners = 2;
// One pick the right button may decline.
constexpr int16_t kOneOrNone = -1;
constexpr int16_t kCreateFormCancel = 0;

// Clamped to 1..kGradingSizes, because callers index arrays with s - 1 and rely on the size being
// inside them.
int SizeFirst() { return std::clamp<int>(files::SizeCodeTableCurrent().first, 1, kGradingSizes); }
// The lower bound is SizeFirst(), so the range holds at least one size: a table giving first 5 and
// last 0 yields 5..5.
int SizeLast() {
  return std::clamp<int>(files::SizeCodeTableCurrent().last, SizeFirst(), kGradingSizes);
}
int16_t Current() { return store::DrawAttrsCurrent().size; }

void MarkShow() { display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize); }

std::string Prompt(const char* key) { return GradingLine(key, 1); }

void Redraw() { display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); }

// The type of a grading point element (0 when it is none, -1 damaged),
// read into `record`.
int16_t TypeOf(int16_t element, GradingPointRecord& record) {
  const int16_t r = GradingPointLoad(element, record);
  if (r == kPointOther) return 0;
  if (r == kPointDamaged) return -1;
  return record.kind;
}

int16_t TypeOf(int16_t element) {
  GradingPointRecord record;
  return TypeOf(element, record);
}

// Compares area class against the rest, not the exact types: two different types that are both
// outside the area class count as the same.
bool SameClass(int16_t a, int16_t b) { return GradingAreaClass(a) == GradingAreaClass(b); }

// Formula texts are padded with blanks and carry no terminator. Their used length comes from
// TextBlankLength, and a length of 0 means no formula was entered.
void BlankTexts(char* texts) { std::memset(texts, ' ', 2 * kGradingTextBytes); }

// Marks the smallest size below the current one and the largest above it
// whose value (x, or y of the second row) is not zero.
void OuterMarks(int16_t* marks, const float* values, bool twoRows) {
  // Each side is scanned from its outer end towards the current size and stops at the first hit.
  // With sizes 1..9, current size 5 and values at 2, 3 and 8, the marks go to 2 and 8. The current
  // size itself is not marked, and a side without values gets no mark.
  std::fill(marks, marks + kGradingSizes, int16_t{0});
  const int current = Current();
  auto nonZero = [&](int s) {
    return std::fabs(values[s - 1]) > kSumZero ||
           (twoRows && std::fabs(values[kRow + s - 1]) > kSumZero);
  };
  for (int s = SizeFirst(); s < current && s <= kGradingSizes; ++s)
    if (nonZero(s)) {
      marks[s - 1] = 1;
      break;
    }
  for (int s = SizeLast(); s > current && s >= 1; --s)
    if (nonZero(s)) {
      marks[s - 1] = 1;
      break;
    }
}

}  // namespace

GradingDefaults GradingDefaultsLoad() {
  GradingDefaults d;
  // A failed read may have filled some of the arrays, so the whole struct returns to its initial
  // values instead of keeping a mixture.
  if (store::ParFileReadWrite(kParRead, GradingParPath("$$grsryo").c_str(), d.amounts, 200,
                              d.increments, 2, 4, d.marks, 100) != 0)
    d = GradingDefaults{};
  // A NaN or infinity from the file would spread through any later arithmetic on the amounts, so
  // it becomes zero here.
  for (float& v : d.amounts)
    if (!std::isfinite(v)) v = 0.0f;
  for (float& v : d.increments)
    if (!std::isfinite(v)) v = 0.0f;
  return d;
}

void GradingDefaultsSave(GradingDefaults& d) {
  store::ParFileReadWrite(kParWrite, GradingParPath("$$grsryo").c_str(), d.amounts, 200,
                          d.increments, 2, 4, d.marks, 100);
}

// The outer loop shows the type form and the inner loop creates points of the chosen type one
// after another. Too few positions lead back to the form, and the command returns only from there.
int16_t GradingPointCreate() {
  for (;;) {
    float numbers[1] = {};
    int16_t choices[1] = {0};
    const int16_t type =
        display::PanelDialogRun("sys$grin", 0, 1, nullptr, 0, numbers, 0, choices, {0, 0, 1});
    if (type <= kCreateFormCancel || type > kGradingArea) return 0;
    for (;;) {
      std::vector<PointF> points;
      if (type == kGradingArea) {
        // Up to two corners: a wanted count above 0 would take the right
        // button as a corner, and the user could not go back to the form.
        store::Input().InputModeSet(0);
        const store::ValueHandle two =
            store::Input().Point(Prompt("qgctln2").c_str(), -kAreaCorners);
        for (store::ValueHandle item : ListItems(two)) {
          PointF p{};
          if (PointOf(item, p)) points.push_back(p);
        }
        // Anything but two readable corners drops the input and returns to the form.
        if (points.size() != 2) break;
        // The corners may be picked in any order; sorting gives the same closed outline of five
        // positions. Picks (30,20) and (10,40) give (10,40), (10,20), (30,20), (30,40) and (10,40)
        // again.
        const float x0 = std::min(points[0].x, points[1].x),
                    x1 = std::max(points[0].x, points[1].x);
        const float y0 = std::min(points[0].y, points[1].y),
                    y1 = std::max(points[0].y, points[1].y);
        points = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      } else {
        store::Input().InputModeSet(1);
        const store::ValueHandle line =
            store::Input().Point(Prompt("qgctln1").c_str(), -kGradingPositionsMax);
        for (store::ValueHandle item : ListItems(line)) {
          PointF p{};
          // The cap keeps the position count within what a record holds, even if the input returns
          // more.
          if (PointOf(item, p) && points.size() < kGradingPositionsMax) points.push_back(p);
        }
        if (points.size() < 2) break;
      }
      int16_t k = 0, pitch = 0;
      // In this initialising call flags[0] carries the type of the new point, not a formula flag
      // as in the calls that insert or put rows.
      int16_t flags[2] = {type, 0};
      GradingPointRecord record;
      GradingRecordAccess(record, kAccessInit, &k, nullptr, nullptr, flags, points.data(),
                          static_cast<int16_t>(points.size()), &pitch);
      MarkShow();
      GradingPointStoreNew(record);
    }
  }
}

// Writes one set of amounts to each picked point of class cls. Points of the other class are
// passed over silently, and damaged ones with a notice. A record is saved only after all its
// inserts succeed, so a failure leaves that element as it was and the loop goes on. The return
// value is 0 in either case.
int16_t GradingAmountsStore(int16_t target, int16_t cls, store::ValueHandle points,
                            const float* amounts, const char* texts, const int16_t* flags,
                            int16_t pitch) {
  for (store::ValueHandle item : ListItems(points)) {
    const int16_t element = ElementOf(item);
    GradingPointRecord r;
    const int16_t type = TypeOf(element, r);
    if (type < 0) {
      DamagedNotice();
      continue;
    }
    if (type == 0 || !SameClass(type, cls)) continue;
    r.valuesPerRow = kGradingSizes;
    // A fresh copy for each element: the access call takes a pointer, so a change made through it
    // cannot reach the next element.
    int16_t n = pitch;
    int16_t result = 0;
    if (GradingAreaClass(type)) {
      int16_t k = 1;
      // Row 2 is inserted by a call of its own, which takes its data from the first half of the
      // buffers. The y values, text and flag are therefore moved to the front: amounts[kRow + 4]
      // becomes y[4].
      float y[2 * kRow] = {};
      std::copy(amounts + kRow, amounts + 2 * kRow, y);
      char yText[2 * kGradingTextBytes];
      BlankTexts(yText);
      std::memcpy(yText, texts + kGradingTextBytes, kGradingTextBytes);
      const int16_t yFlags[2] = {flags[1], 0};
      result = GradingRecordAccess(r, kAccessInsert, &k, const_cast<float*>(amounts),
                                   const_cast<char*>(texts), const_cast<int16_t*>(flags), nullptr,
                                   0, &n);
      k = 2;
      if (result == 0)
        result = GradingRecordAccess(r, kAccessInsert, &k, y, yText, const_cast<int16_t*>(yFlags),
                                     nullptr, 0, &n);
    } else {
      std::vector<int16_t> keys;
      // Only the line class looks at target: either the position nearest the pick, or positions 1
      // and pointCount, which both receive the same amounts. An area always gets rows 1 and 2.
      if (target == kTargetNearest) {
        const PointF at = PickPointOf(item);
        int16_t k = 0;
        GradingRecordAccess(r, kAccessNearest, &k, nullptr, nullptr, nullptr, &at, 1, nullptr);
        keys.push_back(k);
      } else {
        keys = {1, r.pointCount};
      }
      for (int16_t k : keys) {
        result = GradingRecordAccess(r, kAccessInsert, &k, const_cast<float*>(amounts),
                                     const_cast<char*>(texts), const_cast<int16_t*>(flags), nullptr,
                                     0, &n);
        if (result != 0) break;
      }
    }
    if (result != 0) {
      GradingBox("grvspc1", result == 1 ? 2 : 3, 1);
      continue;
    }
    // A number the record already has is kept. The pitch number fills in only where it is still 0,
    // and only within 1..kPitchMax.
    if (r.number == 0 && pitch >= 1 && pitch <= kPitchMax) r.number = pitch;
    GradingPointSave(element, r);
  }
  return 0;
}

// Returns 0 after a normal end, -1 when the screen is cancelled and 1 when a formula was chosen
// but left blank. With kPickThemselves it asks for points until the pick is empty; otherwise it
// handles the given points once.
int16_t GradingDefaultAmounts(int16_t mode, int16_t amountKind, store::ValueHandle points) {
  // Amount kind -1 (code 40) gives numbers: a flag of -1 would mean nothing
  // to the readers of formula flags.
  if (amountKind != kAmountFormulas) amountKind = kAmountNumbers;
  GradingSheetTemp(kSheetTempRead);
  GradingDefaults d = GradingDefaultsLoad();
  // Amounts outside the present size range are cleared in both rows, so leftovers from a wider
  // size table are not stored into points. The save at the end makes this clearing permanent.
  for (int s = 1; s <= kGradingSizes; ++s)
    if (s < SizeFirst() || s > SizeLast()) d.amounts[s - 1] = d.amounts[kRow + s - 1] = 0.0f;
  MarkShow();
  // Flags and texts are set up before the loop, so what the user enters in one round is offered
  // again in the next. The pitch number starts at 0 each round.
  int16_t flags[2] = {amountKind, amountKind};
  char texts[2 * kGradingTextBytes];
  BlankTexts(texts);
  int16_t answer = 0;
  for (;;) {
    store::ValueHandle picked = points;
    if (mode == kPickThemselves) {
      picked = store::Input().Pick(Prompt("grsryo1").c_str(), -500);
      if (store::ValueIsEmpty(picked)) break;
    }
    int16_t lastType = 0;
    bool others = false;
    // One element that is not a readable grading point refuses the whole pick. Among valid points
    // the last one decides the class shown, and GradingAmountsStore later skips those of the other
    // class.
    for (store::ValueHandle item : ListItems(picked)) {
      const int16_t type = TypeOf(ElementOf(item));
      if (type <= 0)
        others = true;
      else
        lastType = type;
    }
    if (others || lastType == 0) {
      GradingBox("grsryo7");
      if (mode == kPickThemselves) continue;
      break;
    }
    int16_t pitch = 0;
    const ValueScreenArgs args{kScreenDefaults, lastType, d.marks, d.amounts,
                               d.increments,    texts,    flags,   &pitch};
    // The answer doubles as the target for GradingAmountsStore, so the screen's ends and nearest
    // answers must keep agreeing with the target constants. Leaving without a button counts as
    // storing at the ends.
    int16_t target = GradingValueScreen(args);
    if (target == kAnswerCancel) {
      answer = -1;
      break;
    }
    if (target == kAnswerNone) target = kTargetEnds;
    const bool area = GradingAreaClass(lastType);
    // A formula flag with an all-blank text would store an empty formula. The command ends before
    // anything is written, even when the user is picking points in rounds; the y text matters only
    // for areas.
    if ((flags[0] == 1 && TextBlankLength(texts, kGradingTextBytes) == 0) ||
        (area && flags[1] == 1 &&
         TextBlankLength(texts + kGradingTextBytes, kGradingTextBytes) == 0)) {
      answer = 1;
      break;
    }
    GradingAmountsStore(target, lastType, picked, d.amounts, texts, flags, pitch);
    if (area && pitch >= 1 && pitch <= kPitchMax)
      PitchRecordStore(kPitchStoreNew, pitch, d.amounts, texts, flags);
    if (mode != kPickThemselves) break;
  }
  // Every way out of the loop passes here, cancelling included, so the defaults are written back
  // in whatever state the screen left them.
  GradingDefaultsSave(d);
  return answer;
}

namespace {

// The row of the record nearest the pick: its key.
int16_t NearestKey(GradingPointRecord& record, PointF at) {
  // k is filled in by the call. The edit and sum commands check the key with GradingPointRowFind
  // before reading values under it.
  int16_t k = 0;
  GradingRecordAccess(record, kAccessNearest, &k, nullptr, nullptr, nullptr, &at, 1, nullptr);
  return k;
}

}  // namespace

// The first accepted point supplies the values shown and fixes the class. OK then writes the
// edited values to all accepted points, replacing whatever differing amounts the others had. The
// loop repeats until an empty pick ends it.
int16_t GradingAmountsEdit() {
  for (;;) {
    store::ValueHandle picked;
    {
      // The block limits the life of this object to the pick, so it is gone before the value
      // screen opens.
      const MarksShown shown;
      display::ViewSizesShow(kSizesExactly, 0, kGradingMarkSize, kGradingMarkSize);
      picked = store::Input().Pick(Prompt("grmryo1").c_str(), -500);
    }
    if (store::ValueIsEmpty(picked)) {
      // An empty pick with the end-command state asks again; any other empty pick leaves the
      // command.
      if (store::Input().EndState() == store::kInputEndCommand) continue;
      return 0;
    }
    struct Taken {
      int16_t element;
      PointF at;
    };
    std::vector<Taken> taken;
    int16_t cls = 0;
    for (store::ValueHandle item : ListItems(picked)) {
      const int16_t element = ElementOf(item);
      const int16_t type = TypeOf(element);
      if (type < 0) {
        DamagedNotice();
        continue;
      }
      if (type == 0) {
        GradingBox("grsryo4", 1, 3);
        continue;
      }
      if (cls != 0 && !SameClass(type, cls)) {
        GradingBox("grmryo3");
        continue;
      }
      if (cls == 0) cls = type;
      taken.push_back({element, PickPointOf(item)});
    }
    if (taken.empty()) continue;
    GradingPointRecord first;
    GradingPointLoad(taken[0].element, first);
    first.valuesPerRow = kGradingSizes;
    float values[2 * kRow] = {};
    char texts[2 * kGradingTextBytes];
    BlankTexts(texts);
    int16_t flags[2] = {0, 0};
    int16_t k = NearestKey(first, taken[0].at);
    int16_t pitch = first.number;
    // Without a row at this position nothing is read, and the screen opens with zero values, blank
    // texts and number flags.
    if (GradingPointRowFind(first, k) != 0)
      GradingRecordAccess(first, kAccessGet, &k, values, texts, flags, nullptr, 0, &pitch);
    const bool two = GradingAreaClass(cls);
    const int current = Current();
    float increments[2] = {};
    // The proposed increment is the step from the current size to the next. With current size 5,
    // values[4] = 1.0 and values[5] = 1.5 it is 0.5. The last size has no next one, so its
    // increment stays 0.
    if (current >= 1 && current < kGradingSizes) {
      increments[0] = values[current] - values[current - 1];
      increments[1] = values[kRow + current] - values[kRow + current - 1];
    }
    int16_t marks[kGradingSizes] = {};
    OuterMarks(marks, values, false);
    const ValueScreenArgs args{kScreenEdit, cls, marks, values, increments, texts, flags, &pitch};
    const int16_t answer = GradingValueScreen(args);
    if (answer == kAnswerOk) {
      for (const Taken& t : taken) {
        // Each record is loaded afresh, so only the amounts are shared while every element keeps
        // its own positions. For lines the key is also found per element, from its own pick.
        GradingPointRecord r;
        if (GradingPointLoad(t.element, r) != kPointRead) continue;
        r.valuesPerRow = kGradingSizes;
        int16_t key = two ? int16_t{1} : NearestKey(r, t.at);
        int16_t n = pitch;
        if (two) {
          // Rows 1 and 2 together: the x and y halves of the buffers.
          GradingRecordAccess(r, kAccessPut, &key, values, texts, flags, nullptr, 0, &n);
          // If the record has no row 2 after the put, the y half is inserted as a row of its own,
          // moved to the front of the buffers as in GradingAmountsStore.
          if (GradingPointRowFind(r, 2) == 0) {
            int16_t k2 = 2;
            float y[2 * kRow] = {};
            std::copy(values + kRow, values + 2 * kRow, y);
            char yText[2 * kGradingTextBytes];
            BlankTexts(yText);
            std::memcpy(yText, texts + kGradingTextBytes, kGradingTextBytes);
            int16_t yFlags[2] = {flags[1], 0};
            GradingRecordAccess(r, kAccessInsert, &k2, y, yText, yFlags, nullptr, 0, &n);
          }
        } else {
          GradingRecordAccess(r, kAccessPut, &key, values, texts, flags, nullptr, 0, &n);
        }
        GradingPointSave(t.element, r);
      }
    }
    Redraw();
  }
}

// Collects one row per element as element and key, adds them up and shows the result. An empty
// pick or an incomplete box ends the command; picks that yield no usable row ask again.
int16_t GradingAmountsSum(int16_t mode) {
  for (;;) {
    std::vector<std::pair<int16_t, PointF>> picked;
    PointF box[2] = {};
    if (mode == kPickThemselves) {
      const store::ValueHandle v = store::Input().Pick(Prompt("grsryo2").c_str(), -500);
      for (store::ValueHandle item : ListItems(v))
        picked.push_back({ElementOf(item), PickPointOf(item)});
    } else {
      store::Input().InputModeSet(0);
      // The right button gives nothing and ends the command, as for the area corners.
      const store::ValueHandle two = store::Input().Point(Prompt("grsryo3").c_str(), -kAreaCorners);
      std::vector<store::ValueHandle> items = ListItems(two);
      // Elements from the box carry a dummy position, because their row is found by testing
      // positions against the box rather than by the nearest pick.
      if (items.size() == 2 && PointOf(items[0], box[0]) && PointOf(items[1], box[1]))
        for (int16_t e : BoxElements(box[0], box[1])) picked.push_back({e, PointF{}});
    }
    if (picked.empty()) return 0;
    int16_t cls = 0;
    struct Row {
      int16_t element, key;
    };
    std::vector<Row> rows;
    for (const auto& [element, at] : picked) {
      GradingPointRecord r;
      const int16_t type = TypeOf(element, r);
      if (type <= 0) {
        // A box naturally catches other elements, so those are passed over without a message. Only
        // elements picked by hand are worth a notice.
        if (mode == kPickThemselves) {
          if (type < 0)
            DamagedNotice();
          else
            GradingBox("grsryo4", 1, 3);
        }
        continue;
      }
      if (cls == 0) cls = type;
      if (!SameClass(type, cls)) continue;
      int16_t key = 0;
      if (mode == kPickThemselves) {
        key = NearestKey(r, at);
        if (GradingPointRowFind(r, key) == 0) continue;
      } else {
        const float x0 = std::min(box[0].x, box[1].x), x1 = std::max(box[0].x, box[1].x);
        const float y0 = std::min(box[0].y, box[1].y), y1 = std::max(box[0].y, box[1].y);
        // Stops at the first row whose position lies in the box, edges included, so an element
        // contributes one key even if several of its rows are inside. The clamp keeps a bad
        // position number from indexing outside the points.
        for (int i = 0; i < r.rowCount && key == 0; ++i) {
          const PointF p = r.points[std::clamp<int>(r.rowPoint[i], 1, r.pointCount) - 1];
          if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) key = r.rowPoint[i];
        }
        if (key == 0) continue;
      }
      rows.push_back({element, key});
    }
    if (rows.empty()) continue;
    // Sums are rebuilt from the stored records on each pass. That is why rows holds only keys:
    // after OK opens the edit command, the next pass shows the changed amounts.
    for (;;) {
      const bool two = GradingAreaClass(cls);
      float sums[2 * kRow] = {};
      int formulaRows = 0;
      int sizeCount = kGradingSizes;
      for (const Row& row : rows) {
        GradingPointRecord r;
        if (GradingPointLoad(row.element, r) != kPointRead) continue;
        // Records may hold different numbers of values per row, and a sum is meaningful only for
        // sizes all of them cover. With rows of 100 and 20 values, sums 21 to 100 are set to zero
        // below.
        sizeCount = std::min<int>(sizeCount, r.valuesPerRow);
        // GradingPointRowFind counts from 1 and gives 0 for no row, so at becomes -1 and the loop
        // is skipped. For areas the y row is taken as the one directly after the x row.
        const int at = GradingPointRowFind(r, row.key) - 1;
        for (int h = 0; h < (two ? 2 : 1) && at >= 0 && at + h < kGradingRowsMax; ++h) {
          const int ri = at + h;
          if (r.rowFlag[ri] == 1) {
            ++formulaRows;
            // A formula has no stored amounts to add, so it is evaluated once for each size. The
            // first size that fails ends the row.
            for (int s = 1; s <= r.valuesPerRow; ++s) {
              float v = 0.0f;
              if (formula::FormulaEvaluate(
                      r.rowText[ri], r.rowTextLength[ri], &v,
                      {formula::kFormulaNamesCheckSheet, static_cast<int16_t>(s)}) != 0)
                break;
              sums[h * kRow + s - 1] += v;
            }
          } else {
            for (int s = 1; s <= r.valuesPerRow; ++s) sums[h * kRow + s - 1] += r.values[ri][s - 1];
          }
        }
      }
      for (int h = 0; h < 2; ++h)
        for (int s = sizeCount + 1; s <= kGradingSizes; ++s) sums[h * kRow + s - 1] = 0.0f;
      int16_t marks[kGradingSizes] = {};
      OuterMarks(marks, sums, two);
      char note[2 * kGradingTextBytes] = {};
      if (formulaRows > 0)
        messages::MessageFormat(note, sizeof note, GradingLine("grsryo6", 1).c_str(), "d",
                                formulaRows);
      float extra[2] = {static_cast<float>(rows.size()), 0.0f};
      int16_t flags[2] = {0, 0}, pitch = 0;
      const ValueScreenArgs args{kScreenSum, cls, marks, sums, extra, note, flags, &pitch};
      if (GradingValueScreen(args) != kAnswerOk) break;
      GradingAmountsEdit();
    }
  }
}

// Returns 1 only when no points were given. Each item reloads its record and saves it after the
// delete, so a second pick on the same element works on the result of the first.
int16_t GradingRowDelete(store::ValueHandle points) {
  const std::vector<store::ValueHandle> items = ListItems(points);
  if (items.empty()) return 1;
  for (store::ValueHandle item : items) {
    const int16_t element = ElementOf(item);
    GradingPointRecord r;
    const int16_t type = TypeOf(element, r);
    if (type < 0) {
      DamagedNotice();
      continue;
    }
    if (type == 0) {
      GradingBox("grdryo1");
      continue;
    }
    int16_t k = NearestKey(r, PickPointOf(item));
    GradingRecordAccess(r, kAccessDelete, &k, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    GradingPointSave(element, r);
  }
  return 0;
}

// Divides the amounts of every row by n and wraps its formula to match: "a+b" with n = 3 becomes
// "(a+b)/3". The brackets are needed, or only the last term would be divided. An n below 1 changes
// nothing, which also avoids a division by zero.
void DeviationSpread(GradingPointRecord& r, int16_t n) {
  if (n < 1) return;
  for (int i = 0; i < std::clamp<int>(r.rowCount, 0, kGradingRowsMax); ++i) {
    for (float& v : r.values[i]) v /= static_cast<float>(n);
    const int length = r.rowTextLength[i];
    if (length < 1 || length > kWrapLengthMax) continue;
    char wrapped[64];
    const int made = std::snprintf(wrapped, sizeof wrapped, "(%.*s)/%d", length, r.rowText[i], n);
    // snprintf returns the length it wanted to write, or a negative value on error. The clamp
    // turns both into a count that fits the text field, and the copy adds no terminator.
    const int kept = std::clamp(made, 0, kGradingTextBytes);
    std::memset(r.rowText[i], 0, kGradingTextBytes);
    std::memcpy(r.rowText[i], wrapped, static_cast<size_t>(kept));
    r.rowTextLength[i] = TextBlankLength(r.rowText[i], kept);
  }
}

// Splits the amounts of one grading line evenly over the lines picked next. All of those are
// checked before the first save, so a refused line ends the command with nothing changed.
int16_t GradingDeviation() {
  for (;;) {
    const store::ValueHandle first = store::Input().Pick(Prompt("grdev1").c_str(), kOneOrNone);
    if (store::ValueIsEmpty(first)) return 0;
    const int16_t source = ElementOf(store::ValueListItems(first, 1, 1));
    GradingPointRecord copy;
    const int16_t type = TypeOf(source, copy);
    if (type <= 0) {
      if (type < 0)
        DamagedNotice();
      else
        GradingBox("grdev3");
      continue;
    }
    if (GradingAreaClass(type)) {
      GradingBox("grdev5");
      continue;
    }
    const store::ValueHandle lines =
        store::Input().Pick(Prompt("grdev2").c_str(), -kDeviationLinesMax);
    const std::vector<store::ValueHandle> items = ListItems(lines);
    if (items.empty()) return 0;
    std::vector<int16_t> targets;
    for (store::ValueHandle item : items) {
      const int16_t e = ElementOf(item);
      GradingPointRecord line;
      const int16_t t = TypeOf(e, line);
      if (t <= 0) {
        if (t < 0)
          DamagedNotice();
        else
          GradingBox("grdev3");
        return 0;
      }
      if (t != type) {
        GradingBox("grdev6");
        return 0;
      }
      // Two rows are attached to the first and last position and can move to a line of any length.
      // Any other number of rows refers to positions by number, so the counts must agree.
      if (copy.rowCount != 2 && line.pointCount != copy.pointCount) {
        GradingBox("grdev7");
        return 0;
      }
      targets.push_back(e);
    }
    const int16_t n = static_cast<int16_t>(targets.size());
    GradingPointRecord spread = copy;
    DeviationSpread(spread, n);
    // The reference point lies 100 units before the first line's first
    // position, on the line through its first and last positions.
    const PointF a = copy.points[0], b = copy.points[std::max(copy.pointCount - 1, 0)];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // For a line from (0,0) to (50,0) the reference is (-100,0). If both ends coincide there is no
    // direction and the division would be by zero, so the first position itself serves.
    const PointF ref = len > 0 ? PointF{a.x - kReferenceBack * (b.x - a.x) / len,
                                        a.y - kReferenceBack * (b.y - a.y) / len}
                               : a;
    bool sourceTaken = false;
    for (int16_t e : targets) {
      GradingPointRecord target;
      if (GradingPointLoad(e, target) != kPointRead) continue;
      const int c = std::clamp<int>(target.pointCount, 1, kGradingPositionsMax);
      auto dist = [&](PointF p) { return std::hypot(p.x - ref.x, p.y - ref.y); };
      // Turns a line drawn the other way, so that position 1 is the end nearer the reference and
      // the rows land on matching ends. Against the reference (-100,0), a line from (50,10) to
      // (0,10) has distances of about 150.3 and 100.5 and is reversed.
      if (dist(target.points[0]) > dist(target.points[c - 1]))
        std::reverse(target.points, target.points + c);
      // The result takes amounts, formulas and number from the divided source, but positions and
      // the reserved data from the target.
      GradingPointRecord w = spread;
      w.reserved = target.reserved;
      std::copy(target.points, target.points + kGradingPositionsMax, w.points);
      w.pointCount = static_cast<int16_t>(c);
      // The second row follows the target's own last position: a source of 2 positions spread onto
      // a line of 5 gets key 5 here.
      if (spread.rowCount == 2) w.rowPoint[1] = static_cast<int16_t>(c);
      GradingPointSave(e, w);
      sourceTaken = sourceTaken || e == source;
    }
    // The source is removed only after the targets are saved. When it was picked as a target too,
    // it already holds its share and must stay.
    if (!sourceTaken) store::ElementDelete(1, source);
    Redraw();
  }
}

}  // namespace grading
