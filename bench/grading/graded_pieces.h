// The grading benchmarks' pattern: 20 pieces (or as many as asked) of the
// grading tests' graded piece (grading/tests/graded_piece.h), five to a row,
// each its own area of the area table, in a fresh drawing whose size range
// is 1 to lastSize, every size but the base marked to grade.
#pragma once

#include <cstring>

#include "display/draw_attrs.h"
#include "files/size_settings.h"
#include "grading/run/grading_run.h"
#include "grading/grading_settings.h"
#include "grading/tests/graded_piece.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace benchgrading {

inline constexpr int kPieces = 20;

inline grading::GradingAreaTable GradedPiecesBuild(int16_t base, int lastSize,
                                                   int pieces = kPieces) {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::ValueHeapControl(store::kHeapCreate);
  store::UndoControl(store::kUndoLevelsSet, -1);
  files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  sizes.first = 1;
  sizes.last = static_cast<int16_t>(lastSize);
  for (int s = 0; s < lastSize; ++s) std::memcpy(sizes.names[s], "S     ", 6);
  grading::GradingSettingsReset();
  grading::GradingAreaTable t;
  t.baseSize = base;
  for (int s = 1; s <= lastSize; ++s) t.marks[s] = s != base ? 1 : 0;
  for (int i = 0; i < pieces; ++i) {
    const geometry::PointF o{static_cast<float>(i % 5) * 150.0f,
                             static_cast<float>(i / 5) * 150.0f};
    gradingtest::GradedPieceBuild(base, o, true);
    t.areas.push_back({{o.x - 10, o.y - 30}, {o.x + 80, o.y + 70}, o, {}});
  }
  store::DrawAttrsCurrent().size = base;
  return t;
}

}  // namespace benchgrading
