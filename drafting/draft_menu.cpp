// The drafting menu; see draft_menu.h.
#include "drafting/draft_menu.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/blocks/block_bodice.h"
#include "drafting/blocks/block_collar.h"
#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_pants.h"
#include "drafting/blocks/block_params.h"
#include "drafting/blocks/block_skirt.h"
#include "drafting/blocks/block_sleeve.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/templates/curve_template_place.h"
#include "drafting/design_input.h"
#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/variables/var_panel.h"
#include "notches/followups/edit_followup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "quarnel/picture_files.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/input/highlight_modes.h"
#include "notches/followup_modes.h"
#include "drafting/templates/template_file_modes.h"
#include "notches/snapshot_modes.h"

namespace drafting {

namespace {

using geometry::PointF;
using store::ValueHandle;

namespace ui = platform::ui;

// Size of the template name buffers with the closing null, so a name has at most 79 characters.
constexpr int kNameBytes = 80;
constexpr int16_t kPickMany = -500;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }

// A message box of the drafting texts with a beep.
int Box(const std::string& text, const std::string& title, unsigned flags = ui::MB_OK) {
  // The box holds the program until it is answered, so the beep has to come before it.
  store::Beep(1);
  return ui::MessageBoxShow(ui::ActiveWindowGet(), text, title, flags);
}

// The refusal of a template save: line 1 the text, line 2 the title (line
// 3 goes on with the text for "knproc8").
void SaveRefusalTell(int16_t status) {
  static const char* const kKeys[] = {"knproc5", "knproc6", "knproc7", "knproc8"};
  // The status less one is the index into kKeys, so anything outside 1 to 4 must leave here,
  // without a message, before the lookup.
  if (status < 1 || status > 4) return;
  const char* key = kKeys[status - 1];
  if (status == 4)
    Box(DraftText(key, 1) + "\n" + DraftText(key, 2), DraftText(key, 3));
  else
    Box(DraftText(key, 1), DraftText(key, 2));
}

// Items count from 1, and the range i to i takes a single one. Callers test the result before they
// use p.
bool PointOf(ValueHandle list, int i, PointF& p) {
  return geometry::ValuePointGet(store::ValueListItems(list, i, i), p);
}

// Collects the curves, their two ends and a reference point, then asks for a file name until one
// can be used. Any missing input ends with 1 before a file is touched; 0 comes only after
// CurveTemplateSave has succeeded.
int16_t TemplateSave() {
  const ValueHandle curves = store::Input().Pick(DraftText("knproc1", 1).c_str(), kPickMany);
  if (Empty(curves)) return 1;
  const ValueHandle ends = store::Input().Point(DraftText("knproc2", 1).c_str(), 2);
  if (store::ValueCount(ends) != 2) return 1;
  const ValueHandle reference = store::Input().Point(DraftText("knproc3", 1).c_str(), 1);
  if (Empty(reference)) return 1;
  // Only a No to the overwrite question starts another round; every other way through returns.
  for (;;) {
    char folder[kTemplateFolderBytes] = {};
    TemplateFolderRead(1, folder);
    char chosenFolder[quarnel::kDlgBufferBytes] = {}, chosenName[quarnel::kDlgBufferBytes] = {};
    // The inner null parts the label from the pattern, and the literal's own terminator adds the
    // second null that ends the list. Turned into a std::string from its pointer, it would stop
    // after the label.
    static const char kFilter[] = "Curve File(*.crv)\0*.crv\0";
    if (quarnel::DllDlgSaveDlg(ui::ActiveWindowGet(), kFilter, folder, "crv", chosenFolder,
                               chosenName) != 1)
      return 1;
    std::string name = chosenName;
    // PathBuild is given the extension separately, so a typed "sleeve.crv" is cut to "sleeve"
    // first. A name of just four characters is left whole, so the cut never empties it.
    if (name.size() > 4 &&
        (name.substr(name.size() - 4) == ".crv" || name.substr(name.size() - 4) == ".CRV"))
      name.resize(name.size() - 4);
    // The dialog's buffer has its own size, so the folder is measured against the template
    // folder's limit before it is stored; >= keeps room for the closing null.
    if (std::strlen(chosenFolder) >= static_cast<size_t>(kTemplateFolderBytes) || name.empty() ||
        !TemplateNameSafe(name.c_str()))
      return 1;
    // Stored before the overwrite question, so after a No the next round reads the folder back
    // from the same slot for the dialog.
    TemplateFolderWrite(1, chosenFolder);
    char path[store::kPathMax] = {};
    store::PathBuild(name.c_str(), chosenFolder, ".crv", path);
    if (store::PathCheck(store::kPathKindFile, path, "") == 1) {
      const int answer = Box(DraftText("knproc15", 1) + "\n\n" + DraftText("knproc15", 2),
                             DraftText("knproc15", 3), ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
      // No returns to the file dialog and Yes goes on to write over the file. Cancel ends the
      // whole save.
      if (answer == ui::IDNO) continue;
      if (answer != ui::IDYES) return 1;
    }
    const int16_t status =
        CurveTemplateSave(chosenFolder, name.c_str(), curves, store::ValueListItems(ends, 1, 1),
                          store::ValueListItems(ends, 2, 2), reference);
    if (status != 0) {
      SaveRefusalTell(status);
      return 1;
    }
    // The typed answer is dropped: the template is already saved, and the question only shows a
    // closing text.
    char unused[8] = {};
    DraftTextAsk(DraftText("crvspc1", 1).c_str(), unused, sizeof unused);
    return 0;
  }
}

// Takes the template's name from typing or from the chooser, opens the file, asks for the points
// and places the curve. Once the open has succeeded, every return must go through close.
int16_t TemplatePlace(int16_t variant) {
  char folder[kTemplateFolderBytes] = {}, name[kNameBytes] = {};
  char typed[kNameBytes] = {};
  DraftTextAsk(DraftText("knproc13", 1).c_str(), typed, sizeof typed);
  std::string given = typed;
  while (!given.empty() && given.back() == ' ') given.pop_back();
  // Trailing blanks are gone by now, so an answer of blanks alone counts as empty and leads to the
  // chooser.
  if (!given.empty()) {
    TemplateFolderRead(1, folder);
    if (!TemplateNameSafe(given.c_str()) || given.size() >= sizeof name) {
      Box(DraftText("knproc11", 1) + " [ " + given + " ]", "CURVE");
      return 1;
    }
    // No null is copied: name was zeroed and given is shorter than it, so the bytes left over end
    // the string.
    std::memcpy(name, given.data(), given.size());
  } else {
    float length = 0;
    // The chooser can succeed with no name picked, so both its status and the name are tested.
    if (CurveTemplateChoose(1, 1, folder, name, length) != 0 || name[0] == 0) return 1;
  }
  int16_t count = 0, n = 0;
  PointF head[kTemplatePointsMax + 1];
  CurveTemplateFile open;
  if (CurveTemplateFileIo(open, kTemplateOpen, folder, name, count, head, n) != 0) {
    char text[400];
    std::snprintf(text, sizeof text, "%s [ %s ] [ %s ]", DraftText("knproc11", 1).c_str(), folder,
                  name);
    Box(text, "CURVE");
    return 1;
  }
  int16_t none = 0;
  // Closes the template and hands the result back unchanged, so a return can close and answer in
  // one step.
  auto close = [&](int16_t result) {
    CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none);
    return result;
  };
  const ValueHandle ends = store::Input().Point(DraftText("knproc13", 2).c_str(), 2);
  PointF p1, p2;
  if (!PointOf(ends, 1, p1) || !PointOf(ends, 2, p2)) return close(1);
  // Variant 2 asks for nothing more: the second pair of points equals the ends, and x and length
  // stay 0.
  PointF p3 = p1, p4 = p2;
  float x = 0, length = 0;
  if (variant == 3) {
    const ValueHandle slides = store::Input().Point(DraftText("knproc14", 1).c_str(), 2);
    if (!PointOf(slides, 1, p3) || !PointOf(slides, 2, p4)) return close(1);
    const ValueHandle wanted = store::Input().Number(DraftText("knproc14", 2).c_str(), 1);
    const ValueHandle start = store::Input().Number(DraftText("knproc14", 3).c_str(), 1);
    if (Empty(wanted) || Empty(start)) return close(1);
    length = store::ValueNumberGet(wanted);
    x = store::ValueNumberGet(start);
    // Written as a negated test so that a length that is not a number is refused along with zero
    // and negative ones.
    if (!(length > 0)) return close(1);
  }
  PointF out[kTemplatePointsMax + 1];
  int16_t points = 0, record = 0;
  CurveTemplatePlace(open, variant == 3 ? -3 : -2, p1, p2, p3, p4, x, length, out, points, record);
  // record starts at 0, and only a positive value after the call counts as a placed curve.
  return close(record > 0 ? 0 : 1);
}

// Templates deleted one by one as the user picks them, until none is
// picked; a file that cannot be deleted is told.
int16_t TemplatesDelete() {
  for (;;) {
    char folder[kTemplateFolderBytes] = {}, name[kNameBytes] = {};
    float length = 0;
    // Leaving the chooser is the normal end of the loop, so it answers 0 even if nothing was
    // deleted.
    if (CurveTemplateChoose(2, 1, folder, name, length) != 0 || name[0] == 0) return 0;
    int16_t none = 0;
    PointF unused[3];
    CurveTemplateFile unopened;
    // For a delete 1 means success, unlike the open in TemplatePlace, where 0 does. The file is
    // named by folder and name, so it need not be opened first.
    if (CurveTemplateFileIo(unopened, kTemplateDelete, folder, name, none, unused, none) != 1)
      Box(DraftText("knproc11", 1) + " [ " + folder + " ] [ " + name + " ]", "CURVE");
  }
}

// Angles are in degrees. Equal angles and angles 360 apart both count as full: 0 to 0 and 90 to
// 450 do, 0 to 180 does not. The direction of the arc makes no difference.
bool FullCircle(const geometry::ValueGeom& g) {
  const geometry::ArcRec a = g.arc();
  const float span = std::fabs(a.end - a.start);
  return span < 0.001f || std::fabs(span - 360.0f) < 0.001f;
}

}  // namespace

ValueHandle ElementBoxMapped(ValueHandle element, PointF s1, PointF s2, PointF d1, PointF d2) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(element);
  // Source and target are the same array, so the points are overwritten where they stand.
  auto map = [&](PointF* p, int n) { geometry::PointListBoxMap(s1, s2, d1, d2, p, p, n); };
  switch (g.kind) {
    case store::kValuePoint: {
      PointF p = g.point(0);
      map(&p, 1);
      return geometry::PointValueMake(p.x, p.y);
    }
    case store::kValueLine: {
      const geometry::LineRec l = g.line();
      // The record holds a start, a direction and a length, so the far end is worked out: from (2,
      // 3) along (1, 0) for 5 it is (7, 3).
      PointF p[2] = {{l.x, l.y}, {l.x + l.ux * l.length, l.y + l.uy * l.length}};
      map(p, 2);
      return geometry::LineValueFromCoords(p[0].x, p[0].y, p[1].x, p[1].y);
    }
    case store::kValueArc: {
      const geometry::ArcRec a = g.arc();
      if (FullCircle(g)) {
        // The centre moves; the radius stays.
        PointF c{a.cx, a.cy};
        map(&c, 1);
        const float circle[5] = {c.x, c.y, a.radius, a.start, a.end};
        return geometry::ValueFromGeometry(store::kValueArc, circle);
      }
      // Unequal scaling in x and y would leave the arc no longer circular, so it is turned into a
      // curve first and that curve is mapped by a second call.
      ValueHandle curve;
      if (geometry::ChainEqualDivide(element, 10, curve) != 0) return {};
      return ElementBoxMapped(curve, s1, s2, d1, d2);
    }
    case store::kValueCurve: {
      // One slot more than the greatest number of through-points, for the trim pair at p[n]. The
      // cap on n keeps that index inside the array.
      PointF p[geometry::kCurveMaxThroughPoints + 1] = {};
      int16_t n = static_cast<int16_t>(std::min(g.count(), geometry::kCurveMaxThroughPoints));
      for (int j = 0; j < n; ++j) p[j] = g.point(j);
      p[n] = g.point(n);  // the trim pair
      // Done before the mapping, while the points and the trim pair behind them still belong to
      // the source curve.
      geometry::CurvePointsResample(p, n, geometry::kCurveMaxThroughPoints + 1);
      map(p, n);
      return geometry::ValueFromArrays(store::kValueCurve, n, p);
    }
    default: return {};  // polylines and the rest are left alone
  }
}

// Every variant is reduced to a source box s1-s2 and a target box d1-d2, so preview and storing
// share one mapping. Nothing is stored before the question is answered: n drops the preview, y
// replaces the elements, and any other answer keeps them and stores mapped copies.
int16_t ElementsBoxScaleRun(int16_t variant, ValueHandle elements, ValueHandle points,
                            ValueHandle first, ValueHandle second) {
  if (Empty(elements)) return 1;
  PointF s1, s2, d1, d2;
  if (variant >= 1 && variant <= 3) {
    PointF b;
    if (!geometry::ValuePointGet(points, b) || Empty(first)) return 1;
    // A factor of 1 keeps an axis as it is, so variants 1 and 2 set only their own.
    float fx = 1, fy = 1;
    const float a = store::ValueNumberGet(first);
    if (variant == 1) fx = a;
    if (variant == 2) fy = a;
    if (variant == 3) {
      if (Empty(second)) return 1;
      fx = a;
      fy = store::ValueNumberGet(second);
    }
    // The source box reaches 1 to each side of the base point and the target box reaches the
    // factor, so the base point stays put. With base x 10 and fx 1.5, 9 to 11 goes onto 8.5 to
    // 11.5, and x 12 lands on 13.
    s1 = {b.x - 1, b.y - 1};
    s2 = {b.x + 1, b.y + 1};
    d1 = {b.x - fx, b.y - fy};
    d2 = {b.x + fx, b.y + fy};
  } else if (variant == 4) {
    if (store::ValueCount(points) != 2 || store::ValueCount(first) != 2) return 1;
    if (!PointOf(points, 1, s1) || !PointOf(points, 2, s2) || !PointOf(first, 1, d1) ||
        !PointOf(first, 2, d2))
      return 1;
  } else {
    return 1;
  }
  notches::EditSnapshot snapshot;
  // Must be taken while the elements are still unchanged; the follow-up at the end works from it.
  notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, elements);
  // Kept so that both ways out after the preview can set the drawing colour back.
  const int16_t colour = store::DrawAttrsCurrent().colour;
  const int16_t count = store::ValueCount(elements);
  char answer[8] = {};
  int16_t code = 0;
  // Status 99 means a view command has redrawn the window and wiped the preview, so it is drawn
  // again before the question is repeated.
  do {
    for (int16_t i = 1; i <= count; ++i) {
      const ValueHandle mapped =
          ElementBoxMapped(store::ValueListItems(elements, i, i), s1, s2, d1, d2);
      if (!Empty(mapped)) display::ValueHighlight(display::kHighlightAlways, mapped, 5);
    }
    // Cleared each round so that nothing left from an interrupted question is read as the answer.
    std::memset(answer, 0, sizeof answer);
    code = store::Input().Ask(store::kAskYesNo, answer);
  } while (code == 99);
  const char a = answer[0];
  if (a == 'n' || a == 'N') {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    store::DrawColourSet(colour);
    return 1;
  }
  const bool inPlace = a == 'y' || a == 'Y';
  ValueHandle made;
  for (int16_t i = 1; i <= count; ++i) {
    const ValueHandle item = store::ValueListItems(elements, i, i);
    const ValueHandle mapped = ElementBoxMapped(item, s1, s2, d1, d2);
    // Kinds that cannot be mapped, such as polylines, are passed over and stay unchanged whatever
    // the answer.
    if (Empty(mapped)) continue;
    int16_t file = 0, number = 0;
    store::ValueElementRef(item, file, number);
    // Both numbers start at 0, so a free value fails this test and is stored as a copy even after
    // y. Only numbered elements of file 1 are replaced in place.
    if (inPlace && file == 1 && number > 0)
      geometry::ElementGeometryReplace(0, item, mapped);
    else
      made = store::ValueListAppend(made, store::Input().ElementsStore(mapped));
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  store::DrawColourSet(colour);
  notches::EditFollowUpRun(snapshot, notches::kFollowUpRerun, elements);
  return 0;
}

int16_t CurveTemplateRun(int16_t variant) {
  if (variant == 1) return TemplateSave();
  if (variant == 2 || variant == 3) return TemplatePlace(variant);
  return 1;
}

namespace {

// Lets the form fill the parameters, then drafts the block of the family. The armholes taken at
// the start are given back at the end whatever the result, so no return may be put in between.
int16_t BlockRun(int16_t family, int16_t variant) {
  BlockKit kit;
  BlockArmholesTake(kit.params);
  ValueHandle point, picked;
  int16_t result = BlockMeasureForm(kit.params, family, variant, point, picked);
  if (result == 0) {
    switch (family) {
      case 1:
        // Variants 1 to 3 share one builder; any other bodice variant goes to the second.
        result = variant >= 1 && variant <= 3 ? BodiceBlockBuild(kit, variant)
                                              : BodiceBlock4Build(kit, variant);
        break;
      // The form has filled point, and for the collar picked as well, so the builders depend on
      // its having answered 0.
      case 2: result = SleeveBlockBuild(kit, point); break;
      case 3: result = CollarBlockBuild(kit, point, picked); break;
      case 4: result = SkirtBlockBuild(kit); break;
      case 5: result = PantsBlockBuild(kit); break;
      default:
        // No other family exists: nothing is drafted.
        store::NotAvailableTell();
        result = 1;
        break;
    }
    // An abandoned block leaves nothing behind.
    if (result != 0) BlockElementList(kit, 3, {});
  }
  BlockArmholesGive(kit.params);
  // Reached after a cancelled form too. The extent is taken once an abandoned block's elements are
  // removed, and before the views are arranged and redrawn.
  store::PieceExtent(1);
  display::ViewLayoutArrange(1);
  display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
  return result;
}

int16_t TemplateItems(int16_t variant, const ValueHandle* v) {
  if (variant >= 1 && variant <= 3) return CurveTemplateRun(variant);
  // Items 4 to 7 become scaling variants 1 to 4, so item 6 scales by both numbers. v must hold
  // four handles, as all are read even when the variant ignores the last.
  if (variant >= 4 && variant <= 7)
    return ElementsBoxScaleRun(static_cast<int16_t>(variant - 3), v[0], v[1], v[2], v[3]);
  if (variant == 8) {
    char folder[kTemplateFolderBytes] = {}, name[kNameBytes] = {};
    float length = 0;
    // Only for browsing: the chosen name is dropped and the answer is 0 whatever the chooser
    // returns.
    CurveTemplateChoose(2, 1, folder, name, length);
    return 0;
  }
  if (variant == 9) return TemplatesDelete();
  return 0;
}

}  // namespace

// Splits the item code by tens: 23 is family 2, variant 3, a sleeve block; 7 is family 0, variant
// 7, the scaling from one box onto another.
int16_t DraftMenuRun(int16_t item, const ValueHandle* v) {
  const int16_t family = static_cast<int16_t>(item / 10), variant = static_cast<int16_t>(item % 10);
  // Leaves before the panel and the text mode are touched, so there is nothing to put back.
  if (family > 5) return 0;
  // The variable panel is hidden and texts drawn in their drafting mode
  // while the menu runs.
  macros::VarPanelDraw(11);
  int16_t mode = 1;
  store::TextSettingsAccess(store::kTextDisplayRestore, &mode);
  const int16_t result = family == 0 ? TemplateItems(variant, v) : BlockRun(family, variant);
  // The opening steps are undone in reverse, text mode first and panel last. The result is held
  // meanwhile, so a failed command restores them too.
  mode = 2;
  store::TextSettingsAccess(store::kTextDisplayRestore, &mode);
  macros::VarPanelDraw(12);
  return result;
}

}  // namespace drafting
