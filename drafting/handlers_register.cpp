// The drafting module's handlers in the modules below it.
#include "drafting/handlers_register.h"

#include "display/input/points_drag.h"
#include "display/views/ruler.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "drafting/templates/template_file_modes.h"
#include "drafting/point_list_edit.h"
#include "store/values/value_heap.h"

namespace drafting {

namespace {

display::RulerHooks RulerHooksMake() {
  display::RulerHooks h;
  // The ruler names the template in every call: each call opens it for
  // itself and leaves it closed, and its close has nothing left to do.
  h.templateIo = [](int16_t mode, const char* folder, const char* name, int16_t& count,
                    geometry::PointF* points, int16_t& n) -> int16_t {
    if (mode == kTemplateClose) return 0;
    CurveTemplateFile open;
    if (mode == kTemplateCurveRead || mode == kTemplateCurveWrite) {
      int16_t curves = 0, perCurve = 0;
      geometry::PointF head[kTemplatePointsMax + 1];
      const int16_t opened =
          CurveTemplateFileIo(open, kTemplateOpen, folder, name, curves, head, perCurve);
      if (opened != 0) return opened;
    }
    return CurveTemplateFileIo(open, mode, folder, name, count, points, n);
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
