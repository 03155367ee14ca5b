// The TIIP import; see the header.
//
// Roles of a LINE's first attribute: 3 grain line, 4 mirror line, 9 drill
// cross, 10 circle cross, 11 marked line, anything else a plain line. A
// VERTEX carries its point kind (2 curve point) and notch flag; a POINT of
// role 9 is a drill point.
#include "exchange/tiip/tiip_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "exchange/aama/aama_import.h"
#include "exchange/block_import.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/export_collect.h"
#include "exchange/import_geometry.h"
#include "exchange/import_params.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/par_file.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

constexpr char kTitle[] = "TIIP IMPORT ";
// Roles of a LINE or POINT.
constexpr int16_t kRoleGrain = 3;
// A mirror line is kept twice: BlockBodyRead stores its ends in the block record for
// GrainLineStretch, and LineMake draws it as a plain line.
constexpr int16_t kRoleMirror = 4;
// A drill arrives either as a cross of two LINEs with this role or as a single POINT with it.
// LineMake handles the first form and PointMake the second.
constexpr int16_t kRoleDrill = 9;
constexpr int16_t kRoleCircle = 10;
// Marked lines all start out as partner lines. MarkedLinesSort then decides from their crossings
// which are main lines.
constexpr int16_t kRoleMarked = 11;
// The point kind of a curve point.
constexpr int16_t kKindCurvePoint = 2;
// Piece-text lines stand this many heights apart.
constexpr float kPieceTextPitch = 1.2f;
// Sample lines of the text anchor cross the base this far past each step.
constexpr float kSampleNudge = 0.01f;
// Far points: the start of the crossings' sort and of the shortest span.
constexpr float kFar = 9999.0f;
// The field 2 of an element's role: 1 a line of a pair or a partner line.
constexpr int16_t kRolePart = 1;

// Point kinds the table is given: none (a drill point), a turn point.
constexpr int16_t kPointPlain = 0;
// Both ends of a LINE go into the table with this kind, so a straight line adds two turn points.
constexpr int16_t kPointTurn = 1;

// A point-table mode that takes no point: the table file, the cursor.
int16_t PointTable(int16_t mode, int16_t n = 0) {
  // The result depends on the mode: the saved state for kPointsSave, where 0 is success, and the
  // present position for kPointsCursor.
  return DxfImportPointTable(mode, n, 0, 0, kPointPlain, 0, 0, 0, 0);
}

using Entity = DxfEntity;
using Vertex = DxfVertex;

// Fills the block record from one "keyword: value" text. Text that DxfKeyValue cannot split is
// ignored, and a repeated keyword overwrites the earlier value. The size name also goes into the
// file's size list, taken from the record's copy so that both hold the same name.
void BlockText(DxfBlockRecord& b, const Entity& e) {
  char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
  if (!DxfKeyValue(e.text, key, value)) return;
  DxfBlanksRemove(value);
  switch (DxfKeywordMatch(4, key, {"PIEC", "SIZE", "FABR", "QUAN", "COMM"})) {
    case 1: DxfTextCopy(b.pieceName, value); break;
    case 2:
      DxfTextCopy(b.sizeName, value);
      DxfFileSizeList(kSizeListAdd, b.sizeName);
      break;
    case 3: DxfTextCopy(b.category, value); break;
    case 4: DxfTextCopy(b.quantity, value); break;
    case 5: DxfTextCopy(b.annotation, value); break;
    default: break;
  }
}

// The entities of one block in the reading phase, up to its ENDBLK.
int16_t BlockBodyRead(ImportRun&, int16_t n) {
  DxfBlockRecord& b = Exchange().blocks[static_cast<size_t>(n)];
  std::vector<Vertex> vertices;
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    if (!DxfEntityNameRead(name)) return 1;
    // ENDBLK is the one successful way out, and only if the block's points could be saved under
    // its number. Running out of entities first is a failure.
    if (std::strcmp(name, "ENDBLK") == 0) return PointTable(kPointsSave, n) == 0 ? 0 : 1;
    Entity e;
    int16_t end = kReadDone;
    if (std::strcmp(name, "POLYLINE") == 0) {
      // firstPoint and lastPoint number the first polyline's points from 1, and OutlineOf takes
      // that range as the outline. With 12 points already in the table and a first polyline of 5
      // vertices, they become 13 and 17. The zero tests keep later polylines from moving the
      // range.
      if (b.firstPoint == 0) b.firstPoint = static_cast<int16_t>(DxfPointCount() + 1);
      end = DxfPolylineRead(&e, &vertices);
      if (end == kReadDone) {
        for (const Vertex& v : vertices) {
          if (DxfImportPointTable(kPointsAddAll, 0, v.at.x, v.at.y, v.kind, v.notch, v.length,
                                  v.angle, e.lineType) == kPointsFull)
            return 1;
          DxfBoxGrow(b.box, v.at);
        }
        if (b.lastPoint == 0) b.lastPoint = DxfPointCount();
      }
    } else if (std::strcmp(name, "LINE") == 0) {
      end = DxfEntityRead(&e);
      // A LINE puts exactly two points in the table, whatever its role. LineMake skips two records
      // for it, so the two counts must change together.
      for (const PointF p : {PointF{e.x, e.y}, PointF{e.x2, e.y2}}) {
        if (DxfImportPointTable(kPointsAddAll, 0, p.x, p.y, kPointTurn, 0, 0, 0, e.lineType) ==
            kPointsFull)
          return 1;
        DxfBoxGrow(b.box, p);
      }
      // The mirror line is kept in file coordinates, and GrainLineStretch moves it into the
      // drawing when it needs it. If a block holds several, the last one read counts.
      if (e.attrs[0] == kRoleMirror) {
        const float line[4] = {e.x, e.y, e.x2, e.y2};
        std::memcpy(b.mirrorLine, line, sizeof line);
        b.mirrorFlag = 1;
      }
    } else if (std::strcmp(name, "POINT") == 0) {
      end = DxfEntityRead(&e);
      // A POINT puts one point in the table whatever its role, matching the one record PointMake
      // skips. It does not widen the block's box.
      if (DxfImportPointTable(kPointsAdd, 0, e.x, e.y, kPointPlain, 0, kDxfNone, kDxfNone, 0) ==
          kPointsFull)
        return 1;
    } else if (std::strcmp(name, "TEXT") == 0) {
      // Texts add no points to the table, so TextMake has no record to skip.
      end = DxfEntityRead(&e);
      BlockText(b, e);
    } else {
      end = DxfForeignPass();
    }
    // Any end other than kReadDone gives up the whole block, including one met while passing over
    // an entity of an unknown type.
    if (end != kReadDone) return 1;
  }
}

// ---- creation --------------------------------------------------------------

int16_t Attrs(const ImportRun& run, int16_t lineType, int16_t* attrs) {
  DxfElementAttrs(run.size, kDxfPieceColour, lineType, attrs);
  return 0;
}

// Stores one element in the run's size and returns its number, or 0 if the store failed. A
// non-zero role is written to the element's owner code and the part to its owner field, where
// MarkedLinesSort reads them back. A plain element with role 0 gets neither.
int16_t ElementMake(const ImportRun& run, int16_t kind, float* rec, int16_t lineType, int16_t role,
                    int16_t part) {
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[store::kAttrCount] = {};
  Attrs(run, lineType, attrs);
  int16_t made = 0;
  if (store::ElementStore(1, kind, attrs, rec, aux, &made) != 0 || made == 0) return 0;
  if (role != 0) {
    store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwnerCode, &role);
    store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwner, &part);
  }
  return made;
}

// The line's record begins with its two end points in the order given. MarkedLinesSort and
// GrainLineStretch read the ends back from the same four places.
int16_t LineMakeStored(const ImportRun& run, PointF a, PointF b, int16_t lineType, int16_t role,
                       int16_t part) {
  float rec[store::kElementRecFloats] = {a.x, a.y, b.x, b.y};
  return ElementMake(run, store::kKindLine, rec, lineType, role, part);
}

// Takes the 0 of a failed creation without listing it, so callers can pass a result on unchecked.
void Listed(int16_t element) {
  if (element != 0) DxfCreatedElements(kCreatedAdd, element);
}

// The diameter comes from the import options, not from the length of the cross in the file.
// Without a drillMark hook nothing is made. The hook may yield several elements, and each is
// listed.
void DrillMake(const ImportRun& run, PointF centre) {
  const ExchangeHooks& hooks = ExchangeHooksGet();
  if (!hooks.drillMark) return;
  const float diameter = Exchange().options.drillSize;
  for (const int16_t made :
       DxfMarkMakeInSize(run.size, [&] { return hooks.drillMark(centre, diameter); }))
    Listed(made);
}

// The first pass stores the polyline whole, and the other pass hands the same points to
// DxfCurveSplit. The points are moved into the piece's place first, so both work in drawing
// coordinates.
void PolylineMake(const ImportRun& run, int16_t pass) {
  Entity head;
  std::vector<Vertex> vertices;
  if (DxfPolylineRead(&head, &vertices) != kReadDone) return;
  std::vector<PointF> points;
  points.reserve(vertices.size());
  for (const Vertex& v : vertices) points.push_back(v.at);
  DxfPointsToPiece(run, points.data(), static_cast<int>(points.size()));
  if (pass == 1)
    DxfPolylineStore(run, points.data(), static_cast<int>(points.size()), head.lineType);
  else
    DxfCurveSplit(run, points.data(), static_cast<int>(points.size()), head.lineType);
}

// Makes the elements of a LINE by its role. The first pass makes nothing, but it still has to read
// the entity and move the point cursor.
void LineMake(ImportRun& run, int16_t pass) {
  ExchangeState& s = Exchange();
  Entity e;
  DxfEntityRead(&e);
  DxfPointRecord skipped;
  // Steps over the two points BlockBodyRead stored for this LINE. It stands before the pass test
  // because both passes walk the table; without it the cursor would still be on this line's points
  // at the next entity.
  DxfPointNext(&skipped);
  DxfPointNext(&skipped);
  if (pass == 1) return;
  PointF ends[2] = {{e.x, e.y}, {e.x2, e.y2}};
  DxfPointsToPiece(run, ends, 2);
  const PointF middle{(ends[0].x + ends[1].x) / 2, (ends[0].y + ends[1].y) / 2};
  const int16_t role = e.attrs[0];
  switch (role) {
    case kRoleGrain: {
      const ExchangeHooks& hooks = ExchangeHooksGet();
      if (!hooks.grainLine) return;
      // The number is kept in the block record so GrainLineStretch can lengthen the line at
      // ENDBLK. If the hook makes several elements the last is taken, and a later grain line in
      // the block replaces an earlier one.
      const std::vector<int16_t> made =
          DxfMarkMakeInSize(run.size, [&] { return hooks.grainLine(ends[0], ends[1]); });
      if (!made.empty()) s.blocks[static_cast<size_t>(run.block)].grainLine = made.back();
      return;
    }
    case kRoleDrill:
      // A drill cross is two LINEs. The first only sets the counter, and the second places the
      // mark at its own middle: a second line from (12,18) to (12,22) gives a drill at (12,20).
      // Circle crosses use the same counter, so the two lines of one cross must not be separated
      // by a line of the other role.
      if (run.pairCounter == 0) {
        run.pairCounter = 1;
        return;
      }
      DrillMake(run, middle);
      run.pairCounter = 0;
      return;
    case kRoleCircle: {
      // Both lines of a circle cross are kept as elements, and the second also gives the circle.
      // If it runs from (0,0) to (6,8), its length is 10, so the circle has centre (3,4) and
      // radius 5. The arc gets part 0, which sets it apart from its two lines.
      ++run.pairCounter;
      Listed(LineMakeStored(run, ends[0], ends[1], 0, kRoleCircle, kRolePart));
      if (run.pairCounter < 2) return;
      const float radius = std::hypot(ends[1].x - ends[0].x, ends[1].y - ends[0].y) / 2;
      float rec[store::kElementRecFloats] = {middle.x, middle.y, radius, 0, 0};
      Listed(ElementMake(run, store::kKindArc, rec, 0, kRoleCircle, 0));
      run.pairCounter = 0;
      return;
    }
    case kRoleMarked:
      // Stored as a partner line for now, since whether it is a main line depends on marked lines
      // that may come later in the block.
      Listed(LineMakeStored(run, ends[0], ends[1], 0, kRoleMarked, kRolePart));
      return;
    default: {
      // Here the file's line type is kept, while circle and marked lines are stored with type 0.
      // The mirror line is drawn but left out of the created list, so whatever walks that list
      // does not meet it.
      const int16_t made = LineMakeStored(run, ends[0], ends[1], e.lineType, 0, 0);
      if (role != kRoleMirror) Listed(made);
      return;
    }
  }
}

void PointMake(const ImportRun& run, int16_t pass) {
  Entity e;
  DxfEntityRead(&e);
  DxfPointRecord skipped;
  DxfPointNext(&skipped);
  // A POINT of another role makes nothing, but its record has already been skipped above, which
  // keeps the cursor in step.
  if (pass == 1 || e.attrs[0] != kRoleDrill) return;
  PointF centre{e.x, e.y};
  DxfPointsToPiece(run, &centre, 1);
  DrillMake(run, centre);
}

// A text element of the text at the point: sizes h, angle in degrees, the
// four text settings.
int16_t TextMakeAt(const ImportRun& run, PointF at, float h, float angle, const std::string& text,
                   const int16_t settings[4]) {
  // The height fills three size fields and the angle goes in the eighth. In aux the four settings
  // come first, then the length, then the characters packed two to a short from index 5.
  float rec[store::kElementRecFloats] = {at.x, at.y, h, h, h, 0, 0, angle};
  int16_t aux[store::kElementAuxShorts] = {settings[0], settings[1], settings[2], settings[3]};
  // Longer text is cut at 255 bytes, which take 128 shorts, so aux must have room for at least
  // 133.
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), 255));
  aux[4] = length;
  std::memcpy(aux + 5, text.data(), static_cast<size_t>(length));
  int16_t attrs[store::kAttrCount] = {};
  Attrs(run, 0, attrs);
  int16_t made = 0;
  if (store::ElementStore(1, store::kKindText, attrs, rec, aux, &made) != 0) return 0;
  return made;
}

// Draws only the comment texts of a block, and only if the options ask for file texts. The other
// keywords were already taken into the block record by BlockBodyRead, and PieceTextsMake draws
// them.
void TextMake(const ImportRun& run, int16_t pass) {
  const ExchangeState& s = Exchange();
  Entity e;
  e.angle = 0;
  DxfEntityRead(&e);
  if (pass == 1 || s.options.fileTexts != 1) return;
  char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
  if (!DxfKeyValue(e.text, key, value)) return;
  DxfBlanksRemove(value);
  if (DxfKeywordMatch(4, key, {"COMM"}) != 1 || value[0] == 0) return;
  PointF at{e.x, e.y};
  DxfPointsToPiece(run, &at, 1);
  const int16_t settings[4] = {0, 1, 1, 1};
  // The file's height is scaled like the geometry and then by the user's factor: height 2 at scale
  // 10 with factor 1.5 gives 30.
  TextMakeAt(run, at, e.height * run.scale * s.options.fileTextFactor, e.angle, value, settings);
}

// The points of the block's first polyline, moved into the drawing.
std::vector<PointF> OutlineOf(const ImportRun& run, const DxfBlockRecord& b) {
  std::vector<PointF> out;
  // A block without a polyline has no range and gives an empty outline, which callers must expect.
  if (b.firstPoint <= 0 || b.lastPoint < b.firstPoint) return out;
  // The making passes read the table in sequence from this cursor, so it is put back after the
  // outline is read.
  const int16_t cursor = PointTable(kPointsCursor);
  // Points are numbered from 1 and the next read returns the one after the position sought, so
  // seeking 12 makes point 13 the first read.
  PointTable(kPointsSeek, static_cast<int16_t>(b.firstPoint - 1));
  for (int16_t k = b.firstPoint; k <= b.lastPoint; ++k) {
    DxfPointRecord r;
    DxfPointNext(&r);
    out.push_back({r.x, r.y});
  }
  PointTable(kPointsSeek, cursor);
  DxfPointsToPiece(run, out.data(), static_cast<int>(out.size()));
  return out;
}

// The crossings of the line a-b with the segments of the outline.
void Crossings(PointF a, PointF b, const std::vector<PointF>& outline, std::vector<PointF>* out) {
  geometry::LineEq line;
  // The line a-b is taken as endless in both directions, while a crossing must lie on the
  // outline's segment itself. Crossings are added to what the vector already holds, which
  // GrainLineStretch uses to gather those of two outlines. Only neighbouring points form a side,
  // so the outline must repeat its first point for its closing side to count.
  if (geometry::LineEqFromPoints(a, b, line) != 0) return;
  for (size_t i = 1; i < outline.size(); ++i) {
    geometry::LineEq side;
    if (geometry::LineEqFromPoints(outline[i - 1], outline[i], side) != 0) continue;
    PointF x;
    if (geometry::LineEqIntersect(line, side, x) == 0) continue;
    if (SegmentPointLocate(x, outline[i - 1], outline[i]) != 0) out->push_back(x);
  }
}

// Orders the points nearest first. Measured from a point far out along a line, this is their order
// along that line.
void SortFrom(PointF from, std::vector<PointF>* points) {
  std::stable_sort(points->begin(), points->end(), [from](PointF p, PointF q) {
    return std::hypot(p.x - from.x, p.y - from.y) < std::hypot(q.x - from.x, q.y - from.y);
  });
}

// Where the piece texts stand: the middle of the shortest vertical span
// through the middle of the shortest horizontal span of the outline.
PointF TiipTextAnchorFind(const ImportRun& run, const DxfBlockRecord& b) {
  const std::vector<PointF> outline = OutlineOf(run, b);
  // The box starts inside out, so the first point sets all four sides. This needs coordinates
  // within kFar of zero.
  float box[4] = {kFar, kFar, -kFar, -kFar};
  for (const PointF p : outline) {
    box[0] = std::min(box[0], p.x);
    box[1] = std::min(box[1], p.y);
    box[2] = std::max(box[2], p.x);
    box[3] = std::max(box[3], p.y);
  }
  if (outline.empty()) return {0, 0};
  // The first base is the vertical centre line of the box, from bottom to top.
  PointF base[2] = {{(box[0] + box[2]) / 2, box[1]}, {(box[0] + box[2]) / 2, box[3]}};
  // The first round lays three horizontal lines across the base at its quarter points, and the
  // second lays one vertical line through the middle of the span just chosen. For a box 100 high
  // starting at 0 the step is 25, and the samples run at 25.01, 50.01 and 75.01.
  for (const int n : {3, 1}) {
    const bool horizontal = n == 3;
    const float length = std::hypot(base[1].x - base[0].x, base[1].y - base[0].y);
    const float step = length / static_cast<float>(n + 1);
    // A base of no length has no direction, so an upright one stands in and the division by zero
    // is avoided.
    const PointF dir =
        length > 0 ? PointF{(base[1].x - base[0].x) / length, (base[1].y - base[0].y) / length}
                   : PointF{0, 1};
    float shortest = kFar;
    // If no sample line meets the outline twice, the base stays as it is and the result is still a
    // defined point.
    PointF chosen[2] = {base[0], base[1]};
    for (int k = 1; k <= n; ++k) {
      const float d = static_cast<float>(k) * step + kSampleNudge;
      const PointF at{base[0].x + dir.x * d, base[0].y + dir.y * d};
      const PointF other = horizontal ? PointF{at.x + 1, at.y} : PointF{at.x, at.y + 1};
      std::vector<PointF> crossings;
      Crossings(at, other, outline, &crossings);
      if (crossings.size() < 2) continue;
      // Seen from the far lower left, crossings come left to right on a horizontal line and bottom
      // to top on a vertical one. The loop below relies on this to pair them.
      SortFrom({-kFar, -kFar}, &crossings);
      // Pairs are taken two at a time because a line enters the outline and then leaves it.
      // Crossings at 0, 10, 30 and 40 give the spans 0 to 10 and 30 to 40; the gap from 10 to 30
      // lies outside the piece and is not tried.
      for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const PointF p = crossings[i], q = crossings[i + 1];
        const float span = std::hypot(q.x - p.x, q.y - p.y);
        // Of equal spans the first one found is kept.
        if (span < shortest) {
          shortest = span;
          chosen[0] = p;
          chosen[1] = q;
        }
      }
    }
    base[0] = chosen[0];
    base[1] = chosen[1];
  }
  return {(base[0].x + base[1].x) / 2, (base[0].y + base[1].y) / 2};
}

// Writes up to five lines of piece data, one above another in a fixed order, around the anchor
// found in the outline. The design text comes from the file header rather than the block and is
// not cut at a blank.
void PieceTextsMake(const ImportRun& run, int16_t pass, const DxfBlockRecord& b) {
  const ExchangeState& s = Exchange();
  const DxfImportParams& o = s.options;
  if (pass == 1 || o.pieceTexts != 1) return;
  PointF at = TiipTextAnchorFind(run, b);
  const float h = o.pieceTextHeight * store::UnitScale();
  const float pitch = kPieceTextPitch * h;
  // A block text to its first blank, at most 30 characters.
  auto word = [](const char* text) {
    // The length is bounded because a text may fill its whole field.
    std::string w(text, strnlen(text, kDxfShortText));
    return w.substr(0, w.find(' '));
  };
  const struct {
    const char* keyword;
    std::string value;
    int16_t on;
  } lines[5] = {{"PIECE:", word(b.pieceName), o.pieceNameText},
                {"SIZE:", word(b.sizeName), o.sizeText},
                {"FABRIC:", word(b.category), o.fabricText},
                {"QUANTITY:", word(b.quantity), o.quantityText},
                {"DESIGN:", std::string(s.header[kHeaderStyle]), o.designText}};
  int count = 0;
  for (const auto& l : lines) count += !l.value.empty() && l.on == 1 ? 1 : 0;
  // Shifts the start by half the lines that will show, in whole pitches: with a height of 10 the
  // pitch is 12, and either four or five lines move it by 24.
  at.y -= static_cast<float>(count / 2) * pitch;
  const int16_t settings[4] = {0, 1, 2, 2};
  for (size_t i = 0; i < 5; ++i) {
    // The position moves on before the line is tested, so an empty or switched-off line leaves its
    // place blank.
    if (i > 0) at.y += pitch;
    const auto& l = lines[i];
    if (l.value.empty() || l.on != 1) continue;
    TextMakeAt(run, at, h, 0, (o.keywordText == 1 ? l.keyword : "") + l.value, settings);
  }
}

// A marked line as read back from the store, with its part field at that moment.
struct RoleLine {
  int16_t element;
  PointF a, b;
  int16_t part;
};

// Finds the main lines among the block's marked lines and sets their part to 0; the rest stay
// partner lines. It works through the created list, so it sees only elements that were listed.
void MarkedLinesSort(int16_t pass) {
  if (pass == 1) return;
  std::vector<RoleLine> marked;
  store::ElementScratchBuffers sc;
  for (int i = 0; i < DxfCreatedCount(); ++i) {
    const int16_t n = DxfCreatedAt(i);
    int16_t role = 0, part = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &role);
    if (role != kRoleMarked) continue;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwner, &part);
    int16_t kind = 0;
    // An element that can no longer be read, or is not a line, takes no part in the count.
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind != store::kKindLine)
      continue;
    marked.push_back({n, {sc.rec[0], sc.rec[1]}, {sc.rec[2], sc.rec[3]}, part});
  }
  std::vector<int16_t> mains;
  for (const RoleLine& m : marked) {
    int crossing = 0;
    for (const RoleLine& o : marked) {
      if (o.element == m.element || o.part != kRolePart) continue;
      PointF x;
      if (!DxfLinesCrossing(m.a, m.b, o.a, o.b, &x)) continue;
      // The crossing must lie on both lines, not just on their extensions.
      if (SegmentPointLocate(x, m.a, m.b) != 0 && SegmentPointLocate(x, o.a, o.b) != 0) ++crossing;
    }
    // A main line is crossed by at least two partners. A long line with two short ticks across it
    // counts 2 and becomes main, while each tick counts only 1 and stays a partner.
    if (crossing > 1) mains.push_back(m.element);
  }
  for (int16_t n : mains) {
    int16_t main = 0;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwner, &main);
  }
}

// Lengthens the stored grain line to the outermost crossings of its direction with the outline. It
// does nothing when the option is 2 or the block made no grain line.
void GrainLineStretch(const ImportRun& run, int16_t pass, const DxfBlockRecord& b) {
  const ExchangeState& s = Exchange();
  if (pass == 1 || s.options.tiipOption == 2 || b.grainLine == 0) return;
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (store::ElementGet(1, b.grainLine, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != store::kKindLine)
    return;
  const PointF a{sc.rec[0], sc.rec[1]}, c{sc.rec[2], sc.rec[3]};
  std::vector<PointF> outline = OutlineOf(run, b);
  std::vector<PointF> crossings;
  Crossings(a, c, outline, &crossings);
  // A piece with a mirror line is completed here by mirroring the local copy of its outline and
  // adding that half's crossings to the first ones. The grain line can then reach across the whole
  // piece.
  if (s.options.mirrorOption != 2 && b.mirrorFlag == 1 && !outline.empty()) {
    PointF line[2] = {{b.mirrorLine[0], b.mirrorLine[1]}, {b.mirrorLine[2], b.mirrorLine[3]}};
    // The outline is already in the drawing, so the mirror line has to be brought there before the
    // two are used together.
    DxfPointsToPiece(run, line, 2);
    if (geometry::ElementPointsTransform(geometry::kTransformMirror, geometry::kMirrorAcrossLine,
                                         line[0], line[1], line[0], line[1], store::kKindPolyline,
                                         outline.data(), static_cast<int>(outline.size())) == 0)
      Crossings(a, c, outline, &crossings);
  }
  // A grain line that crosses the outline fewer than twice stays as drawn.
  if (crossings.size() < 2) return;
  const float length = std::hypot(c.x - a.x, c.y - a.y);
  if (length <= 0) return;
  const PointF dir{(c.x - a.x) / length, (c.y - a.y) / length};
  // Sorting from far behind the start puts the first crossing in front, and sorting from far
  // beyond the end puts the last one there. A grain line from (2,5) to (4,5) with crossings at x 0
  // and 10 becomes (0,5) to (10,5). The line keeps its direction.
  SortFrom({a.x - dir.x * kFar, a.y - dir.y * kFar}, &crossings);
  const PointF from = crossings.front();
  SortFrom({a.x + dir.x * kFar, a.y + dir.y * kFar}, &crossings);
  const PointF to = crossings.front();
  sc.rec[0] = from.x;
  sc.rec[1] = from.y;
  sc.rec[2] = to.x;
  sc.rec[3] = to.y;
  int16_t number = b.grainLine;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
}

// Makes the elements of block n in the pass: false when the file is
// malformed there.
bool BlockMake(ImportRun& run, int16_t n, int16_t pass) {
  // This is a reference, not a copy: LineMake sets the grain line number in the block record
  // during the loop, and GrainLineStretch reads it through b at the end.
  const DxfBlockRecord& b = Exchange().blocks[static_cast<size_t>(n)];
  if (!DxfBlockMakeBegin(run, n, n)) return false;
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    if (!DxfEntityNameRead(name)) return false;
    if (std::strcmp(name, "POLYLINE") == 0) {
      PolylineMake(run, pass);
    } else if (std::strcmp(name, "TEXT") == 0) {
      TextMake(run, pass);
    } else if (std::strcmp(name, "LINE") == 0) {
      LineMake(run, pass);
    } else if (std::strcmp(name, "POINT") == 0) {
      PointMake(run, pass);
    } else if (std::strcmp(name, "ENDBLK") == 0) {
      // These steps wait for ENDBLK because they need all of the block's elements: the marked
      // lines are compared with each other, and the grain line must exist before it can be
      // stretched. The sort runs while the marked lines still have the ends they were created
      // with, before DxfCreatedTransform.
      if (pass == 2) {
        PieceTextsMake(run, pass, b);
        MarkedLinesSort(pass);
        DxfCreatedTransform(run);
        GrainLineStretch(run, pass, b);
      }
      return true;
    } else if (DxfForeignPass() != kReadDone) {
      return false;
    }
  }
}

// A TEXT of the ENTITIES section.
void HeaderText(ImportRun& run, char* key, char* value) {
  // Takes one header text by its keyword. The sample size also becomes the file's base size and
  // joins the size list, in case no block names it. Sizes and units lose their blanks, while
  // style, date, author and version keep theirs.
  ExchangeState& s = Exchange();
  switch (DxfKeywordMatch(4, key, {"MASTER", "UNITS", "DESI", "DATE", "AUTH", "VERS"})) {
    case 1:
      DxfBlanksRemove(value);
      DxfFileSizeList(kSizeListAdd, value);
      DxfTextCopy(DxfBaseSizeName(), kDxfFileSizeNameBytes, value);
      DxfTextCopy(s.header[kHeaderSampleSize], value);
      break;
    case 2:
      DxfBlanksRemove(value);
      // The code is the position in the list: 1 for METRIC, 2 for INCH.
      run.unitCode = DxfKeywordMatch(4, value, {"METRIC", "INCH"});
      DxfTextCopy(s.header[kHeaderUnits], value);
      break;
    case 3: DxfTextCopy(s.header[kHeaderStyle], value); break;
    case 4: DxfTextCopy(s.header[kHeaderCreation], value); break;
    case 5: DxfTextCopy(s.header[kHeaderAuthor], value); break;
    case 6: DxfTextCopy(s.header[kHeaderVersion], value); break;
    default: break;
  }
}

void Tell(const std::string& text) {
  ui::MessageBoxShow(store::ScreenWindow(), text, kTitle, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// What the shared DXF import needs to work on this layout: the title, the message names and three
// callbacks. BlockBodyRead collects a block while the file is read, HeaderText takes the header
// texts, and BlockMake creates the elements in each pass.
const DxfImportRoad kRoad = {
    kTitle, "ti_inp5", "ta_block1",   "ti_inp1",  "ti_inp2",
    false,  false,     BlockBodyRead, HeaderText, BlockMake,
};

// A 30-character settings field to its first blank.
std::string FieldWord(const char* field) {
  std::string w(field, strnlen(field, kDxfShortText));
  return w.substr(0, w.find(' '));
}

}  // namespace

// Splits the comment text at its commas into four numbers, an empty or unreadable field giving 0.
// Thus "3,,1.9,-2" gives 3, 0, 1, -2. Missing fields stay 0, a fifth field is ignored, and a null
// text gives four zeros.
void TiipAttributesRead(const char* text, int16_t out[4]) {
  std::fill(out, out + 4, int16_t{0});
  const char* at = text;
  for (int k = 0; k < 4 && at != nullptr; ++k) {
    const char* comma = std::strchr(at, ',');
    const std::string field(at, comma != nullptr ? static_cast<size_t>(comma - at) : strlen(at));
    at = comma != nullptr ? comma + 1 : nullptr;
    size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (field[first] == '+') ++first;
    double value = 0;
    const auto r = std::from_chars(field.data() + first, field.data() + field.size(), value);
    if (r.ec != std::errc{}) continue;
    // Kept within a short: a wild number is no role or kind the reader knows.
    out[k] = static_cast<int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
  }
}

int16_t TiipBlocksRead(ImportRun& run) { return DxfBlocksRead(kRoad, run); }
void TiipEntitiesRead(ImportRun& run) { DxfEntitiesRead(kRoad, run); }

// Shows the header data and returns the button pressed; TiipImportRun treats 2 as a cancel. It
// also sets the version number from the leading digits of the version text, with 0 for text that
// is no number.
int16_t TiipImportInfoShow() {
  const ExchangeState& s = Exchange();
  const char* values[6] = {s.header[kHeaderStyle],      s.header[kHeaderCreation],
                           s.header[kHeaderSampleSize], s.header[kHeaderUnits],
                           s.header[kHeaderAuthor],     s.header[kHeaderVersion]};
  const int16_t button = DxfImportInfoPanel("ti_info1", 3, values);
  TiipVersionNumber() = std::strtof(s.header[kHeaderVersion], nullptr);
  if (!std::isfinite(TiipVersionNumber())) TiipVersionNumber() = 0;
  return button;
}

int16_t TiipImportRead(ImportRun& run, const char* path) {
  return DxfImportFileRead(kRoad, run, path);
}
int16_t TiipImportMake(ImportRun& run, bool tell) { return DxfImportBlocksMake(kRoad, run, tell); }

std::string TiipConverterOutputPath(const DxfImportParams& p) {
  const std::string name = FieldWord(p.converter3), folder = FieldWord(p.folder);
  // An empty result means no converter file is named in the settings, and the caller reports that.
  if (name.empty()) return {};
  char path[store::kPathMax] = {};
  store::PathBuild(name.c_str(), folder.c_str(), ".dxf", path);
  return platform::NativePath(path);
}

// Runs a whole import, either from a file the user picks or from the converter's output file. It
// returns 0 only if the parameter screen is not accepted; after that it returns 1, also when the
// import is abandoned or fails.
int16_t TiipImportRun(int16_t mode) {
  const bool dialog = mode == kTiipFromDialog;
  const int16_t variant = dialog ? kVariantTiip : kVariantConverter;
  DxfExchangeReset(kResetAll);
  if (DxfImportParamScreen(variant, kParamsApply, nullptr) != 0) return 0;
  // Reading adds sizes to this list from both blocks and header, so it must be empty before the
  // file is opened.
  DxfFileSizeList(kSizeListEmpty, nullptr);
  std::string path;
  if (dialog) {
    if (DxfFileDialog(variant, &path) != 0) return 1;
  } else {
    path = TiipConverterOutputPath(Exchange().options);
    if (path.empty()) {
      Tell(ExchangeText("ti_conv4"));
      return 1;
    }
  }
  PointF placement;
  // The placement is asked for before anything is read, so giving up here leaves no import files
  // to close.
  if (!ExchangePointAsk(ExchangeLine("ti_inp3", 1), &placement)) return 1;
  ImportRun run;
  run.placement[0] = placement.x;
  run.placement[1] = placement.y;
  if (TiipImportRead(run, path.c_str()) != 0) return 1;
  // The info panel belongs to the dialog road only. On a cancel the file has already been read but
  // nothing made, so the view is redrawn and the import files are closed.
  if (dialog && TiipImportInfoShow() == 2) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    DxfImportFilesClose();
    return 1;
  }
  TiipImportMake(run, dialog);
  return 1;
}

}  // namespace exchange
