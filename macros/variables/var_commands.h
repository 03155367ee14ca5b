// Defining pattern variables from picks and changing them afterwards: the
// variable commands of the system page and the panel's buttons, the name
// and text inputs, and the change of a measured value that moves the linked
// geometry.
#pragma once

#include <any>
#include <cstdint>
#include <functional>

#include "macros/variables/var_tables.h"
#include "store/values/value_heap.h"

namespace macros {

// The kind being defined, 0 when no definition runs.
int16_t VarDefinitionKind();

// Defines variables of kind 1 to 8 one after another until the user ends:
// 1 ended by a cancel (or at once while a typed input is in progress), 0
// after a formula or text line, 2 when the current list is full.
int16_t VarSpecEdit(int16_t kind);

// 0 when n more records fit in the current list, else "mvaspcdata1" and 1.
int16_t VarRecordRoom(int16_t n);
// Appends the record just defined to the current list (mode 0 also shows
// the panel, -1 not). 0, or 1 after "mvaspcdata1" when the list is full.
int16_t VarRecordCommit(int16_t mode, const VarRecord& record);

// Modes of VarLinksFromPicks.
enum VarPickMode : int16_t {
  kVarPicksNearest = 1,  // the end nearer the pick point
  kVarPicksBySide = 2,   // the end on the side chosen per link
};
// One link per picked value (a point or an element of work file 1): the
// count of links made, or -1 (a point with no element near it, an element
// that cannot be read, "mvaptrdir1", or is no line, arc or curve,
// "mvaptrdir2").
int16_t VarLinksFromPicks(int16_t mode, store::ValueHandle picks, int16_t links[kVarLinks],
                          int16_t choices[kVarLinks], const int16_t* sides = nullptr);

// Changes variable (list, index): 1 when refused or no geometry moved, 0
// when geometry moved (or the variable was deleted).
int16_t VarModify(int16_t list, int16_t index);

// Moves the linked geometry of a measured variable (kinds 1 to 4) so that
// it measures `value`: links of the size on screen, their point choices,
// the direction of movement and the reference point that chooses the
// moving end. 0 moved; 1 refused ("mvageomawase2", "mvamod4").
int16_t VarGeometryMatch(int16_t kind, const int16_t links[kVarLinks],
                         const int16_t choices[kVarLinks], int16_t direction, PointF reference,
                         float value);

// Lays the corners of a corner variable (kind 6) onto each other: in the
// size on screen, for each of links 1 and 2 the end on the side of its
// choice (1 up, 2 down, 3 left, 4 right) and the element joined there,
// first by turn; the fixed-point field (2) makes link 2's corner the first.
// Size 0 shapes the corner in every graded size. The current view shows only
// that size, zoomed onto the two linked elements. Answers 1; a link with no
// joined element shows "mvageomawase1" and leaves the view as it was.
int16_t VarCornerMatch(int16_t size, int16_t list, int16_t index);

// A point far from `from` on the axis of a length variable's automatic
// change (1 up, 2 down, 3 left, 4 right): the end of the element nearer it
// is the one that moves.
PointF VarAxisPoint(PointF from, int16_t axis);

// The name dialog: proposes the default name of the kind, checks the typed
// one. 1 cancelled, else VarNameMake's check (0 accepted).
int16_t VarNameInput(int16_t kind, char name[10]);
// The formula (kind 7) or text (kind 8) of `record`, shown with its name
// and taken into its text when accepted; purpose 1 a new variable, 2 a
// change. 0 accepted, 1 cancelled.
int16_t VarTextInput(int16_t purpose, int16_t kind, VarRecord& record);
// The chooser of an existing variable (kinds 1 to 7, kind by kind, five a
// page): 0 with the chosen name, zero-terminated at its length; 1 when
// cancelled.
int16_t VarNamePick(char name[store::kVarNameBytes]);

// What the variables need of the operations above them, registered by the
// shell at start-up: the follow-up of the elements a changed value moves
// (their notches and seam allowances), told before and after the move. The
// move makes one `snapshot` and hands it to both: before the move the
// services put what the follow-up needs into it, after it they read it
// back; the variables never look inside.
struct VarServices {
  std::function<void(std::any& snapshot, const int16_t* elements, int count)> beforeMove;
  std::function<void(std::any& snapshot, const int16_t* elements, int count)> afterMove;
  // A number or text is being typed (the prompt line waits, the entry box
  // is open): a variable clicked in the panel is typed into it, followed by
  // Enter.
  std::function<bool()> inputWaiting;
  std::function<void(const char* text)> inputType;
  // The name notebook of a variable kind (1 to 7): 0 with a chosen name in
  // the 8 characters given, 1 when closed without one.
  std::function<int16_t(int16_t kind, char* name)> nameNotebook;
  // The grading tables hold the panel's cells (the calculator stays off).
  std::function<bool()> panelCellsBusy;
  // The running command put aside (1) and back (2) around a measure the
  // calculator takes with the input steps; the input globals the steps
  // changed are set back to idle with (2).
  std::function<void(int16_t mode)> commandStateSwitch;
  // The corner tool on the two corners of a corner variable: values[0] the
  // seam edge and values[1] the element joined to it at corner 1, values[2]
  // and values[3] the same at corner 2, each carrying its corner end as the
  // pick point; size 0 runs it in every graded size.
  std::function<int16_t(int16_t size, const store::ValueHandle values[4])> cornerShape;
};
// The services registered (the calculator and the tools use them too).
const VarServices& VarServicesGet();
void VarServicesSet(VarServices services);

}  // namespace macros
