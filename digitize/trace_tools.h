// The tools of the trace screen besides the figure: grain lines that close
// the pieces of a picture, notch groups on traced seams, elements assigned
// to a piece, the work saved and loaded under numbers, the nested commands,
// and at the end the pieces of all pictures laid out side by side (or
// discarded).
#pragma once

#include <cstdint>

#include "digitize/trace_screen.h"
#include "geometry/records.h"

namespace digitize {

// Runs the button or menu tool of the action (3 to 18, 51).
void TraceToolRun(int16_t action);

void TraceGrainLineTool();
void TraceNotchTool();
void TracePieceAssign();
void TraceWorkSave();
void TraceWorkLoad();
// A number the work save takes: whole, 0 to 32767. The load also takes -1
// and -2 (the kept work copies).
bool TraceWorkNumberValid(float number, bool load);
// The pattern name of a work number ("$$" and the number).
void TraceWorkName(float number, char name[18]);

// The pieces of every picture laid out from the base point in the chosen
// size, each turned so that its grain line stands with A above B.
void TracePiecesLayout(const TraceRunState& run);
// Every traced element deleted.
void TracePiecesDiscard(const TraceRunState& run);
// Piece k of the size moved to origin, the layout's running origin: 0 no
// more pieces, 1 one was placed (its box in *box), 2 none of this k but later
// ones remain.
int16_t TracePieceMove(int16_t size, int k, geometry::PointF origin, geometry::BoundBox* box);

}  // namespace digitize
