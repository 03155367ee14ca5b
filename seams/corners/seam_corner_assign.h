// The corner step of a seam-allowance creation: the new seam lines cut so
// that neighbours meet at their corners, then corner codes chosen in a form
// and applied to the corners the user points at, each with an optional
// corner mark. Beside it, the three settings files the step keeps:
// "$$noch1.par" (the corner-mark switch), "$$noch.par" (how corner marks
// look) and "$$nucor17.par" (corner code 17).
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "seams/records/seam_record.h"

namespace seams {

struct SeamCreationTables;

// "$$noch1.par": 2 shorts (4 bytes).
struct CornerMarkSwitch {
  int16_t formSlot = 0;
  int16_t markSwitch = 1;  // 1 no corner mark, 2 every corner given a code gets one
};
// "$$noch.par": 3 floats and 2 shorts (16 bytes).
struct CornerMarkSettings {
  float length = 0;
  float formWidth = 0.2f;
  float offset = 0;
  int16_t stroke = 1;    // 0 no stroke; 1 a single line, 2 and 3 widened forms
  int16_t markType = 1;  // 1..4
};
// "$$nucor17.par": 2 floats and 2 shorts (12 bytes).
struct CornerCode17Settings {
  float distance = 1.0f;
  float second = 0;
  int16_t answer = 0;
  int16_t mode = 1;
};

// Read with the defaults above when the file cannot be read (0), or 1 with
// the defaults; the mark switch other than 1 or 2 reads as 1.
int16_t CornerMarkSwitchRead(CornerMarkSwitch& out);
int16_t CornerMarkSwitchWrite(const CornerMarkSwitch& v);
int16_t CornerMarkSettingsRead(CornerMarkSettings& out);
int16_t CornerMarkSettingsWrite(const CornerMarkSettings& v);
int16_t CornerCode17Read(CornerCode17Settings& out);
int16_t CornerCode17Write(const CornerCode17Settings& v);

// A corner-mark block for a corner of side flag `side` from the settings:
// both strokes from the stroke switch (the far one 0 for mark types 2 and
// up), the guides (1, 2) for side 0 and (2, 1) for side 1.
void SeamMarkBlockFill(SeamMarkBlock& b, int16_t side, const CornerMarkSettings& m);
// The corner-mark settings form "sys$noch " on `m`, written back on OK.
void SeamMarkFormRun(CornerMarkSettings& m);

// The answers of the corner form "sys$nukm" beside the corner codes.
inline constexpr int16_t kCornerFormFinish = 13;
inline constexpr int16_t kCornerFormBack = 14;
inline constexpr int16_t kCornerFormMarks = 15;

// Cuts the creation's seam-line previews to their corners. 0.
int16_t SeamCornersTrim(SeamCreationTables& t);
// The corner angle written for codes 3 to 7 (0 for the others).
float SeamCornerAngleOfCode(int16_t code);
// The creation's corner K (1..n) nearest the point: the later on a tie.
int16_t SeamCornerNearest(const SeamCreationTables& t, geometry::PointF point);
// Applies code `code` at corner K with the pick on edge element `edge` to
// the record (and mark table) of `work`: 0, or 1 when the edge is no entry
// of the new seam allowance.
int16_t SeamCornerApply(SeamCreationTables& t, SeamWorkRecord& work, int16_t code, int16_t corner,
                        int16_t edge, const CornerMarkSwitch& sw, const CornerMarkSettings& marks,
                        const CornerCode17Settings& c17);

// The whole step on the creation `t` and its record in `work`: 0 finished,
// 1 backed out.
int16_t SeamCornerCodesAssign(SeamCreationTables& t, SeamWorkRecord& work);

}  // namespace seams
