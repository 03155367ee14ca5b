// The fit corners (corner types 24 to 29).
#include "seams/corners/seam_fit_corner.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_variants.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_entry.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/corners/seam_fit_pair.h"
#include "seams/corners/seam_fit_release.h"
#include "seams/records/seam_heap.h"
#include "seams/seam_input.h"
#include "seams/records/seam_lookups.h"
#include "seams/generate/seam_modify.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_shape.h"
#include "store/files/par_file.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/par_file_modes.h"
#include "geometry/point_angle_types.h"

namespace seams {

namespace fitpair {

using geometry::PointF;
using store::ValueHandle;

// Each comparison with this limit adds 1e-6, so a difference that should be exactly 0.1 still
// passes after float rounding: 1.0 against 1.1 matches, 1.0 against 1.2 does not.
constexpr float kWidthsMatch = 0.1f;
// Types other than 29 store this length in the link, and the previews of types 25 to 27 line the
// corners up at the same distance. Change both uses together, or the picture and the stored join
// part ways.
constexpr float kReferenceLength = 0.5f;
constexpr float kLeastSample = 0.1f;
// Form answers: redraw and show again; command codes (view commands) are
// this or below.
constexpr int16_t kRedrawAnswer = -99;
// The limit itself counts as a command: -11 is run by FormRun, while -10 is handed back to the
// caller like a button answer.
constexpr int16_t kLastCommandCode = -11;

bool Empty(ValueHandle v) { return store::ValueCount(v) == 0; }

// Looks at the first item of the list only. For an empty list it returns false and leaves both
// points as they were, which is why callers that ignore the result set them to zero first.
bool Ends(ValueHandle v, PointF& start, PointF& end) {
  if (Empty(v)) return false;
  ValueHandle a, b;
  geometry::ValueEndPoints(store::ValueListItems(v, 1, 1), a, b, start, end);
  return !store::ValueIsEmpty(a) && !store::ValueIsEmpty(b);
}

std::string ParPath(const char* stem) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(stem, ".par", path);
  return path;
}

// The rules one corner type sets for its pair: the shape number stored in both items, when the
// second corner is turned down for its side, and which corners must have, or must not have, a
// corner line.
struct FitType {
  int16_t shape;
  bool refuseSideAlways;  // the second corner's side field must match
  int16_t sideCodeLimit;  // else refused only when its code is above this
  bool lineAtFirst, lineAtSecond, noLineAtSecond;
};

// With a limit of 1, as for type 24, a second corner on the differing side passes with corner code
// 1 and is refused with code 2. A type without a case of its own takes the last row, which needs a
// corner line at the first corner and forbids one at the second.
FitType TypeOf(int16_t type) {
  switch (type) {
    case 24: return {2, false, 1, false, false, false};
    case 25: return {3, true, 0, true, true, false};
    case 26: return {4, true, 0, true, false, false};
    case 27: return {5, true, 0, false, true, false};
    case 28: return {6, true, 0, false, true, false};
    // The seam fit: a smooth join, either side, corner lines at both.
    case kSeamFitType: return {1, false, INT16_MAX, true, true, false};
    default: return {7, false, 1, true, false, true};
  }
}

// Tells whether a join already on the first corner may be replaced without releasing it.
// CornerPass tests for the same shape first, so this decides only between status 2 and status 3.
// For types 25, 26 and the seam fit it is false, so there a different shape leads to a release.
bool Related(int16_t type, int16_t shape) {
  if (type == 25 || type == 26 || type == kSeamFitType) return false;
  return shape == 2 || shape == 5 || shape == 6 || shape == 7;
}

bool Box(const char* key, int16_t titleSlot, bool question) {
  return SeamBox(key, titleSlot, question);
}

void Refuse() { SeamMessageShow("nukfit5"); }

// Turns a pick into a seam line element. A pick on something not owned by a seam is exchanged for
// the seam line that SeamLineOfEdge finds at the picked point; if there is none, the pick fails.
bool PickedLine(ValueHandle pick, FitCorner& c) {
  ValueHandle item = store::ValueListItems(pick, 1, 1);
  int16_t e = SeamElementOf(item);
  EntryKeys k;
  if (e == 0 || !EntryKeysRead(e, k)) return false;
  if (k.ownerCode != kOwnerCodeSeam) {
    ValueHandle line;
    if (SeamLineOfEdge(item, geometry::ValuePickPoint(item), line) != 0) return false;
    item = store::ValueListItems(line, 1, 1);
    e = SeamElementOf(item);
    if (e == 0 || !EntryKeysRead(e, k)) return false;
  }
  // The original pick is kept, since SeamCornerFitRelease is given it later, while element, size
  // and point come from the seam line that may have replaced it.
  c.pick = pick;
  c.element = e;
  c.size = k.size;
  c.at = geometry::ValuePickPoint(item);
  return true;
}

// Two picks in different sizes give kAgain without a message from here, because the preview and
// the neighbour lookup work in one size. An empty pick at either prompt ends the whole operation.
PickOutcome PairPick(FitCorner c[2]) {
  const ValueHandle first = SeamPickAsk("nukfit2", 1);
  if (Empty(first)) return PickOutcome::kEnded;
  const ValueHandle second = SeamPickAsk("nukfit1", 1);
  if (Empty(second)) return PickOutcome::kEnded;
  if (!PickedLine(first, c[0]) || !PickedLine(second, c[1])) {
    Refuse();
    return PickOutcome::kRefused;
  }
  return c[0].size != c[1].size ? PickOutcome::kAgain : PickOutcome::kOk;
}

// Fills one corner from its seam record. The record is loaded into the shared work record, so the
// pass for the second corner overwrites what the first one loaded; whatever is needed later must
// be copied into `c` here.
Pass CornerPass(int16_t type, int index, FitCorner& c) {
  const FitType t = TypeOf(type);
  EntryKeys k;
  if (!EntryKeysRead(c.element, k)) return Pass::kRefused;
  c.base = c.element;
  c.record = k.owner;
  // An element without an owner of its own borrows that of its master. The base then becomes the
  // master too, because the search below compares the base with the seam lines listed in the
  // record.
  if (c.record == 0 && k.master != 0 && k.master != c.element) {
    EntryKeys mk;
    if (EntryKeysRead(k.master, mk)) {
      c.base = k.master;
      c.record = mk.owner;
    }
  }
  EntryKeys rk;
  // The kind is checked before the load, so an owner that is not a seam record never replaces the
  // shared work record.
  if (c.record == 0 || !EntryKeysRead(c.record, rk) || rk.kind != kSeamRecordKind ||
      !SeamRecordLoad(c.record))
    return Pass::kRefused;
  SeamAllowanceRecord& r = SeamWork().record;
  c.entry = -1;
  // The loop condition stops at the first match, so if an element were listed twice the lower
  // entry would win.
  for (int i = 0; i < r.Entries() && c.entry < 0; ++i)
    if (r.seamLine[i] == c.base) c.entry = i;
  if (c.entry < 0) {
    SeamMessageShow("nuerr1");
    return Pass::kAgain;
  }
  // The end of the seam line nearer the pick; a tie counts as the start.
  bool atEnd = false;
  {
    // The pick is first brought onto the seam line, and the raw pick point serves if that gives no
    // point. When the ends cannot be read the start is taken.
    const ValueHandle ref = SeamRef(c.element);
    PointF s, e, near;
    if (Ends(ref, s, e) &&
        (geometry::ValuePointGet(geometry::ElementPointAlong(ref, 0.0f, c.at), near) ||
         geometry::ValuePointGet(c.at, near)))
      atEnd = geometry::PointDistance(near, e) < geometry::PointDistance(near, s);
  }
  // A corner has the number of the entry that starts at it. With four entries, entry 3 picked near
  // its start gives corner 3 on side 1; picked near its end it gives corner 0 on side 0, wrapping
  // round.
  const int n = r.Entries();
  // A record of one entry has its one corner at both ends of its seam line.
  if (atEnd && n > 1) {
    c.corner = c.entry + 1 < n ? c.entry + 1 : 0;
    c.side = 0;
  } else {
    c.corner = c.entry;
    c.side = 1;
  }
  // Taken from the corner and not from the picked entry: on side 0 the picked entry is itself the
  // one before the corner.
  c.previous = r.Previous(c.corner);
  // Only types that carry the first corner onto the second need the orientation, for the mirror
  // decision in CarryMake. Type 24 is drawn without carrying and type 28 has no preview.
  if (type != 24 && type != 28) c.orientation = SeamRecordOrientation(c.record);
  const SeamCornerItem& item = r.corner[c.corner];
  // For the first corner, status 0 means not joined, 1 the same shape already led from this side,
  // 2 a related shape led from this side, and 3 any other join. For the second it only tells
  // joined (1) from not joined (0). ShapesAsk chooses its question and releases from these.
  if (index == 0) {
    c.status = 0;
    if (item.shapeFlag == kShapeJoined) {
      const bool same = item.linkRole == 0 && item.ownSide == c.side;
      if (same && item.shape == t.shape)
        c.status = 1;
      else if (same && Related(type, item.shape))
        c.status = 2;
      else
        c.status = 3;
    }
  } else {
    const bool sideDiffers = item.side != c.side;
    if (sideDiffers && (t.refuseSideAlways || item.cornerCode > t.sideCodeLimit)) {
      Refuse();
      return Pass::kRefused;
    }
    c.status = item.shapeFlag == kShapeJoined ? 1 : 0;
  }
  c.code = item.cornerCode;
  c.previousWidth = r.width[c.previous][0];
  c.cornerWidth = r.width[c.corner][0];
  // Type 26 needs one width along the picked entry, so its two widths may differ by no more than
  // the tolerance. PairChecks then compares that width with the other corner's.
  if (type == 26) {
    if (std::fabs(r.width[c.entry][0] - r.width[c.entry][1]) > kWidthsMatch + 1e-6f) {
      Refuse();
      return Pass::kRefused;
    }
    c.startWidth = r.width[c.entry][0];
  }
  c.held = item.hold == 1;
  // A held corner leaves with kOk before its lines are looked up, so those values stay empty.
  // PairChecks must therefore run before anything uses them; it turns the hold into a message and
  // a new pick.
  if (c.held) return Pass::kOk;
  // The collector gets entry numbers counted from one, whereas corner and previous count from
  // zero. Both entries that meet at the corner are collected.
  grading::GradedVariantsCollect(c.record, static_cast<int16_t>(c.corner + 1));
  grading::GradedVariantsCollect(c.record, static_cast<int16_t>(c.previous + 1));
  SeamNeighbours nb;
  if (SeamEntryNeighbours(c.size, static_cast<int16_t>(c.corner), kNeighboursFind, nb) != 0) {
    Refuse();
    return Pass::kRefused;
  }
  c.hasCornerLine = !Empty(nb.cornerLineValue);
  const bool needLine = index == 0 ? t.lineAtFirst : t.lineAtSecond;
  if ((needLine && !c.hasCornerLine) || (index == 1 && t.noLineAtSecond && c.hasCornerLine)) {
    Refuse();
    return Pass::kRefused;
  }
  c.k = nb.cornerLineValue;
  // Only the edge can run against its seam line, so the swap applies to the edge's corner point
  // and not to the seam line's. On side 1 the corner is at the start of the seam line, which is
  // the edge's start, or its end when the direction is -1; side 0 is the other way round.
  const bool reversed = r.direction[c.entry] == -1;
  PointF s, e;
  if (c.side == 1) {
    c.a = nb.seamLineValue;
    c.e = nb.edgeValue;
    c.o = nb.previousSeamLineValue;
    c.f = nb.previousEdgeValue;
    if (Ends(c.e, s, e)) c.p = reversed ? e : s;
    if (Ends(c.o, s, e)) c.q = e;
  } else {
    c.a = nb.previousSeamLineValue;
    c.e = nb.previousEdgeValue;
    c.o = nb.seamLineValue;
    c.f = nb.edgeValue;
    if (Ends(c.e, s, e)) c.p = reversed ? s : e;
    if (Ends(c.o, s, e)) c.q = s;
  }
  return Pass::kOk;
}

// The checks after both passes: kAgain asks for the picks again.
Pass PairChecks(int16_t type, const FitCorner c[2]) {
  // This test has to come first: when the first corner is held, the pass for the second was
  // skipped and its other fields hold nothing read from a record.
  if (c[0].held || c[1].held) {
    SeamMessageShow("nuerr3");
    return Pass::kAgain;
  }
  if (type == 25) {
    if (c[0].code != 2 || c[1].code != 2) {
      SeamMessageShow("nuerr7");
      return Pass::kAgain;
    }
    auto near = [](float u, float v) { return std::fabs(u - v) <= kWidthsMatch + 1e-6f; };
    // Corners on opposite sides meet the other way round, so their widths are compared crosswise.
    // Widths 1.0 before and 2.0 after need 1.0 and 2.0 on the same side, but 2.0 and 1.0 on the
    // opposite side.
    const bool match = c[0].side == c[1].side ? near(c[0].previousWidth, c[1].previousWidth) &&
                                                    near(c[0].cornerWidth, c[1].cornerWidth)
                                              : near(c[0].previousWidth, c[1].cornerWidth) &&
                                                    near(c[0].cornerWidth, c[1].previousWidth);
    if (!match) {
      SeamMessageShow("nuerr4");
      return Pass::kAgain;
    }
  }
  if (type == 26 && std::fabs(c[0].startWidth - c[1].startWidth) > kWidthsMatch + 1e-6f) {
    Refuse();
    return Pass::kRefused;
  }
  return Pass::kOk;
}

// Gets the user's consent before existing joins are replaced, and releases the old ones once it is
// given. False means the user declined, and the caller then ends with result 1. With neither
// corner joined nothing is asked.
bool ShapesAsk(int16_t type, const FitCorner c[2]) {
  const int16_t s0 = c[0].status, s1 = c[1].status;
  if (s0 == 0) {
    if (s1 != 1) return true;
    if (!Box("numes11", 5, true)) return false;
    SeamCornerFitRelease(0, c[1].pick);
    return true;
  }
  bool yes = true;
  if (s0 == 1)
    yes = type == 25 || type == kSeamFitType ? Box("numes13", 5, true) : Box("numes14", 3, false);
  else if (s0 == 2)
    yes = Box("numes15", 3, false);
  else
    yes = Box("numes16", 5, true);
  if (!yes) return false;
  // Only an unrelated join of the first corner is released; with status 1 or 2 the item is simply
  // written over. A second corner that is joined is released in all these cases.
  if (s0 == 3) SeamCornerFitRelease(0, c[0].pick);
  if (s1 == 1) SeamCornerFitRelease(0, c[1].pick);
  return true;
}

// The item of one corner of the pair as the fit corners write it.
void ItemWrite(SeamCornerItem& item, int16_t type, const FitCorner& self, const FitCorner& partner,
               int16_t role, float reference, float fit, const CurveMatchParams& curve) {
  item.shapeFlag = kShapeJoined;
  item.shape = TypeOf(type).shape;
  item.partnerRecord = partner.record;
  item.partnerEntry = static_cast<int16_t>(partner.corner);
  item.partnerSide = partner.side;
  item.ownSide = self.side;
  item.referenceLength = reference;
  // Types 24 and 27 keep the fit length in the item. The other types leave this field alone,
  // except type 29, which puts its sample length there.
  if (type == 24 || type == 27) item.runOutLength = fit;
  if (type == 29) {
    item.runOutLength = curve.sampleLength;
    item.extraLength = curve.extraLength;
  }
  item.linkRole = role;
}

// Stores the link in both records first, then builds the corner in the records' own size and after
// that in the other graded sizes. The first record is loaded afresh because the shared work record
// still holds what the last corner pass loaded.
void LinkStoreAndBuild(int16_t type, const FitCorner c[2], float reference, float fit,
                       const CurveMatchParams& curve) {
  SeamWorkRecord& w = SeamWork();
  if (!SeamRecordLoad(c[0].record)) return;
  ItemWrite(w.record.corner[c[0].corner], type, c[0], c[1], 0, reference, fit, curve);
  SeamRecordWrite(c[0].record, w.record);
  // Read only after the first record is written: if both corners belong to one record, this copy
  // then already contains the first corner's item and the write below does not lose it.
  if (!SeamRecordRead(c[1].record, w.saveCopy)) return;
  ItemWrite(w.saveCopy.corner[c[1].corner], type, c[1], c[0], kLinkFollows, reference, fit, curve);
  SeamRecordWrite(c[1].record, w.saveCopy);
  int16_t sizes[kSizesMax];
  const int16_t m = SeamGradedSizesList(kSizesAll, c[0].element, sizes, kSizesMax);
  const int16_t own = w.record.size;
  const int16_t first = static_cast<int16_t>(c[0].corner);
  const int16_t second = static_cast<int16_t>(c[1].corner);
  // A failure in the own size stops the build before any entry is refreshed. In the other sizes
  // the result is not looked at and the loop goes on.
  if (SeamCornerShapeApply(1, own, first, c[0].record) != 0) return;
  SeamEntryWrite(kEntryRefresh, own, first);
  // SeamEntryWrite is given no record number, so the second corner's record has to be put into the
  // shared work record before its entry is refreshed.
  w.record = w.saveCopy;
  SeamEntryWrite(kEntryRefresh, own, second);
  for (int i = 0; i < m; ++i) {
    if (sizes[i] == own || sizes[i] == 0) continue;
    // The previous refresh left the second corner's record in the work record, so the first one
    // must be loaded again for each size.
    if (!SeamRecordLoad(c[0].record)) break;
    SeamCornerShapeApply(1, sizes[i], first, c[0].record);
    SeamEntryWrite(kEntryRefresh, sizes[i], first);
    w.record = w.saveCopy;
    SeamEntryWrite(kEntryRefresh, sizes[i], second);
  }
}

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

void Draw(ValueHandle v, int16_t colour) {
  if (!Empty(v)) SeamPreviewDraw(v, colour);
}

ValueHandle Pt(PointF p) { return geometry::PointValueMake(p.x, p.y); }
ValueHandle Free(ValueHandle v) { return Empty(v) ? v : geometry::ValueResolve(v); }
bool PointOf(ValueHandle v, PointF& out) { return geometry::ValuePointGet(v, out); }
ValueHandle Line(PointF a, PointF b) { return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y); }

void Drawn::Show() const {
  for (const auto& [v, colour] : items) Draw(v, colour);
}

// A tie goes to the start here and to the end in FartherEnd, so for the same value and point the
// two always pick opposite ends. A value without ends gives the point 0, 0.
PointF NearerEnd(ValueHandle v, PointF to) {
  PointF s{}, e{};
  Ends(v, s, e);
  return geometry::PointDistance(e, to) < geometry::PointDistance(s, to) ? e : s;
}
PointF FartherEnd(ValueHandle v, PointF from) {
  PointF s{}, e{};
  Ends(v, s, e);
  return geometry::PointDistance(e, from) < geometry::PointDistance(s, from) ? s : e;
}

// The square crossing of a corner: the crossing, nearest P, of the seam
// line `a` with the line from P square to the edge `e` towards the seam
// line's middle. `normal` gets that line.
bool SquarePoint(ValueHandle e, ValueHandle a, PointF p, PointF& out, ValueHandle& normal) {
  const ValueHandle x = geometry::PointAtAngle(geometry::kAngleSquare, 0.0f, e, Pt(p), 5.0f,
                                               geometry::ElementMidPoint(a));
  PointF xp{};
  if (!PointOf(x, xp)) return false;
  // Set before the crossing is looked for, so the square line can still be drawn when it does not
  // meet the seam line.
  normal = Line(p, xp);
  return PointOf(geometry::ElementIntersectionPick(a, normal, Pt(p)), out);
}

// The overhang of a corner's seam line beyond its square point.
float Overhang(const FitCorner& c, ValueHandle& normal) {
  PointF i{};
  if (!SquarePoint(c.e, c.a, c.p, i, normal)) return 0;
  // Measured to the end nearest the square point, not nearest the corner point. Without a square
  // point the overhang counts as 0.
  return geometry::PointDistance(i, NearerEnd(c.a, i));
}

// Carries free copies of the first corner's values into the frame of the
// second: mirrored across the line X0-P0 when `mirror`, then turned about P0
// and moved onto P1.
struct Carry {
  PointF x0{}, x1{};
  float turn = 0;
  bool mirror = false;
  ValueHandle mirrorLine;
};
Carry CarryMake(int16_t type, const FitCorner c[2], float r) {
  Carry k;
  // Types 25 and 26 line the pieces up along the other edge at the corner, the remaining carried
  // types along the picked edge.
  const bool other = type == 25 || type == 26;
  PointOf(geometry::ElementPointAlong(other ? c[0].f : c[0].e, r, Pt(c[0].p)), k.x0);
  PointOf(geometry::ElementPointAlong(other ? c[1].f : c[1].e, r, Pt(c[1].p)), k.x1);
  // The turn is the direction from corner point to sample point at the second corner less that at
  // the first: 90 against 30 gives 60.
  k.turn = geometry::ValueAngleMeasure(3, Pt(c[1].p), Pt(k.x1), {}, 0) -
           geometry::ValueAngleMeasure(3, Pt(c[0].p), Pt(k.x0), {}, 0);
  // The product is positive when both records run the same way round. Types 25 and 26 mirror in
  // that case, the others when the records run opposite ways; a product of 0 mirrors nothing.
  const int product = c[0].orientation * c[1].orientation;
  k.mirror = other ? product > 0 : product < 0;
  k.mirrorLine = Line(k.x0, c[0].p);
  return k;
}
// The mirror line passes through both the first corner point and its sample point, so neither
// moves. The turn measured beforehand therefore holds for mirrored values as well, provided the
// mirror comes before Carried.
ValueHandle Mirrored(const Carry& k, ValueHandle v) {
  if (Empty(v) || !k.mirror) return v;
  return geometry::ValueListMirror(v, k.mirrorLine);
}
ValueHandle Carried(const Carry& k, const FitCorner c[2], ValueHandle v) {
  if (Empty(v)) return v;
  return geometry::ValueListMoveRotate(2, v, Pt(c[0].p), k.turn, Pt(c[1].p));
}

// The run-out curve on O1 from the fit length along it (measured from the
// end nearer `from`), leaving along O1's tangent there, to R.
ValueHandle RunOutCurve(ValueHandle o1, PointF from, float fit, PointF r) {
  const ValueHandle g = Pt(NearerEnd(o1, from));
  const ValueHandle h = geometry::ElementPointAlong(o1, fit, g);
  // Two points 0.2 apart stand for the tangent. With a fit length of 1.0 they lie at 1.0 and 0.8
  // from the end, and the curve's control point is set off 1.0 from the first along their line.
  const ValueHandle j = geometry::ElementPointAlong(o1, fit - 0.2f, g);
  PointF hp{}, jp{};
  if (!PointOf(h, hp) || !PointOf(j, jp)) return {};
  const ValueHandle b = geometry::ElementPointAlong(Line(hp, jp), fit, h);
  if (store::ValueIsEmpty(b)) return {};
  return ParabolicCornerCurve(7, h, b, Pt(r));
}

ValueHandle MatchEnd(ValueHandle o1, PointF q1, PointF i2, float extra) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(o1);
  if (g.kind != store::kValueCurve)
    return geometry::ElementPointAlong(o1, geometry::PointDistance(q1, i2) + extra, Pt(q1));
  float along = 0.0f;
  PointF foot = i2;
  geometry::CurveMeasure(geometry::kMeasureLengthsOfFromR, g.points(), g.count(), q1, &along, 1,
                         &foot);
  along += extra;
  // CurveMeasure may leave the point unwritten. Starting from NaN lets the last line notice that
  // and return an empty value instead of a false point.
  const float unanswered = std::numeric_limits<float>::quiet_NaN();
  PointF s{unanswered, unanswered};
  geometry::CurveMeasure(geometry::kMeasurePointsAt, g.points(), g.count(), q1, &along, 1, &s);
  return std::isfinite(s.x) ? Pt(s) : ValueHandle{};
}

// The preview of the pair in the picks' size, all on free copies. Types 24
// and 27 give their measured difference in the block's second float; type
// 29 tells in `crossing` whether the carried other seam line crosses the
// second corner's seam line.
Drawn Preview(int16_t type, const FitCorner c[2], float block[2], float sample, float extra,
              bool& crossing) {
  Drawn d;
  crossing = true;
  const ValueHandle a0 = Free(c[0].a), o0 = Free(c[0].o), k0 = Free(c[0].k);
  const ValueHandle a1 = Free(c[1].a), o1 = Free(c[1].o), k1 = Free(c[1].k);
  if (type == 24) {
    ValueHandle n0, n1;
    const float g0 = Overhang(c[0], n0), g1 = Overhang(c[1], n1);
    const float length = geometry::ValueLength(a1);
    PointF t{}, r{};
    PointOf(geometry::ElementPointAlong(a1, length, Pt(c[1].p)), t);
    PointOf(geometry::ElementPointAlong(a1, length + g0 - g1, Pt(t)), r);
    // Measured from the far end, so the result can lie beyond the corner end. For length 10 with
    // overhangs 0.8 and 0.5 it lies at 10.3, and the block receives -0.3.
    ValueHandle moved;
    if (!Empty(k1)) {
      const PointF near = NearerEnd(a1, c[1].p);
      moved = geometry::ValueListMoveRotate(2, Free(c[1].k), Pt(near), 0.0f, Pt(r));
      // With a corner line at the second corner, the line is shifted to the new point without
      // turning, and the run-out curve goes to its outer end instead.
      r = FartherEnd(moved, r);
    }
    block[1] = g1 - g0;
    d.Add(k0, 5), d.Add(a0, 5), d.Add(o0, 5), d.Add(n0, 3);
    d.Add(k1, 4), d.Add(a1, 4), d.Add(o1, 4), d.Add(n1, 6);
    d.Add(moved, 2);
    d.Add(RunOutCurve(o1, c[1].p, block[0], r), 2);
    return d;
  }
  const float reach = type == 29 ? sample : kReferenceLength;
  const Carry k = CarryMake(type, c, reach);
  const ValueHandle ma0 = Mirrored(k, a0), mo0 = Mirrored(k, o0), mk0 = Mirrored(k, k0);
  PointF q0 = c[0].q;
  // The end point must be mirrored along with the lines, because it serves below to choose the
  // nearest crossing on the mirrored seam line.
  if (k.mirror) PointOf(geometry::ValueListMirror(Pt(c[0].q), k.mirrorLine), q0);
  if (type == 25 || type == 26) {
    const ValueHandle ca0 = Carried(k, c, ma0), co0 = Carried(k, c, mo0), ck0 = Carried(k, c, mk0);
    d.Add(ca0, 5), d.Add(co0, 5);
    if (type == 25) d.Add(ck0, 5);
    d.Add(k1, 4), d.Add(a1, 4), d.Add(o1, 4);
    if (type == 26) {
      d.Add(ck0, 2);
      return d;
    }
    const PointF m = NearerEnd(k1, c[1].p), t1 = FartherEnd(k1, m);
    PointF t0{};
    PointOf(geometry::ElementPointAlong(ck0, geometry::ValueLength(ck0), Pt(m)), t0);
    // The join meets halfway between the outer ends of the two corner lines: ends at (4, 0) and
    // (6, 2) give (5, 1).
    d.Add(Line(m, PointF{(t1.x + t0.x) / 2, (t1.y + t0.y) / 2}), 2);
    return d;
  }
  // Types 27 and 29: the edge line L of the first corner.
  ValueHandle l;
  float d0 = 0;
  const ValueHandle square = Line(k.x0, c[0].p);
  PointF j{};
  const bool hasJ = PointOf(geometry::ElementIntersectionPick(square, mo0, Pt(q0)), j);
  if (type == 27) {
    if (!Empty(k0)) {
      l = Line(c[0].p, q0);
      d0 = geometry::PointDistance(c[0].p, q0);
    } else if (hasJ) {
      l = Line(c[0].p, j);
      d0 = geometry::PointDistance(c[0].p, j);
    }
  } else if (hasJ) {
    // For type 29 the line keeps the distance from corner point to seam line end but is laid along
    // the direction of the edge, towards the crossing found above.
    d0 = geometry::PointDistance(c[0].p, q0);
    PointF jj{};
    if (PointOf(geometry::ElementPointAlong(Line(c[0].p, j), d0, Pt(c[0].p)), jj))
      l = Line(c[0].p, jj);
  }
  const ValueHandle ca0 = Carried(k, c, ma0), co0 = Carried(k, c, mo0), ck0 = Carried(k, c, mk0),
                    cl = Carried(k, c, l);
  if (type == 27) {
    const float d1 = geometry::PointDistance(c[1].p, NearerEnd(k1, c[1].q));
    PointF r{};
    if (PointOf(geometry::ElementIntersectionPick(cl, co0, Pt(c[1].q)), r))
      d.Add(RunOutCurve(o1, c[1].q, block[0], r), 2);
    block[1] = d0 - (Empty(k1) ? 0.0f : d1);
    d.Add(ck0, 5), d.Add(ca0, 5), d.Add(co0, 5);
    d.Add(k1, 4), d.Add(a1, 4), d.Add(o1, 4);
    return d;
  }
  // Type 29.
  const ValueHandle i = geometry::ElementIntersectionPick(a1, co0, Pt(c[1].q));
  // An empty crossing makes the caller ask the user before the link is stored.
  crossing = !store::ValueIsEmpty(i);
  ValueHandle t;
  if (!Empty(cl)) t = geometry::ElementPointAlong(cl, geometry::ValueLength(cl), Pt(c[1].p));
  ValueHandle s;
  PointF i2{};
  ValueHandle unused;
  if (SquarePoint(c[1].f, o1, c[1].p, i2, unused)) s = MatchEnd(o1, c[1].q, i2, extra);
  const ValueHandle through = store::ValueListCombine(i, t, s);
  // The curve runs through the crossing, the end of the carried edge line and the matched end, in
  // that order. With fewer than two of them found there is no curve to draw.
  if (store::ValueCount(through) >= 2) d.Add(geometry::CurveValueMake(through), 6);
  d.Add(ck0, 5), d.Add(ca0, 5), d.Add(co0, 2);
  d.Add(a1, 4), d.Add(o1, 4), d.Add(cl, 7);
  d.Add(Line(c[1].p, k.x1), 1);
  return d;
}

// Shows the form until a button answer comes back. View commands given meanwhile are carried out
// and the preview is drawn again over the new view. Without numbers the form has no number fields.
// Running out of rounds returns 0, which is no button answer.
int16_t FormRun(const char* form, float* numbers, const Drawn& drawn) {
  const int16_t count = numbers != nullptr ? 2 : 0;
  for (int shown = 0; shown < kCyclesMax; ++shown) {
    // Panel 2 holds the closing buttons (panel 1 is unused).
    int16_t choices[2] = {0, 0};
    display::ValueCommandCode(1);
    const int16_t answer = display::PanelDialogRun(
        form, 0, 1, nullptr, 0, numbers, numbers != nullptr ? 1 : 0, choices, {0, count, 2});
    display::ValueCommandCode(0);
    if (answer == kRedrawAnswer) {
      RedrawAll();
      continue;
    }
    if (answer > kLastCommandCode) return answer;
    store::ValueHandle command;
    command.kind = store::kValueCommandCode;
    // The command code travels as an unsigned 16-bit number, so -12 is passed as 65524.
    command.first = static_cast<uint16_t>(answer);
    display::ValueCommandCode(2, command);
    drawn.Show();
  }
  return 0;
}

}  // namespace fitpair

using namespace fitpair;

int16_t CurveMatchParamsRead(CurveMatchParams& out) {
  float f[3] = {1.0f, 0.0f, 0.0f};
  int16_t s[2] = {0, 1};
  const int16_t status = store::ParFileReadWrite(store::kParRead, ParPath("$$nucor29a").c_str(), f,
                                                 3, nullptr, 0, 0, s, 2);
  // The defaults are set before the status is checked, so a caller may ignore a failed read. A
  // number that is not finite also leaves its default in place.
  out = CurveMatchParams{};
  if (status != 0) return 1;
  if (std::isfinite(f[0])) out.sampleLength = f[0];
  if (std::isfinite(f[1])) out.extraLength = f[1];
  if (std::isfinite(f[2])) out.spare = f[2];
  out.spare1 = s[0];
  out.spare2 = s[1];
  return 0;
}

// Three floats and then two short integers, in the same order as CurveMatchParamsRead takes them;
// the two must be changed together.
int16_t CurveMatchParamsWrite(const CurveMatchParams& v) {
  float f[3] = {v.sampleLength, v.extraLength, v.spare};
  int16_t s[2] = {v.spare1, v.spare2};
  return store::ParFileReadWrite(store::kParWrite, ParPath("$$nucor29a").c_str(), f, 3, nullptr, 0,
                                 0, s, 2);
}

// Runs pair after pair until the picking ends, a check refuses, or the form ends it. Returns 1 for
// an unknown type, a refusal or a declined question, otherwise 0. The block carries the fit length
// in and out, with the measured difference second.
int16_t SeamFitCornerApply(int16_t type, float block[2]) {
  if (type < 24 || type > 29) return 1;
  // Written as a negated comparison so that NaN is replaced too: 0.05 and NaN both become 1.0.
  if ((type == 24 || type == 27 || type == 28) && !(block[0] >= 0.1f)) block[0] = 1.0f;
  CurveMatchParams curve;
  if (type == 29) CurveMatchParamsRead(curve);
  float sample = curve.sampleLength;
  const SeamAttrsKept kept;
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotFitCorner);
  // What a cycle comes to: a new cycle, a new cycle after the link was
  // stored, or the end of the operation with `result`.
  enum class Outcome { kNext, kStored, kEnd };
  int16_t result = 0;
  for (int cycle = 0; cycle < kCyclesMax; ++cycle) {
    result = 0;
    // Each cycle begins from the heap state saved before the loop, so values made for an earlier
    // pair do not pile up.
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotFitCorner);
    FitCorner c[2];
    const PickOutcome picked = PairPick(c);
    if (picked == PickOutcome::kEnded) break;
    if (picked == PickOutcome::kRefused) {
      result = 1;
      break;
    }
    if (picked == PickOutcome::kAgain) continue;
    bool asked = false;
    Outcome outcome = Outcome::kNext;
    // Rounds of one cycle: a recomputation runs the corner pass again with
    // the same picks.
    for (int round = 0; round < kCyclesMax; ++round) {
      Pass pass = CornerPass(type, 0, c[0]);
      if (pass == Pass::kOk && !c[0].held) pass = CornerPass(type, 1, c[1]);
      if (pass == Pass::kOk) pass = PairChecks(type, c);
      if (pass != Pass::kOk) {
        if (pass == Pass::kRefused) result = 1;
        outcome = pass == Pass::kRefused ? Outcome::kEnd : Outcome::kNext;
        break;
      }
      // Asked once per cycle. Without the flag, every recomputation would put the same question
      // and release the joins again.
      if (!asked && !ShapesAsk(type, c)) {
        result = 1;
        outcome = Outcome::kEnd;
        break;
      }
      asked = true;
      if (type == 28) {
        LinkStoreAndBuild(type, c, kReferenceLength, block[0], curve);
        outcome = Outcome::kStored;
        break;
      }
      // The sample points must lie apart from the corner points, since the turn is measured
      // between them; at length 0 there would be no direction.
      if (type == 29 && sample < kLeastSample) sample = kLeastSample;
      bool crossing = true;
      const Drawn drawn = Preview(type, c, block, sample, curve.extraLength, crossing);
      drawn.Show();
      const bool withNumbers = type != 25 && type != 26;
      float numbers[2] = {block[0], block[1]};
      if (type == 29) {
        numbers[0] = curve.sampleLength;
        numbers[1] = curve.extraLength;
      }
      const char* form =
          type == 29 ? "sys$nurt" : (type == 25 || type == 26 ? "sys$nume" : "sys$nuft");
      const int16_t answer = FormRun(form, withNumbers ? numbers : nullptr, drawn);
      // Edited numbers are taken over before the answer is examined, so they last into the next
      // cycle even if this preview is not accepted.
      if (type == 24 || type == 27) {
        if (std::isfinite(numbers[0])) block[0] = numbers[0];
      } else if (type == 29) {
        if (std::isfinite(numbers[0])) curve.sampleLength = numbers[0];
        if (std::isfinite(numbers[1])) curve.extraLength = numbers[1];
      }
      if (!withNumbers) {
        RedrawAll();
        // On this form answer 2 only drops the pair and goes back to picking, and any other answer
        // stores the link. On the forms with numbers, answer 2 ends the operation.
        if (answer == 2) break;
        LinkStoreAndBuild(type, c, kReferenceLength, block[0], curve);
        outcome = Outcome::kStored;
        break;
      }
      if (answer < 1) break;
      if (answer == 2) {
        RedrawAll();
        outcome = Outcome::kEnd;
        break;
      }
      if (answer == 3) {
        RedrawAll();
        // The typed length reaches the preview only through a new look. If 1.0 was shown and 2.0
        // is typed and accepted at once, the link's reference length stays 1.0.
        if (type == 29) sample = curve.sampleLength;
        continue;
      }
      if (std::fabs(block[0]) < 0.01f && (type == 24 || type == 27)) {
        RedrawAll();
        // Type 24 looks again; type 27 ends with what it has.
        if (type == 24) continue;
        outcome = Outcome::kEnd;
        break;
      }
      if (type == 24 || type == 27) {
        float two[2] = {block[0], block[1]};
        store::ParFileReadWrite(store::kParWrite,
                                ParPath(type == 24 ? "$$nucor24" : "$$nucor27").c_str(), two, 2,
                                nullptr, 0, 0, nullptr, 0);
      }
      if (type == 29) {
        if (std::fabs(curve.sampleLength) < kLeastSample) curve.sampleLength = kLeastSample;
        CurveMatchParamsWrite(curve);
        // A yes draws the preview again with the length just entered, and a no goes back to
        // picking. Either way nothing has been linked yet, though the parameters are already
        // written.
        if (!crossing) {
          const bool yes = Box("nuerr11", 3, true);
          RedrawAll();
          if (!yes) break;
          sample = curve.sampleLength;
          continue;
        }
      }
      // Type 29 stores the edge sample length its preview used.
      LinkStoreAndBuild(type, c, type == 29 ? sample : kReferenceLength, block[0], curve);
      outcome = Outcome::kStored;
      break;
    }
    if (outcome == Outcome::kEnd) break;
    if (outcome == Outcome::kStored) {
      RedrawAll();
      // Starts a new undo command after each stored pair, so that the next pair is not recorded in
      // the same one.
      store::UndoControl(store::kUndoCommandBegin, 0);
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotFitCorner);
  return result;
}

}  // namespace seams
