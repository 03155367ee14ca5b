// The grading command of the tools page.
#include "grading/grading_command.h"

#include "display/input/input_wait.h"
#include "display/views/view.h"
#include "grading/checksheet/check_sheet_command.h"
#include "grading/files/grading_file_screens.h"
#include "grading/grading_input.h"
#include "grading/points/grading_marks.h"
#include "grading/run/grading_run.h"
#include "grading/grading_settings.h"
#include "grading/files/pitch_file.h"
#include "grading/points/point_commands.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"

namespace grading {

namespace {

// Splits a command code into group and unit, runs the matching grading operation and passes on
// whether the command should end. GradingCommand wraps Run in a guard that puts the drawing
// attributes back, then refreshes the status line. Redraw serves the size display codes, which
// change what the views show without placing elements themselves.
void Redraw() { display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); }

int16_t Run(int16_t code, const store::ValueHandle* values) {
  // Code 63 gives group 6, unit 3; codes of 100 and above give a group of 10 or more and fall
  // through to the default.
  const int16_t group = static_cast<int16_t>(code / 10), unit = static_cast<int16_t>(code % 10);
  const store::ValueHandle empty{};
  // Operations that take a single value get an empty handle when no values were passed, so the
  // null pointer is not read here.
  const store::ValueHandle v0 = values != nullptr ? values[0] : empty;
  switch (group) {
    case 1: return GradingPointCreate();
    case 2:
      if (unit == 1) GradingDefaultAmounts(kPickThemselves, kAmountNumbers, empty);
      if (unit == 2) GradingDefaultAmounts(kPickThemselves, kAmountFormulas, empty);
      if (unit == 3) {
        GradingSheetRun();
        return 1;
      }
      return 0;
    case 3:
      if (unit == 1) GradingAmountsEdit();
      if (unit == 2) GradingAmountsSum(kPickThemselves);
      if (unit == 3) GradingAmountsSum(kPointsGiven);
      if (unit == 4) return GradingDeviation();
      return 0;
    case 4:
      if (unit <= 2)
        GradingPointCommand(kPointDefaults, static_cast<int16_t>(unit - 1), empty, nullptr, nullptr,
                            0, 0);
      if (unit == 3) {
        PitchFileCommand();
        return 1;
      }
      // Here the answer of PitchBaseRun decides whether the command goes on, while group 5 ignores
      // it and ends the command.
      if (unit >= 4 && unit <= 6) return PitchBaseRun(unit, values);
      return 0;
    case 5:
      if (unit >= 1 && unit <= 6) PitchBaseRun(unit, values);
      return 1;
    case 6: {
      // The store reuses no retired space while the run makes its copies,
      // so that one undo takes the whole run back.
      store::UndoControl(store::kUndoNoReuseSet, 1);
      const int16_t answer = GradingRun();
      // Cleared before the answer is returned; an early return added between the two calls would
      // leave the setting on for later commands.
      store::UndoControl(store::kUndoNoReuseSet, 0);
      return answer;
    }
    case 7:
      if (unit <= 2) {
        GradingCutDisplay(kCutLevelSet, unit);
        Redraw();
      } else if (unit == 3) {
        GradingCutDisplay(kCutValueShow, 0);
      } else if (unit == 4) {
        SizeColorSet(kColoursEdit);
      } else if (unit == 5 || unit == 6) {
        SizeDifferenceTable(unit == 5 ? kDiffShowValues : kDiffShowDifferences, 0, nullptr,
                            nullptr);
        Redraw();
      } else {
        // Units 7, 8 and 9 select three consecutive details: code 78 passes kDiffDetail1 + 1. The
        // detail is set before the reload, which depends on it.
        SizeDifferenceTable(static_cast<int16_t>(kDiffDetail1 + unit - 7), 0, nullptr, nullptr);
        // A new detail reads the check sheet that its formulas need.
        SizeDifferenceTable(kDiffLoadAgain, 0, nullptr, nullptr);
        Redraw();
      }
      return 0;
    case 8:
      if (unit <= 3) GradingDeleteRun(unit, values);
      if (unit == 4) return GradingRowDelete(v0);
      // Units 5 to 9 all delete copies, with the unit replaced by kDeleteCopies.
      if (unit >= 5) GradingDeleteRun(kDeleteCopies, values);
      return 0;
    case 9:
      if (unit >= 1 && unit <= 3) return GradingFileCommand(unit, v0);
      return 0;
    default: return 0;
  }
}

}  // namespace

int16_t GradingCommand(int16_t code, const store::ValueHandle* values) {
  int16_t answer = 0;
  {
    // The inner block ends the guard's life before the status line is drawn, so the line is drawn
    // after size, colour and pen kind are back. Without the block they would be restored only on
    // return.
    const GradingAttrsKept kept;
    answer = Run(code, values);
  }
  display::StatusLineDraw();
  return answer;
}

}  // namespace grading
