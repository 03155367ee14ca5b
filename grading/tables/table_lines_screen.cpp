// The command of the size-table grading lines with its settings screen:
// the setup and table forms of each kind, measuring sizes into the table,
// the picks of the pieces and the constructions run on them.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/input_wait.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/values/value_measure.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/run/graded_records.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "grading/tables/table_lines.h"
#include "grading/tables/table_lines_forms.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace grading {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Runs the grading command of one kind: GradedPairOperation lets the user settle a table in
// GradedPairSettings, builds lines for the pieces picked there and then restores the view. The
// settings loop switches between the setup form and the table form, and copies their values into
// one GradedPairState after each run. That state is written to the kind's file however the loop
// ends. Pieces are built when PicksAsk has answered 0, which also ends the loop. Measuring and
// picking change the current size or the sizes shown, so both are set back afterwards.
constexpr int16_t kFormRedraw = -99;
constexpr int16_t kPageBackKey = -11;
constexpr int16_t kPageForwardKey = -12;
constexpr int16_t kInputBoxMode = 0;
constexpr int16_t kInputPointMode = 2;
constexpr int16_t kBoxPoints = -2;
constexpr int16_t kOnePoint = 1;
constexpr int16_t kOnePick = 1;

// The table form's results.
enum TableResult : int16_t {
  kTableConstruct = 1,
  kTableLeave = 2,
  kTableClearMarks = 4,
  kTableSetup = 5,
};

// What the picks give: each piece's box (a third point appended by kinds 3
// and 4), kind 1's extra point, kind 2's two elements.
struct PairPicks {
  // Index 0 is piece 1. A box with fewer than two points means that the piece is not built.
  std::vector<PointF> box[2];
  bool hasExtra = false;
  PointF extra{};
  ValueHandle element[2]{};
};

std::vector<PointF> Points(ValueHandle v) {
  std::vector<PointF> out;
  for (const ValueHandle item : ListItems(v)) {
    PointF p{};
    if (PointOf(item, p)) out.push_back(p);
  }
  // A value whose items gave no point is tried as a point itself, so callers get a vector for a
  // single point and for a list alike, and an empty one when neither fits.
  if (out.empty()) {
    PointF p{};
    if (PointOf(v, p)) out.push_back(p);
  }
  return out;
}

std::vector<PointF> BoxAsk(const char* key) {
  store::Input().InputModeSet(kInputBoxMode);
  std::vector<PointF> box = Points(store::Input().Point(GradingLine(key, 1).c_str(), kBoxPoints));
  // Anything but exactly two points counts as no box, so callers can test for empty alone.
  if (box.size() != 2) box.clear();
  return box;
}

bool PointAsk(const char* key, PointF& p) {
  store::Input().InputModeSet(kInputPointMode);
  const std::vector<PointF> got =
      Points(store::Input().Point(GradingLine(key, 1).c_str(), kOnePoint));
  // The box mode is set back before the early return, so a refused point does not leave the point
  // mode on for the next question. On false, p is left as it was.
  store::Input().InputModeSet(kInputBoxMode);
  if (got.empty()) return false;
  p = got.front();
  return true;
}

// A point appended to the box as its third item; no point clears the box.
void ThirdPointAsk(const char* key, std::vector<PointF>& box) {
  PointF p{};
  if (PointAsk(key, p))
    box.push_back(p);
  else
    box.clear();
}

// Asks for one element: the first item when the pick is a list, else the value itself, and the
// empty value when nothing was picked.
ValueHandle ElementAsk(const char* key) {
  const ValueHandle v = store::Input().Pick(GradingLine(key, 1).c_str(), kOnePick);
  if (store::ValueIsEmpty(v) || store::ValueCount(v) < 1) return store::ValueEmpty();
  const std::vector<ValueHandle> items = ListItems(v);
  return items.empty() ? v : items.front();
}

void SizeOnlyShow(int16_t size) {
  display::ViewSizesShow(kSizesExactly, 0, size, size);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
}

// Result 1 of the table form: the picks. 0 given, 1 a required element of
// kind 2 was not picked.
int16_t PicksAsk(int16_t kind, GradedPairState& st, PairPicks& picks) {
  SizeOnlyShow(st.Reference());
  store::Input().InputModeSet(kInputBoxMode);
  switch (kind) {
    case 1:
      picks.box[0] = BoxAsk("gitabl4");
      // A refused extra point does not stop the picks; hasExtra stays false and piece 1 is built
      // without it.
      if (st.Option(3) == 2) picks.hasExtra = PointAsk("giatbl5", picks.extra);
      picks.box[1] = BoxAsk("gitabl6");
      break;
    case 2:
      // Returning 1 here ends the screen without building anything. The second element is asked
      // for from option 0 = 3 upwards.
      if (st.Option(2) == 2) {
        picks.element[0] = ElementAsk("gitabl7");
        if (store::ValueIsEmpty(picks.element[0])) return 1;
        if (st.Option(0) >= 3) {
          picks.element[1] = ElementAsk("gitabl8");
          if (store::ValueIsEmpty(picks.element[1])) return 1;
        }
      }
      picks.box[0] = BoxAsk("gitabl9");
      break;
    case 3:
      picks.box[0] = BoxAsk("gitabl10");
      // The third point is asked for just when a box was given. Refusing it clears the box and so
      // drops this piece, while the other piece can still be picked.
      if (st.Option(3) == 3 && !picks.box[0].empty()) ThirdPointAsk("gitabl11", picks.box[0]);
      picks.box[1] = BoxAsk("gitabl12");
      if (st.Option(3) == 3 && !picks.box[1].empty()) ThirdPointAsk("gitabl13", picks.box[1]);
      break;
    case 4:
      picks.box[0] = BoxAsk("gitabl14");
      if (st.Option(2) == 1 && picks.box[0].size() == 2) ThirdPointAsk("gitabl15", picks.box[0]);
      break;
    default: break;
  }
  return 0;
}

// The sizes of the range measured one by one into the table (end state 0
// of the table form).
void TableMeasure(int16_t kind, GradedPairState& st) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  for (int16_t s = std::max<int16_t>(1, t.first); s <= std::min<int16_t>(kPairSizes, t.last); ++s) {
    // The reference size is measured even when it carries no mark.
    if (s != st.Reference() && st.Mark(s) == 0) continue;
    // The current size follows the size being measured; GradedPairSettings puts the entry size
    // back when it ends.
    store::DrawAttrsCurrent().size = s;
    display::StatusLineDraw();
    SizeOnlyShow(s);
    if (kind == 1) {
      const ValueHandle v = ElementAsk("gitabl1");
      // Kind 1 keeps its length in column 7. A refused pick leaves the old value of that size and
      // goes on to the next.
      if (!store::ValueIsEmpty(v)) st.V(s, 7) = geometry::ValueLength(v);
      continue;
    }
    const ValueHandle v = ElementAsk("gitabl2");
    if (store::ValueIsEmpty(v)) continue;
    st.V(s, 1) = geometry::ValueLength(v);
    // With option 0 up to 2 there is one length, and column 2 is zeroed so that no earlier second
    // length stays behind. Above that a second element is picked for column 2.
    if (st.Option(0) <= 2) {
      st.V(s, 2) = 0.0f;
    } else {
      const ValueHandle w = ElementAsk("gitabl3");
      if (!store::ValueIsEmpty(w)) st.V(s, 2) = geometry::ValueLength(w);
    }
  }
}

// The values shown on the table form from its first shown size.
void TableToForm(const GradedPairState& st, int16_t first, PairTableForm& f) {
  for (int row = 1; row <= kPairRowsShown; ++row) {
    const int s = first + row - 1;
    // Rows past either end of the table show zeros, no mark and a blank name. With first = 3, row
    // 1 is size 3 and row 9 is size 11.
    const bool inside = s >= 1 && s <= kPairSizes;
    for (int c = 1; c <= kPairColumns; ++c) f.Number(row, c) = inside ? st.V(s, c) : 0.0f;
    f.answer[static_cast<size_t>(row - 1)] = inside ? st.Mark(s) : int16_t{0};
    // A size table without names shows the size numbers.
    std::string name = inside ? SheetSizeName(s) : "";
    // SizeName copies exactly six bytes, so the name is padded or cut to six first.
    name.resize(6, ' ');
    f.SizeName(row, name.c_str());
  }
  // With first = 3, reference size 5 gives row 3. A reference outside the nine rows gives 0, which
  // selects no row.
  const int refRow = st.Reference() - first + 1;
  f.answer[kAnswerReferenceRow - 1] =
      refRow >= 1 && refRow <= kPairRowsShown ? static_cast<int16_t>(refRow) : int16_t{0};
  for (int i = 0; i < kPairOptions; ++i)
    f.answer[static_cast<size_t>(kAnswerOptionFirst - 1 + i)] = st.Option(i);
}

void TableFromForm(const PairTableForm& f, int16_t first, GradedPairState& st) {
  for (int row = 1; row <= kPairRowsShown; ++row) {
    const int s = first + row - 1;
    // The filler rows have no place in the table and must not be written back.
    if (s < 1 || s > kPairSizes) continue;
    for (int c = 1; c <= kPairColumns; ++c) st.V(s, c) = f.Number(row, c);
    st.Mark(s) = f.answer[static_cast<size_t>(row - 1)] != 0 ? int16_t{1} : int16_t{0};
  }
  const int16_t refRow = f.answer[kAnswerReferenceRow - 1];
  // Row 0 keeps the reference as it is, so paging away from it does not lose it. Row 3 with first
  // = 3 gives size 5 again.
  if (refRow != 0) st.Reference() = static_cast<int16_t>(first + refRow - 1);
  for (int i = 0; i < kPairOptions; ++i)
    st.Option(i) = f.answer[static_cast<size_t>(kAnswerOptionFirst - 1 + i)];
}

// A name typed on a form: empty when blank; false (after the notice) when
// it is no plain file name.
bool SetNameRead(const char* field, std::string& name) {
  if (GradedPairSetNameTake(field, name) || name.empty()) return true;
  GradingBox("gitabn1");
  name.clear();
  return false;
}

// GradedPairSettings: 0 when the picks were given, 1 when the screen was
// left otherwise.
int16_t GradedPairSettings(int16_t kind, GradedPairState& st, PairPicks& picks) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t rangeFirst = std::max<int16_t>(1, t.first);
  // The last size is held at or above the first, so the range has at least one size even when the
  // size table gives a smaller last.
  const int16_t rangeLast = std::clamp<int16_t>(t.last, rangeFirst, kPairSizes);
  const int16_t entrySize = store::DrawAttrsCurrent().size;
  // This is a reference, so the first size shown is changed in the shared size window and not in a
  // local copy.
  int16_t& first = files::SizeWindowFirst();
  // The entry size aims for the third row: size 6 gives first = 4. Near the start of the range the
  // window begins at rangeFirst instead.
  first = std::max<int16_t>(static_cast<int16_t>(entrySize - 2), rangeFirst);
  std::string setName;
  // A nonzero result from reading the kind's file starts the screen on the setup form, otherwise
  // it opens on the table.
  bool setup = GradedPairFileIo(kParRead, GradedPairPath(kind), st) != 0;
  int16_t answer = 1;
  for (bool done = false; !done;) {
    if (setup) {
      PairSetupForm f;
      std::copy(st.setup.begin(), st.setup.end(), f.numbers.begin());
      const int16_t end = PairSetupFormRun(kind, f);
      // The numbers are taken back before the result is looked at, so they survive a redraw and a
      // cancel as well.
      std::copy(f.numbers.begin(), f.numbers.end(), st.setup.begin());
      // The redraw result must be tested before the end state: -99 is below 0, so EndState has
      // marked it as cancelled.
      if (end == kFormRedraw) {
        display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
        continue;
      }
      const int16_t state = f.answer[kAnswerEndState - 1];
      if (state == kEndCancelled) break;
      if (state == kEndNotEnded) {
        // Clearing: item 1 the name field, item 2 the setup numbers.
        if (f.answer[0] == 2) st.setup.fill(0.0f);
        continue;
      }
      if (f.answer[0] == 1) {
        std::string name;
        // A blank or refused name, or a set that cannot be read, leads back to the setup form.
        if (!SetNameRead(f.name, name) || name.empty()) continue;
        if (GradedPairFileIo(kParRead, GradedPairSetPath(name), st) != 0) continue;
        setup = false;
        continue;
      }
      GradedPairStart(kind, entrySize, st);
      setup = false;
      continue;
    }
    PairTableForm f;
    first = GradedPairPage(first, 0, rangeFirst, rangeLast, t.groupWidth);
    TableToForm(st, first, f);
    const int16_t end = PairTableFormRun(kind, f);
    if (end == kFormRedraw) {
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      continue;
    }
    // The values go back under the same first size they were shown with, so this has to come
    // before any page move changes it.
    TableFromForm(f, first, st);
    std::string name;
    // The name field is blank again on the next run, so the last good name is kept outside the
    // loop.
    if (SetNameRead(f.name, name) && !name.empty()) setName = name;
    const int16_t state = f.answer[kAnswerEndState - 1];
    if (state == kEndCancelled) break;
    // Without a reference size the form comes up again; paging, measuring and the buttons below
    // wait until one is set.
    if (st.Reference() == 0) continue;
    // Page moves are handled before the switch because their numbers overlap the buttons: page
    // back arrives as 1, which the switch would take for construct. The page keys are mapped to
    // the same moves 1 and 2.
    if (f.answer[kAnswerPaged - 1] != 0 || end == kPageBackKey || end == kPageForwardKey) {
      const int16_t move = end == kPageBackKey      ? int16_t{1}
                           : end == kPageForwardKey ? int16_t{2}
                                                    : end;
      first = GradedPairPage(first, move, rangeFirst, rangeLast, t.groupWidth);
      continue;
    }
    if (state == kEndNotEnded) {
      // Measuring is offered for kind 1 with option 2 = 1 and for kind 2 with option 2 = 2;
      // otherwise the button just brings the form back.
      if ((kind == 1 && st.Option(2) == 1) || (kind == 2 && st.Option(2) == 2))
        TableMeasure(kind, st);
      continue;
    }
    switch (end) {
      case kTableConstruct:
        answer = PicksAsk(kind, st, picks);
        // The screen closes even when a required element was refused; the answer 1 then keeps the
        // pieces from being built.
        done = true;
        break;
      case kTableLeave: done = true; break;
      case kTableClearMarks:
        // The marks are the first kPairSizes shorts; the shorts behind them are left alone.
        std::fill(st.shorts.begin(), st.shorts.begin() + kPairSizes, int16_t{0});
        break;
      case kTableSetup: setup = true; break;
      default: GradedPairLinearFill(st); break;
    }
  }
  // This is reached after a cancel too, so the values typed so far are kept for the next call. A
  // named set gets a second copy.
  GradedPairFileIo(kParWrite, GradedPairPath(kind), st);
  if (!setName.empty()) GradedPairFileIo(kParWrite, GradedPairSetPath(setName), st);
  store::DrawAttrsCurrent().size = entrySize;
  return answer;
}

// Orders the options as the builders take them. With options 2 to 5 being 2, 3, 4, 1, kind 3 gives
// 4, 2, 3, 1, and its option 3 = 3 then forces the first to 1; the other kinds give 2, 3, 4, 1.
PairOptions ConstructionOptions(int16_t kind, const GradedPairState& st) {
  if (kind == 3) {
    PairOptions c{st.Option(4), st.Option(2), st.Option(3), st.Option(5)};
    if (st.Option(3) == 3) c[0] = 1;
    return c;
  }
  return {st.Option(2), st.Option(3), st.Option(4), st.Option(5)};
}

}  // namespace

int16_t GradedPairOperation(int16_t kind) {
  if (kind < 1 || kind > kPairKinds) return 1;
  const GradingAttrsKept kept;
  const int16_t current = store::DrawAttrsCurrent().size;
  GradedPairState st;
  PairPicks picks;
  const int16_t answer = GradedPairSettings(kind, st, picks);
  if (answer == 0) {
    for (int piece = 1; piece <= 2; ++piece) {
      const std::vector<PointF>& box = picks.box[piece - 1];
      if (box.size() < 2) continue;
      // The elements are looked up in the reference size between the box's first two points; a
      // third point is passed on separately below.
      const std::vector<int16_t> elements = GradingPickInSize(st.Reference(), box[0], box[1], {});
      PairPiece p;
      p.piece = static_cast<int16_t>(piece);
      p.layout = st.Option(piece == 1 ? 0 : 1);
      p.c = ConstructionOptions(kind, st);
      switch (kind) {
        case 1:
          // The extra point of kind 1 belongs to piece 1 alone.
          p.hasExtraPoint = piece == 1 && picks.hasExtra;
          p.extraPoint = picks.extra;
          GradingLinesKind1Build(elements, p, st);
          break;
        case 2:
          p.extraElement[0] = picks.element[0];
          p.extraElement[1] = picks.element[1];
          GradingLinesKind2Build(elements, p, st);
          break;
        case 3:
          p.hasExtraPoint = st.Option(3) == 3 && box.size() > 2;
          if (p.hasExtraPoint) p.extraPoint = box[2];
          GradingLinesKind3Build(elements, p, st);
          break;
        default:
          p.hasExtraPoint = st.Option(2) == 1 && box.size() > 2;
          if (p.hasExtraPoint) p.extraPoint = box[2];
          GradingLinesKind4Build(elements, p, st);
          break;
      }
      // Kinds 2 and 4 pick a single box, so there is no second piece to look at.
      if (kind == 2 || kind == 4) break;
    }
  }
  // This runs after a cancel as well, because the picks and the measuring leave a single size on
  // show.
  display::ViewSizesShow(kSizesExactly, 0, current, current);
  display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
  // Marks on sizes 2 and 5 bring kGradingMarkSize + 2 and + 5 into view beside the current size.
  for (int16_t s = 1; s <= 9; ++s)
    if (st.Mark(s) != 0)
      display::ViewSizesShow(kSizesAlso, 0, static_cast<int16_t>(kGradingMarkSize + s),
                             static_cast<int16_t>(kGradingMarkSize + s));
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

}  // namespace grading
