// The drafting module's handlers in the modules below it.
#include "drafting/handlers_register.h"

#include "display/input/points_drag.h"
#include "display/views/ruler.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "drafting/point_list_edit.h"
#include "store/values/value_heap.h"

namespace drafting {

namespace {

display::RulerHooks RulerHooksMake() {
  display::RulerHooks h;
  h.templateIo = [](int16_t mode, const char* folder, const char* name, int16_t& count,
                    geometry::PointF* points, int16_t& n) {
    return CurveTemplateFileIo(mode, folder, name, count, points, n);
  };
  h.choose = [](char* folder, char* name, float& length) {
    return CurveTemplateChoose(2, 2, folder, name, length);
  };
  return h;
}

// The editor works on the points of a curve.
int16_t CurvePointsDrag(int16_t mode, geometry::PointF* points, int16_t& count) {
  return PointListDragEdit(mode, store::kValueCurve, points, count);
}

}  // namespace

void HandlersRegister(bool on) {
  display::RulerHooksSet(on ? RulerHooksMake() : display::RulerHooks{});
  display::PointsDragEditorSet(on ? display::PointsDragEditor(&CurvePointsDrag)
                                  : display::PointsDragEditor{});
}

}  // namespace drafting
