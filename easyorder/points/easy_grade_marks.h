// The easy-order marks over the pattern: a mark and a number label at every
// grading point, the frames of the marked pieces, the template points and
// elements that rules bring in, and, while rules run, the points that moved.
// The views' full redraw draws them after the pattern (registered at
// start-up, EasyGradeOverlayRegister); the point table and the commands
// draw or erase single points.
#pragma once

#include <cstdint>
#include <string>

#include "easyorder/easy_grade_state.h"
#include "geometry/records.h"

namespace easyorder {

// The modes of EasyGradePointMarkDraw.
enum EasyGradeMarkMode : int16_t {
  kMarksAll = 0,       // everything below and the piece frames
  kMarksCurrent = 1,   // the current points
  kMarksTemplate = 2,  // the template points
  kMarksMoved = 4,     // the moved points of one number
};

// Colours and pen kinds of the marks.
inline constexpr int16_t kColourErase = 0;
inline constexpr int16_t kColourTemplateAll = 1;
inline constexpr int16_t kColourUnnumbered = 2;
inline constexpr int16_t kColourAuxiliary = 3;
inline constexpr int16_t kColourTemplatePoint = 4;
inline constexpr int16_t kColourMain = 5;  // also the piece frames
inline constexpr int16_t kColourHighlight = 6;
inline constexpr int16_t kColourSub = 7;  // also one template piece's elements
inline constexpr int16_t kPenCross = 10;
inline constexpr int16_t kPenSub = 2;

// point: 0 every point of the mode, else one (a 1-based index; the number
// for kMarksMoved); draw: 1 draw, 0 erase. Nothing while easy-order grading
// is inactive. 0.
int16_t EasyGradePointMarkDraw(int16_t mode, int16_t point, int16_t draw);
// piece 0: the elements of every shown template piece, else those of that
// template piece. 0.
int16_t EasyGradeTemplateDraw(int16_t piece);

// The label of a point number: "12" for 12, "-12" for 10012 and 20012, "7"
// for a stored -7.
std::string EasyGradeLabelText(int16_t stored);

// Where the marks go: the display (the default) or a test's recorder.
class EasyGradePainter {
 public:
  virtual ~EasyGradePainter() = default;
  virtual void Mark(geometry::PointF at, int16_t colour, int16_t pen) = 0;
  // A text of height and width r; placement 2 centred on `at`, 1 from its
  // lower left corner.
  virtual void Label(geometry::PointF at, const std::string& text, int16_t colour,
                     int16_t placement, float r) = 0;
  virtual void Frame(const EasyGradeBox& box, int16_t colour) = 0;
};
// nullptr puts the display back.
void EasyGradePainterSet(EasyGradePainter* painter);

// The label size r: ten times the scale of view window 1.
float EasyGradeLabelSize();

// Registers the marks with the views' full redraw (on) or takes them away.
void EasyGradeOverlayRegister(bool on);

}  // namespace easyorder
