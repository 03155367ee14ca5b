// Line pairs kept through the grading computation: short construction lines
// (owner code 4) that cross or touch a longer line in the base size are
// tied to it, and in every graded size they are laid onto the graded copy
// of that line at the same place and angle, while the longer lines keep
// the direction they have in the base size.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "grading/points/grading_point.h"

namespace grading {

// Lines at most this long are the ones that attach to a partner.
inline constexpr float kPairShortLine = 3.0001f;

// One base line of owner code 4 and its copies.
struct LinePairRow {
  int16_t line = 0;  // the base line
  // First the line's owner record; 1 once the line is attached to a partner.
  int16_t flag = 0;
  geometry::PointF p1, p2;
  float length = 0.0f;
  float angle = 0.0f;                      // direction, radians
  int16_t copies[kGradingSizes + 1] = {};  // index = size; 0 none
  int partner = -1;                        // row index of the partner
  float alongPartner = 0.0f;  // the meeting point as a fraction of the partner from its first point
  int16_t endIndex = 0;       // the partner's end the angle is taken against: 0 first, 1 second
  bool border = false;        // the meeting point lies on the partner's border band
  float angleAgainst = 0.0f;  // radians
  float alongSelf = 0.0f;     // the meeting point as a fraction of this line
  int16_t farEnd = 0;         // this line's end away from the meeting point: 0 first, 1 second
};

class LinePairTable {
 public:
  // The copy of base line `line` (owner record `owner`) stored in `size`; a
  // new row for a line met for the first time.
  void CopyNote(int16_t line, int16_t owner, geometry::PointF p1, geometry::PointF p2, int16_t size,
                int16_t copy);
  // Pairs the rows on their base lines.
  void Pair();
  // Turns the partners' copies in `size` back to their base direction and
  // lays the attached copies onto them. 0; 1 when the store refused a
  // rewrite.
  int16_t Place(int16_t size);
  std::vector<LinePairRow>& Rows() { return rows_; }

 private:
  std::vector<LinePairRow> rows_;
};

}  // namespace grading
