// What the point input and the stream input share: targets, the view,
// storing, the prompt pieces, the end question and the ways out.
#pragma once

#include <cstdint>
#include <string>

#include "digitize/digitizer_input.h"
#include "digitize/tablet_records.h"

namespace digitize::detail {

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
// The screen saver held off while an input runs (released on every way
// out, and with the process).
class ScreenSaverHold {
 public:
  ScreenSaverHold();
  ~ScreenSaverHold();
};
// The element in progress drawn (colour >= 0) in the current view.
void ProgressDraw(int16_t kind, const geometry::PointF* points, int n, int16_t colour);
// The line reader's notes shown on the prompt line while an input runs.
void LineNotesShown(bool on);
// Model 2 sends no coordinates: told once per input.
void NoPointModelTell(bool& told);

}  // namespace digitize::detail
