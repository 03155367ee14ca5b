// The point drag editor, which the curve ruler, the corner cut and the
// fitted curve hand their curve points to. The editor itself is the drafting
// module's (drafting/point_list_edit.h); it registers it at start-up
// (drafting::HandlersRegister), so that the modules below it reach it.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/records.h"

namespace display {

// Lets the user drag the points (count in and out; the buffer holds a
// curve's trim pair after them and room for the editor's 500 points): mode 1
// evens a curve's points out first, 3 keeps them as they are. 0 at the end.
using PointsDragEditor =
    std::function<int16_t(int16_t mode, geometry::PointF* points, int16_t& count)>;
void PointsDragEditorSet(PointsDragEditor editor);

// The registered editor's answer; without one the points stay as they are
// and the answer is 0.
int16_t PointsDragEdit(int16_t mode, geometry::PointF* points, int16_t& count);

}  // namespace display
