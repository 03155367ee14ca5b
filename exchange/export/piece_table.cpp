// The piece table of the generic DXF export; see the header.
#include "exchange/export/piece_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/views/layer_file_modes.h"
#include "display/views/layers.h"
#include "display/views/size_visible_modes.h"
#include "display/draw/text_element.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/size_correspond.h"
#include "exchange/export_collect.h"
#include "geometry/outlines/contour.h"
#include "geometry/element_queries.h"
#include "geometry/values/value_constructors.h"
#include "geometry/line_eq.h"
#include "geometry/outlines/piece_outline.h"
#include "geometry/vectors.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_heap.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/work_file.h"

namespace exchange {

using geometry::PointF;

namespace {

// Modes of the contour tracer.
enum TraceMode : int16_t { kTraceChains = 0, kTraceOuter = 1, kTraceInner = 2 };
constexpr int16_t kViewRowFirst = 1;
// The environment's trace switch that takes the contour walk.
constexpr int16_t kTraceWalk = 1;
// How far below and left of the elements the walk starts.
constexpr float kFarAway = 9999.0f;
// The value heap slot that keeps the top while a frame is built.
constexpr int16_t kHeapSlotPieces = 21;
// Points whose pen kind has this value become grade points; the others are dropped from the size
// record.
constexpr int16_t kPointStyleGrade = 19;
// Also the upper end of the low range of owner codes that OutlineOwner accepts.
constexpr int16_t kOwnerGrain = 4;

// The owner codes of elements that can be piece outlines, as the piece
// outline assembly takes them.
bool OutlineOwner(int16_t code, int16_t owner) {
  // Codes 0, 1 and 2 pass, 3 fails, and 4 passes only with an owner of 0, so code 4 with owner 7
  // is refused. Above 4 only 21, 32 and 108 pass.
  return code == 21 || code == 32 || code == 108 ||
         (code >= 0 && code <= kOwnerGrain && code != 3 && (code != kOwnerGrain || owner == 0));
}
// The drill and cross codes are stored unchanged as special line codes, so they must stay equal to
// kSpecialDrill and kSpecialCross.
constexpr int16_t kOwnerDrill = 9;
constexpr int16_t kOwnerCross = 10;
constexpr int16_t kOwnerMarker = 11;
// Bytes of a notch mark's body before its shape code.
constexpr size_t kMarkShapeByte = 32;
// A composite mark's body: two bars of two points, the bars' types (two
// shorts at byte 32), the depth, width and extra depth (floats from byte
// 48) and the flag of the second bar (the short at byte 62, 1 when present).
constexpr size_t kCompositeTypesByte = 32;
constexpr size_t kCompositeBarsByte = 62;
// Counted in floats, not bytes: float 12 starts at byte 48.
constexpr int kCompositeDirectionFloat = 12;

void TrailingBlanksCut(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
}

// Cuts what does not fit and always ends the text, so a field of 64 bytes keeps at most 63. The
// room must be at least 1, as room - 1 is unsigned and would wrap at 0.
void TextPut(char* to, size_t room, const char* from, size_t length) {
  const size_t n = std::min(length, room - 1);
  std::memcpy(to, from, n);
  to[n] = 0;
}

// An own copy of one element. The scratch buffers are reused by the next load, and MarkerLinesPair
// must hold a marker while it loads its possible partners through the same buffers.
struct Element {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  float extent[4] = {};
  std::vector<float> rec;
  std::vector<int16_t> aux;
  int16_t owner = 0;
  // Filled from the kInfoOwner field, the value OutlineOwner takes as its owner argument. Below, 0
  // picks the grain line, drill or cross arc and marker line that get a code of their own.
  int16_t partner = 0;
};

// Fails for numbers below 1, for a failed read and for kinds outside 1 to kKindRetired - 1. A new
// Element then still has empty rec and aux vectors, so rec may be indexed only after a true
// result.
bool ElementLoad(store::ElementScratchBuffers& sc, int16_t n, Element* e) {
  if (n <= 0 || store::ElementGet(1, n, &e->kind, e->attrs, e->extent, sc.rec, sc.aux) != 0)
    return false;
  if (e->kind <= 0 || e->kind >= store::kKindRetired) return false;
  // The whole buffer is copied whatever the kind, so the fixed float indexes and byte offsets used
  // below do not depend on the length of the element.
  e->rec.assign(sc.rec, sc.rec + store::kElementRecFloats);
  e->aux.assign(sc.aux, sc.aux + store::kElementAuxShorts);
  store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e->owner);
  store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwner, &e->partner);
  return true;
}

// The walk of the contour tracer over the listed elements, from far lower
// left: its status and the signed elements of its path.
int16_t ContourWalked(int16_t startMode, std::vector<int16_t>& all, std::vector<int16_t>* out) {
  // Only lines, arcs and curves that can be outlines take part: notch
  // marks, texts and the special lines would lead the walk astray.
  std::vector<int16_t> in;
  for (const int16_t n : all) {
    int16_t kind = 0, size = 0, master = 0, code = 0, owner = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) != 0 ||
        (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve))
      continue;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &code);
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwner, &owner);
    if (OutlineOwner(code, owner)) in.push_back(n);
  }
  if (in.empty()) return 1;
  // The list points into the vector's own storage, so the vector must not grow while the list is
  // in use.
  geometry::ElementNumberList list{static_cast<int32_t>(in.size()), in.data(),
                                   static_cast<int32_t>(in.size())};
  geometry::BoundBox box;
  if (geometry::ElementSetExtent(1, &list, &box) != 0) return 1;
  // A box whose lower left corner is (100, 50) puts the start at (-9899, -9949), outside every
  // listed element.
  const store::ValueHandle start =
      geometry::PointValueMake(box.xmin - kFarAway, box.ymin - kFarAway);
  geometry::ContourTrace trace;
  if (geometry::ContourSegmentsGather(trace, geometry::kGatherNumbers, store::ValueEmpty(),
                                      in.data(), static_cast<int>(in.size())) <= 0 ||
      trace.table.segments.empty())
    return 1;
  const int16_t status = geometry::ContourWalk(trace, startMode, 0, start, nullptr);
  const auto& segments = trace.table.segments;
  for (const int16_t code : trace.path.codes) {
    // Path codes are segment numbers counted from 1, with the direction as their sign: -3 means
    // segments[2] run backwards. A code of 0 wraps to a huge index and is dropped by the range
    // check.
    const size_t i = static_cast<size_t>(std::abs(code) - 1);
    if (i >= segments.size()) continue;
    const int16_t element = segments[i].element;
    out->push_back(code < 0 ? static_cast<int16_t>(-element) : element);
  }
  // An empty path counts as a failure even when the walk itself reported 0, so a status of 0
  // promises at least one element.
  return out->empty() ? int16_t{1} : status;
}

// Traces a contour of the listed elements with the tracer the environment
// chooses: its status and signed elements. Open chains always take the
// piece outline assembly.
int16_t Trace(int16_t first, int16_t size, int16_t mode, const std::vector<int16_t>& from,
              std::vector<int16_t>* out, bool openChain = false) {
  std::vector<int16_t> in;
  // Zeros are the places of elements that an earlier contour has taken.
  for (const int16_t n : from)
    if (n != 0) in.push_back(n);
  // Cleared before the first return, so a caller that reuses one vector never sees the path of its
  // previous trace.
  out->clear();
  if (in.empty()) return 1;
  if (!openChain && store::Environment().outlineMethod == kTraceWalk) {
    return ContourWalked(0, in, out);
  }
  std::vector<int16_t> result(in.size() + 1);
  geometry::ElementNumberList list{static_cast<int32_t>(in.size()), in.data(),
                                   static_cast<int32_t>(in.size())};
  geometry::ElementNumberList got{0, result.data(), static_cast<int32_t>(result.size())};
  const int16_t status =
      geometry::PieceContourElements(first, 0, size, kViewRowFirst, mode, &list, &got);
  // The elements found are handed over whatever the status is; the open chain pass of
  // DxfInnerLineChainsBuild relies on this and looks only at the list.
  out->assign(result.begin(), result.begin() + got.count);
  return status;
}

// Blanks the taken elements instead of erasing them, so the rest keep their places. Traced numbers
// carry a direction sign, hence the abs; a number listed twice is blanked twice.
void Take(std::vector<int16_t>& list, const std::vector<int16_t>& taken) {
  for (const int16_t t : taken)
    for (int16_t& n : list)
      if (n == std::abs(t)) n = 0;
}

// Ignores case on both sides. An empty key would match every line, so the comment search first
// checks that it has a key. The casts matter because toupper is undefined for negative char
// values.
bool StartsWith(const std::string& line, const char* key) {
  const size_t n = std::strlen(key);
  if (line.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) !=
        std::toupper(static_cast<unsigned char>(key[i])))
      return false;
  return true;
}

// The text after the line's first colon; false when it has none.
bool AfterColon(const std::string& line, std::string* rest) {
  // Later colons stay in the text and so does a leading blank: "PIECE: A:1" gives " A:1".
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  *rest = line.substr(colon + 1);
  return true;
}

// The lines of a text element, its size marks expanded.
std::vector<std::string> TextLines(ExportRun& run, const Element& e) {
  int32_t length = 0;
  const char* text = display::draw::TextElementText(e.aux.data(), &length);
  char expanded[256] = {};
  int16_t outLength = 0, shown = 0;
  display::draw::TextSizeNameExpand(text, length, expanded, &outLength, &shown);
  // More bytes than characters: double-byte characters, which the
  // receiving systems may not read.
  if (outLength != shown) run.textChecks[kCheckAnnotations] = 1;
  std::vector<std::string> lines;
  std::string line;
  // CR LF counts as one break, and a lone CR or LF as one each. Text that ends in a break yields
  // an empty last line, and an empty text yields one empty line, so the result always has at least
  // one entry.
  for (int16_t i = 0; i < outLength; ++i) {
    const char c = expanded[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < outLength && expanded[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// Where p lies against the segment a-b after the lines cross.
int16_t Crossing(PointF p0, PointF p1, PointF q0, PointF q1, PointF* x) {
  // Works on the endless lines through both pairs of points, so the crossing may lie outside
  // either segment; the caller must still locate it on them. The result is 1 with x set, or 0 when
  // an equation or the crossing fails.
  geometry::LineEq e1, e2;
  if (geometry::LineEqFromPoints(p0, p1, e1) != 0 || geometry::LineEqFromPoints(q0, q1, e2) != 0 ||
      geometry::LineEqIntersect(e1, e2, *x) != 1)
    return 0;
  return 1;
}

void InnerLineAdd(int16_t flavour, const PointListSettings& s, DxfExportSizeRecord& r,
                  int16_t element) {
  (void)flavour;
  ContourPoints one;
  // Converting the line alone keeps its point list and overflow flag apart from those of other
  // lines until they are merged below.
  one.elements = {element};
  ElementsToPointLists(s, one);
  r.innerLines.elements.push_back(element);
  // An empty entry is stored when the conversion gave none, so that elements and entries keep the
  // same length and share their indexes.
  r.innerLines.entries.push_back(one.entries.empty() ? DxfContourEntry{} : one.entries[0]);
  r.innerLines.overflow = r.innerLines.overflow || one.overflow;
}

// LineStart and LineEnd are meant for loaded line elements, whose first four floats are the two
// end points.
PointF LineStart(const Element& e) { return PointF{e.rec[0], e.rec[1]}; }
PointF LineEnd(const Element& e) { return PointF{e.rec[2], e.rec[3]}; }

// Pairs the TIIP marker lines with their partners; the unpaired ones become
// inner lines of their own.
void MarkerLinesPair(int16_t flavour, const PointListSettings& s, DxfExportSizeRecord& r) {
  store::ElementScratchBuffers sc;
  for (size_t i = 0; i < r.specialLines.size(); ++i) {
    if (r.specialCodes[i] != kSpecialMarker) continue;
    Element marker;
    if (!ElementLoad(sc, r.specialLines[i], &marker) || marker.kind != store::kKindLine) continue;
    const PointF p0 = LineStart(marker), p1 = LineEnd(marker);
    int found[4] = {-1, -1, -1, -1};  // by position code: 1 middle, 2 start, 3 end
    for (size_t j = 0; j < r.specialLines.size(); ++j) {
      if (r.specialCodes[j] != kSpecialPartner) continue;
      Element partner;
      if (!ElementLoad(sc, r.specialLines[j], &partner) || partner.kind != store::kKindLine)
        continue;
      PointF x;
      // The partner has to be crossed in its own middle. For a marker from (0,0) to (10,0), a
      // partner from (0,-1) to (0,1) crosses at (0,0): the middle of the partner and the start of
      // the marker, so it goes to found[2].
      if (Crossing(p0, p1, LineStart(partner), LineEnd(partner), &x) == 0 ||
          SegmentPointLocate(x, LineStart(partner), LineEnd(partner)) != 1)
        continue;
      const int16_t at = SegmentPointLocate(x, p0, p1);
      // The first partner found at a position keeps it; later ones there stay free for other
      // markers.
      if (at >= 1 && at <= 3 && found[at] < 0) found[at] = static_cast<int>(j);
      if (found[1] >= 0 && found[2] >= 0 && found[3] >= 0) break;
    }
    // Both ends need a partner; the one in the middle is optional.
    if (found[2] < 0 || found[3] < 0) {
      ++r.unpairedLineCount;
      continue;
    }
    // The negative code marks the line as taken. A taken partner no longer equals kSpecialPartner,
    // so no later marker can claim it.
    r.specialCodes[i] = -kSpecialMarker;
    for (int k = 1; k <= 3; ++k)
      if (found[k] >= 0) r.specialCodes[static_cast<size_t>(found[k])] = -kSpecialPartner;
  }
  // Runs only after all markers have been tried, since a partner passed over by one marker may
  // suit the next. Codes 11, 12, 12, 11 with the first three paired are now -11, -12, -12, 11 and
  // end as 11, 12, 12, 0; the line with code 0 goes on as an inner line.
  for (size_t i = 0; i < r.specialLines.size(); ++i) {
    int16_t& code = r.specialCodes[i];
    if (code == kSpecialMarker || code == kSpecialPartner) {
      ++r.unpairedLineCount;
      code = 0;
      // Read before the line is added, so it is the index the line will get and the chain is
      // exactly that one entry.
      const auto at = static_cast<int32_t>(r.innerLines.elements.size());
      InnerLineAdd(flavour, s, r, r.specialLines[i]);
      r.chains.Add(at, at + 1, 0);
    } else if (code == -kSpecialMarker || code == -kSpecialPartner) {
      code = static_cast<int16_t>(-code);
    }
  }
}

// The elements of work file 1 whose geometry lies inside the frame's box
// (an arc by points along it: its stored box is its whole circle's).
std::vector<int16_t> FrameElements(const DxfPieceFrame& frame) {
  constexpr float kSlack = 0.001f;
  std::vector<int16_t> out;
  const float* box = frame.box;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    Element e;
    if (!ElementLoad(sc, n, &e) || e.kind == store::kKindOutlineHatched || e.kind >= 90) continue;
    std::vector<PointF> pts;
    if (e.kind == store::kKindArc) {
      pts.resize(13);
      // An end angle below the start angle means the arc passes 0 degrees: from 350 to 10 becomes
      // 350 to 370, a sweep of 20 degrees.
      geometry::ArcPointsMake(e.rec[0], e.rec[1], e.rec[2], e.rec[3],
                              e.rec[4] < e.rec[3] ? e.rec[4] + 360 : e.rec[4], 0, 13, pts.data());
    } else if (e.kind == store::kKindPoint || e.kind == store::kKindText) {
      // A text is judged by its first point alone, so its letters may reach beyond the frame.
      pts = {PointF{e.rec[0], e.rec[1]}};
    } else if (e.kind == store::kKindLine) {
      pts = {PointF{e.rec[0], e.rec[1]}, PointF{e.rec[2], e.rec[3]}};
    } else if (e.kind == store::kKindNotchMark) {
      pts = {PointF{e.rec[0], e.rec[1]}, PointF{e.rec[2], e.rec[3]}, PointF{e.rec[4], e.rec[5]}};
    } else if (e.kind == store::kKindCompositeMark) {
      // The second bar only where the mark has one: a mark of one bar
      // keeps whatever lies in the unused bar's floats (often the origin).
      int16_t bars = 0;
      std::memcpy(&bars, reinterpret_cast<const char*>(e.rec.data()) + kCompositeBarsByte,
                  sizeof bars);
      pts = {PointF{e.rec[0], e.rec[1]}, PointF{e.rec[2], e.rec[3]}};
      if (bars == 1)
        pts.insert(pts.end(), {PointF{e.rec[4], e.rec[5]}, PointF{e.rec[6], e.rec[7]}});
    } else {
      // Lines and points keep no box of their own; the others do.
      pts = {PointF{e.extent[0], e.extent[1]}, PointF{e.extent[2], e.extent[3]}};
    }
    bool inside = true;
    // One point outside is enough to leave the element out; the slack widens the box by 0.001 on
    // each side for rounding.
    for (const PointF p : pts)
      if (p.x < box[0] - kSlack || p.y < box[1] - kSlack || p.x > box[2] + kSlack ||
          p.y > box[3] + kSlack)
        inside = false;
    if (inside) out.push_back(n);
  }
  return out;
}

}  // namespace

// Swapping with an empty vector gives the memory back, which clear() would not do.
void ExportPieceTableFree(ExportRun& run) { std::vector<DxfExportPiece>().swap(run.pieces); }

void DxfInnerLineChainsBuild(const DxfExportOptions& o, int16_t size,
                             std::vector<int16_t>& innerLines, DxfInnerLineChains& chains) {
  // With the option off the list keeps its order and no chains are made.
  if (o.innerLinesOut != 1) return;
  // The pool holds what is still to be chained, with used entries set to 0, while the emptied list
  // is refilled in chain order. Chain ranges index this new order.
  std::vector<int16_t> pool = innerLines;
  innerLines.clear();
  const int16_t purpleMode = o.purpleConversion;
  store::ElementScratchBuffers sc;
  // Appends a traced chain, split where the line type or the purple state
  // changes; true when it was not split.
  auto append = [&](const std::vector<int16_t>& traced, bool negateArcs) {
    // Start of the run in progress. Finished runs are added here, but the last is left to the
    // caller, who gets its start. Line types 1, 1, 2 put into an empty list add [0,2) and return
    // start 2 with split true; the caller then adds [2,3).
    auto start = static_cast<int32_t>(innerLines.size());
    bool split = false;
    int16_t lastType = 0;
    bool lastPurple = false;
    for (size_t k = 0; k < traced.size(); ++k) {
      Element e;
      const int16_t n = static_cast<int16_t>(std::abs(traced[k]));
      ElementLoad(sc, n, &e);
      const int16_t type = e.attrs[store::kAttrLineKind];
      const bool purple = purpleMode == 2 && e.attrs[store::kAttrColour] == 3;
      if (k > 0 && (type != lastType || purple != lastPurple)) {
        chains.Add(start, static_cast<int32_t>(innerLines.size()), 0);
        start = static_cast<int32_t>(innerLines.size());
        split = true;
      }
      lastType = type;
      lastPurple = purple;
      const bool negate = negateArcs && e.kind == store::kKindArc;
      innerLines.push_back(negate ? static_cast<int16_t>(-traced[k]) : traced[k]);
      // Blanking the used numbers is what lowers live() and so brings the loops below to an end.
      for (int16_t& p : pool)
        if (p == n) p = 0;
    }
    return std::make_pair(start, split);
  };
  auto live = [&] {
    return std::count_if(pool.begin(), pool.end(), [](int16_t n) { return n != 0; });
  };
  std::vector<int16_t> traced;
  // Inner lines join into chains by the export's own check distance, not
  // by the drawing's join tolerance.
  const float kept = geometry::PieceJoinToleranceSet(o.innerCheckDistance * store::UnitScale());
  // First pass: closed contours, until a trace fails. A contour that append split is entered as
  // open, since none of its parts closes on itself.
  while (live() > 1) {
    if (Trace(1, size, kTraceChains, pool, &traced) != 0 || traced.empty()) break;
    const auto [start, split] = append(traced, true);
    chains.Add(start, static_cast<int32_t>(innerLines.size()), split ? 0 : 1);
  }
  // Second pass: open chains from what is left. The status is not used; an empty path ends the
  // pass.
  while (live() >= 2) {
    Trace(0, size, kTraceChains, pool, &traced, true);
    if (traced.empty()) break;
    const auto [start, split] = append(traced, false);
    (void)split;
    chains.Add(start, static_cast<int32_t>(innerLines.size()), 0);
  }
  // The tolerance is shared with the other tracing, so the previous value must be put back. Both
  // loops above leave only by break or by their condition, so this line follows them.
  geometry::PieceJoinToleranceSet(kept);
  // Whatever joined nothing becomes an open chain of one element, in the order of the original
  // list.
  for (const int16_t n : pool) {
    if (n == 0) continue;
    const auto at = static_cast<int32_t>(innerLines.size());
    innerLines.push_back(n);
    chains.Add(at, at + 1, 0);
  }
}

bool DxfSizeRecordBuild(ExportRun& run, int16_t flavour, const PointListSettings& s,
                        DxfExportPiece& piece, bool outlineOnly, int16_t size,
                        std::vector<int16_t>& elements) {
  // A table that cannot grow keeps the records it had.
  try {
    piece.sizes.emplace_back();
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Points into the vector of sizes, so no further record may be added to the piece while it is in
  // use.
  DxfExportSizeRecord& r = piece.sizes.back();
  r.size = size;
  store::ElementScratchBuffers sc;
  const DxfExportOptions& o = run.options;
  SizeContours& c = r.contours;

  std::vector<int16_t> traced;
  // The outer contour goes first, and its elements are blanked so that the inner trace works only
  // on the rest.
  c.outerStatus = Trace(0, size, kTraceOuter, elements, &traced);
  if (c.outerStatus == 0) {
    Take(elements, traced);
    c.outer.elements = traced;
    ElementsToPointLists(s, c.outer);
  }
  if (outlineOnly) {
    // A status of 1 says there is no inner contour of its own, which leads to the copy of the
    // outer one below.
    c.innerStatus = 1;
  } else {
    c.innerStatus = Trace(0, size, kTraceInner, elements, &traced);
    // The circle of a drill or cross mark closes on itself and can pass for an inner contour.
    // Refusing it leaves it in the element list, where the loop below files it as a special line.
    if (c.innerStatus == 0 && traced.size() == 1) {
      Element e;
      if (ElementLoad(sc, static_cast<int16_t>(std::abs(traced[0])), &e) &&
          e.kind == store::kKindArc && (e.owner == kOwnerDrill || e.owner == kOwnerCross))
        c.innerStatus = 1;
    }
  }
  if (c.innerStatus == 0) {
    Take(elements, traced);
    c.inner.elements = traced;
    ElementsToPointLists(s, c.inner);
  } else if (c.outerStatus == 0 && !c.outer.elements.empty()) {
    // The outer contour, point lists included, stands in for the inner one. The inner status stays
    // nonzero, so the copy can still be told from a traced contour.
    c.inner = c.outer;
  }

  std::string key;
  if (o.useInnerText == 1) key = std::string(o.commentKey) + ":";
  // Indexed by the AAMA flag: the second row, with CATEGORY in place of FABRIC, is for AAMA.
  const char* const keywords[2][2] = {{"PIECE", "FABRIC"}, {"PIECE", "CATEGORY"}};
  const bool aama = flavour == kFlavourAama;
  std::vector<DxfNotchMark> marks;
  std::vector<int16_t> lines;
  for (const int16_t n : elements) {
    Element e;
    if (n == 0 || !ElementLoad(sc, n, &e)) continue;
    switch (e.kind) {
      case store::kKindPoint:
        if (e.attrs[store::kAttrPenKind] == kPointStyleGrade) {
          r.gradePoints.push_back(n);
          r.gradePointCoordinates.push_back(PointF{e.rec[0], e.rec[1]});
        }
        break;
      case store::kKindLine:
      case store::kKindArc:
      case store::kKindCurve:
        if (e.owner == kOwnerGrain) {
          // A grain element with a partner is dropped altogether; it does not become an inner line
          // either.
          if (e.partner == 0) {
            r.specialLines.push_back(n);
            r.specialCodes.push_back(kSpecialGrain);
            ++r.grainLineCount;
          }
        } else if (e.owner == kOwnerDrill || e.owner == kOwnerCross) {
          // Only the arc stands for the mark. Its other lines end here, so they do not turn up
          // among the inner lines.
          if (e.partner == 0 && e.kind == store::kKindArc) {
            r.specialLines.push_back(n);
            r.specialCodes.push_back(static_cast<int16_t>(e.owner));
          }
        } else if (e.owner == kOwnerMarker && !aama) {
          // Under AAMA this branch is not taken, and marker lines become plain inner lines.
          r.specialLines.push_back(n);
          r.specialCodes.push_back(e.partner == 0 ? kSpecialMarker : kSpecialPartner);
        } else {
          lines.push_back(n);
        }
        break;
      case store::kKindPictureBmp:
      case store::kKindPictureJpeg:
      case store::kKindPictureEmf:
      case store::kKindPictureWmf:
      case store::kKindText: {
        r.texts.push_back(n);
        if (e.kind != store::kKindText) break;
        for (const std::string& line : TextLines(run, e)) {
          std::string rest;
          // The first matching line of the size wins. With the comment key NOTE, the line "note:
          // cut twice" gives " cut twice": case is ignored and the leading blank stays.
          if (!key.empty() && r.comment[0] == 0 && StartsWith(line, key.c_str())) {
            TextPut(r.comment, sizeof r.comment, line.c_str() + key.size(),
                    line.size() - key.size());
            TrailingBlanksCut(r.comment);
          }
          // The name belongs to the piece, not the size, so the first match found in any size
          // stands. Only the start of the line is compared: "PIECE NAME: Front" also matches and
          // gives " Front".
          if (piece.name[0] == 0 && StartsWith(line, keywords[aama][0]) && AfterColon(line, &rest))
            TextPut(piece.name, sizeof piece.name, rest.data(), rest.size());
          if (piece.category[0] == 0 && StartsWith(line, keywords[aama][1]) &&
              AfterColon(line, &rest))
            TextPut(piece.category, sizeof piece.category, rest.data(), rest.size());
        }
        break;
      }
      case store::kKindNotchMark: {
        DxfNotchMark m;
        // The grading group the copies of the mark share in every size.
        int16_t markSize = 0;
        geometry::ElementKindAndTag(1, n, &markSize, &m.group);
        m.kind = kMarkNotch;
        int16_t shape = 0;
        // Copied as bytes because the record is held as floats while the shape is a short.
        std::memcpy(&shape, reinterpret_cast<const char*>(e.rec.data()) + kMarkShapeByte,
                    sizeof shape);
        m.type = shape;
        m.line[0] = PointF{e.rec[0], e.rec[1]};
        m.line[1] = PointF{e.rec[2], e.rec[3]};
        m.position = PointF{e.rec[4], e.rec[5]};
        marks.push_back(m);
        break;
      }
      case store::kKindCompositeMark: {
        // One mark a bar; the second bar only where the mark has one. Both
        // share the depth, width and extra depth of the mark.
        DxfNotchMark m;
        int16_t markSize = 0;
        geometry::ElementKindAndTag(1, n, &markSize, &m.group);
        m.kind = kMarkComposite;
        const char* bytes = reinterpret_cast<const char*>(e.rec.data());
        int16_t types[2] = {}, bars = 0;
        std::memcpy(types, bytes + kCompositeTypesByte, sizeof types);
        std::memcpy(&bars, bytes + kCompositeBarsByte, sizeof bars);
        for (int k = 0; k < 3; ++k) m.direction[k] = e.rec[kCompositeDirectionFloat + k];
        for (int bar = 0; bar < (bars == 1 ? 2 : 1); ++bar) {
          m.type = types[bar] == 2 ? 2 : 1;
          // Each bar takes four floats: the first uses rec[0] to rec[3], the second rec[4] to
          // rec[7].
          m.line[0] = PointF{e.rec[4 * bar], e.rec[4 * bar + 1]};
          m.line[1] = PointF{e.rec[4 * bar + 2], e.rec[4 * bar + 3]};
          m.position = m.line[0];
          marks.push_back(m);
        }
        break;
      }
      default: break;
    }
  }
  // Must come before the lines are added below, because it reorders them and its chain ranges have
  // to match their indexes in r.innerLines. Only the base size is chained here.
  if (size == run.baseSize) DxfInnerLineChainsBuild(run.options, size, lines, r.chains);
  for (const int16_t n : lines) InnerLineAdd(flavour, s, r, n);
  // The marks reach the insertion only through the contours, so the crossings have to be found
  // first.
  NotchCrossingsFind(s, marks, c);
  NotchPointsInsert(s, c);
  // Comes after the inner lines: unpaired markers are appended behind them, which leaves the chain
  // ranges already made valid.
  if (!aama) MarkerLinesPair(flavour, s, r);
  // A contour that needed more than 128 points in an element cannot match
  // the base size point for point.
  if (c.outer.overflow) r.outerMismatch = 1;
  if (c.inner.overflow) r.innerMismatch = 1;
  return true;
}

// Runs after the size records, since their texts may already have given the piece a name and
// category, which some options keep.
void ExportPieceName(const DxfExportOptions& o, DxfExportPiece& piece, const char* frameName,
                     const char layerNames[10][9], int* counter) {
  display::AreaNameParts parts;
  display::AreaNameSplit(frameName, &parts);
  const bool suffix = parts.suffix == display::kAreaSuffixBytes;
  const bool prefix = o.addPrefix == 1;
  char name[kPieceTextBytes + kSettingPrefixBytes + 16] = {};
  // Mode 1 needs a frame name with a suffix, and mode 3 keeps a name found in the texts. In all
  // other cases the piece is numbered: prefix "P-" and counter 7 give "P-7" and leave the counter
  // at 8.
  if (o.pieceNaming == 1 && suffix) {
    // A negative length is raised to 0, as the cast would turn it into a huge one.
    std::string part(frameName, static_cast<size_t>(std::max<int16_t>(parts.part, 0)));
    std::snprintf(name, sizeof name, "%s%s", prefix ? o.namePrefix : "", part.c_str());
    TextPut(piece.name, sizeof piece.name, name, std::strlen(name));
  } else if (!(o.pieceNaming == 3 && piece.name[0] != 0)) {
    std::snprintf(name, sizeof name, "%s%d", prefix ? o.namePrefix : "", *counter);
    TextPut(piece.name, sizeof piece.name, name, std::strlen(name));
    ++*counter;
  }
  TrailingBlanksCut(piece.name);
  if (o.categorySource == 1 && suffix) {
    const char letter = parts.letters[0];
    // 'C' gives layer 2; a letter outside A to J falls back to layer 0.
    const int layer = letter >= 'A' && letter <= 'J' ? letter - 'A' : 0;
    TextPut(piece.category, sizeof piece.category, layerNames[layer],
            strnlen(layerNames[layer], display::kLayerNameLength));
  } else if (o.categorySource == 2) {
    const size_t p = std::strlen(o.namePrefix);
    // The category is the piece name without the prefix, so "P-7" gives "7". A name that does not
    // start with the prefix is used whole.
    const bool strip = prefix && std::strncmp(piece.name, o.namePrefix, p) == 0;
    std::string from = strip ? std::string(piece.name + p) : std::string(piece.name);
    TextPut(piece.category, sizeof piece.category, from.data(), from.size());
  }
  TrailingBlanksCut(piece.category);
  piece.quantity = 1;
  if (suffix) {
    const char d = parts.letters[1];
    // The second letter of the suffix is the quantity: '3' gives 3, and anything but a digit gives
    // 0. Frames without a suffix keep 1.
    piece.quantity = d >= '0' && d <= '9' ? d - '0' : 0;
  }
  piece.outlineOnlyHandling = o.outlineOnlyHandling;
  piece.notchSides = o.notchPosition;
  piece.innerLinesOut = o.innerLinesOut;
  piece.notchShape = o.notchShape;
}

void ExportPieceDuplicateMark(std::vector<DxfExportPiece>& table, size_t index) {
  // Only the later piece is flagged, never the first holder of the name. The comparison minds
  // case.
  for (size_t k = 0; k < index; ++k)
    if (std::strcmp(table[k].name, table[index].name) == 0) {
      table[index].duplicate = 1;
      return;
    }
}

int16_t DxfExportPiecesBuild(ExportRun& run, int16_t flavour) {
  const ExchangeState& state = Exchange();
  if ((flavour != kFlavourTiip && flavour != kFlavourAama) || state.frameCount <= 0) return -1;
  // Sized once for all frames, so the piece references taken in the loop stay valid. The check
  // above returns before this, leaving an earlier table as it was.
  run.pieces.assign(static_cast<size_t>(state.frameCount), DxfExportPiece{});
  display::LayerFileIo(display::kLayerLoad);
  if (display::Layers().names[0][0] == 0) display::LayerFileIo(display::kLayerReadKept);
  char layers[10][9] = {};
  for (int k = 0; k < 10; ++k)
    TextPut(layers[k], sizeof layers[k], display::Layers().names[k],
            strnlen(display::Layers().names[k], display::kLayerNameLength));
  geometry::PieceJoinToleranceRefresh();
  const PointListSettings settings = PointListSettingsCurrent(flavour, run.labels, run.options);
  int counter = 1;
  for (int16_t f = 1; f <= state.frameCount; ++f) {
    // Frames count from 1 and pieces from 0, so frame 1 fills pieces[0].
    const DxfPieceFrame& frame = state.frames[static_cast<size_t>(f)];
    DxfExportPiece& piece = run.pieces[static_cast<size_t>(f - 1)];
    const std::vector<int16_t> picked = FrameElements(frame);
    // An empty frame keeps its default piece, so pieces and frames stay in step, and it uses up no
    // number.
    if (picked.empty()) continue;
    // The values the tracers make live only while the frame is built.
    store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotPieces);
    for (int16_t j = 1; j <= 100; ++j) {
      if (run.sizeFlags[static_cast<size_t>(j)] == 0 ||
          display::ViewSizeVisible(display::kSizeShownInView, 0, j) == 0)
        continue;
      std::vector<int16_t> ofSize;
      for (const int16_t n : picked) {
        int16_t kind = 0, sz = 0, master = 0;
        if (store::ElementKindOf(n, &kind, &sz, &master) == 0 && sz == j) ofSize.push_back(n);
      }
      // A size with fewer than two elements gets no record.
      if (ofSize.size() < 2) continue;
      // On failure the loop must go on at once, because back() would then be the record of another
      // size, or there would be none.
      if (!DxfSizeRecordBuild(run, flavour, settings, piece, frame.mark != 0, j, ofSize)) continue;
      const DxfExportSizeRecord& made = piece.sizes.back();
      // The comment of the base size replaces any other; otherwise the first one found stays. With
      // sizes 2, 3, 4 and base 3, the comment of size 2 is taken, then replaced by that of 3, and
      // that of 4 is ignored.
      if (run.options.useInnerText == 1 && made.comment[0] != 0 &&
          (j == run.baseSize || piece.comment[0] == 0)) {
        TextPut(piece.comment, sizeof piece.comment, made.comment, std::strlen(made.comment));
        TrailingBlanksCut(piece.comment);
      }
    }
    // The sizes follow the base size; the tracers that chain a size's own
    // inner lines make values too.
    DxfSizesMatch(run, settings, piece);
    DxfPointCountsEqualise(run, settings, piece);
    // Pairs with the save above. The continue statements in between belong to the size loop, so
    // they cannot skip this.
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotPieces);
    ExportPieceName(run.options, piece, frame.name, layers, &counter);
    // Needs the final name of this piece and of those before it, hence its place at the end of the
    // loop.
    ExportPieceDuplicateMark(run.pieces, static_cast<size_t>(f - 1));
  }
  return 0;
}

}  // namespace exchange
