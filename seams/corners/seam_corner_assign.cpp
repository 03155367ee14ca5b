// The corner step of a seam-allowance creation and its settings files.
#include "seams/corners/seam_corner_assign.h"

#include <cmath>
#include <string>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/value_codes.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "platform/trace.h"
#include "seams/corners/seam_corner.h"
#include "seams/seam_create.h"
#include "seams/generate/seam_edge.h"
#include "seams/seam_input.h"
#include "seams/records/seam_record.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/par_file_modes.h"
#include "display/input/highlight_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Runs the interactive corner step of a seam-allowance creation. SeamCornerCodesAssign trims the
// seam-line previews to each other, then loops over the code form and, for a chosen code, over
// pairs of a point and an edge pick. Each pair goes to SeamCornerApply, which stores a corner item
// in the work record and has the corner built into the creation's tables. Form values are kept in
// small settings files that the Read and Write functions share. The creation's tables count
// entries from 1 and the record's arrays from 0, so corner K is stored at K - 1.
constexpr const char* kCodeForm = "sys$nukm";
constexpr const char* kMarkForm = "sys$noch ";
constexpr const char* kCode17Form = "sys$nu17 ";

// Returns a string rather than the local buffer, so a caller's c_str() stays valid until its full
// call expression ends.
std::string ParPath(const char* name) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  return path;
}

// Replaces NaN and infinities only; a finite number passes through whatever its size.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

ValueHandle PointValue(PointF p) { return geometry::PointValueMake(p.x, p.y); }

void Highlight(ValueHandle v) {
  if (!store::ValueIsEmpty(v)) display::ValueHighlight(display::kHighlightAlways, v, 2);
}

}  // namespace

void SeamMarkBlockFill(SeamMarkBlock& b, int16_t side, const CornerMarkSettings& m) {
  b = SeamMarkBlock{};
  // With mark type 3 and stroke 2, side 0 gives forms 2 and 0, side 1 gives 0 and 2; mark type 1
  // gives 2 and 2 on either side.
  b.form1 = (m.markType >= 2 && side == 1) ? int16_t{0} : m.stroke;
  b.form2 = (m.markType >= 2 && side == 0) ? int16_t{0} : m.stroke;
  b.entry = side == 0 ? 1 : 2;
  b.element = side == 0 ? 2 : 1;
  b.length = m.length;
  b.formWidth = m.formWidth;
  b.offset = m.offset;
  b.side = side;
  b.markType = m.markType;
}

void SeamMarkFormRun(CornerMarkSettings& m) {
  float numbers[3] = {m.length, m.formWidth, m.offset};
  // Panels 1 and 2 are the choices, 3 the closing buttons.
  int16_t choices[3] = {static_cast<int16_t>(m.stroke + 1), m.markType, 0};
  const int16_t answer =
      display::PanelDialogRun(kMarkForm, 0, 1, nullptr, 0, numbers, 1, choices, {0, 3, 3});
  // With an answer other than 1, neither the settings nor their file change.
  if (answer != 1) return;
  m.length = Finite(numbers[0], m.length);
  m.formWidth = Finite(numbers[1], m.formWidth);
  m.offset = Finite(numbers[2], m.offset);
  // The panel counts strokes from 1, the setting from 0: choice 1 stores stroke 0 and choice 4
  // stroke 3. A choice outside 1 to 4 keeps the old value.
  if (choices[0] >= 1 && choices[0] <= 4) m.stroke = static_cast<int16_t>(choices[0] - 1);
  if (choices[1] >= 1 && choices[1] <= 4) m.markType = choices[1];
  CornerMarkSettingsWrite(m);
}

namespace {

// The code-17 form on "$$nucor17.par": false when the user backed out.
bool Code17FormRun(CornerCode17Settings& c) {
  // The status can be ignored because a failed read leaves the defaults in c, which then fill the
  // form.
  CornerCode17Read(c);
  c.answer = 0;
  float numbers[2] = {c.distance, c.second};
  int16_t choices[2] = {c.mode, 0};
  const int16_t answer =
      display::PanelDialogRun(kCode17Form, 0, 1, nullptr, 0, numbers, 1, choices, {0, 2, 2});
  c.answer = answer == 1 ? int16_t{1} : int16_t{2};
  // Leaving before the write keeps the file as it was when the user backs out.
  if (c.answer == 2) return false;
  c.distance = Finite(numbers[0], c.distance);
  c.second = Finite(numbers[1], c.second);
  if (choices[0] >= 1 && choices[0] <= 4) c.mode = choices[0];
  CornerCode17Write(c);
  return true;
}

}  // namespace

int16_t CornerMarkSwitchRead(CornerMarkSwitch& out) {
  int16_t s[2] = {0, 0};
  const int16_t status = store::ParFileReadWrite(store::kParRead, ParPath("$$noch1").c_str(),
                                                 nullptr, 0, nullptr, 0, 0, s, 2);
  // The defaults are set after the read and before its status is tested, so a failed read cannot
  // leave old contents in the result.
  out = CornerMarkSwitch{};
  if (status != 0) return 1;
  out.formSlot = s[0];
  out.markSwitch = (s[1] == 1 || s[1] == 2) ? s[1] : int16_t{1};
  return 0;
}

int16_t CornerMarkSwitchWrite(const CornerMarkSwitch& v) {
  int16_t s[2] = {v.formSlot, v.markSwitch};
  return store::ParFileReadWrite(store::kParWrite, ParPath("$$noch1").c_str(), nullptr, 0, nullptr,
                                 0, 0, s, 2);
}

int16_t CornerMarkSettingsRead(CornerMarkSettings& out) {
  float f[3] = {};
  int16_t s[2] = {};
  const int16_t status = store::ParFileReadWrite(store::kParRead, ParPath("$$noch").c_str(), f, 3,
                                                 nullptr, 0, 0, s, 2);
  out = CornerMarkSettings{};
  if (status != 0) return 1;
  // The fallbacks repeat the field defaults of the struct, so a damaged number and an unreadable
  // file give the same value; change both together.
  out.length = Finite(f[0], 0);
  out.formWidth = Finite(f[1], 0.2f);
  out.offset = Finite(f[2], 0);
  out.stroke = s[0];
  out.markType = s[1];
  return 0;
}

int16_t CornerMarkSettingsWrite(const CornerMarkSettings& v) {
  // The order within the two arrays is the file's layout and must match CornerMarkSettingsRead.
  float f[3] = {v.length, v.formWidth, v.offset};
  int16_t s[2] = {v.stroke, v.markType};
  return store::ParFileReadWrite(store::kParWrite, ParPath("$$noch").c_str(), f, 3, nullptr, 0, 0,
                                 s, 2);
}

int16_t CornerCode17Read(CornerCode17Settings& out) {
  float f[2] = {};
  int16_t s[2] = {};
  const int16_t status = store::ParFileReadWrite(store::kParRead, ParPath("$$nucor17").c_str(), f,
                                                 2, nullptr, 0, 0, s, 2);
  out = CornerCode17Settings{};
  if (status != 0) return 1;
  out.distance = Finite(f[0], 1.0f);
  out.second = Finite(f[1], 0);
  out.answer = s[0];
  out.mode = s[1];
  return 0;
}

int16_t CornerCode17Write(const CornerCode17Settings& v) {
  float f[2] = {v.distance, v.second};
  int16_t s[2] = {v.answer, v.mode};
  return store::ParFileReadWrite(store::kParWrite, ParPath("$$nucor17").c_str(), f, 2, nullptr, 0,
                                 0, s, 2);
}

float SeamCornerAngleOfCode(int16_t code) {
  // The angle is 90 plus the tilt from square, so code 5 gives 90 + 20 = 110 and code 7 gives 90 +
  // 45 = 135.
  switch (code) {
    case 3: return 90.0f;
    case 4: return 100.0f;
    case 5: return 110.0f;
    case 6: return 120.0f;
    case 7: return 135.0f;
    default: return 0.0f;
  }
}

int16_t SeamCornersTrim(SeamCreationTables& t) {
  const int n = t.n;
  if (n < 2) return 0;
  // Holds where each line begins until the next corner supplies its end; the index runs from 1.
  ValueHandle start[kSeamEntriesMax + 2];
  ValueHandle firstEnd;
  for (int k = 1; k <= n; ++k) {
    const int prev = k == 1 ? n : k - 1;
    const ValueHandle p = PointValue(t.p[k]);
    ValueHandle end, begin;
    const ValueHandle x = geometry::ElementIntersectionPick(t.s[prev], t.s[k], p);
    // Lines that cross share one point as end and beginning. Otherwise each gets its own from
    // SeamEdgeExtend, and the two may differ.
    if (!store::ValueIsEmpty(x)) {
      end = begin = x;
    } else {
      SeamEdgeExtend(t.e[prev], t.s[prev], p, end);
      SeamEdgeExtend(t.e[k], t.s[k], p, begin);
    }
    start[k] = begin;
    if (k == 1) {
      firstEnd = end;
    } else {
      SeamEdgePartBetween(t.s[prev], start[prev], end);
      Highlight(t.s[prev]);
    }
  }
  SeamEdgePartBetween(t.s[n], start[n], firstEnd);
  Highlight(t.s[n]);
  return 0;
}

int16_t SeamCornerNearest(const SeamCreationTables& t, PointF point) {
  // A point no nearer than this to a corner yields corner 0, as does an empty creation;
  // SeamCornerApply refuses that value.
  float best = 99999.0f;
  int16_t corner = 0;
  for (int16_t k = 1; k <= t.n; ++k) {
    const float d = std::hypot(point.x - t.p[k].x, point.y - t.p[k].y);
    if (d <= best) {
      best = d;
      corner = k;
    }
  }
  return corner;
}

int16_t SeamCornerApply(SeamCreationTables& t, SeamWorkRecord& work, int16_t code, int16_t corner,
                        int16_t edge, const CornerMarkSwitch& sw, const CornerMarkSettings& marks,
                        const CornerCode17Settings& c17) {
  if (corner < 1 || corner > t.n) return 1;
  int16_t j = 0;
  for (int16_t k = 1; k <= t.n; ++k)
    if (t.edge[k] == edge) j = k;
  if (j == 0) return 1;
  SeamCornerItem item;
  // The picked edge becomes the reference edge: at corner 3, picking entry 3 gives side 1 and
  // picking entry 2 gives side 0.
  item.side = j == corner ? int16_t{1} : int16_t{0};
  item.cornerCode = code;
  item.markState = sw.markSwitch;
  item.angle = SeamCornerAngleOfCode(code);
  if (code == kCornerCutOff) {
    item.param5 = c17.distance;
    item.code17Mode = c17.mode;
  }
  if (sw.markSwitch == 2 && marks.markType != kMarkTypeNotch)
    SeamMarkBlockFill(work.markTable[corner - 1], item.side, marks);
  // The item must be stored before SeamCornerBuild runs, because the builder reads it from the
  // work record by index.
  work.record.corner[corner - 1] = item;
  // Corner 1 joins the last entry to the first.
  const int prev = corner == 1 ? t.n : corner - 1;
  SeamCornerBuild(code, PointValue(t.p[corner]), t.e[prev], t.e[corner], t.s[prev], t.s[corner],
                  t.c[corner], static_cast<int16_t>(corner - 1), false);
  return 0;
}

int16_t SeamCornerCodesAssign(SeamCreationTables& t, SeamWorkRecord& work) {
  SeamCornersTrim(t);
  CornerMarkSwitch sw;
  CornerMarkSwitchRead(sw);
  // The stored form choice is dropped for the first pass; later passes keep the choice just made.
  sw.formSlot = 0;
  for (SeamMarkBlock& b : work.markTable) b = SeamMarkBlock{};
  // Each pass shows the form once; the bound guards a broken input source.
  for (int pass = 0; pass < 1000; ++pass) {
    int16_t choices[3] = {sw.formSlot, sw.markSwitch, 0};
    const int16_t answer =
        display::PanelDialogRun(kCodeForm, 0, 1, nullptr, 0, nullptr, 0, choices, {0, 0, 3});
    sw.formSlot = choices[0];
    if (choices[1] == 1 || choices[1] == 2) sw.markSwitch = choices[1];
    // Written after every showing of the form, also when the user then finishes or backs out.
    CornerMarkSwitchWrite(sw);
    CornerMarkSettings marks;
    CornerMarkSettingsRead(marks);
    if (answer == kCornerFormMarks) {
      // The changed marks are not carried over in this variable: the next pass reads them again
      // from the file.
      SeamMarkFormRun(marks);
      continue;
    }
    CornerCode17Settings c17;
    if (answer == kCornerCutOff && !Code17FormRun(c17)) continue;
    // An answer below 1 ends the step like the finish button, so code 0 cannot be chosen here.
    if (answer < 1 || answer == kCornerFormFinish) return 0;
    if (answer == kCornerFormBack) return 1;
    const int16_t code = answer;
    // The same code can go to several corners; a missing point or an empty pick leads back to the
    // form.
    for (int round = 0; round < 10000; ++round) {
      const ValueHandle point = SeamPointAsk("numkad1", 1);
      PointF at;
      if (!geometry::ValuePointGet(point, at)) break;
      const ValueHandle pick = SeamPickAsk("numkad2", 1);
      if (store::ValueCount(pick) == 0) break;
      const int16_t corner = SeamCornerNearest(t, at);
      int16_t file = 0, edge = 0;
      store::ValueElementRef(store::ValueListItems(pick, 1, 1), file, edge);
      // A refused pick has changed neither tables nor record, so after the beep the user can
      // simply point again.
      if (SeamCornerApply(t, work, code, corner, edge, sw, marks, c17) != 0) store::Beep(1);
    }
  }
  return 0;
}

}  // namespace seams
