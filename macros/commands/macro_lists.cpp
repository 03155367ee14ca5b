// List tables, measures, formulas and names of results.
#include "macros/commands/macro_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "formula/formula.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/last_value.h"
#include "store/environment/macro_state.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

// Bytes of one text field in the buffer handed to the panel. A table row takes two of them, the
// name and then the comment, filled up with blanks.
constexpr int kSlot = 80;
// Five pages of kTablePageRows (20) make the kTableRows (100) rows; the page index into the rows
// stays in range only while these three agree.
constexpr int kPages = 5;

// The result the measures and the formula command leave behind for MacroCommandResult.
// commandHasNumber decides whether the number or the handle counts.
store::ValueHandle commandResult{};
float commandNumber = 0;
bool commandHasNumber = false;

// Lists are numbered from 1, so callers subtract 1 to index Macro().lists and counts. A table
// number outside the first three cases means the text list.
int16_t ListOfTable(int16_t table) {
  switch (table) {
    case kTableScal: return kListScal;
    case kTableDig: return kListDig;
    case kTablePick: return kListPick;
    default: return kListText;
  }
}

// Names begin with "@", so the second byte is the one tested: "@z1" is temporary, "@w" is not.
bool Temporary(const std::string& name) { return name.size() >= 2 && name[1] == 'z'; }

void Write(const std::string& text) {
  MacroLineEdit(kEditInsert, text.c_str(), static_cast<int16_t>(text.size()));
}

// The number goes to two places: the result of this command and the store's last value.
void ResultNumber(float v) {
  commandNumber = v;
  commandHasNumber = true;
  store::LastValueSet(v);
}

// Called before the values are checked, so that a command refused later leaves an empty result and
// not the number of the command before it.
void ResultEmpty() {
  commandHasNumber = false;
  commandResult = {};
}

std::string WithAt(std::string name) { return MacroNameWithAt(std::move(name)); }

// Decides the list a named value belongs to: points and screen picks go to the DIG list, other
// kinds to the PICK list.
bool IsPoint(store::ValueHandle v) {
  return v.kind == store::kValuePoint || v.kind == store::kValueScreenPick;
}

}  // namespace

// Takes the name from the played line or from the prompt, then stores the number under it. Each
// early return leaves the scalars as they were, and the caller is not told, so a command succeeds
// even when its result was given no name.
void MacroScalarNamed(const std::string& prompt, float number, ScalarNameWritten written) {
  std::string typed;
  if (store::MacroPlayingNow()) {
    char token[kTokenMax];
    // "!" is what recording writes when the user declined to name the result; playing it back uses
    // up that token and stores nothing.
    if (MacroPlaybackToken(token, kTokenMax) <= 0 || token[0] == '!') return;
    typed = token;
  } else {
    const int16_t r = MacroPromptText(prompt.c_str(), typed);
    if (r == kPromptAbandoned) return;
    // Declining is itself recorded, so that the played line still holds one token for this
    // question and the tokens after it are not shifted.
    if (r == kPromptAlternative && typed.empty()) {
      if (store::MacroRecordingNow()) Write("! ");
      return;
    }
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    // The "@" is taken off only for the recorded line; WithAt puts it back below before the scalar
    // is set, so "@w" is recorded as "w" and stored as "@w".
    if (written == ScalarNameWritten::kWithoutAt)
      while (!typed.empty() && typed[0] == '@') typed.erase(0, 1);
    if (typed.empty() || typed == "@") return;
    if (store::MacroRecordingNow()) Write(typed + " ");
  }
  const std::string name = WithAt(typed);
  if (name == "@") return;
  MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()), number);
  MacroPaneRedraw();
}

store::ValueHandle MacroCommandResult() {
  if (commandHasNumber) return store::ValueNumberMake(commandNumber);
  return commandResult;
}

// Fills rows and shown in step: shown[r] is the index in the symbol list of the entry behind
// rows[r]. The two differ as soon as a temporary DIG or PICK entry is passed over, so
// MacroTableApply needs shown to find its way back.
std::vector<MacroTableRow> MacroTableRows(int16_t table, std::vector<int16_t>* shown) {
  std::vector<MacroTableRow> rows;
  if (shown) shown->clear();
  const int16_t list = ListOfTable(table);
  MacroData& m = Macro();
  // Starts at MacroListBase, so entries before it are not listed, and stops at 100 rows even when
  // the list is longer.
  for (int16_t i = MacroListBase(list); i < m.counts[list - 1] && rows.size() < kTableRows; ++i) {
    const MacroSymbol& s = m.lists[list - 1][i];
    const std::string name = MacroSymbolName(s);
    if ((list == kListDig || list == kListPick) && Temporary(name)) continue;
    rows.push_back({name, MacroCommentText(s.comment), s.scalar});
    if (shown) shown->push_back(i);
  }
  return rows;
}

// Works in two steps around kept, the number of rows up to the last named one. With three shown
// entries and only the first row named, kept is 1 and the second and third entries are cleared;
// with five named rows the fourth and fifth are appended.
void MacroTableApply(int16_t table, const std::vector<MacroTableRow>& rows,
                     const std::vector<int16_t>& shown) {
  const int16_t list = ListOfTable(table);
  MacroData& m = Macro();
  // find_first_not_of gives npos for an empty string too, so empty and all-blank texts are treated
  // alike.
  auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  size_t kept = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    if (!blank(rows[r].name)) kept = r + 1;
  for (size_t r = 0; r < shown.size(); ++r) {
    MacroSymbol& s = m.lists[list - 1][shown[r]];
    if (r >= kept) {
      // The entry is emptied in place and not taken out, because the remaining indexes in shown
      // would otherwise point at the wrong symbols.
      s = MacroSymbol{};
      continue;
    }
    const MacroTableRow& row = rows[r];
    // An unnamed row with a named one somewhere below it keeps its old name; only the unnamed rows
    // at the end remove entries.
    if (!blank(row.name)) {
      const std::string name = WithAt(row.name);
      MacroSymbolNameSet(s, name.data(), static_cast<int>(name.size()));
    }
    // A comment is added only when its text differs from the present one, so confirming an
    // unchanged table adds none. A blanked comment leaves the old one in place.
    if (!blank(row.comment) && row.comment != MacroCommentText(s.comment))
      s.comment = MacroCommentAdd(row.comment.data(), static_cast<int>(row.comment.size()));
    if (list == kListScal) {
      // A value changed by hand is the one the file keeps from now on.
      if (row.value != s.scalar) s.savedKept = false;
      s.scalar = row.value;
    }
  }
  // Rows past the shown entries are new. Unnamed ones among them are skipped and use up no entry.
  for (size_t r = shown.size(); r < kept; ++r) {
    const MacroTableRow& row = rows[r];
    if (blank(row.name)) continue;
    const int16_t i = MacroListAppend(list);
    // A negative index means the list took no further entry, so the rows that follow are not
    // tried.
    if (i < 0) break;
    MacroSymbol& s = m.lists[list - 1][i];
    const std::string name = WithAt(row.name);
    MacroSymbolNameSet(s, name.data(), static_cast<int>(name.size()));
    if (!blank(row.comment))
      s.comment = MacroCommentAdd(row.comment.data(), static_cast<int>(row.comment.size()));
    if (list == kListScal) s.scalar = row.value;
  }
}

// Edits a copy of the rows page by page. The symbols change only through the single
// MacroTableApply at the end, so cancelling on a later page also drops what was typed on the
// earlier ones.
int16_t MacroListTableEdit(int16_t table) {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return 1;
  std::vector<int16_t> shown;
  std::vector<MacroTableRow> rows = MacroTableRows(table, &shown);
  // The scalar table has extra conditions: it is not shown at a depth above 0, and while a macro
  // plays it is shown only if at least one scalar has a comment. Both cases count as success.
  if (table == kTableScal) {
    if (s.depth > 0) return 0;
    if (s.runState == store::kMacroPlaying) {
      const bool commented = std::any_of(rows.begin(), rows.end(),
                                         [](const MacroTableRow& r) { return !r.comment.empty(); });
      if (rows.empty() || !commented) return 0;
    }
  }
  // Padded to the full 100 so that every page has its 20 rows to index. The unnamed rows this adds
  // at the end are ignored by MacroTableApply.
  rows.resize(kTableRows);
  static const char* forms[4] = {"mac$scl2", "mac$dig2", "mac$pik2", "mac$txt2"};
  const char* form = forms[std::clamp<int16_t>(table, 1, 4) - 1];
  // The facility is off while the panel runs and is switched on again after the loop. A return
  // placed in between would leave it off.
  s.mode = store::kMacroOff;
  int page = 0;
  int16_t result = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    char texts[2 * kTablePageRows * kSlot];
    float numbers[kTablePageRows] = {};
    // Blanks first, because the copies below write neither padding nor a closing zero; each is cut
    // at 80 bytes so that it cannot run into the next field.
    std::memset(texts, ' ', sizeof texts);
    for (int r = 0; r < kTablePageRows; ++r) {
      const MacroTableRow& row = rows[static_cast<size_t>(page * kTablePageRows + r)];
      std::memcpy(texts + (2 * r) * kSlot, row.name.data(),
                  std::min(row.name.size(), size_t{kSlot}));
      std::memcpy(texts + (2 * r + 1) * kSlot, row.comment.data(),
                  std::min(row.comment.size(), size_t{kSlot}));
      numbers[r] = row.value;
    }
    int16_t choices[2] = {};
    const int16_t answer = display::PanelDialogRun(
        form, 0, 1, texts, 2, numbers, table == kTableScal ? 2 : 0, choices,
        {2 * kTablePageRows, static_cast<int16_t>(table == kTableScal ? kTablePageRows : 0), 2});
    // Leaves before the fields are read back, so the typed texts are lost together with the local
    // rows.
    if (answer == 4 || answer == 0) {
      result = 1;
      break;
    }
    // The page is read back before the answer is looked at, so turning the page keeps its edits.
    for (int r = 0; r < kTablePageRows; ++r) {
      MacroTableRow& row = rows[static_cast<size_t>(page * kTablePageRows + r)];
      // A field ends at its first zero, or at 80 bytes, and loses its trailing blanks, which
      // undoes the padding made for the panel.
      auto slot = [&](int k) {
        std::string t(texts + k * kSlot, kSlot);
        t = t.substr(0, t.find('\0'));
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
      };
      row.name = slot(2 * r).substr(0, kMacroSymbolBytes);
      row.comment = slot(2 * r + 1).substr(0, kMacroCommentChars);
      if (table == kTableScal) row.value = numbers[r];
    }
    // Turning back on the first page, or on from the last, shows the same page again.
    if (answer == 1) {
      page = std::max(0, page - 1);
      continue;
    }
    if (answer == 2) {
      page = std::min(kPages - 1, page + 1);
      continue;
    }
    MacroTableApply(table, rows, shown);
    break;
  }
  s.mode = store::kMacroOn;
  return result;
}

// Gathers the values, computes one number according to the measure, keeps it as the command's
// result and then asks for a scalar name. Values that do not fit return 1 before a result is set
// or a name is asked.
int16_t MacroMeasureCommand(int16_t measure, const store::ValueHandle* values, int16_t count) {
  // The values in the order they were given: a step that collects two
  // points hands them over as one list, which counts as its items.
  std::vector<store::ValueHandle> given;
  for (int i = 0; values && i < count; ++i) {
    if (values[i].kind != store::kValueList) {
      given.push_back(values[i]);
      continue;
    }
    for (const store::ValueHandle& item : store::ValueListHandles(values[i])) given.push_back(item);
  }
  // A value that was not given comes back as an empty handle, so the checks in each case refuse it
  // and no index runs past the end.
  auto value = [&](size_t i) { return i < given.size() ? given[i] : store::ValueHandle{}; };
  ResultEmpty();
  float number = 0;
  auto elementKind = [](store::ValueHandle v) { return geometry::ValueGeomGet(v).kind; };
  auto point = [](store::ValueHandle v, geometry::PointF& p) {
    return geometry::ValuePointGet(v, p);
  };
  geometry::PointF a{}, b{}, c{};
  switch (measure) {
    case 1: {
      const int16_t k = elementKind(value(0));
      if (k != store::kValueLine && k != store::kValueArc && k != store::kValueCurve &&
          k != store::kValuePolyline)
        return 1;
      number = geometry::ValueLength(value(0));
      break;
    }
    case 2:
    case 3:
    case 4:
      if (!point(value(0), a) || !point(value(1), b)) return 1;
      // For the points (1,2) and (4,6) measure 2 gives 5, measure 3 gives 3 and measure 4 gives 4.
      number = measure == 2   ? std::hypot(b.x - a.x, b.y - a.y)
               : measure == 3 ? std::fabs(b.x - a.x)
                              : std::fabs(b.y - a.y);
      break;
    case 5: {
      if (!point(value(0), a) || !point(value(1), b) || !point(value(2), c)) return 1;
      // The angle at the first point, turned counterclockwise from the second to the third and
      // brought into 0 up to but not including 360. With a (0,0), b (1,0) and c (0,-1) the
      // difference is -90, which becomes 270.
      double angle = std::atan2(c.y - a.y, c.x - a.x) - std::atan2(b.y - a.y, b.x - a.x);
      angle = angle * 180.0 / 3.14159265358979323846;
      while (angle < 0) angle += 360.0;
      while (angle >= 360.0) angle -= 360.0;
      number = static_cast<float>(angle);
      break;
    }
    case 6: number = store::DrawAttrsCurrent().size; break;
    // Counts the items of a named symbol: the count of a list, 1 for a single value, 0 for an
    // empty one. An empty name ends the command with 0 but without a number. Scalars are refused.
    case 7: {
      std::string name;
      const int16_t r = MacroPromptText(MacroMessage("maeinf7").c_str(), name);
      if (r == kPromptAbandoned) return 1;
      if (name.empty()) return 0;
      name = WithAt(name);
      if (store::MacroRecordingNow()) Write(name + " ");
      int16_t index = 0;
      const int16_t list =
          MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()), kListAll, &index);
      if (list < 0 || list == kListScal) return 1;
      const store::ValueHandle v = Macro().lists[list - 1][index].value;
      number = store::ValueIsEmpty(v) ? 0 : v.kind == store::kValueList ? v.count : 1;
      break;
    }
    case 8: {
      // Measures between the feet of two points on the element, not between the points themselves.
      // On a line or polyline it is the straight distance between the feet, on a curve the length
      // of the part between them.
      const int16_t k = elementKind(value(0));
      if ((k != store::kValueLine && k != store::kValuePolyline && k != store::kValueCurve) ||
          !point(value(1), a) || !point(value(2), b))
        return 1;
      const store::ValueHandle f1 = geometry::ElementFootPoint(value(0), value(1), value(1));
      const store::ValueHandle f2 = geometry::ElementFootPoint(value(0), value(2), value(2));
      if (!point(f1, a) || !point(f2, b)) return 1;
      if (k == store::kValueCurve) {
        // Along the curve: the part between the two feet.
        const float la =
            geometry::ValueLength(geometry::ValuePartBetween(value(0), f1, f1, f2, f2));
        number = la;
      } else {
        number = std::hypot(b.x - a.x, b.y - a.y);
      }
      break;
    }
    default: return 1;
  }
  ResultNumber(number);
  // Indexed by the measure, so entry 0 only fills the place. Measure 8 shares the prompt of
  // measure 1, and measure 7 uses "maeinf8" here because "maeinf7" has already asked for its
  // symbol.
  static const char* keys[9] = {"",        "maeinf1", "maeinf2", "maeinf3", "maeinf4",
                                "maeinf5", "maeinf6", "maeinf8", "maeinf1"};
  MacroScalarNamed(MacroMessage(keys[measure]), number, ScalarNameWritten::kWithoutAt);
  return 0;
}

// Item 1 reads one property of an element by its number. Item 2 adds up the lengths of the chain's
// items in order until one meets the crossing element, of which only the part up to the meeting
// point is added.
int16_t MacroChainMeasure(int16_t item, const store::ValueHandle* values, int16_t count) {
  auto value = [&](int i) { return i < count && values ? values[i] : store::ValueHandle{}; };
  ResultEmpty();
  if (item == 1) {
    // Taking the first item lets a list holding the element serve as well as the element itself.
    const store::ValueHandle e = store::ValueListItems(value(0), 1, 1);
    if (e.kind != store::kValueElementRef || value(1).kind != store::kValueNumber) return 1;
    const int n = static_cast<int>(store::ValueNumberGet(value(1)));
    int16_t kind = 0, size = 0, colour = 0, lineKind = 0;
    geometry::ValueElementInfoGet(e, kind, size, colour, lineKind);
    float number = 0;
    switch (n) {
      case 1: number = kind; break;
      case 2: number = size; break;
      case 3: number = colour; break;
      case 4: number = lineKind; break;
      default: return 1;
    }
    ResultNumber(number);
    MacroScalarNamed(MacroMessage("macom43"), number);
    return 0;
  }
  if (item == 2) {
    const std::vector<store::ValueHandle> chain = store::ValueListHandles(value(0));
    const store::ValueHandle crossing = store::ValueListItems(value(1), 1, 1);
    if (chain.empty() || crossing.kind != store::kValueElementRef ||
        value(2).kind != store::kValueNumber)
      return 1;
    const int direction = static_cast<int>(store::ValueNumberGet(value(2)));
    if (direction < 1 || direction > 4) return 1;
    float total = 0;
    // Counted from 1. It stays 0 when no item meets the crossing, and the total is then the length
    // of the whole chain.
    int position = 0;
    for (size_t i = 0; i < chain.size(); ++i) {
      const store::ValueHandle it = chain[i];
      if (it.kind != store::kValueElementRef) return 1;
      const store::ValueHandle x =
          geometry::ElementIntersection(it, crossing, geometry::ValuePickPoint(it));
      geometry::PointF px{};
      // The point has to pass the test on both elements; otherwise the item is added at full
      // length and the search goes on.
      if (geometry::ValuePointGet(x, px) && geometry::ValuePointAlongTest(it, x) == 1 &&
          geometry::ValuePointAlongTest(crossing, x) == 1) {
        // The item's end in the given direction: the end nearer a point far
        // that way (1 up, 2 down, 3 left, 4 right).
        geometry::PointF a{}, b{};
        geometry::ValueGeomEnds(geometry::ValueGeomGet(it), a, b);
        geometry::PointF e = a;
        switch (direction) {
          case 1: e = a.y >= b.y ? a : b; break;
          case 2: e = a.y <= b.y ? a : b; break;
          case 3: e = a.x <= b.x ? a : b; break;
          default: e = a.x >= b.x ? a : b; break;
        }
        const store::ValueHandle end = geometry::PointValueMake(e.x, e.y);
        // For an item from (0,0) to (10,0) crossed at x = 4, direction 3 starts at the left end
        // and adds 4, direction 4 starts at the right end and adds 6. After items of length 5 and
        // 7, direction 3 gives a total of 16 at position 3.
        total += geometry::ValueLength(geometry::ValuePartBetween(it, end, end, x, x));
        position = static_cast<int>(i + 1);
        break;
      }
      total += geometry::ValueLength(it);
    }
    ResultNumber(total);
    // Two names are asked, the length first and the position second; a played line has to hold its
    // tokens in this order.
    MacroScalarNamed(MacroMessage("maeinf21", 0), total);
    MacroScalarNamed(MacroMessage("maeinf21", 1), static_cast<float>(position));
    return 0;
  }
  return 1;
}

// The result is emptied before the evaluation and set only when the status is 0. While recording,
// the text goes into the line whatever the status, except when it begins with "\end" or "\start".
int16_t MacroFormulaCommand(const char* text, int16_t length) {
  std::string formulaText;
  if (text == nullptr || length <= 0) {
    if (MacroPromptText(MacroMessage("maform1").c_str(), formulaText) != kPromptTyped) return 1;
  } else {
    formulaText.assign(text, static_cast<size_t>(length));
  }
  ResultEmpty();
  float result = 0;
  const int16_t status =
      formula::FormulaEvaluate(formulaText.c_str(), static_cast<int16_t>(formulaText.size()),
                               &result, {formula::kFormulaNamesMacro});
  if (status == 0) ResultNumber(result);
  if (store::MacroRecordingNow() && formulaText.rfind("\\end", 0) != 0 &&
      formulaText.rfind("\\start", 0) != 0) {
    Write(formulaText + " ");
    MacroPaneRedraw();
  }
  return status;
}

// Accepts "name", which names the last result, or "name=other", which copies the value of another
// DIG or PICK symbol. The type of the first item chooses the list, and a symbol of that name
// already in the list is overwritten.
int16_t MacroSymbolAssign(int16_t item, store::ValueHandle lastResult) {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return 1;
  const bool playing = store::MacroPlayingNow();
  if (item == 2 && playing) return 0;
  std::string name;
  if (MacroPromptText(MacroMessage("maclet1").c_str(), name) == kPromptAbandoned) return 1;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (!name.empty() && name[0] != '@') name = "@" + name;
  const bool recording = store::MacroRecordingNow();
  if (recording) {
    // An abandoned name is not recorded at all, but an empty one is written as "!" before the
    // command gives up.
    if (name.empty()) name = "!";
    Write(name + " ");
    MacroPaneRedraw();
    if (name == "!") return 1;
  }
  if (name.empty()) return 1;
  store::ValueHandle value = lastResult;
  // "@a=b" is split into "@a" and "@b": the value then comes from the symbol @b and lastResult is
  // not used.
  const size_t equals = name.find('=');
  if (equals != std::string::npos) {
    std::string other = name.substr(equals + 1);
    if (other.empty() || other[0] != '@') other = "@" + other;
    name = name.substr(0, equals);
    int16_t index = 0;
    const int16_t list =
        MacroSymbolFind(other.c_str(), static_cast<int16_t>(other.size()), kListAll, &index);
    if (list != kListDig && list != kListPick) return 1;
    store::ValueHandle back{};
    // Symbols hold their values in the macro's own node table. The value is brought to the heap
    // here so that it can be examined like lastResult, and goes back through kNodeFromHeap when it
    // is stored.
    MacroNodeTable(kNodeToHeap, &back, Macro().lists[list - 1][index].value, 0);
    value = back;
  }
  // Cut before the search, so that the name looked up is the same as the one stored.
  name = name.substr(0, kMacroSymbolBytes);
  std::string comment;
  if (item == 2 && recording && equals == std::string::npos) {
    if (MacroPromptText(MacroMessage("maclet2").c_str(), comment) == kPromptAbandoned) return 1;
    if (comment.empty()) comment = name;
  }
  if (store::ValueIsEmpty(value)) return 1;
  // A list is judged by its first item alone: one that begins with a point goes to the DIG list as
  // a whole.
  const store::ValueHandle first = store::ValueListItems(value, 1, 1);
  const int16_t list = IsPoint(first) ? kListDig : kListPick;
  int16_t index = 0;
  // Only the chosen list is accepted as a match, so a symbol found elsewhere does not stop a new
  // entry from being appended.
  if (MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()), list, &index) != list) {
    index = MacroListAppend(list);
    if (index < 0) return 1;
  }
  MacroSymbol& sym = Macro().lists[list - 1][index];
  MacroSymbolNameSet(sym, name.data(), static_cast<int>(name.size()));
  store::ValueHandle stored{};
  MacroNodeTable(kNodeFromHeap, &stored, value, 0);
  sym.value = stored;
  MacroSymbolLabelDraw(list == kListDig ? kLabelDig : kLabelPick, stored, index, -1);
  if (item == 2 && recording && list == kListPick && !comment.empty())
    sym.comment = MacroCommentAdd(comment.data(), static_cast<int>(comment.size()));
  return 0;
}

}  // namespace macros
