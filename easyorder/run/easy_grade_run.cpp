// The rule run.
#include "easyorder/run/easy_grade_run.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/input_wait.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/run/easy_grade_run_screens.h"
#include "easyorder/run/easy_grade_sizes.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "files/interface_file.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace easyorder {

namespace {

// Value heap slot that holds the snapshot of the variables taken before a run. HeapSave and
// HeapRestore both use this one slot, so a second save replaces the first and the two calls cannot
// be nested for separate snapshots.
constexpr int16_t kRunHeapSlot = 12;
constexpr int16_t kSizeBarRecount = 4;  // SizeBarSet: recount work file 1 and draw the bar
constexpr int16_t kShowSizesOnly = 2;   // ViewSizesShow: also show first..last
constexpr int16_t kCopyColour = 7;
constexpr int16_t kOwnerSeamLine = 21;
// Copies carrying one of these two owner codes have their owner cleared in EasyGradeSizesBuild.
constexpr int16_t kOwnerNotchMark = 33;
// Step passes over any line with fewer characters than this without ending the step.
constexpr int kShortLine = 3;

// ---- the lines -----------------------------------------------------------------

int EditorCount() { return EasyGradeEditorLineCount(); }
std::string EditorGet(int line) {
  std::string text;
  EasyGradeEditorLineGet(line - 1, text);
  return text;
}
int EditorCaret() { return EasyGradeEditorCaretLine() + 1; }
void EditorSelect(int line) { EasyGradeEditorLineGoto(line); }

const EasyGradeRunLines kEditorLines{EditorCount, EditorGet, EditorCaret, EditorSelect};
const EasyGradeRunLines* gLines = &kEditorLines;

const EasyGradeRunLines& Lines() { return *gLines; }

void HeapSave() { store::ValueHeapSlot(store::kHeapSlotSave, kRunHeapSlot); }
void HeapRestore() { store::ValueHeapSlot(store::kHeapSlotRestore, kRunHeapSlot); }

// Runs line n; a failure raises the error flag and is kept when it is the
// first.
void LineRun(int n) {
  const std::string text = Lines().get(n);
  // An empty line counts as a success and leaves the error flag and failedLine as they are.
  if (text.empty()) return;
  if (EasyGradeRuleLineRun(text.data(), static_cast<int16_t>(text.size())) == 0) return;
  EasyGradeStateGet().run.error = 1;
  if (EasyGradeStateGet().run.failedLine == 0)
    EasyGradeStateGet().run.failedLine = static_cast<int16_t>(n);
}

void LinesRun(int first, int last) {
  for (int n = first; n <= last; ++n) LineRun(n);
}

int16_t BasePosition() { return display::SizeListFind(EasyGradeStateGet().baseSize); }

void SizeSet(int16_t size) { store::DrawAttrsCurrent().size = size; }

// Without an open work file 1 the count is 0, so callers need not test for it.
int16_t ElementCount() {
  return store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
}

// The copies of the run position's size, their seam allowances and notch
// marks; the base size is current again afterwards.
void SizeCopiesMake() {
  // EasyGradeSizesBuild takes its size from the current drawing attributes, not from an argument,
  // so the run position's size has to be made current before it is called.
  SizeSet(display::SizeListEntry(EasyGradeStateGet().run.position));
  // Elements are appended to the work file, so those numbered above this count are the ones this
  // size added: with 40 before and 46 after, 41 to 46 are recorded. The test n > before in the
  // loop below also ends it should the 16-bit number wrap to a negative value.
  const int16_t before = ElementCount();
  // A failed build raises the error flag but leaves failedLine alone, since no rule line caused
  // it. The seams and notches are rebuilt either way.
  if (EasyGradeSizesBuild() != 0) EasyGradeStateGet().run.error = 1;
  EasyGradeSeamsNotchesRebuild();
  // What this size got (copies, seam lines, marks) is what the end
  // screen's undo may take back.
  for (int16_t n = static_cast<int16_t>(before + 1); n > before && n <= ElementCount(); ++n)
    EasyGradeStateGet().run.madeSinceStart.push_back(n);
  SizeSet(EasyGradeStateGet().baseSize);
  store::Input().SizeBarSet(kSizeBarRecount);
}

// A size's run ends: its values are kept and its copies made.
void SizeFinish() {
  // The values are stored first, while run.position still names the size just run; both calls
  // depend on that position.
  EasyGradeMeasuresStore(EasyGradeStateGet().run.position);
  SizeCopiesMake();
}

int16_t FirstChosen() {
  // The limit kRunSizesMax keeps the index inside the chosen flags when the size list is longer. 0
  // means that no size is ticked.
  const int n = std::min<int>(display::SizeListCount(), kRunSizesMax);
  for (int p = 1; p <= n; ++p)
    if (EasyGradeStateGet().run.chosen[static_cast<size_t>(p - 1)] != 0)
      return static_cast<int16_t>(p);
  return 0;
}

// checked is set when a point check fault kept the run from starting: its
// boxes said why, and no end of a run is reported.
void Report(bool checked) {
  if (checked) return;
  // Success is reported only once the run is idle again, so a single step without a fault shows no
  // box while further lines remain.
  if (EasyGradeStateGet().run.error == 0 && EasyGradeStateGet().active == kRunIdle) {
    store::Input().MessageBoxShow(EasyGradeLine("egproc6", 1).c_str(), "INFO",
                                  platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  } else if (EasyGradeStateGet().run.error == 1) {
    char text[40];
    std::snprintf(text, sizeof text, " Error Step = %d ",
                  static_cast<int>(EasyGradeStateGet().run.failedLine));
    store::Input().MessageBoxShow(text, EasyGradeLine("egproc6", 2).c_str(),
                                  platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
  }
}

// Runs every line for each size in list order, starting each size from the same variable snapshot.
// The point check comes before any state is changed, so a fault there leaves nothing to undo.
int16_t AllSizes(bool& checked) {
  if (EasyGradePointCheck() != 0) {
    checked = true;
    return 0;
  }
  EasyGradeStateGet().markDisplay = 1;
  EasyGradeStateGet().run.lineCount = static_cast<int16_t>(Lines().count());
  if (EasyGradeStateGet().run.lineCount <= 0) {
    EasyGradeStateGet().active = kRunIdle;
    return 1;
  }
  HeapSave();
  const int16_t base = BasePosition();
  const int n = std::min<int>(display::SizeListCount(), kRunSizesMax);
  for (int16_t p = 1; p <= n; ++p) {
    // The base size runs even when it is not ticked; any other size runs only when chosen.
    if (p != base && EasyGradeStateGet().run.chosen[static_cast<size_t>(p - 1)] == 0) continue;
    // Variables that the previous size's rules changed must not carry over, so the snapshot is put
    // back before this size's values are loaded.
    HeapRestore();
    EasyGradeStateGet().run.position = p;
    SizeSet(display::SizeListEntry(p));
    EasyGradeMeasuresLoad(p);
    EasyGradeStateGet().active = kRunAll;
    LinesRun(1, EasyGradeStateGet().run.lineCount);
    EasyGradeMeasuresStore(p);
    // The base size gets no copies, because its elements are the originals the other sizes are
    // copied from.
    if (p != base) SizeCopiesMake();
    // SizeCopiesMake already returns to the base size, but the pass that skips it needs this
    // reset.
    SizeSet(EasyGradeStateGet().baseSize);
    store::Input().SizeBarSet(kSizeBarRecount);
  }
  HeapRestore();
  EasyGradeStateGet().active = kRunIdle;
  return 0;
}

int16_t StepStart() {
  EasyGradeStateGet().markDisplay = 0;
  EasyGradeWindowsShow(kWindowsShowSome, 0);
  const int16_t p = FirstChosen();
  if (p == 0) return 0;
  EasyGradeStateGet().run.position = p;
  EasyGradeMeasuresLoad(p);
  EasyGradeStateGet().active = kRunStepping;
  Lines().select(1);
  return 0;
}

int16_t FirstLines() {
  EasyGradeStateGet().markDisplay = 0;
  if (EasyGradeStateGet().run.lineLimit <= 0) return 1;
  EasyGradeWindowsShow(kWindowsShowSome, 0);
  HeapSave();
  const int16_t p = FirstChosen();
  if (p != 0) {
    HeapRestore();
    EasyGradeStateGet().run.position = p;
    EasyGradeMeasuresLoad(p);
    EasyGradeStateGet().active = kRunFirstLines;
    EasyGradeStateGet().run.lineCount = static_cast<int16_t>(Lines().count());
    // The limit may exceed the number of lines; the smaller of the two is run.
    LinesRun(1,
             std::min<int>(EasyGradeStateGet().run.lineLimit, EasyGradeStateGet().run.lineCount));
    Lines().select(EasyGradeStateGet().run.lineLimit + 1);
    // Step and Rest accept only the stepping state, and it is they that store the size's values
    // and make its copies.
    EasyGradeStateGet().active = kRunStepping;
  }
  HeapRestore();
  return 0;
}

int16_t Start(bool& checked) {
  // Any state above idle means a run is under way, stepping included; it must end before another
  // can start.
  if (EasyGradeStateGet().active > kRunIdle) return 1;
  const int16_t choice = EasyGradeRunScreen();
  // Has to come before the sizes are loaded, because the loading reads the difference flags to
  // choose between an item's value and its difference to the base size.
  EasyGradeDifferencesSet();
  EasyGradeStateGet().run.outputs.clear();
  int16_t result = 0;
  switch (choice) {
    case kRunChoiceAll: result = AllSizes(checked); break;
    case kRunChoiceStep: result = StepStart(); break;
    case kRunChoiceFirstLines: result = FirstLines(); break;
    default: return 1;
  }
  display::StatusLineDraw();
  return result;
}

int16_t Step() {
  if (EasyGradeStateGet().active != kRunStepping) {
    store::Beep(1);
    return 1;
  }
  HeapSave();
  const int count = Lines().count();
  // Each pass runs one line; lines too short to hold a rule and comments
  // do not end the step.
  for (int guard = 0; guard <= count; ++guard) {
    // Each pass begins from the variables saved on entry to this step.
    HeapRestore();
    // Cleared for each pass, so the report names a line of this step and not one that failed in an
    // earlier step.
    EasyGradeStateGet().run.error = 0;
    EasyGradeStateGet().run.failedLine = 0;
    const int n = std::max(Lines().caret(), 1);
    const std::string text = Lines().get(n);
    LineRun(n);
    // The caret is the only record of how far stepping has come, so moving it on makes the next
    // pass or step take the following line.
    Lines().select(n + 1);
    // The last line ends the size whatever it holds, even a comment: the values are stored, the
    // copies made and the run goes idle.
    if (n >= count) {
      SizeFinish();
      EasyGradeStateGet().active = kRunIdle;
      display::StatusLineDraw();
      break;
    }
    if (static_cast<int>(text.size()) >= kShortLine && text[0] != ';') break;
  }
  HeapRestore();
  return 0;
}

int16_t Rest() {
  if (EasyGradeStateGet().active != kRunStepping) {
    store::Beep(1);
    return 1;
  }
  const int count = Lines().count();
  LinesRun(std::max(Lines().caret(), 1), count);
  SizeFinish();
  EasyGradeStateGet().active = kRunIdle;
  Lines().select(count + 1);
  display::StatusLineDraw();
  return 0;
}

}  // namespace

// Keeps the pointer without copying the structure, so the caller's object must outlive its use
// here or be replaced by nullptr first.
void EasyGradeRunLinesSet(const EasyGradeRunLines* lines) {
  gLines = lines != nullptr ? lines : &kEditorLines;
}

// An unknown mode returns before the report, so it shows no box.
int16_t EasyGradeRuleRun(int16_t mode) {
  int16_t result = 1;
  bool checked = false;
  switch (mode) {
    case kRuleRunStart: result = Start(checked); break;
    case kRuleRunStep: result = Step(); break;
    case kRuleRunRest: result = Rest(); break;
    default: return 1;
  }
  Report(checked);
  return result;
}

// Points numbered 5, -5 and 7 give one box, for 7: a negative number marks a main point, so 5 has
// one and 7 has none. Number 0 is skipped, as are numbers above kUserNumberLast.
int16_t EasyGradePointCheck() {
  const EasyGradeState& s = EasyGradeStateGet();
  const int stored = std::clamp<int>(s.storedCount, 0, static_cast<int>(s.points.size()));
  // Every distinct number in table order, negative when some point makes it
  // a main point; however many there are.
  std::vector<int16_t> order;
  std::map<int, bool> main;
  for (int i = 0; i < stored; ++i) {
    const int n = s.points[static_cast<size_t>(i)].number;
    if (n == 0) continue;
    const int a = std::abs(n);
    auto [it, fresh] = main.emplace(a, n < 0);
    if (fresh) order.push_back(static_cast<int16_t>(a));
    it->second = it->second || n < 0;
  }
  bool shown = false;
  auto box = [&shown](const char* key, int number) {
    char line[32];
    std::snprintf(line, sizeof line, " Error Point no = %d ", number);
    const std::string text = EasyGradeLine(key, 2) + "\n" + line + "\n" + EasyGradeLine(key, 3);
    store::Input().MessageBoxShow(text.c_str(), EasyGradeLine(key, 1).c_str(),
                                  platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
    shown = true;
  };
  for (int16_t a : order)
    if (!main[a] && a <= kUserNumberLast) box("egmpchk", a);
  std::map<int, int> mains;
  for (const EasyGradePoint& p : s.points) {
    if (p.number >= 0 || p.number < -kUserNumberLast) continue;
    // Testing for exactly 2 shows one box per number, even when three or more main points share
    // it.
    if (++mains[p.number] == 2) box("egmpchk2", -p.number);
  }
  return shown ? 1 : 0;
}

int16_t EasyGradeSizesBuild() {
  EasyGradeState& s = EasyGradeStateGet();
  EasyGradeTemporaryPoints temporary;
  // Must be dropped on every way out, including the early return when there are no links.
  EasyGradeMirrorPointsFollow(temporary);
  if (s.links.empty()) {
    EasyGradeMirrorPointsDrop(temporary);
    return 1;
  }
  const int16_t size = store::DrawAttrsCurrent().size;
  display::ViewSizesShow(kShowSizesOnly, 1, size, size);
  store::DrawAttrsCurrent().colour = kCopyColour;
  const bool partner = files::Interface().mode != 0;
  for (size_t k = 0; k < s.links.size(); ++k) {
    EasyGradeShape shape;
    int16_t made = 0;
    if (EasyGradeLinkElementBuild(kBuildStore, static_cast<int16_t>(k + 1), shape, made, size) !=
            kBuildDone ||
        made <= 0)
      continue;
    // The list stops growing at kOutputsMax, but later copies are still built and given their
    // attributes.
    if (s.run.outputs.size() < static_cast<size_t>(kOutputsMax)) s.run.outputs.push_back(made);
    // Every copy is a graded copy of its base element with the base's
    // attribute block, listed or not.
    int16_t base = s.links[k].element;
    // The base element is entered as its own master, so it and its copies all carry the same
    // master number.
    store::ElementInfoIo(1, store::kInfoWrite, base, store::kInfoMaster, &base);
    uint8_t block[18] = {};
    store::ElementInfoIo(1, store::kInfoRead, base, store::kInfoLinks, block);
    store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoLinks, block);
    int16_t owner = 0;
    store::ElementInfoIo(1, store::kInfoRead, made, store::kInfoOwnerCode, &owner);
    if (owner == kOwnerSeamLine || owner == kOwnerNotchMark) {
      int16_t none = 0;
      store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwner, &none);
    }
    store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoMaster, &base);
    // With an interface mode set, the copy and its base both get the link's start and end, two
    // 16-bit numbers filling the four-byte field.
    if (partner) {
      int16_t ends[2] = {s.links[k].start, s.links[k].end};
      store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoFourBytes, ends);
      store::ElementInfoIo(1, store::kInfoWrite, base, store::kInfoFourBytes, ends);
    }
  }
  EasyGradeMirrorPointsDrop(temporary);
  return 0;
}

}  // namespace easyorder
