// What the point input and the stream input share: targets, the view,
// storing, the prompt pieces, the end question and the ways out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "digitize/digitizer_input.h"
#include "digitize/tablet_records.h"

namespace digitize::detail {

// Where an input is: taking the references, in its loop, at the end
// question, or leaving.
enum class Step { kReferences, kLoop, kEndQuestion, kLeave };

// What both inputs keep while they run.
struct InputRun {
  int port = 0;
  int16_t model = 1;  // the tablet's, as the run loaded it
  DigitizerReference ref;
  int16_t view = 1;
  int16_t colour = 7;
  int16_t attrs[6] = {};
  int referencesTaken = 0;
  // The element in progress: its kind and point count.
  int16_t kind = kInputNone;
  int n = 0;
  int16_t smoothBefore = 0;
};

// An input begun on the port of a tablet of the model: the curve smoothing
// at level 3, the current colour and attributes kept, the view and the
// targets (mode 1 or 2) of the value taken.
void InputBegin(InputRun& r, int16_t model, int port, int16_t mode, store::ValueHandle value);
// Runs the steps from the references until one leaves, the screen saver
// held, the line notes shown and an earlier Esc forgotten meanwhile; next
// carries out one step and says the next.
void InputStepsRun(const std::function<Step(Step)>& next);
// After the end question: leave, take the references again when they are
// not both taken, or go on in the loop.
Step EndQuestionNext(const InputRun& r);
// The input ended: the colour and the smoothing as they were, the prompt
// emptied.
void InputEnd(const InputRun& r);

// The attribute record of stored elements: current size and colour, pen
// kind 1, line style 1, width 0, flag 0.
void AttrsBuild(int16_t attrs[6]);
// The targets of the value: mode 1 its point as A, mode 2 its two items as
// A and B. False when the value does not hold them.
bool TargetsTake(int16_t mode, store::ValueHandle value, DigitizerReference& ref);
// The view of the value (1 for a value without one).
int16_t ValueView(store::ValueHandle value);
// The view's world box from one corner to the other, zoomed by 0.9 and
// redrawn; the view selected and drawn into.
void ViewBoxShow(int16_t view, geometry::PointF a, geometry::PointF b);
// Stores m - 1 line elements of consecutive points; their numbers into
// numbers (room for m - 1) when given. The count stored.
int LinesStore(const geometry::PointF* points, int m, const int16_t attrs[6], int16_t* numbers);
// One curve element through m points (trim pair (0, 0)); its number or 0.
int16_t CurveStore(const geometry::PointF* points, int m, const int16_t attrs[6]);
// The counter " [ n ]" of the prompt (six characters).
std::string Counter(int n);
// The end question: true when the answer begins with "n" (go on).
bool EndQuestionGoOn();
// Tells why the input ended after a failed read (the port gone, or a
// record nothing could be read from).
void ReadFailureTell();
// The element in progress drawn (colour >= 0) in the current view.
void ProgressDraw(int16_t kind, const geometry::PointF* points, int n, int16_t colour);
// Model 2 sends no coordinates: told once per input.
void NoPointModelTell(bool& told);

}  // namespace digitize::detail
