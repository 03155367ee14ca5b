// Defining and changing pattern variables.
#include "macros/variables/var_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/input/pick.h"
#include "display/views/size_visible_modes.h"
#include "display/views/view.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "macros/variables/var_calc.h"
#include "macros/variables/var_marks.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_params.h"
#include "macros/variables/var_size.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace macros {

namespace {

// Defines pattern variables from picks and forms, changes them later and puts their values to use.
// VarSpecEdit repeats DefineOne, which turns picks into links and end choices through
// VarLinksFromPicks, takes names or texts from forms and stores the record with VarRecordCommit.
// VarModify edits a stored record and, for a new measured value, has VarGeometryMatch move element
// ends in the drawing. VarShow types a value into the calculator or a waiting input, or else shows
// the variable in the view. The state holds the kind being defined, 0 when none, and the
// callbacks, which are tested before use.
struct DefinitionState {
  int16_t kind = 0;
  VarServices services;
};
DefinitionState gDef;

constexpr int16_t kMatchHeapSlot = 11;
constexpr float kMiddleTolerance = 0.001f;
constexpr float kDragTolerance = 0.05f;  // times the unit factor
constexpr double kPi = 3.14159265358979323846;
// Shifting a reference point this far makes the nearest end the one lying on that side.
constexpr float kFarAway = 9999.0f;
constexpr int kFormTextSlot = 80;
constexpr int16_t kPickMany = -100;

// The prompt of a key of category 13 (its first line).
std::string Prompt(const char* key) {
  char line[1][80] = {};
  messages::MessageLinesGet(messages::kCategoryViews, key, line, 80);
  std::string s(line[0], strnlen(line[0], 80));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool DrawnKind(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

struct LinkEnds {
  PointF start, end, middle;
  float length = 0;
};

bool EndsOf(int16_t element, LinkEnds& e) {
  const store::ValueHandle v = geometry::ElementRefValueMake(1, 1, element, 0, 0);
  store::ValueHandle sv, ev;
  if (geometry::ValueEndPoints(v, sv, ev, e.start, e.end) != 0) return false;
  // The middle is taken at half the length along the element, so on an arc it lies on the arc
  // itself and not on the chord.
  e.length = geometry::ValueLength(v);
  return geometry::ValuePointGet(geometry::ElementPointAlong(v, e.length / 2, store::ValueEmpty()),
                                 e.middle);
}

float Dist(PointF a, PointF b) {
  return static_cast<float>(
      std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

// The drawn elements of the shown sizes near a world point, lowest number
// first.
std::vector<int16_t> ElementsNear(PointF p) {
  // The pick tolerance is given in pixels; the view scale turns it into world units, so the reach
  // on screen stays the same at any zoom.
  const float tolerance =
      display::kPickTolerancePixels * static_cast<float>(display::ViewTransformCurrent().scale);
  std::vector<int16_t> found;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  const store::ValueHandle at = geometry::PointValueMake(p.x, p.y);
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) != 0 || !DrawnKind(kind)) continue;
    // Elements of the current size are taken without asking; those of other sizes count just when
    // the view shows them.
    if (size != store::DrawAttrsCurrent().size &&
        display::ViewSizeVisible(display::kSizeShownInView, 0, size) == 0)
      continue;
    const store::ValueHandle v = geometry::ElementRefValueMake(1, 1, n, p.x, p.y);
    PointF foot;
    if (!geometry::ValuePointGet(geometry::ElementFootPoint(v, at, at), foot)) continue;
    if (Dist(foot, p) <= tolerance) found.push_back(n);
  }
  return found;
}

}  // namespace

int16_t VarDefinitionKind() { return gDef.kind; }
void VarServicesSet(VarServices services) { gDef.services = std::move(services); }
const VarServices& VarServicesGet() { return gDef.services; }

// Moves the point 9999 along one axis: 1 is +y, 2 is -y, 3 is -x and anything else +x. From (10,
// 20), axis 1 gives (10, 10019).
PointF VarAxisPoint(PointF from, int16_t axis) {
  switch (axis) {
    case 1: from.y += kFarAway; break;
    case 2: from.y -= kFarAway; break;
    case 3: from.x -= kFarAway; break;
    default: from.x += kFarAway; break;
  }
  return from;
}

int16_t VarLinksFromPicks(int16_t mode, store::ValueHandle picks, int16_t links[kVarLinks],
                          int16_t choices[kVarLinks], const int16_t* sides) {
  // Unused places stay 0, which readers take as no link. On -1 the links made before the failure
  // are still in the arrays, so callers must go by the return value. Picks beyond kVarLinks are
  // ignored.
  std::fill(links, links + kVarLinks, int16_t{0});
  std::fill(choices, choices + kVarLinks, int16_t{0});
  int16_t made = 0;
  // Brackets the values made while matching. The error cases leave the loop with break and not
  // return, so that the restore below is reached.
  store::ValueHeapSlot(store::kHeapSlotSave, kMatchHeapSlot);
  int16_t result = 0;
  for (const store::ValueHandle v : store::ValueListHandles(picks)) {
    if (made >= kVarLinks) break;
    int16_t element = 0;
    PointF reference;
    if (v.kind == store::kValueElementRef) {
      int16_t workFile = 0;
      if (store::ValueElementRef(v, workFile, element) != 0 || workFile != 1) {
        VarMessageShow("mvaptrdir1");
        result = -1;
        break;
      }
      geometry::ValuePointGet(geometry::ValuePickPoint(v), reference);
    } else if (geometry::ValuePointGet(v, reference)) {
      // A bare point stands for the lowest-numbered element near it. When there is none, the
      // result is -1 without a message.
      const std::vector<int16_t> near = ElementsNear(reference);
      if (near.empty()) {
        result = -1;
        break;
      }
      element = near.front();
    } else {
      result = -1;
      break;
    }
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(element, &kind, &size, &master) != 0) {
      VarMessageShow("mvaptrdir1");
      result = -1;
      break;
    }
    if (!DrawnKind(kind)) {
      VarMessageShow("mvaptrdir2");
      result = -1;
      break;
    }
    LinkEnds e;
    if (!EndsOf(element, e)) {
      VarMessageShow("mvaptrdir1");
      result = -1;
      break;
    }
    int16_t choice = 0;
    if (mode == kVarPicksBySide && sides != nullptr) {
      // The midpoint of the two ends is pushed far to the wanted side, so the end on that side is
      // nearer. For ends (0, 0) and (10, 0), side 4 gives (10004, 0), at 10004 from the start and
      // 9994 from the end, so the end is chosen. The middle is not offered in this mode.
      const PointF mid{(e.start.x + e.end.x) / 2, (e.start.y + e.end.y) / 2};
      reference = mid;
      switch (sides[made]) {
        case 1: reference.y += kFarAway; break;
        case 2: reference.y -= kFarAway; break;
        case 3: reference.x -= kFarAway; break;
        case 4: reference.x += kFarAway; break;
        default: break;
      }
    } else if (Dist(reference, e.middle) <= kMiddleTolerance) {
      choice = store::kVarPointMiddle;
    }
    // At equal distances the start wins.
    if (choice == 0)
      choice = Dist(reference, e.start) > Dist(reference, e.end) ? store::kVarPointEnd
                                                                 : store::kVarPointStart;
    links[made] = element;
    choices[made] = choice;
    ++made;
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kMatchHeapSlot);
  return result < 0 ? result : made;
}

int16_t VarRecordRoom(int16_t n) {
  const VarListControl c = VarControl();
  if (c.count[c.current - 1] + n > kVarRecordsPerList) {
    VarMessageShow("mvaspcdata1");
    return 1;
  }
  return 0;
}

int16_t VarRecordCommit(int16_t mode, const VarRecord& record) {
  VarListControl c = VarControl();
  const int list = c.current;
  if (c.count[list - 1] >= kVarRecordsPerList) {
    VarMessageShow("mvaspcdata1");
    return 1;
  }
  const int16_t index = ++c.count[list - 1];
  VarPut(list, index, record);
  // Scrolls the list so that the new row is the last one visible: index 12 with 10 rows a page
  // gives first row 3. Short lists stay at row 1.
  c.firstRow[list - 1] = static_cast<int16_t>(std::max(index - VarState().rowsPerPage + 1, 1));
  // VarControl is read into a copy, so the new count must be put back before the calls below can
  // work with the added record.
  VarControlPut(c);
  VarLinksResolve(kVarResolveGroups, index);
  const int16_t onScreen = store::DrawAttrsCurrent().size;
  VarApplyAll(0);
  c = VarControl();
  // With a base size set and another size on screen, the new record is applied once with the base
  // size as the current one. The second pass, after switching back, leaves the state that belongs
  // to the size on screen.
  if (c.baseSize != 0 && onScreen != c.baseSize) {
    store::DrawAttrsCurrent().size = c.baseSize;
    VarApplyAll(index);
    store::DrawAttrsCurrent().size = onScreen;
    VarApplyAll(index);
  }
  VarMarksDraw(kVarMarksDrawAll, index);
  // Mode 0 also makes sure the panel is seen: it is redrawn if already shown, otherwise switched
  // on and placed.
  if (mode == 0) {
    c = VarControl();
    if (c.panelShown == 1) {
      VarPanelDraw(kVarPanelRedraw);
    } else {
      c.panelShown = 1;
      VarControlPut(c);
      VarPanelDraw(kVarPanelPlace);
    }
  }
  return 0;
}

namespace {

// Kind 1 with several elements picked: one variable each, default names.
bool LengthsEach(const std::vector<store::ValueHandle>& items) {
  for (const store::ValueHandle v : items) {
    if (VarRecordRoom(1) != 0) return false;
    VarRecord record;
    record.kind = store::kVarLength;
    // The first pick that gives no link ends the run; variables committed before it stay.
    if (VarLinksFromPicks(kVarPicksNearest, v, record.links, record.choices) != 1) return false;
    int16_t length = 0;
    VarNameMake(store::kVarLength, record.name, &length);
    record.markState = 1;
    VarRecordCommit(0, record);
  }
  return true;
}

// Picks up to `most` elements as links from `first` on with the choice.
int16_t SumPicks(VarRecord& record, const char* prompt, int16_t most, int first, int16_t choice) {
  const store::ValueHandle picks = store::Input().Pick(prompt, static_cast<int16_t>(-most));
  int16_t links[kVarLinks], choices[kVarLinks];
  const int16_t n = VarLinksFromPicks(kVarPicksNearest, picks, links, choices);
  if (n <= 0) return n;
  // In a sum the choice slot tells add from subtract, so the end choices found by nearness are
  // dropped. Adding starts at first = 0 and subtracting goes on behind the added links.
  for (int k = 0; k < n && first + k < kVarLinks; ++k) {
    record.links[first + k] = links[k];
    record.choices[first + k] = choice;
  }
  return n;
}

// One definition; 0 go on, 1 ended, 2 list full, 3 ended after a text.
int16_t DefineOne(int16_t kind) {
  // Asked before any pick, so that the user does not define something the list has no place for.
  if (VarRecordRoom(1) != 0) return 2;
  VarRecord record;
  record.kind = kind;
  switch (kind) {
    case store::kVarLength: {
      const store::ValueHandle picks = store::Input().Pick(Prompt("mvaspc1").c_str(), kPickMany);
      const std::vector<store::ValueHandle> items = store::ValueListHandles(picks);
      if (items.empty()) return 1;
      if (items.size() > 1) {
        LengthsEach(items);
        return 1;
      }
      if (VarLinksFromPicks(kVarPicksNearest, picks, record.links, record.choices) != 1) return 1;
      break;
    }
    case store::kVarDistance:
    case store::kVarHorizontal:
    case store::kVarVertical: {
      // Indexed by distance from kVarDistance, so the three kinds must stay consecutive and in
      // this order.
      static constexpr const char* kKeys[] = {"mvaspc2", "mvaspc3", "mvaspc4"};
      const store::ValueHandle picks =
          store::Input().Pick(Prompt(kKeys[kind - store::kVarDistance]).c_str(), 2);
      if (VarLinksFromPicks(kVarPicksNearest, picks, record.links, record.choices) != 2) return 1;
      break;
    }
    case store::kVarSum: {
      const int16_t added =
          SumPicks(record, Prompt("mvaspc5").c_str(), kVarLinks, 0, store::kVarSumAdd);
      if (added <= 0) return 1;
      // Subtracting is offered just while link places are free. Its outcome is not looked at,
      // because a sum without subtracted elements is complete.
      if (added < kVarLinks) {
        char text[120];
        const std::string format = Prompt("mvaspc6");
        // If formatting fails, the prompt is shown as it stands. It has at most 80 characters, so
        // strncpy also ends it within the 120.
        if (messages::MessageFormat(text, sizeof text, format.c_str(), "d", kVarLinks - added) != 0)
          std::strncpy(text, format.c_str(), sizeof text - 1);
        SumPicks(record, text, static_cast<int16_t>(kVarLinks - added), added,
                 store::kVarSumSubtract);
      }
      break;
    }
    case store::kVarCorner: break;
    case store::kVarFormula:
    case store::kVarText:
      if (VarTextInput(1, kind, record) != 0) return 1;
      break;
    default: return 1;
  }
  // Kinds up to the formula carry a name, which is asked again as long as the answer is -1. A text
  // variable gets a blank name instead.
  if (kind <= store::kVarFormula) {
    int16_t check = 0;
    do {
      check = VarNameInput(kind, record.name);
    } while (check == -1);
    if (check != 0) return 1;
  } else {
    std::memset(record.name, ' ', sizeof record.name);
  }
  if (kind <= store::kVarVertical) record.markState = 1;
  VarRecordCommit(0, record);
  return kind >= store::kVarFormula ? 3 : 0;
}

}  // namespace

int16_t VarSpecEdit(int16_t kind) {
  if (kind < store::kVarLength || kind > store::kVarText) return 1;
  // While this is not 0, VarModify refuses to run. It goes back to 0 before the last redraw, so
  // the panel is then drawn without a definition under way.
  gDef.kind = kind;
  VarPanelDraw(kVarPanelRedraw);
  int16_t result = 1;
  for (;;) {
    const int16_t step = DefineOne(kind);
    if (step == 0) continue;
    // 2 is a full list and 0 a finished formula or text, which are defined one per call. The other
    // kinds repeat until the user stops, and that gives 1.
    result = step == 2 ? 2 : step == 3 ? 0 : 1;
    break;
  }
  gDef.kind = 0;
  VarPanelDraw(kVarPanelRedraw);
  return result;
}

namespace {

// Texts of a form: 80-byte slots.
struct FormTexts {
  char slots[2][kFormTextSlot] = {};
  // Slots are padded with blanks and carry no terminator, so they must be read by size. Longer
  // text is cut at 80 bytes.
  void Set(int i, const char* text, size_t n) {
    std::memset(slots[i], ' ', kFormTextSlot);
    std::memcpy(slots[i], text, std::min(n, static_cast<size_t>(kFormTextSlot)));
  }
};

}  // namespace

// Returns 1 when the form is left without accepting, with the proposed name still in name;
// otherwise it returns what VarNameMake says of the typed name. Callers repeat the input on -1.
int16_t VarNameInput(int16_t kind, char name[10]) {
  int16_t length = 0;
  VarNameMake(kind, name, &length);
  VarPanelDraw(kVarPanelHide);
  int16_t result = 1;
  FormTexts t;
  t.Set(0, name, store::kVarNameBytes);
  int16_t choices[1] = {};
  for (;;) {
    const int16_t answer = display::PanelDialogRun("sys$mvnm", 0, 1, &t.slots[0][0], 2, nullptr, 0,
                                                   choices, {1, 0, 1, 2});
    if (answer == 3) {
      // The kind's name notebook; the form shows again with what it chose.
      char chosen[8];
      std::memcpy(chosen, t.slots[0], sizeof chosen);
      if (!gDef.services.nameNotebook) {
        store::NotAvailableTell();
      } else if (gDef.services.nameNotebook(kind, chosen) == 0) {
        t.Set(0, chosen, sizeof chosen);
      }
      continue;
    }
    // Leaves by break so that the hidden panel is restored below.
    if (answer != 1) break;
    std::memset(name, ' ', store::kVarNameBytes);
    // Just the first eight characters of the slot are used; the rest of the name stays blank.
    std::memcpy(name, t.slots[0], 8);
    result = VarNameMake(0, name, &length);
    break;
  }
  VarPanelDraw(kVarPanelRestore);
  return result;
}

int16_t VarTextInput(int16_t purpose, int16_t kind, VarRecord& record) {
  (void)purpose;
  VarPanelDraw(kVarPanelHide);
  FormTexts t;
  t.Set(0, record.text, store::kVarTextBytes);
  t.Set(1, record.name, store::kVarNameBytes);
  int16_t choices[1] = {};
  int16_t result = 1;
  for (;;) {
    const int16_t answer = display::PanelDialogRun("sys$mvtx", 0, 1, &t.slots[0][0], 2, nullptr, 0,
                                                   choices, {2, 0, 1, 2});
    if (answer == 3) {
      // A chosen variable's name goes in behind the typed text, where the
      // caret is after typing.
      char chosen[store::kVarNameBytes];
      if (VarNamePick(chosen) == 0) {
        // Finds the end of the typed text behind its trailing blanks. The name is put in whole or,
        // if it would pass the text's size, not at all.
        size_t end = store::kVarTextBytes;
        while (end > 0 && (t.slots[0][end - 1] == ' ' || t.slots[0][end - 1] == '\0')) --end;
        const size_t length = strnlen(chosen, sizeof chosen);
        if (end + length <= store::kVarTextBytes) std::memcpy(t.slots[0] + end, chosen, length);
      }
      continue;
    }
    if (answer != 1) break;
    char text[store::kVarTextBytes];
    std::memcpy(text, t.slots[0], sizeof text);
    bool blank = true;
    for (char ch : text) blank = blank && (ch == ' ' || ch == '\0');
    // A text of nothing but blanks counts as giving up and leaves the record as it was.
    if (blank) break;
    if (kind == store::kVarFormula) {
      float v = 0;
      // The slot is not touched, so the form opens again with the same formula to correct.
      if (VarFormulaEvaluate(text, &v) != 0) continue;  // stays open, text as typed
    }
    std::memcpy(record.text, text, sizeof text);
    result = 0;
    break;
  }
  VarPanelDraw(kVarPanelRestore);
  return result;
}

namespace {

// The point on the line through `a` with direction d nearest `near` at
// distance r from centre c; false when the line misses the circle.
bool CircleLineNearest(PointF c, double r, PointF a, double dx, double dy, PointF near,
                       PointF& out) {
  // With a direction of length 1, points a + t * d on the circle satisfy t * t + 2 * b * t + cc =
  // 0, so t is -b + s or -b - s. For centre (0, 0), r = 5, a = (3, 2) and direction (0, 1), b is
  // 2, cc is -12 and s is 4, so t is 2 or -6, giving (3, 4) and (3, -4). With near at a, (3, 4) is
  // taken.
  const double len = std::hypot(dx, dy);
  if (len < 1e-9) return false;
  dx /= len;
  dy /= len;
  const double fx = a.x - c.x, fy = a.y - c.y;
  const double b = fx * dx + fy * dy;
  const double cc = fx * fx + fy * fy - r * r;
  const double disc = b * b - cc;
  if (disc < 0) return false;
  const double s = std::sqrt(disc);
  const PointF p1{static_cast<float>(a.x + (-b + s) * dx), static_cast<float>(a.y + (-b + s) * dy)};
  const PointF p2{static_cast<float>(a.x + (-b - s) * dx), static_cast<float>(a.y + (-b - s) * dy)};
  out = Dist(p1, near) <= Dist(p2, near) ? p1 : p2;
  return true;
}

// The two ends of a line, arc or curve of work file 1 (a curve's trimmed
// part); false for other kinds.
bool ElementEnds(int16_t n, int16_t kind, const float* rec, PointF& start, PointF& end) {
  // A line's record starts with its two end points. An arc's holds centre, radius and the two
  // angles in degrees.
  if (kind == store::kKindLine) {
    start = PointF{rec[0], rec[1]};
    end = PointF{rec[2], rec[3]};
    return true;
  }
  if (kind == store::kKindArc) {
    const double a = rec[3] * kPi / 180.0, b = rec[4] * kPi / 180.0;
    start = PointF{static_cast<float>(rec[0] + rec[2] * std::cos(a)),
                   static_cast<float>(rec[1] + rec[2] * std::sin(a))};
    end = PointF{static_cast<float>(rec[0] + rec[2] * std::cos(b)),
                 static_cast<float>(rec[1] + rec[2] * std::sin(b))};
    return true;
  }
  if (kind != store::kKindCurve) return false;
  store::ValueHandle first, last;
  return geometry::ValueEndPoints(geometry::ElementRefValueMake(1, 0, n, 0, 0), first, last, start,
                                  end) == 0;
}

// Moves the end lying at `from` of every line, arc and curve to `to`: the
// far end stays and the element is scaled and turned about it so that its
// near end lands on `to`, which keeps an arc an arc and a curve its shape.
// The moved elements.
std::vector<int16_t> DragEnds(PointF from, PointF to) {
  const float tolerance = kDragTolerance * geometry::UnitFactor();
  const int16_t count = store::WorkFileSlot(1).elementCount;
  struct Move {
    int16_t element;
    std::vector<float> rec;
    std::vector<int16_t> aux;
  };
  // The new shapes are gathered first and written afterwards, because beforeMove must get the full
  // list of elements while their geometry is still unchanged. Its snapshot is then passed on to
  // afterMove.
  std::vector<Move> moves;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve) continue;
    PointF s, e;
    if (!ElementEnds(n, kind, sc.rec, s, e)) continue;
    const float ds = Dist(s, from), de = Dist(e, from);
    if (std::min(ds, de) > tolerance) continue;
    Move m{n, std::vector<float>(sc.rec, sc.rec + store::kElementRecFloats),
           std::vector<int16_t>(sc.aux, sc.aux + store::kElementAuxShorts)};
    const PointF near = ds <= de ? s : e, far = ds <= de ? e : s;
    const int points = kind == store::kKindCurve ? m.aux[0] : 0;
    // Maps the segment from far to near onto the one from far to the target. With far (0, 0), near
    // (10, 0) and target (12, 0), the element grows by 1.2 about its far end. An element that
    // cannot be transformed is left out.
    if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment,
                                         far, near, far, to, kind,
                                         reinterpret_cast<PointF*>(m.rec.data()), points) != 0)
      continue;
    moves.push_back(std::move(m));
  }
  std::vector<int16_t> elements;
  for (const Move& m : moves) elements.push_back(m.element);
  std::any snapshot;
  if (!elements.empty() && gDef.services.beforeMove)
    gDef.services.beforeMove(snapshot, elements.data(), static_cast<int>(elements.size()));
  std::vector<int16_t> moved;
  for (Move& m : moves) {
    // ElementUpdate takes the number by address, so the value it holds afterwards is the one
    // reported as moved.
    int16_t number = m.element;
    if (store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, m.rec.data(),
                             m.aux.data()) == 0)
      moved.push_back(number);
  }
  if (!moved.empty() && gDef.services.afterMove)
    gDef.services.afterMove(snapshot, moved.data(), static_cast<int>(moved.size()));
  return moved;
}

}  // namespace

int16_t VarGeometryMatch(int16_t kind, const int16_t links[kVarLinks],
                         const int16_t choices[kVarLinks], int16_t direction, PointF reference,
                         float value) {
  if (kind < store::kVarLength || kind > store::kVarVertical) return 1;
  store::ValueHeapSlot(store::kHeapSlotSave, kMatchHeapSlot);
  VarMeasured m;
  const int16_t measured = VarMeasure(kind, links, choices, m);
  int16_t result = 1;
  // The ways out below this point go through done, which restores the heap slot saved above.
  auto done = [&](int16_t r) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kMatchHeapSlot);
    return r;
  };
  // Besides failed measures this keeps out values near zero, which the ratio below divides by.
  if (measured != 0 || m.value < 0.0001f) {
    VarMessageShow("mvageomawase2");
    return done(1);
  }
  PointF a, b;  // the two candidate ends
  int16_t choiceA = 0, choiceB = 0;
  // A length has both ends on one element, in first[0] and second[0]. The other kinds measure
  // between two links, in first[0] and first[1].
  if (kind == store::kVarLength) {
    a = m.first[0];
    b = m.second[0];
  } else {
    a = m.first[0];
    b = m.first[1];
    choiceA = choices[0];
    choiceB = choices[1];
  }
  // The end nearest the reference is the one that moves. Horizontal and vertical distances compare
  // along their own axis, since a shift along the other would not change the value.
  auto nearness = [&](PointF p) {
    if (kind == store::kVarHorizontal) return std::fabs(p.x - reference.x);
    if (kind == store::kVarVertical) return std::fabs(p.y - reference.y);
    return Dist(p, reference);
  };
  const bool firstMoves = nearness(a) <= nearness(b);
  const PointF moving = firstMoves ? a : b;
  const PointF fixed = firstMoves ? b : a;
  // DragEnds moves element ends, so a link to a middle point has nothing it could drag.
  if (kind != store::kVarLength && (firstMoves ? choiceA : choiceB) == store::kVarPointMiddle) {
    VarMessageShow("mvamod4");
    return done(1);
  }
  PointF target = moving;
  if (kind == store::kVarLength || kind == store::kVarDistance) {
    // Scales the distance between the ends by the ratio of wanted to measured value. This also
    // suits arcs: with a chord of 8 and a length of 10, a wanted 15 gives r = 12, and the whole
    // arc grows by 1.5.
    const double r = static_cast<double>(Dist(fixed, moving)) * value / m.value;
    bool ok = false;
    if (kind == store::kVarLength && direction == store::kVarMoveAlongElement) {
      // Along a line the element itself is the line through both ends.
      ok = CircleLineNearest(fixed, r, moving, moving.x - fixed.x, moving.y - fixed.y, moving,
                             target);
    } else if (direction == store::kVarMoveHorizontal) {
      // The end slides along the horizontal through it and must land at distance r. From fixed (0,
      // 0) and moving (3, 4), r = 4 gives (0, 4), while r = 3 misses that line and fails.
      ok = CircleLineNearest(fixed, r, moving, 1, 0, moving, target);
    } else if (direction == store::kVarMoveVertical) {
      ok = CircleLineNearest(fixed, r, moving, 0, 1, moving, target);
    } else {
      ok = CircleLineNearest(fixed, r, moving, moving.x - fixed.x, moving.y - fixed.y, moving,
                             target);
    }
    if (!ok) {
      VarMessageShow("mvageomawase2");
      return done(1);
    }
  } else if (kind == store::kVarHorizontal) {
    // A positive d moves the end away from the fixed one: with fixed.x 10, moving.x 4 and a change
    // from 6 to 8, the end goes to x = 2.
    const float d = value - m.value;
    target.x = fixed.x >= moving.x ? moving.x - d : moving.x + d;
  } else {
    const float d = value - m.value;
    target.y = fixed.y >= moving.y ? moving.y - d : moving.y + d;
  }
  const std::vector<int16_t> moved = DragEnds(moving, target);
  // When no element had an end at the moving point, nothing changed and the match counts as
  // failed.
  result = moved.empty() ? 1 : 0;
  return done(result);
}

int16_t VarModify(int16_t list, int16_t index) {
  if (gDef.kind != 0) return 1;
  VarListControl c = VarControl();
  if (list < 1 || list > kVarLists || index < 1 || index > c.count[list - 1]) return 1;
  VarPanelDraw(kVarPanelErase);
  // Panel and calculator are put away while the drawing is worked on. Their earlier state is kept
  // here and must be put back on the ways out below.
  const int16_t panelShown = c.panelShown;
  const int16_t calculator = VarPanel().calculatorShown;
  c.panelShown = 0;
  VarControlPut(c);
  VarPanel().calculatorShown = 0;
  VarRecord edit = VarGet(list, index);
  int16_t result = 1;
  if (edit.kind == store::kVarCorner) {
    VarCornerMatch(store::DrawAttrsCurrent().size, list, index);
    VarApplyAll(0);
  } else if (edit.kind == store::kVarSum) {
    result = VarSizeModifyOne(list, index);
  } else if (edit.kind == store::kVarFormula || edit.kind == store::kVarText) {
    if (VarTextInput(2, edit.kind, edit) == 0) {
      VarPut(list, index, edit);
      VarApplyAll(0);
    }
    // The record is read again because the VarPut at the end writes edit back and would otherwise
    // undo what VarApplyAll stored.
    edit = VarGet(list, index);
  } else if (edit.kind >= store::kVarLength && edit.kind <= store::kVarVertical) {
    FormTexts t;
    t.Set(0, edit.name, store::kVarNameBytes);
    const float shown = VarState().values[list - 1][index - 1];
    float numbers[1] = {shown};
    int16_t choices[3] = {};
    const int16_t direction = edit.direction >= 1 && edit.direction <= 3 ? edit.direction : 3;
    choices[1] = direction;
    choices[2] = edit.markState == 1 ? 1 : 0;
    for (;;) {
      const int16_t answer = display::PanelDialogRun("sys$mvmd", 0, 1, &t.slots[0][0], 2, numbers,
                                                     2, choices, {1, 1, 3, 2});
      if (answer == 3) {
        const int16_t current = c.current;
        // Deleting works on the selection of the current list, so this list is made current for
        // the moment and this row becomes its sole selection. Afterwards the earlier list and the
        // panel come back. The return must come before the closing VarPut, which would write the
        // deleted record into its old place again.
        VarListControl now = VarControl();
        now.current = list;
        VarControlPut(now);
        std::fill(std::begin(VarState().selectOrder), std::end(VarState().selectOrder), int16_t{0});
        VarState().selectOrder[index - 1] = 1;
        VarProcess(kVarDeleteSelected, 0);
        now = VarControl();
        now.current = current;
        VarControlPut(now);
        now.panelShown = panelShown;
        VarControlPut(now);
        VarPanel().calculatorShown = calculator;
        VarPanelDraw(kVarPanelPlace);
        return 0;
      }
      if (answer != 1) break;
      char typed[store::kVarNameBytes];
      std::memset(typed, ' ', sizeof typed);
      std::memcpy(typed, t.slots[0], 8);
      // A name may not begin with a digit. As with a name already in use, the form opens again.
      if (typed[0] >= '0' && typed[0] <= '9') {
        char shownName[9] = {};
        std::memcpy(shownName, typed, 8);
        VarMessageShow("mvavname1", shownName);
        continue;
      }
      float unusedValue = 0;
      const int16_t id = VarNameFind(typed, &unusedValue);
      // The id combines list and index, so finding the record itself under its own name is no
      // clash.
      if (id > 0 && id != kVarIdListStep * list + index) {
        char shownName[9] = {};
        std::memcpy(shownName, typed, 8);
        VarMessageShow("mvavname2", shownName);
        continue;
      }
      std::memcpy(edit.name, typed, sizeof typed);
      const int16_t mark = choices[2] == 1 ? 1 : 2;
      if (mark != edit.markState) {
        // The old marks go before the new state is stored by the VarPut calls below.
        VarMarksDraw(kVarMarksEraseRecord, index);
        edit.markState = mark;
      }
      // The drawing is touched just when the number was really changed, not for a new name or
      // mark.
      if (std::fabs(numbers[0] - shown) > 0.00001f) {
        float value = numbers[0];
        // In difference mode the form's number is relative to the base value: with a base of 20, a
        // typed 3 asks for 23.
        if (c.difference == 1) value += edit.baseValue;
        PointF reference;
        int16_t move = edit.direction;
        bool haveReference = true;
        if (edit.autoModify == 1) {
          VarMeasured m;
          VarMeasure(edit.kind, VarState().links[list - 1][index - 1], edit.choices, m);
          if (edit.kind == store::kVarLength) {
            // A point far out on the stored side makes VarGeometryMatch move the end lying there,
            // without asking the user.
            reference = VarAxisPoint(m.anchor, edit.side);
          } else if (edit.fixedPoint == 3) {
            VarMessageShow("mvamod4");
            haveReference = false;
          } else {
            reference = edit.fixedPoint == 2 ? m.first[1] : m.first[0];
          }
        } else {
          // Without automatic change the user points at the end to move, and the direction chosen
          // in the form applies.
          move = choices[1];
          const store::ValueHandle p = store::Input().Point(Prompt("mvamod3").c_str(), 1);
          haveReference = geometry::ValuePointGet(p, reference);
        }
        VarPut(list, index, edit);
        if (haveReference && VarGeometryMatch(edit.kind, VarState().links[list - 1][index - 1],
                                              edit.choices, move, reference, value) == 0)
          result = 0;
        VarApplyAll(0);
        // Takes over what the new measuring stored, so that the VarPut below does not put back
        // older data.
        edit = VarGet(list, index);
      }
      VarPut(list, index, edit);
      break;
    }
  }
  VarPut(list, index, edit);
  VarApplyAll(0);
  c = VarControl();
  c.panelShown = panelShown;
  VarControlPut(c);
  VarPanel().calculatorShown = calculator;
  VarPanelDraw(kVarPanelPlace);
  return result;
}

}  // namespace macros

namespace macros {

namespace {

constexpr float kShowMargin = 0.6f;
constexpr int16_t kShowColour = 4;

// The text a variable types into a waiting input.
std::string TypedText(const VarRecord& r, float value) {
  if (r.kind >= store::kVarText) {
    std::string s(r.text, strnlen(r.text, store::kVarTextBytes));
    // Just the first word is typed: "AB CD" gives "AB".
    return s.substr(0, s.find(' '));
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  // The point stops the removal of zeros and then goes itself: 12.500 gives "12.5" and 100.000
  // gives "100".
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// The value goes to the calculator first, then to a waiting input, and both return 0. Otherwise
// the variable is shown in the view: 1 is returned for that, 2 when it has no measured value. An
// index outside the list gives 0.
int16_t VarShow(int16_t index) {
  const VarListControl c = VarControl();
  const int list = c.current;
  if (index < 1 || index > c.count[list - 1]) return 0;
  const VarRecord r = VarGet(list, index);
  const float value = VarState().values[list - 1][index - 1];
  if (VarPanel().calculatorShown == 1) {
    // Into the calculator's expression (an undefined value is not taken).
    const std::string text = TypedText(r, value);
    VarCalcEntryOp(kVarCalcAppend, text.c_str(), static_cast<int16_t>(text.size()));
    return 0;
  }
  if (gDef.services.inputWaiting && gDef.services.inputWaiting()) {
    const std::string text = TypedText(r, value);
    // An undefined value must not reach the command as a number, so a text beginning with 9999 is
    // held back.
    if (text.rfind("9999", 0) != 0 && gDef.services.inputType)
      gDef.services.inputType(text.c_str());
    return 0;
  }
  if (r.kind >= store::kVarLength && r.kind <= store::kVarSum) {
    if (std::fabs(value - kVarUnmeasured) <= 0.0001f) {
      VarMessageShow("mvaproc3");
      return 2;
    }
    VarMeasured m;
    const int16_t* links = VarState().links[list - 1][index - 1];
    if (VarMeasure(r.kind, links, r.choices, m) != 0) return 1;
    float box[4] = {m.anchor.x, m.anchor.y, m.anchor.x, m.anchor.y};
    auto extend = [&](PointF p) {
      box[0] = std::min(box[0], p.x);
      box[1] = std::min(box[1], p.y);
      box[2] = std::max(box[2], p.x);
      box[3] = std::max(box[3], p.y);
    };
    // Length and sum links are whole elements, so both of their ends belong in the box; the other
    // kinds use one point per link.
    const bool both = r.kind == store::kVarLength || r.kind == store::kVarSum;
    for (int k = 0; k < 5; ++k) {
      if (links[k] == 0) continue;
      extend(m.first[k]);
      if (both) extend(m.second[k]);
    }
    // At least 1 in both directions, so that an upright or level line still gives a window with
    // some area. A box from x = 0 to 10 is widened by 6 on either side, to -6 and 16.
    const float w = std::max(box[2] - box[0], 1.0f), h = std::max(box[3] - box[1], 1.0f);
    float corners[4] = {box[0] - w * kShowMargin, box[1] - h * kShowMargin,
                        box[2] + w * kShowMargin, box[3] + h * kShowMargin};
    const int16_t window = display::ViewWindowOfCurrentSlot();
    // The redraw comes first, so that the highlights and the mark are drawn onto the new view.
    display::ViewRedraw(2, window, corners, 1.0f);
    for (int k = 0; k < kVarLinks; ++k) {
      if (links[k] == 0 || (r.kind != store::kVarLength && r.kind != store::kVarSum)) continue;
      store::ValueHandle v = geometry::ElementRefValueMake(1, 1, links[k], 0, 0);
      store::Input().HighlightDraw(v, kShowColour);
    }
    VarMarkDraw(1, static_cast<int16_t>(list), index, kVarMarkHighlight);
    return 1;
  }
  // Corners, formulas and texts have no measured elements to zoom to, so nothing is drawn for
  // them.
  if (r.kind >= store::kVarCorner && r.kind <= store::kVarText) return 1;
  return 0;
}

}  // namespace macros
