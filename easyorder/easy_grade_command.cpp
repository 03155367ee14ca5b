// The easy-order command of menu page 11: its start on the first command,
// the table of groups and items, and its end, which gives the display of
// the pattern back as it was.
#include "easyorder/easy_grade_commands.h"

#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "easyorder/run/easy_grade_check_sheet.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/run/easy_grade_run.h"
#include "easyorder/run/easy_grade_run_screens.h"
#include "easyorder/rules/easy_grade_convert.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/rules/easy_grade_rule_list.h"
#include "easyorder/rules/easy_grade_rule_set.h"
#include "easyorder/rules/easy_grade_rule_templates.h"
#include "easyorder/rules/easy_grade_templates.h"
#include "easyorder/points/mark_auto_point.h"
#include "easyorder/easy_grade_state.h"
#include "notches/mark_display.h"
#include "seams/records/seam_colours.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {

// The toolbar's sets (OperationInput::ToolbarShow).
constexpr int16_t kToolbarNormal = 11;
constexpr int16_t kToolbarEasyOrder = 12;
constexpr int16_t kSizesRange = 1;
constexpr int16_t kSizesAll = 4;
constexpr int16_t kSizeFirst = 1, kSizeLast = 100;
constexpr int16_t kHidden = 0;  // the seam elements' colour while easy-order grading runs
constexpr int16_t kRemembered = -1;

constexpr int16_t kRedrawAll = 1;  // ViewRedraw: every window as it is
constexpr int16_t kMarkModeOff = 0;

void AllRedraw() { display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); }

void SideListsClear() {
  EasyGradeStateGet().seamRecords.clear();
  EasyGradeStateGet().seamFlags.clear();
  EasyGradeStateGet().notchRecords.clear();
}

void Start() {
  EasyGradeStateGet().savedColour = store::DrawAttrsCurrent().colour;
  EasyGradeStateGet().rulesLoaded = 0;
  EasyGradeReset(kResetAll);
  store::Input().ToolbarShow(kToolbarEasyOrder);
  SideListsClear();
  // The seam lines and their marks are hidden while points are marked.
  std::vector<seams::SeamColourRow>& colours = EasyGradeStateGet().savedSeamColours;
  seams::SeamLinesDisplaySet(seams::kColoursRemember, store::ValueEmpty(), kHidden, colours);
  seams::SeamLinesDisplaySet(seams::kColoursLines, store::ValueEmpty(), kHidden, colours);
  seams::SeamLinesDisplaySet(seams::kColoursMarks, store::ValueEmpty(), kHidden, colours);
  EasyGradeStateGet().savedMarkMode = notches::MarkDisplayMode();
  notches::MarkDisplayModeSet(kMarkModeOff);
}

// With the side windows hidden around it.
template <typename Run>
int16_t Hidden(Run run) {
  EasyGradeWindowsShow(kWindowsHide);
  const int16_t r = run();
  EasyGradeWindowsShow(kWindowsShow);
  return r;
}

void (*gMacroPaneRedraw)() = nullptr;

// While a macro is recorded, a seam display call, which redraws every view,
// runs with the macro pane's refresh held back, and the pane is drawn once
// after it; not when the refresh is held back already (the one who held it
// draws the pane) nor while a macro is played.
template <typename Run>
void MacroPaneQuiet(Run run) {
  store::MacroStateRecord& m = store::MacroState();
  if (m.mode != store::kMacroOn || m.internalRun != 0 || store::MacroPlayingNow()) {
    run();
    return;
  }
  m.internalRun = 1;
  run();
  m.internalRun = 0;
  if (gMacroPaneRedraw != nullptr) gMacroPaneRedraw();
}

void End() {
  const int16_t savedColour = EasyGradeStateGet().savedColour;
  const int16_t savedMarkMode = EasyGradeStateGet().savedMarkMode;
  EasyGradeClose();
  store::Input().ToolbarShow(kToolbarNormal);
  EasyGradeWindowsShow(kWindowsShow);
  AllRedraw();
  display::ViewSizesShow(kSizesRange, 0, kSizeFirst, kSizeLast);
  std::vector<seams::SeamColourRow>& colours = EasyGradeStateGet().savedSeamColours;
  MacroPaneQuiet([&colours] {
    seams::SeamLinesDisplaySet(seams::kColoursLines, store::ValueEmpty(), kRemembered, colours);
  });
  notches::MarkDisplayModeSet(savedMarkMode);
  MacroPaneQuiet([&colours] {
    seams::SeamLinesDisplaySet(seams::kColoursMarks, store::ValueEmpty(), kRemembered, colours);
  });
  const int16_t size = store::DrawAttrsCurrent().size;
  display::ViewSizesShow(kSizesAll, 0, size, size);
  AllRedraw();
  store::DrawAttrsCurrent().colour = savedColour;
}

// Group 4 items 1 to 9: point-number commands.
constexpr int16_t kGroupFourCommands[] = {1, 2, 5, 4, 7, 10, 9, 14, 15};

int16_t Run(int16_t group, int16_t item) {
  switch (group) {
    case 1:
      if (item >= 1 && item <= 100) {
        EasyGradeStateGet().templateRepeat = item;
        return EasyGradeRuleTemplateRun(item);
      }
      if (item >= 101 && item <= 199) return EasyGradeInfoTemplateRun(item - 100);
      if (item == 231 || item == 232)
        return EasyGradeValueTableRun(static_cast<int16_t>(item - 231));
      return 0;
    case 2:
      switch (item) {
        case 1: return EasyGradeRuleSetInput();
        case 2:
          EasyGradeReset(kResetAll);
          EasyGradeStateGet().rulesLoaded = 0;
          EasyGradeWindowsShow(kWindowsShow);
          AllRedraw();
          return 0;
        case 3: {
          const int16_t r = EasyGradeAreasFromPieces();
          AllRedraw();
          return r;
        }
        case 4: return EasyGradeConvertCommand();
        default: return 0;
      }
    case 3:
      switch (item) {
        case 1:
        case 2: return EasyGradePiecesRegister(item);
        case 3: return Hidden([] { return EasyGradePointNumbers(6); });
        case 4: return EasyGradePointNumbers(11);
        case 5: return EasyGradeTemplatesLayOut();
        case 6: return MarkAutoPointSettingsForm();
        case 7: return MarkAutoPointsRun();
        default: return 0;
      }
    case 4:
      if (item >= 1 && item <= 9) return EasyGradePointNumbers(kGroupFourCommands[item - 1]);
      if (item == 10) return EasyGradeTenKeyNumber();
      if (item == 11) return EasyGradeTenKeyRenumber();
      if (item == 12) return EasyGradePointEdit();
      return 0;
    case 5:
      if (item == 1) return EasyGradePointNumbers(3);
      if (item == 2) return EasyGradePointNumbers(8);
      return 0;
    case 6:
      if (item == 4) return EasyGradePointNumbers(12);
      if (item == 5) return EasyGradePointNumbers(13);
      return EasyGradeRuleRun(item);
    case 7: return 0;
    case 8: return EasyGradeWindowsShow(kWindowsLayoutSet, static_cast<int16_t>(item - 1));
    case 9: store::Input().ToolbarShow(item == 1 ? kToolbarEasyOrder : kToolbarNormal); return 0;
    case 10: return Hidden([] { return EasyGradeSizeList(); });
    case 11: {
      const int16_t r = Hidden([] { return EasyGradeRuleListShow(); });
      if (r != 9) EasyGradeReset(kResetAll);
      return r;
    }
    case 12:
      EasyGradeStateGet().markDisplay = item == 1 ? 1 : 0;
      AllRedraw();
      return 0;
    case 13: {
      const int16_t ends = Hidden([] { return EasyGradeEndScreen(); });
      if (ends == 1) {
        End();
      } else {
        AllRedraw();
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

int16_t EasyGradeCommand(int16_t group, int16_t item) {
  if (EasyGradeStateGet().active == 0) Start();
  // Every command that changes the work saves it first, to be resumed.
  const bool saves = group != 6 && group != 7 && group != 8;
  if (group == 2) SideListsClear();
  if (saves) EasyGradeSnapshotWrite("gradtemp");
  Run(group, item);
  return 1;
}

void EasyGradeMacroPaneRedrawSet(void (*redraw)()) { gMacroPaneRedraw = redraw; }

int16_t EasyGradeSizeList() {
  if (EasyGradeSizeSheetRun() != 0) return 1;
  return 0;
}

}  // namespace easyorder
