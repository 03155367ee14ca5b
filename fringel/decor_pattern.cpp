/*
 * Turns pattern files into elements and elements into pen strokes, and lists the files of a
 * folder. Parse fills the element list from text and Text writes it back, with Load and Save
 * moving those bytes through the file named by the stored path. Drawing takes each element through
 * ElementCheck, maps its points at a zoom or by percentages, truncates them to pixels and strokes
 * them as one polyline. Curves become chains of short chords, and picking measures against the
 * same chords. DrawAll stores its zoom in the elements, and Highlight and MarkPoints use that
 * stored zoom afterwards.
 */
#include "fringel/decor_pattern.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/ui/gdi.h"

namespace fringel {

namespace ui = platform::ui;

namespace {

// Saturates instead of overflowing, since casting an out-of-range double to an integer is
// undefined. The negated comparison also catches NaN, which comes out as the minimum. Fractions
// are cut towards zero, so -0.5 and 0.5 both give 0.
int32_t Trunc(double v) {
  if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Compares byte by byte; the casts are needed because toupper is undefined for negative char
// values.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The words of an "FGL" file, each with its code.
enum class FglWord : int32_t { Line = 1, Bezier = 2, Width = 101, PointCount = 111, XyList = 112 };
struct Keyword {
  FglWord code;
  const char* name;
};
// Each word includes its closing > or =, because Parse collects tags and keys with the end
// character kept.
constexpr Keyword kKeywords[] = {
    {FglWord::Line, "<LINE>"},    {FglWord::Bezier, "<BEZIER>"}, {FglWord::Width, "WIDTH="},
    {FglWord::PointCount, "NP="}, {FglWord::XyList, "XYLIST="},
};
// Case matters; the first match counts.
const Keyword* KeywordFind(const std::string& name) {
  for (const Keyword& k : kKeywords)
    if (name == k.name) return &k;
  return nullptr;
}

// Draws a polyline with a solid pen, giving the context its pen back.
void PenPolyline(ui::Hdc dc, const std::vector<ui::Point>& points, int width, ui::ColorRef colour) {
  if (points.size() < 2) return;
  // The pen is at least one pixel wide, which covers scaled widths that come out as 0.
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, std::max(1, width), colour);
  const ui::Hgdi old = ui::ObjectSelect(dc, pen);
  ui::Polyline(dc, points.data(), static_cast<int>(points.size()));
  // The new pen must leave the context before it is deleted. If the selection reported no earlier
  // pen, the stock black pen takes its place.
  ui::ObjectSelect(dc, old != 0 ? old : ui::StockObjectGet(ui::StockObject::BlackPen));
  ui::ObjectDelete(pen);
}

// The pattern-space curve as whole device points, repeats dropped.
std::vector<ui::Point> CurveDevicePoints(const FringeElement& e) {
  std::vector<double> xs, ys;
  CurveEvaluate(e, &xs, &ys);
  std::vector<ui::Point> out;
  for (size_t i = 0; i < xs.size(); ++i) {
    const ui::Point p{Trunc(xs[i]), Trunc(ys[i])};
    // Only neighbouring repeats are dropped, so a curve may still cross itself. A curve that
    // shrinks to a single pixel leaves one point, and PenPolyline then draws nothing.
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  }
  return out;
}

}  // namespace

// Works on tenths of the zoom, so 1.05 gives 10 and leaves the value unchanged. From zoom 2 on,
// the integer division adds an offset of whole pixels towards the middle of the magnified unit:
// zoom 5 gives 49 / 20 = 2, so value 10 lands on 52.
double ZoomApply(double value, double zoom) {
  const int n = Trunc(10 * zoom);
  if (n == 10) return value;
  double v = zoom * value;
  if (n >= 20) v += (n - 1) / 20;
  return v;
}

int ElementCheck(const FringeElement& e) {
  const int n = e.pointCount;
  if (n < 0 || n > kFringePointsMax) return -1;
  if (e.IsKind(FringeElementKind::Line)) {
    if (n != 2) return -1;
    return (e.x[0] != e.x[1] || e.y[0] != e.y[1]) ? 0 : -1;
  }
  if (!e.IsKind(FringeElementKind::Bezier) || n <= 1) return -1;
  if (n < 4) return n;
  // Point 0 is compared with point 1 alone, while the points from 1 on must all differ from each
  // other. A closed curve, whose last point equals its first, therefore passes.
  if (e.x[0] == e.x[1] && e.y[0] == e.y[1]) return -1;
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (e.x[i] == e.x[j] && e.y[i] == e.y[j]) return -1;
  return 0;
}

// Neighbouring segments share an end point, so 4 points make one segment and 7 make two; points
// left over after the last full segment are ignored. With fewer than 4 points just the first point
// comes out.
void CurveEvaluate(const FringeElement& e, std::vector<double>* xs, std::vector<double>* ys) {
  xs->clear();
  ys->clear();
  const int n = std::clamp(e.pointCount, 0, kFringePointsMax);
  if (n < 1) return;
  const double z = e.zoom;
  xs->push_back(ZoomApply(e.x[0], z));
  ys->push_back(ZoomApply(e.y[0], z));
  // A step of 0.05 gives 20 points a segment and 0.025 gives 40. Sixteen control points make five
  // segments, so the longest result is 1 + 5 * 40 = 201 points.
  const double step = z > 1.0 ? 0.025 : 0.05;
  for (int i = 0; i < n - 3 && i + 4 <= n; i += 3) {
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
      px[k] = ZoomApply(e.x[i + k], z);
      py[k] = ZoomApply(e.y[i + k], z);
    }
    // Power-basis coefficients of the cubic, evaluated below by Horner's rule. Control values 0,
    // 0, 100, 100 give c = 0, b = 300, a = -200, and t = 0.5 then yields 50.
    const double cx = 3 * (px[1] - px[0]), bx = 3 * (px[2] - px[1]) - cx,
                 ax = px[3] - px[0] - cx - bx;
    const double cy = 3 * (py[1] - py[0]), by = 3 * (py[2] - py[1]) - cy,
                 ay = py[3] - py[0] - cy - by;
    for (int k = 1; k * step < 1 && xs->size() < kFringeCurvePointsMax; ++k) {
      const double t = k * step;
      xs->push_back(((ax * t + bx) * t + cx) * t + px[0]);
      ys->push_back(((ay * t + by) * t + cy) * t + py[0]);
    }
    if (xs->size() >= kFringeCurvePointsMax) break;
    // The end point is stored as it is rather than computed at t = 1, so the next segment joins it
    // without a rounding gap.
    xs->push_back(px[3]);
    ys->push_back(py[3]);
  }
}

double ElementDistance(const FringeElement& e, double x, double y) {
  if (e.IsKind(FringeElementKind::Line)) {
    if (e.pointCount < 2) return -1;
    return PointSegmentDistance(e.x[0], e.y[0], e.x[1], e.y[1], x, y);
  }
  if (!e.IsKind(FringeElementKind::Bezier)) return -1;
  std::vector<double> xs, ys;
  CurveEvaluate(e, &xs, &ys);
  // Takes the smallest distance over the chords, with -1 standing for none yet. A curve with fewer
  // than 4 points has no chord and so returns -1.
  double best = -1;
  for (size_t i = 1; i < xs.size(); ++i) {
    const double d = PointSegmentDistance(xs[i - 1], ys[i - 1], xs[i], ys[i], x, y);
    if (d >= 0 && (best < 0 || d < best)) best = d;
  }
  return best;
}

// The [3] is the property count that Parse uses as its loop limit, so it must match the number of
// bracketed groups written after it. Curves still being entered pass the check and are written
// too; on failure the line is left untouched.
bool ElementText(const FringeElement& e, std::string* line) {
  if (ElementCheck(e) < 0) return false;
  *line = e.IsKind(FringeElementKind::Line) ? "<LINE>" : "<BEZIER>";
  *line += "[3][WIDTH=" + IntToText(e.width) + "][NP=" + IntToText(e.pointCount) + "][XYLIST=";
  for (int i = 0; i < e.pointCount; ++i) {
    if (i > 0) *line += ",";
    *line += RealToText(e.x[i]) + "," + RealToText(e.y[i]);
  }
  *line += "]\r\n";
  return true;
}

void ElementDrawAt(ui::Hdc dc, const FringeElement& e, int dx, int dy, ui::ColorRef colour) {
  const int check = ElementCheck(e);
  if (check < 0) return;
  // Zoom 3 with width 2 gives a pen of 6 pixels; zooms below 1 keep the factor at 1.
  const int width = std::max(1, Trunc(e.zoom)) * e.width;
  auto at = [&](int i) {
    return ui::Point{Trunc(ZoomApply(e.x[i], e.zoom)) + dx, Trunc(ZoomApply(e.y[i], e.zoom)) + dy};
  };
  std::vector<ui::Point> points;
  if (e.IsKind(FringeElementKind::Line) || check > 0) {
    // A line, or a curve still being entered: through its points.
    for (int i = 0; i < e.pointCount; ++i) points.push_back(at(i));
  } else {
    points = CurveDevicePoints(e);
    for (ui::Point& p : points) p = ui::Point{p.x + dx, p.y + dy};
  }
  PenPolyline(dc, points, width, colour);
}

void ElementDrawScaled(ui::Hdc dc, const FringeElement& e, const FringeScaleBox& box,
                       ui::ColorRef colour) {
  const int check = ElementCheck(e);
  if (check < 0) return;
  // A curve with 2 or 3 points is skipped here, whereas ElementDrawAt shows it as straight strokes
  // through its points.
  if (e.IsKind(FringeElementKind::Bezier) && check != 0) return;
  // The coordinate is truncated before integer scaling: 50.7 at 30 percent becomes 50 * 30 / 100 =
  // 15, then the origin is added.
  auto map = [&](double x, double y) {
    return ui::Point{Trunc(x) * box.percentX / 100 + box.originX,
                     Trunc(y) * box.percentY / 100 + box.originY};
  };
  std::vector<ui::Point> points;
  if (e.IsKind(FringeElementKind::Line)) {
    points = {map(e.x[0], e.y[0]), map(e.x[1], e.y[1])};
  } else {
    // Works on a copy at zoom 1, where ZoomApply changes nothing, so the preview does not depend
    // on the zoom left by DrawAll.
    FringeElement flat = e;
    flat.zoom = 1.0;
    std::vector<double> xs, ys;
    CurveEvaluate(flat, &xs, &ys);
    for (size_t i = 0; i < xs.size(); ++i) {
      const ui::Point p = map(xs[i], ys[i]);
      if (points.empty() || points.back().x != p.x || points.back().y != p.y) points.push_back(p);
    }
  }
  // The horizontal percentage alone scales the pen: width 2 at 30 percent gives 0, which
  // PenPolyline raises to 1.
  PenPolyline(dc, points, e.width * box.percentX / 100, colour);
}

// The parts are joined without adding a separator, so the folder must already end with one.
// Callers treat the empty result as a failure.
std::string FringeFileEntry::Path() const {
  const std::string path = folder + base + extension;
  return path.size() > kFringePathMax ? std::string() : path;
}

// The entry is reset before the tests, so IsSet is false after a failure. A path of more than 259
// bytes is refused as well.
bool FileEntryOfPath(const std::string& path, FringeFileEntry* entry) {
  *entry = FringeFileEntry{};
  if (path.size() > kFringePathMax) return false;
  PathPieces pieces = PathToPieces(path);
  if (pieces.extension.size() > kFringeExtensionMax) return false;
  entry->folder = pieces.folder;
  entry->base = pieces.base;
  entry->extension = pieces.extension;
  return true;
}

std::string FringeDisplayName(const FringeFileEntry& entry) {
  return entry.base.empty() ? std::string("************") : entry.base;
}

void FringeFileList::Scan(const std::string& folder, const std::string& extension) {
  entries_.Clear();
  for (const std::string& name : FolderScan(folder, extension)) {
    FringeFileEntry entry;
    if (!FileEntryOfPath(name, &entry)) continue;
    // The caller's folder replaces whatever the cut produced, so Path leads back into the scanned
    // folder.
    entry.folder = folder;
    // A failed append ends the scan and keeps the entries already listed.
    if (!entries_.Append(entry)) break;
  }
}

void FringeFileList::ScanNumbered(const std::string& folder, const std::string& extension, int low,
                                  int high) {
  entries_.Clear();
  for (const std::string& name : FolderScan(folder, extension)) {
    FringeFileEntry entry;
    // Nine digits reach at most 999999999, which fits an int, so stoi cannot throw. The empty name
    // must be excluded here because all_of accepts it. Names such as 7 and 007 both count as 7 and
    // are both listed.
    if (!FileEntryOfPath(name, &entry) || entry.base.empty() || entry.base.size() > 9) continue;
    if (!std::all_of(entry.base.begin(), entry.base.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int value = std::stoi(entry.base);
    if (value < low || value > high) continue;
    entry.folder = folder;
    entry.number = value;
    if (!entries_.Append(entry)) break;
  }
}

// A non-null map needs high - low + 1 bytes and is cleared first; null means sorting only. With
// low 100, number 105 sets map[5]. The selection sort may change the order of entries with equal
// numbers.
void FringeFileList::SortAndMap(uint8_t* map, int low, int high) {
  if (map != nullptr && high >= low) std::fill(map, map + (high - low + 1), uint8_t{0});
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    int best = i;
    for (int j = i + 1; j < n; ++j)
      if (entries_.At(j)->number < entries_.At(best)->number) best = j;
    if (best != i) std::swap(*entries_.At(i), *entries_.At(best));
  }
  if (map == nullptr) return;
  for (int i = 0; i < n; ++i) {
    const int number = entries_.At(i)->number;
    if (number >= low && number <= high) map[number - low] = 1;
  }
}

bool FringeFileList::Get(int index, FringeFileEntry* out) const {
  // Clearing the base first makes IsSet false when the index is bad; the other fields of the
  // output then keep their old values.
  out->base.clear();
  const FringeFileEntry* e = entries_.At(index);
  if (e == nullptr) return false;
  *out = *e;
  return true;
}

std::string FringeFileList::NameOf(int index) const {
  const FringeFileEntry* e = entries_.At(index);
  return e == nullptr ? std::string() : e->base;
}

int FringeFileList::Find(const std::string& base) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(entries_.At(i)->base, base)) return i;
  return -1;
}

bool FringePattern::Get(int index, FringeElement* out) const {
  const FringeElement* e = elements_.At(index);
  if (e == nullptr) return false;
  *out = *e;
  return true;
}

// The element is stored without a check; ElementCheck is applied later, when it is drawn or
// written.
bool FringePattern::Set(int index, const FringeElement& e) {
  FringeElement* at = elements_.At(index);
  if (at == nullptr) return false;
  *at = e;
  return true;
}

bool FringePattern::MoveElement(int index, double dx, double dy) {
  FringeElement* e = elements_.At(index);
  if (e == nullptr) return false;
  // Moves all 16 slots, including those beyond pointCount, so no count has to be checked.
  for (int i = 0; i < kFringePointsMax; ++i) {
    e->x[i] += dx;
    e->y[i] += dy;
  }
  return true;
}

bool FringePattern::MovePoint(int index, int point, double dx, double dy) {
  FringeElement* e = elements_.At(index);
  if (e == nullptr || point < 0 || point >= std::min(e->pointCount, kFringePointsMax)) return false;
  e->x[point] += dx;
  e->y[point] += dy;
  return true;
}

// Accepts any of the 16 slots, even beyond pointCount, and leaves the outputs alone when it
// returns false.
bool FringePattern::PointOf(int index, int point, int32_t* x, int32_t* y) const {
  const FringeElement* e = elements_.At(index);
  if (e == nullptr || point < 0 || point >= kFringePointsMax) return false;
  *x = Trunc(e->x[point]);
  *y = Trunc(e->y[point]);
  return true;
}

// The override stays on for the life of the object unless it is assigned over, since Clear and
// Parse do not touch it. ColourOf does the clamping, so 300 counts as 255.
void FringePattern::SetColourOverride(int r, int g, int b) {
  override_ = true;
  overrideRgb_[0] = r;
  overrideRgb_[1] = g;
  overrideRgb_[2] = b;
}

ui::ColorRef FringePattern::ColourOf(const FringeElement& e) const {
  const int* rgb = override_ ? overrideRgb_ : e.rgb;
  return ui::Rgb(std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255),
                 std::clamp(rgb[2], 0, 255));
}

void FringePattern::DrawAll(ui::Hdc dc, double zoom) {
  for (int i = 0; i < Count(); ++i) {
    FringeElement* e = elements_.At(i);
    // The zoom is kept in the element, so a later Highlight or MarkPoints lines up with this
    // drawing.
    e->zoom = zoom;
    ElementDrawAt(dc, *e, 0, 0, ColourOf(*e));
  }
}

void FringePattern::DrawAllScaled(ui::Hdc dc) const {
  for (int i = 0; i < Count(); ++i)
    ElementDrawScaled(dc, *elements_.At(i), box_, ColourOf(*elements_.At(i)));
}

void FringePattern::Highlight(ui::Hdc dc, int index, int dx, int dy) const {
  const FringeElement* e = elements_.At(index);
  if (e != nullptr) ElementDrawAt(dc, *e, dx, dy, ui::Rgb(255, 0, 0));
}

void FringePattern::MarkPoints(ui::Hdc dc, int index, int dx, int dy) const {
  const FringeElement* e = elements_.At(index);
  if (e == nullptr) return;
  const int h = Trunc(e->zoom);
  for (int i = 0; i < std::clamp(e->pointCount, 0, kFringePointsMax); ++i) {
    const int x = dx + Trunc(ZoomApply(e->x[i], e->zoom));
    const int y = dy + Trunc(ZoomApply(e->y[i], e->zoom));
    // Five points close the square by returning to the first corner. At zoom 3, point (10, 10)
    // lies on pixel 31 and its square runs from 28 to 34 both ways.
    PenPolyline(dc,
                {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}, {x - h, y - h}}, 1,
                ui::Rgb(0, 255, 0));
  }
}

int FringePattern::PickElement(double x, double y) const {
  // The limit doubles as the starting best, so a distance of 4 or more is a miss. The strict
  // comparison lets the earlier element win a tie.
  double best = 4.0;
  int found = -1;
  for (int i = 0; i < Count(); ++i) {
    const double d = ElementDistance(*elements_.At(i), x, y);
    if (d >= 0 && d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

int FringePattern::PickPoint(int index, double x, double y) const {
  const FringeElement* e = elements_.At(index);
  if (e == nullptr) return -1;
  double best = 4.0;
  int found = -1;
  for (int i = 0; i < std::clamp(e->pointCount, 0, kFringePointsMax); ++i) {
    // Measures against the stored, unzoomed coordinates, so x and y must be in pattern units.
    const double d = PointDistance(e->x[i], e->y[i], x, y);
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

void FringePattern::NewDefault() {
  Clear();
  FringeElement e;
  e.kind = static_cast<int32_t>(FringeElementKind::Line);
  e.pointCount = 2;
  // Coordinates run from 0 to 99 across the 100-unit square. The same record is then refilled for
  // the other diagonal.
  e.x[0] = 0, e.y[0] = 0, e.x[1] = 99, e.y[1] = 99;
  Append(e);
  e.x[0] = 0, e.y[0] = 99, e.x[1] = 99, e.y[1] = 0;
  Append(e);
}

// A pattern without elements succeeds with no bytes, so Save passes an empty content on.
bool FringePattern::Text(std::string* bytes) const {
  bytes->clear();
  for (int i = 0; i < Count(); ++i) {
    std::string line;
    if (!ElementText(*elements_.At(i), &line)) return false;
    *bytes += line;
  }
  return true;
}

// Each return below stops at the first unreadable place and keeps the elements already appended.
void FringePattern::Parse(const std::string& bytes) {
  Clear();
  FringeElement work;  // cleared once a file: fields an element leaves out carry over
  const size_t n = bytes.size();
  size_t i = 0;
  auto kept = [](unsigned char c) { return c >= '!'; };  // also every byte of 128 and above
  // Collects up to and including (or, for values, up to) one of the ends,
  // keeping printable bytes, at most 19; false at the end of the bytes.
  auto collect = [&](const char* ends, bool keepEnd, std::string* out, char* endSeen) {
    out->clear();
    while (i < n) {
      const char c = bytes[i++];
      const bool atEnd = std::string_view(ends).find(c) != std::string_view::npos;
      if (atEnd && !keepEnd) {
        if (endSeen != nullptr) *endSeen = c;
        return true;
      }
      // Dropping blanks lets a key written as "NP =" match "NP=". Characters after the nineteenth
      // are consumed but not stored.
      if (kept(static_cast<unsigned char>(c)) && out->size() < 19) *out += c;
      if (atEnd) {
        if (endSeen != nullptr) *endSeen = c;
        return true;
      }
    }
    return false;
  };
  // Stops on the character without consuming it: callers step over a bracket themselves, while <
  // is left for collect because the tag words contain it.
  auto skipTo = [&](char c) {
    while (i < n && bytes[i] != c) ++i;
    return i < n;
  };
  std::string text;
  for (;;) {
    if (!skipTo('<') || !collect(">", true, &text, nullptr)) return;
    const Keyword* tag = KeywordFind(text);
    if (tag == nullptr || (tag->code != FglWord::Line && tag->code != FglWord::Bezier)) return;
    // The cast relies on the Line and Bezier codes having the same values in FglWord and
    // FringeElementKind.
    work.kind = static_cast<int32_t>(tag->code);
    if (!skipTo('[')) return;
    ++i;
    if (!collect("]", false, &text, nullptr)) return;
    const int32_t properties = TextToInt(text);
    if (properties <= 0) return;
    for (int32_t p = 0; p < properties; ++p) {
      if (!skipTo('[')) return;
      ++i;
      if (!collect("=", true, &text, nullptr)) return;
      const Keyword* key = KeywordFind(text);
      if (key == nullptr) return;  // the element holding it is dropped
      if (key->code == FglWord::Width || key->code == FglWord::PointCount) {
        if (!collect("]", false, &text, nullptr)) return;
        (key->code == FglWord::Width ? work.width : work.pointCount) = TextToInt(text);
      } else if (key->code == FglWord::XyList) {
        char end = 0;
        // Values alternate x and y: "1,2,3,4]" fills points (1, 2) and (3, 4), and the closing
        // bracket ends the loop.
        for (int v = 0; end != ']'; ++v) {
          if (!collect(",]", false, &text, &end)) return;
          // The index is held at the last slot, so a list longer than 32 values cannot write
          // outside the arrays.
          const int point = std::min(v / 2, kFringePointsMax - 1);
          (v % 2 == 0 ? work.x : work.y)[point] = TextToReal(text);
        }
      } else {
        return;
      }
    }
    // A count the record cannot hold would reach the drawing: drop it.
    if (work.pointCount < 0 || work.pointCount > kFringePointsMax) continue;
    // Storing needs just a count from 0 to 16; the stricter rules of ElementCheck are applied when
    // the element is drawn or written.
    Append(work);
  }
}

// The file is read before Parse clears the list, which is why a failed read leaves the elements as
// they were. True means the file was read, even if no element was found in it.
bool FringePattern::Load() {
  std::string bytes;
  if (path_.empty() || !FileReadAll(path_, &bytes)) return false;
  Parse(bytes);
  return true;
}

bool FringePattern::Save() const {
  std::string bytes;
  if (path_.empty() || !Text(&bytes)) return false;
  return FileReplace(path_, bytes);
}

bool FringePattern::LoadEntry(const FringeFileEntry& entry) {
  const std::string path = entry.Path();
  // An entry without a base name can still join to a non-empty path of folder and extension, hence
  // the second test.
  if (path.empty() || !entry.IsSet()) return false;
  // The path is set before loading, so after a failed read it names the new file while the
  // elements are still the old ones.
  path_ = path;
  return Load();
}

// The second attempt also follows when the first path was too long to join. The second folder must
// end with its separator, and the caller's entry is not changed.
bool FringePattern::LoadFallback(const FringeFileEntry& entry, const std::string& secondFolder) {
  if (LoadEntry(entry)) return true;
  if (!entry.IsSet()) return false;
  FringeFileEntry moved = entry;
  moved.folder = secondFolder;
  return LoadEntry(moved);
}

}  // namespace fringel
