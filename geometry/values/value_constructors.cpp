// Geometric value constructors. A value that holds points holds the handles
// of point values, so one point value can be shared by several lines, arcs
// and curves and moving it moves them all.
// New texts take the store's current text settings (store/environment/drawing_attributes.h).
#include "geometry/values/value_constructors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_decode.h"
#include "geometry/values/value_geom_lease.h"
#include "store/environment/drawing_attributes.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/values/value_lists.h"
#include "geometry/transform_kinds.h"

namespace geometry {

using namespace store;

namespace {

// Builds geometric values by packing handles or coordinates into records and appending them to the
// value heap with ValueAppend. Coordinates usually become point values through PointValueMake
// first, and the line, arc, curve and polyline constructors then store the handles of those
// points. ValueFromGeometry and ValueFromArrays sit on top and turn plane records and coordinate
// arrays into the same point-based values; the notch mark is the exception and stores its
// coordinates directly. Later calls depend on two pieces of state set here: the last point made,
// and the default second text that TextValueMake falls back on.
constexpr float kCoincident = 0.0001f;
constexpr float kMinRadius = 0.001f;
constexpr float kSameAngleDeg = 0.001f;
constexpr int kCurveItemsMax = 20;
constexpr int kPolylineItemsMax = 128;
// Arrays may be longer than picked lists: CurveValueMake stops at 20 items, while ValueFromArrays
// takes a curve of up to 255 points.
constexpr int kCurveArrayMax = 255;
constexpr int kPolylineArrayMax = 256;
constexpr int kTextMax = 255;
constexpr int kSecondTextMax = 40;

struct ConstructorState {
  // Holds no terminating zero, since all 40 bytes may be text; readers must go by secondLength.
  char secondText[kSecondTextMax] = {};
  int secondLength = 0;
};

ConstructorState state;

// Points and screen picks are read directly. Any other value is resolved through a geometry lease
// and accepted if its geometry is a point, so a reference to a point element works too.
bool PointOf(ValueHandle v, geometry::PointF& p) {
  if (v.kind == kValuePoint || v.kind == kValueScreenPick) return geometry::ValuePointGet(v, p);
  if (ValueIsEmpty(v)) return false;
  const geometry::ValueGeomLease d(v);
  if (d->kind != kValuePoint) return false;
  p = {d->coords[0], d->coords[1]};
  return true;
}

void PushHandle(std::vector<uint8_t>& recs, ValueHandle h) {
  const ValueRecord r = ValueRecordFromHandle(h);
  recs.insert(recs.end(), r.begin(), r.end());
}

// Appends a record that holds the coordinates themselves, not the handle of a point value. Trim
// pairs and notch marks are stored this way.
void PushPoint(std::vector<uint8_t>& recs, float x, float y) {
  const ValueRecord r = ValueRecordFromPoint(x, y);
  recs.insert(recs.end(), r.begin(), r.end());
}

// The item handles of a value: a list's items, any other value itself.
std::vector<ValueHandle> ItemsOf(ValueHandle v) {
  std::vector<ValueHandle> items;
  // List positions count from 1, and the range i to i yields one item. A count of 0 leaves the
  // vector empty, which the callers test for.
  const int n = ValueCount(v);
  for (int i = 1; i <= n; ++i) items.push_back(ValueListItems(v, i, i));
  return items;
}

// The records go through a buffer kept between calls: lines are made at
// nearly every geometric step.
ValueHandle HandlesValue(int16_t kind, const ValueHandle* handles, size_t count, bool trimPair) {
  static std::vector<uint8_t> recs;
  recs.clear();
  for (size_t k = 0; k < count; ++k) PushHandle(recs, handles[k]);
  // A curve carries one extra record after its points, the trim pair of start and end lengths; (0,
  // 0) means untrimmed.
  if (trimPair) PushPoint(recs, 0.0f, 0.0f);
  const int n = static_cast<int>(recs.size() / kValueRecordBytes);
  // The stored count leaves out the trim pair but the record total includes it: a curve of 5
  // points has count 5 and 6 records.
  return ValueAppend(kind, 0, static_cast<int16_t>(count), recs.data(), n);
}

ValueHandle HandlesValue(int16_t kind, const std::vector<ValueHandle>& handles, bool trimPair) {
  return HandlesValue(kind, handles.data(), handles.size(), trimPair);
}

// True when the two angles (degrees) stand for the whole circle.
bool FullCircle(float start, float end) {
  // Whole turns fall out in the remainder: 10 to 370 gives 0. The second test below catches sweeps
  // just short of a turn, such as 0 to 359.9995, which a test near 0 alone would miss.
  const double sweep = std::fmod(std::fabs(static_cast<double>(end) - start), 360.0);
  return sweep < kSameAngleDeg || sweep > 360.0 - kSameAngleDeg;
}

}  // namespace

// ---- points ---------------------------------------------------------------------

ValueHandle PointValueMake(float x, float y) {
  // The last point is recorded before the append, so it changes even when no value can be made. x
  // takes bytes 0 to 3, y bytes 4 to 7.
  uint8_t* last = LastPointState();
  LeFloatPut(last, x);
  LeFloatPut(last + 4, y);
  const ValueRecord r = ValueRecordFromPoint(x, y);
  return ValueAppend(kValuePoint, 0, 0, r.data(), 1);
}

ValueHandle PointValueCorner(ValueHandle a, ValueHandle b) {
  // Reads the first two coordinates whatever kind the geometry has. With a at (1, 2) and b at (5,
  // 7) the result is (1, 7).
  const geometry::ValueGeom da = geometry::ValueGeomGet(a);
  const geometry::ValueGeom db = geometry::ValueGeomGet(b);
  return PointValueMake(da.coords[0], db.coords[1]);
}

ValueHandle PointValueShifted(int16_t mode, ValueHandle v, float distance) {
  geometry::PointF p;
  if (mode < 1 || !PointOf(ValueListItems(v, 1, 1), p)) return ValueEmpty();
  geometry::PointF moved = p;
  const geometry::PointF none{};
  if (mode <= 4) {
    // Modes 1 to 4 map to the transform's directions 4 to 7, and the distance travels in the x of
    // the first point argument.
    geometry::ElementPointsTransform(geometry::kTransformMove, static_cast<int16_t>(mode + 3),
                                     {distance, 0.0f}, none, none, none, 1, &moved, 1);
  } else {
    geometry::PointF q;
    if (!PointOf(ValueListItems(v, 2, 2), q)) return ValueEmpty();
    // Here p and q define the direction, so the distance moves on to the third point argument.
    geometry::ElementPointsTransform(geometry::kTransformMove, kMoveAlongMainAxis, p, q,
                                     {distance, 0.0f}, none, 1, &moved, 1);
  }
  // Both items are new point values, so the source point is not shared. The moved one is made
  // second and therefore stays behind as the last point made.
  const ValueHandle unmoved = PointValueMake(p.x, p.y);
  return ValueListCombine(unmoved, PointValueMake(moved.x, moved.y));
}

// ---- lines -------------------------------------------------------------------------

ValueHandle LineValueFromPoints(ValueHandle a, ValueHandle b) {
  const ValueHandle ends[2] = {a, b};
  return HandlesValue(kValueLine, ends, 2, false);
}

ValueHandle LineValueMake(int16_t mode, ValueHandle a, ValueHandle b) {
  if (mode != 0) return LineValueFromPoints(a, b);
  if (a.kind != kValueList || a.count < 2) return ValueEmpty();
  // Line i takes the list's records i and i + 1 as its ends.
  std::vector<uint8_t> recs;
  // The lines overlap by one record: for a list with first 10 and count 3 they start at records 10
  // and 11, so both use record 11 as the middle point.
  for (int i = 1; i < a.count; ++i) {
    ValueHandle line;
    line.kind = kValueLine;
    line.first = static_cast<uint16_t>(a.first + i - 1);
    PushHandle(recs, line);
  }
  const int n = a.count - 1;
  return ValueAppend(kValueList, 0, static_cast<int16_t>(n), recs.data(), n);
}

ValueHandle LineValuesFromList(ValueHandle list) { return LineValueMake(0, list); }

ValueHandle LineValueFromCoords(float x1, float y1, float x2, float y2) {
  const ValueHandle a = PointValueMake(x1, y1);
  const ValueHandle b = PointValueMake(x2, y2);
  if (ValueIsEmpty(a) || ValueIsEmpty(b)) return ValueEmpty();
  return LineValueFromPoints(a, b);
}

// ---- arcs and circles --------------------------------------------------------------

ValueHandle ArcValueThrough3Points(ValueHandle p, ValueHandle q, ValueHandle r) {
  geometry::PointF pp, pq, pr;
  const bool points = PointOf(p, pp) && PointOf(q, pq) && PointOf(r, pr);
  // When P and R coincide there is no chord to test against, and the arc form is kept because it
  // then describes a full circle around Q. The test is also skipped when a point cannot be read.
  if (points && geometry::PointDistance(pp, pr) > kCoincident) {
    geometry::LineRec l;
    geometry::LineRecMake(pp, pr, l);
    if (geometry::LineRecPointSide(l, pq) == 0) return LineValueFromPoints(p, r);
  }
  // Stored order is start, end, then the point between them, which differs from the parameter
  // order. ExchangedArc in value_cut.cpp relies on the first two records being the ends.
  const ValueHandle ends[3] = {p, r, q};
  return HandlesValue(kValueArc, ends, 3, false);
}

float ValuePointDistance(ValueHandle a, ValueHandle b) {
  geometry::PointF pa, pb;
  // Callers cannot tell this 0 from the distance of two coinciding points, so they must check for
  // empty values where the difference matters.
  if (!PointOf(a, pa) || !PointOf(b, pb)) return 0.0f;
  return geometry::PointDistance(pa, pb);
}

ValueHandle CircleValueMake(int16_t mode, ValueHandle a, ValueHandle b, float radius) {
  if (ValueIsEmpty(a)) return ValueEmpty();
  geometry::PointF centre;
  float r = radius;
  if (mode == 1) {
    if (!PointOf(a, centre) || radius < kMinRadius) return ValueEmpty();
  } else if (mode <= 2) {
    if (ValueIsEmpty(b) || !PointOf(a, centre)) return ValueEmpty();
    // The radius passed in is ignored here, as it is for the diameter form below.
    r = ValuePointDistance(a, b);
  } else {
    geometry::PointF pa, pb;
    if (!PointOf(a, pa) || !PointOf(b, pb)) return ValueEmpty();
    // For a = (0, 0) and b = (6, 8) the centre is (3, 4) and the radius 5. The sums are taken in
    // double to keep float rounding out of the centre.
    centre = {static_cast<float>((static_cast<double>(pa.x) + pb.x) / 2),
              static_cast<float>((static_cast<double>(pa.y) + pb.y) / 2)};
    r = geometry::PointDistance(pa, pb) / 2;
  }
  // Equal start and end angles make ValueFromGeometry see a full circle, so it stores the centre
  // as the third point.
  const float rec[5] = {centre.x, centre.y, r, 0.0f, 0.0f};
  return ValueFromGeometry(kValueArc, rec);
}

// ---- curves, polylines, pictures, texts ----------------------------------------------

ValueHandle CurveValueMake(ValueHandle list) {
  const std::vector<ValueHandle> items = ItemsOf(list);
  if (items.empty() || static_cast<int>(items.size()) > kCurveItemsMax) return ValueEmpty();
  return HandlesValue(kValueCurve, items, true);
}

ValueHandle CurveValueFromList(ValueHandle list) {
  // Unlike CurveValueMake, a single value that is not a list is refused, and there is no upper
  // limit.
  if (list.kind != kValueList || list.count < 1) return ValueEmpty();
  return HandlesValue(kValueCurve, ItemsOf(list), true);
}

ValueHandle PolylineValueMake(ValueHandle list) {
  const std::vector<ValueHandle> items = ItemsOf(list);
  // A polyline has no trim pair, so its record total equals its count.
  if (items.empty() || static_cast<int>(items.size()) > kPolylineItemsMax) return ValueEmpty();
  return HandlesValue(kValuePolyline, items, false);
}

ValueHandle PictureValueMake(int16_t type, ValueHandle cornerA, ValueHandle cornerB,
                             ValueHandle fileName) {
  if (type < 1 || type > 4) return ValueEmpty();
  std::vector<uint8_t> recs;
  PushHandle(recs, cornerA);
  PushHandle(recs, cornerB);
  PushHandle(recs, fileName);
  // Types 1 to 4 become the value kinds 10 to 13, each with three handles: the two corners and the
  // file name.
  return ValueAppend(static_cast<int16_t>(9 + type), 0, 3, recs.data(), 3);
}

void TextDefaultSecondSet(const char* text, int length) {
  // Longer texts are cut to 40 bytes, and a negative length clears the default.
  state.secondLength = std::clamp(length, 0, kSecondTextMax);
  std::memcpy(state.secondText, text, static_cast<size_t>(state.secondLength));
}

ValueHandle TextValueMake(ValueHandle text, ValueHandle points, ValueHandle secondText) {
  const int n = ValueCount(points);
  if (n == 0) return ValueEmpty();
  char first[256] = {};
  int16_t t1 = 0;
  ValueStringGet(text, first, t1);
  if (t1 == 0) return ValueEmpty();
  t1 = static_cast<int16_t>(std::min<int>(t1, kTextMax));

  int16_t fields[4] = {};
  // Field 1 is read but not stored: the second text's length takes its place in the block.
  store::TextSettingsAccess(store::kTextShortsGet, fields);
  uint8_t settings[28] = {};
  store::TextSettingsAccess(store::kTextRealsGet, settings);

  char second[256] = {};
  int16_t t2 = 0;
  // The default applies only when the second text is the empty value.
  if (!ValueIsEmpty(secondText)) {
    ValueStringGet(secondText, second, t2);
  } else {
    std::memcpy(second, state.secondText, static_cast<size_t>(state.secondLength));
    t2 = static_cast<int16_t>(state.secondLength);
  }

  // Text block: settings field 0, t2, fields 2 and 3, t1, then each text
  // padded to an even length.
  const int16_t count = static_cast<int16_t>(2 * ((t1 + 1) / 2 + (t2 + 1) / 2));
  // With t1 = 5 and t2 = 3 the padded texts take 6 + 4 = 10 bytes. Adding the 10 header bytes
  // gives 20, and (20 >> 3) + 1 = 3 records.
  const int blockRecords = ((count + 10) >> 3) + 1;
  std::vector<uint8_t> block(static_cast<size_t>(blockRecords) * kValueRecordBytes, 0);
  LeShortPut(block.data(), fields[0]);
  LeShortPut(block.data() + 2, t2);
  LeShortPut(block.data() + 4, fields[2]);
  LeShortPut(block.data() + 6, fields[3]);
  LeShortPut(block.data() + 8, t1);
  std::memcpy(block.data() + 10, first, static_cast<size_t>(t1));
  // The second text starts at the even offset after the first one: t1 = 5 puts it at byte 16, and
  // byte 15 stays zero as padding.
  std::memcpy(block.data() + 10 + 2 * ((t1 + 1) / 2), second, static_cast<size_t>(t2));

  ValueHandle result;
  for (int i = 1; i <= n; ++i) {
    const ValueHandle anchor = ValueListItems(points, i, i);
    // The kind is tested without resolving, so a reference to a point element ends the loop as
    // well. Texts made up to then are still returned.
    if (anchor.kind != kValuePoint) break;
    std::vector<uint8_t> recs;
    // Each text shares its anchor with the caller's list but gets its own copy of the settings and
    // the text block.
    PushHandle(recs, anchor);
    recs.insert(recs.end(), settings, settings + 28);
    recs.insert(recs.end(), 4, 0);
    recs.insert(recs.end(), block.begin(), block.end());
    const ValueHandle one = ValueAppend(kValueText, 0, count, recs.data(),
                                        static_cast<int>(recs.size() / kValueRecordBytes));
    if (ValueIsEmpty(one)) break;
    result = ValueListCombine(result, one);
  }
  return result;
}

// ---- from records and arrays ------------------------------------------------------

ValueHandle ValueFromGeometry(int16_t kind, const float* record) {
  switch (kind) {
    case kValuePoint: return PointValueMake(record[0], record[1]);
    case kValueLine: {
      const geometry::LineRec l{record[0], record[1], record[2], record[3], record[4]};
      const geometry::PointF origin{l.x, l.y};
      // The record holds an origin, a direction and a length, so the far end has to be computed
      // before the line can be stored as two points.
      const geometry::PointF end = geometry::LineRecPointAt(l, origin, l.length);
      const ValueHandle a = PointValueMake(origin.x, origin.y);
      return LineValueMake(1, a, PointValueMake(end.x, end.y));
    }
    case kValueArc: {
      const geometry::ArcRec a{record[0], record[1], record[2], record[3], record[4]};
      const geometry::PointF centre{a.cx, a.cy};
      const geometry::PointF start = geometry::PointPolar(centre, a.radius, a.start);
      const geometry::PointF end = geometry::PointPolar(centre, a.radius, a.end);
      // A sweep of 0 or of a whole turn is the full circle, stored with the
      // centre as its third point.
      const geometry::PointF middle =
          FullCircle(a.start, a.end) ? centre : geometry::ArcRecMidPoint(a);
      const ValueHandle s = PointValueMake(start.x, start.y);
      const ValueHandle m = PointValueMake(middle.x, middle.y);
      const ValueHandle e = PointValueMake(end.x, end.y);
      // An arc so flat that its middle lies on the chord comes back as a line, so callers must not
      // assume the kind of the result.
      return ArcValueThrough3Points(s, m, e);
    }
    default: return ValueEmpty();
  }
}

ValueHandle ValueFromArrays(int16_t kind, int16_t count, const geometry::PointF* points) {
  switch (kind) {
    case kValueCurve:
    case kValuePolyline: {
      const int max = kind == kValueCurve ? kCurveArrayMax : kPolylineArrayMax;
      if (count < 1 || count > max) return ValueEmpty();
      std::vector<ValueHandle> handles;
      for (int k = 0; k < count; ++k) {
        const ValueHandle p = PointValueMake(points[k].x, points[k].y);
        if (ValueIsEmpty(p)) return ValueEmpty();
        handles.push_back(p);
      }
      // The handles are packed once all points exist, so the compound value is appended after its
      // points.
      std::vector<uint8_t> recs;
      for (const ValueHandle& h : handles) PushHandle(recs, h);
      // The trim pair is read from just past the last point, so a curve's array must hold count +
      // 1 entries.
      if (kind == kValueCurve) PushPoint(recs, points[count].x, points[count].y);
      return ValueAppend(kind, 0, count, recs.data(),
                         static_cast<int>(recs.size() / kValueRecordBytes));
    }
    case kValueNotchMark: {
      std::vector<uint8_t> recs;
      // The five coordinate pairs are stored in the value itself, so it shares no point values and
      // does not follow when points are moved.
      for (int k = 0; k < 5; ++k) PushPoint(recs, points[k].x, points[k].y);
      return ValueAppend(kValueNotchMark, 0, 5, recs.data(), 5);
    }
    case kValueText: return ValueEmpty();
    // The array is read as consecutive floats. A line or arc record needs five of them, so it must
    // span at least three points: for a line, points[2].x is the length.
    default: return ValueFromGeometry(kind, &points[0].x);
  }
}

// Clears the default second text; the last point made is kept elsewhere and stays.
void ValueConstructorsReset() { state = ConstructorState{}; }

}  // namespace geometry
