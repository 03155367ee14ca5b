// Recording values into the macro and binding produced values while
// playing; the symbols' labels in the views.
#include "macros/record/macro_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <cstdlib>

#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

constexpr int16_t kDigColour = 3;
constexpr int16_t kWorldToPixels = 1;  // the mode of ViewWorldToScreen
constexpr int16_t kPickColour = 5;

// The text goes in as it is. Callers add the blank at its end themselves, since that blank
// separates the tokens when the line is played.
void Write(const std::string& text) {
  MacroLineEdit(kEditInsert, text.c_str(), static_cast<int16_t>(text.size()));
}

void RedrawUnlessInternal() {
  if (store::MacroState().internalRun == 0) MacroPaneRedraw();
}

// The list a kind of value is kept in.
int16_t ListOf(int16_t kind) {
  switch (kind) {
    case kRecordPick:
    case kRecordMadeElement: return kListPick;
    case kRecordText:
    case kRecordMadeText: return kListText;
    case kRecordScalar: return kListScal;
    default: return kListDig;
  }
}

// The entry named `name` in the list from the level base, appended when
// absent; -1 when the list is full.
int16_t EntryOf(int16_t list, const std::string& name, bool* added) {
  *added = false;
  MacroData& m = Macro();
  // Only entries from the level base on are compared, so a called macro gets an entry of its own
  // even when its caller has one of the same name. The comparison is exact, unlike the scalar
  // search, which also accepts another case.
  for (int16_t i = MacroListBase(list); i < m.counts[list - 1]; ++i)
    if (MacroSymbolName(m.lists[list - 1][i]) == name) return i;
  const int16_t i = MacroListAppend(list);
  if (i < 0) return -1;
  MacroSymbolNameSet(m.lists[list - 1][i], name.data(), static_cast<int>(name.size()));
  *added = true;
  return i;
}

void Keep(int16_t list, int16_t index, store::ValueHandle value) {
  MacroSymbol& s = Macro().lists[list - 1][index];
  if (list == kListScal) {
    // A scalar keeps just its number in the entry; no node is stored for it and no label is drawn.
    s.scalar = store::ValueNumberGet(value);
    return;
  }
  store::ValueHandle stored{};
  // The entry keeps the handle that MacroNodeTable gives, not the caller's. Readers have to turn
  // it back with kNodeToHeap, as the label drawing and MacroSymbolValue do.
  MacroNodeTable(kNodeFromHeap, &stored, value, 0);
  s.value = stored;
  if (list == kListDig) MacroSymbolLabelDraw(kLabelDig, stored, index, -1);
  if (list == kListPick) MacroSymbolLabelDraw(kLabelPick, stored, index, -1);
}

std::string WithAt(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // A name of blanks only is empty by now and stays empty, without an "@", so callers can test for
  // "no name given". The cut comes last, so the "@" counts towards the length.
  if (!name.empty() && name[0] != '@') name = "@" + name;
  if (name.size() > static_cast<size_t>(kMacroSymbolBytes)) name.resize(kMacroSymbolBytes);
  return name;
}

// A value a command produced: named automatically while recording, bound
// to the recorded name while playing.
int16_t Produced(store::ValueHandle* value, int16_t kind) {
  MacroData& m = Macro();
  const int16_t list = kind == kRecordMadeElement ? kListPick
                       : kind == kRecordMadeText  ? kListText
                                                  : kListDig;
  std::string name;
  const bool recording = store::MacroState().runState == store::kMacroRecording;
  if (recording) {
    const char* prefix = kind == kRecordMadeElement ? "@zp"
                         : kind == kRecordMadeText  ? "@zt"
                                                    : "@zd";
    const int16_t counter =
        kind == kRecordMadePoint || kind == kRecordResultPoint ? m.digCounter : m.pickCounter;
    name = prefix + std::to_string(counter);
  } else {
    char token[kTokenMax];
    int16_t length = 0;
    while (MacroLineCurrentGet(token, &length) == 1) {}
    // The shortest usable token is ">", "@" and one letter. A shorter one, such as "!" or the end
    // of the line, binds nothing and is not an error.
    if (length < 3) return 0;
    // The first character is the ">" that recording put before the name; it is dropped here.
    name.assign(token + 1, static_cast<size_t>(length - 1));
    name = WithAt(name);
  }
  bool added = false;
  const int16_t index = EntryOf(list, name, &added);
  if (index < 0) return 1;
  // A counter moves only when a new entry was made. With digCounter at 4 a produced point is named
  // "@zd4", and the counter then stands at 5 for the next one.
  if (added && recording) {
    if (list == kListDig) ++m.digCounter;
    if (list == kListPick) ++m.pickCounter;
  }
  if (added && list == kListText) ++m.textCounter;
  Keep(list, index, *value);
  if (recording) {
    Write(">" + name + " ");
    RedrawUnlessInternal();
  }
  return 0;
}

}  // namespace

char MacroSideLetter(store::ValueHandle pick) {
  const store::ValueHandle item = store::ValueListItems(pick, 1, 1);
  if (item.kind != store::kValueElementRef) return 0;
  const geometry::ValueGeom g = geometry::ValueGeomGet(item);
  if (g.kind != store::kValueLine && g.kind != store::kValueArc && g.kind != store::kValueCurve &&
      g.kind != store::kValuePolyline)
    return 0;
  geometry::PointF a{}, b{};
  geometry::ValueGeomEnds(g, a, b);
  // The pick position: the reference's second record.
  store::ValueRecord r{};
  // Without a readable position there is no side to tell, and the result is 0 as for elements
  // without ends. Callers then write the name without a letter.
  if (store::ValueRecordRead(item, 2, r.data(), 1) != 0) return 0;
  float px = 0, py = 0;
  store::ValueRecordToPoint(r.data(), px, py);
  // The pick is compared with the middle between the ends, along the direction in which they lie
  // further apart. For ends (0,0) and (2,10) and a pick at (1,8) the height decides: 8 is above 5,
  // so the letter is U. When both distances are equal, left and right are used.
  const float mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
  if (std::fabs(b.y - a.y) > std::fabs(b.x - a.x)) return py >= my ? 'U' : 'D';
  return px >= mx ? 'R' : 'L';
}

int16_t MacroRecordPick(store::ValueHandle* value, int16_t kind) {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn || value == nullptr) return 0;
  // Kinds below zero are values a command has made. They are handled while playing too, because
  // their names stand in the line as tokens that have to be read off; the other kinds matter only
  // while recording.
  if (kind < 0) {
    if (s.runState == store::kMacroSuspended || s.runState == store::kMacroWaiting) return 0;
    return Produced(value, kind);
  }
  if (s.runState != store::kMacroRecording) return 0;
  MacroData& m = Macro();
  const int16_t list = ListOf(kind);
  // A value that already has a symbol is written under it.
  if (kind != kRecordScalar) {
    int16_t index = 0;
    // A negative result means that the value has no symbol yet, 0 that it is the whole value of
    // one, and a higher number that it is that item of it.
    const int16_t n = MacroValueSymbolFind(*value, list, &index);
    if (n >= 0) {
      if (list == kListDig) return 0;
      const MacroSymbol& sym = m.lists[list - 1][index];
      const std::string name = MacroSymbolName(sym);
      if (list == kListPick) {
        if (name.size() < 2) return 1;
        // The side has to be read from the value as it was picked, before *value is replaced by
        // the stored one further down.
        const char side = MacroSideLetter(*value);
        store::ValueHandle back{};
        // For a whole value the first item is fetched. The caller's value is replaced only when
        // something came back.
        MacroNodeTable(kNodeToHeap, &back, sym.value, static_cast<int16_t>(n == 0 ? 1 : n));
        const store::ValueHandle first = store::ValueListItems(*value, 1, 1);
        int16_t elementKind = 0;
        {
          const geometry::ValueGeom g = geometry::ValueGeomGet(first);
          elementKind = g.kind;
        }
        std::string token;
        if (elementKind == store::kValueText)
          token = name;
        else
          token = "@" + std::string(side ? 1 : 0, side) + name.substr(1);
        // Name, side and item together make the token: item 2 of "@p1", picked near its upper end,
        // is written "@Up1:2". A text element goes without the side letter.
        if (n != 0) token += ":" + std::to_string(n);
        if (!store::ValueIsEmpty(back)) *value = back;
        Write(token + " ");
      } else {
        Write(name + " ");
      }
      MacroPaneRedraw();
      return 0;
    }
  }
  // A new symbol: its name from the pending names, or asked.
  std::string name;
  bool fromPending = false;
  char pending[kMacroSymbolBytes + 1] = {};
  // A pending name is used before the user is asked. Such a name is not written into the line at
  // the end of this method.
  if (MacroPendingTake(pending)) {
    name = pending;
    fromPending = true;
  } else {
    if (MacroPromptText(MacroMessage("mafio1").c_str(), name) == kPromptAbandoned) return 1;
  }
  name = WithAt(name);
  if (name.empty()) {
    if (kind == kRecordPoint || kind == kRecordScalar) {
      // No name: the value is asked again when the macro plays.
      Write("! ");
      RedrawUnlessInternal();
      return 0;
    }
    // A pick or another value without a name gets one from its list and the number of entries
    // counted so far: with three picks held it becomes "@pz3".
    static const char* defaults[4] = {"@dz", "@pz", "@tz", "@sz"};
    name = defaults[list - 1] + std::to_string(m.counts[list - 1]);
  }
  bool added = false;
  int16_t index = EntryOf(list, name, &added);
  if (index < 0) return 1;
  Keep(list, index, *value);
  if (kind >= kRecordDig) {
    std::string comment;
    if (MacroPromptText(MacroMessage("maclet2").c_str(), comment) == kPromptAbandoned) return 1;
    // The name stands in for an empty comment because MacroSymbolValue shows the comment as its
    // prompt when the symbol has no value. A scalar is asked for by MacroScalarGet with a question
    // of its own and may stay without one.
    if (comment.empty() && kind != kRecordScalar) comment = name;
    m.lists[list - 1][index].comment =
        MacroCommentAdd(comment.data(), static_cast<int>(comment.size()));
  }
  if (!fromPending) {
    if (kind == kRecordPoint) {
      // A point is written with ">" before its name, the same form Produced writes; the other
      // kinds are written by name, a pick with its side letter after the "@".
      Write(">" + name + " ");
    } else {
      std::string token = name;
      if (kind == kRecordPick) {
        const char side = MacroSideLetter(*value);
        if (side) token = "@" + std::string(1, side) + name.substr(1);
      }
      Write(token + " ");
    }
    MacroPaneRedraw();
  }
  return 0;
}

int16_t MacroScalarArg(float number) {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return 0;
  if (s.runState == store::kMacroRecording) {
    store::ValueHandle v = store::ValueNumberMake(number);
    return MacroRecordPick(&v, kRecordScalar);
  }
  if (s.runState != store::kMacroRunToStop && s.runState != store::kMacroPlaying) return 0;
  char token[kTokenMax];
  int16_t length = 0;
  while (MacroLineCurrentGet(token, &length) == 1) {}
  // A token of one character is the "!" that recording writes for a scalar without a name. There
  // is nothing to store the number under, so it is passed over without an error.
  if (length <= 1) return 0;
  const std::string name = WithAt(std::string(token, static_cast<size_t>(length)));
  MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()), number);
  return 0;
}

int16_t MacroSymbolLabelDraw(int16_t mode, store::ValueHandle stored, int16_t index,
                             int16_t colour) {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return 0;
  MacroData& m = Macro();
  auto drawAt = [&](geometry::PointF p, const std::string& text, int16_t c) {
    int16_t screen[2] = {};
    // The label is lifted by 0.2 in world units, which changes with the zoom, and the 12 pixels
    // below are taken off after the conversion, so they stay the same at any zoom.
    p.y += 0.2f;
    display::ViewWorldToScreen(kWorldToPixels, &p, screen);
    display::ScreenTextAt(text.c_str(), static_cast<int16_t>(text.size()), screen[0],
                          static_cast<int16_t>(screen[1] - 12), c);
  };
  auto label = [&](int16_t list, int16_t i, store::ValueHandle v, int16_t c) {
    if (i < 0 || i >= m.counts[list - 1] || store::ValueIsEmpty(v)) return;
    std::string name = MacroSymbolName(m.lists[list - 1][i]);
    // The "@" is left out and at most seven characters are shown: "@corner123" is labelled
    // "corner1".
    if (name.size() > 1) name = name.substr(1, 7);
    store::ValueHandle onHeap{};
    if (MacroNodeTable(kNodeToHeap, &onHeap, v, 0) != 0) return;
    const std::vector<store::ValueHandle> items = store::ValueListHandles(onHeap);
    for (size_t k = 0; k < items.size(); ++k) {
      // Only a value with several items gets numbers, counted from 1 as in the tokens, so the
      // label "p1:2" shows what to write after the "@".
      const std::string text = items.size() > 1 ? name + ":" + std::to_string(k + 1) : name;
      geometry::PointF p{};
      if (list == kListDig) {
        // For points the first item that is not one ends the labelling. For picks an item without
        // a readable position is only passed over, and the later ones are still drawn.
        if (!geometry::ValuePointGet(items[k], p)) break;
      } else {
        store::ValueRecord r{};
        if (items[k].kind != store::kValueElementRef ||
            store::ValueRecordRead(items[k], 2, r.data(), 1) != 0)
          continue;
        store::ValueRecordToPoint(r.data(), p.x, p.y);
      }
      drawAt(p, text, c);
    }
  };
  switch (mode) {
    case kLabelDig:
      if (s.digLabels) label(kListDig, index, stored, colour < 0 ? kDigColour : colour);
      return 0;
    case kLabelPick:
      if (s.pickLabels) label(kListPick, index, stored, colour < 0 ? kPickColour : colour);
      return 0;
    case kLabelsAll:
      if (s.digLabels)
        for (int16_t i = MacroListBase(kListDig); i < m.counts[kListDig - 1]; ++i)
          label(kListDig, i, m.lists[kListDig - 1][i].value, kDigColour);
      if (s.pickLabels)
        for (int16_t i = MacroListBase(kListPick); i < m.counts[kListPick - 1]; ++i)
          label(kListPick, i, m.lists[kListPick - 1][i].value, kPickColour);
      return 0;
    default: return 1;
  }
}

}  // namespace macros

namespace macros {
namespace {

int16_t SymbolSet(int16_t list, const char* name, int16_t length, store::ValueHandle value) {
  if (store::MacroState().mode != store::kMacroOn || name == nullptr || length <= 0) return 1;
  const std::string n = WithAt(std::string(name, static_cast<size_t>(length)));
  // WithAt gives an empty name for blanks only, so a length above zero is not enough to know that
  // there is a name.
  if (n.empty()) return 1;
  bool added = false;
  const int16_t index = EntryOf(list, n, &added);
  if (index < 0) return 1;
  Keep(list, index, value);
  return 0;
}

}  // namespace

int16_t MacroPickSet(const char* name, int16_t length, store::ValueHandle value) {
  return SymbolSet(kListPick, name, length, value);
}

int16_t MacroDigSet(const char* name, int16_t length, store::ValueHandle value) {
  return SymbolSet(kListDig, name, length, value);
}

int16_t MacroScalarPrompt(int16_t mode, const char* text, int16_t length, float* value) {
  if (mode == kScalarRead) {
    if (text == nullptr || length <= 0) return 1;
    const std::string n = WithAt(std::string(text, static_cast<size_t>(length)));
    int16_t index = 0;
    // Reading never asks the user: a name that is not held gives 1, and *value is left as it was.
    if (MacroSymbolFind(n.c_str(), static_cast<int16_t>(n.size()), kListScal, &index) != kListScal)
      return 1;
    if (value) *value = Macro().lists[kListScal - 1][index].scalar;
    return 0;
  }
  std::string typed;
  // In the other modes the user types a name, not a number, and the number passed in *value is
  // stored under it; without a value pointer it is 0.
  if (MacroPromptText(text ? text : "", typed) != kPromptTyped || typed.empty()) return 1;
  if (store::MacroRecordingNow()) {
    Write(typed + " ");
    RedrawUnlessInternal();
  }
  const std::string n = WithAt(typed);
  return MacroScalarSet(n.c_str(), static_cast<int16_t>(n.size()), value ? *value : 0.0f);
}

}  // namespace macros

namespace macros {
namespace {

// What MacroSymbolValue was asked for and could not give, kept until MacroSymbolWaitBind gets the
// user's value. There is just one record, so a second request replaces the first.
struct Waiting {
  bool active = false;
  int16_t list = 0;
  std::string name;
} waiting;

// The pick moved to the element's end on the side the letter names.
store::ValueHandle PickAtSide(store::ValueHandle ref, int16_t side) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(ref);
  if (g.kind != store::kValueLine && g.kind != store::kValueArc && g.kind != store::kValueCurve &&
      g.kind != store::kValuePolyline)
    return ref;
  geometry::PointF a{}, b{};
  geometry::ValueGeomEnds(g, a, b);
  // Codes 1 to 4 mean the upper, lower, left and right end. When both ends lie equally far in that
  // direction the first one is taken.
  geometry::PointF end = a;
  switch (side) {
    case 1: end = a.y >= b.y ? a : b; break;
    case 2: end = a.y <= b.y ? a : b; break;
    case 3: end = a.x <= b.x ? a : b; break;
    case 4: end = a.x >= b.x ? a : b; break;
    default: return ref;
  }
  // A tenth of the way in from that end, so that the pick is plainly nearer it.
  const geometry::PointF other = end.x == a.x && end.y == a.y ? b : a;
  // For an element from (0,0) to (0,10) and the upper end the pick comes to lie at (0,9).
  const geometry::PointF at{end.x + 0.1f * (other.x - end.x), end.y + 0.1f * (other.y - end.y)};
  store::ValueRecord head{};
  if (store::ValueRecordRead(ref, 1, head.data(), 1) != 0) return ref;
  const store::ValueRecord where = store::ValueRecordFromPoint(at.x, at.y);
  uint8_t recs[16];
  // The first record, which names the element, is copied unchanged, and the second, where
  // MacroSideLetter reads the position, is replaced. The order of the two must stay.
  std::memcpy(recs, head.data(), 8);
  std::memcpy(recs + 8, where.data(), 8);
  return store::ValueAppend(ref.kind, ref.tag, ref.count, recs, 2);
}

// The item a token names after ":" (0: the whole value).
int16_t ItemOf(const std::string& token) {
  const size_t colon = token.find(':');
  return colon == std::string::npos
             ? int16_t{0}
             : static_cast<int16_t>(std::max(0, std::atoi(token.c_str() + colon + 1)));
}

}  // namespace

int16_t MacroSymbolValue(const char* token, int16_t length, int16_t list, store::ValueHandle* out) {
  *out = {};
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn || token == nullptr || length <= 0) return 1;
  const std::string t(token, static_cast<size_t>(length));
  int16_t index = 0;
  const int16_t found = MacroSymbolFind(t.c_str(), static_cast<int16_t>(t.size()), list, &index);
  const int16_t side = s.sideCode;
  const size_t colon = t.find(':');
  const int16_t item = ItemOf(t);
  if (found == list) {
    store::ValueHandle v{};
    // An item of 0 fetches the whole value. If nothing can be fetched, the code goes on below and
    // asks the user, as for an unknown symbol.
    if (MacroNodeTable(kNodeToHeap, &v, Macro().lists[list - 1][index].value, item) == 0) {
      if (list == kListPick && side != 0 && s.storedPicks == 0) {
        const std::vector<store::ValueHandle> items = store::ValueListHandles(v);
        std::vector<store::ValueRecord> recs;
        for (store::ValueHandle h : items)
          recs.push_back(store::ValueRecordFromHandle(PickAtSide(h, side)));
        // A single pick is given back as the item itself and not as a list of one; several are put
        // together into a new list in their old order.
        if (recs.size() == 1)
          v = store::ValueRecordToHandle(recs[0].data());
        else if (!recs.empty())
          v = store::ValueAppend(store::kValueList, 0, static_cast<int16_t>(recs.size()),
                                 recs[0].data(), static_cast<int>(recs.size()));
      }
      *out = v;
      return 0;
    }
  }
  // Unknown or empty: the user gives the value.
  std::string name = t.substr(0, colon);
  // The side letter is not part of the symbol's name and must go before the value is bound:
  // "@Up1:2" with a side code set waits for "@p1". Without a side code the letter belongs to the
  // name and stays.
  if (name.size() >= 2 && list == kListPick &&
      (name[1] == 'U' || name[1] == 'D' || name[1] == 'L' || name[1] == 'R') && side != 0)
    name = "@" + name.substr(2);
  waiting = {true, list, WithAt(name)};
  // The run state is set aside so that MacroSymbolWaitBind can go on with the same kind of run
  // after the user's answer.
  s.waitingRunState = s.runState;
  s.runState = store::kMacroWaiting;
  std::string prompt;
  // A symbol that is known but has no value is asked for by its comment. An unknown one is asked
  // for by the token itself, followed by the message for picks or points.
  if (found == list) prompt = MacroCommentText(Macro().lists[list - 1][index].comment);
  if (prompt.empty()) {
    prompt = t;
    if (found != list) prompt += MacroMessage(list == kListPick ? "qpick1" : "qdig1");
  }
  store::Input().PromptShow(prompt.c_str(), static_cast<int16_t>(prompt.size()), 7);
  return 1;
}

bool MacroSymbolHeld(const char* token, int16_t length, int16_t list) {
  if (store::MacroState().mode != store::kMacroOn || token == nullptr || length <= 0) return false;
  int16_t index = 0;
  // Unlike MacroSymbolValue this only looks: nothing is asked and the run state stays as it is.
  // The item after the ":" counts too, so a symbol may be held while one of its items is not.
  if (MacroSymbolFind(token, length, list, &index) != list) return false;
  store::ValueHandle v{};
  if (MacroNodeTable(kNodeToHeap, &v, Macro().lists[list - 1][index].value,
                     ItemOf(std::string(token, static_cast<size_t>(length)))) != 0)
    return false;
  for (const store::ValueHandle& item : store::ValueListHandles(v))
    if (!store::ValueIsEmpty(item)) return true;
  return false;
}

bool MacroSymbolWaitBind(store::ValueHandle value) {
  store::MacroStateRecord& s = store::MacroState();
  if (!waiting.active || s.mode != store::kMacroOn) return false;
  // Cleared first, so that one request takes one value and the next call gives false.
  waiting.active = false;
  bool added = false;
  const int16_t index = EntryOf(waiting.list, waiting.name, &added);
  if (index >= 0) Keep(waiting.list, index, value);
  // The run state is put back only if it is still waiting; a change made in the meantime is kept.
  // This happens even when the list was full and the value could not be stored.
  if (s.runState == store::kMacroWaiting) s.runState = s.waitingRunState;
  return true;
}

}  // namespace macros
