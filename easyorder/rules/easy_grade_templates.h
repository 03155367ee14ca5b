// Template pieces carried onto the current pattern: a template fitted onto
// a piece that the user boxes (its elements and points mapped from the
// template's box to the piece's, its numbers given to the pattern points
// under them), or every template laid out as new pattern pieces beside one
// another, its numbers given to the nearest points.
#pragma once

#include <cstdint>
#include <vector>

namespace easyorder {

// One outline element of a template (a line, an arc or a curve) with its
// kind and data as its graded value keeps them.
struct TemplateOutline {
  int16_t kind = 0;
  std::vector<float> rec;
  std::vector<int16_t> counts;
};
// The outline elements of template `tmpl` (1-based), in order; its texts
// and marks are left out.
std::vector<TemplateOutline> EasyGradeTemplateOutlines(int16_t tmpl);

// The template chooser ("sys$egrf"): seven templates a page, each drawn in
// its cell. 0 with the chosen template (1-based) in *chosen; 1 cancelled;
// -3 when the form cannot be opened. The page it starts on is kept between
// uses; EasyGradeTemplatePickStart puts it back on the first.
int16_t EasyGradeTemplatePick(int16_t* chosen);
void EasyGradeTemplatePickStart();

// Fits template `tmpl` (1-based) onto current piece `piece` (1-based). 0;
// 1 when no element is registered or the template has no element.
int16_t EasyGradeTemplateFit(int16_t piece, int16_t tmpl);
// Point-number commands 6 (one chosen template) and 11 (every template in
// turn): each boxed on the pattern, made a piece and fitted. 0 done; 1
// stopped.
int16_t EasyGradeTemplatesFit(int16_t command);
// Lays the templates out as new pieces from a point the user gives. 0; 1
// without templates or without the point.
int16_t EasyGradeTemplatesLayOut();

}  // namespace easyorder
