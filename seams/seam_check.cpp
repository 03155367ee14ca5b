// The seam check command and its two overlays.
#include "seams/seam_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/panels/panel_dialog.h"
#include "display/input/pick.h"
#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_heap.h"
#include "seams/seam_input.h"
#include "seams/records/seam_lookups.h"
#include "seams/generate/seam_modify.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/records/seam_relink.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/input/pick_grid_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr const char* kCheckForm = "sys$nuck ";
// Answers of the check form.
constexpr int16_t kAnswerRelink = 1, kAnswerRegenerate = 2, kAnswerEnd = 3;
constexpr int16_t kFormRedraw = -99;
constexpr int kSizesMax = 100;
// One command's inputs end after this many rounds (a broken input source).
constexpr int kRoundsMax = 10000;

// Drawing colours of the overlays.
constexpr int16_t kColourFlagged = 2;
constexpr int16_t kColourSeamLine = 3;
constexpr int16_t kColourLink = 4;
constexpr int16_t kColourEdge = 5;
// Point-mark kind of a held corner.
constexpr int16_t kPenKindHeld = 3;
// Circles of the corner links: radius in pixels, label height.
constexpr double kLinkRadiusPixels = 20.0;
constexpr float kLinkLabelHeight = 15.0f;
// Lines of "qexver8": one corner-shape name each.
constexpr int kShapeNames = 7;
constexpr int kShapeNameWidth = 20;

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

bool Empty(ValueHandle v) { return store::ValueCount(v) == 0; }

// The kind is tested as well as the number, because owner and partner numbers come from stored
// keys and may name an element that is not a seam record.
bool IsSeamRecord(int16_t record) {
  EntryKeys k;
  return record > 0 && EntryKeysRead(record, k) && k.kind == kSeamRecordKind;
}

// Lost: the element no longer lies in the pick grid (deleted or never
// placed there).
bool Lost(int16_t element) {
  // An entry that has no edge or no seam line holds 0 there, so an absent element counts as lost
  // just like a deleted one.
  if (element <= 0) return true;
  EntryKeys k;
  if (!EntryKeysRead(element, k) || !k.Live()) return true;
  int16_t cells[2] = {0, 0};
  store::ElementPickCellsGet(element, cells);
  return cells[0] == 0 && cells[1] == 0;
}

bool IsLineArcCurve(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

void Ends(int16_t element, PointF& first, PointF& last) {
  ValueHandle a, b;
  // The result of the end lookup is not tested; the points start at the origin so that they are
  // never read uninitialised.
  first = last = PointF{};
  geometry::ValueEndPoints(SeamRef(element), a, b, first, last);
}

PointF MidPoint(int16_t element) {
  PointF p{};
  // An element that gives no mid point gets the middle between its ends, so ends (0,0) and (10,4)
  // give (5,2).
  if (!geometry::ValuePointGet(geometry::ElementMidPoint(SeamRef(element)), p)) {
    PointF a, b;
    Ends(element, a, b);
    p = PointF{(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  return p;
}

// The drawing state an overlay changes, put back when it ends.
class OverlayScope {
 public:
  // The pen width is read in the initialiser, before any drawing of the overlay changes it. The
  // object must therefore exist before the first colour, pen or line style is set.
  OverlayScope() : width_(store::ScreenPenWidth()) {
    display::DrawAttrsSave(attrs_);
    store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotCheck);
    display::RubberBandMode(display::kBatchHoldElement);
  }
  ~OverlayScope() {
    // The hold is ended first, while the overlay's pen and attributes still apply; after that the
    // caller's state is put back.
    display::RubberBandErase(display::kBatchHoldElement);
    store::ScreenPenWidthSet(width_);
    display::DrawAttrsRestore(attrs_);
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotCheck);
  }
  OverlayScope(const OverlayScope&) = delete;
  OverlayScope& operator=(const OverlayScope&) = delete;

 private:
  int16_t attrs_[6] = {};
  int16_t width_;
};

// Draws element n of work file 1 in `colour`, solid and one pixel wide,
// read through the drawing's buffer `sc`.
void ElementInColour(int16_t n, int16_t colour, store::ElementScratchBuffers& sc) {
  int16_t kind = -1;
  // An element that cannot be read, or has no kind, draws nothing and leaves the drawing state as
  // it was.
  if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1) return;
  // The element's own attributes go in first and colour, line style and width after them. In the
  // other order the restore would overwrite the overlay's colour.
  display::DrawAttrsRestore(sc.attrs);
  display::DrawColourSet(colour);
  display::DrawAttrsCurrent().lineStyle = 1;
  store::ScreenPenWidthSet(1);
  display::ElementDraw(kind, sc.rec, sc.aux);
  // Ending the hold and starting it again closes this element's drawing before the next one
  // changes colour or width. It also leaves the hold on, as the scope's constructor did, for the
  // destructor to end.
  display::RubberBandErase(display::kBatchHoldElement);
  display::RubberBandMode(display::kBatchHoldElement);
}

void HeldPointDraw(PointF p) {
  display::DrawColourSet(kColourFlagged);
  display::DrawAttrsCurrent().penKind = kPenKindHeld;
  display::PointMarkDraw(p);
}

int16_t WidePen() {
  // The width grows with the interface scale but stays at 2 or more: scale 1 gives 4, scale 1.3
  // gives 5 (5.2 cut off), and scale 0.4 gives 1, raised to 2.
  return static_cast<int16_t>(std::max(2.0, std::trunc(4.0 * display::MarkInterfaceScale())));
}

void SegmentInColour(PointF a, PointF b, int16_t colour, int16_t width) {
  display::DrawColourSet(colour);
  display::DrawAttrsCurrent().lineStyle = 1;
  store::ScreenPenWidthSet(width);
  const PointF segment[2] = {a, b};
  display::SegmentDraw(segment);
  display::RubberBandErase(display::kBatchHoldElement);
  display::RubberBandMode(display::kBatchHoldElement);
}

// The copies of one master in one size, in element order.
struct SizeCopies {
  std::vector<int16_t> elements;
};

// The elements of work file 1 by (master, size), each with its kind and
// owner code, read in one walk.
struct CopyTable {
  struct Item {
    int16_t element, kind, ownerCode;
  };
  std::map<std::pair<int16_t, int16_t>, std::vector<Item>> byMaster;

  CopyTable() {
    EntryKeysEach([this](int16_t n, const EntryKeys& k) {
      if (!k.Live()) return;
      // A master has no master of its own and is filed under its own number, so it shares a list
      // with its copies of the same size. A copy 57 of master 40 in size 3 is found under (40, 3).
      const int16_t master = k.master != 0 ? k.master : n;
      byMaster[{master, k.size}].push_back({n, k.kind, k.ownerCode});
    });
  }
  // The lines, arcs and curves of `size` whose master is that of `element`;
  // with `seamOnly` only those carrying the seam owner code.
  std::vector<int16_t> Copies(int16_t element, int16_t size, bool seamOnly) const {
    std::vector<int16_t> out;
    if (element <= 0) return out;
    EntryKeys k;
    // A master and any of its copies lead to the same list, since a copy is first traced back to
    // its master. An element whose keys cannot be read is taken as its own master.
    int16_t master = element;
    if (EntryKeysRead(element, k) && k.master != 0) master = k.master;
    const auto it = byMaster.find({master, size});
    if (it == byMaster.end()) return out;
    for (const Item& item : it->second)
      if (IsLineArcCurve(item.kind) && (!seamOnly || item.ownerCode == kOwnerCodeSeam))
        out.push_back(item.element);
    return out;
  }
};

// The first entry edge of the record that lies in the pick grid.
int16_t FirstPlacedEdge(const SeamAllowanceRecord& r) {
  for (int i = 0; i < r.Entries(); ++i)
    if (!Lost(r.edge[i])) return r.edge[i];
  return 0;
}

// The marks of entry i of `r` in `size`.
void EntryMarksDraw(int16_t mode, const SeamAllowanceRecord& r, int i, int16_t size,
                    const CopyTable& table, store::ElementScratchBuffers& sc) {
  // An entry is judged by the record's own edge and line, while the elements drawn are their
  // copies in this size. One lost partner thus flags what remains of the other in each size drawn.
  const bool edgeLost = Lost(r.edge[i]);
  const bool lineLost = Lost(r.seamLine[i]);
  const std::vector<int16_t> edges = table.Copies(r.edge[i], size, false);
  const std::vector<int16_t> lines = table.Copies(r.seamLine[i], size, true);
  bool anyFlagged = false;
  // One copy per size is expected, so the first takes the normal colour and later ones are flagged
  // as duplicates: a list of 12 and 30 draws 12 normally and 30 flagged. In the other mode the
  // unflagged ones are skipped. The flag noted here also decides on the link line below.
  auto drawList = [&](const std::vector<int16_t>& list, int16_t firstColour, bool allFlagged) {
    for (size_t c = 0; c < list.size(); ++c) {
      const bool flagged = allFlagged || c > 0;
      anyFlagged = anyFlagged || flagged;
      if (mode == kCheckMarksAll || flagged)
        ElementInColour(list[c], flagged ? kColourFlagged : firstColour, sc);
    }
  };
  drawList(edges, kColourEdge, lineLost);
  if (!edges.empty()) {
    PointF first, last;
    Ends(edges[0], first, last);
    const bool reversed = r.direction[i] == -1;
    // The corner of an entry lies where its edge starts in chain direction, which for a reversed
    // edge is the stored last point.
    if (r.corner[i].hold == 1) HeldPointDraw(reversed ? last : first);
    const int next = i + 1 < r.Entries() ? i + 1 : 0;
    // A lost next edge gives no point for its own held corner, so that corner is marked at the far
    // end of this edge, where the next one would start. The index wraps, as the last entry is
    // followed by the first.
    if (Lost(r.edge[next]) && r.corner[next].hold == 1) HeldPointDraw(reversed ? first : last);
  }
  drawList(lines, kColourSeamLine, edgeLost);
  // The link line needs a complete and unique pair. With nothing flagged, each list that is not
  // empty holds exactly one element, so index 0 below is the pair itself.
  if (edges.empty() || lines.empty() || anyFlagged || mode != kCheckMarksAll) return;
  const PointF a = MidPoint(edges[0]), b = MidPoint(lines[0]);
  if (std::hypot(a.x - b.x, a.y - b.y) >= 9999.0 * store::UnitScale()) return;
  SegmentInColour(a, b, kColourLink, WidePen());
}

// The corner point of entry `entry`'s edge in record `r`.
PointF CornerPoint(const SeamAllowanceRecord& r, int entry) {
  PointF first, last;
  Ends(r.edge[entry], first, last);
  return r.direction[entry] == -1 ? last : first;
}

void CircleDraw(PointF centre, double radius, int16_t colour) {
  display::DrawColourSet(colour);
  display::DrawAttrsCurrent().lineStyle = 1;
  store::ScreenPenWidthSet(WidePen());
  geometry::ArcRec arc;
  arc.cx = centre.x;
  arc.cy = centre.y;
  arc.radius = static_cast<float>(radius);
  // A start of 0 and an end of 360 degrees make the arc a full circle.
  arc.start = 0.0f;
  arc.end = 360.0f;
  display::ArcDraw(arc);
  display::RubberBandMode(display::kBatchHoldElement);
}

std::string ShapeName(const char (&names)[kShapeNames * kShapeNameWidth], int16_t shape) {
  // Shape codes count from 1 and each name fills 20 characters, so shape 3 starts at offset 40. A
  // code outside 1 to 7 would read past the table and is shown as its number instead.
  if (shape < 1 || shape > kShapeNames) return std::to_string(shape);
  std::string s(names + (shape - 1) * kShapeNameWidth, kShapeNameWidth);
  // The length 2 is given so that the set holds both the blank and the null character; without it
  // the string would end at the null and null padding would stay in the name.
  const size_t end = s.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The overlay of the check on `record` and `line`, as the command shows it.
void CheckOverlay(int16_t record, int16_t line) { SeamCheckMarkDraw(kCheckMarksAll, record, line); }

// The seam line and record a pick names; false (after the refusal) when it
// names none.
bool CheckPickResolve(ValueHandle pick, int16_t& record, int16_t& line) {
  const ValueHandle item = store::ValueListItems(pick, 1, 1);
  int16_t e = SeamElementOf(item);
  EntryKeys k;
  if (e == 0 || !EntryKeysRead(e, k) || !k.Live()) return false;
  // A pick without the seam owner code is taken as a pattern edge, and its seam line is looked up
  // near the pick point. From then on e and its keys describe the line found, not the element
  // picked.
  if (k.ownerCode != kOwnerCodeSeam) {
    ValueHandle found;
    if (SeamLineOfEdge(item, geometry::ValuePickPoint(item), found) != 0 ||
        (e = SeamElementOf(found)) == 0 || !EntryKeysRead(e, k)) {
      SeamMessageShow("nuerr1");
      return false;
    }
  }
  // The redraw removes the overlay of the pick before, so it must come before the caller draws the
  // new one.
  RedrawAll();
  if (k.ownerCode != kOwnerCodeSeam) {
    SeamMessageShow("nuerr1");
    return false;
  }
  int16_t owner = k.owner;
  EntryKeys mk;
  // A graded copy may carry no owner itself; its master's owner then names the record. The test
  // against e skips an element that is its own master.
  if (owner == 0 && k.master != 0 && k.master != e && EntryKeysRead(k.master, mk)) owner = mk.owner;
  if (owner == 0 || !IsSeamRecord(owner)) {
    SeamMessageShow("numes5");
    return false;
  }
  // The outputs are set once all tests have passed, so a refused pick leaves the caller's values
  // untouched.
  record = owner;
  line = e;
  return true;
}

// The relink picks of answer 1, asked until one of them is empty; the
// record is then stored as it stands.
void RelinkLoop(int16_t record, int16_t line) {
  for (int round = 0; round < kRoundsMax && !SeamClosing(); ++round) {
    const ValueHandle edge = SeamPickAsk("nuchek1", 1);
    // An empty edge pick already ends the loop, so the seam line is not asked for after it.
    const ValueHandle seam = Empty(edge) ? ValueHandle{} : SeamPickAsk("nuchek2", 1);
    if (Empty(edge) || Empty(seam)) {
      // The record is loaded into the work record first, because the store below writes from
      // there.
      if (SeamRecordLoad(record)) SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
      return;
    }
    // The answer is not needed: a pair that fits nowhere changes nothing, and the redraw and
    // overlay that follow show the record as it is in both cases.
    SeamRecordsRelink(edge, seam, record);
    RedrawAll();
    CheckOverlay(record, line);
  }
}

bool PatternEmpty() {
  bool any = false;
  EntryKeysEach([&any](int16_t, const EntryKeys& k) { any = any || k.Live(); });
  return !any;
}

}  // namespace

SeamCheckMarkCalls& SeamCheckMarkCallsGet() {
  // One set of counters lives for the whole program run and is shared by both mark functions
  // below.
  static SeamCheckMarkCalls calls;
  return calls;
}

int16_t SeamCheckMarkDraw(int16_t mode, int16_t record, int16_t element) {
  SeamAllowanceRecord r;
  if (!IsSeamRecord(record) || !SeamRecordRead(record, r)) return 1;
  // A call is counted once its record has been read, even if it then finds no element or visible
  // size and draws nothing.
  ++(mode == kCheckMarksAll ? SeamCheckMarkCallsGet().checkAll
                            : SeamCheckMarkCallsGet().checkFlagged);
  // The element serves to find the graded sizes. Without one, the first edge still in the pick
  // grid is used, and if there is none the call ends with 0.
  if (element == 0) element = FirstPlacedEdge(r);
  if (element == 0 || r.Entries() == 0) return 0;
  // The scope opens after the early exits above; the exits below it restore the drawing state
  // through its destructor.
  const OverlayScope scope;
  int16_t sizes[kSizesMax];
  const int16_t m = SeamGradedSizesList(kSizesAll, element, sizes, kSizesMax);
  // Sizes are listed once each, since drawing a size twice would repeat all its marks, and those
  // not shown in the view are left out.
  std::vector<int16_t> shown;
  for (int s = 0; s < m; ++s)
    if (std::find(shown.begin(), shown.end(), sizes[s]) == shown.end() &&
        display::ViewSizeVisible(display::kSizeShownInView, 0, sizes[s]) != 0)
      shown.push_back(sizes[s]);
  if (shown.empty()) return 0;
  int16_t viewCells[2] = {0, 0};
  display::PickGridTest(display::kGridMaskOfBox, viewCells, 0);
  // The table is a snapshot taken in one walk and used for all sizes and entries. It holds because
  // drawing changes no elements; after an edit a new one is needed.
  const CopyTable table;
  store::ElementScratchBuffers sc;
  for (int16_t size : shown) {
    for (int i = 0; i < r.Entries(); ++i) {
      // Either the edge or the seam line meeting the view's cells is enough, so an entry with one
      // of them off screen or absent still gets its marks.
      const bool inView =
          (r.edge[i] > 0 && display::PickGridTest(display::kGridMaskMeets, viewCells, r.edge[i])) ||
          (r.seamLine[i] > 0 &&
           display::PickGridTest(display::kGridMaskMeets, viewCells, r.seamLine[i]));
      if (!inView) continue;
      EntryMarksDraw(mode, r, i, size, table, sc);
    }
  }
  return 0;
}

int16_t SeamRecordMarkDraw(int16_t record) {
  SeamAllowanceRecord r;
  if (!IsSeamRecord(record) || !SeamRecordRead(record, r)) return 1;
  ++SeamCheckMarkCallsGet().recordMarks;
  const OverlayScope scope;
  const double scale = display::ViewTransformCurrent().scale;
  // The view scale turns pixels into drawing units, which keeps the circles equally large on
  // screen: at scale 0.5 the radius is 10 units.
  const double radius = kLinkRadiusPixels * scale;
  char names[kShapeNames * kShapeNameWidth] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, "qexver8", names, kShapeNameWidth);
  for (int i = 0; i < r.Entries(); ++i) {
    const SeamCornerItem& item = r.corner[i];
    if (item.shapeFlag <= 0 || item.linkRole == 0) continue;
    const PointF a = CornerPoint(r, i);
    const int16_t colourA = item.linkRole == kLinkFollows ? kColourLink : kColourEdge;
    SeamAllowanceRecord partner;
    bool haveB = false;
    PointF b{};
    int16_t colourB = 0;
    if (IsSeamRecord(item.partnerRecord) && SeamRecordRead(item.partnerRecord, partner)) {
      // The partner may have lost the entry, or its corner may no longer have a shape. The link
      // then counts as having no other end.
      const int k = partner.EntryOf(item.partnerEntry);
      if (k >= 0 && partner.corner[k].shapeFlag > 0) {
        haveB = true;
        b = CornerPoint(partner, k);
        colourB = partner.corner[k].linkRole == kLinkFollows ? kColourLink : kColourEdge;
      }
    }
    // The colours stand for the two roles, so equal colours mean that both corners follow or
    // neither does. Such a link, like one without a partner, gets a single flagged circle and no
    // line.
    if (!haveB || colourA == colourB) {
      CircleDraw(a, radius, kColourFlagged);
      continue;
    }
    CircleDraw(a, radius, colourA);
    CircleDraw(b, radius, colourB);
    const double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
    // Corners that coincide give no direction, and the division below would fail, so they keep
    // their circles without a line.
    if (d < 0.0001) continue;
    const double ux = dx / d, uy = dy / d;
    // The line runs from rim to rim: corners at (0,0) and (100,0) with radius 20 are joined from x
    // 20 to x 80.
    const PointF from{static_cast<float>(a.x + ux * radius), static_cast<float>(a.y + uy * radius)};
    const PointF to{static_cast<float>(b.x - ux * radius), static_cast<float>(b.y - uy * radius)};
    SegmentInColour(from, to, kColourLink, 1);
    const std::string text = ShapeName(names, item.shape);
    const int16_t window = display::ViewWindowOfCurrentSlot();
    if (window != 0 && !text.empty())
      display::ViewLabelDraw(
          window, (from.x + to.x) / 2, static_cast<float>((from.y + to.y) / 2 + 1.5 * scale), 2, 2,
          kLinkLabelHeight, text.c_str(), static_cast<int16_t>(text.size()), kColourEdge);
  }
  return 0;
}

int16_t SeamCheckRun() {
  if (PatternEmpty()) return 0;
  const SeamAttrsKept kept;
  int16_t record = 0, line = 0;
  // A resolved pick shows its overlay and asks again, while an empty pick opens the form for the
  // last line resolved. The answer is 1 when an empty pick comes with no line chosen, and 0 for
  // the other ways out.
  for (int round = 0; round < kRoundsMax && !SeamClosing(); ++round) {
    const ValueHandle pick = SeamPickAsk("nuchek5", 1);
    if (SeamClosing()) return 0;
    if (!Empty(pick)) {
      int16_t r = 0, l = 0;
      // A pick that names no seam line leaves no overlay behind it.
      record = line = 0;
      if (!CheckPickResolve(pick, r, l)) continue;
      record = r;
      line = l;
      CheckOverlay(record, line);
      continue;
    }
    if (record == 0) return 1;
    // The form stays up after a relink and after a redraw; the other
    // answers go back to the pick.
    for (;;) {
      int16_t choices[1] = {-1};
      const int16_t answer =
          display::PanelDialogRun(kCheckForm, 0, 1, nullptr, 0, nullptr, 0, choices, {0, 0, 1});
      // The redraw code is negative, so it must be tested before the answers below 1, which end
      // the check.
      if (answer == kFormRedraw) {
        RedrawAll();
        CheckOverlay(record, line);
        continue;
      }
      // When the command is closing, this answer falls through to the end test below instead of
      // asking for more picks.
      if (answer == kAnswerRelink && !SeamClosing()) {
        RelinkLoop(record, line);
        continue;
      }
      if (answer == kAnswerRegenerate) {
        // The line chosen last stands for its record here. Record and line stay set afterwards, so
        // another empty pick opens the form for them again.
        SeamAllowanceUpdate(kUpdateRecords, SeamRef(line));
        RedrawAll();
        CheckOverlay(record, line);
        break;
      }
      if (answer == kAnswerEnd || answer < 1 || SeamClosing()) {
        // Leaving the form without an answer ends the check as well.
        RedrawAll();
        return 0;
      }
      break;
    }
  }
  return 0;
}

}  // namespace seams
