// A curve template (".crv"): the check the template list makes, the open
// and every curve read as the template command reads them.
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"

namespace {

using geometry::PointF;

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath("hostile.crv"), data, size);
  fuzz::BoxesAnswer();
  const char* folder = fuzz::RunFolder().c_str();
  const bool intact = drafting::CurveTemplateIntact(folder, "hostile");
  drafting::CurveTemplateListedName(folder, "hostile");
  PointF points[drafting::kTemplatePointsMax + 1] = {};
  int16_t count = 0, n = 0;
  drafting::CurveTemplateFile open;
  const int16_t opened =
      drafting::CurveTemplateFileIo(open, 0, folder, "hostile", count, points, n);
  // The check and the open must give the same verdict on the same bytes, so a file the list
  // accepts can also be opened. This is tested before the early return, so refused files are
  // compared too.
  if ((opened == 0) != intact) fuzz::Broken("curve_template", "the open and the check disagree");
  if (opened != 0) return 0;
  if (count < 1 || count > drafting::kTemplateCurvesMax || n < 2 ||
      n > drafting::kTemplatePointsMax)
    fuzz::Broken("curve_template", "an open template beyond its bounds");
  for (int16_t k = 1; k <= count; ++k) {
    // The call takes this argument by the same parameter that received the curve count on opening,
    // so it gets a copy and the loop counter stays untouched. The result is not tested: a damaged
    // curve may be refused, and the loop goes on to the next.
    int16_t number = k, read = 0;
    drafting::CurveTemplateFileIo(open, 1, nullptr, nullptr, number, points, read);
  }
  int16_t none = 0;
  drafting::CurveTemplateFileIo(open, -2, nullptr, nullptr, none, points, none);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("curve_template", Start, One);
