// The knit export; see knit_export.h.
#include "files/knit_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_queries.h"
#include "files/file_ops.h"
#include "files/pattern_load.h"
#include "files/typed_text.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "store/files/file_io.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace files {

using geometry::PointF;

namespace {

// Flattens outlines, picked elements and marked points to lists of points, writes them as
// fixed-size records and starts a converter on the finished file. KnitExportRun asks for one piece
// after another and hands each value to KnitSectionWrite, which turns elements into points,
// settles the direction of each and passes them to KnitFileRecordWrite. That method keeps its
// file, record number and failure flag in the shared writer, so mode 0 has to come first and mode
// -1 last. A failed write stops the records after it and is reported again when the file is
// closed.
constexpr int kRecordBytes = 8;
// Records a file may take: the writer addresses records by a 16-bit number.
constexpr int kRecordsMax = 32767;
constexpr double kJoinTolerance = 0.01;

struct Writer {
  int16_t handle = store::kNoFile;
  int32_t record = 0;
  bool failed = false;
  std::string path;
};
Writer writer;

// Does nothing without an open file or after a failure, so callers can write record after record
// and look at the flag at the end. Record numbers 0 to 32766 are used; one record more sets the
// flag instead of wrapping the 16-bit number.
void Put(const uint8_t* bytes) {
  if (writer.handle == store::kNoFile || writer.failed) return;
  if (writer.record >= kRecordsMax) {
    writer.failed = true;
    return;
  }
  int16_t status = 0;
  store::FileWriteRecord(writer.handle, static_cast<int16_t>(writer.record), 0, kRecordBytes,
                         kRecordBytes, bytes, &status);
  if (status != 0) writer.failed = true;
  ++writer.record;
}

void Put16(uint8_t* at, int16_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void PutReal(uint8_t* at, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
}

void PointRecord(PointF p) {
  uint8_t r[kRecordBytes] = {};
  PutReal(r, p.x);
  PutReal(r + 4, p.y);
  Put(r);
}

std::string Line(const char* key, int line) {
  char lines[4][80] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, key, lines, 80);
  const int i = std::clamp(line, 0, 3);
  return std::string(lines[i], strnlen(lines[i], 80));
}

void Notice(const std::string& text) { store::NoticeBoxShow(text.c_str(), "Knit"); }

// An arc from 350 to 10 degrees has a raw sweep of -340, which one turn brings to 20 degrees or
// 0.349 radians; with radius 100 that is 34.9, so 34 points are made.
std::vector<PointF> ArcPoints(const geometry::ArcRec& arc) {
  constexpr double kPi = 3.14159265358979323846;
  double sweep = (double(arc.end) - arc.start) * kPi / 180.0;
  while (sweep < 0.0) sweep += 2.0 * kPi;
  // Equal start and end angles mean a full circle, not an empty arc.
  if (sweep <= 0.001) sweep += 2.0 * kPi;
  const double byRadius = sweep * std::fabs(double(arc.radius));
  // Truncated, then kept within 10..45 (a huge radius must not overflow).
  const int n = byRadius >= 45.0 ? 45 : std::max(10, static_cast<int>(byRadius));
  std::vector<PointF> out;
  out.reserve(static_cast<size_t>(n));
  const double a0 = double(arc.start) * kPi / 180.0;
  double dx = arc.radius * std::cos(a0), dy = arc.radius * std::sin(a0);
  // There are n - 1 steps between n points, so the last one falls on the end angle; n is at least
  // 10, which keeps the divisor above 0. The offset is then turned by the same cosine and sine for
  // each point.
  const double step = sweep / (n - 1), c = std::cos(step), s = std::sin(step);
  for (int k = 0; k < n; ++k) {
    out.push_back(PointF{float(arc.cx + dx), float(arc.cy + dy)});
    const double nx = dx * c - dy * s;
    dy = dx * s + dy * c;
    dx = nx;
  }
  return out;
}

}  // namespace

std::vector<PointF> KnitElementPoints(store::ValueHandle element) {
  const geometry::ValueGeom g = geometry::ValueGeomGet(element);
  switch (g.kind) {
    case store::kValueLine: {
      const geometry::LineRec l = g.line();
      return {PointF{l.x, l.y}, PointF{l.x + l.ux * l.length, l.y + l.uy * l.length}};
    }
    case store::kValueArc: return ArcPoints(g.arc());
    case store::kValueCurve: {
      std::vector<PointF> out(geometry::kCurveExpandCapacity);
      const int16_t level = geometry::CurveSmoothLevelGet();
      // The smoothing level is a shared setting, so the old one is kept and put back after the
      // expansion.
      geometry::CurveSmoothLevelSet(3);
      int count = 0;
      geometry::CurveExpand(g.points(), g.count(), out.data(), int(out.size()), count);
      geometry::CurveSmoothLevelSet(level);
      out.resize(static_cast<size_t>(std::max(count, 0)));
      return out;
    }
    case store::kValuePolyline: {
      const int n = std::max(g.count(), 0);
      return std::vector<PointF>(g.points(), g.points() + n);
    }
    default: return {};
  }
}

int16_t KnitFileRecordWrite(int16_t mode, const PointF* points, int16_t count, const char* text) {
  switch (mode) {
    case 0: {
      // A file left open by an earlier run is closed here, because the reset below forgets its
      // handle.
      if (writer.handle != store::kNoFile) {
        int16_t ignored = 0;
        store::FileClose(writer.handle, &ignored);
      }
      writer = Writer{};
      char path[store::kPathMax] = {};
      store::PathBuild(text != nullptr ? text : "", " ", ".tfk", path);
      writer.path = path;
      int16_t error = 0;
      store::FileCreate(path, 0, &writer.handle, &error);
      if (writer.handle == store::kNoFile) return 1;
      return 0;
    }
    case 1: {
      uint8_t r[kRecordBytes] = {};
      Put16(r, count);
      if (text != nullptr)
        for (int i = 0; i < kKnitCodeMax && text[i] != 0; ++i) r[2 + i] = uint8_t(text[i]);
      Put(r);
      break;
    }
    case 2:
    case 3: {
      uint8_t r[kRecordBytes] = {};
      Put16(r, count);
      Put(r);
      for (int i = 0; i < count; ++i) PointRecord(points[mode == 2 ? i : count - 1 - i]);
      break;
    }
    case -1: {
      const uint8_t r[kRecordBytes] = {};
      // The end record needs the handle, so it comes before the close, and a close that reports an
      // error fails the file as well.
      Put(r);
      if (writer.handle != store::kNoFile) {
        int16_t status = 0;
        store::FileClose(writer.handle, &status);
        if (status != 0) writer.failed = true;
      }
      writer.handle = store::kNoFile;
      break;
    }
    default: return 1;
  }
  // Mode -1 has just cleared the handle, so a missing one counts as an error in the other modes
  // only.
  return writer.failed || (writer.handle == store::kNoFile && mode != -1) ? 1 : 0;
}

const std::string& KnitFilePath() { return writer.path; }

int16_t KnitSectionWrite(store::ValueHandle list, const char* code) {
  const std::vector<store::ValueHandle> items = store::ValueListHandles(list);
  PointF p;
  // The first item alone decides: a point makes this a point section, whose header counts points
  // instead of groups.
  if (!items.empty() && geometry::ValuePointGet(items[0], p) &&
      geometry::ValueGeomGet(items[0]).kind == store::kValuePoint) {
    std::vector<PointF> points;
    for (const store::ValueHandle& v : items)
      if (geometry::ValuePointGet(v, p)) points.push_back(p);
    const int n = std::min<int>(int(points.size()), kKnitPointsMax);
    KnitFileRecordWrite(1, nullptr, static_cast<int16_t>(n), code);
    if (n > 0) KnitFileRecordWrite(2, points.data(), static_cast<int16_t>(n), nullptr);
    return points.size() > size_t(kKnitPointsMax) ? 1 : 0;
  }
  // The groups are laid out first, so that the header counts only those
  // that are written when the point limit cuts the outline short.
  std::vector<std::vector<PointF>> groups;
  for (const store::ValueHandle& v : items) {
    std::vector<PointF> pts = KnitElementPoints(v);
    if (!pts.empty()) groups.push_back(std::move(pts));
  }
  std::vector<int16_t> modes;
  int16_t result = 0;
  if (!groups.empty()) {
    const std::vector<PointF>& first = groups.front();
    const std::vector<PointF>& last = groups.back();
    // The walk starts at the end of the first element that meets the last one, as in a closed
    // outline. If the first runs from (0,0) to (10,0) and the last one touches just (10,0), the
    // start becomes (10,0) and the first element is written backwards. A single element meets
    // itself at distance 0 and goes forwards.
    PointF at = first.front();
    if (geometry::PointDistanceD(first.front(), last.front()) >= kJoinTolerance &&
        geometry::PointDistanceD(first.front(), last.back()) >= kJoinTolerance)
      at = first.back();
    int total = 0;
    for (const std::vector<PointF>& g : groups) {
      const int s = int(g.size());
      // A joint shared by two elements counts once in the total: after 600 points it stands at
      // 599, so 426 more just fit into 1025 and 427 do not.
      if (total + s > kKnitPointsMax) {
        result = 1;
        break;
      }
      total += s - 1;
      // An element whose first point is away from the running end is reversed, which makes that
      // first point the new end.
      if (geometry::PointDistanceD(g.front(), at) >= kJoinTolerance) {
        modes.push_back(3);
        at = g.front();
      } else {
        modes.push_back(2);
        at = g.back();
      }
    }
  }
  KnitFileRecordWrite(1, nullptr, static_cast<int16_t>(modes.size()), code);
  for (size_t i = 0; i < modes.size(); ++i)
    KnitFileRecordWrite(modes[i], groups[i].data(), static_cast<int16_t>(groups[i].size()),
                        nullptr);
  return result;
}

int16_t KnitExportRun(int16_t, float) {
  std::string name = TypedTextAsk(Line("skmain1", 0).c_str());
  // The name is cut at a blank as well, so that the file written is the one
  // the converter is given.
  name = name.substr(0, std::min(name.find(' '), size_t(kKnitNameMax)));
  if (name.empty()) return 1;
  // The file goes into the current folder: a typed folder part would write
  // (and replace) a file somewhere else.
  if (!FileNamePlain(name)) {
    FileNameRefusedTell(name);
    return 1;
  }
  if (KnitFileRecordWrite(0, nullptr, 0, name.c_str()) != 0) {
    Notice(Line("knproc12", 1) + " " + KnitFilePath());
    return 0;
  }
  int pieces = 0;
  bool cut = false;
  // Two points; where they may be left out the right button ends the list
  // (a negative count) and anything but two counts as none.
  auto twoPoints = [](const char* key, int16_t count = 2) {
    store::Input().InputModeSet(0);
    const store::ValueHandle v = store::Input().Point(Line(key, 0).c_str(), count);
    return store::ValueCount(v) == 2 ? v : store::ValueEmpty();
  };
  auto outlineOf = [](store::ValueHandle two) {
    if (store::ValueIsEmpty(two)) return store::ValueEmpty();
    return store::OutlineThrough(store::ValueListItems(two, 1, 1),
                                 store::ValueListItems(two, 2, 2));
  };
  for (;;) {
    std::string code = TypedTextAsk(Line("skmain3", 0).c_str());
    if (code.empty()) break;
    code.resize(std::min(code.size(), size_t(kKnitCodeMax)));
    const store::ValueHandle at = twoPoints("skmain2");
    if (store::ValueIsEmpty(at)) break;
    const store::ValueHandle outline = outlineOf(at);
    // Nothing of this piece is in the file yet, so starting over with a new code leaves the
    // section order intact.
    if (store::ValueCount(outline) == 0) continue;
    // The call stands before the ||, so the section is written even when an earlier one was cut.
    cut = KnitSectionWrite(outline, code.c_str()) != 0 || cut;
    // Without a second outline the empty value still yields a header with count 0; the section
    // must not be missing, as a piece has four sections in a fixed order.
    const store::ValueHandle second = outlineOf(twoPoints("skmain4", -100));
    cut = KnitSectionWrite(second, code.c_str()) != 0 || cut;
    const store::ValueHandle picked = store::Input().Pick(Line("skmain5", 0).c_str(), -100);
    KnitSectionWrite(picked, code.c_str());
    store::ValueHandle marks;
    for (;;) {
      const store::ValueHandle box = twoPoints("skmain6", -100);
      if (store::ValueIsEmpty(box)) break;
      const store::ValueHandle a = store::ValueListItems(box, 1, 1);
      const store::ValueHandle inside = store::BoxPickOfPoints(box);
      // A mark is the crossing of exactly two elements found in the box; any other number gives an
      // empty value, which ends in the beep below and a new box.
      const store::ValueHandle crossing =
          store::ValueCount(inside) == 2
              ? geometry::ElementIntersection(store::ValueListItems(inside, 1, 1),
                                              store::ValueListItems(inside, 2, 2), a)
              : store::ValueEmpty();
      PointF p;
      if (!geometry::ValuePointGet(crossing, p)) {
        store::Beep(1);
        continue;
      }
      marks = store::ValueListAppend(marks, crossing);
    }
    // The marked points: one group of them all (a header of 0 when none).
    if (store::ValueCount(marks) > 0) {
      KnitSectionWrite(marks, code.c_str());
    } else {
      KnitFileRecordWrite(1, nullptr, 0, code.c_str());
    }
    ++pieces;
  }
  const bool failed = KnitFileRecordWrite(-1, nullptr, 0, nullptr) != 0;
  if (failed) {
    Notice(Line("knproc12", 1) + " " + KnitFilePath());
    return 0;
  }
  if (cut) Notice(Line("knproc12", 2));
  // Without a piece the file holds just the end record, and the converter is not started.
  if (pieces == 0) return 0;
  platform::ProcessHandle handle = 0;
  const std::string file = platform::NativePath(KnitFilePath());
  if (platform::ProcessStart({"quorvane", file}, "", &handle) == 0)
    platform::ProcessClose(handle);
  else
    Notice(Line("knproc12", 0));
  return 0;
}

}  // namespace files
