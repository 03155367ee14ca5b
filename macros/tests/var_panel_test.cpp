// The variable panel: what it draws into its cell table, its hide and
// restore modes, and clicks on its cells.
#include <gtest/gtest.h>

#include "macros/tests/var_fixture.h"
#include "macros/variables/var_panel.h"

namespace {

using vartest::VarTest;

int CellsOfKind(int16_t kind) {
  int n = 0;
  for (int i = 0; i < macros::VarCellCount(); ++i) n += macros::VarCellAt(i).kind == kind;
  return n;
}

TEST_F(VarTest, AHiddenPanelDrawsNothingAndPassesClicksOn) {
  const int16_t point[2] = {40, 300};
  for (int16_t mode : {macros::kVarPanelPlace, macros::kVarPanelRedraw, macros::kVarPanelErase})
    EXPECT_EQ(macros::VarPanelDraw(mode), 1) << mode;
  EXPECT_EQ(macros::VarPanelClick(point), 1);
  EXPECT_EQ(macros::VarPanelHitTest(40, 300), 1);
  // Hide and restore leave the flags as they were, shown or not.
  for (int16_t shown : {0, 1}) {
    macros::VarListControl c = macros::VarControl();
    c.panelShown = shown;
    macros::VarControlPut(c);
    macros::VarPanelDraw(macros::kVarPanelHide);
    EXPECT_EQ(macros::VarControl().panelShown, 0);
    EXPECT_EQ(macros::VarSettings().markDisplay, macros::kVarMarksHidden);
    macros::VarPanelDraw(macros::kVarPanelRestore);
    EXPECT_EQ(macros::VarControl().panelShown, shown);
    EXPECT_EQ(macros::VarSettings().markDisplay, macros::kVarMarksShown);
  }
}

TEST_F(VarTest, ThePanelRecordsOneCellPerLabelNameValueAndButton) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0);
  Append(store::kVarLength, "LA", {a}, {1});
  Append(store::kVarText, "", {}, {}, "a note");
  macros::VarListControl c = macros::VarControl();
  c.panelShown = 1;
  macros::VarControlPut(c);
  ASSERT_EQ(macros::VarPanelDraw(macros::kVarPanelPlace), 0);
  EXPECT_EQ(CellsOfKind(macros::kVarCellKindLabel), 2);
  EXPECT_EQ(CellsOfKind(macros::kVarCellName), 1) << "a text line has no name cell";
  EXPECT_EQ(CellsOfKind(macros::kVarCellValue), 2);
  EXPECT_EQ(CellsOfKind(macros::kVarCellListTab), 3);
  EXPECT_EQ(CellsOfKind(macros::kVarCellDifference), 1);
  EXPECT_EQ(CellsOfKind(macros::kVarCellPage), 2);
  EXPECT_EQ(CellsOfKind(macros::kVarCellButtons1), 8);
  // Cells other screens add past 200 are drawn but not recorded.
  for (int i = 0; i < 300; ++i) macros::VarTextDraw(50, 1, macros::kVarLookLabel, 0, 0, 1, "x");
  EXPECT_EQ(macros::VarCellCount(), macros::kVarCellMax);
}

}  // namespace
