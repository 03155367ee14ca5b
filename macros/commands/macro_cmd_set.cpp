// The macro command set: points, symbols, matching points, confirmation,
// pick positions and forgetting inside a box.
#include "macros/commands/macro_cmd_set.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "display/views/areas.h"
#include "display/views/area_table_modes.h"
#include "display/draw_attrs.h"
#include "display/element_names.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "geometry/element_extent.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_joints.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "macros/commands/macro_combo.h"
#include "macros/commands/macro_text.h"
#include "macros/commands/macro_construct.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_jump.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "macros/commands/macro_size_text.h"
#include "platform/ui/dialogs.h"
#include "store/environment/macro_state.h"
#include "messages/message_text.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The upper bound for the decimals in item 15 of MacroSymbolCommands, which accepts 0 to 9.
constexpr int kDecimalsMax = 9;
// Item 14 refuses to divide a stretch shorter than this, since its points would practically
// coincide.
constexpr float kDivideShortest = 0.1f;
constexpr int16_t kRedrawWhole = 1;
constexpr int16_t kPickCountUser = -1000;
// A circle given by its centre and radius.
constexpr int16_t kCircleByRadius = 1;

// The lines of the message "masymn1": the prompts of the names the commands
// ask for.
enum NamePrompt : int {
  kAskPoint = 0,
  kAskPick = 1,
  kAskScalar = 2,
  kAskSymbol = 3,
  kAskLabel = 4,
};

using Values = std::vector<store::ValueHandle>;

// A null array counts as no values, whatever the count says. The commands work on this copy of the
// handles, not on the caller's array.
Values Given(const store::ValueHandle* values, int16_t count) {
  Values v;
  for (int i = 0; values && i < count; ++i) v.push_back(values[i]);
  return v;
}
// A missing argument reads as a default handle instead of running off the end, so the commands
// test the value they get and need no check of the count.
store::ValueHandle At(const Values& v, size_t i) {
  return i < v.size() ? v[i] : store::ValueHandle{};
}

// Points given one by one or as lists of a step that collects several.
Values PointsOf(const Values& v) {
  // Opens lists one level deep and keeps the order. A list (P1, P2) followed by 3 comes out as P1,
  // P2, 3, so a number given after two points is at index 2 whether the points came singly or as
  // one list.
  Values out;
  for (const store::ValueHandle& h : v) {
    if (h.kind != store::kValueList) {
      out.push_back(h);
      continue;
    }
    for (const store::ValueHandle& item : store::ValueListHandles(h)) out.push_back(item);
  }
  return out;
}

// On failure the target keeps what it held, so a caller's starting value survives.
bool NumberOf(store::ValueHandle v, double* out) {
  if (v.kind != store::kValueNumber) return false;
  *out = store::ValueNumberGet(v);
  return true;
}

// Inserts into the macro line being edited. NameArg calls it with a trailing blank, which keeps
// the next token apart.
void Write(const std::string& text) {
  MacroLineEdit(kEditInsert, text.c_str(), static_cast<int16_t>(text.size()));
}

// A symbol name or a label: the next token of the played line as it stands
// (a name is not replaced by its scalar's value, and one without "@" gets
// it), or typed and written into the line as typed while recording.
bool NameArg(int prompt, std::string& name, bool symbol = true) {
  // While playing, a call uses up one name of the line, so the order in which a command calls this
  // must match the order in which the names were written. Moving a call in front of another would
  // swap the two names.
  name.clear();
  std::string typed;
  if (store::MacroPlayingNow()) {
    char token[kTokenMax];
    int16_t length = 0;
    // A result of 1 asks for another call. The token and length that count are those left by the
    // last one.
    while (MacroLineCurrentGet(token, &length) == 1) {}
    if (length <= 0) return false;
    typed.assign(token, static_cast<size_t>(length));
  } else {
    // Anything but typed text ends the command before the line is touched, so an abandoned prompt
    // leaves no half-written name.
    if (MacroPromptText(MacroMessage("masymn1", prompt).c_str(), typed) != kPromptTyped)
      return false;
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    // A lone "@" is the prefix without a name. The final check repeats this for the played token,
    // which does not come through here.
    if (typed.empty() || typed == "@") return false;
    if (store::MacroRecordingNow()) Write(typed + " ");
  }
  // Labels are passed with symbol false and stay exactly as typed.
  name = symbol ? MacroNameWithAt(typed) : typed;
  return !name.empty() && name != "@";
}

// The commands start with an empty result and set the real one when they have it, so after an
// early return the last result is empty and not the previous command's value.
void Result(store::ValueHandle v) { MacroLastResultSet(v); }

// Records a point the command computed: named while recording, bound to
// the recorded name while playing.
void PointResult(store::ValueHandle* v) {
  // Outside a running or recording macro the point is only published as the last result, not
  // recorded.
  if (store::MacroState().mode == store::kMacroOn && store::MacroState().runState >= 0)
    MacroRecordPick(v, store::MacroState().runState == store::kMacroRecording ? kRecordPoint
                                                                              : kRecordResultPoint);
  // This follows the recording because MacroRecordPick gets a pointer to the handle. The result is
  // the handle as that call leaves it.
  Result(*v);
}

// Gives the number of the list that holds the name, or a negative value when it is unknown, with
// the place in index. List numbers start at 1, hence the "list - 1" wherever the lists are
// indexed.
int16_t SymbolIndex(const std::string& name, int16_t list, int16_t* index) {
  return MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()), list, index);
}

// A symbol keeps its value in the form of the macro's node table. It has to be converted like this
// before the value functions can read it; MacroPickPositionMove converts the other way before it
// stores one.
store::ValueHandle StoredValue(int16_t list, int16_t index) {
  store::ValueHandle v{};
  MacroNodeTable(kNodeToHeap, &v, Macro().lists[list - 1][index].value, 0);
  return v;
}

// Compares work file and element number and ignores the pick position, so two picks at different
// places on one element are equal. An element number of 0 matches nothing, not even another 0.
bool SameElement(store::ValueHandle a, store::ValueHandle b) {
  int16_t fa = 0, ea = 0, fb = 0, eb = 0;
  if (a.kind != store::kValueElementRef || b.kind != store::kValueElementRef) return false;
  if (store::ValueElementRef(a, fa, ea) != 0 || store::ValueElementRef(b, fb, eb) != 0)
    return false;
  return fa == fb && ea == eb && ea != 0;
}

// No items give an empty value and one item stays a bare value. Only two or more become a list, so
// a command that finds a single point hands on a point.
store::ValueHandle ListOf(const Values& items) {
  if (items.empty()) return {};
  if (items.size() == 1) return items[0];
  return store::ValueListAppendArray(store::ValueListCombine(store::ValueEmpty()), items.data(),
                                     static_cast<int>(items.size()));
}

// The bounding box of the values as its lower-left and upper-right points.
bool BoxOf(const Values& elements, geometry::PointF& lo, geometry::PointF& hi) {
  // Stays false until something could be measured. In that case lo and hi are left as the caller
  // set them.
  bool any = false;
  // The first point starts both corners. Growing from (0, 0) instead would pull the origin into
  // the box.
  auto add = [&](geometry::PointF p) {
    if (!any) {
      lo = hi = p;
      any = true;
      return;
    }
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y);
  };
  for (const store::ValueHandle& e : elements) {
    const geometry::ValueGeom g = geometry::ValueGeomGet(e);
    if (g.kind == store::kValuePoint) {
      add(g.point(0));
    } else if (g.kind == store::kValueLine) {
      // A line needs only its two ends, which ValueGeomEnds gives in any direction; add sorts out
      // the smaller and larger coordinates.
      geometry::PointF a{}, b{};
      geometry::ValueGeomEnds(g, a, b);
      add(a), add(b);
    } else if (g.kind != 0) {
      geometry::BoundBox box{};
      // An element whose extent cannot be found is passed over, and the box is made from the
      // others.
      if (geometry::ElementExtent(g.kind, g.coords.data(), g.info.data(), &box) != 0) continue;
      add({box.xmin, box.ymin}), add({box.xmax, box.ymax});
    }
  }
  return any;
}

// Publishes the box as a list of two points, lower-left first, and stores it under the name. When
// nothing can be measured it returns 1 before the symbol is touched.
int16_t BoxToDig(const std::string& name, const Values& elements) {
  geometry::PointF lo{}, hi{};
  if (!BoxOf(elements, lo, hi)) return 1;
  const store::ValueHandle box = store::ValueListCombine(geometry::PointValueMake(lo.x, lo.y),
                                                         geometry::PointValueMake(hi.x, hi.y));
  Result(box);
  return MacroDigSet(name.c_str(), static_cast<int16_t>(name.size()), box);
}

// The grading size of a work-file-1 element, or -1.
int16_t ElementSizeOf(int16_t wf, int16_t element) {
  // An element that cannot be read and one of a kind below 1 both give -1, which item 22 treats as
  // a refusal.
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (store::ElementGet(wf, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1)
    return -1;
  return sc.attrs[store::kAttrSize];
}

constexpr int16_t kEveryWindow = 0;
// Items 8 to 10 accept sizes from 1 to this value.
constexpr int kGradingSizeMax = 255;
// The zoom of item 1: how far the box of two points may be widened or
// narrowed; and the redraw that gives a window a box of two corners.
constexpr double kZoomLeast = 0.02;
constexpr double kZoomMost = 50;
constexpr int16_t kRedrawToBox = 2;
// ElementNameQuery: the name of one element, and naming one.
constexpr int16_t kNameRead = 1;
constexpr int16_t kNameWrite = 2;

}  // namespace

double MacroRoundDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double y = std::fabs(value) * scale;
  // A scalar holds about seven significant digits: a half that the float
  // keeps just below .5 is still the half the user typed.
  const double r = std::floor(y + 0.5 + y * 1e-7);
  return std::copysign(r / scale, value);
}

// Gives the n - 1 points between the ends, without the ends themselves. From (0, 0) to (8, 0) with
// n = 4 they are at x = 2, 4 and 6; n of 1 or less gives none.
std::vector<geometry::PointF> MacroDividePoints(geometry::PointF a, geometry::PointF b, int n) {
  std::vector<geometry::PointF> out;
  for (int i = 1; i < n; ++i) {
    // Each point is worked out from a afresh, so rounding errors do not add up along the line.
    const double t = static_cast<double>(i) / n;
    out.push_back(
        {static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)});
  }
  return out;
}

// Positions count from 1, and an empty list gives 0. In a list of 5, position 4 with offset 3
// makes 7 and wraps to 2. Position 1 with offset -2 makes -1: the remainder of -2 is negative in
// C++, so count is added before the second remainder, which gives 4.
int MacroListOffsetPosition(int p, int k, int count) {
  if (count <= 0) return 0;
  int q = p + k;
  // Once round the list, as far as the offset reaches.
  q = ((q - 1) % count + count) % count + 1;
  return q;
}

// Returns 0 when the item did its work and 1 when an argument was missing or wrong, or the input
// was abandoned. The last result is cleared first, so a failed item leaves it empty.
int16_t MacroPointCommands(int16_t item, const store::ValueHandle* values, int16_t count) {
  const Values v = Given(values, count);
  store::OperationInput& in = store::Input();
  Result({});
  switch (item) {
    // Item 1 makes a point at an offset from a given one: (10, 5) with the answers 3 and -2 gives
    // (13, 3). The second offset is asked only after the first came back as a number, so giving up
    // once is enough.
    case 1: {
      geometry::PointF p{};
      if (!geometry::ValuePointGet(At(PointsOf(v), 0), p)) return 1;
      in.InputModeSet(1);
      const store::ValueHandle dx = in.Number(MacroMessage("macom11").c_str(), 1);
      const store::ValueHandle dy = dx.kind == store::kValueNumber
                                        ? in.Number(MacroMessage("macom12").c_str(), 1)
                                        : store::ValueHandle{};
      double x = 0, y = 0;
      if (!NumberOf(dx, &x) || !NumberOf(dy, &y)) return 1;
      store::ValueHandle r =
          geometry::PointValueMake(static_cast<float>(p.x + x), static_cast<float>(p.y + y));
      PointResult(&r);
      return 0;
    }
    case 2: {
      // Item 2 puts a question and jumps to a label on the expected answer. All three texts are
      // read before anything is decided, which keeps the place in the played line right.
      std::string question, answer, label;
      if (!MacroTextArg("macom13", question) || !MacroTextArg("macom14", answer) ||
          !MacroTextArg("macom15", label))
        return 1;
      if (answer.size() != 1) return 1;
      // While the macro is being recorded the texts are only taken in. The question itself is for
      // the playback.
      if (!store::MacroPlayingNow()) return 0;
      // The user answers, not the macro.
      const int16_t before = store::MacroState().runState;
      store::MacroState().runState = store::kMacroRecording;
      std::string typed;
      const int16_t r = MacroPromptText(question.c_str(), typed);
      // The run state is put back before the result is looked at, so that the return below cannot
      // leave a playing macro marked as recording.
      store::MacroState().runState = before;
      if (r == kPromptAbandoned) return 1;
      // Only the first character counts, and its case matters: with "y" expected, "yes" matches
      // and "Yes" does not.
      if (!typed.empty() && typed[0] == answer[0]) {
        const int line = MacroLabelFind(label, kLabelNameFromTop);
        if (line >= 0) {
          MacroLineGo(line);
          return 0;
        }
      }
      // Reached by a different answer, by an empty one, and also when the label is not in the
      // macro.
      MacroLineRestSkip();
      return 0;
    }
    case 3: {
      // Item 3 mirrors a point in an element. The min keeps begin() + 1 from passing the end when
      // no values were given at all.
      const Values pts = PointsOf(Values(v.begin() + std::min<size_t>(1, v.size()), v.end()));
      const store::ValueHandle e = store::ValueListItems(At(v, 0), 1, 1);
      geometry::PointF p{}, f{};
      if (e.kind != store::kValueElementRef || !geometry::ValuePointGet(At(pts, 0), p)) return 1;
      const store::ValueHandle pv = geometry::PointValueMake(p.x, p.y);
      if (!geometry::ValuePointGet(geometry::ElementFootPoint(e, pv, pv), f)) return 1;
      // The foot is the middle between the point and its image. A point (1, 5) with its foot at
      // (1, 2) goes to (1, -1).
      store::ValueHandle r = geometry::PointValueMake(2 * f.x - p.x, 2 * f.y - p.y);
      PointResult(&r);
      return 0;
    }
    default: return 1;
  }
}

// Items that need names read them with NameArg, often as the last part of a condition. A wrong
// value therefore ends the item before a name is prompted for or taken from the line. Returns 0 on
// success and nonzero otherwise.
int16_t MacroSymbolCommands(int16_t item, const store::ValueHandle* values, int16_t count) {
  const Values v = Given(values, count);
  Result({});
  MacroData& m = Macro();
  std::string name, other;
  int16_t index = 0;
  switch (item) {
    // Item 1 redraws a window around the middle of two points, with the size of their box divided
    // by a factor.
    case 1: {
      const Values pts = PointsOf(v);
      geometry::PointF a{}, b{};
      double f = 0;
      if (!geometry::ValuePointGet(At(pts, 0), a) || !geometry::ValuePointGet(At(pts, 1), b) ||
          !NumberOf(At(pts, 2), &f) || f < kZoomLeast || f > kZoomMost)
        return 1;
      // The window comes from the first point, the one whose position on screen is looked up.
      int16_t window = 0, position[2] = {};
      display::ValuePositionGet(At(pts, 0), window, position);
      // Window 0 would redraw every window: the current one is meant.
      if (window == 0) window = display::ViewWindowOfCurrentSlot();
      if (window == 0) return 1;
      const double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0;
      // Half the width and height, shrunk by the factor. For (0, 0) and (10, 6) with factor 2 the
      // middle is (5, 3), the halves are 2.5 and 1.5, and the window shows (2.5, 1.5) to (7.5,
      // 4.5). The absolute value lets the points come in either order.
      const double hx = std::fabs(b.x - a.x) / 2 / f, hy = std::fabs(b.y - a.y) / 2 / f;
      float corners[4] = {static_cast<float>(cx - hx), static_cast<float>(cy - hy),
                          static_cast<float>(cx + hx), static_cast<float>(cy + hy)};
      display::ViewRedraw(kRedrawToBox, window, corners, 0.0f);
      return 0;
    }
    case 2: {
      if (!NameArg(kAskPoint, name)) return 1;
      return BoxToDig(name, store::ValueListHandles(At(v, 0)));
    }
    case 3: return MacroTextWrite(values, count);
    // Item 4 empties a symbol but keeps its entry, so the name is still found afterwards. A scalar
    // has no empty state and becomes 0.
    case 4: {
      if (!NameArg(kAskSymbol, name)) return 1;
      const int16_t list = SymbolIndex(name, kListAll, &index);
      if (list < 0) return 1;
      if (list == kListScal)
        m.lists[list - 1][index].scalar = 0;
      else
        m.lists[list - 1][index].value = {};
      return 0;
    }
    // Item 5 jumps when a symbol is empty or unknown. A scalar that exists counts as filled, even
    // at 0, because only the other lists are tested for an empty value.
    case 5: {
      std::string label;
      if (!NameArg(kAskSymbol, name) || !NameArg(kAskLabel, label, false)) return 1;
      if (!store::MacroPlayingNow()) return 0;
      const int16_t list = SymbolIndex(name, kListAll, &index);
      const bool empty =
          list < 0 || (list != kListScal && store::ValueIsEmpty(m.lists[list - 1][index].value));
      // A filled symbol lets the macro carry on with the rest of the same line.
      if (!empty) return 0;
      const int line = MacroLabelFind(label, kLabelPrefixFromTop);
      if (line >= 0)
        MacroLineGo(line);
      else
        MacroLineRestSkip();
      return 0;
    }
    // Item 6 writes into a scalar whether a symbol holds a value: 1 for filled, 0 for empty or
    // unknown.
    case 6: {
      if (!NameArg(kAskSymbol, name) || !NameArg(kAskScalar, other)) return 1;
      const int16_t list = SymbolIndex(name, kListAll, &index);
      int16_t scal = 0;
      const bool known = SymbolIndex(other, kListScal, &scal) == kListScal;
      // This start value is what remains when the tested symbol is itself a scalar: the target
      // keeps its number, or gets 0 if it is new.
      float flag = known ? m.lists[kListScal - 1][scal].scalar : 0.0f;
      if (list < 0)
        flag = 0;
      else if (list != kListScal)
        flag = store::ValueIsEmpty(m.lists[list - 1][index].value) ? 0.0f : 1.0f;
      return MacroScalarSet(other.c_str(), static_cast<int16_t>(other.size()), flag);
    }
    // Item 7 collects the pick points of the given values under one name. Values without a pick
    // point are left out, and if none has one the old symbol stays.
    case 7: {
      if (!NameArg(kAskPoint, name)) return 1;
      Values points;
      for (const store::ValueHandle& p : store::ValueListHandles(At(v, 0))) {
        geometry::PointF w{};
        const store::ValueHandle at = geometry::ValuePickPoint(p);
        if (geometry::ValuePointGet(at, w)) points.push_back(geometry::PointValueMake(w.x, w.y));
      }
      if (points.empty()) return 1;
      const store::ValueHandle r = ListOf(points);
      Result(r);
      return MacroDigSet(name.c_str(), static_cast<int16_t>(name.size()), r);
    }
    case 8:
    case 9:
    case 10: {
      double n = 0;
      if (!NumberOf(At(v, 0), &n) || n < 1 || n > kGradingSizeMax) return 1;
      // Fractions are cut off after the range check, so 38.7 means size 38. The check on the
      // double comes first because a number too large for int16_t must not reach the cast.
      const int16_t size = static_cast<int16_t>(n);
      // Item 8 shows the size alone, 9 shows it too, 10 hides it.
      const display::SizesShowMode mode = item == 8   ? display::kSizesShowOnly
                                          : item == 9 ? display::kSizesShowAlso
                                                      : display::kSizesHide;
      display::ViewSizesShow(mode, kEveryWindow, size, size);
      // Showing a size alone also makes it the size that is drawn with. Items 9 and 10 leave that
      // as it is.
      if (item == 8) display::DrawSizeSet(size);
      display::ViewRedraw(kRedrawWhole, 0, nullptr, 0.0f);
      return 0;
    }
    // Item 11 lets the user choose sizes and stores how many there are. The choice stays in
    // MacroSizeChoice, where item 12 fetches the sizes one at a time.
    case 11: {
      if (!NameArg(kAskScalar, name)) return 1;
      MacroSizeChoiceRecord& choice = MacroSizeChoice();
      MacroSizeChoose(choice);
      return MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()),
                            static_cast<float>(choice.sizes.size()));
    }
    case 12: {
      double k = 0;
      if (!NumberOf(At(v, 0), &k) || !NameArg(kAskScalar, name)) return 1;
      const std::vector<int16_t>& sizes = MacroSizeChoice().sizes;
      // Counts from 1. With 36, 38 and 40 chosen, 2 gives 38, while 0 and 4 lie outside the choice
      // and give 0.
      const int i = static_cast<int>(k);
      const float size =
          i >= 1 && i <= static_cast<int>(sizes.size()) ? sizes[static_cast<size_t>(i - 1)] : 0;
      return MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()), size);
    }
    case 13: return 0;
    // Item 14 divides the stretch between two points into n parts and names the points in between.
    case 14: {
      const Values pts = PointsOf(v);
      geometry::PointF a{}, b{};
      double n = 0;
      if (!geometry::ValuePointGet(At(pts, 0), a) || !geometry::ValuePointGet(At(pts, 1), b) ||
          !NumberOf(At(pts, 2), &n) || !NameArg(kAskPoint, name))
        return 1;
      if (std::hypot(b.x - a.x, b.y - a.y) < kDivideShortest || n <= 1) return 1;
      // Dividing into n parts makes n - 1 points, and they must fit in one list. The test is made
      // on the double, before the number is cast to int.
      if (n - 1 > kMacroPointsMax) {
        MacroFullTell(MacroMessage("macfull2").c_str());
        return 1;
      }
      Values points;
      for (const geometry::PointF& p : MacroDividePoints(a, b, static_cast<int>(n)))
        points.push_back(geometry::PointValueMake(p.x, p.y));
      const store::ValueHandle r = ListOf(points);
      Result(r);
      return MacroDigSet(name.c_str(), static_cast<int16_t>(name.size()), r);
    }
    // Item 15 rounds a scalar in place.
    case 15: {
      double n = 0;
      if (!NumberOf(At(v, 0), &n) || !NameArg(kAskScalar, name)) return 1;
      if (n < 0 || n > kDecimalsMax) return 1;
      // The scalar has to exist already. An unknown name is refused here and not created.
      if (SymbolIndex(name, kListScal, &index) != kListScal) return 1;
      float& x = m.lists[kListScal - 1][index].scalar;
      x = static_cast<float>(MacroRoundDecimals(x, static_cast<int>(n)));
      return 0;
    }
    // Items 16 and 17 ask the user for input under a name: 16 for picks, 17 for one point in mode
    // 1 or several in mode 2.
    case 16:
    case 17: {
      const bool pick = item == 16;
      if (!NameArg(pick ? kAskPick : kAskPoint, name)) return 1;
      const int16_t list = pick ? kListPick : kListDig;
      double mode = 1;
      if (!pick && (!NumberOf(At(v, 0), &mode) || (mode != 1 && mode != 2))) return 1;
      std::string comment;
      // Whether the name existed is settled before the input, because storing the value below
      // creates the symbol and the question could no longer be answered.
      const bool known = SymbolIndex(name, list, &index) == list;
      if (known && m.lists[list - 1][index].comment >= 0) {
        comment = MacroCommentText(m.lists[list - 1][index].comment);
      } else if (!known && !store::MacroPlayingNow()) {
        // The comment goes into the comment table, not into the line: a
        // played line holds only the name.
        if (MacroPromptText(MacroMessage("maclet2").c_str(), comment) == kPromptAbandoned) return 1;
      }
      // The name itself serves as the prompt when there is no comment.
      if (comment.empty()) comment = name;
      const std::string prompt = comment + ";";
      // The user always gives this input, also while a macro plays.
      store::OperationInput& in = store::Input();
      const int16_t mode0 = store::MacroState().mode;
      // The mode is changed for the whole input and put back right after it. No return may be
      // placed in between, or the macro would stay in this mode.
      store::MacroState().mode = store::kMacroStepsUnseen;
      store::ValueHandle got{};
      if (pick) {
        got = in.Pick(prompt.c_str(), kPickCountUser);
      } else if (mode == 1) {
        in.InputModeSet(1);
        got = in.Point(prompt.c_str(), 1);
      } else {
        in.InputModeSet(0);
        Values points;
        for (;;) {
          const store::ValueHandle p = in.Point(prompt.c_str(), 1);
          geometry::PointF w{};
          // The first input that is not a point ends the collection. The points gathered so far
          // are kept.
          if (!geometry::ValuePointGet(store::ValueListItems(p, 1, 1), w)) break;
          // Tested after the input, so a list that is exactly full can still be ended normally;
          // the message comes with the first point too many.
          if (static_cast<int>(points.size()) >= kMacroPointsMax) {
            MacroFullTell(MacroMessage("macfull2").c_str());
            break;
          }
          points.push_back(geometry::PointValueMake(w.x, w.y));
        }
        got = ListOf(points);
      }
      store::MacroState().mode = mode0;
      // Nothing given leaves the symbol as it was.
      if (store::ValueIsEmpty(got)) return 1;
      const int16_t r = pick ? MacroPickSet(name.c_str(), static_cast<int16_t>(name.size()), got)
                             : MacroDigSet(name.c_str(), static_cast<int16_t>(name.size()), got);
      // Only a symbol made just now, while recording, gets the comment. It is looked up again
      // because the earlier search found nothing and index does not point at it yet.
      if (r == 0 && !known && store::MacroRecordingNow() && SymbolIndex(name, list, &index) == list)
        m.lists[list - 1][index].comment =
            MacroCommentAdd(comment.c_str(), static_cast<int>(comment.size()));
      Result(got);
      return r;
    }
    // Item 18 appends the picks of the second name to those of the first. The second must exist;
    // if the first does not, it starts empty and receives just the second's picks. The second
    // symbol is not changed.
    case 18: {
      if (!NameArg(kAskPick, name) || !NameArg(kAskPick, other)) return 1;
      int16_t b = 0;
      if (SymbolIndex(other, kListPick, &b) != kListPick) return 1;
      store::ValueHandle a{};
      if (SymbolIndex(name, kListPick, &index) == kListPick) a = StoredValue(kListPick, index);
      const store::ValueHandle joined = store::ValueListCombine(a, StoredValue(kListPick, b));
      Result(joined);
      return MacroPickSet(name.c_str(), static_cast<int16_t>(name.size()), joined);
    }
    // Item 19 picks what lies inside a box of two corners, names the picks, and names their
    // bounding box as points.
    case 19: {
      const Values pts = PointsOf(v);
      if (store::ValueIsEmpty(At(pts, 0)) || store::ValueIsEmpty(At(pts, 1)) ||
          !NameArg(kAskPick, name) || !NameArg(kAskPoint, other))
        return 1;
      const store::ValueHandle inside =
          store::Input().BoxPick(store::kBoxInside, At(pts, 0), At(pts, 1));
      const Values elements = store::ValueListHandles(inside);
      if (elements.empty()) return 1;
      // The picks are stored before the box is measured. If no box can be made the item fails, but
      // the first name already holds the new picks.
      if (MacroPickSet(name.c_str(), static_cast<int16_t>(name.size()), inside) != 0) return 1;
      return BoxToDig(other, elements);
    }
    case 20: {
      geometry::PointF p{};
      if (!geometry::ValuePointGet(At(PointsOf(v), 0), p) || !NameArg(kAskPoint, name)) return 1;
      // The array works both ways: the point goes in through the first two places, and the corners
      // of the area found there come back in all four.
      float box[4] = {p.x, p.y, 0, 0};
      int16_t number = 0;
      if (display::AreaTableAccess(display::kAreaFindAt, nullptr, &number, nullptr, box) != 0)
        return 1;
      const store::ValueHandle corners = store::ValueListCombine(
          geometry::PointValueMake(box[0], box[1]), geometry::PointValueMake(box[2], box[3]));
      Result(corners);
      return MacroDigSet(name.c_str(), static_cast<int16_t>(name.size()), corners);
    }
    // Item 22 copies the name of one element to another of a different size. Elements of equal
    // size are refused, as are those whose size cannot be read.
    case 22: {
      const store::ValueHandle a = store::ValueListItems(At(v, 0), 1, 1);
      const store::ValueHandle b = store::ValueListItems(At(v, 1), 1, 1);
      int16_t fa = 0, ea = 0, fb = 0, eb = 0;
      if (store::ValueElementRef(a, fa, ea) != 0 || store::ValueElementRef(b, fb, eb) != 0)
        return 1;
      // Element names live in the pattern work file only.
      if (fa != 1 || fb != 1) return 1;
      const int16_t sa = ElementSizeOf(fa, ea), sb = ElementSizeOf(fb, eb);
      if (sa < 0 || sb < 0 || sa == sb) return 1;
      char label[8] = {};
      if (display::ElementNameQuery(kNameRead, label, &ea, 0, nullptr) != 0) return 1;
      display::ElementNameQuery(kNameWrite, label, &eb, 0, nullptr);
      Result(b);
      return 0;
    }
    case 21:
    case 25: {
      // Item 25 stores the value as points, item 21 as picks. In both the value is taken as given.
      const bool dig = item == 25;
      if (!NameArg(dig ? kAskPoint : kAskPick, name) || store::ValueIsEmpty(At(v, 0))) return 1;
      Result(At(v, 0));
      return dig ? MacroDigSet(name.c_str(), static_cast<int16_t>(name.size()), At(v, 0))
                 : MacroPickSet(name.c_str(), static_cast<int16_t>(name.size()), At(v, 0));
    }
    // Item 23 finds an element in a list and names the one k places on, going round at the ends.
    case 23: {
      double k = 0;
      const Values list = store::ValueListHandles(At(v, 0));
      const store::ValueHandle e = store::ValueListItems(At(v, 1), 1, 1);
      if (!NumberOf(At(v, 2), &k) || !NameArg(kAskPick, name)) return 1;
      int p = 0;
      // Stops at the first match, so an element listed twice counts from its first place. The
      // position starts at 1, which leaves 0 to mean not found.
      for (size_t i = 0; i < list.size() && p == 0; ++i)
        if (SameElement(list[i], e)) p = static_cast<int>(i + 1);
      if (p == 0) return 1;
      const int q = MacroListOffsetPosition(p, static_cast<int>(k), static_cast<int>(list.size()));
      const store::ValueHandle r = list[static_cast<size_t>(q - 1)];
      Result(r);
      return MacroPickSet(name.c_str(), static_cast<int16_t>(name.size()), r);
    }
    case 24: {
      const store::ValueHandle e = store::ValueListItems(At(v, 0), 1, 1);
      double n = 0;
      if (e.kind != store::kValueElementRef || store::ValueIsEmpty(At(v, 1)) ||
          !NumberOf(At(v, 2), &n) || !NameArg(kAskPick, name))
        return 1;
      // More than a list holds can never meet at one end.
      const double most = kMacroPointsMax;
      // Limits the number both ways and keeps its sign. Without this a large input would not fit
      // into int16_t.
      const int16_t count = static_cast<int16_t>(std::clamp(n, -most, most));
      const store::ValueHandle joined =
          count == 0 ? store::ValueEmpty() : geometry::JointNeighboursSort(e, At(v, 1), count);
      Result(joined);
      return MacroPickSet(name.c_str(), static_cast<int16_t>(name.size()), joined);
    }
    default: store::NotAvailableTell(); return 1;
  }
}

namespace {

// Holds nothing until MacroMatchMarksSet is called. Until then item 5 reports that it is not
// available and asks for no input.
MacroMatchMarksHook g_matchMarks;

// Item 5: notches along C where the elements of B cross the seam A, the
// first moved on by the number; the reference point is asked (nothing
// given: (0, -900)).
int16_t MatchMarks(const Values& v) {
  double added = 0;
  if (!NumberOf(At(v, 3), &added)) return 1;
  if (!g_matchMarks) {
    store::NotAvailableTell();
    return 1;
  }
  store::OperationInput& in = store::Input();
  in.InputModeSet(1);
  store::ValueHandle reference = store::ValueListItems(
      in.Point(messages::MessageTextGet(messages::kCategoryNotches, "aijmod1"), 1), 1, 1);
  geometry::PointF r{};
  if (!geometry::ValuePointGet(reference, r)) reference = geometry::PointValueMake(0, -900);
  return g_matchMarks(At(v, 0), At(v, 1), At(v, 2), static_cast<float>(added), reference);
}

}  // namespace

// Replaces the hook set before; an empty one makes item 5 unavailable again.
void MacroMatchMarksSet(MacroMatchMarksHook hook) { g_matchMarks = std::move(hook); }

// Items 1 to 4 find where the end of element C goes when its length is changed by the difference
// between the sums of B and A. They differ only in the direction in which the new point is sought
// from the fixed end.
int16_t MacroMatchPointCommands(int16_t item, const store::ValueHandle* values, int16_t count) {
  const Values v = Given(values, count);
  Result({});
  if (item == 5) return MatchMarks(v);
  if (item < 1 || item > 4) {
    store::NotAvailableTell();
    return 1;
  }
  // An empty list adds up to 0, so leaving out A or B means no length on that side.
  auto summed = [](store::ValueHandle list) {
    double sum = 0;
    for (const store::ValueHandle& e : store::ValueListHandles(list))
      sum += geometry::ValueLength(e);
    return sum;
  };
  const store::ValueHandle c = store::ValueListItems(At(v, 2), 1, 1);
  double turn = 0;
  if (c.kind != store::kValueElementRef || !NumberOf(At(v, 3), &turn)) return 1;
  const double la = summed(At(v, 0)), lb = summed(At(v, 1));
  const double lc = geometry::ValueLength(c);
  // The length is divided by below.
  if (lc <= 0) return 1;
  const store::ValueHandle pick = geometry::ValuePickPoint(c);
  // The two ends of C, at length 0 and at full length as seen from the pick. The first stays fixed
  // and the second is the one to be replaced.
  geometry::PointF s{}, t{};
  if (!geometry::ValuePointGet(geometry::ElementPointAlong(c, 0, pick), s) ||
      !geometry::ValuePointGet(geometry::ElementPointAlong(c, static_cast<float>(lc), pick), t))
    return 1;
  const double st = std::hypot(t.x - s.x, t.y - s.y);
  // The straight distance between the ends grows in the same proportion as the length. With A =
  // 20, B = 22, C = 50 and ends 40 apart, the length becomes 52 and the distance 40 * 52 / 50 =
  // 41.6. A result of 0 or less means A outweighs B and C together, and no point exists.
  const double radius = st * (lc + lb - la) / lc;
  if (radius <= 0) return 1;
  geometry::PointF x{};
  // Item 4 keeps the point on C itself, where C crosses the circle around the fixed end. The old
  // end is passed along to choose among several crossings.
  if (item == 4) {
    const store::ValueHandle sv = geometry::PointValueMake(s.x, s.y);
    const store::ValueHandle circle =
        geometry::CircleValueMake(kCircleByRadius, sv, {}, static_cast<float>(radius));
    if (!geometry::ValuePointGet(
            geometry::ElementIntersection(c, circle, geometry::PointValueMake(t.x, t.y)), x))
      return 1;
  } else {
    // Item 2 keeps this horizontal direction. Item 1 uses the line between the ends, turned by the
    // given degrees, and item 3 goes vertically.
    double ux = 1, uy = 0;
    if (item == 1) {
      if (st <= 0) return 1;
      const double a = std::atan2(t.y - s.y, t.x - s.x) + turn * kPi / 180.0;
      ux = std::cos(a), uy = std::sin(a);
    } else if (item == 3) {
      ux = 0, uy = 1;
    }
    const geometry::PointF p1{static_cast<float>(s.x + ux * radius),
                              static_cast<float>(s.y + uy * radius)};
    const geometry::PointF p2{static_cast<float>(s.x - ux * radius),
                              static_cast<float>(s.y - uy * radius)};
    // The direction is tried both ways from the fixed end, and the point nearer the old end wins.
    // With the fixed end at x = 0, the old end at -40 and a radius of 41.6, item 2 gives -41.6 and
    // not 41.6.
    x = std::hypot(p1.x - t.x, p1.y - t.y) <= std::hypot(p2.x - t.x, p2.y - t.y) ? p1 : p2;
  }
  store::ValueHandle r = geometry::PointValueMake(x.x, x.y);
  if (store::MacroState().mode == store::kMacroOn) MacroRecordPick(&r, kRecordMadePoint);
  Result(r);
  return 0;
}

// Items 1 and 2 change where an element counts as picked, in all pick symbols that hold it. Item 3
// changes nothing and gives the far end as the last result.
int16_t MacroPickPositionMove(int16_t item, const store::ValueHandle* values, int16_t count) {
  const Values v = Given(values, count);
  Result({});
  const store::ValueHandle e = store::ValueListItems(At(v, 0), 1, 1);
  // The test of the kind also proves that a first value exists, which the begin() + 1 in item 1
  // relies on.
  if (e.kind != store::kValueElementRef || store::MacroState().mode != store::kMacroOn) return 1;
  const float length = geometry::ValueLength(e);
  const store::ValueHandle pick = geometry::ValuePickPoint(e);
  geometry::PointF to{};
  switch (item) {
    case 1: {
      const Values pts = PointsOf(Values(v.begin() + 1, v.end()));
      // A tenth of the length along, measured with the given point. Staying off the very end
      // leaves the position on the element clearly nearer to that end.
      if (!geometry::ValuePointGet(geometry::ElementPointAlong(e, 0.1f * length, At(pts, 0)), to))
        return 1;
      break;
    }
    case 2:
      // Nine tenths from the present pick moves the position close to the other end: 45 along an
      // element of length 50.
      if (!geometry::ValuePointGet(geometry::ElementPointAlong(e, 0.9f * length, pick), to))
        return 1;
      break;
    case 3: {
      store::ValueHandle r = geometry::ElementPointAlong(e, length, pick);
      if (store::ValueIsEmpty(r)) return 1;
      Result(r);
      return 0;
    }
    default: return 1;
  }
  MacroData& m = Macro();
  if (m.counts[kListPick - 1] <= MacroListBase(kListPick)) return 1;
  int16_t wf = 0, element = 0;
  store::ValueElementRef(e, wf, element);
  bool changed = false;
  // Entries before the list's base are left alone here, as in MacroForgetInBox.
  for (int16_t i = MacroListBase(kListPick); i < m.counts[kListPick - 1]; ++i) {
    MacroSymbol& sym = m.lists[kListPick - 1][i];
    if (store::ValueIsEmpty(sym.value)) continue;
    const store::ValueHandle held = StoredValue(kListPick, i);
    Values items = store::ValueListHandles(held);
    bool here = false;
    for (store::ValueHandle& it : items) {
      if (!SameElement(it, e)) continue;
      // Only the position is new. Work file, element and the count of the old reference carry
      // over.
      it = geometry::ElementRefValueMake(wf, it.count, element, to.x, to.y);
      here = true;
    }
    if (!here) continue;
    // A list stays a list even with one item, and a bare value stays bare, so the symbol keeps its
    // shape. ListOf would turn a list of one into a bare value.
    const store::ValueHandle rebuilt =
        held.kind == store::kValueList
            ? store::ValueListAppendArray(store::ValueListCombine(store::ValueEmpty()),
                                          items.data(), static_cast<int>(items.size()))
            : items[0];
    store::ValueHandle stored{};
    // If the new value cannot be stored, the symbol keeps its old one and the search goes on.
    if (MacroNodeTable(kNodeFromHeap, &stored, rebuilt, 0) != 0) continue;
    sym.value = stored;
    MacroSymbolLabelDraw(kLabelPick, stored, i, -1);
    changed = true;
  }
  // Fails when no symbol held the element.
  return changed ? 0 : 1;
}

// Shows a text with OK and Cancel during playback. While recording, it only takes the text in and
// fails if none was given; a playing macro falls back to a standard text instead.
int16_t MacroConfirm() {
  std::string text;
  const bool got = MacroTextArg("mames2", text);
  if (!got && !store::MacroPlayingNow()) return 1;
  if (text.empty()) text = MacroMessage("mames3");
  if (!store::MacroPlayingNow()) return 0;
  const int answer =
      store::Input().MessageBoxShow(text.c_str(), MacroMessage("mames1").c_str(),
                                    platform::ui::MB_OKCANCEL | platform::ui::MB_ICONINFORMATION);
  if (answer != platform::ui::IDCANCEL) return 0;
  // Cancel moves the run to the end of this level's lines, with the cursor at the start, so the
  // commands that follow are not carried out.
  store::MacroState().currentLine = MacroLevelLineCount();
  store::MacroState().lineCursor = 0;
  return 1;
}

int16_t MacroForgetInBox(const store::ValueHandle* values, int16_t count) {
  const Values pts = PointsOf(Given(values, count));
  geometry::PointF a{}, b{};
  if (!geometry::ValuePointGet(At(pts, 0), a) || !geometry::ValuePointGet(At(pts, 1), b)) return 1;
  const Values inside =
      store::ValueListHandles(store::Input().BoxPick(store::kBoxInside, At(pts, 0), At(pts, 1)));
  // With no element inside the box the command ends here, and the point symbols below are not
  // looked at either.
  if (inside.empty()) return 1;
  MacroData& m = Macro();
  for (int16_t i = MacroListBase(kListPick); i < m.counts[kListPick - 1]; ++i) {
    MacroSymbol& sym = m.lists[kListPick - 1][i];
    if (store::ValueIsEmpty(sym.value)) continue;
    for (const store::ValueHandle& it : store::ValueListHandles(StoredValue(kListPick, i))) {
      // One element inside the box is enough to empty the whole symbol, including its picks that
      // lie elsewhere.
      if (std::any_of(inside.begin(), inside.end(),
                      [&](store::ValueHandle e) { return SameElement(e, it); })) {
        sym.value = {};
        break;
      }
    }
  }
  // The corners may be given in any order, so they are sorted before the comparison below.
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  for (int16_t i = MacroListBase(kListDig); i < m.counts[kListDig - 1]; ++i) {
    MacroSymbol& sym = m.lists[kListDig - 1][i];
    if (store::ValueIsEmpty(sym.value)) continue;
    for (const store::ValueHandle& it : store::ValueListHandles(StoredValue(kListDig, i))) {
      geometry::PointF p{};
      // A point exactly on the edge of the box is kept. As with the picks, one point inside
      // empties the whole symbol.
      if (geometry::ValuePointGet(it, p) && p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1) {
        sym.value = {};
        break;
      }
    }
  }
  display::ViewRedraw(kRedrawWhole, 0, nullptr, 0.0f);
  return 0;
}

// Hands a command to its group. The return codes of the commands are dropped and the answer is 1
// in all cases, so it says nothing about success.
int16_t MacroCommandGroupsRun(int16_t group, int16_t item, const store::ValueHandle* values,
                              int16_t count) {
  switch (group) {
    case kGroupForgetBox:
      // Other items of this group do nothing.
      if (item == kForgetBoxItem) {
        MacroForgetInBox(values, count);
        return 1;
      }
      break;
    case kGroupPoints: MacroPointCommands(item, values, count); return 1;
    case kGroupControl: MacroControlCommand(item); return 1;
    case kGroupConfirm: MacroConfirm(); return 1;
    case kGroupCombination: MacroComboCommands(item); return 1;
    case kGroupConstruct: MacroConstructCommands(item, values, count); return 1;
    case kGroupSymbols: MacroSymbolCommands(item, values, count); return 1;
    case kGroupMatch: MacroMatchPointCommands(item, values, count); return 1;
    case kGroupPickMove: MacroPickPositionMove(item, values, count); return 1;
    case kGroupTextSlots: MacroTextSlotCommands(item, values, count); return 1;
    default: break;
  }
  // No other group of the macro page holds a command.
  return 1;
}

}  // namespace macros
