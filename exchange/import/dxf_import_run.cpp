// The generic DXF import: the command, the assembly of pieces and the
// making of elements; see the header.
#include "exchange/import/dxf_import_run.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "exchange/block_import.h"
#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/export_collect.h"
#include "exchange/import_geometry.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace exchange {

namespace ui = platform::ui;

namespace {

// INSERTs nest at most this deep; deeper ones (and cycles) are cut.
constexpr int kInsertDepthMax = 16;
// Colours of what the import makes.
constexpr int16_t kColourPlain = 7;
// Colour of boundary and inner contours when the options ask for cutting them; arcs and circles on
// layer 11 get it whatever the options say.
constexpr int16_t kColourCut = 3;
// Colour of the check shapes, which CheckShape stores beside the real elements.
constexpr int16_t kColourCheck = 4;
// Sizes the elements of a file go to.
constexpr int32_t kSizeFirst = 1;
// Sizes outside 1 to 100 are turned away by Entity and Labels, which leaves the numbers above free
// for the check shapes.
constexpr int32_t kSizeLast = 100;
// Check shapes go to the element's size plus 100: those of size 7 land in size 107, so the check
// sizes run from 101 to 200 and never mix with real ones.
constexpr int16_t kCheckSizeOffset = 100;
// Areas the import adds at most.
constexpr int kAreasMax = 120;
// AreaTableAccess: the frames of the named areas shown.
constexpr int16_t kAreaFramesShow = 5;
// Owner code of the import's notch marks.
constexpr int16_t kOwnerNotch = 33;

// Degrees in one radian, about 57.3. Multiplying turns radians into degrees, dividing turns
// degrees into radians.
constexpr double kDeg = 180.0 / std::numbers::pi;

// One value for the whole program, handed out by reference through DxfExportNotchLength.
double g_notchLength = 0.0;

// The angles of the records and options are in degrees; the math library wants radians.
double Rad(double degrees) { return degrees / kDeg; }

// The point turned by a degrees about (0, 0), then moved by the offset.
DxfInPoint Placed(const DxfInPoint& p, double ox, double oy, double a) {
  // The copy keeps kind, notch and grade data; only the position changes. Turning comes before
  // moving: (1, 0) turned by 90 degrees with offset (10, 5) gives (10, 6).
  DxfInPoint q = p;
  const double c = std::cos(Rad(a)), s = std::sin(Rad(a));
  q.x = p.x * c - p.y * s + ox;
  q.y = p.x * s + p.y * c + oy;
  return q;
}

// Resolves the INSERTs of a plain file. Place calls itself for the records of an inserted block,
// adding up offsets and angles on the way down, until what is left are records in drawing
// coordinates.
class Placer {
 public:
  // Keeps a reference, so the tables must outlive the placer; Place appends to their ENTITIES list
  // and counts cut INSERTs there.
  explicit Placer(DxfInTables& t) : t_(t) {}

  // Places record r (transformed by offset and angle) into the box; mode
  // 0 also appends the copy to the ENTITIES list.
  void Place(bool append, const DxfInEntity& r, const std::string& layer, double ox, double oy,
             double a, DxfInBox* box, int depth) {
    // An INSERT is never measured or appended itself; it only stands for the records of its block.
    if (r.kind == kEntInsert) {
      int found = -1;
      for (size_t i = 0; i < t_.blocks.size() && found < 0; ++i)
        if (t_.blocks[i].name == r.text && t_.blocks[i].selected != 0) found = static_cast<int>(i);
      // A block that is missing or not selected, or an INSERT without a point, yields nothing and
      // isn't counted as cut.
      if (found < 0 || r.points.empty()) return;
      // A block that inserts itself, directly or through another, and
      // nesting beyond the limit stop here.
      if (depth >= kInsertDepthMax || open_.count(found) != 0) {
        ++t_.leftOut.insertsCut;
        return;
      }
      // The insertion point lies in the coordinates of the surrounding block, so it goes through
      // that block's offset and angle before it becomes the offset for the records inside.
      const DxfInPoint at = Placed(r.points[0], ox, oy, a);
      // open_ holds the blocks on the current path from the top INSERT down. Finding a block in it
      // again means a cycle.
      open_.insert(found);
      // The block's records are copied first: appending to the ENTITIES
      // list must not move what is being walked.
      const std::vector<DxfInEntity> records = t_.blocks[static_cast<size_t>(found)].list.records;
      for (const DxfInEntity& e : records) {
        // An inserted record on layer "0" takes the INSERT's layer; others
        // keep their own.
        const std::string& l = e.layer == "0" || e.layer.empty() ? layer : e.layer;
        // Rotations add up: an INSERT turned by 60 degrees inside a block turned by 30 places its
        // records at 90. Records from inside a block are appended at any depth, since the ENTITIES
        // list doesn't hold them yet.
        Place(true, e, l, at.x, at.y, a + r.size, box, depth + 1);
      }
      // Taken off the path again, so that a second INSERT of the same block beside the first is
      // placed normally and not mistaken for a cycle.
      open_.erase(found);
      return;
    }
    // The comparison relies on the order of DxfInEntityKind, where the drawable kinds run from ARC
    // to TEXT. ENDBLK, ENDSEC, SEQEND, VERTEX and kEntNone fall out here.
    if (r.kind < kEntArc || r.kind > kEntText) return;
    DxfInEntity copy = r;
    // Only the first point of a text counts for the box. The shortened list is for measuring; the
    // full one is put back below before the copy is appended.
    if (r.kind == kEntText) copy.points.resize(std::min<size_t>(copy.points.size(), 1));
    for (DxfInPoint& p : copy.points) {
      p = Placed(p, ox, oy, a);
      box->Add(p.x, p.y);
    }
    // A record that stands in the ENTITIES list itself is only measured. It is there already, so
    // appending it would draw it twice.
    if (!append) return;
    if (r.kind == kEntText) {
      copy.points = r.points;
      for (DxfInPoint& p : copy.points) p = Placed(p, ox, oy, a);
      copy.angle1 += a;
    }
    // Equal start and end angles mark a full circle, which looks the same after turning; only a
    // real arc has both angles moved.
    if ((r.kind == kEntArc || r.kind == kEntCircle) && std::fabs(r.angle2 - r.angle1) > 0.0001)
      copy.angle1 += a, copy.angle2 += a;
    copy.layer = layer;
    // May move the storage of the ENTITIES list, so no reference into that list can be used after
    // a call that appends.
    t_.entities.records.push_back(std::move(copy));
  }

 private:
  DxfInTables& t_;
  std::set<int> open_;
};

// ---- element making ---------------------------------------------------------

struct Maker {
  // The fields are filled by position in DxfInElementsMake (tables, options, scale, u), so their
  // order matters. scale turns file lengths into drawing lengths; u is the drawing's own unit, by
  // which fixed tolerances and default lengths are multiplied.
  DxfInTables& t;
  const DxfInOptions& o;
  double scale = 1.0;
  double u = 1.0;
  // The lines of a circle read since the last pair was completed: a pair
  // may span two blocks, so it counts over the whole making.
  int16_t pairs = 0;

  // The one way to the element store for everything but the single check point. Returns the new
  // element's number, or 0 when the store refused it; callers that do nothing with the result
  // simply go on with the next element. listed decides whether the element joins the list of
  // created elements.
  int16_t Store(int16_t kind, int16_t size, int16_t colour, int16_t lineStyle, float* rec,
                int16_t* aux, bool listed) {
    int16_t attrs[store::kAttrCount] = {size, colour, 1, lineStyle, 0, 0};
    int16_t made = 0;
    if (store::ElementStore(1, kind, attrs, rec, aux, &made) != 0) return 0;
    if (listed && made != 0) DxfCreatedElements(kCreatedAdd, made);
    return made;
  }

  // Reads the line type name as a whole number from 0 to 255. "0" gives style 1, "1" gives 2, and
  // from "2" on the number stands for itself. An empty name, one with other characters such as
  // "CONTINUOUS", or "300" gives style 1.
  static int16_t LineStyleOf(const DxfInEntity& r) {
    if (r.lineType.empty()) return 1;
    char* end = nullptr;
    const long v = std::strtol(r.lineType.c_str(), &end, 10);
    if (end == r.lineType.c_str() || *end != 0 || v < 0 || v > 255) return 1;
    return v == 0 ? 1 : v == 1 ? 2 : static_cast<int16_t>(v);
  }
  // The number a layer name begins with, or -1 when it begins with none: "14" gives 14, "1A" gives
  // 1, "ABC" gives -1. In AAMA files this number is the role of the record, such as 1 for the
  // boundary.
  static int LayerNumber(const DxfInEntity& r) {
    char* end = nullptr;
    const long v = std::strtol(r.layer.c_str(), &end, 10);
    return end == r.layer.c_str() ? -1 : static_cast<int>(v);
  }

  // Stores the points as they were read, before thinning and curve making, so the result can be
  // compared with them. These elements are not put on the list of created elements.
  void CheckShape(int16_t size, const std::vector<DxfInPoint>& pts, bool point) {
    const auto s = static_cast<int16_t>(size + kCheckSizeOffset);
    if (point && pts.size() == 1) {
      float rec[store::kElementRecFloats] = {static_cast<float>(pts[0].x),
                                             static_cast<float>(pts[0].y)};
      int16_t aux[store::kElementAuxShorts] = {};
      int16_t attrs[store::kAttrCount] = {s, kColourCheck, 3, 1, 0, 0};
      int16_t made = 0;
      store::ElementStore(1, store::kKindPoint, attrs, rec, aux, &made);
      return;
    }
    const size_t run = store::kCurveMaxPoints;
    // Long point lists are split into polylines of at most kCurveMaxPoints points. Neighbouring
    // parts share a point, hence the step of one less than the limit: with a limit of 5, nine
    // points give 0 to 4 and 4 to 8, without a gap.
    for (size_t first = 0; first + 1 < pts.size(); first += run - 1) {
      const size_t last = std::min(first + run - 1, pts.size() - 1);
      float rec[store::kElementRecFloats] = {};
      int16_t count = 0;
      for (size_t i = first; i <= last; ++i, ++count) {
        rec[2 * count] = static_cast<float>(pts[i].x);
        rec[2 * count + 1] = static_cast<float>(pts[i].y);
      }
      int16_t aux[store::kElementAuxShorts] = {count};
      Store(store::kKindPolyline, s, kColourCheck, 1, rec, aux, false);
    }
  }

  // Expects points already in drawing coordinates. listed is false only for a line that must stay
  // off the list of created elements.
  void Line(int16_t size, int16_t colour, int16_t style, const DxfInPoint& a, const DxfInPoint& b,
            bool listed = true) {
    float rec[store::kElementRecFloats] = {static_cast<float>(a.x), static_cast<float>(a.y),
                                           static_cast<float>(b.x), static_cast<float>(b.y)};
    int16_t aux[store::kElementAuxShorts] = {};
    Store(store::kKindLine, size, colour, style, rec, aux, listed);
  }

  // Makes the mark for point i if it carries a notch. The point has been scaled by Entity already,
  // but its notch length is still in file units and is scaled here.
  void Notch(int16_t size, const DxfInEntity& r, size_t i) {
    const DxfInPoint& p = r.points[i];
    if (p.notch == 0) return;
    // Half a unit is the fallback. It also serves a negative length, which fails the test below
    // and tells only the shape; a fixed length from the options goes before both and is taken
    // without scaling.
    double length = 0.5 * u;
    if (o.fixedNotch)
      length = o.notchLength;
    else if (p.notchLength * scale >= 0.0001)
      length = p.notchLength * scale;
    DxfInPoint e = p;
    e.x = p.x + length * std::cos(Rad(p.notchDirection));
    e.y = p.y + length * std::sin(Rad(p.notchDirection));
    if (o.checkShapes) CheckShape(size, {p, e}, false);
    // The record holds the start, the end, then the start once more and a zero.
    float rec[store::kElementRecFloats] = {};
    const float body[7] = {static_cast<float>(p.x),
                           static_cast<float>(p.y),
                           static_cast<float>(e.x),
                           static_cast<float>(e.y),
                           static_cast<float>(p.x),
                           static_cast<float>(p.y),
                           0.0f};
    std::memcpy(rec, body, sizeof body);
    // A head outside 1 to 3 counts as no head, and then the value after it in aux is 0 too.
    const int16_t head = o.notchHead >= 1 && o.notchHead <= 3 ? o.notchHead : int16_t{0};
    // The sign and the second length choose the shape: a negative length gives 2, otherwise a
    // second length above 0.0001 gives 3, and a plain notch is 0.
    const int16_t shape = p.notchLength < 0 ? 2 : p.notchSecond > 0.0001 ? 3 : 0;
    int16_t aux[store::kElementAuxShorts] = {head, static_cast<int16_t>(head != 0 ? 2 : 0), shape};
    // Stored unlisted, because the owner code has to be written first; the mark joins the created
    // elements only once it carries the code.
    const int16_t made = Store(store::kKindNotchMark, size, kColourPlain, 1, rec, aux, false);
    if (made == 0) return;
    int16_t owner = kOwnerNotch;
    store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwnerCode, &owner);
    DxfCreatedElements(kCreatedAdd, made);
  }

  void Polyline(int16_t size, DxfInEntity& r);

  // The part-information texts of a placed block, centred in its place.
  void Labels(const DxfInBox& place, const DxfInBlock& b, int32_t sizeNumber) {
    // Runs after the block's records have been made, since place reaches its full extent only
    // through them.
    if (!o.partInfo) return;
    const bool tiip = t.kind == kDxfInTiip;
    std::vector<std::string> lines;
    // With titles on, a line reads "PIECE: name", otherwise just the name. TIIP and AAMA use
    // different labels for the same fact.
    auto add = [&](const char* label, const std::string& value) {
      lines.push_back(o.titles ? std::string(label) + ": " + value : value);
    };
    if (o.designLine && !t.header.design.empty())
      add(tiip ? "DESIGN" : "STYLE NAME", t.header.design);
    if (o.pieceLine && b.list.piece >= 0)
      add(tiip ? "PIECE" : "PIECE NAME", t.pieces.items[static_cast<size_t>(b.list.piece)].name);
    // The text holds the single character "&", not the number of the size.
    if (o.sizeLine && sizeNumber >= kSizeFirst && sizeNumber <= kSizeLast) add("SIZE", "&");
    if (o.fabricLine && b.list.fabric >= 0)
      add(tiip ? "FABRIC" : "CATEGORY", t.fabrics.items[static_cast<size_t>(b.list.fabric)].name);
    if (o.quantityLine && b.list.quantity > 0) add("QUANTITY", std::to_string(b.list.quantity));
    if (lines.empty() || sizeNumber < kSizeFirst || sizeNumber > kSizeLast) return;
    const double n = static_cast<double>(lines.size());
    double h = o.textHeight * u, pitch = 1.2 * h;
    const double boxHeight = b.box[3] - b.box[1];
    if (n * pitch > 0.75 * boxHeight) {
      pitch = boxHeight / 3 / n;
      h = pitch / 1.2;
    }
    // The lines are centred around the middle of the placed box, the first one on top. Three lines
    // at a pitch of 12 around a middle of 100 stand at 112, 100 and 88.
    const double x = (place.v[0] + place.v[2]) / 2;
    double y = (place.v[1] + place.v[3] + (n - 1) * pitch) / 2;
    for (const std::string& line : lines) {
      TextStore(static_cast<int16_t>(sizeNumber), x, y, h, 0.0, 2, 2, line);
      y -= pitch;
    }
  }

  void TextStore(int16_t size, double x, double y, double h, double angle, int16_t just,
                 int16_t align, const std::string& text) {
    // The record takes the height three times, and the angle comes last.
    const auto hf = static_cast<float>(h);
    float rec[store::kElementRecFloats] = {
        static_cast<float>(x), static_cast<float>(y), hf, hf, hf, 0, 0, static_cast<float>(angle)};
    int16_t aux[store::kElementAuxShorts] = {0, 1, just, align};
    // The text is cut to 255 bytes. Its length goes before the bytes, which are packed two to a
    // short from aux[5] on without a closing zero, so aux needs room for at least 133 shorts.
    const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), 255));
    aux[4] = length;
    std::memcpy(aux + 5, text.data(), static_cast<size_t>(length));
    Store(store::kKindText, size, kColourPlain, 1, rec, aux, true);
  }
  void Entity(const DxfInBox& placement, double ax, double ay, int32_t size, DxfInEntity& r,
              DxfInBox* grow);
};

// A plain polyline's points made ready for the runs: bulges become points
// on their arcs, very short segments go, long ones may be straight.
void PlainPrepare(DxfInEntity& r, const DxfInOptions& o, double u) {
  // From here on the kinds of a plain polyline steer RunFind: 1 lets a run pass through the point,
  // 0 ends it there, and -1 marks a point to leave out.
  const size_t n = r.points.size();
  std::vector<DxfInPoint> out;
  // A point yields at most itself and three points on its arc.
  out.reserve(4 * n);
  auto dist = [](const DxfInPoint& a, const DxfInPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    DxfInPoint p = r.points[i];
    const DxfInPoint& q = r.points[i + 1];
    const double d = dist(p, q);
    // Of two equal points inside the polyline the first is left out and the second stands for
    // both.
    if (d < 0.0001 && i > 0) continue;
    // At the start it is the other way round: the first point stays, since it begins the outline,
    // and the extra step of i passes over its double.
    if (d < 0.0001 && i == 0) {
      p.kind = 1;
      if (n > 2 && dist(p, r.points[2]) <= 0.02 * u) p.kind = -1;
      out.push_back(p);
      ++i;
      continue;
    }
    const bool bulged = r.points[i].kind == 1 && r.points[i].bulge != 0.0;
    p.kind = 1;
    if (bulged) {
      // An arc with a chord this short gets no points of its own; below 0.02 units its starting
      // point is marked to be left out too.
      if (d < 0.05 * u) {
        if (d <= 0.02 * u) p.kind = -1;
        out.push_back(p);
        continue;
      }
      out.push_back(p);
      // A bulge is the tangent of a quarter of the arc's angle, so t is that quarter and the chord
      // spans 2t on each side of the middle. With bulge 1 and a chord of 2, t is 45 degrees, the
      // radius is 1 and the centre lies on the middle of the chord.
      const double t = std::atan(r.points[i].bulge);
      const double radius = d / (2 * std::sin(2 * t));
      // Distance of the centre from the chord, as a fraction of the chord's length. Rounding can
      // push the difference just below zero for a half circle, hence the lower limit.
      double h = std::sqrt(std::max(0.0, radius * radius - d * d / 4)) / d;
      if (r.points[i].bulge > 0) h = -h;
      const double cx = (p.x + q.x) / 2 + (q.y - p.y) * h;
      const double cy = (p.y + q.y) / 2 - (q.x - p.x) * h;
      const double step = t * kDeg;
      // step is a quarter of the arc's angle, so arcs under 20 degrees stay a straight segment.
      // Others get points at one, two and three quarters; for the half circle of bulge 1 these are
      // 45, 90 and 135 degrees from the start.
      if (std::fabs(step) >= 5) {
        for (int k = 1; k <= 3; ++k) {
          const double a = Rad(step * k);
          DxfInPoint m = p;
          m.x = cx + (p.x - cx) * std::cos(a) - (p.y - cy) * std::sin(a);
          m.y = cy + (p.x - cx) * std::sin(a) + (p.y - cy) * std::cos(a);
          m.kind = 1;
          // The arc point began as a copy of p; without this the notch of p would be made again at
          // each arc point.
          m.notch = 0;
          if (dist(m, out.back()) > 0.02 * u) out.push_back(m);
        }
      }
      continue;
    }
    // A segment longer than the least line length becomes a straight line: kind 0 at its start
    // makes RunFind end the run at the very next point.
    if (o.lineJoining && d > o.minLineLength) {
      p.kind = 0;
    } else if (d <= 0.02 * u) {
      // In a chain of very short segments, the distance is measured to the last point that was
      // kept, not to the dropped one before. Otherwise the whole chain would vanish. With points
      // 0.015 apart and u = 1, every second one survives.
      if (!out.empty() && out.back().kind == -1) {
        const auto kept = std::find_if(out.rbegin(), out.rend(),
                                       [](const DxfInPoint& k) { return k.kind != -1; });
        if (kept != out.rend() && dist(p, *kept) <= 0.02 * u) p.kind = -1;
      } else {
        p.kind = -1;
      }
    }
    out.push_back(p);
  }
  if (n > 0) {
    // The last point is always kept and ends the last run, however short the segment before it.
    DxfInPoint last = r.points[n - 1];
    last.kind = 0;
    out.push_back(last);
  }
  r.points = std::move(out);
}

// Where the run from a ends, and how many points it counts.
size_t RunFind(size_t a, DxfInEntity& r, bool plain, const DxfInOptions& o, double u, int* count) {
  // Walks on from a until something ends the run and returns that index, which is greater than a.
  // On the way it marks points that add nothing with -1. a must lie before the last point.
  std::vector<DxfInPoint>& p = r.points;
  // K is the kind that ends a run. It differs because plain points use 0 for an end, while TIIP
  // and AAMA points use 1 for a turn.
  const int K = plain ? 0 : 1;
  const size_t last = p.size() - 1;
  size_t j = a + 1;
  *count = 2;
  if ((plain && p[a].kind == 0) || p[j].kind == K || j == last) return j;
  *count = p[a].kind > 0 ? 2 : 1;
  // prev is the last point that counts, not simply the one before j: points that get dropped don't
  // move it.
  DxfInPoint prev = p[a];
  for (;;) {
    if (j >= last) return last;
    if (p[j].kind == 1 - K) ++*count;
    if (p[j].kind == K) return j;
    const DxfInPoint& cur = p[j];
    const DxfInPoint& next = p[j + 1];
    if (p[j].kind == -1) {
      ++j;
      continue;
    }
    const double d = std::hypot(cur.x - prev.x, cur.y - prev.y);
    // A point nearly on top of the previous one is dropped, unless it carries a notch, whose mark
    // would be lost with it. The count taken above is given back.
    if (cur.notch == 0 && d <= 0.02 * u) {
      p[j].kind = -1;
      --*count;
      ++j;
      continue;
    }
    // The far end of a long segment becomes the end of this run, and the next run begins there.
    if (o.lineJoining && d > o.minLineLength) {
      p[j].kind = K;
      return j;
    }
    const double lx = next.x - prev.x, ly = next.y - prev.y;
    const double ll = std::hypot(lx, ly);
    // The next point falls back onto prev, so the line between them has no direction and the tests
    // below could not divide by its length.
    if (ll < 0.0001) return j;
    if (plain) {
      // The change of direction at the point, brought into the range from -180 to 180 degrees:
      // from 170 to -170 degrees is a turn of 20, not of -340. Plain files don't mark corners, so
      // a turn above the judging angle is taken for one.
      double turn =
          std::atan2(next.y - cur.y, next.x - cur.x) - std::atan2(cur.y - prev.y, cur.x - prev.x);
      while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
      while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
      if (std::fabs(turn) > Rad(o.judgeAngle)) return j;
    }
    // The angle between the way to this point and the way to the next one. When it is practically
    // zero the point lies on the straight line and is dropped, again unless it has a notch.
    double off = std::atan2(cur.y - prev.y, cur.x - prev.x) - std::atan2(ly, lx);
    while (off > std::numbers::pi) off -= 2 * std::numbers::pi;
    while (off < -std::numbers::pi) off += 2 * std::numbers::pi;
    if (cur.notch == 0 && std::fabs(off) < 0.0001) {
      p[j].kind = -1;
      --*count;
      ++j;
      continue;
    }
    // Distance of the point from the line between prev and next: for (0, 0), (5, 2) and (10, 0) it
    // is 20 / 10 = 2. With line joining on, more than the curve tolerance ends the run.
    const double dist = std::fabs((cur.x - prev.x) * ly - (cur.y - prev.y) * lx) / ll;
    if (o.lineJoining && dist > o.curveTolerance) return j;
    // Only plain runs stop at the limit here. Runs of TIIP and AAMA files may grow longer and are
    // thinned in Polyline afterwards.
    if (plain && *count >= store::kCurveMaxPoints) return j;
    prev = cur;
    ++j;
  }
}

// Splits the polyline into runs and stores each as a line or a curve, with the notches of its
// points. It works on the points in place and changes their kinds, so a record goes through here
// once.
void Maker::Polyline(int16_t size, DxfInEntity& r) {
  const bool plain = t.kind == kDxfInPlain;
  if (plain) PlainPrepare(r, o, u);
  // Tested after the preparation, which can leave fewer points than were read.
  if (r.points.size() < 2) return;
  if (o.checkShapes) CheckShape(size, r.points, false);
  int16_t colour = kColourPlain;
  // What the line is in the piece: the TIIP type or the AAMA layer number. A plain file has no
  // roles, so the cut and finish colours don't apply to it.
  const int role = t.kind == kDxfInTiip ? r.tiipType : t.kind == kDxfInAama ? LayerNumber(r) : 0;
  const bool tiip = t.kind == kDxfInTiip;
  if (o.boundaryCut && role == 1 && !plain) colour = kColourCut;
  // Finish lines have type 2 in TIIP and layer 14 in AAMA; inner contours, below, have type 6 and
  // layer 11.
  if (!plain && role == (tiip ? 2 : 14)) colour = static_cast<int16_t>(o.finishColour + 1);
  if (o.innerCut && !plain && role == (tiip ? 6 : 11)) colour = kColourCut;
  const int16_t style = LineStyleOf(r);
  const size_t last = r.points.size() - 1;
  // The next run begins at the point where the last one ended, which keeps the outline closed
  // between elements.
  for (size_t a = 0; a < last;) {
    int count = 0;
    size_t b = RunFind(a, r, plain, o, u, &count);
    if (!plain) {
      // Thinning of long runs: the points nearest their neighbours' line go
      // first; a run still too long is cut at its 15th point.
      auto kept = [&] {
        std::vector<size_t> k;
        for (size_t i = a; i <= b; ++i)
          if (i == a || i == b || r.points[i].kind != -1) k.push_back(i);
        return k;
      };
      for (;;) {
        std::vector<size_t> k = kept();
        if (k.size() < static_cast<size_t>(store::kCurveMaxPoints)) break;
        // Only a point closer than this to the line through its neighbours may go; points with a
        // notch never do.
        double best = 0.003;
        // 0 can stand for "none found", because candidates lie after the start of the run and so
        // have an index of at least 1.
        size_t drop = 0;
        for (size_t m = 1; m + 1 < k.size(); ++m) {
          const DxfInPoint &p0 = r.points[k[m - 1]], &p1 = r.points[k[m]], &p2 = r.points[k[m + 1]];
          if (p1.notch != 0) continue;
          const double lx = p2.x - p0.x, ly = p2.y - p0.y, ll = std::hypot(lx, ly);
          if (ll < 0.0001) continue;
          const double dev = std::fabs((p1.x - p0.x) * ly - (p1.y - p0.y) * lx) / ll;
          if (dev < best) best = dev, drop = k[m];
        }
        if (drop == 0) {
          // Nothing is straight enough to drop, so the run ends at the last point that fits into
          // one curve and the loop goes on from there.
          b = k[static_cast<size_t>(store::kCurveMaxPoints) - 1];
          r.points[b].kind = 1;
          break;
        }
        // One point goes per round, and the list is built anew, because dropping it changes the
        // neighbours by which the next ones are judged.
        r.points[drop].kind = -1;
      }
    }
    if (b == a + 1) {
      Line(size, colour, style, r.points[a], r.points[b]);
      Notch(size, r, a);
    } else {
      std::vector<size_t> keep = {a};
      Notch(size, r, a);
      const size_t from = r.points[a].kind == -1 ? a + 2 : a + 1;
      for (size_t i = from; i < b; ++i) {
        // A second filter against points too close together. It measures from the last point
        // taken, as dropped points may have brought others next to each other.
        const DxfInPoint& k = r.points[keep.back()];
        if (r.points[i].kind == -1 ||
            std::hypot(r.points[i].x - k.x, r.points[i].y - k.y) <= 0.02 * u)
          continue;
        keep.push_back(i);
        Notch(size, r, i);
      }
      const DxfInPoint& kb = r.points[keep.back()];
      // The end of the run must be kept, as the next run starts at it. A point right before it
      // gives way instead, but never the run's start.
      if (keep.size() >= 2 && std::hypot(r.points[b].x - kb.x, r.points[b].y - kb.y) <= 0.02 * u)
        keep.back() = b;
      else
        keep.push_back(b);
      // The notch of an end inside the polyline is made by the run that begins there; only the
      // last point has no such run.
      if (b == last) Notch(size, r, b);
      // Two remaining points are stored as a line, not as a curve.
      if (keep.size() == 2) {
        Line(size, colour, style, r.points[keep[0]], r.points[keep[1]]);
      } else {
        float rec[store::kElementRecFloats] = {};
        const size_t n = std::min<size_t>(keep.size(), store::kCurveMaxPoints);
        for (size_t i = 0; i < n; ++i) {
          rec[2 * i] = static_cast<float>(r.points[keep[i]].x);
          rec[2 * i + 1] = static_cast<float>(r.points[keep[i]].y);
        }
        int16_t aux[store::kElementAuxShorts] = {static_cast<int16_t>(n)};
        Store(store::kKindCurve, size, colour, style, rec, aux, false);
      }
    }
    a = b;
  }
}

void Maker::Entity(const DxfInBox& placement, double ax, double ay, int32_t sizeNumber,
                   DxfInEntity& r, DxfInBox* grow) {
  // Size 0 means not to be imported, so this is also where unchosen sizes drop out.
  if (sizeNumber < kSizeFirst || sizeNumber > kSizeLast || r.points.empty()) return;
  const auto size = static_cast<int16_t>(sizeNumber);
  const double bx = placement.v[0], by = placement.v[1];
  DxfInBox made;
  for (DxfInPoint& p : r.points) {
    // Moves the points from the file into the drawing, in place, so calling this twice for one
    // record would scale it twice. With the box corner at (10, 10), a scale of 0.1 and a placement
    // at (100, 50), the point (30, 20) lands at (102, 51).
    p.x = bx + (p.x - ax) * scale;
    p.y = by + (p.y - ay) * scale;
    made.Add(p.x, p.y);
  }
  const bool plain = t.kind == kDxfInPlain;
  const bool tiip = t.kind == kDxfInTiip;
  const int layer = LayerNumber(r);
  const int role = tiip ? r.tiipType : layer;
  switch (r.kind) {
    case kEntArc:
    case kEntCircle: {
      // Centre, radius and the two angles; a full circle is told by two zero angles. Unlike the
      // points, the radius has not been scaled yet.
      const bool circle = r.kind == kEntCircle;
      float rec[store::kElementRecFloats] = {
          static_cast<float>(r.points[0].x), static_cast<float>(r.points[0].y),
          static_cast<float>(r.size * scale), circle ? 0.0f : static_cast<float>(r.angle1),
          circle ? 0.0f : static_cast<float>(r.angle2)};
      int16_t aux[store::kElementAuxShorts] = {};
      Store(store::kKindArc, size, layer == 11 ? kColourCut : kColourPlain, 1, rec, aux, true);
      break;
    }
    case kEntLine: {
      if (o.checkShapes) CheckShape(size, r.points, false);
      const int16_t style = LineStyleOf(r);
      if (plain) {
        Line(size, kColourPlain, style, r.points[0], r.points[1]);
        break;
      }
      // The grain line, type 3 in TIIP and layer 7 in AAMA, becomes a mark through the hook
      // instead of a line; without a hook nothing is drawn for it.
      if (role == (tiip ? 3 : 7)) {
        const ExchangeHooks& hooks = ExchangeHooksGet();
        if (hooks.grainLine) {
          const geometry::PointF a{static_cast<float>(r.points[0].x),
                                   static_cast<float>(r.points[0].y)};
          const geometry::PointF b{static_cast<float>(r.points[1].x),
                                   static_cast<float>(r.points[1].y)};
          for (int16_t e : DxfMarkMakeInSize(size, [&] { return hooks.grainLine(a, b); }))
            DxfCreatedElements(kCreatedAdd, e);
        }
        break;
      }
      if (tiip && (role == 10 || role == 11)) {
        Line(size, kColourPlain, 1, r.points[0], r.points[1]);
        // Two lines of type 10 make a circle. The second one completes it as its diameter: from
        // (0, 0) to (10, 0) gives centre (5, 0) and radius 5. Lines of type 11 are only drawn.
        if (role == 10 && ++pairs >= 2) {
          DxfInPoint m = r.points[0];
          m.x = (r.points[0].x + r.points[1].x) / 2;
          m.y = (r.points[0].y + r.points[1].y) / 2;
          const double radius =
              std::hypot(r.points[1].x - r.points[0].x, r.points[1].y - r.points[0].y) / 2;
          float rec[store::kElementRecFloats] = {static_cast<float>(m.x), static_cast<float>(m.y),
                                                 static_cast<float>(radius), 0, 0};
          int16_t aux[store::kElementAuxShorts] = {};
          Store(store::kKindArc, size, kColourPlain, 1, rec, aux, true);
          pairs = 0;
        }
        break;
      }
      // AAMA lines on other layers are not drawn, and for them the placement box doesn't grow
      // less, only the element is left out.
      if (!tiip && role != 1 && role != 8 && role != 11 && role != 14) break;
      int16_t colour = kColourPlain;
      if (o.boundaryCut && role == 1) colour = kColourCut;
      if (o.innerCut && role == (tiip ? 6 : 11)) colour = kColourCut;
      if (role == (tiip ? 2 : 14)) colour = static_cast<int16_t>(o.finishColour + 1);
      // The TIIP mirror line, type 4, is drawn but kept off the list of created elements.
      Line(size, colour, style, r.points[0], r.points[1], !(tiip && role == 4));
      break;
    }
    case kEntPoint:
      // Only drill points, type 9 in TIIP and layer 13 in AAMA, become elements. Points that carry
      // turn, curve or notch data were given to their lines by PointAttach.
      if (plain || role != (tiip ? 9 : 13)) break;
      if (o.checkShapes) CheckShape(size, {r.points[0]}, true);
      if (const ExchangeHooks& hooks = ExchangeHooksGet(); hooks.drillMark) {
        const geometry::PointF centre{static_cast<float>(r.points[0].x),
                                      static_cast<float>(r.points[0].y)};
        for (int16_t e :
             DxfMarkMakeInSize(size, [&] { return hooks.drillMark(centre, o.drillDiameter); }))
          DxfCreatedElements(kCreatedAdd, e);
      }
      break;
    case kEntPolyline: Polyline(size, r); break;
    case kEntText: {
      std::string text = r.text;
      // In piece files only texts with one of these prefixes are drawn, and only if the option
      // asks for them. The prefix and one blank after it go: "COMMENT: cut twice" becomes "cut
      // twice". Leaving by return also keeps the other texts from enlarging the placement box.
      if (!plain) {
        static const std::vector<const char*> kKeys = {"COMMENT:", "ANNOTATION:"};
        const int k = DxfInKeywordFind(kKeywordOwnLength, kKeys, text);
        if (!o.innerTexts || k < 0) return;
        text = text.substr(std::strlen(kKeys[static_cast<size_t>(k)]));
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      }
      if (text.empty()) return;
      // flags holds the justification plus one, so 1, 2 and 3 are left, centre and right. Without
      // a vertical alignment the text stands on 2, and the values above 3 are reduced: middle,
      // stored as 5, becomes centre, aligned and fit become left.
      int16_t just = static_cast<int16_t>(r.flags), align = static_cast<int16_t>(r.alignment);
      if (align == 0) {
        align = 2;
        if (just > 3) just = just == 5 ? 2 : 1;
      }
      TextStore(size, r.points[0].x, r.points[0].y, r.size * scale, r.angle1, just, align, text);
      break;
    }
    default: return;
  }
  // Only the upper right corner is added, so the lower left stays the point from which the other
  // records and sizes of the piece are placed.
  if (grow != nullptr && made.set) grow->Add(made.v[2], made.v[3]);
}

// An AAMA point or "#" text given to the vertex of the line at its place:
// 0 when a POINT gave its attribute, -1 otherwise.
int PointAttach(const DxfInEntity& p, DxfInEntity& line) {
  // Anything but a point or text offered to a line or polyline is refused, so callers can pass
  // records without sorting them first.
  if ((p.kind != kEntPoint && p.kind != kEntText) ||
      (line.kind != kEntLine && line.kind != kEntPolyline) || p.points.empty())
    return -1;
  size_t i = 0;
  // The position must agree within 0.0001 in both directions; the first matching vertex takes the
  // data.
  while (i < line.points.size() && (std::fabs(line.points[i].x - p.points[0].x) > 0.0001 ||
                                    std::fabs(line.points[i].y - p.points[0].y) > 0.0001))
    ++i;
  if (i == line.points.size()) return -1;
  DxfInPoint& v = line.points[i];
  if (p.kind == kEntText) {
    // "#12" sets grade rule 12. The answer is still -1, so a caller never takes a text as used up
    // by one line.
    if (!p.text.empty() && p.text[0] == '#')
      v.gradeRule = static_cast<int32_t>(std::strtol(p.text.c_str() + 1, nullptr, 10));
    return -1;
  }
  // The layer of the point tells its meaning: 2 makes the vertex a turn point, 3 a curve point and
  // 4 a notch, whose lengths and direction stand in size, angle1 and angle2.
  switch (Maker::LayerNumber(p)) {
    case 2: v.kind = 1; return 0;
    case 3: v.kind = 0; return 0;
    case 4: {
      v.notch = 1;
      v.notchLength = p.size;
      v.notchSecond = p.angle1;
      v.notchDirection = p.angle2;
      // kDxfInNoDirection is -720, well below this limit. The direction is then set at a right
      // angle to the line: towards the next vertex plus 270 degrees, or at the last vertex towards
      // the previous one plus 90. For a line running along x both give 270, so the notches stay on
      // one side.
      if (v.notchDirection < -360.0) {
        const bool last = i + 1 >= line.points.size();
        const DxfInPoint* q = last ? (i > 0 ? &line.points[i - 1] : nullptr) : &line.points[i + 1];
        v.notchDirection = 0.0;
        if (q != nullptr)
          v.notchDirection = std::atan2(q->y - v.y, q->x - v.x) * kDeg + (last ? 90.0 : 270.0);
      }
      return 0;
    }
    default: return -1;
  }
}

// The point mirrored at the line through a and b.
DxfInPoint Mirrored(const DxfInPoint& p, const DxfInPoint& a, const DxfInPoint& b) {
  // Finds the foot of the perpendicular on the axis and goes the same distance beyond it: with the
  // axis from (0, 0) to (0, 10), the point (3, 4) has its foot at (0, 4) and lands at (-3, 4). An
  // axis without length leaves the point where it is.
  DxfInPoint q = p;
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  if (l2 < 1e-12) return q;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  const double fx = a.x + t * dx, fy = a.y + t * dy;
  q.x = 2 * fx - p.x;
  q.y = 2 * fy - p.y;
  return q;
}

// The grain line's ends moved out to where its line meets the boundary.
void GrainExtend(const DxfInEntity& boundary, DxfInEntity* grain) {
  // Works on the ends in place, so each later boundary segment is tested against the line as
  // already lengthened, and the line can only grow.
  if (grain->points.size() < 2) return;
  DxfInPoint& g0 = grain->points[0];
  DxfInPoint& g1 = grain->points[1];
  auto f = [](const DxfInPoint& p) {
    return geometry::PointF{static_cast<float>(p.x), static_cast<float>(p.y)};
  };
  if (std::hypot(g1.x - g0.x, g1.y - g0.y) < 0.0001) return;
  for (size_t i = 0; i + 1 < boundary.points.size(); ++i) {
    const DxfInPoint& a = boundary.points[i];
    const DxfInPoint& b = boundary.points[i + 1];
    if (std::hypot(b.x - a.x, b.y - a.y) < 0.0001) continue;
    geometry::PointF x;
    if (!DxfLinesCrossing(f(g0), f(g1), f(a), f(b), &x)) continue;
    // The crossing counts only if it lies on this boundary segment and outside the present grain
    // line.
    if (SegmentPointLocate(x, f(a), f(b)) == 0 || SegmentPointLocate(x, f(g0), f(g1)) != 0)
      continue;
    const double d0 = std::hypot(x.x - g0.x, x.y - g0.y), d1 = std::hypot(x.x - g1.x, x.y - g1.y);
    // The end nearer to the crossing is the one moved, so the line keeps its direction.
    DxfInPoint& end = d0 >= d1 ? g1 : g0;
    end.x = x.x;
    end.y = x.y;
  }
}

// Moves the placement box to the next free place. A piece from x = 0 to 100 with u = 1 is followed
// by one at x = 120 on the same base line; row collects the greatest height on the way.
void LayoutAdvance(double startX, DxfInBox* b, DxfInBox* row, double u) {
  row->Add(b->v[2], b->v[3]);
  const double w = b->v[2];
  // Only a gap of 20 units to the right; the box is made flat again, as the next piece has no
  // height yet.
  b->v[0] = w + 20 * u;
  b->v[3] = b->v[1];
  // Once the row is wider than 600 units, the next piece starts at startX again, 20 units above
  // the highest piece of the row: after a height of 50 on base 0, at 70. The row's height must be
  // read before row is reset.
  if (w - startX > 600 * u) {
    b->v[0] = b->v[2] = startX;
    row->v[3] += 20 * u;
    b->v[1] = row->v[3];
    b->v[3] = b->v[1];
    *row = DxfInBox{};
    row->Add(b->v[0], b->v[1]);
    row->Add(b->v[2], b->v[3]);
  }
  // The right edge may not lie left of the new start, or the box would be turned inside out.
  b->v[2] = std::max(b->v[2], b->v[0]);
}

// Only the pieces of a TIIP or AAMA file get areas, as their own run's
// options ask: the area choice a plain run keeps from them is never read.
void AreaAdd(const DxfInTables& t, const DxfInOptions& o, int piece, const DxfInBox& b, double u) {
  if (!o.areas) return;
  store::AreaTable& areas = store::AreaTableMain();
  // When the table has reached the limit, further pieces are still made, just without an area.
  if (areas.count >= kAreasMax) return;
  char* areaName = areas.names[areas.count];
  float* box = areas.boxes[areas.count];
  // The name field is 12 characters filled with blanks, without a closing zero. At most 8 bytes of
  // the piece name are used, and a piece without a name gets the running number of its area.
  std::memset(areaName, ' ', 12);
  std::string name;
  if (piece >= 0 && !t.pieces.items[static_cast<size_t>(piece)].name.empty())
    name = t.pieces.items[static_cast<size_t>(piece)].name.substr(0, 8);
  else
    name = std::to_string(areas.count + 1);
  std::memcpy(areaName, name.data(), name.size());
  // Three units of margin on each side keep the frame off the outline.
  box[0] = static_cast<float>(b.v[0] - 3 * u);
  box[1] = static_cast<float>(b.v[1] - 3 * u);
  box[2] = static_cast<float>(b.v[2] + 3 * u);
  box[3] = static_cast<float>(b.v[3] + 3 * u);
  ++areas.count;
}

}  // namespace

// The first point sets both corners; without that step, the values in v before it would count as a
// point of the box. Afterwards v holds least x, least y, greatest x, greatest y.
void DxfInBox::Add(double x, double y) {
  if (!set) {
    v[0] = v[2] = x;
    v[1] = v[3] = y;
    set = true;
    return;
  }
  v[0] = std::min(v[0], x);
  v[1] = std::min(v[1], y);
  v[2] = std::max(v[2], x);
  v[3] = std::max(v[3], y);
}

// Callers get the variable itself, so a value written through this reference is what the next
// caller reads.
double& DxfExportNotchLength() { return g_notchLength; }

// Prepares the tables for DxfInElementsMake and must run before it. A plain file gets its INSERTs
// resolved and the drawing's box; piece files get point attributes attached, boxes computed per
// piece, and data missing in other sizes filled in from the master size.
int16_t DxfInPiecesResolve(DxfInTables& t, DxfInBox* drawing) {
  const std::string titles[2] = {ExchangeLine("dxf_solvref1", 1), ExchangeLine("dxf_solvref1", 2)};
  if (t.kind == kDxfInPlain) {
    *drawing = DxfInBox{};
    // Taken before the loop: the records that Place appends are already in position and must not
    // be walked again.
    const size_t n = t.entities.records.size();
    Placer placer(t);
    for (size_t i = 0; i < n; ++i) {
      DxfProgressShow(titles[0].c_str(), static_cast<int>(i + 1), static_cast<int>(n),
                      titles[1].c_str());
      // A copy, because Place may append to the same list and move its storage while it still
      // reads the record.
      const DxfInEntity r = t.entities.records[i];
      placer.Place(false, r, r.layer, 0, 0, 0, drawing, 0);
    }
    return 0;
  }
  const bool aama = t.kind == kDxfInAama;
  const std::string author = [&] {
    std::string a = t.header.author;
    for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return a;
  }();
  // No turn points at all, but curve points or notches: such a file marks only the exceptions, so
  // boundary points start as turn points and a curve POINT that follows sets its vertex back to 0.
  const bool allTurn = !t.turnPoints && (t.curvePoints || t.notches);
  const DxfInOptions& o = DxfInOptionsGet();
  // One box for each piece, over the blocks of its sizes.
  std::vector<DxfInBox> pieceBoxes(t.pieces.items.size());
  for (DxfInBlock& b : t.blocks) {
    std::vector<DxfInEntity>& recs = b.list.records;
    // Indices, not references, since mirroring appends to the record list. When a role occurs more
    // than once, the last record wins.
    int lastLine = -1, grain = -1, mirror = -1, boundary = -1;
    DxfInBox box;
    for (size_t i = 0; i < recs.size(); ++i) {
      DxfInEntity& r = recs[i];
      const int role = aama ? Maker::LayerNumber(r) : r.tiipType;
      switch (r.kind) {
        case kEntArc:
        case kEntCircle:
          for (const DxfInPoint& p : r.points) box.Add(p.x, p.y);
          break;
        case kEntLine:
        case kEntPolyline:
          if (r.kind == kEntLine && role == (aama ? 7 : 3)) grain = static_cast<int>(i);
          if (r.kind == kEntLine && role == (aama ? 6 : 4)) mirror = static_cast<int>(i);
          lastLine = static_cast<int>(i);
          if (aama && allTurn && role == 1) {
            for (DxfInPoint& p : r.points) p.kind = 1;
          } else if (aama && t.splineFit && author.find("SCANVEC") != std::string::npos) {
            // Flag 8 marks a vertex made by spline fitting, which counts as a curve point here.
            // The first vertex keeps its kind.
            for (size_t k = 1; k < r.points.size(); ++k)
              r.points[k].kind = (r.points[k].vertexFlags & 8) != 0 ? 0 : 1;
          }
          if (role == 1) boundary = static_cast<int>(i);
          for (const DxfInPoint& p : r.points) box.Add(p.x, p.y);
          break;
        case kEntPoint:
          box.Add(r.points[0].x, r.points[0].y);
          // A point usually belongs to the line read just before it, so that one is tried first;
          // only if it has no vertex there are the lines from the start of the block tried, until
          // one takes the point.
          if (aama && lastLine >= 0 && PointAttach(r, recs[static_cast<size_t>(lastLine)]) != 0) {
            for (int k = 0; k <= lastLine; ++k)
              if (PointAttach(r, recs[static_cast<size_t>(k)]) == 0) break;
          }
          break;
        case kEntText: {
          static const std::vector<const char*> kKeys = {"COMMENT:", "ANNOTATION:"};
          const int k = DxfInKeywordFind(kKeywordOwnLength, kKeys, r.text);
          // Only texts that Entity can draw count for the box, and of these just the first point.
          if (k >= 0 && r.text.size() > std::strlen(kKeys[static_cast<size_t>(k)])) {
            r.points.resize(1);
            box.Add(r.points[0].x, r.points[0].y);
          }
          if (aama && lastLine >= 0 && !r.text.empty() && r.text[0] == '#') {
            PointAttach(r, recs[static_cast<size_t>(lastLine)]);
            // A grade rule goes to each line so far that has a vertex at this place, as lines can
            // meet in one point; this is why PointAttach answers -1 for texts.
            for (int m = 0; m <= lastLine; ++m) PointAttach(r, recs[static_cast<size_t>(m)]);
          }
          break;
        }
        default: break;
      }
    }
    // Comes after the loop, because the grain line may stand before the boundary in the block.
    if (o.grainExtend && boundary >= 0 && grain >= 0)
      GrainExtend(recs[static_cast<size_t>(boundary)], &recs[static_cast<size_t>(grain)]);
    if (o.mirror && mirror >= 0 && recs[static_cast<size_t>(mirror)].points.size() >= 2) {
      // The axis is copied, since appending the mirrored records may move the list it lies in.
      const DxfInPoint m0 = recs[static_cast<size_t>(mirror)].points[0];
      const DxfInPoint m1 = recs[static_cast<size_t>(mirror)].points[1];
      // Limits the loop to the records from the file; otherwise the copies would be mirrored back
      // again without end.
      const size_t present = recs.size();
      for (size_t i = 0; i < present; ++i) {
        // The mirror line would fall onto itself, and one grain line is enough for the opened
        // piece.
        if (static_cast<int>(i) == mirror || static_cast<int>(i) == grain) continue;
        DxfInEntity copy = recs[i];
        for (DxfInPoint& p : copy.points) {
          p = Mirrored(p, m0, m1);
          p.vertexFlags = 0;
          box.Add(p.x, p.y);
        }
        recs.push_back(std::move(copy));
      }
    }
    b.boxSet = box.set;
    std::copy(box.v, box.v + 4, b.box);
    if (box.set && b.list.piece >= 0) {
      DxfInBox& pb = pieceBoxes[static_cast<size_t>(b.list.piece)];
      pb.Add(box.v[0], box.v[1]);
      pb.Add(box.v[2], box.v[3]);
    }
  }
  // Needs its own pass, since a piece's box is complete only after the last of its blocks. Each
  // block takes over the joint box, so the sizes share one lower left corner and nest correctly:
  // boxes from (0, 0) and from (-1, -1) both start at (-1, -1).
  for (DxfInBlock& b : t.blocks) {
    if (b.list.piece < 0) continue;
    const DxfInBox& pb = pieceBoxes[static_cast<size_t>(b.list.piece)];
    if (!pb.set) continue;
    DxfInBox box;
    if (b.boxSet) box.Add(b.box[0], b.box[1]), box.Add(b.box[2], b.box[3]);
    box.Add(pb.v[0], pb.v[1]);
    box.Add(pb.v[2], pb.v[3]);
    b.boxSet = true;
    std::copy(box.v, box.v + 4, b.box);
  }
  // The master size lends its fabric, quantity and (AAMA) point attributes
  // to the other sizes of its piece.
  const int master = t.header.masterSize;
  // masterSize is an index into the list of sizes, not a size number; outside the list nothing is
  // lent.
  if (master >= 0 && master < static_cast<int>(t.sizes.items.size())) {
    for (const DxfInBlock& m : t.blocks) {
      if (m.list.size != master || m.list.piece < 0) continue;
      for (DxfInBlock& other : t.blocks) {
        if (&other == &m || other.list.piece != m.list.piece) continue;
        // Fabric and quantity are only filled in where a block has none of its own.
        if (other.list.fabric < 0) other.list.fabric = m.list.fabric;
        if (other.list.quantity < 1) other.list.quantity = m.list.quantity;
        if (!aama) continue;
        std::vector<const DxfInEntity*> ml;
        std::vector<DxfInEntity*> ol;
        for (const DxfInEntity& r : m.list.records)
          if (r.kind == kEntLine || r.kind == kEntPolyline) ml.push_back(&r);
        for (DxfInEntity& r : other.list.records)
          if (r.kind == kEntLine || r.kind == kEntPolyline) ol.push_back(&r);
        // Lines are matched by their order in the block and points by their order in the line, not
        // by position, since positions differ from size to size. What one side has more is left
        // alone.
        for (size_t k = 0; k < std::min(ml.size(), ol.size()); ++k) {
          const size_t n = std::min(ml[k]->points.size(), ol[k]->points.size());
          for (size_t i = 0; i < n; ++i) {
            const DxfInPoint& mp = ml[k]->points[i];
            DxfInPoint& op = ol[k]->points[i];
            // Kind and grade rule are overwritten by those of the master, whereas a notch is only
            // added where the other size has none.
            op.kind = mp.kind;
            op.gradeRule = mp.gradeRule;
            if (mp.notch == 1 && op.notch != 1) {
              op.notch = 1;
              op.notchLength = mp.notchLength;
              op.notchSecond = mp.notchSecond;
              op.notchDirection = mp.notchDirection;
            }
          }
        }
      }
    }
  }
  // In these files a grade rule on a point is the sign of a turn point, so such points are raised
  // from curve to turn. This comes last, so that it sees the final rules.
  if (t.kind == kDxfInTiip && t.header.version < 1.0001f &&
      t.header.author.find("AGMS") != std::string::npos)
    for (DxfInBlock& b : t.blocks)
      for (DxfInEntity& r : b.list.records)
        if (r.kind == kEntPolyline)
          for (DxfInPoint& p : r.points)
            if (p.kind < 1 && p.gradeRule > 0) p.kind = 1;
  return 0;
}

// Factor from a length in the file to one in the drawing: the file's unit in centimetres, times
// the drawing's unit, times the user's scale. Anything but cm or inch counts as mm, so 250 becomes
// 25 when the other two are 1.
double DxfInScale(const DxfInTables& t, const DxfInOptions& o) {
  const double fileUnit = t.unit == kDxfInCm ? 1.0 : t.unit == kDxfInInch ? 2.541 : 0.1;
  return fileUnit * store::UnitScale() * o.scale;
}

// Measures distances from the same corner that Entity subtracts, so it tests the numbers that will
// really be stored. Sizes such as radius and text height are included. Boxes must be there
// already, so it runs after DxfInPiecesResolve.
bool DxfInScaledFits(const DxfInTables& t, const DxfInBox& drawing, double scale) {
  double worst = 0.0;
  auto grow = [&](const DxfInEntity& e, double ax, double ay) {
    for (const DxfInPoint& q : e.points)
      worst = std::max({worst, std::fabs(q.x - ax), std::fabs(q.y - ay)});
    worst = std::max(worst, std::fabs(e.size));
  };
  if (t.kind == kDxfInPlain) {
    if (drawing.set)
      for (const DxfInEntity& e : t.entities.records) grow(e, drawing.v[0], drawing.v[1]);
  } else {
    for (const DxfInBlock& b : t.blocks)
      if (b.boxSet)
        for (const DxfInEntity& e : b.list.records) grow(e, b.box[0], b.box[1]);
  }
  // Twice the distance: the placement point and the layout come on top.
  return 2.0 * worst * std::fabs(scale) < FLT_MAX;
}

// Makes the elements with the lower left corner of the drawing, or of the first piece, at p. It
// scales the records in place, so the tables can't be used for a second making.
int16_t DxfInElementsMake(DxfInTables& t, geometry::PointF p, const DxfInBox& drawing) {
  const DxfInOptions& o = DxfInOptionsGet();
  const double u = store::UnitScale();
  const double scale = DxfInScale(t, o);
  Maker maker{t, o, scale, u};
  const std::string titles[2] = {ExchangeLine("dxf_generate1", 1),
                                 ExchangeLine("dxf_generate1", 2)};
  DxfInBox place, row;
  place.Add(p.x, p.y);
  row.Add(p.x, p.y);
  if (t.kind == kDxfInPlain) {
    const size_t n = t.entities.records.size();
    for (size_t i = 0; i < n; ++i) {
      DxfInEntity& e = t.entities.records[i];
      DxfProgressShow(titles[0].c_str(), static_cast<int>(i + 1), static_cast<int>(n),
                      titles[1].c_str());
      const int layer = DxfInLayerFind(e.layer, t);
      // The size of a plain entity comes from its layer; an entity on a layer the tables don't
      // list has none and is left out.
      if (layer < 0 || !drawing.set) continue;
      // All plain entities share one placement and keep their positions to each other, so no box
      // has to grow.
      maker.Entity(place, drawing.v[0], drawing.v[1], t.layers[static_cast<size_t>(layer)].size, e,
                   nullptr);
    }
    return 0;
  }
  int r = 1;
  const int total = static_cast<int>(t.blocks.size());
  // A block without a fabric follows the user's choice for the unnamed entry.
  auto fabricChosen = [&](int32_t f) {
    return f >= 0 ? t.fabrics.items[static_cast<size_t>(f)].value > 0 : t.fabrics.noName != 0;
  };
  // A block without a size gets 0, which keeps it out of the candidates below.
  auto sizeNumber = [&](int32_t s) {
    return s >= 0 ? t.sizes.items[static_cast<size_t>(s)].value : 0;
  };
  // The records come first, as they widen place and the labels are centred in it.
  auto makeBlock = [&](DxfInBlock& b) {
    DxfProgressShow(titles[0].c_str(), r++, total, titles[1].c_str());
    for (DxfInEntity& e : b.list.records)
      maker.Entity(place, b.box[0], b.box[1], sizeNumber(b.list.size), e, &place);
    maker.Labels(place, b, sizeNumber(b.list.size));
  };
  const int pieceCount = static_cast<int>(t.pieces.items.size());
  // The pieces in order, then, when the user chose the unnamed entry, the
  // blocks without a piece name, each at its own place.
  for (int q = 0; q <= pieceCount; ++q) {
    const bool unnamed = q == pieceCount;
    if (!unnamed && t.pieces.items[static_cast<size_t>(q)].value <= 0) continue;
    if (unnamed && t.pieces.noName == 0) continue;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < t.blocks.size(); ++i) {
      const DxfInBlock& b = t.blocks[i];
      const bool mine = unnamed ? (b.list.piece < 0 ||
                                   t.pieces.items[static_cast<size_t>(b.list.piece)].name.empty())
                                : b.list.piece == q;
      // A block without a box has no corner to be placed by.
      if (mine && fabricChosen(b.list.fabric) && sizeNumber(b.list.size) > 0 && b.boxSet)
        candidates.push_back(i);
    }
    if (unnamed) {
      for (size_t i : candidates) {
        makeBlock(t.blocks[i]);
        AreaAdd(t, o, -1, place, u);
        LayoutAdvance(p.x, &place, &row, u);
      }
      continue;
    }
    // The fabrics in the order they first appear, with -1 standing for none.
    std::vector<int32_t> fabrics;
    for (size_t i : candidates)
      if (std::find(fabrics.begin(), fabrics.end(), t.blocks[i].list.fabric) == fabrics.end())
        fabrics.push_back(t.blocks[i].list.fabric);
    // Each round places one nest per fabric, holding at most one block of each size. If a size
    // occurs twice, the second block waits for the next round and gets a place of its own instead
    // of lying on the first.
    while (!candidates.empty()) {
      const size_t before = candidates.size();
      for (int32_t f : fabrics) {
        bool any = false;
        for (int32_t s = 0; s < static_cast<int32_t>(t.sizes.items.size()); ++s) {
          // Searched from the back; the loop is left right after the erase, so the shifted indices
          // are never used.
          for (size_t k = candidates.size(); k-- > 0;) {
            DxfInBlock& b = t.blocks[candidates[k]];
            if (b.list.fabric != f || b.list.size != s) continue;
            makeBlock(b);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
            any = true;
            break;
          }
        }
        // No block of this fabric was left, so no place is used up.
        if (!any) continue;
        AreaAdd(t, o, q, place, u);
        LayoutAdvance(p.x, &place, &row, u);
      }
      // Ends the loop should a round place nothing, which would otherwise repeat for ever.
      if (candidates.size() == before) break;
    }
  }
  return 0;
}

// The whole command, from the file dialog to the redrawn view. Returns 0 once the making has run,
// and 1 when the user gives up at a question, the file can't be read or its numbers are refused.
int16_t DxfImportRun() {
  DxfFileSizeList(kSizeListEmpty, nullptr);
  std::string path;
  if (DxfFileDialog(kVariantGeneric, &path) != 0) return 1;
  // The dialog offers the unit the last import ended with.
  DxfInTables t;
  t.unit = DxfInOptionsGet().lastUnit;
  const size_t slash = path.find_last_of("/\\");
  // The file name without its folder is set as the design before the file is read.
  t.header.design = slash == std::string::npos ? path : path.substr(slash + 1);
  int16_t result = 1;
  if (DxfInFileAnalyse(path, t) == 0) {
    // What the import cannot take is named once, before the dialog.
    if (t.kind == kDxfInPlain)
      for (const DxfInEntity& e : t.entities.records)
        if (e.layer == "0" && DxfInLayerFind("0", t) < 0) ++t.leftOut.unlistedLayerZero;
    const std::string left = DxfInLeftOutText(t);
    if (!left.empty())
      ui::MessageBoxShow(store::ScreenWindow(), left, "DXF import",
                         ui::MB_OK | ui::MB_ICONINFORMATION);
    if (DxfInSettingsRun(kDxfInDialogRun, t) == 0) {
      DxfInBox drawing;
      DxfInPiecesResolve(t, &drawing);
      // INSERTs are cut only while the pieces are resolved, after the first message. A fresh set
      // of tables carries just this count, so the second message doesn't repeat the rest.
      if (t.leftOut.insertsCut > 0) {
        DxfInLeftOut only;
        only.insertsCut = t.leftOut.insertsCut;
        DxfInTables cut;
        cut.leftOut = only;
        ui::MessageBoxShow(store::ScreenWindow(), DxfInLeftOutText(cut), "DXF import",
                           ui::MB_OK | ui::MB_ICONINFORMATION);
      }
      // Coordinates that fit a float as read can outgrow it in the
      // drawing's unit: refused before anything is stored.
      if (!DxfInScaledFits(t, drawing, DxfInScale(t, DxfInOptionsGet()))) {
        ui::MessageBoxShow(store::ScreenWindow(),
                           DxfNumberRefusedText(path.c_str(), t.largest.line), "DXF import",
                           ui::MB_OK | ui::MB_ICONSTOP);
        // This early way out must save the unit as well, as the end of the function does.
        DxfInOptionsGet().lastUnit = t.unit;
        return 1;
      }
      geometry::PointF at;
      // Asked before the work file is touched, so giving up here leaves the drawing as it was.
      if (ExchangePointAsk(ExchangeLine("ti_inp3", 1), &at)) {
        store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem);
        store::WorkFileOpenClose(1, store::kWorkFileOpen, "   ", store::kSystemWorkStem);
        // Counted after the work file has been opened again, so the comparison further down sees
        // only what this import made.
        const int32_t before = store::WorkFileSlot(1).elementCount;
        DxfInElementsMake(t, at, drawing);
        // Up to 200, so that the check shapes in sizes 101 to 200 are shown together with the real
        // sizes.
        display::ViewSizesShow(display::kSizesShowOnly, 0, 1, 200);
        store::PieceExtent(1);
        display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
        display::AreaTableAccess(kAreaFramesShow, nullptr, nullptr, nullptr, nullptr);
        // A file of which nothing was made says so rather than end in silence.
        if (store::WorkFileSlot(1).elementCount == before)
          ui::MessageBoxShow(store::ScreenWindow(), ExchangeText("dxf_pieces2"), "DXF import",
                             ui::MB_OK | ui::MB_ICONINFORMATION);
        result = 0;
      }
    }
  }
  DxfInOptionsGet().lastUnit = t.unit;
  return result;
}

}  // namespace exchange
