// Jumps, labels and conditions of played macros; snapping to recorded points.
#include "macros/commands/macro_jump.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "geometry/values/value_access.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "platform/clock.h"
#include "store/environment/macro_state.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

// Steers the play position of a macro through conditions, labels and jumps, and ties picks to the
// points a macro has recorded. MacroControlCommand gets its words from MacroTextArg, which reads
// the current line while playing and prompts otherwise, so one path serves both playing and
// recording. A successful jump ends in MacroLineGo; a false condition or an unknown target ends in
// MacroLineRestSkip. MacroPointSnap searches the recorded points, and MacroPointsRefresh renews
// their screen positions; both need the macro mode to be on.
constexpr double kEqualWithin = 0.001;
constexpr float kSnapReach = 2.0f;
constexpr int kLabelBytes = 8;
// "\lab" and a blank: the name starts at the sixth character.
constexpr size_t kLabelNameAt = 5;
// While a macro keeps jumping, the messages are waited for a few
// milliseconds about every tenth of a second: long enough for keys that are
// not queued yet (those of a scripted run among them) to arrive, short
// enough to cost a loop little. Jumps further apart than that start a new
// run, so that a macro that merely jumps now and then never waits, and
// takes no key typed ahead in the middle of its work.
constexpr uint32_t kWaitEveryMs = 100;
constexpr int16_t kWaitMs = 5;

bool IsLabelLine(const std::string& line) { return line.rfind("\\lab", 0) == 0; }

// These words end the input instead of being an argument, so MacroTextArg hands them to its caller
// but does not write them into the macro.
bool InputEndWord(const std::string& t) {
  return t.rfind("\\end", 0) == 0 || t.rfind("\\start", 0) == 0;
}

bool LabelMatches(const std::string& line, const std::string& label, int16_t match) {
  if (!IsLabelLine(line) || label.empty()) return false;
  // The size test keeps substr in range for a bare "\lab", which then has an empty name and
  // matches nothing.
  const std::string rest = line.size() > kLabelNameAt ? line.substr(kLabelNameAt) : std::string();
  switch (match) {
    case kLabelNameFromTop: {
      std::string name = rest.substr(0, rest.find(' '));
      // The name on the line is cut to eight characters but the label asked for is not, so callers
      // of this match must pass at most eight. "corner12a" on the line is found as "corner12".
      if (name.size() > static_cast<size_t>(kLabelBytes)) name.resize(kLabelBytes);
      return name == label;
    }
    case kLabelPrefixFromTop: return rest.rfind(label, 0) == 0;
    default:
      // The name must end where the label ends, so "l1" finds "\lab l1 " but not "\lab l11 ".
      return rest.rfind(label, 0) == 0 && (rest.size() == label.size() ||
                                           rest[label.size()] == ' ' || rest[label.size()] == '\n');
  }
}

// An operand's value: false when it is no number or an unknown scalar.
bool Operand(const std::string& t, double* out) {
  if (t.empty()) return false;
  if (t[0] == '@') {
    float v = 0;
    if (MacroScalarPrompt(kScalarRead, t.c_str(), static_cast<int16_t>(t.size()), &v) != 0)
      return false;
    *out = v;
    return true;
  }
  // The first character alone decides whether this counts as a number; strtod then reads as far as
  // it can, so "12a" gives 12.
  if (!(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.' || t[0] == '-' ||
        t[0] == '+'))
    return false;
  *out = std::strtod(t.c_str(), nullptr);
  return true;
}

}  // namespace

// The answer is 0 when the condition holds and 1 when it does not, and also 1 when the text cannot
// be read as a condition.
int16_t MacroConditionTest(const char* text, int16_t length) {
  if (text == nullptr || length <= 0) return 1;
  std::string left, op, right;
  for (int16_t i = 0; i < length; ++i) {
    const char c = text[i];
    // strchr also finds the closing null of its own string, hence the extra test. "@s1>=5" falls
    // into "@s1", ">=" and "5".
    if (std::strchr("!<>=", c) != nullptr && c != 0)
      op += c;
    else if (op.empty())
      left += c;
    else
      right += c;
  }
  double a = 1, b = 0;
  // Only "!" works without a left side: "!@s1" holds when the scalar is zero within the tolerance.
  if (left.empty()) {
    if (op != "!") return 1;
  } else if (!Operand(left, &a)) {
    return 1;
  }
  if (!Operand(right, &b)) return 1;
  // Values closer than 0.001 count as equal in the comparisons, so 5.0005 against 5 fails "<" and
  // ">" but holds for "<=" and ">=". An operator not listed below never holds.
  const bool equal = std::fabs(a - b) < kEqualWithin;
  bool holds = false;
  if (op == "<")
    holds = a < b && !equal;
  else if (op == ">")
    holds = a > b && !equal;
  else if (op == "=")
    holds = equal;
  else if (op == "!")
    holds = std::fabs(b) < kEqualWithin;
  else if (op == "<=")
    holds = !(a > b && !equal);
  else if (op == ">=")
    holds = !(a < b && !equal);
  else if (op == "<>")
    holds = std::fabs(a - b) > kEqualWithin;
  return holds ? 0 : 1;
}

int MacroLabelFind(const std::string& label, int16_t match) {
  const int count = MacroLevelLineCount();
  if (match == kLabelAfterCurrent) {
    const int current = store::MacroState().currentLine;
    for (int i = current + 1; i < count; ++i)
      if (LabelMatches(MacroLevelLine(i), label, match)) return i;
    for (int i = 0; i < std::min(current, count); ++i)
      if (LabelMatches(MacroLevelLine(i), label, match)) return i;
    return -1;
  }
  for (int i = 0; i < count; ++i)
    if (LabelMatches(MacroLevelLine(i), label, match)) return i;
  return -1;
}

void MacroLineRestSkip() {
  // A cursor at the end of the line leaves nothing on it to be read.
  store::MacroState().lineCursor =
      static_cast<int16_t>(MacroLevelLine(store::MacroState().currentLine).size());
}

void MacroLineGo(int line) {
  store::MacroStateRecord& s = store::MacroState();
  s.currentLine = static_cast<int16_t>(line);
  s.firstVisible = static_cast<int16_t>(std::max(0, line - s.caretRow + 1));
  s.lineCursor = 0;
  // A jump beyond the stop line would leave it behind and the run would not meet it, so the target
  // becomes the new stop line.
  if (s.runState == store::kMacroRunToStop && s.stopLine < line) {
    s.stopLine = static_cast<int16_t>(line);
    MacroPaneRedraw();
  }
  // A loop of jumps reads no input of the user: the Pause key must get
  // through to stop it.
  static uint32_t lastJump = 0, lastWait = 0;
  if (store::MacroPlayingNow()) {
    const uint32_t now = platform::TickCount();
    // A pause before this jump restarts the interval. After one at 5000 ms, jumps every 30 ms only
    // pump the messages until 5120, the first at least 100 ms later, which waits. The unsigned
    // differences stay right when the tick counter wraps.
    if (now - lastJump > kWaitEveryMs) lastWait = now;
    lastJump = now;
    const bool wait = now - lastWait >= kWaitEveryMs;
    if (wait) lastWait = now;
    store::WaitPump(wait ? kWaitMs : 0);
  }
}

void MacroLabelJump(const char* label, int16_t length) {
  if (label == nullptr || length <= 0) return MacroLineRestSkip();
  const int line =
      MacroLabelFind(std::string(label, static_cast<size_t>(length)), kLabelAfterCurrent);
  if (line < 0) return MacroLineRestSkip();
  MacroLineGo(line);
}

void MacroLineNumberJump(int n) {
  // Line numbers in macros count from 1 and the stored ones from 0, so 5 goes to index 4. Numbers
  // below 1 go to the first line; one past the end makes no jump.
  if (n > MacroLevelLineCount()) return MacroLineRestSkip();
  MacroLineGo(std::max(n, 1) - 1);
}

bool MacroTextArg(const char* promptKey, std::string& out) {
  out.clear();
  if (store::MacroPlayingNow()) {
    char token[kTokenMax];
    int16_t length = 0;
    // Reading is repeated as long as the call answers 1, and only the token of the last call is
    // used.
    while (MacroLineCurrentGet(token, &length) == 1) {}
    if (length <= 0) return false;
    out.assign(token, static_cast<size_t>(length));
    return true;
  }
  if (MacroPromptText(MacroMessage(promptKey).c_str(), out) != kPromptTyped) return false;
  if (store::MacroRecordingNow() && !InputEndWord(out)) {
    // The blank separates this word from the next one when the line is played.
    const std::string t = out + " ";
    MacroLineEdit(kEditInsert, t.c_str(), static_cast<int16_t>(t.size()));
  }
  return true;
}

int16_t MacroControlCommand(int16_t item) {
  const bool playing = store::MacroPlayingNow();
  std::string text;
  switch (item) {
    case kControlIf: {
      if (!MacroTextArg("maectl1", text)) return 1;
      // A false condition is a normal outcome, so the target is skipped unread and the command
      // still reports success.
      if (playing && MacroConditionTest(text.c_str(), static_cast<int16_t>(text.size())) != 0) {
        MacroLineRestSkip();
        return 0;
      }
      std::string target;
      if (!MacroTextArg("maectl2", target)) return 1;
      // While recording, the target has been asked for and written by now; the jump itself belongs
      // to playing only.
      if (!playing || target.empty()) break;
      // A leading digit 1 to 9 means a line number, "@" a formula to carry out in place of a jump,
      // and anything else a label, including a text that starts with 0.
      if (target[0] >= '1' && target[0] <= '9') {
        MacroLineNumberJump(std::atoi(target.c_str()));
      } else if (target[0] == '@') {
        MacroFormulaCommand(target.c_str(), static_cast<int16_t>(target.size()));
        MacroLineRestSkip();
      } else {
        MacroLabelJump(target.c_str(), static_cast<int16_t>(target.size()));
      }
      break;
    }
    case kControlGo: {
      if (!MacroTextArg("maectl4", text)) return 1;
      if (!playing || text.empty()) break;
      if (text[0] >= '1' && text[0] <= '9')
        MacroLineNumberJump(std::atoi(text.c_str()));
      else
        MacroLabelJump(text.c_str(), static_cast<int16_t>(text.size()));
      break;
    }
    case kControlLabel:
      if (!MacroTextArg("maectl6", text)) return 1;
      // Playing a label has no effect beyond reading past its name.
      if (store::MacroRecordingNow()) {
        MacroCommandLineStart();
        MacroPaneRedraw();
      }
      break;
    default: return 1;
  }
  return 0;
}

store::ValueHandle MacroPointSnap(float x, float y, int16_t* index, int16_t* item) {
  // Both outputs are cleared before the mode test, so they are defined even when nothing is found.
  if (index) *index = 0;
  if (item) *item = 0;
  if (store::MacroState().mode != store::kMacroOn) return {};
  MacroData& m = Macro();
  store::ValueHandle best{};
  float bestDistance = kSnapReach;
  bool found = false;
  for (int16_t i = MacroListBase(kListDig); i < m.counts[kListDig - 1]; ++i) {
    const MacroSymbol& sym = m.lists[kListDig - 1][i];
    if (store::ValueIsEmpty(sym.value)) continue;
    store::ValueHandle held{};
    if (MacroNodeTable(kNodeToHeap, &held, sym.value, 0) != 0) continue;
    const bool isList = held.kind == store::kValueList;
    const std::vector<store::ValueHandle> points = store::ValueListHandles(held);
    for (size_t k = 0; k < points.size(); ++k) {
      geometry::PointF p{};
      if (!geometry::ValuePointGet(points[k], p)) continue;
      const float d = std::hypot(p.x - x, p.y - y);
      // A point at exactly the reach still counts, and of equally near points the later one wins:
      // distances 1.5, 0.8 and 0.8 give the third.
      if (d > kSnapReach || (found && d > bestDistance)) continue;
      found = true;
      bestDistance = d;
      best = points[k];
      if (index) *index = i;
      // Points in a list are numbered from 1; 0 says that the symbol itself is the point.
      if (item) *item = static_cast<int16_t>(isList ? k + 1 : 0);
    }
  }
  return best;
}

void MacroPointsRefresh() {
  if (store::MacroState().mode != store::kMacroOn) return;
  MacroData& m = Macro();
  for (int16_t i = MacroListBase(kListDig); i < m.counts[kListDig - 1]; ++i) {
    MacroSymbol& sym = m.lists[kListDig - 1][i];
    if (store::ValueIsEmpty(sym.value)) continue;
    store::ValueHandle held{};
    if (MacroNodeTable(kNodeToHeap, &held, sym.value, 0) != 0) continue;
    const bool isList = held.kind == store::kValueList;
    const int16_t view = display::ViewWindowOfCurrentSlot();
    std::vector<store::ValueHandle> rebuilt;
    // The node file only grows: a symbol whose screen picks already hold
    // these positions is left as it is.
    bool changed = false;
    for (const store::ValueHandle& v : store::ValueListHandles(held)) {
      geometry::PointF p{};
      if (!geometry::ValuePointGet(v, p)) continue;
      int16_t screen[2] = {0, 0};
      geometry::PointF w = p;
      display::ViewWorldToScreen(display::kWorldToPixels, &w, screen);
      store::ValueRecord kept{};
      // A point counts as unchanged only if it is already a screen pick of this view and its
      // second record holds the same pixels.
      if (v.kind != store::kValueScreenPick || v.count != view ||
          store::ValueRecordRead(v, 2, kept.data(), 1) != 0 ||
          store::ValueRecordShort(kept.data(), 0) != screen[0] ||
          store::ValueRecordShort(kept.data(), 1) != screen[1])
        changed = true;
      // The world position goes first and is kept as it was; only the pixels in the second record
      // are new. The two are copied into one buffer because they are appended as consecutive
      // records.
      store::ValueRecord recs[2] = {store::ValueRecordFromPoint(p.x, p.y),
                                    store::ValueRecordFromShorts(screen[0], screen[1], 0, 0)};
      uint8_t bytes[2 * store::kValueRecordBytes];
      std::memcpy(bytes, recs[0].data(), store::kValueRecordBytes);
      std::memcpy(bytes + store::kValueRecordBytes, recs[1].data(), store::kValueRecordBytes);
      rebuilt.push_back(store::ValueAppend(store::kValueScreenPick, 0, view, bytes, 2));
    }
    if (rebuilt.empty() || !changed) continue;
    store::ValueHandle value = rebuilt[0];
    // A symbol that held a list gets a list again, even for one point, so the item numbers of
    // MacroPointSnap keep their meaning.
    if (isList)
      value = store::ValueListAppendArray(store::ValueListCombine(store::ValueEmpty()),
                                          rebuilt.data(), static_cast<int>(rebuilt.size()));
    store::ValueHandle stored{};
    // The symbol changes only after the new value has been stored; on failure it keeps the old
    // one.
    if (MacroNodeTable(kNodeFromHeap, &stored, value, 0) == 0) sym.value = stored;
  }
}

}  // namespace macros
