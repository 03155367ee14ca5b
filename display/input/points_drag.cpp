// The point drag editor, which the curve ruler, the corner cut and the fitted curve hand their
// curve points to.
#include "display/input/points_drag.h"

#include <utility>

namespace display {

namespace {

PointsDragEditor& Editor() {
  static PointsDragEditor editor;
  return editor;
}

}  // namespace

void PointsDragEditorSet(PointsDragEditor editor) { Editor() = std::move(editor); }

int16_t PointsDragEdit(int16_t mode, geometry::PointF* points, int16_t& count) {
  return Editor() ? Editor()(mode, points, count) : int16_t{0};
}

}  // namespace display
