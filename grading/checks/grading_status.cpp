// The grading status panel; see the header.
#include "grading/checks/grading_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/input/pick_grid_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/views/save_under_modes.h"
#include "display/draw/screen_palette.h"
#include "display/draw/segment_batch.h"
#include "display/views/size_visible_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/skin.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "grading/checksheet/check_sheet_command.h"
#include "grading/checks/grading_check.h"
#include "grading/run/grading_correction.h"
#include "grading/grading_settings.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/par_file.h"
#include "store/files/undo_journal.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace grading {

namespace {

using geometry::PointF;

// Loaded when the check starts. The settings form and the show buttons change it in place, and it
// reaches the parameter file only through kCheckParamsSave.
GradingCheckParams gParams;
// Category 0 stands for the summary, 1 to 4 for a finding type. The selection holds finding
// numbers of the block, so a new run of the check makes it stale and StateFromCheck has to clear
// it. The marks run parallel to the elements and must keep the same length.
GradingCheckPanelState gPanel;
// The area the panel's area buttons chose, kept for every later check run
// until turned off.
GradingCheckArea gAreaFilter;
// The piece areas built when the check started: the area buttons choose
// among them and every run of the check weighs seam records by them.
std::vector<geometry::BoundBox> gPieceAreas;
// The clickable cells of the last Draw, which empties and refills the list. GradingStatusClick
// searches it, so what it holds must match what is on the screen.
std::vector<GradingStatusCell> gCells;
// Set by Draw and cleared when the panel is taken down or hidden. Remove relies on it so that the
// save-under slot is restored only for a panel that is up.
bool gDrawn = false;
bool gHiddenDrawn = false;  // the panel was up when it was hidden
// A value of -1 means nothing is remembered, and showing the panel again then does nothing.
int16_t gHiddenMode = -1;   // the mode remembered while another window has the screen
// The origin the cells are painted from. Its y lies AreaTop() above the placement that gEffective
// keeps, and gEffective is what a click is measured from. The two are set together in Draw.
int16_t gOrigin[2] = {0, 0};
int16_t gEffective[2] = {0, 0};

constexpr int16_t kCategory = messages::kCategorySizePanel;
constexpr int16_t kSaveSlot = 11;
// Passed in place of the slot when the panel is redrawn over itself, so that slot 11 is used only
// for a fresh placement.
constexpr int16_t kNoSaveSlot = -2;
constexpr int16_t kColumns = 30;
constexpr int16_t kLineWidth = 64;
constexpr int16_t kViewOne = 1;
constexpr int16_t kAllSizes = 100;
constexpr int16_t kVarPanelHide = 11, kVarPanelShow = 12;
// Both limits belong to the range. The file, the environment and the form are all held to it, and
// a value that fails, including one that is not finite, leaves the earlier tolerance standing.
constexpr float kToleranceLeast = 0.00001f, kToleranceMost = 1.0f;

// Cell kinds of the panel.
enum CellKind : int16_t {
  // Kind 0 is plain text and has no name here: such a cell is painted but never stored for clicks.
  kCellCount = 1,
  kCellButton = 2,
  // The four repair kinds must stay in the order of the finding types, because Draw computes them
  // as kCellRepairOverlap + category - 1. A notch finding, type 3, gives 3 + 3 - 1 = 5, which is
  // kCellRepairNotch.
  kCellRepairOverlap = 3,
  kCellRepairJoint = 4,
  kCellRepairNotch = 5,
  kCellRepairSeam = 6,
  kCellElementKind = 7,
  kCellElementLength = 8,
};
// Indices of the buttons.
enum ButtonIndex : int16_t {
  // The numbers start above 20 because GradingStatusClick takes a button cell of index 1 to 20 as
  // the show switch of a finding type.
  kButtonSkip = 21,
  kButtonSummary = 22,
  kButtonPrevious = 23,
  kButtonNext = 24,
  kButtonEnd = 25,
  kButtonAgain = 26,
  kButtonSettings = 27,
  kButtonAreaOff = 28,
  kButtonAreaOn = 29,
};

// One line of a message, counted from 1, without its trailing blanks. A line number the message
// does not have gives an empty string, so a missing text leaves a blank cell rather than stopping
// the panel.
std::string Line(const char* key, int line) {
  char lines[16][kLineWidth] = {};
  const int n = messages::MessageLinesGet(kCategory, key, lines, kLineWidth);
  if (line < 1 || line > n) return {};
  // The length is bounded because a line may fill its 64 bytes without a terminating zero.
  std::string s(lines[line - 1], strnlen(lines[line - 1], kLineWidth));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void Notice(const char* key) {
  const std::string text = Line(key, 1), title = Line(key, 2);
  store::NoticeBoxShow(text.c_str(), title.c_str());
}

// A three-line box: two lines of text and the title.
void NoticeThree(const char* key) {
  const std::string text = Line(key, 1) + "\n" + Line(key, 2), title = Line(key, 3);
  store::NoticeBoxShow(text.c_str(), title.c_str());
}

std::string ParPath() { return GradingParPath("$$statparam"); }

void ViewsRedraw() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// The handler is optional: when none is registered the call does nothing.
void VarPanel(int16_t mode) {
  if (CheckSheetVarPanel p = CheckSheetVarPanelGet()) p(mode);
}

// The panel's counts and positions cleared, its counts taken from the check.
void StateFromCheck(const GradingCheckCounts& counts) {
  // The category is left as it was, so a caller that wants the summary after a new run sets it
  // itself. A position of 0 means the type has not been visited, and kStatusCategory turns it into
  // 1 on the first visit.
  gPanel.count = counts.count;
  gPanel.position.fill(0);
  gPanel.selection.clear();
  gPanel.elements.clear();
  gPanel.marked.clear();
}

// For runs after the first, where the return value is not needed. The start of the check calls
// GradingCheckRun directly because it has to give up when no size is present.
void CheckRun() {
  GradingCheckCounts counts;
  GradingCheckRun(gParams.tolerance, gAreaFilter, gPieceAreas, counts);
  StateFromCheck(counts);
}

void ZoomOnto(geometry::BoundBox box, float margin) {
  const float w = box.xmax - box.xmin, h = box.ymax - box.ymin;
  // The margin is a share of the longer side, added on all four sides. A box of 10 by 4 with
  // margin 0.8 grows by 8 and becomes 26 by 20. The least growth of 0.5 keeps a box without extent
  // from giving a view of no size.
  const float grow = std::max(std::max(w, h) * margin, 0.5f);
  float corners[4] = {box.xmin - grow, box.ymin - grow, box.xmax + grow, box.ymax + grow};
  float scale = 0.0f;
  display::ViewBoxAccess(display::kBoxSet, kViewOne, corners, &scale);
}

void AllSizesShown() { display::ViewSizesShow(display::kSizesShowOnly, kViewOne, 1, kAllSizes); }

// Declared ahead because FindingDraw and GradingCheckRepair use them before the definitions
// further down.
void FindingDone(const GradedVariantEntry& first);
int16_t RepairRun(int16_t repair, const GradedVariantEntry& f);
GradingRepairActions& Actions();

// ---- drawing the cells ----

void CellPaint(int16_t kind, bool pressed, int16_t row, int16_t column, int16_t width,
               const char* text) {
  store::PixelRect r;
  store::CellToPixels(0, row, column, width, &r);
  // The text is cut to two bytes per column of the cell, so a cell 10 columns wide shows at most
  // 20.
  const int16_t n = static_cast<int16_t>(std::min<size_t>(std::strlen(text), size_t(width) * 2));
  if (kind == 0) {
    display::PanelTextAt(text, n, static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.top + 6),
                         15);
    return;
  }
  display::SkinButtonDraw(pressed ? 4 : 1, pressed ? 1 : 0, r.left, r.top, r.right, r.bottom, text,
                          n);
}

void Cell(int16_t kind, int16_t index, bool pressed, int16_t row, int16_t column, int16_t width,
          const std::string& text) {
  // Rows and columns count from the panel's corner, so the panel origin is switched to gOrigin for
  // the painting and put back afterwards. The call gets a copy, which leaves gOrigin unchanged
  // whatever it writes to its argument.
  int16_t origin[2] = {gOrigin[0], gOrigin[1]};
  display::PanelOrigin(display::kOriginSaveAndSet, origin);
  CellPaint(kind, pressed, row, column, width, text.c_str());
  display::PanelOrigin(display::kOriginRestore, origin);
  if (kind == 0) return;
  GradingStatusCell c{kind, index, row, column, width, {}};
  // The cell was built with its text zeroed, and one byte less than the field is copied, so the
  // text stays terminated even when it is cut.
  std::strncpy(c.text, text.c_str(), sizeof c.text - 1);
  gCells.push_back(c);
}

// Finds how far the panel code shifts a point by itself: with the origin set to zero, the point
// (0, 0) is sent through the shift and its y is the offset. The caller's origin is read first and
// set again before the return.
int16_t AreaTop() {
  int16_t zero[2] = {0, 0}, kept[2] = {0, 0}, probe[2] = {0, 0};
  display::PanelOrigin(display::kOriginGet, kept);
  display::PanelOrigin(display::kOriginSet, zero);
  display::PanelOrigin(display::kOriginShiftPoint, probe);
  display::PanelOrigin(display::kOriginSet, kept);
  return probe[1];
}

// Must cover the rows Draw fills: the summary ends at row 6 and an overlap lists its elements from
// row 5. Three elements give 8, enough for rows 5 to 7. A row added to Draw needs its place here,
// since the panel's height comes from this number.
int16_t RowsOf() {
  if (gPanel.category == 0) return 7;
  if (gPanel.category == kFindingOverlap)
    return static_cast<int16_t>(
        5 + std::min<size_t>(gPanel.elements.size(), size_t(kPanelElementsShown)));
  return 4;
}

void ButtonsOfFinding(int16_t row) {
  const int16_t index[5] = {kButtonSkip, kButtonSummary, kButtonPrevious, kButtonNext, kButtonEnd};
  const std::string text[5] = {Line("gmstatgmndisp2", 9), Line("gmstatgmndisp2", 10),
                               Line("gmstatgmndisp2", 11), Line("gmstatgmndisp10", 1),
                               Line("gmstatgmndisp2", 8)};
  // Five buttons of six columns start at 1, 7, 13, 19 and 25, which fills the panel's 30 columns
  // exactly.
  for (int k = 0; k < 5; ++k)
    Cell(kCellButton, index[k], false, row, static_cast<int16_t>(1 + 6 * k), 6, text[k]);
}

void Draw(int16_t mode) {
  // The old cells go first, so that no click can hit a button of the previous page.
  gCells.clear();
  const int16_t rows = RowsOf();
  store::PixelRect c1, c2;
  store::CellToPixels(0, 0, 0, 1, &c1);
  store::CellToPixels(0, static_cast<int16_t>(rows + 1), kColumns, 1, &c2);
  const std::string title = Line("gmstatgmndisp1", gPanel.category + 1);
  // Only a fresh placement names the save-under slot. A redraw in place must not, because the
  // screen beneath it at that moment shows the panel itself.
  display::PanelPlace(mode == kStatusPlace ? kSaveSlot : kNoSaveSlot, c1.left,
                      static_cast<int16_t>(c1.top - 10), c2.right,
                      static_cast<int16_t>(c2.bottom + 10), title.c_str(),
                      static_cast<int16_t>(title.size()), 3, 1);
  display::PanelInputActiveSet(false);
  int16_t x = 0, y = 0;
  // The placement is read back rather than assumed, since it may differ from the rectangle asked
  // for.
  display::PanelLastPlacementGet(&x, &y);
  gOrigin[0] = x, gOrigin[1] = static_cast<int16_t>(y - AreaTop());
  gEffective[0] = x, gEffective[1] = y;
  gDrawn = true;
  const int16_t cat = gPanel.category;
  if (cat == 0) {
    for (int16_t t = 1; t <= 4; ++t) {
      // This button only switches the type's drawing on the views and appears pressed while the
      // type is shown. The count cell beside it is the one that opens the type.
      Cell(kCellButton, t, gParams.show[static_cast<size_t>(t - 1)] != 0, t, 1, 10,
           Line("gmstatgmndisp2", t + 1));
      char count[16];
      std::snprintf(count, sizeof count, "%3d", gPanel.count[static_cast<size_t>(t)]);
      Cell(kCellCount, t, false, t, 11, 4, count);
      Cell(0, 0, false, t, 15, 8, Line("gmstatgmndisp2", 1));
    }
    Cell(kCellButton, kButtonAgain, false, 5, 1, 10, Line("gmstatgmndisp2", 6));
    Cell(kCellButton, kButtonSettings, false, 5, 11, 10, Line("gmstatgmndisp2", 7));
    Cell(kCellButton, kButtonEnd, false, 5, 21, 9, Line("gmstatgmndisp2", 8));
    Cell(kCellButton, kButtonAreaOff, gAreaFilter.on == false, 6, 1, 10, Line("gmstatgmndisp7", 1));
    Cell(kCellButton, kButtonAreaOn, gAreaFilter.on, 6, 11, 10, Line("gmstatgmndisp7", 2));
    return;
  }
  char header[80] = {};
  static const char* const kHeaders[5] = {"", "gmstatgmndisp3", "gmstatgmndisp4", "gmstatgmndisp5",
                                          "gmstatgmndisp6"};
  messages::MessageFormat(header, sizeof header, Line(kHeaders[cat], 1).c_str(), "dd",
                          static_cast<int>(gPanel.position[static_cast<size_t>(cat)]),
                          static_cast<int>(gPanel.count[static_cast<size_t>(cat)]));
  Cell(0, 0, false, 1, 1, 28, header);
  // The repairs each type offers.
  static const std::vector<int16_t> kRepairs[5] = {{}, {1, 2, 3}, {1, 2, 5}, {6, 7}, {8, 9}};
  int16_t column = 1;
  for (int16_t repair : kRepairs[cat]) {
    Cell(static_cast<int16_t>(kCellRepairOverlap + cat - 1), repair, false, 2, column, 9,
         Line("gmstatgmndisp9", cat == kFindingOpenJoint && repair <= 2 ? repair + 9 : repair));
    column = static_cast<int16_t>(column + 10);
  }
  ButtonsOfFinding(3);
  if (cat != kFindingOverlap) return;
  Cell(0, 0, false, 4, 1, 28, Line("gmstatgmndisp8", 1));
  // The list stops at kPanelElementsShown, although the selection may hold more elements. Those
  // beyond it cannot be marked from the panel, and FindingShow tells the user so with a notice.
  const size_t shown = std::min<size_t>(gPanel.elements.size(), size_t(kPanelElementsShown));
  for (size_t k = 0; k < shown; ++k) {
    char kind[24], length[24], owner[24];
    GradingStatusLineTexts(gPanel.elements[k], kind, length, owner);
    const bool on = gPanel.marked[k] != 0;
    const int16_t row = static_cast<int16_t>(5 + k);
    Cell(kCellElementKind, static_cast<int16_t>(k + 1), on, row, 1, 6, kind);
    Cell(kCellElementLength, static_cast<int16_t>(k + 1), on, row, 7, 6, length);
    // Written as plain text, so a click on the owner column does nothing, while the kind and
    // length cells both switch the mark.
    Cell(0, 0, false, row, 14, 12, owner);
  }
}

void Remove() {
  if (!gDrawn) return;
  display::PanelSaveUnder(display::kSaveUnderRestore, kSaveSlot, 0, 0, 0, 0);
  gDrawn = false;
}

// ---- showing a finding ----

int16_t NoFindings() {
  // Falls back to the summary and shows all sizes again. The panel is not drawn here:
  // GradingStatusClick places it again after the command.
  gPanel.category = 0;
  gPanel.selection.clear();
  NoticeThree("gmstatproc2");
  AllSizesShown();
  ViewsRedraw();
  return 1;
}

// Step 1 goes back, step 2 goes on, and any other value shows the current position again. The
// finding is looked up by walking the block each time, since positions shift as findings are
// cleared.
int16_t FindingShow(int16_t step) {
  const int16_t cat = gPanel.category;
  if (cat < 1 || cat > 4) return 1;
  int16_t& pos = gPanel.position[static_cast<size_t>(cat)];
  const int16_t count = gPanel.count[static_cast<size_t>(cat)];
  if (count <= 0) return NoFindings();
  if (step == 1) --pos;
  if (step == 2) ++pos;
  // The position stops at both ends rather than wrapping. It also falls back when the count has
  // shrunk: position 5 with 4 findings left becomes 4.
  pos = std::clamp<int16_t>(pos, 1, count);
  gPanel.selection.clear();
  // Starts inside out, so the first finding's box replaces it whatever its coordinates are.
  geometry::BoundBox box{1e30f, 1e30f, -1e30f, -1e30f};
  int16_t size = 0;
  int seen = 0;
  GradedVariantEntry f;
  for (int32_t n = 1; GradingFindingGet(n, f); ++n) {
    if (f.state != cat) continue;
    // An overlap's position is its group number, and all entries of that group belong to it. For
    // the other types the position counts the entries of the type in block order, so position 2 is
    // the second one met. Cleared entries have type 0 and are passed over.
    const bool hit = cat == kFindingOverlap ? f.group2 == pos : ++seen == pos;
    if (!hit) continue;
    if (static_cast<int>(gPanel.selection.size()) >= kPanelSelectionMax) break;
    gPanel.selection.push_back(n);
    box = {std::min(box.xmin, f.box.xmin), std::min(box.ymin, f.box.ymin),
           std::max(box.xmax, f.box.xmax), std::max(box.ymax, f.box.ymax)};
    size = f.style;
    if (cat != kFindingOverlap) break;
  }
  if (gPanel.selection.empty()) return NoFindings();
  gPanel.elements.clear();
  // Collects the elements of the chosen entries, each once, since the entries of one overlap group
  // can name the same element repeatedly. Zero stands for no element and is left out.
  for (int32_t n : gPanel.selection) {
    GradingFindingGet(n, f);
    for (int16_t e : {f.element, f.group}) {
      if (cat == kFindingSeam && e == f.group) continue;  // the record, not an element
      if (e == 0 ||
          std::find(gPanel.elements.begin(), gPanel.elements.end(), e) != gPanel.elements.end())
        continue;
      if (static_cast<int>(gPanel.elements.size()) < kPanelElementsMax)
        gPanel.elements.push_back(e);
    }
  }
  // New elements start unmarked, so marks made for one finding never carry over to the next and
  // delete the wrong element.
  gPanel.marked.assign(gPanel.elements.size(), 0);
  // Only the finding's own size stays visible, because the elements of the other sizes would cover
  // it.
  display::ViewSizesShow(display::kSizesShowOnly, kViewOne, size, size);
  static const float kMargin[5] = {0.0f, 0.8f, 0.1f, 0.5f, 0.6f};
  ZoomOnto(box, kMargin[cat]);
  ViewsRedraw();
  if (cat == kFindingOverlap && static_cast<int>(gPanel.elements.size()) > kPanelElementsShown)
    NoticeThree("gmstatproc4");
  return 0;
}

// The finding drawn in the current view. Named widths are factors of the
// inverting pen's width.
void FindingDraw(const GradedVariantEntry& f, bool selected) {
  // The current attributes are changed and not put back here. GradingFindingMarkDraw saves them
  // once before its loop and restores them after it. Only the line width is restored by this
  // function.
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t currentSize = attrs.size;
  const int16_t kept = display::RubberLineWidthGet();
  const int16_t width = std::max<int16_t>(1, kept);
  // The red part sits in the lowest byte. 0xFF8000 gives 0, 128 and 255 for the three parts.
  auto colour = [](int32_t rgb) {
    display::PaletteCustomSet(static_cast<int16_t>(rgb & 0xFF),
                              static_cast<int16_t>((rgb >> 8) & 0xFF),
                              static_cast<int16_t>((rgb >> 16) & 0xFF));
  };
  auto widen = [&](int16_t factor) {
    display::RubberLineWidthSet(static_cast<int16_t>(width * factor));
  };
  store::ElementScratchBuffers b;
  // Draws a stored element in the inverting style. An element number that is 0, cannot be read or
  // belongs to a retired element is passed over, since a repair may have removed it after the
  // check listed it.
  auto element = [&](int16_t n, int32_t rgb) {
    int16_t kind = 0;
    if (n <= 0 || store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
        kind < 1 || kind >= store::kKindRetired)
      return;
    colour(rgb);
    attrs.lineStyle = display::kStyleInverting;
    display::ElementDraw(kind, b.rec, b.aux);
  };
  auto mark = [&](PointF p, int32_t rgb) {
    colour(rgb);
    attrs.penKind = 2;
    display::PointMarkDraw(p);
  };
  // An arc or a curve of an overlap with its stretch as new ends: the
  // stretch holds an arc's two angles, a curve's two positions along it
  // (its trim pair).
  auto part = [&](int16_t n, int32_t rgb) {
    // Only the copy in the element buffer gets the new ends; nothing is written back to the work
    // file.
    int16_t kind = 0;
    if (n <= 0 || store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) return;
    if (kind == store::kKindArc) {
      b.rec[3] = f.start.x;
      b.rec[4] = f.end.x;
    } else if (kind == store::kKindCurve) {
      // A curve's trim pair follows its coordinates, two values per point: with 4 points it sits
      // at places 8 and 9. The clamp keeps a count outside the allowed range from setting the
      // index.
      const int points = std::clamp<int>(b.aux[0], 0, store::kCurveMaxPoints);
      b.rec[2 * points] = f.start.x;
      b.rec[2 * points + 1] = f.end.x;
    } else {
      return;
    }
    colour(rgb);
    attrs.lineStyle = display::kStyleInverting;
    display::ElementDraw(kind, b.rec, b.aux);
  };
  attrs.colour = display::kCustomColour;
  // An inverting pen: drawn a second time, the finding is gone again.
  attrs.lineStyle = display::kStyleInverting;
  switch (f.state) {
    case kFindingOverlap: {
      // Without a selection only the shared stretch is drawn. The chosen finding also gets its two
      // elements in the first two colours, to tell them apart.
      if (selected) {
        element(f.element, gParams.colour[0]);
        element(f.group, gParams.colour[1]);
      }
      widen(3);
      colour(gParams.colour[2]);
      if (f.kind == store::kKindLine) {
        const PointF seg[2] = {f.start, f.end};
        display::SegmentDraw(seg);
      } else {
        part(f.element, gParams.colour[2]);
      }
      break;
    }
    case kFindingOpenJoint:
      if (selected) {
        element(f.element, gParams.colour[0]);
        element(f.group, gParams.colour[1]);
      }
      mark(f.start, gParams.colour[3]);
      mark(f.end, gParams.colour[3]);
      break;
    case kFindingNotch:
      // The chain of the mark's notch block, in the size being drawn.
      if (selected && GradingCheckSourcesGet().notchBlocks) {
        for (const CheckNotchBlock& block : GradingCheckSourcesGet().notchBlocks()) {
          // For a notch finding detail1 holds the definition's element number and detail2 the
          // block's number within it. Both are needed, since one definition can have several
          // blocks.
          if (block.definition != f.detail1 || block.block != f.detail2) continue;
          std::vector<int32_t> entries;
          GradedVariantEntriesFind(block.chain, currentSize, entries);
          for (int32_t at : entries) {
            GradedVariantEntry c;
            // An entry number of 0 means the chain element has no counterpart in this size, so it
            // is skipped before the block is read.
            if (at != 0 && GradedVariantBlockIo(kBlockRead, currentSize, at, &c) == 0)
              element(c.element, gParams.colour[0]);
          }
          break;
        }
      }
      widen(3);
      element(f.element, gParams.colour[4]);
      break;
    case kFindingSeam:
      // For a seam finding the group is the seam-allowance record, not a second element, so it
      // goes to the registered drawing action and is not drawn as an element.
      if (Actions().seamMarksDraw) Actions().seamMarksDraw(f.group, f.element);
      widen(2);
      element(f.element, gParams.colour[4]);
      break;
    default: break;
  }
  display::RubberLineWidthSet(kept);
}

// The settings form: the tolerance in its number field and the five
// colours in the first colour slots of the in-window dialogs while it runs.
// 0 when saved, 1 when the stored settings were read back.
int16_t ParamsForm() {
  constexpr int kColourSlot = 9;
  // The form shows its colours through five of the environment's own colour slots. They are
  // borrowed for the loop and filled again with the kept values at the end, so each way out has to
  // pass the copy after the loop.
  int32_t* slots = store::Environment().screenColours + kColourSlot;
  int32_t kept[5] = {};
  std::copy(slots, slots + 5, kept);
  std::copy(gParams.colour.begin(), gParams.colour.end(), slots);
  // With the mode off, GradingFindingMarkDraw draws nothing and GradingStatusClick refuses clicks
  // while the form is open. The earlier mode is put back on leaving.
  const int16_t correction = GradingCorrectionMode();
  GradingCorrectionMode() = kCorrectionOff;
  int16_t result = 1;
  // The form is opened again after each answer until it is saved (8), read back (9) or cannot be
  // opened (-3). Answers 1 to 5 choose a colour, 6 resets the tolerance and 7 the colours.
  for (;;) {
    float numbers[1] = {gParams.tolerance};
    int16_t buttons[1] = {0};
    const int16_t answer =
        display::PanelDialogRun("sys$stat", 0, 1, nullptr, 0, numbers, 2, buttons, {0, 1, 1, 0});
    // A typed tolerance outside the check's range keeps the one before.
    if (std::isfinite(numbers[0]) && numbers[0] >= kToleranceLeast && numbers[0] <= kToleranceMost)
      gParams.tolerance = numbers[0];
    // A colour chosen or reset in one round is written to the slots only, and reaches gParams here
    // in the next round. As saving itself takes another answer, the copy is made before the file
    // is written.
    std::copy(slots, slots + 5, gParams.colour.begin());
    if (answer >= 1 && answer <= 5) {
      slots[answer - 1] = static_cast<int32_t>(
          display::ColourChoose(static_cast<platform::ui::ColorRef>(slots[answer - 1])));
      continue;
    }
    if (answer == 6) {
      // The reset prefers the environment's join tolerance and uses the built-in default only when
      // that one lies outside the range.
      const float environment = store::JoinTolerance();
      gParams.tolerance = std::isfinite(environment) && environment >= kToleranceLeast &&
                                  environment <= kToleranceMost
                              ? environment
                              : GradingCheckParams{}.tolerance;
      continue;
    }
    if (answer == 7) {
      const GradingCheckParams defaults;
      std::copy(defaults.colour.begin(), defaults.colour.end(), slots);
      continue;
    }
    if (answer == 8) {
      GradingCheckParamsRun(kCheckParamsSave);
      result = 0;
      break;
    }
    if (answer == 9) {
      GradingCheckParamsRun(kCheckParamsLoad);
      break;
    }
    // A form that cannot be opened ends at once rather than asking again.
    if (answer == -3) {
      GradingCheckParamsRun(kCheckParamsLoad);
      break;
    }
  }
  std::copy(kept, kept + 5, slots);
  GradingCorrectionMode() = correction;
  return result;
}

}  // namespace

GradingCheckPanelState& GradingCheckPanel() { return gPanel; }

// Replaces the whole set of actions. An action left empty makes Available refuse the repairs that
// need it.
void GradingRepairActionsSet(GradingRepairActions actions) { Actions() = std::move(actions); }
const std::vector<GradingStatusCell>& GradingStatusCells() { return gCells; }

GradingCheckParams GradingCheckParamsRead() {
  // The values are layered: the built-in defaults, then the environment's tolerance, then the
  // file. When the file cannot be read, the first two stand.
  GradingCheckParams params;
  // The environment's check tolerance; its default where it is not set.
  const float environment = store::JoinTolerance();
  if (std::isfinite(environment) && environment >= kToleranceLeast && environment <= kToleranceMost)
    params.tolerance = environment;
  uint8_t bytes[kCheckParamsBytes] = {};
  constexpr int16_t kRead = 1;
  if (store::ParFileReadWrite(kRead, ParPath().c_str(), nullptr, 0, bytes, 1, kCheckParamsBytes,
                              nullptr, 0) == 0) {
    GradingCheckParams p;
    GradingCheckParamsFields(store::LeFieldReader{bytes}, p);
    // A tolerance out of the check's range keeps the environment's.
    if (std::isfinite(p.tolerance) && p.tolerance >= kToleranceLeast &&
        p.tolerance <= kToleranceMost)
      params.tolerance = p.tolerance;
    params.colour = p.colour;
    // Any stored value other than 0 becomes 1, so the switches hold only 0 or 1 in memory.
    for (size_t k = 0; k < p.show.size(); ++k) params.show[k] = p.show[k] != 0 ? 1 : 0;
  }
  return params;
}

void GradingCheckParamsWrite(const GradingCheckParams& params) {
  uint8_t bytes[kCheckParamsBytes] = {};
  // Reading and writing go through the same field list, which keeps the two layouts equal. It
  // takes a record it may change, so the constant argument is copied first.
  GradingCheckParams p = params;
  GradingCheckParamsFields(store::LeFieldWriter{bytes}, p);
  constexpr int16_t kWrite = 2;
  store::ParFileReadWrite(kWrite, ParPath().c_str(), nullptr, 0, bytes, 1, kCheckParamsBytes,
                          nullptr, 0);
}

// The form itself calls back here with the load and save modes. Any mode other than those two
// opens the form.
int16_t GradingCheckParamsRun(int16_t mode) {
  if (mode == kCheckParamsLoad) {
    gParams = GradingCheckParamsRead();
    return 0;
  }
  if (mode == kCheckParamsSave) {
    GradingCheckParamsWrite(gParams);
    return 0;
  }
  return ParamsForm();
}

void GradingStatusLineTexts(int16_t element, char kind[24], char length[24], char owner[24]) {
  // All three texts are emptied first, so an element that cannot be found gives blank cells.
  kind[0] = length[0] = owner[0] = 0;
  int16_t k = 0, size = 0, master = 0;
  if (store::ElementKindOf(element, &k, &size, &master) != 0) return;
  const int line = k == store::kKindLine    ? 1
                   : k == store::kKindArc   ? 2
                   : k == store::kKindCurve ? 3
                                            : 0;
  if (line > 0) std::snprintf(kind, 24, "%s", Line("gmstatptrver1", line).c_str());
  // Room for any float the format can write; the cell shows its start.
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(GradingElementLength(element)));
  std::snprintf(length, 24, "%.23s", text);
  int16_t code = 0;
  store::ElementInfoFieldIo(1, store::kInfoRead, element, store::kInfoOwnerCode, &code);
  // Only the owner codes 4, 10 and 11 have a text. For the others, and when the read leaves the
  // code at 0, the owner cell stays empty.
  const int ownerLine = code == 4 ? 1 : code == 10 ? 2 : code == 11 ? 3 : 0;
  if (ownerLine > 0) std::snprintf(owner, 24, "%s", Line("gmstatptrver2", ownerLine).c_str());
}

// Repair 0 drops the finding without touching the drawing. The result is 2 when there is nothing
// selected to work on, and otherwise 0 for done or the result of RepairRun.
int16_t GradingCheckRepair(int16_t repair) {
  const int16_t cat = gPanel.category;
  if (cat == 0 || gPanel.selection.empty()) return 2;
  GradedVariantEntry first;
  // The first entry stands for the whole selection, which for an overlap can be several entries of
  // one group.
  if (!GradingFindingGet(gPanel.selection.front(), first)) return 2;
  if (repair != 0) return RepairRun(repair, first);
  FindingDone(first);
  return 0;
}

namespace {

void FindingDone(const GradedVariantEntry& first) {
  const int16_t cat = gPanel.category;
  if (cat == kFindingOverlap) {
    // Groups must stay numbered without gaps, because FindingShow looks a group up by position and
    // the count says how many there are. When group 3 of 5 goes, 4 becomes 3 and 5 becomes 4. The
    // changed entries are written back to the block one by one.
    const int16_t group = first.group2;
    GradedVariantEntry f;
    for (int32_t n = 1; GradingFindingGet(n, f); ++n) {
      if (f.state != kFindingOverlap) continue;
      if (f.group2 == group) {
        GradingFindingClear(n);
      } else if (f.group2 > group) {
        --f.group2;
        GradedVariantBlockIo(kBlockWrite, kFindingsSection, n, &f);
      }
    }
  } else {
    // The entry is cleared where it stands and not taken out, so the numbers of the other findings
    // stay valid.
    GradingFindingClear(gPanel.selection.front());
  }
  int16_t& count = gPanel.count[static_cast<size_t>(cat)];
  count = static_cast<int16_t>(std::max(count - 1, 0));
  // The position is left alone: the following finding has moved up to it, and showing the position
  // again brings that one.
  gPanel.selection.clear();
}

// Cuts an overlapping element down to its part between `from` and `to`.
bool CutBetween(int16_t element, PointF pick, PointF from, PointF to) {
  const store::ValueHandle ref = geometry::ElementRefValueMake(1, 0, element, pick.x, pick.y);
  const store::ValueHandle p1 = geometry::PointValueMake(from.x, from.y);
  const store::ValueHandle p2 = geometry::PointValueMake(to.x, to.y);
  // Each end is given twice because the call takes a pair of points per end. The values made here
  // live on the value heap, which RepairRun saves before the repair and restores after it.
  const store::ValueHandle part = geometry::ValuePartBetween(ref, p1, p1, p2, p2);
  if (store::ValueIsEmpty(part)) return false;
  return !store::ValueIsEmpty(geometry::ElementGeometryReplace(0, ref, part));
}

// The end points of an element as stored (start, end).
bool EndsOf(int16_t element, PointF& start, PointF& end) {
  GradedVariantEntry e;
  int16_t size = 0;
  store::ElementScratchBuffers sc;
  // Takes the ends from a variant entry built for the element. On failure the caller's two points
  // are left unchanged.
  if (GradedVariantEntryMake(0, element, e, size, sc) != 0) return false;
  start = e.start, end = e.end;
  return true;
}

// Repair 1 or 2 of an overlap: the element (A for 1, B for 2) keeps its
// part from its free end to the end of the other that lies on it. false
// when the ends do not allow it.
bool OverlapCut(int16_t repair, const GradedVariantEntry& f) {
  PointF a0, a1, b0, b1;
  if (!EndsOf(f.element, a0, a1) || !EndsOf(f.group, b0, b1)) return false;
  // For repair 1, detail1 says which end of the first element stays, 1 its stored end and 2 its
  // stored start, and detail2 says which end of the second it runs to. With detail1 1 and detail2
  // -1 the part from a1 to b0 stays. A detail1 of any other value refuses the cut.
  if (repair == 1) {
    if (f.detail1 == 1) return CutBetween(f.element, a1, a1, f.detail2 < 1 ? b0 : b1);
    if (f.detail1 == 2) return CutBetween(f.element, a0, a0, f.detail2 < 1 ? b1 : b0);
    return false;
  }
  switch (f.detail2) {
    case 1: return CutBetween(f.group, b1, b1, a1);
    case 2: return CutBetween(f.group, b0, b0, a0);
    case -1: return CutBetween(f.group, b0, b0, a1);
    case -2: return CutBetween(f.group, b1, b1, a0);
    default: return false;
  }
}

constexpr int16_t kRepairHeapMark = 57;
constexpr int16_t kRepairUndoLevels = 20;
// The answer 99 asks the question again after the views have been redrawn.
constexpr int16_t kAnswerYes = 1, kAnswerAgain = 99;

// True for an element that exists and is not retired. The zero test comes first, so 0 is never
// looked up.
bool Live(int16_t element) {
  int16_t kind = 0, size = 0, master = 0;
  return element > 0 && store::ElementKindOf(element, &kind, &size, &master) == 0 && kind >= 1 &&
         kind < store::kKindRetired;
}

GradingRepairActions& Actions() {
  // Made on the first call, so actions can be registered before this file's own variables are set
  // up.
  static GradingRepairActions a;
  return a;
}

// Whether the finding type offers the repair, and whether its work can be
// done here.
bool Offered(int16_t cat, int16_t repair) {
  // The same lists stand in Draw, which builds the repair buttons from them. A repair added to one
  // must be added to the other, or its button does nothing or never appears.
  static const std::vector<int16_t> kOffered[5] = {{}, {1, 2, 3}, {1, 2, 5}, {6, 7}, {8, 9}};
  if (cat < 1 || cat > 4) return false;
  const std::vector<int16_t>& r = kOffered[cat];
  return std::find(r.begin(), r.end(), repair) != r.end();
}

bool Available(int16_t cat, int16_t repair) {
  const GradingRepairActions& a = Actions();
  switch (cat) {
    // The overlap repairs are done in this file. The others need actions registered from outside,
    // and repair 7 needs two of them because it sets the notch and then regenerates it.
    case kFindingOverlap: return true;
    case kFindingOpenJoint: return repair == 5 ? bool(a.cornerTrim) : bool(a.endMove);
    case kFindingNotch:
      return repair == 6 ? bool(a.notchRegenerate) : bool(a.notchSet) && bool(a.notchRegenerate);
    case kFindingSeam: return repair == 8 ? bool(a.seamRelink) : bool(a.seamUpdate);
    default: return false;
  }
}

constexpr int16_t kPromptCategory = 14;  // the seam prompts of the re-link

store::ValueHandle PickOne(const char* key) {
  char lines[2][kLineWidth] = {};
  messages::MessageLinesGet(kPromptCategory, key, lines, kLineWidth);
  std::string prompt(lines[0], strnlen(lines[0], kLineWidth));
  while (!prompt.empty() && prompt.back() == ' ') prompt.pop_back();
  const store::ValueHandle picked = store::Input().Pick(prompt.c_str(), 1);
  // An empty pick gives an empty value, which ActionRun takes as the user declining. Of several
  // picked items only the first is used.
  if (store::ValueCount(picked) < 1) return {};
  return store::ValueListItems(picked, 1, 1);
}

// What a repair left, shown over the redrawn views: the two elements in the
// first two colours and their points in the fourth.
void RepairResultDraw(const GradedVariantEntry& f) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // A full copy, because the colour, the pen and possibly more change during the drawing.
  const store::DrawAttrs kept = attrs;
  store::ElementScratchBuffers b;
  auto colour = [](int32_t rgb) {
    display::PaletteCustomSet(static_cast<int16_t>(rgb & 0xFF),
                              static_cast<int16_t>((rgb >> 8) & 0xFF),
                              static_cast<int16_t>((rgb >> 16) & 0xFF));
  };
  auto mark = [&](PointF p) {
    colour(gParams.colour[3]);
    attrs.penKind = 2;
    display::PointMarkDraw(p);
  };
  attrs.colour = display::kCustomColour;
  // The group names a second element only for overlaps and open joints. For other types it is set
  // to 0, which the loop skips.
  const int16_t elements[2] = {
      f.element, f.state == kFindingOverlap || f.state == kFindingOpenJoint ? f.group : int16_t{0}};
  for (int k = 0; k < 2; ++k) {
    int16_t kind = 0;
    if (elements[k] <= 0 ||
        store::ElementGet(1, elements[k], &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
        kind < 1 || kind >= store::kKindRetired)
      continue;
    colour(gParams.colour[static_cast<size_t>(k)]);
    display::ElementDraw(kind, b.rec, b.aux);
    // A cut has changed the elements, so for an overlap the ends are read anew. The points the
    // check recorded may no longer lie at the ends.
    if (f.state == kFindingOverlap) {
      PointF s, e;
      if (EndsOf(elements[k], s, e)) {
        mark(s);
        mark(e);
      }
    }
  }
  if (f.state != kFindingOverlap) {
    mark(f.start);
    mark(f.end);
  }
  attrs = kept;
}

// The work of repairs of types 2 to 4. false when it ends the repair
// without the question (a re-link without both picks).
bool ActionRun(int16_t repair, const GradedVariantEntry& f) {
  const GradingRepairActions& a = Actions();
  // Each reference carries the point at which its element counts as picked: the finding's start on
  // the first element, its end on the second.
  const store::ValueHandle first =
      geometry::ElementRefValueMake(1, 0, f.element, f.start.x, f.start.y);
  const store::ValueHandle second = geometry::ElementRefValueMake(1, 0, f.group, f.end.x, f.end.y);
  switch (f.state) {
    case kFindingOpenJoint:
      // Repair 1 brings the first element's end to the point on the second, and repair 2 does the
      // reverse, so the two differ only in which element gives way.
      if (repair == 1) a.endMove(first, geometry::PointValueMake(f.end.x, f.end.y));
      if (repair == 2) a.endMove(second, geometry::PointValueMake(f.start.x, f.start.y));
      if (repair == 5) a.cornerTrim(first, second);
      return true;
    case kFindingNotch:
      // Repair 6 only regenerates the notch. Repair 7 sets it first and regenerates only when that
      // returned 0.
      if (repair == 6 || a.notchSet(first) == 0) a.notchRegenerate(first);
      return true;
    case kFindingSeam: {
      if (repair == 9) {
        a.seamUpdate(first);
        return true;
      }
      // Both picks are collected before the re-link runs, so declining either one leaves the
      // record as it was.
      const store::ValueHandle edge = PickOne("nuchek1");
      if (store::ValueIsEmpty(edge)) return false;
      const store::ValueHandle line = PickOne("nuchek2");
      if (store::ValueIsEmpty(line)) return false;
      a.seamRelink(edge, line, f.group);
      return true;
    }
    default: return true;
  }
}

// A repair as one undo step the user confirms or takes back.
int16_t RepairRun(int16_t repair, const GradedVariantEntry& f) {
  const int16_t cat = gPanel.category;
  // The refusals all come before the undo step is opened, so a refused repair leaves no empty step
  // and no changed mode behind.
  if (!Offered(cat, repair) || f.state != cat) return 1;
  if (!Available(cat, repair)) {
    store::NotAvailableTell();
    return 1;
  }
  if (cat == kFindingOverlap && repair == 3 &&
      std::find(gPanel.marked.begin(), gPanel.marked.end(), 1) == gPanel.marked.end())
    return 1;
  // The undo depth is raised to at least 20 for the repair, so 5 becomes 20 and 50 stays. The
  // earlier depth is set again at the end, with -1 handed over when it was 0 or less.
  const int16_t levels = store::UndoLevels();
  store::UndoControl(store::kUndoCommandBegin, 0);
  store::UndoControl(store::kUndoLevelsSet, std::max(levels, kRepairUndoLevels));
  store::ValueHeapSlot(store::kHeapSlotSave, kRepairHeapMark);
  // The mode goes off so that the redraws before the question show the result without the old
  // findings over it.
  GradingCorrectionMode() = kCorrectionOff;
  int16_t result = 0;
  bool ask = true;
  if (cat != kFindingOverlap) {
    ask = ActionRun(repair, f);
  } else if (repair == 3) {
    std::vector<int16_t> kept;
    for (size_t k = 0; k < gPanel.elements.size(); ++k) {
      // Marked elements are deleted. Of the unmarked ones only those still live count as left,
      // since deleting one element may have taken others with it.
      if (gPanel.marked[k] != 0)
        store::ElementDelete(1, gPanel.elements[k]);
      else if (Live(gPanel.elements[k]))
        kept.push_back(gPanel.elements[k]);
    }
    // Two or more left of the group: the check sorts out what remains.
    if (kept.size() >= 2) {
      // The mode must be back before the redraw, or the new findings would not be drawn. The run
      // has cleared the selection, so there is no finding left to confirm and the question is
      // skipped.
      GradingCorrectionMode() = kCorrectionCheck;
      CheckRun();
      ViewsRedraw();
      result = 1;
      ask = false;
    }
  } else if (!OverlapCut(repair, f)) {
    Notice("gmstatmod1");
    result = 1;
    ask = false;
  }
  if (ask) {
    // Starting with the answer for asking again makes the loop draw the result at least once
    // before the first question.
    int16_t answer = kAnswerAgain;
    while (answer == kAnswerAgain) {
      ViewsRedraw();
      if (cat == kFindingSeam) {
        if (Actions().seamMarksDraw) Actions().seamMarksDraw(f.group, f.element);
      } else {
        RepairResultDraw(f);
      }
      answer = store::Input().YesNo("yesno");
    }
    GradingCorrectionMode() = kCorrectionCheck;
    if (answer == kAnswerYes) {
      // The finding leaves the block only after a yes. Any other answer takes back the undo step
      // and keeps the finding listed.
      FindingDone(f);
    } else {
      store::UndoControl(store::kUndoBack, 0);
      ViewsRedraw();
      result = 1;
    }
  }
  // Restored last, after the question, because the references made for the repair are values on
  // this heap.
  store::ValueHeapSlot(store::kHeapSlotRestore, kRepairHeapMark);
  store::UndoControl(store::kUndoLevelsSet, levels > 0 ? levels : int16_t{-1});
  GradingCorrectionMode() = kCorrectionCheck;
  return result;
}

}  // namespace

void GradingFindingMarkDraw(int16_t highlight) {
  (void)highlight;
  // Outside the check there is nothing to mark, and the same test keeps the findings off the views
  // while the panel is hidden or a form is open.
  if (GradingCorrectionMode() != kCorrectionCheck) return;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const store::DrawAttrs kept = attrs;
  display::RubberBandMode(display::kBatchHoldPass);
  // Only what the view can show: the first element's cells meet the view's
  // cells of the pick grid, the size is shown and the box is not outside.
  int16_t viewCells[2] = {};
  display::PickGridTest(display::kGridMaskOfBox, viewCells, 0);
  // The switch of the type applies to the chosen finding as well, so a type switched off is not
  // drawn even while it is being stepped through. The tests run in order and stop at the first
  // that fails.
  auto shown = [&](const GradedVariantEntry& f) {
    return f.state >= 1 && f.state <= 4 && gParams.show[static_cast<size_t>(f.state - 1)] != 0 &&
           display::ViewSizeVisible(display::kSizeShownInView, 0, f.style) != 0 &&
           display::PickGridTest(display::kGridMaskMeets, viewCells, f.element) != 0 &&
           display::BoxViewTest(f.box) != 2;
  };
  GradedVariantEntry f;
  // With a finding chosen only its entries are drawn, in full. On the summary each visible finding
  // is drawn in its short form.
  if (!gPanel.selection.empty()) {
    for (int32_t n : gPanel.selection)
      if (GradingFindingGet(n, f) && shown(f)) FindingDraw(f, true);
  } else {
    for (int32_t n = 1; GradingFindingGet(n, f); ++n)
      if (shown(f)) FindingDraw(f, false);
  }
  display::RubberBandErase(display::kBatchHoldPass);
  attrs = kept;
}

// Start and end are handled before the mode is tested, as start has to work outside the check. The
// remaining commands return 1 unless the check is running.
int16_t GradingStatusCommand(int16_t command, int16_t argument) {
  switch (command) {
    case kStatusEnd:
      if (GradingCorrectionMode() != kCorrectionCheck) return 0;
      Remove();
      GradingModifyEnd();
      gPanel = GradingCheckPanelState{};
      AllSizesShown();
      ViewsRedraw();
      VarPanel(kVarPanelShow);
      return 0;
    case kStatusStart: {
      if (GradingCorrectionMode() == kCorrectionOn) {
        Notice("gmstatproc1");
        return 1;
      }
      // Starting a check that is already running changes nothing and counts as success.
      if (GradingCorrectionMode() == kCorrectionCheck) return 0;
      VarPanel(kVarPanelHide);
      GradingCheckParamsRun(kCheckParamsLoad);
      // Built before the run because the check weighs seam records by these areas. Later runs
      // reuse them, so they describe the pieces as they were at the start.
      gPieceAreas = GradingPieceAreasBuild();
      gPanel = GradingCheckPanelState{};
      GradingCheckCounts counts;
      if (GradingCheckRun(gParams.tolerance, gAreaFilter, gPieceAreas, counts) != 0) {
        NoticeThree("gmstatproc2");
        // The panel hidden at the start has to come back on this way out too, since kStatusEnd
        // does nothing unless the check is running.
        VarPanel(kVarPanelShow);
        return 1;
      }
      // GradingStatusDisplay draws only in check mode, and this branch does not set that mode
      // itself.
      StateFromCheck(counts);
      ViewsRedraw();
      GradingStatusDisplay(kStatusPlace);
      return 0;
    }
    default: break;
  }
  if (GradingCorrectionMode() != kCorrectionCheck) return 1;
  switch (command) {
    case kStatusCategory:
      if (argument == 0) {
        gPanel.category = 0;
        gPanel.selection.clear();
        AllSizesShown();
        ViewsRedraw();
        return 0;
      }
      if (argument < 1 || argument > 4) return 1;
      // The position of each type is kept while the user is elsewhere, so coming back resumes
      // where the type was left. A first visit starts at 1.
      gPanel.category = argument;
      if (gPanel.position[static_cast<size_t>(argument)] == 0)
        gPanel.position[static_cast<size_t>(argument)] = 1;
      return FindingShow(0);
    case kStatusStep: return FindingShow(argument);
    case kStatusSkip: return GradingCheckRepair(0);
    // Refusals, declined repairs and missing selections all become 2, so a caller has to tell only
    // done from not done.
    case kStatusRepair: return GradingCheckRepair(argument) == 0 ? 0 : 2;
    case kStatusRunAgain:
      CheckRun();
      gPanel.category = 0;
      ViewsRedraw();
      return 0;
    case kStatusSettings:
      GradingCheckParamsRun(kCheckParamsForm);
      ViewsRedraw();
      return 0;
    case kStatusArea: {
      if (argument == 0) {
        // Turning the filter off needs a new run, because findings outside the area were never
        // listed.
        gAreaFilter.on = false;
        CheckRun();
        display::ViewRedraw(display::kRedrawWholeDrawing, kViewOne, nullptr, 0.0f);
        return 0;
      }
      bool found = false;
      const std::string prompt = Line("gmstatproc3", 1);
      // One point at a time that the right button may decline: the point
      // step gives the empty answer on the right button or Escape, which
      // ends the clicking.
      for (;;) {
        const store::ValueHandle p = store::Input().Point(prompt.c_str(), -1);
        PointF at{};
        if (store::ValueCount(p) < 1 ||
            !geometry::ValuePointGet(store::ValueListItems(p, 1, 1), at))
          break;
        for (const geometry::BoundBox& a : gPieceAreas) {
          // Points on the border count as inside. Where areas overlap, the first one in the list
          // is taken, since the search stops there.
          if (at.x < a.xmin || at.x > a.xmax || at.y < a.ymin || at.y > a.ymax) continue;
          // The filter is set before the run that uses it. Each further click replaces the area
          // and checks again, until the point step is declined.
          gAreaFilter = {true, a};
          CheckRun();
          ZoomOnto(a, 0.5f);
          ViewsRedraw();
          found = true;
          break;
        }
      }
      if (!found) GradingStatusDisplay(kStatusRedraw);
      return 0;
    }
    default: return 0;
  }
}

int16_t GradingStatusDisplay(int16_t mode) {
  switch (mode) {
    case kStatusHide:
      if (GradingCorrectionMode() != kCorrectionCheck) return 0;
      // The mode is kept here and then switched off, which silences drawing and clicks. A second
      // hide finds the mode off and returns early, so it cannot overwrite what was remembered.
      gHiddenMode = GradingCorrectionMode();
      gHiddenDrawn = gDrawn;
      GradingCorrectionMode() = kCorrectionOff;
      if (gPanel.category == kFindingOpenJoint) Remove();
      gDrawn = false;
      return 0;
    case kStatusShow:
    case kStatusModeBack:
      // Nothing was hidden, so there is no mode to bring back.
      if (gHiddenMode < 0) return 0;
      GradingCorrectionMode() = gHiddenMode;
      gHiddenMode = -1;
      // After a repaint the panel that was up is drawn again: without it
      // the check could not be stepped nor ended from the panel.
      if (mode == kStatusShow || gHiddenDrawn) {
        // The screen has been painted anew since the panel was placed, so the saved pixels are out
        // of date and are dropped instead of restored.
        display::PanelSaveUnder(display::kSaveUnderForget, kSaveSlot, 0, 0, 0, 0);
        Draw(kStatusPlace);
      }
      return 0;
    default: break;
  }
  if (GradingCorrectionMode() != kCorrectionCheck) return 0;
  if (mode == kStatusWindowDrawn) {
    if (!gDrawn) return 0;
    // The window was painted over the panel: the old pixels are forgotten and the panel is placed
    // again, which saves the new ones.
    display::PanelSaveUnder(display::kSaveUnderForget, kSaveSlot, 0, 0, 0, 0);
    gDrawn = false;
    Draw(kStatusPlace);
    return 0;
  }
  if (mode == kStatusRemove) {
    Remove();
    return 0;
  }
  // A panel already up is taken down first, or the new placement would save the old panel as the
  // screen beneath it.
  if (mode == kStatusPlace && gDrawn) Remove();
  // A redraw in place makes sense only for a panel that is up; otherwise it becomes a full
  // placement.
  Draw(mode == kStatusRedraw && gDrawn ? kStatusRedraw : kStatusPlace);
  return 0;
}

int16_t GradingStatusClick(const int16_t point[2]) {
  // The result 1 tells the caller that the click was not for the panel, which also holds for a
  // point on no cell.
  if (GradingCorrectionMode() != kCorrectionCheck || !gDrawn || gCells.empty()) return 1;
  const store::PixelPoint p{static_cast<int16_t>(point[0] - gEffective[0]),
                            static_cast<int16_t>(point[1] - gEffective[1])};
  int16_t row = 0, column = 0;
  store::CellFromPixels(0, p, &row, &column);
  const GradingStatusCell* hit = nullptr;
  for (const GradingStatusCell& c : gCells)
    if (c.row == row && column >= c.column && column <= c.column + c.width - 1) {
      hit = &c;
      break;
    }
  if (hit == nullptr) return 1;
  // Copied because the commands below lead to Draw, which empties gCells and would leave the
  // pointer dangling.
  const GradingStatusCell cell = *hit;
  {
    // The cell is painted pressed before its command runs, so the user sees the click taken even
    // if the work lasts.
    int16_t origin[2] = {gOrigin[0], gOrigin[1]};
    display::PanelOrigin(display::kOriginSaveAndSet, origin);
    CellPaint(cell.kind, true, cell.row, cell.column, cell.width, cell.text);
    display::PanelOrigin(display::kOriginRestore, origin);
  }
  if (cell.kind == kCellElementKind || cell.kind == kCellElementLength) {
    const size_t k = static_cast<size_t>(cell.index - 1);
    // Switching a mark keeps the panel up and redraws it in place, since nothing on the views
    // changes.
    if (k < gPanel.marked.size()) gPanel.marked[k] = gPanel.marked[k] != 0 ? 0 : 1;
    GradingStatusDisplay(kStatusRedraw);
    return 0;
  }
  // The panel comes down before the command, which may redraw the views or ask for input. It is
  // placed again at the end, over the new picture.
  Remove();
  const int16_t i = cell.index;
  if (cell.kind == kCellCount && i >= 1 && i <= 5) {
    GradingStatusCommand(kStatusCategory, i);
  } else if (cell.kind == kCellButton && i >= 1 && i <= 20) {
    int16_t& on = gParams.show[static_cast<size_t>(i - 1)];
    // The switch is saved at once, so it holds for the next check without going through the
    // settings form.
    on = on != 0 ? 0 : 1;
    GradingCheckParamsRun(kCheckParamsSave);
    ViewsRedraw();
  } else if (cell.kind >= kCellRepairOverlap && cell.kind <= kCellRepairSeam && i >= 1 && i <= 20) {
    const int16_t r = GradingStatusCommand(kStatusRepair, i);
    GradingStatusCommand(kStatusStep, r == 2 ? 0 : 2);
  } else if (i == kButtonSkip) {
    // The dropped finding's place is taken by the next one, so the same position is shown again: 2
    // of 5 becomes 2 of 4.
    GradingStatusCommand(kStatusSkip, 0);
    GradingStatusCommand(kStatusStep, 0);
  } else if (i == kButtonSummary) {
    GradingStatusCommand(kStatusCategory, 0);
  } else if (i == kButtonPrevious || i == kButtonNext) {
    GradingStatusCommand(kStatusStep, i == kButtonPrevious ? 1 : 2);
  } else if (i == kButtonEnd) {
    GradingStatusCommand(kStatusEnd, 0);
    // The check has ended and the panel must stay down, so this path leaves before the placement
    // below.
    return 0;
  } else if (i == kButtonAgain) {
    GradingStatusCommand(kStatusRunAgain, 0);
  } else if (i == kButtonSettings) {
    GradingStatusCommand(kStatusSettings, 0);
  } else if (i == kButtonAreaOff || i == kButtonAreaOn) {
    GradingStatusCommand(kStatusArea, i == kButtonAreaOff ? 0 : 1);
  }
  GradingStatusDisplay(kStatusPlace);
  return 0;
}

}  // namespace grading
