/*
 * Turns picked lines and curves into one stored outline value. OutlineCombine collects the parts
 * from the picked elements, OutlineBuild packs their points behind a header of counts, and the
 * sources are deleted only once a value has been made. Points and segment counts grow side by side
 * in two lists, so a part must pass both limits before either list is touched. Reaching a limit
 * drops the whole outline rather than shortening it.
 */
#include "plot/outline_combine.h"

#include <string>
#include <vector>

#include "geometry/outline.h"
#include "geometry/value_access.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"
#include "store/value_lists.h"

namespace plot {

namespace {

using geometry::PointF;

// The limit box: lines 1 and 2 of the key as the text (the first formatted
// with the limit), line 3 as the caption.
void LimitShow(const char* key, int limit) {
  char lines[3][80] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, 80);
  char first[160] = {};
  messages::MessageFormat(first, sizeof first, lines[0], "d", limit);
  std::string text = first;
  if (lines[1][0] != '\0') text += std::string("\n") + lines[1];
  platform::ui::MessageBoxShow(store::ScreenWindow(), text, lines[2],
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

}  // namespace

store::ValueHandle OutlineBuild(store::ValueHandle parts, int16_t kind, int16_t d,
                                const int16_t* extra) {
  if (d < 0) d = 0;
  // Each extra short takes the room of one segment: d = 5 leaves 260.
  const int segmentsMax = kOutlineSegmentsMax - d;
  std::vector<int16_t> counts;
  std::vector<PointF> points;
  const char* limitKey = nullptr;
  int limit = 0;
  for (const store::ValueHandle item : store::ValueListHandles(parts)) {
    geometry::ValueGeom g = geometry::ValueGeomGet(item);
    if (g.kind != store::kValueLine && g.kind != store::kValueCurve) continue;
    int n = 2;
    if (g.kind == store::kValueLine) {
      // A line needs two places: at 1498 points it still fits and makes 1500, at 1499 it is
      // refused.
      if (points.size() >= kOutlinePointsMax - 1) {
        limitKey = "comb3";
        limit = kOutlinePointsMax;
        break;
      }
      // The line record is turned into two plain points in place, so this must come before the
      // points are copied below.
      geometry::LineRecToPoints(g.kind, g.points(), 2);
    } else {
      n = g.count();
      if (static_cast<int>(points.size()) + n > kOutlinePointsMax) {
        limitKey = "comb3";
        limit = kOutlinePointsMax;
        break;
      }
    }
    if (static_cast<int>(counts.size()) >= segmentsMax) {
      limitKey = "comb4";
      limit = segmentsMax;
      break;
    }
    counts.push_back(static_cast<int16_t>(n));
    points.insert(points.end(), g.points(), g.points() + n);
  }
  if (limitKey != nullptr) {
    LimitShow(limitKey, limit);
    return store::ValueEmpty();
  }

  std::vector<int16_t> head;
  head.push_back(static_cast<int16_t>(points.size()));
  head.push_back(static_cast<int16_t>(counts.size()));
  head.insert(head.end(), counts.begin(), counts.end());
  head.push_back(static_cast<int16_t>(2 * d));
  if (d > 0) {
    // extra must hold at least d shorts; with d 0 it is not read and may be null.
    head.insert(head.end(), extra, extra + d);
    head.push_back(0);
  }
  // Rounded up to whole records, so the points start on a record boundary. A line and a 12-point
  // curve with d 0 give the shorts 14, 2, 2, 12, 0: 10 bytes, hence 2 records, and 16 records with
  // the points.
  const size_t headRecords =
      (head.size() * 2 + store::kValueRecordBytes - 1) / store::kValueRecordBytes;
  std::vector<uint8_t> bytes(headRecords * store::kValueRecordBytes, 0);
  for (size_t k = 0; k < head.size(); ++k) {
    const auto u = static_cast<uint16_t>(head[k]);
    // The low byte is stored first, whatever the byte order of the machine; bytes not written here
    // keep the zero padding.
    bytes[2 * k] = static_cast<uint8_t>(u & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(u >> 8);
  }
  for (const PointF p : points) {
    const store::ValueRecord r = store::ValueRecordFromPoint(p.x, p.y);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  const int records = static_cast<int>(bytes.size() / store::kValueRecordBytes);
  return store::ValueAppend(kind, 0, static_cast<int16_t>(records), bytes.data(), records);
}

store::ValueHandle OutlineCombine(store::ValueHandle elements) {
  const store::ValueHandle parts = geometry::ListLinesCurvesCollect(elements, nullptr);
  if (store::ValueIsEmpty(parts)) return store::ValueEmpty();
  const store::ValueHandle outline = OutlineBuild(parts, store::kValueOutline, 0, nullptr);
  // The deletion works on the picked elements, not on the collected parts, and must stay after the
  // build: an empty outcome leaves the drawing as it was.
  if (!store::ValueIsEmpty(outline)) geometry::ListGeometryDelete(elements);
  return outline;
}

}  // namespace plot
