// The check-sheet commands of the editing page.
#include "grading/checksheet/check_sheet_command.h"

#include <array>
#include <cstring>

#include "display/element_names.h"
#include "display/views/view.h"
#include "files/pattern_archive.h"
#include "grading/checksheet/check_item_tagging.h"
#include "grading/checksheet/check_sheet_actions.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_compute.h"
#include "grading/checksheet/check_sheet_files.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/checksheet/check_sheet_screen.h"
#include "grading/grading_input.h"
#include "grading/run/size_element_count.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/environment/view_state_modes.h"

namespace grading {

namespace {

// Modes of the element-name display and queries.
constexpr int16_t kNamesOff = -1;
constexpr int16_t kNamesOn = 0;
constexpr int16_t kNameWrite = 2;
constexpr int16_t kNameInSize = 4;
constexpr int16_t kNameClear = 7;

enum : int16_t {
  kCommandValues = 1,
  kCommandModify = 2,
  kCommandSeam = 4,
  kCommandNew = 5,
  kCommandSaveAs = 6,
  kCommandOpen = 7,
  kCommandNamesOn = 8,
  kCommandNamesOff = 9,
  kCommandName = 10,
};

// What the value loop does differently on the check sheet's own working
// copy and on the grading check sheet that grading formulas read.
struct SheetLoop {
  // Passed to every read and write of the working copy and to the file runs, so one loop body
  // serves both sheets.
  int16_t fileKind;      // the data-set kind of the working copy
  int sideFlag;          // the pattern's working-copy flag it sets
  bool varPanel;         // the variable panel is hidden around the loop
  int16_t computeSize;   // what "compute" computes
  bool writeBeforeOpen;  // the working copy written before answers 16 to 18
};
constexpr SheetLoop kCheckLoop = {kSheetCheck, 0, true, kComputeAllSizes, true};
constexpr SheetLoop kGradingLoop = {kSheetGrading, 1, false, kComputeAllGoOn, false};

// Only for the modes that switch the whole display. The query takes addresses for an element and a
// count, so unused locals stand in for them.
void Names(int16_t mode) {
  int16_t none = 0, count = 0;
  display::ElementNameQuery(mode, nullptr, &none, 0, &count);
}

void Redraw() { display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); }

int16_t WorkWrite(int16_t kind) {
  return CheckSheetFileIo(kSheetWrite, kind, CheckSheetFolder().c_str(), CheckSheetWorkName(kind));
}

// A read that fails never leaves the previous sheet in memory: the table is cleared and gets its
// default title.
void WorkRead(int16_t kind) {
  if (CheckSheetFileIo(kSheetRead, kind, CheckSheetFolder().c_str(), CheckSheetWorkName(kind)) == 0)
    return;
  CheckSheetClear(kGradingSheet);
  const std::string title = SheetLines("ckexinp1")[0];
  // Copies at most five bytes and no terminator, so a longer title line is cut and a shorter one
  // leaves the rest of the field as the clear made it.
  std::memcpy(CheckSheet(kGradingSheet).title, title.data(), std::min<size_t>(title.size(), 5));
}

// Gives the element in values[0] the name in values[1]. Returns 0 once the name is written and 1
// when the first value is no usable element.
int16_t NameElement(const store::ValueHandle* values) {
  int16_t file = 0, element = 0;
  const store::ValueHandle first = store::ValueListItems(values[0], 1, 1);
  // Only the first item of the list counts, and it must be an element of file 1 numbered from 1.
  // Otherwise the names are switched off and nothing is renamed.
  if (store::ValueIsEmpty(first) || store::ValueElementRef(first, file, element) != 0 ||
      file != 1 || element < 1) {
    Names(kNamesOff);
    Redraw();
    return 1;
  }
  Names(kNamesOn);
  char text[82] = {};
  int16_t length = 0;
  // A missing or unreadable name is not an error. It counts as length 0 and so takes the path of
  // an empty name below.
  if (store::ValueIsEmpty(values[1]) || store::ValueStringGet(values[1], text, length) != 0)
    length = 0;
  char name[8];
  std::memset(name, ' ', sizeof name);
  // The name is blank-padded and holds at most six bytes: a text of nine bytes loses its last
  // three, and one of two bytes keeps four blanks behind it.
  std::memcpy(name, text, static_cast<size_t>(std::clamp<int16_t>(length, 0, 6)));
  const bool empty = SheetWord(name, 6).empty();
  int16_t count = 1, count2 = 0;
  if (!empty) {
    int16_t holder = 0;
    display::ElementNameQuery(kNameInSize, name, &holder, store::DrawAttrsCurrent().size, &count);
    // A name belongs to one element within the current size. If element 12 holds it and element 30
    // is to get it, 12 is cleared first; if 30 already holds it, nothing is cleared.
    if (holder != 0 && holder != element) {
      display::ElementNameQuery(kNameClear, nullptr, &holder, 0, &count2);
      Redraw();
    }
  }
  // An empty name is written as zero bytes, not as the blanks used for padding.
  if (empty) std::memset(name, 0, sizeof name);
  display::ElementNameQuery(kNameWrite, name, &element, 0, &count2);
  return 0;
}

// Null until a panel is registered, so each use tests it first.
CheckSheetVarPanel varPanel = nullptr;
// The panel's modes the loops use.
constexpr int16_t kVarPanelHide = 11, kVarPanelShow = 12;

// What a loop keeps and puts back.
class LoopKept {
 public:
  LoopKept(bool values, int16_t kind, bool panel) : values_(values), panel_(panel) {
    if (panel_ && varPanel != nullptr) varPanel(kVarPanelHide);
    if (values_) {
      store::Input().MenuLevelSet(0);
      store::SessionViewStateIo(store::kViewStatePack, view_.data());
    }
    // Names go on before the redraw so that it shows them. The value loop does without this
    // redraw.
    Names(kNamesOn);
    if (!values_) Redraw();
    WorkRead(kind);
  }
  // The view state is unpacked and the names are off before the redraw, so the picture drawn is
  // the restored one. The attrs_ member is destroyed only after this body, hence after the redraw.
  ~LoopKept() {
    Names(kNamesOff);
    if (values_) store::SessionViewStateIo(store::kViewStateUnpack, view_.data());
    store::Input().MenuLevelSet(1);
    Redraw();
    if (panel_ && varPanel != nullptr) varPanel(kVarPanelShow);
  }
  // A copy would run the restoring steps a second time.
  LoopKept(const LoopKept&) = delete;
  LoopKept& operator=(const LoopKept&) = delete;

 private:
  bool values_;
  bool panel_;
  GradingAttrsKept attrs_;
  std::array<uint8_t, store::kViewStateBytes> view_{};
};

}  // namespace

void CheckSheetVarPanelSet(CheckSheetVarPanel panel) { varPanel = panel; }
CheckSheetVarPanel CheckSheetVarPanelGet() { return varPanel; }

namespace {

// The value screen shown again after every action until it is left, the
// working copy written after each.
void ValuesLoop(const SheetLoop& loop) {
  LoopKept kept(true, loop.fileKind, loop.varPanel);
  // The sizes that hold elements, counted once as the loop starts.
  const SizeElementCounts counts = CheckSheetSizeElementCounts();
  std::array<int16_t, kCheckItemsMax> selection{};
  int16_t firstRow = 1;
  for (;;) {
    int16_t markedCount = 0;
    const int16_t r = CheckSheetValueScreen(selection.data(), &firstRow, &markedCount);
    const bool opening = r >= kAnswerOpenTitle && r < kAnswerFileFirst;
    // Cancel must not write here, because its case reads the working copy back to drop what was
    // changed since the last write. The grading loop also skips this write for the title and pitch
    // answers.
    if (r != kAnswerCancelSheet && (loop.writeBeforeOpen || !opening)) WorkWrite(loop.fileKind);
    switch (r) {
      case kAnswerEnd: files::SideFileFlags()[loop.sideFlag] = 1; return;
      case kAnswerCancelSheet:
        // Only the grading sheet is flagged on cancel; the check sheet is flagged by the end
        // answer alone.
        if (loop.fileKind == kSheetGrading) files::SideFileFlags()[loop.sideFlag] = 1;
        WorkRead(loop.fileKind);
        return;
      case kAnswerComputeAll: CheckSheetValuesCompute(loop.computeSize, counts); break;
      case kAnswerSort: {
        // Unmarked rows are numbered on after the marked ones, in their present order. With two
        // marked and a selection of 0, 2, 0, 1, 0 the result is 3, 2, 4, 1, 5, so every row has a
        // place.
        int16_t next = markedCount;
        const int n = CheckSheet(kGradingSheet).itemCount;
        for (int i = 0; i < n && i < kCheckItemsMax; ++i)
          if (selection[static_cast<size_t>(i)] == 0) selection[static_cast<size_t>(i)] = ++next;
        CheckSheetRowsArrange(kArrangeSort, selection.data());
        break;
      }
      case kAnswerDeleteMarked:
      case kAnswerComputeOn:
      case kAnswerComputeOff:
        CheckSheetRowsArrange(static_cast<int16_t>(r - 6), selection.data());
        break;
      // The continue, here and for the pitch answers, skips the write at the bottom. The loop
      // itself then writes the result only after the screen returns again with an answer that
      // allows it.
      case kAnswerOpenTitle: CheckSheetFileRun(kSheetLoad, loop.fileKind); continue;
      case kAnswerPitchFirst:
      case kAnswerPitchFirst + 1:
        CheckSheetPitchRun(static_cast<int16_t>(r - kAnswerPitchFirst + kPitchApply));
        continue;
      case kAnswerFileFirst:
      case kAnswerFileFirst + 1:
      case kAnswerFileFirst + 2:
        CheckSheetFileRun(static_cast<int16_t>(r - kAnswerFileFirst), loop.fileKind);
        break;
      default:
        // The five tagging answers map in order onto five modes starting at kTagUnnamed. Any other
        // answer changes nothing and just shows the screen again.
        if (r >= kAnswerTaggingFirst && r < kAnswerTaggingFirst + 5)
          CheckSheetElementTagging(static_cast<int16_t>(r - kAnswerTaggingFirst + kTagUnnamed),
                                   selection.data());
        break;
    }
    // The write above saved what the screen changed; this one saves what the action made of it.
    WorkWrite(loop.fileKind);
  }
}

}  // namespace

void CheckSheetValuesRun() { ValuesLoop(kCheckLoop); }

int16_t GradingSheetRun() {
  ValuesLoop(kGradingLoop);
  return 0;
}

// The list screen runs until it is ended or cancelled, or until the size screen is closed, ended
// or has run the items. Each of these returns lets LoopKept restore the display.
void CheckSheetActionsRun(int16_t type) {
  LoopKept kept(false, kSheetCheck, true);
  std::array<int16_t, kCheckItemsMax> marks{};
  for (;;) {
    const int16_t r = CheckSheetActionListScreen(type, marks.data());
    if (r != kActionCancel) WorkWrite(kSheetCheck);
    switch (r) {
      case kActionEnd: return;
      case kActionCancel: WorkRead(kSheetCheck); return;
      case kActionSizes:
        // Stays on the size screen while elements are being tagged; the other answers that do not
        // return go back to the list.
        for (;;) {
          const int16_t d = CheckSheetSizeScreen(type);
          if (d == kSizeClosed || d == kSizeEnd) return;
          if (d == kSizeRun) {
            // The runs change the pattern; the user goes back to it.
            WorkWrite(kSheetCheck);
            CheckSheetActionTypeRun(type);
            WorkWrite(kSheetCheck);
            return;
          }
          // Answers 11 to 15 are the tagging lines; 13, for example, gives kTagUnnamed + 2.
          if (d >= kSizeTaggingFirst && d < kSizeTaggingFirst + 5) {
            CheckSheetElementTagging(static_cast<int16_t>(d - kSizeTaggingFirst + kTagUnnamed),
                                     marks.data());
            continue;
          }
          if (d != kSizeBackToList) WorkWrite(kSheetCheck);
          break;
        }
        break;
      case kActionSort:
      case kActionDelete:
      case kActionComputeOn:
      case kActionComputeOff:
        // Answers 7 to 10 become arrange codes 1 to 4. Unlike the value loop, a sort here passes
        // the marks as they are, without numbering the unmarked rows.
        CheckSheetRowsArrange(static_cast<int16_t>(r - 6), marks.data());
        WorkWrite(kSheetCheck);
        break;
      default: WorkWrite(kSheetCheck); break;
    }
  }
}

int16_t CheckSheetCommand(int16_t item, const store::ValueHandle* values) {
  switch (item) {
    case kCommandValues: CheckSheetValuesRun(); return 1;
    case kCommandModify:
    case kCommandModify + 1:
    // Commands 2, 3 and 4 become action types 1, 2 and 3.
    case kCommandSeam: CheckSheetActionsRun(static_cast<int16_t>(item - 1)); return 1;
    case kCommandNew:
      // The value loop follows whatever the file run returns, and starts by reading the working
      // copy.
      CheckSheetFileRun(kSheetNew, kSheetCheck);
      CheckSheetValuesRun();
      return 1;
    case kCommandSaveAs: return CheckSheetFileRun(kSheetSaveAs, kSheetCheck) != 0 ? 1 : 0;
    case kCommandOpen:
      CheckSheetFileRun(kSheetLoad, kSheetCheck);
      CheckSheetValuesRun();
      return 1;
    case kCommandNamesOn:
      Names(kNamesOn);
      Redraw();
      return 0;
    case kCommandNamesOff:
      Names(kNamesOff);
      Redraw();
      return 0;
    case kCommandName: return values == nullptr ? 1 : NameElement(values);
    default: return 0;
  }
}

}  // namespace grading
