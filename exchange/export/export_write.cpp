// The BLOCKS and ENTITIES sections of the generic DXF export; see the header.
#include "exchange/export/export_write.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "display/draw/text_element.h"
#include "exchange/aama/aama_export.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "exchange/tiip/tiip_export.h"
#include "files/pattern_save.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace exchange {

using geometry::PointF;

namespace {

constexpr char kStyle[] = "STANDARD";
constexpr float kTextHeight = 0.28f;
constexpr float kLabelHeight = 0.01f;
constexpr float kHeaderStep = 0.3f;
// Tolerance for treating two coordinates as equal. It is used as it stands in every drawing unit,
// whereas kDropClose is multiplied by Unit() where it is applied.
constexpr float kSame = 0.0001f;
constexpr float kDropClose = 0.005f;
// The least number of points by which the list of written points grows, so that large blocks
// seldom reallocate.
constexpr int kWrittenGrowth = 5000;
constexpr int16_t kColourPurple = 3;
constexpr double kPi = 3.14159265358979323846;

// Layers and kinds by flavour.
constexpr int16_t kTiipLayer = 1;
constexpr int16_t kKindOuter = 1;
constexpr int16_t kAamaInner = 14;
constexpr int16_t kAamaGrain = 7, kAamaGrainCopy = 5;
constexpr int16_t kTiipInnerLine = 5, kTiipInnerPurple = 6;
constexpr int16_t kAamaInnerLine = 8, kAamaInnerPurple = 11;
constexpr int16_t kTiipCross = 10, kTiipMarker = 11;
constexpr int16_t kAamaNotchLayer = 4, kAamaDrill = 13, kAamaLabelled = 8;
constexpr int16_t kGerberReference = 100;

const DxfExportOptions& O(const ExportRun& run) { return run.options; }
bool Aama(int16_t flavour) { return flavour == kFlavourAama; }
bool Gerber(const ExportRun& run, int16_t flavour) {
  return Aama(flavour) && O(run).targetMaker == kTargetGerber;
}
bool Opti(const ExportRun& run, int16_t flavour) {
  return Aama(flavour) && O(run).targetMaker == kTargetOpti;
}
// TIIP versions other than 1.0 also get the line type, in group 6.
bool NewTiip(const ExportRun& run) { return std::fabs(O(run).tiipVersion - 1.0f) > kSame; }
// The block being written is that of the current grading size.
bool BaseBlock(const ExportRun& run) { return store::DrawAttrsCurrent().size == run.baseSize; }
float Unit() { return store::UnitScale(); }

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Writes x under the given code and y under the code plus 10, both relative to the origin and
// divided by the output divisor: code 10 gives the groups 10 and 20, code 11 gives 11 and 21.
void PairWrite(const ExportRun& run, int code, PointF p, PointF origin) {
  DxfRealGroupWrite(code, DxfLengthScale(run, p.x - origin.x));
  DxfRealGroupWrite(code + 10, DxfLengthScale(run, p.y - origin.y));
}

// Group 999 is a DXF comment, so a reader that does not know these attributes passes over them.
void AttributesWrite(int kind, int pointKind, int notch, int value) {
  DxfTextGroupWrite(999, TiipAttributesText(kind, pointKind, notch, value).c_str());
}

// Makes sure that the next `needed` points can be added without another allocation. Callers ask
// before they add, and a failed allocation comes back as false instead of as an exception.
bool WrittenRoom(std::vector<PointF>& written, size_t needed) {
  if (written.capacity() - written.size() >= needed) return true;
  try {
    written.reserve(written.capacity() + std::max<size_t>(kWrittenGrowth, needed));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::string SizeName(int16_t size) {
  char text[8] = {};
  DxfSizeNameGet(size, text);
  return text;
}

// Pieces count from 0 and frames from 1. The clamp keeps the index inside the table, so pieces
// past the last frame share that frame.
const DxfPieceFrame& FrameOf(int piece) {
  return Exchange().frames[static_cast<size_t>(std::clamp(piece + 1, 1, kDxfFrameMax))];
}

PointF Corner(const DxfPieceFrame& f) { return PointF{f.box[0], f.box[1]}; }

void LabelText(const ExportRun& run, int16_t layer, PointF at, const char* label) {
  DxfTextEntityWrite(run, layer, at.x, at.y, kLabelHeight, 0.0, label, "");
}

bool LabelIsDrillName(const char* label) {
  return std::strcmp(label, "NM") == 0 || std::strcmp(label, "X") == 0 ||
         std::strcmp(label, "Z") == 0;
}

// Reads from work file 1 and refuses a number of 0 or less before the store is asked. Callers
// holding signed numbers, where the sign carries a direction, must pass the absolute value.
bool ElementRead(int16_t n, int16_t* kind, int16_t* attrs, float* extent, float* rec,
                 int16_t* aux) {
  return n > 0 && store::ElementGet(1, n, kind, attrs, extent, rec, aux) == 0;
}

}  // namespace

// The counter is raised before it is used, so the first rule after a reset is "# 1". Nothing in
// the block writers resets it: the numbers run on from block to block.
void ExportRuleNumbersReset(ExportRun& run) { run.rule = 0; }

// ---- the line and polyline writers ---------------------------------------------------

void ExportPointNudge(const ExportRun& run, PointF& p) {
  // Moves a point off the points already written in the block. The nine offsets are tried in
  // order, the first being no move at all, and the first one free of collisions is taken. When all
  // nine collide the point stays where it is.
  if (run.written.empty()) return;
  static const float kCandidates[9][2] = {{0, 0},
                                          {0, 0.0004f},
                                          {0, -0.0004f},
                                          {0.0002f, 0},
                                          {-0.0002f, 0},
                                          {0.0002f, 0.0004f},
                                          {-0.0002f, -0.0004f},
                                          {0.0002f, -0.0004f},
                                          {-0.0002f, 0.0004f}};
  // Offsets and tolerances are meant at the size after the export scale, so differences are
  // multiplied by the scale here and the chosen offset is divided by it again below.
  const float scale = O(run).exportScale;
  for (const auto& c : kCandidates) {
    bool collides = false;
    // Each step is larger than its tolerance (0.0002 against 0.0001 in x, 0.0004 against 0.0003 in
    // y), so one step is enough to clear a coinciding point. With a written point exactly at p,
    // the first candidate collides, the second differs by 0.0004 in y and is taken.
    for (const PointF& w : run.written)
      if (std::fabs((w.x - p.x) * scale - c[0]) <= 0.0001f &&
          std::fabs((w.y - p.y) * scale - c[1]) <= 0.0003f) {
        collides = true;
        break;
      }
    if (!collides) {
      p.x += c[0] / scale;
      p.y += c[1] / scale;
      return;
    }
  }
}

void AamaGradePointWrite(ExportRun& run, int16_t pointKind, PointF p, int16_t notch, float angle,
                         float depth, float width) {
  // Turn points and notches take numbers in state 1; curve points do not.
  const bool take = run.numbering == kNumberNext ||
                    (run.numbering == kNumberTurns && (notch != 0 || pointKind != 3));
  // The text stays empty when no number is taken, which suppresses the labels below. With run.rule
  // at 4 the text is "# 5". The numbering state itself is left alone; callers set it before each
  // point.
  std::string rule;
  if (take) rule = "# " + std::to_string(++run.rule);
  // A notch gets its own POINT on the notch layer ahead of the grade point at the same place. Both
  // carry the same rule number.
  if (notch != 0) {
    DxfTextGroupWrite(0, "POINT");
    DxfLayerWrite(kAamaNotchLayer);
    DxfPointWrite(run, p.x, p.y);
    // For kTargetGerber the depth goes into group 30 and the width is always written as 0. The
    // other targets get the depth in group 38, and a width only when there is one.
    if (O(run).targetMaker == kTargetGerber) {
      DxfRealGroupWrite(30, DxfLengthScale(run, depth));
      DxfRealGroupWrite(39, 0.0);
    } else {
      DxfRealGroupWrite(38, DxfLengthScale(run, depth));
      if (width > kSame) DxfRealGroupWrite(39, DxfLengthScale(run, width));
    }
    if (O(run).notchAngleOut == 1) DxfRealGroupWrite(50, angle);
    if (!rule.empty()) LabelText(run, kAamaNotchLayer, p, rule.c_str());
  }
  DxfTextGroupWrite(0, "POINT");
  DxfLayerWrite(pointKind);
  DxfPointWrite(run, p.x, p.y);
  // A drill point gets no rule label.
  if (pointKind == kAamaDrill) return;
  if (!rule.empty()) LabelText(run, pointKind, p, rule.c_str());
}

// Returns 1 when the line was written and 0 when there was no room to remember its points. The
// points a and b are in drawing coordinates; the origin is taken off only as they are written. In
// the base size's AAMA block both ends also become grade points.
int16_t ExportLineWrite(ExportRun& run, int16_t flavour, int16_t kind, PointF origin, PointF a,
                        PointF b, int16_t lineType, const char* label) {
  const bool gerber = Gerber(run, flavour);
  // The grain copy must lie exactly on the given coordinates, so it is not moved.
  if (gerber && kind != kAamaGrainCopy) {
    ExportPointNudge(run, a);
    ExportPointNudge(run, b);
  }
  // Asked before the first group goes out, so that a refusal leaves no half-written LINE behind.
  if (gerber && !WrittenRoom(run.written, 2)) return 0;
  DxfTextGroupWrite(0, "LINE");
  if (!Aama(flavour)) {
    DxfLayerWrite(kTiipLayer);
    if (NewTiip(run)) DxfIntGroupWrite(6, lineType);
    AttributesWrite(kind, 1, 0, run.work.params.fourthAttribute);
  } else {
    DxfLayerWrite(kind);
  }
  PairWrite(run, 10, a, origin);
  PairWrite(run, 11, b, origin);
  if (gerber) {
    run.written.push_back(a);
    run.written.push_back(b);
  }
  // Grade points belong to AAMA and, for lines, to the block of the base size alone.
  if (!Aama(flavour) || !BaseBlock(run)) return 1;
  if (gerber && (kind == kAamaInnerLine || kind == kAamaInnerPurple) && label != nullptr &&
      label[0] != 0)
    LabelText(run, kind, a, label);
  if (kind == kAamaGrainCopy) return 1;
  // run.points may be shorter than two or hold an earlier contour. That does no harm to the
  // output, because the points below are written with notch 0, and the angle, depth and width are
  // used only for a notch.
  const ExportVertex r0 = run.points.empty() ? ExportVertex{} : run.points[0];
  const ExportVertex r1 = run.points.size() < 2 ? ExportVertex{} : run.points[1];
  // The start takes a number by its state; the end takes one because it is a turn point. A line
  // thus uses two consecutive rule numbers.
  run.numbering = kNumberNext;
  AamaGradePointWrite(run, 2, a, 0, r0.angle, r0.depth, r0.width);
  run.numbering = kNumberTurns;
  AamaGradePointWrite(run, 2, b, 0, r1.angle, r1.depth, r1.width);
  return 1;
}

// Writes the first n vertices of run.points, which the caller has filled. Returns 0 for an n of 0
// or beyond the table, otherwise 1 when the entity is complete. The vertices may be changed on the
// way: the last one is snapped to the first, and points are moved for kTargetGerber.
int16_t ExportPolylineWrite(ExportRun& run, int16_t flavour, int16_t kind, PointF origin, int n) {
  std::vector<ExportVertex>& points = run.points;
  if (n <= 0 || n > static_cast<int>(points.size())) return 0;
  const bool aama = Aama(flavour), gerber = Gerber(run, flavour);
  int16_t layer = kind;
  DxfTextGroupWrite(0, "POLYLINE");
  if (!aama) {
    AttributesWrite(kind, 0, 0, 0);
    DxfLayerWrite(kTiipLayer);
    if (NewTiip(run)) DxfIntGroupWrite(6, points[0].lineType);
    DxfIntGroupWrite(66, 1);
    DxfIntGroupWrite(70, 0);
  } else {
    if (layer == 0) layer = 1;
    // An inner contour stays on its own layer for kTargetGerber only when its first vertex is
    // labelled "S"; any other label sends it to the inner line layer. The label of points[0] must
    // therefore be right before the call.
    if (gerber && layer == kAamaInner && std::strcmp(points[0].label, "S") != 0)
      layer = kAamaInnerLine;
    DxfLayerWrite(layer);
    DxfIntGroupWrite(66, 1);
    ExportVertex& last = points[static_cast<size_t>(n - 1)];
    const bool closed = n > 1 && Distance(last.point, points[0].point) <= kSame;
    // Snapping makes both ends exactly equal before any point is moved. The move depends only on
    // the point and the list, so equal ends move alike and the contour stays closed.
    if (closed) last.point = points[0].point;
    DxfIntGroupWrite(70, closed ? 1 : 0);
  }
  if (gerber)
    for (int r = 0; r < n; ++r) ExportPointNudge(run, points[static_cast<size_t>(r)].point);
  if (gerber && !WrittenRoom(run.written, static_cast<size_t>(n))) return 0;
  for (int r = 0; r < n; ++r) {
    const ExportVertex& v = points[static_cast<size_t>(r)];
    DxfTextGroupWrite(0, "VERTEX");
    if (!aama) {
      const int16_t first = O(run).gradePointNumber;
      // Curve vertices get the value 0, and so do all vertices when the setting is below 1; other
      // vertices get the configured number.
      AttributesWrite(kind, v.kind, v.notch, first < 1 || v.kind == kVertexCurve ? 0 : first);
      DxfLayerWrite(kTiipLayer);
      PairWrite(run, 10, v.point, origin);
      if (v.notch != 0) {
        // Shape 1 takes depth and width from the drawn notch. Otherwise the fixed length replaces
        // the depth and no width is written.
        if (O(run).notchShape == 1) {
          DxfRealGroupWrite(38, DxfLengthScale(run, v.depth));
          if (v.width > kSame) DxfRealGroupWrite(39, DxfLengthScale(run, v.width));
        } else {
          DxfRealGroupWrite(38, DxfLengthScale(run, O(run).notchLength));
        }
        DxfRealGroupWrite(50, v.angle);
      }
    } else {
      DxfLayerWrite(layer);
      PairWrite(run, 10, v.point, origin);
    }
  }
  if (gerber)
    for (int r = 0; r < n; ++r) run.written.push_back(points[static_cast<size_t>(r)].point);
  DxfTextGroupWrite(0, "SEQEND");
  // The grade points follow the finished polyline. They are written in the base size's block, and
  // for kTargetOpti in the block of each size.
  if (!aama || !(BaseBlock(run) || Opti(run, flavour))) return 1;
  const ExportVertex& first = points[0];
  for (int r = 0; r < n; ++r) {
    const ExportVertex& v = points[static_cast<size_t>(r)];
    // The two ends count as turn points even when their vertex is marked as a curve, so a contour
    // of five vertices can have kind 3 only at positions 1 to 3.
    const int16_t pointKind = v.kind == kVertexCurve && r != 0 && r != n - 1 ? 3 : 2;
    if (r == 0 && gerber && (layer == kAamaInnerLine || layer == kAamaInnerPurple) &&
        first.label[0] != 0)
      LabelText(run, layer, v.point, first.label);
    run.numbering = kNumberTurns;
    if (r == 0) run.numbering = kNumberNext;
    // The closing vertex repeats the first point, which already has its number, so it gets none.
    // With a notch on it the number is still given.
    if (r == n - 1 && r != 0 && gerber && v.notch == 0 && Distance(v.point, first.point) <= kSame)
      run.numbering = kNumberNone;
    const float depth = O(run).notchShape == 1 ? v.depth : O(run).notchLength;
    // Relative to the piece origin, as DxfPointWrite takes it.
    AamaGradePointWrite(run, pointKind, v.point, v.notch, v.angle, depth, v.width);
  }
  run.numbering = kNumberTurns;
  return 1;
}

// ---- the blocks ------------------------------------------------------------------------

bool ExportSizeWritten(const ExportRun& run, int16_t flavour, const DxfExportSizeRecord& r) {
  // Decides whether a size gets a block. ExportBlocksWrite and ExportEntitiesWrite both ask here,
  // and their answers must agree so that each INSERT has its block.
  if (r.size < 1 || r.size > 100 || run.sizeFlags[static_cast<size_t>(r.size)] == 0 ||
      r.contours.outerStatus != 0)
    return false;
  // Sizes whose grading does not match are held back only in the AAMA flavour and only while
  // partsOption is 0. TIIP writes them regardless.
  if (Aama(flavour) && run.gradeCheck.partsOption == 0 &&
      (r.outerMismatch != 0 || r.innerMismatch != 0 || r.outerNotchMismatch != 0 ||
       r.innerNotchMismatch != 0))
    return false;
  return true;
}

// Derives the direction and height of the header texts from the reference line b-d. A horizontal
// or vertical line gives its own direction, and a line of no length keeps angle 0 and the default
// height.
void ExportTextDirection(PointF b, PointF d, float* angle, float* height) {
  *angle = 0.0f;
  *height = kTextHeight;
  const float dx = d.x - b.x, dy = d.y - b.y;
  if (std::fabs(dx) >= kSame && std::fabs(dy) >= kSame) {
    // A slanted line is rounded to the nearest 45 degrees. For dx 10 and dy 8 the angle is about
    // 38.7; adding 22.5 and cutting to whole steps gives 45. An angle of 350 rounds to 360, which
    // the remainder turns into 0.
    double a = std::atan2(dy, dx) * 180.0 / kPi;
    if (a < 0) a += 360.0;
    *angle = static_cast<float>(std::fmod(std::floor((a + 22.5) / 45.0) * 45.0, 360.0));
  } else if (std::fabs(dx) > kSame) {
    *angle = dx < 0 ? 180.0f : 0.0f;
  } else if (std::fabs(dy) > kSame) {
    *angle = dy > 0 ? 90.0f : 270.0f;
  }
  // The height is a fifth of the line's vertical extent, at least 0.05, so the five header lines
  // fit along it: a dy of 8 gives 1.6. A horizontal line keeps the default height.
  if (std::fabs(dy) > kSame) *height = std::max(std::fabs(dy) / 5.0f, 0.05f);
}

namespace {

// The contour's vertices: each entry without its last point, then the
// first point again to close it.
int ContourFill(const ContourPoints& c, std::vector<ExportVertex>* out) {
  // Neighbouring entries share an end point, so each counts one less, plus one for the closing
  // vertex. Entries of 2, 5 and 2 points give 1 + 1 + 4 + 1 = 7. An empty contour counts as 1
  // here, although filling it returns 0.
  int total = 1;
  for (const DxfContourEntry& e : c.entries) total += std::max(e.count - 1, 0);
  // With a null table only the count is made. A contour that is too long is also only counted and
  // the table stays as it was, so the caller has to compare the result with kExportVertexMax.
  if (total > kExportVertexMax || out == nullptr) return total;
  out->clear();
  for (const DxfContourEntry& e : c.entries)
    for (int k = 0; k + 1 < e.count; ++k) {
      ExportVertex v;
      // Only the first point of each entry is a turn; its last point is left to the next entry,
      // where it becomes the turn.
      v.kind = k == 0 ? kVertexTurn : kVertexCurve;
      v.point = e.points[k];
      v.lineType = e.lineType;
      std::memcpy(v.label, e.label, sizeof e.label);
      out->push_back(v);
    }
  if (out->empty()) return 0;
  ExportVertex close = out->front();
  close.kind = kVertexTurn;
  out->push_back(close);
  return static_cast<int>(out->size());
}

// Depends on the vertex order that ContourFill produced, so it has to run before a contour is
// turned to another starting point. Notches whose element or point lies outside the contour are
// skipped.
void NotchesMark(const ContourPoints& c, const std::vector<DxfNotchRecord>& notches,
                 std::vector<ExportVertex>& v) {
  for (const DxfNotchRecord& n : notches) {
    if (n.element < 0 || n.element >= static_cast<int32_t>(c.entries.size())) continue;
    // The point index counts within its entry, so the vertices of the entries before it are added.
    // For entries of 5 and 4 points, a notch at point 2 of entry 1 falls on vertex 4 + 2 = 6.
    int index = n.pointIndex;
    for (int32_t e = 0; e < n.element; ++e)
      index += std::max(c.entries[static_cast<size_t>(e)].count - 1, 0);
    if (index < 0 || index >= static_cast<int>(v.size())) continue;
    ExportVertex& x = v[static_cast<size_t>(index)];
    x.notch = 1;
    x.angle = n.angle;
    x.depth = n.depth;
    x.width = n.width;
  }
}

// The outer contour carries the notches when bit 0 is set. With bit 1 alone it does so only for a
// piece whose inner status is not 0 and whose outline is not also written as its inner contour,
// since the notches would otherwise appear nowhere.
bool OuterNotches(const DxfExportPiece& piece, const DxfExportSizeRecord& r) {
  return (piece.notchSides & 1) != 0 ||
         ((piece.notchSides & 2) != 0 && r.contours.innerStatus != 0 &&
          piece.outlineOnlyHandling != 1);
}

// Turns a closed vertex list to start at the first grade point lying on it
// (closed again by its first vertex): false when none lies on it.
bool GradePointStart(const DxfExportSizeRecord& r, std::vector<ExportVertex>& v) {
  // Below three vertices there is nothing to turn. On every false return the list is unchanged.
  if (v.size() < 3) return false;
  std::vector<PointF> contour;
  for (const ExportVertex& x : v) contour.push_back(x.point);
  int index = -1;
  PointF at;
  const int16_t code =
      PointOnContourFind(r.gradePoints, r.gradePointCoordinates, contour, &index, &at);
  if (code == 0 || index < 0) return false;
  std::vector<ExportVertex> list = v;
  // The closing vertex is dropped for the rotation and put back at the end, so that it does not
  // end up as a double point in the middle.
  if (Distance(list.back().point, list.front().point) <= kDropClose * Unit()) list.pop_back();
  const int n = static_cast<int>(list.size());
  std::vector<ExportVertex> out;
  int from = index;
  // With code 1 a new turn vertex is put in at the found place, without a notch, and the contour
  // goes on after `index`. For four vertices and index 1 the order is new, 2, 3, 0, 1, new. With
  // the other codes vertex `index` itself comes first: index 2 gives 2, 3, 0, 1, 2.
  if (code == 1) {
    ExportVertex first = list[static_cast<size_t>(std::min(index, n - 1))];
    first.kind = kVertexTurn;
    first.notch = 0;
    first.point = at;
    out.push_back(first);
    from = index + 1;
  }
  for (int k = 0; k < n; ++k) out.push_back(list[static_cast<size_t>((from + k) % n)]);
  out.push_back(out.front());
  v.swap(out);
  return true;
}

}  // namespace

// Fills `out` with one closed contour and returns its vertex count. A result above
// kExportVertexMax means that `out` was not touched.
int ExportContourVertices(const DxfExportPiece& piece, const DxfExportSizeRecord& r, int16_t side,
                          bool notches, std::vector<ExportVertex>& out) {
  const SizeContours& c = r.contours;
  const ContourPoints& contour = side == kSideOuter ? c.outer : c.inner;
  const int n = ContourFill(contour, nullptr);
  if (n > kExportVertexMax) return n;
  ContourFill(contour, &out);
  if (!notches) return static_cast<int>(out.size());
  if (side == kSideOuter) {
    if (OuterNotches(piece, r)) NotchesMark(c.outer, c.outerNotches, out);
  } else if ((piece.notchSides & 2) != 0 && !(c.innerStatus != 0 && OuterNotches(piece, r))) {
    NotchesMark(c.inner, c.innerStatus == 0 ? c.innerNotches : c.outerNotches, out);
  }
  return static_cast<int>(out.size());
}

namespace {

// The inner lines that are written as one entity, in drawing order. ChainsOf returns no empty
// chain, so callers may take the first line unchecked.
struct Chain {
  std::vector<int> lines;  // indexes into the inner lines
};

std::vector<Chain> ChainsOf(const DxfExportOptions& o, const DxfExportSizeRecord& r) {
  std::vector<Chain> out;
  const size_t lines = r.innerLines.entries.size();
  // With joining turned off, or no chains collected, each line stands alone.
  if (o.innerCheckDistance < kSame || r.chains.Count() == 0) {
    for (size_t k = 0; k < lines; ++k) out.push_back(Chain{{static_cast<int>(k)}});
    return out;
  }
  // The ranges are half-open, and lines outside them follow as single chains so that none is lost.
  // For four lines and one range from 1 to 3 the result is {1, 2}, {0}, {3}.
  std::vector<bool> taken(lines, false);
  for (size_t c = 0; c < r.chains.Count(); ++c) {
    Chain chain;
    for (int32_t k = r.chains.first[c]; k < r.chains.end[c]; ++k)
      if (k >= 0 && static_cast<size_t>(k) < lines) {
        chain.lines.push_back(k);
        taken[static_cast<size_t>(k)] = true;
      }
    if (!chain.lines.empty()) out.push_back(chain);
  }
  for (size_t k = 0; k < lines; ++k)
    if (!taken[k]) out.push_back(Chain{{static_cast<int>(k)}});
  return out;
}

int ChainPointCount(const DxfExportSizeRecord& r, const Chain& chain) {
  // An upper bound: points shared by neighbouring lines are counted twice here and merged only
  // when the vertices are built.
  int n = 0;
  for (const int k : chain.lines) n += r.innerLines.entries[static_cast<size_t>(k)].count;
  return n;
}

}  // namespace

// The largest vertex count any entity of this record could need. ExportBlocksWrite compares it
// with kExportVertexMax before it opens the block, so a record that is too large is left out
// whole.
int ExportRecordVertexMax(const DxfExportOptions& o, const DxfExportPiece& piece,
                          const DxfExportSizeRecord& r) {
  (void)piece;
  int most =
      std::max(ContourFill(r.contours.outer, nullptr), ContourFill(r.contours.inner, nullptr));
  // Every free notch may add a vertex to a chain.
  const int marks = static_cast<int>(r.contours.freeMarks.size());
  for (const Chain& c : ChainsOf(o, r)) most = std::max(most, ChainPointCount(r, c) + marks);
  return most;
}

namespace {

// A text element's floats, and the shorts of one memo line as the layout
// hands them back: five counts, then 288 bytes of text and font name.
constexpr int kTextFloatCount = 9;
constexpr int kLineShorts = 5 + 144;

// The point of an annotation text: a corner of its line's extent moved
// across the text by the height, the corner chosen by the memo's angle so
// that the text starts where the line starts.
PointF AnnotationPoint(float angle, float h, const float* extent) {
  // At angle 0 the cosine term is 0 and the point is extent[0], extent[1]; at 90 it is extent[2],
  // extent[1]. At 45 with height 0.28 the x moves by about 0.2 from extent[0]. Angles below 0,
  // such as the upright -90, and those from 270 up take the last return.
  const double w = (angle + 90.0) * kPi / 180.0;
  const double c = std::cos(w) * h, s = std::sin(w) * h;
  if (angle >= 0 && angle < 90) return {static_cast<float>(extent[0] - c), extent[1]};
  if (angle >= 90 && angle < 180) return {extent[2], static_cast<float>(extent[1] - s)};
  if (angle >= 180 && angle < 270) return {static_cast<float>(extent[2] - c), extent[3]};
  return {extent[0], static_cast<float>(extent[3] - s)};
}

// One annotation text per line of memo element n: the comment label, ": "
// and the line with the size name put in for "&", at the memo's height and
// angle (-90 written upright).
void AnnotationTextsWrite(const ExportRun& run, int16_t n, const char* label) {
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  store::ElementScratchBuffers sc;
  float extent[4] = {};
  if (!ElementRead(n, &kind, attrs, extent, sc.rec, sc.aux) || kind != store::kKindText) return;
  // A memo without a usable height gets the height of the header texts.
  const float h = sc.rec[2] > 0 ? sc.rec[2] : kTextHeight;
  const float angle = sc.aux[0] != 0 ? -90.0f : sc.rec[7];
  char text[kPieceCommentBytes + 300] = {};
  const files::TextLineLayout& layout = files::TextLineLayoutCurrent();
  if (layout.lineCount == nullptr || layout.lineLayout == nullptr) {
    // Without the memo rules the text goes out as one line at its own place.
    int32_t length = 0;
    const char* raw = display::draw::TextElementText(sc.aux, &length);
    char expanded[256] = {};
    int16_t outLength = 0, shown = 0;
    // The expansion comes with its own length, which is used below in place of a terminator.
    display::draw::TextSizeNameExpand(raw, length, expanded, &outLength, &shown);
    std::string line(expanded, static_cast<size_t>(std::max<int16_t>(outLength, 0)));
    // DXF is read line by line, so a line break inside the text would shift every group after it.
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::snprintf(text, sizeof text, "%s: %s", label, line.c_str());
    const PointF at = AnnotationPoint(angle, h, extent);
    DxfTextEntityWrite(run, 1, at.x, at.y, h, angle, text, kStyle);
    return;
  }
  // The memo's own record stays in the scratch buffers while its lines are
  // laid out from copies.
  float floats[kTextFloatCount] = {};
  std::copy(sc.rec, sc.rec + kTextFloatCount, floats);
  const std::vector<int16_t> shorts(sc.aux, sc.aux + store::kElementAuxShorts);
  const int16_t lines = layout.lineCount(shorts.data());
  // The layout counts its lines from 1. The record of each line is built anew, so nothing carries
  // over from the line before.
  for (int16_t k = 1; k <= lines; ++k) {
    float lineFloats[kTextFloatCount] = {};
    int16_t lineShorts[kLineShorts] = {};
    const int16_t bytes = layout.lineLayout(floats, shorts.data(), k, lineFloats, lineShorts);
    char expanded[256] = {};
    int16_t outLength = 0, shown = 0;
    // The text of the line starts after the five counts, and its length in bytes is the layout's
    // return value.
    display::draw::TextSizeNameExpand(reinterpret_cast<const char*>(lineShorts + 5), bytes,
                                      expanded, &outLength, &shown);
    float lineExtent[4] = {};
    // The extent is that of the single line, not of the memo, so each text is placed where its own
    // line stands.
    geometry::ElementExtentFloats(store::kKindText, lineFloats, lineShorts, lineExtent);
    std::snprintf(text, sizeof text, "%s: %.*s", label, static_cast<int>(outLength), expanded);
    const PointF at = AnnotationPoint(angle, h, lineExtent);
    DxfTextEntityWrite(run, 1, at.x, at.y, h, angle, text, kStyle);
  }
}

}  // namespace

// Writes the start of a block and registers it in the exchange state. It leaves the block name in
// the size record, and ExportEntitiesWrite writes an INSERT only for records that have one.
void ExportBlockHeaderWrite(ExportRun& run, int16_t flavour, int piece, int record) {
  DxfExportPiece& p = run.pieces[static_cast<size_t>(piece)];
  DxfExportSizeRecord& r = p.sizes[static_cast<size_t>(record)];
  const std::string size = SizeName(r.size);
  // Piece 0 in size "M" gives "BLK_1_M". The piece number keeps the names of different pieces
  // apart.
  std::snprintf(r.blockName, sizeof r.blockName, "BLK_%d_%s", piece + 1, size.c_str());
  DxfLayerWrite(0);
  DxfTextGroupWrite(2, r.blockName);
  DxfIntGroupWrite(70, 64);
  DxfRealGroupWrite(10, 0.0);
  DxfRealGroupWrite(20, 0.0);
  const DxfPieceFrame& f = FrameOf(piece);
  const PointF b{f.reference[0], f.reference[1]}, d{f.reference[2], f.reference[3]};
  float angle = 0, h = kTextHeight;
  ExportTextDirection(b, d, &angle, &h);
  const bool aama = Aama(flavour);
  char text[kPieceCommentBytes + 64] = {};
  // Writes whatever `text` holds at the moment, so each snprintf has to come directly before its
  // call. The lines are stacked upwards by whole heights: with b.y 10 and height 0.28 the piece
  // name is at 11.12 and the comment at 10.
  auto write = [&](float y) { DxfTextEntityWrite(run, 1, b.x, y, h, angle, text, kStyle); };
  std::snprintf(text, sizeof text, "%s: %s", aama ? "PIECE NAME" : "PIECE", p.name);
  write(b.y + 4 * h);
  std::snprintf(text, sizeof text, "SIZE: %s", size.c_str());
  write(b.y + 3 * h);
  const char* commentLabel = aama ? "ANNOTATION" : "COMMENT";
  // In AAMA the category, quantity and comment go only into the block of the base size, except for
  // kTargetOpti, which gets them in every size. TIIP has them in each block.
  if (!aama || Opti(run, flavour) || BaseBlock(run)) {
    std::snprintf(text, sizeof text, "%s: %s", aama ? "CATEGORY" : "FABRIC", p.category);
    write(b.y + 2 * h);
    std::snprintf(text, sizeof text, "QUANTITY: %d", p.quantity);
    write(b.y + h);
    if (p.comment[0] != 0)
      std::snprintf(text, sizeof text, "%s: %s", commentLabel, p.comment);
    else
      std::snprintf(text, sizeof text, "%s: ", commentLabel);
    write(b.y);
  }
  ExchangeState& s = Exchange();
  // The table counts from 1, so the counter is raised first. When it is full the block itself is
  // still written, only without a record.
  if (s.blockCount < kDxfBlockMax) {
    DxfBlockRecord& rec = s.blocks[static_cast<size_t>(++s.blockCount)];
    rec = DxfBlockRecord{};
    DxfTextCopy(rec.blockName, r.blockName);
    if (aama) {
      rec.insertion[0] = f.offset[0];
      rec.insertion[1] = f.offset[1];
    } else {
      // TIIP records the corner and the box of the frame because ExportEntitiesWrite places its
      // INSERTs by them.
      rec.insertion[0] = f.box[0];
      rec.insertion[1] = f.box[1];
      std::copy(f.box, f.box + 4, rec.box);
    }
    rec.frame = static_cast<int16_t>(piece + 1);
  }
  if (O(run).textOut == 1)
    for (const int16_t n : r.texts) AnnotationTextsWrite(run, n, commentLabel);
}

// Writes grain lines, then drill holes, and for TIIP also crosses and markers. A written mark has
// its code negated in the size record, and the grain, drill, cross and partner passes look for the
// positive code, so they do not write it twice.
void ExportPieceMarksWrite(ExportRun& run, int16_t flavour, int piece, int record) {
  DxfExportPiece& p = run.pieces[static_cast<size_t>(piece)];
  DxfExportSizeRecord& r = p.sizes[static_cast<size_t>(record)];
  const PointF origin = Corner(FrameOf(piece));
  const bool aama = Aama(flavour), gerber = Gerber(run, flavour);
  store::ElementScratchBuffers sc;
  // Each call overwrites the shared scratch record. Coordinates have to be copied out before the
  // next element is loaded. An element that cannot be read yields kind 0 and is then passed over.
  auto load = [&](size_t i, int16_t* attrs) {
    int16_t kind = 0;
    float extent[4] = {};
    return ElementRead(static_cast<int16_t>(std::abs(r.specialLines[i])), &kind, attrs, extent,
                       sc.rec, sc.aux)
               ? kind
               : int16_t{0};
  };
  // Turns the line kind attribute into the line type of group 6: 2 becomes 1, while 3 and 4 stay
  // as they are and everything else becomes 0.
  auto lineType = [](const int16_t* attrs) -> int16_t {
    switch (attrs[store::kAttrLineKind]) {
      case 2: return 1;
      case 3: return 3;
      case 4: return 4;
      default: return 0;
    }
  };
  for (size_t i = 0; i < r.specialLines.size(); ++i) {
    if (r.specialCodes[i] != kSpecialGrain) continue;
    int16_t attrs[store::kAttrCount] = {};
    if (load(i, attrs) != store::kKindLine) continue;
    const PointF a{sc.rec[0], sc.rec[1]}, b{sc.rec[2], sc.rec[3]};
    const char* label = ExportColourLabel(run.labels, attrs[store::kAttrColour]);
    r.specialCodes[i] = static_cast<int16_t>(-kSpecialGrain);
    // AAMA takes the grain line twice, on two layers. The points remembered for the first are
    // dropped again, so that the list holds the grain line once, with the unmoved coordinates of
    // the copy.
    if (aama) {
      const size_t kept = run.written.size();
      ExportLineWrite(run, flavour, kAamaGrain, origin, a, b, 0, label);
      if (gerber) run.written.resize(kept);
      ExportLineWrite(run, flavour, kAamaGrainCopy, origin, a, b, 0, label);
    } else {
      ExportLineWrite(run, flavour, kTiipGrain, origin, a, b, lineType(attrs), label);
    }
  }
  for (size_t i = 0; i < r.specialLines.size(); ++i) {
    if (r.specialCodes[i] != kSpecialDrill) continue;
    int16_t attrs[store::kAttrCount] = {};
    if (load(i, attrs) != store::kKindArc) continue;
    PointF c{sc.rec[0], sc.rec[1]};
    r.specialCodes[i] = static_cast<int16_t>(-kSpecialDrill);
    if (!aama) {
      DxfTextGroupWrite(0, "POINT");
      DxfLayerWrite(kTiipLayer);
      AttributesWrite(kTiipDrill, 1, 0, run.work.params.fourthAttribute);
      PairWrite(run, 10, c, origin);
      continue;
    }
    const char* label = ExportColourLabel(run.labels, attrs[store::kAttrColour]);
    if (gerber) {
      ExportPointNudge(run, c);
      // If there is no room the hole is still written; later points are then simply not compared
      // with it.
      if (WrittenRoom(run.written, 1)) run.written.push_back(c);
    }
    run.numbering = kNumberTurns;
    // For kTargetGerber a drill with one of the known names goes out as a labelled point on
    // another layer. In the base size each drill is followed by a grade point at the same place.
    if (gerber && LabelIsDrillName(label)) {
      AamaGradePointWrite(run, kAamaLabelled, c, 0, 0, 0, 0);
      LabelText(run, kAamaLabelled, c, label);
    } else {
      AamaGradePointWrite(run, kAamaDrill, c, 0, 0, 0, 0);
    }
    if (BaseBlock(run)) AamaGradePointWrite(run, 2, c, 0, 0, 0, 0);
  }
  if (aama) return;
  for (size_t i = 0; i < r.specialLines.size(); ++i) {
    if (r.specialCodes[i] != kSpecialCross) continue;
    int16_t attrs[store::kAttrCount] = {};
    if (load(i, attrs) != store::kKindArc) continue;
    const float x = sc.rec[0], y = sc.rec[1], rad = sc.rec[2];
    r.specialCodes[i] = static_cast<int16_t>(-kSpecialCross);
    const int16_t type = lineType(attrs);
    // The cross is drawn from the circle's centre and radius as two full diameters. Centre (10, 5)
    // with radius 0.5 gives (10, 5.5) to (10, 4.5) and (9.5, 5) to (10.5, 5).
    ExportLineWrite(run, flavour, kTiipCross, origin, {x, y + rad}, {x, y - rad}, type, "");
    ExportLineWrite(run, flavour, kTiipCross, origin, {x - rad, y}, {x + rad, y}, type, "");
  }
  // Marker lines with their partners.
  for (size_t i = 0; i < r.specialLines.size(); ++i) {
    // The absolute value is compared, so a marker whose code is already negative is taken as well.
    if (std::abs(r.specialCodes[i]) != kSpecialMarker) continue;
    int16_t attrs[store::kAttrCount] = {};
    if (load(i, attrs) != store::kKindLine) continue;
    const PointF m0{sc.rec[0], sc.rec[1]}, m1{sc.rec[2], sc.rec[3]};
    const int16_t mType = lineType(attrs);
    // One partner for each place code 1 to 3 of the crossing on the marker line; slot 0 stays
    // unused and an index of -1 means none. The coordinates are kept here because the scratch
    // record is reused for the next candidate.
    struct Partner {
      int index = -1;
      PointF a, b;
      int16_t type = 0;
    } found[4];
    for (size_t j = 0; j < r.specialLines.size(); ++j) {
      if (r.specialCodes[j] != kSpecialPartner) continue;
      int16_t pa[store::kAttrCount] = {};
      if (load(j, pa) != store::kKindLine) continue;
      const PointF a{sc.rec[0], sc.rec[1]}, b{sc.rec[2], sc.rec[3]};
      PointF x;
      // The lines must cross, and the crossing must have place code 1 on the partner itself.
      if (!DxfLinesCrossing(m0, m1, a, b, &x) || SegmentPointLocate(x, a, b) != 1) continue;
      const int16_t at = SegmentPointLocate(x, m0, m1);
      // The first partner found for a place keeps it. Later ones are left with their positive
      // code, free for another marker.
      if (at < 1 || at > 3 || found[at].index >= 0) continue;
      found[at] = Partner{static_cast<int>(j), a, b, lineType(pa)};
      r.specialCodes[j] = static_cast<int16_t>(-kSpecialPartner);
      if (found[1].index >= 0 && found[2].index >= 0 && found[3].index >= 0) break;
    }
    r.specialCodes[i] = static_cast<int16_t>(-kSpecialMarker);
    auto put = [&](const Partner& q) {
      if (q.index >= 0) ExportLineWrite(run, flavour, kTiipMarker, origin, q.a, q.b, q.type, "");
    };
    if (found[1].index >= 0) {
      const PointF mid = found[1].a;
      // Orders the partners as they follow each other: the end partner nearer to the middle one,
      // the middle one, then the other end. If only one end partner exists it goes first. Slots
      // without a partner write nothing.
      const bool startNearer = found[2].index >= 0 && found[3].index >= 0
                                   ? Distance(found[2].a, mid) <= Distance(found[3].a, mid)
                                   : found[2].index >= 0;
      put(startNearer ? found[2] : found[3]);
      put(found[1]);
      put(startNearer ? found[3] : found[2]);
    } else {
      put(found[2]);
      put(found[3]);
    }
    // The marker line itself follows its partners, from the values saved before the search
    // overwrote the scratch record.
    ExportLineWrite(run, flavour, kTiipMarker, origin, m0, m1, mType, "");
  }
}

namespace {

// The free notch marks that cross the segment a-b, in order of their
// distance from a: their crossing, angle, depth and width.
struct FreeNotch {
  // The distance from the segment's start, used only for sorting.
  float along = 0;
  DxfNotchRecord record;
};

std::vector<FreeNotch> FreeNotchesOn(const PointListSettings& s, const DxfExportSizeRecord& r,
                                     PointF a, PointF b) {
  std::vector<FreeNotch> out;
  if (r.contours.freeMarks.empty()) return out;
  // The measuring works on a contour, so the segment is wrapped as a contour with a single entry
  // of two points.
  ContourPoints segment;
  DxfContourEntry e;
  e.count = 2;
  e.points[0] = a;
  e.points[1] = b;
  segment.entries.push_back(e);
  segment.elements.push_back(0);
  for (const DxfNotchMark& m : r.contours.freeMarks) {
    geometry::LineEq line;
    if (geometry::LineEqFromPoints(m.line[0], m.line[1], line) != 0) continue;
    PointF x;
    if (SegmentCrossTest(line, 0, e, nullptr, &x) == 0) continue;
    DxfNotchRecord rec;
    rec.point = x;
    if (NotchCrossingMeasure(s, 2, m, segment, nullptr, rec) != 0) continue;
    // Set again after the measuring so that the record is certain to hold the crossing on this
    // segment, by which the caller compares and inserts.
    rec.point = x;
    out.push_back(FreeNotch{Distance(a, x), rec});
  }
  // Sorting lets the caller insert vertices in the direction of travel. The stable sort keeps
  // marks at equal distance in the order of the marks.
  std::stable_sort(out.begin(), out.end(),
                   [](const FreeNotch& p, const FreeNotch& q) { return p.along < q.along; });
  return out;
}

}  // namespace

// Writes each chain of inner lines as a LINE when two vertices remain and as a POLYLINE otherwise.
// Notch marks that cross a chain are worked into its vertices, and a chain starts at a grade point
// where it can.
void ExportInnerLinesWrite(ExportRun& run, int16_t flavour, int piece, int record) {
  if (O(run).innerLinesOut != 1) return;
  DxfExportPiece& p = run.pieces[static_cast<size_t>(piece)];
  const DxfExportSizeRecord& r = p.sizes[static_cast<size_t>(record)];
  const PointF origin = Corner(FrameOf(piece));
  const bool aama = Aama(flavour), gerber = Gerber(run, flavour);
  const float u = Unit();
  const PointListSettings settings = PointListSettingsCurrent(flavour, run.labels, run.options);
  store::ElementScratchBuffers sc;
  for (const Chain& chain : ChainsOf(run.options, r)) {
    // The points and marks together bound the vertices built below. A chain over the limit is left
    // out and the others are still written.
    if (ChainPointCount(r, chain) + static_cast<int>(r.contours.freeMarks.size()) >
        kExportVertexMax)
      continue;
    const int first = chain.lines.front();
    // Element numbers are signed by direction, so the sign is removed for reading. The first line
    // of a chain decides the layer and the label for the whole chain.
    const int16_t element =
        static_cast<int16_t>(std::abs(r.innerLines.elements[static_cast<size_t>(first)]));
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4] = {};
    const bool read = ElementRead(element, &kind, attrs, extent, sc.rec, sc.aux);
    // The purple kind is used only when the first element could be read, has that colour and the
    // conversion setting is 2.
    const bool purple =
        read && attrs[store::kAttrColour] == kColourPurple && O(run).purpleConversion == 2;
    const int16_t lineKind = aama ? (purple ? kAamaInnerPurple : kAamaInnerLine)
                                  : (purple ? kTiipInnerPurple : kTiipInnerLine);
    const DxfContourEntry& e0 = r.innerLines.entries[static_cast<size_t>(first)];
    std::vector<ExportVertex> v;
    for (const int k : chain.lines) {
      const DxfContourEntry& e = r.innerLines.entries[static_cast<size_t>(k)];
      for (int i = 0; i < e.count; ++i) {
        ExportVertex x;
        x.point = e.points[i];
        x.kind = i == 0 || i == e.count - 1 ? kVertexTurn : kVertexCurve;
        x.lineType = e.lineType;
        std::memcpy(x.label, e.label, sizeof e.label);
        if (v.empty()) {
          v.push_back(x);
          continue;
        }
        // A point closer than 0.005 cm, in the drawing's unit, to the vertex before it is dropped.
        // This merges the end of one line with the start of the next in the chain.
        if (Distance(x.point, v.back().point) <= kDropClose * u) continue;
        bool pending = false;
        ExportVertex carry;
        // Marks are sorted into three cases along the step to x: at the vertex before, the notch
        // is set on that vertex; between, a new curve vertex is inserted; at x, the values wait
        // until x is added. From 0 to 10 with marks at 4 and 7 the vertices become 0, 4, 7, 10.
        for (const FreeNotch& n : FreeNotchesOn(settings, r, v.back().point, x.point)) {
          if (Distance(n.record.point, v.back().point) <= kSame) {
            v.back().notch = 1;
            v.back().angle = n.record.angle;
            v.back().depth = n.record.depth;
            v.back().width = n.record.width;
            continue;
          }
          if (Distance(n.record.point, x.point) > kSame) {
            ExportVertex at = x;
            at.kind = kVertexCurve;
            at.point = n.record.point;
            at.notch = 1;
            at.angle = n.record.angle;
            at.depth = n.record.depth;
            at.width = n.record.width;
            v.push_back(at);
          } else {
            pending = true;
            carry.angle = n.record.angle;
            carry.depth = n.record.depth;
            carry.width = n.record.width;
          }
        }
        // Only now is the notch put on x. Doing it inside the loop would copy it into vertices
        // inserted from x.
        if (pending) {
          x.notch = 1;
          x.angle = carry.angle;
          x.depth = carry.depth;
          x.width = carry.width;
        }
        v.push_back(x);
      }
    }
    // Everything but one point was merged away, so there is nothing to draw.
    if (v.size() < 2) continue;
    // Only grade points with a positive number count as a starting point.
    auto gradeAt = [&](PointF q) {
      for (size_t g = 0; g < r.gradePointCoordinates.size(); ++g)
        if (r.gradePoints[g] > 0 && Distance(r.gradePointCoordinates[g], q) <= kSame) return true;
      return false;
    };
    if (v.size() == 2) {
      PointF a = v[0].point, b = v[1].point;
      // A single straight line takes its ends from the element record itself, turned round when a
      // negative number marks it as reversed.
      if (read && kind == store::kKindLine && chain.lines.size() == 1) {
        a = PointF{sc.rec[0], sc.rec[1]};
        b = PointF{sc.rec[2], sc.rec[3]};
        if (r.innerLines.elements[static_cast<size_t>(first)] < 0) std::swap(a, b);
      }
      // The grade point goes first, as the start of the line is the end that takes the first rule
      // number.
      if (gradeAt(b)) std::swap(a, b);
      run.points = v;
      ExportLineWrite(run, flavour, lineKind, origin, a, b, e0.lineType, e0.label);
      continue;
    }
    const float check = O(run).innerCheckDistance;
    // The ends count as meeting within the check distance: a setting of 0.01 in a millimetre
    // drawing closes gaps up to 0.1. The chain is then turned to a grade point, which also closes
    // it exactly.
    if (check > kSame && Distance(v.front().point, v.back().point) <= check * u) {
      std::vector<ExportVertex> closed = v;
      if (!GradePointStart(r, closed)) {
        const float gap = Distance(closed.back().point, closed.front().point);
        // With no grade point on the chain the first vertex is repeated at the end, unless the gap
        // is already so small that a closing edge would have no length.
        if (gerber ? gap > 0.0003f * u : gap > kSame) closed.push_back(closed.front());
      }
      if (gerber) closed.front().kind = kVertexCurve;
      v.swap(closed);
    } else if (gradeAt(v.back().point)) {
      std::reverse(v.begin(), v.end());
    }
    // Closing the chain may have added vertices, so the limit is tested again.
    if (static_cast<int>(v.size()) > kExportVertexMax) continue;
    run.points = v;
    ExportPolylineWrite(run, flavour, lineKind, origin, static_cast<int>(v.size()));
  }
}

// Writes one block for each piece and size that qualifies. The current size of the drawing
// attributes is changed for each block, because BaseBlock reads it, and is put back at the end.
// ExportEntitiesWrite depends on the block names and block records left here, so it has to come
// afterwards.
void ExportBlocksWrite(ExportRun& run, int16_t flavour) {
  const int16_t kept = store::DrawAttrsCurrent().size;
  DxfTextGroupWrite(0, "SECTION");
  DxfTextGroupWrite(2, "BLOCKS");
  run.written.clear();
  // Reserved once in advance. Clearing the list between blocks keeps this storage.
  WrittenRoom(run.written, kWrittenGrowth);
  ExchangeState& s = Exchange();
  s.blockCount = 0;
  std::vector<DxfExportPiece>& table = run.pieces;
  const DxfExportGradeCheck& check = run.gradeCheck;
  for (size_t k = 0; k < table.size(); ++k) {
    DxfExportPiece& p = table[k];
    if (p.duplicate != 0) continue;
    const int piece = static_cast<int>(k);
    // Set before anything of the piece is written, since the point writers take their coordinates
    // relative to this frame.
    run.frame = static_cast<int16_t>(k + 1);
    const char* key = Aama(flavour) ? "ae_block1" : "te_block1";
    DxfProgressShow(ExchangeLine(key, 1).c_str(), piece + 1, static_cast<int>(table.size()),
                    ExchangeLine(key, 2).c_str());
    const PointF origin = Corner(FrameOf(piece));
    for (size_t j = 0; j < p.sizes.size(); ++j) {
      DxfExportSizeRecord& r = p.sizes[j];
      if (!ExportSizeWritten(run, flavour, r)) continue;
      // Tested before BLOCK goes out. A record skipped here gets no block name from the header,
      // and so no INSERT.
      if (ExportRecordVertexMax(run.options, p, r) > kExportVertexMax) continue;
      store::DrawAttrsCurrent().size = r.size;
      // Points only have to differ within one block, so the comparison starts afresh for each.
      run.written.clear();
      DxfTextGroupWrite(0, "BLOCK");
      ExportBlockHeaderWrite(run, flavour, piece, static_cast<int>(j));
      ExportContourVertices(p, r, kSideOuter, true, run.points);
      ExportPolylineWrite(run, flavour, kKindOuter, origin, static_cast<int>(run.points.size()));
      if (r.contours.innerStatus == 0 || p.outlineOnlyHandling == 1) {
        ExportContourVertices(p, r, kSideInner, true, run.points);
        // The notches are already on the vertices and turn with them. When no grade point lies on
        // the contour the list stays as it is.
        GradePointStart(r, run.points);
        // Turning may have brought a vertex of another entry to the front. The label of the first
        // entry is put back because ExportPolylineWrite picks the layer by the label of the first
        // vertex.
        if (!run.points.empty() && !r.contours.inner.entries.empty())
          std::memcpy(run.points[0].label, r.contours.inner.entries[0].label, 3);
        ExportPolylineWrite(run, flavour, Aama(flavour) ? kAamaInner : int16_t{kTiipInner}, origin,
                            static_cast<int>(run.points.size()));
      }
      // Applies to AAMA pieces with inner line mismatches. Option 0 cuts every size, 1 all but the
      // base size, 2 the sizes with a mismatch of their own, and 3 none. With option 1 and base
      // size 9, the block of size 11 is cut. Grain lines and drills go along with the inner lines.
      const bool cut =
          Aama(flavour) && check.innerLineSetMismatches != 0 && p.innerLineMismatchCount != 0 &&
          (check.innerLineOption == 0 || (check.innerLineOption == 1 && r.size != run.baseSize) ||
           (check.innerLineOption == 2 && r.otherMismatch != 0));
      if (!cut) {
        ExportPieceMarksWrite(run, flavour, piece, static_cast<int>(j));
        ExportInnerLinesWrite(run, flavour, piece, static_cast<int>(j));
      }
      if (Gerber(run, flavour)) {
        const DxfPieceFrame& f = FrameOf(piece);
        PointF a, b;
        // The reference line is written only when the piece's reference has a length and a line
        // can be made from it.
        if (Distance({f.reference[0], f.reference[1]}, {f.reference[2], f.reference[3]}) > kSame &&
            AamaReferenceLine(f, &a, &b)) {
          DxfTextGroupWrite(0, "LINE");
          DxfLayerWrite(kGerberReference);
          PairWrite(run, 10, a, origin);
          PairWrite(run, 11, b, origin);
        }
      }
      DxfTextGroupWrite(0, "ENDBLK");
    }
  }
  run.written.clear();
  run.written.shrink_to_fit();
  DxfTextGroupWrite(0, "ENDSEC");
  // Later code finds the drawing at the size it had before the export.
  store::DrawAttrsCurrent().size = kept;
}

// Writes the file's general texts and then one INSERT for each block. It walks the pieces and
// sizes in the same order as ExportBlocksWrite, because the block records are matched by position.
void ExportEntitiesWrite(ExportRun& run, int16_t flavour) {
  run.frame = 1;
  const ExchangeState& s = Exchange();
  const DxfPieceFrame& first = s.frames[1];
  DxfTextGroupWrite(0, "SECTION");
  DxfTextGroupWrite(2, "ENTITIES");
  const std::tm t = DxfLocalTime();
  const int year = t.tm_year + 1900, month = t.tm_mon + 1;
  static const char* const kUnits[3] = {"METRIC", "INCH", "ENGLISH"};
  // The unit setting counts from 1 and the table from 0; the clamp keeps a stray value inside the
  // table.
  const char* unit = kUnits[std::clamp<int>(O(run).outputUnit, 1, 3) - 1];
  const std::string base = SizeName(run.baseSize);
  std::vector<std::string> texts;
  char line[256] = {};
  // Each text is built in the shared line buffer and must be added before the next one overwrites
  // it.
  auto add = [&] { texts.emplace_back(line); };
  if (!Aama(flavour)) {
    std::snprintf(line, sizeof line, "%s: %s", "DESIGN", run.style);
    add();
    std::snprintf(line, sizeof line, "DATE: %4d/%02d/%02d %02d:%02d", year, month, t.tm_mday,
                  t.tm_hour, t.tm_min);
    add();
    texts.emplace_back("AUTHOR: Orin And Tavik Co., Ltd.");
    std::snprintf(line, sizeof line, "%s: %s", "MASTER SIZE", base.c_str());
    add();
    std::snprintf(line, sizeof line, "UNITS: %s", unit);
    add();
    std::snprintf(line, sizeof line, "VERSION: %.2f", static_cast<double>(O(run).tiipVersion));
    add();
  } else {
    std::snprintf(line, sizeof line, "%s: %s", "STYLE NAME", run.style);
    add();
    std::snprintf(line, sizeof line, "CREATION DATE: %4d/%02d/%02d", year, month, t.tm_mday);
    add();
    std::snprintf(line, sizeof line, "CREATION TIME: %02d:%02d", t.tm_hour, t.tm_min);
    add();
    texts.emplace_back("AUTHOR: Orin And Tavik Co., Ltd.");
    texts.emplace_back("PRODUCT: Quelmar");
    texts.emplace_back("VERSION: 2.20");
    std::snprintf(line, sizeof line, "%s: %s", "SAMPLE SIZE", base.c_str());
    add();
    texts.emplace_back("GRADE RULE TABLE:");
    std::snprintf(line, sizeof line, "UNITS: %s", unit);
    add();
    texts.emplace_back("TOLERANCE: 0.001");
  }
  // The texts climb in steps of 0.3 from the corner of the first frame, so the six TIIP lines end
  // 1.5 above it.
  for (size_t k = 0; k < texts.size(); ++k)
    DxfTextEntityWrite(run, 1, first.box[0], first.box[1] + kHeaderStep * static_cast<float>(k),
                       kTextHeight, 0.0, texts[k].c_str(), kStyle);
  const bool tiip = !Aama(flavour);
  // Placement 1 keeps the pieces as they lie in the drawing and any other value lays them out in
  // rows. This holds for TIIP only; AAMA inserts all its blocks at 0, 0.
  const bool rows = tiip && O(run).gradePlacement != 1;
  float minX = 99999.0f, minY = 99999.0f;
  if (tiip && !rows)
    for (int16_t b = 1; b <= s.blockCount; ++b) {
      // The smallest corner becomes the zero point. Corners at x 120 and 150 give insertions at 0
      // and 30.
      minX = std::min(minX, s.blocks[static_cast<size_t>(b)].insertion[0]);
      minY = std::min(minY, s.blocks[static_cast<size_t>(b)].insertion[1]);
    }
  const float u = Unit();
  float x = 0, y = 0, rowHeight = 0;
  const float gap = 5 * u, limit = 300 * u;
  int k = 0;
  for (const DxfExportPiece& p : run.pieces) {
    if (p.duplicate != 0) continue;
    for (const DxfExportSizeRecord& r : p.sizes) {
      // A record without a name had no block written and must not advance k, or the blocks after
      // it would be matched with the wrong records.
      if (!ExportSizeWritten(run, flavour, r) || r.blockName[0] == 0) continue;
      const DxfBlockRecord& b = s.blocks[static_cast<size_t>(std::min(k + 1, kDxfBlockMax))];
      DxfTextGroupWrite(0, "INSERT");
      DxfLayerWrite(1);
      DxfTextGroupWrite(2, r.blockName);
      DxfRealGroupWrite(50, 0.0);
      float px = 0, py = 0;
      if (tiip && !rows) {
        px = b.insertion[0] - minX;
        py = b.insertion[1] - minY;
      } else if (rows) {
        px = x;
        py = y;
      }
      DxfRealGroupWrite(10, DxfLengthScale(run, px));
      DxfRealGroupWrite(20, DxfLengthScale(run, py));
      if (rows) {
        x += (b.box[2] - b.box[0]) + gap;
        rowHeight = std::max(rowHeight, b.box[3] - b.box[1]);
        // The limit is tested after placing, so the block that passes it still belongs to the row.
        // With a unit factor of 1 and blocks 140 wide and 60 high, three stand at x 0, 145 and
        // 290; x then reaches 435 and the next row starts at y 65.
        if (x > limit) {
          x = 0;
          y += rowHeight + gap;
          rowHeight = 0;
        }
      }
      ++k;
    }
  }
  DxfTextGroupWrite(0, "ENDSEC");
}

}  // namespace exchange
