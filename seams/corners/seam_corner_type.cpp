// The corner-type command and the family of corner types 13 to 23.
#include "seams/corners/seam_corner_type.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "grading/run/graded_variants.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_assign.h"
#include "seams/corners/seam_fit_corner.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_heap.h"
#include "seams/seam_input.h"
#include "seams/generate/seam_modify.h"
#include "seams/records/seam_record.h"
#include "store/files/par_file.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/par_file_modes.h"

namespace seams {

namespace {

using store::ValueHandle;

constexpr int16_t kSizesMax = 100;
constexpr int kRoundsMax = 10000;

// How a family member picks and checks its corners.
enum TypeGroup : int16_t {
  kGroupOne = 1,       // one corner, the item's floats go to the builder
  kGroupEqual = 2,     // one corner, equal widths, a zero parameter block
  kGroupBothEnds = 3,  // both corners of the picked line, equal widths
  kGroupEndCut = 4,    // one corner that already is an end cut or chamfer
};

TypeGroup GroupOf(int16_t type) {
  switch (type) {
    case kCornerHemBalanced: return kGroupBothEnds;
    case kCornerHemInner:
    case kCornerFoldSquare: return kGroupEqual;
    case kCornerChamfer:
    case kCornerSCurve: return kGroupEndCut;
    default: return kGroupOne;
  }
}

bool EndCutCode(int16_t code) {
  return code == kCornerEndHorizontal || code == kCornerEndVertical || code == kCornerEndSquare ||
         code == kCornerChamfer || code == kCornerSCurve;
}

std::string ParPath(int16_t type) {
  char name[24];
  std::snprintf(name, sizeof name, "$$nucor%d", type);
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  return path;
}

// The type's floats written into the item, as each type keeps them.
void ItemParamsSet(SeamCornerItem& item, int16_t type, float first, int16_t mode17) {
  switch (type) {
    case kCornerChordMirror:
    case kCornerRound: item.param3 = first; break;
    case kCornerCutOff:
      item.param5 = first;
      item.code17Mode = mode17;
      break;
    case kCornerBeyond: item.param5 = first; break;
    default: break;
  }
}

void ItemParamsSet2(SeamCornerItem& item, int16_t type, float first, float second) {
  if (type == kCornerSmooth || type == kCornerChamfer || type == kCornerSCurve) {
    item.param1 = first;
    item.param2 = second;
  }
}

struct Noted {
  int16_t colour = display::DrawAttrsCurrent().colour;
  int16_t size = display::DrawAttrsCurrent().size;
  void Restore() const {
    display::DrawAttrsCurrent().colour = colour;
    display::DrawAttrsCurrent().size = size;
  }
};

// Gives corner `c` of the work record (stored as `record`, picked through
// `base`) the type and rebuilds it in every size, the record's own first.
// False when a size's corner could not be built: the sizes before it keep
// what they got and the sizes after it are not touched.
bool CornerTypeSet(int16_t type, TypeGroup group, int c, int16_t side, int16_t record, int16_t base,
                   float first, float second, int16_t mode17, const CornerMarkSettings& marks) {
  SeamAllowanceRecord& r = SeamWork().record;
  grading::GradedVariantsCollect(record, static_cast<int16_t>(c + 1));
  grading::GradedVariantsCollect(record, static_cast<int16_t>(r.Previous(c) + 1));
  SeamCornerItem& item = r.corner[c];
  item.side = side;
  item.cornerCode = type;
  ItemParamsSet(item, type, first, mode17);
  ItemParamsSet2(item, type, first, second);
  item.markState = r.cornerMark[c] != 0 ? kMarkStateMade : int16_t{1};
  // Groups 2 and 3 build from a zero parameter block; the item keeps its
  // floats for the types that use them.
  const SeamCornerItem kept = item;
  if (group == kGroupEqual || group == kGroupBothEnds)
    item.param1 = item.param2 = item.param3 = item.angle = item.param5 = 0;
  const bool markOn = SeamCornerMarkMode() == 2 && marks.markType != kMarkTypeNotch;
  const bool make = markOn && group != kGroupEndCut;
  int16_t sizes[kSizesMax];
  const int16_t m = SeamSizesBaseFirst(base, r.size, sizes, kSizesMax);
  for (int s = 0; s < m; ++s) {
    // A size whose corner cannot be built ends the whole command: the pick's
    // record is left as it was stored, so the record never names a corner
    // type that some of its sizes do not have.
    if (SeamCornerRebuild(sizes[s], static_cast<int16_t>(c)) != 0) return false;
    display::DrawAttrsCurrent().size = sizes[s];
    display::DrawAttrsCurrent().colour = r.colour;
    SeamCornerMarkFollow(sizes[s], static_cast<int16_t>(c), side, group != kGroupEndCut, make,
                         marks);
  }
  SeamCornerItem& after = r.corner[c];
  after.param1 = kept.param1;
  after.param2 = kept.param2;
  after.param3 = kept.param3;
  after.angle = kept.angle;
  after.param5 = kept.param5;
  if (markOn) after.markState = kMarkStateMade;
  SeamCornerShapeClear(after);
  return true;
}

}  // namespace

int16_t& SeamCornerMarkMode() {
  static int16_t mode = 0;
  return mode;
}

int16_t SeamCornerTypeParamsRead(int16_t type, SeamCornerTypeParams& out) {
  float f[2] = {1.0f, 1.0f};
  // A file of two floats only leaves the shorts as set here.
  int16_t s[2] = {0, 1};
  const int16_t status =
      store::ParFileReadWrite(store::kParRead, ParPath(type).c_str(), f, 2, nullptr, 0, 0, s, 2);
  out = SeamCornerTypeParams{};
  if (status != 0) return 1;
  out.first = std::isfinite(f[0]) ? f[0] : 1.0f;
  out.second = std::isfinite(f[1]) ? f[1] : 1.0f;
  out.formSlot = s[0];
  out.mode = s[1] >= 1 && s[1] <= 4 ? s[1] : int16_t{1};
  return 0;
}

int16_t SeamCornerTypeParamsWrite(int16_t type, const SeamCornerTypeParams& v) {
  float f[2] = {v.first, v.second};
  int16_t s[2] = {v.formSlot, v.mode};
  return store::ParFileReadWrite(store::kParWrite, ParPath(type).c_str(), f, 2, nullptr, 0, 0, s,
                                 2);
}

int16_t SeamCornerTypeRun(int16_t type) {
  SeamCornerTypeParams p;
  SeamCornerTypeParamsRead(type, p);
  char form[16];
  std::snprintf(form, sizeof form, "sys$nu%d", type);
  float numbers[2] = {p.first, p.second};
  // Panel 1 the mode, panel 2 the closing buttons.
  int16_t choices[2] = {p.mode, 0};
  const int16_t answer =
      display::PanelDialogRun(form, 0, 1, nullptr, 0, numbers, 1, choices, {0, 2, 2});
  if (std::isfinite(numbers[0])) p.first = numbers[0];
  if (std::isfinite(numbers[1])) p.second = numbers[1];
  if (type == kCornerCutOff && choices[0] >= 1 && choices[0] <= 4) p.mode = choices[0];
  SeamCornerTypeParamsWrite(type, p);
  if (answer != 1) return 1;
  if (type >= 24 && type <= 29) {
    float block[2] = {p.first, p.second};
    return SeamFitCornerApply(type, block);
  }
  if (type < kCornerChordMirror || type > kCornerSCurve) return 1;
  return SeamCornerTypeApply(type, p.first, p.second);
}

int16_t SeamCornerTypeApply(int16_t type, float first, float second) {
  if (type == kCornerNone) {
    SeamMessageShow("nucor21");
    return 1;
  }
  if (type < kCornerChordMirror || type > kCornerSCurve) return 1;
  const TypeGroup group = GroupOf(type);
  SeamCornerTypeParams c17;
  if (type == kCornerCutOff) SeamCornerTypeParamsRead(kCornerCutOff, c17);
  int16_t result = 1;
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotCornerType);
  for (int round = 0; round < kRoundsMax; ++round) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotCornerType);
    SeamWork().record.Clear();
    SeamWork().currentMark = SeamMarkBlock{};
    const ValueHandle pick = SeamPickAsk(group == kGroupBothEnds ? "nuchek5" : "numod1", 1);
    if (store::ValueCount(pick) == 0) break;
    SeamLinePick p;
    const int16_t found = SeamLinePickResolve(pick, p);
    if (found == kPickNothing || found == kPickNotRecord) continue;
    if (found != kPickResolved) {
      SeamMessageShow("nuerr1");
      continue;
    }
    SeamAllowanceRecord& r = SeamWork().record;
    const int g = SeamEntryOfLine(p.base);
    if (g < 0) {
      SeamMessageShow("nuerr1");
      continue;
    }
    const int next = g + 1 < r.Entries() ? g + 1 : 0;
    const int h = p.atEnd ? next : g;
    if ((group == kGroupEqual || group == kGroupBothEnds) &&
        std::fabs(r.width[g][0] - r.width[g][1]) > 0.01f + 1e-6f) {
      SeamMessageShow("nuerr4");
      continue;
    }
    if (group == kGroupEndCut && !EndCutCode(r.corner[h].cornerCode)) {
      SeamMessageShow("nuerr5");
      continue;
    }
    std::vector<int> corners;
    if (group == kGroupBothEnds)
      corners = {g, next};
    else
      corners = {h};
    CornerMarkSettings marks;
    CornerMarkSettingsRead(marks);
    const Noted noted;
    bool refused = false, failed = false;
    for (int c : corners) {
      if (r.corner[c].hold == 1) {
        SeamMessageShow("nuerr3");
        refused = group != kGroupBothEnds;
        continue;
      }
      const int16_t side = c == g && (group == kGroupBothEnds || !p.atEnd) ? 1 : 0;
      if (!CornerTypeSet(type, group, c, side, p.record, p.base, first, second, c17.mode, marks)) {
        failed = true;
        break;
      }
    }
    noted.Restore();
    if (failed) break;
    if (refused) continue;
    SeamRecordStore(kSeamStoreUpdate, p.record, SeamWork().record);
    for (int c : corners) SeamCornerNotchesRefresh(static_cast<int16_t>(c), p.record);
    result = 0;
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotCornerType);
  return result;
}

}  // namespace seams
