/*
 * Draws an ornamental line by laying pattern cells along a path of device points: one start cell,
 * repeated middle cells and one end cell. A register file names the three patterns and gives the
 * width. Prepare must come first, because it measures the path, and CellsSet next, because it
 * divides that length into cells. Draw then goes from cell to cell: CellDraw bends the pattern's
 * elements onto the path through Map, and Advance uses up one cell length. Pen, clip region and
 * device context are shared state that Begin sets up and End puts back.
 */
#include "fringel/decor_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ui/gdi.h"

namespace fringel {

namespace ui = platform::ui;

namespace {

// Converting a double outside the int32_t range is undefined, so such values go to the nearest
// limit. The negated comparisons also catch NaN, which becomes the minimum. Others are cut towards
// zero, so -2.9 gives -2.
int32_t Trunc(double v) {
  if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// The keys of a register file, in their order.
constexpr const char* kRegisterKeys[] = {"START=", "MIDDLE=", "END=", "COMMENT=", "HABA="};
// The values are positions in kRegisterKeys, and the first three also index entries, so all three
// orders must stay the same.
enum class RegisterKey { Start = 0, Middle = 1, End = 2, Comment = 3, Width = 4 };

bool SameText(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A width a line can be drawn with; anything else reads as the default
// (zero would divide by zero, a tiny one ask for millions of cells).
double WidthSane(double width) {
  // NaN fails both comparisons and becomes the default too.
  return (width >= 0.1 && width <= 1000.0) ? width : kFringeWidthDefault;
}

// More device points than any drawing hands over.
constexpr int32_t kPointsMax = 1 << 20;

}  // namespace

// The thousands of an id choose the side and the last three digits the register, so 2007 is
// position 2 with register 7. Ids below 100 name their register in another way and are centred.
FringeAlignment AlignmentOfLineId(int32_t lineId) {
  if (lineId < 100) return FringeAlignment::Centre;
  switch (static_cast<FringeStartPosition>(lineId / 1000)) {
    case FringeStartPosition::Left: return FringeAlignment::TopEdge;
    case FringeStartPosition::Right: return FringeAlignment::BottomEdge;
    default: return FringeAlignment::Centre;
  }
}

// Keys may come in any order and may be missing. Reading stops without an error at the first
// unknown key or unfinished value, and what was taken before stays; callers learn from AllSet
// whether the three parts are there.
void FringeRegisterFile::Parse(const std::string& bytes) {
  const size_t n = bytes.size();
  size_t i = 0;
  auto skipLine = [&] {
    while (i < n && bytes[i] != '\n') ++i;
    if (i < n) ++i;
  };
  // The text between the next pair of quotation marks, at most max bytes.
  auto quoted = [&](size_t max, std::string* out) {
    out->clear();
    while (i < n && bytes[i] != '"') ++i;
    if (i >= n) return false;
    ++i;
    while (i < n && bytes[i] != '"') {
      // Text beyond max is dropped, but reading goes on to the closing mark so that the next key
      // is found.
      if (out->size() < max) *out += bytes[i];
      ++i;
    }
    if (i >= n) return false;
    ++i;
    skipLine();
    return true;
  };
  // Only bytes below 32 are skipped before a key. A blank is 32, so an indented key matches
  // nothing and ends the reading.
  for (;;) {
    while (i < n && static_cast<unsigned char>(bytes[i]) < 32) ++i;
    if (i >= n) return;
    std::string key;
    bool closed = false;
    // A key must end in "=" within 19 bytes; the limit keeps a file of another kind from being
    // gathered up as one long key.
    while (i < n && key.size() < 19) {
      key += bytes[i++];
      if (key.back() == '=') {
        closed = true;
        break;
      }
    }
    if (!closed) return;
    int index = -1;
    for (int k = 0; k < 5; ++k)
      if (SameText(key, kRegisterKeys[k])) index = k;
    if (index < 0) return;
    std::string text;
    switch (static_cast<RegisterKey>(index)) {
      case RegisterKey::Start:
      case RegisterKey::Middle:
      case RegisterKey::End:
        if (!quoted(kFringePathMax, &text)) return;
        // An extension longer than an entry holds leaves the part not set.
        FileEntryOfPath(text, &entries[index]);
        break;
      case RegisterKey::Comment:
        if (!quoted(kFringeCommentMax, &text)) return;
        comment = text;
        break;
      case RegisterKey::Width: {
        while (i < n && static_cast<unsigned char>(bytes[i]) < 32) ++i;
        while (i < n && static_cast<unsigned char>(bytes[i]) >= 32) {
          if (text.size() < 39) text += bytes[i];
          ++i;
        }
        // A value running to the end without a line end is not taken.
        if (i >= n) return;
        // A value without a number reads as 0, which WidthSane turns into the default width.
        width = WidthSane(TextToReal(text));
        break;
      }
    }
  }
}

bool FringeRegisterFile::Text(std::string* bytes) const {
  bytes->clear();
  for (int k = 0; k < 3; ++k) {
    const std::string path = entries[k].IsSet() ? entries[k].Path() : std::string();
    // A set part whose path comes back empty makes the whole text fail, because it would otherwise
    // be written just like a part that is not set.
    if (entries[k].IsSet() && path.empty()) return false;
    // Parse ends a value at the next quotation mark and knows no escape, so a path containing one
    // could not be read back.
    if (path.find('"') != std::string::npos) return false;
    *bytes += std::string(kRegisterKeys[k]) + "\"" + path + "\"\r\n";
  }
  if (comment.find('"') != std::string::npos || comment.size() > kFringeCommentMax) return false;
  *bytes += std::string("COMMENT=\"") + comment + "\"\r\n";
  *bytes += "HABA=" + RealToText(width) + "\r\n";
  return true;
}

bool FringeRegisterFile::Load(const std::string& path) {
  std::string bytes;
  // The file is read before anything is reset, so a failed read keeps the former register.
  if (!FileReadAll(path, &bytes)) return false;
  // Nothing of a register read before stays in a part this file leaves out.
  Reset();
  path_ = path;
  Parse(bytes);
  return true;
}

bool FringeRegisterFile::Save(const std::string& path) const {
  std::string bytes;
  // The text is complete before the file is touched, so a register that can't be written out
  // leaves the old file alone.
  if (!Text(&bytes)) return false;
  return FileReplace(path, bytes);
}

FringeRegisterRef RegisterOfLineId(int32_t lineId, const std::string& folder,
                                   const std::string& name) {
  FringeRegisterRef ref;
  const std::string ext = std::string(".") + kRegisterExtension;
  // Id 2 takes the name as a file in the folder and id 3 adds the extension to it. The other ids
  // below 100 take the name as the whole path.
  if (lineId == 2) {
    ref.path = folder + name;
  } else if (lineId == 3) {
    ref.path = folder + name + ext;
  } else if (lineId < 100) {
    ref.path = name;
  } else {
    ref.alignment = AlignmentOfLineId(lineId);
    ref.path = folder + IntToText(lineId % 1000) + ext;
  }
  // An overlong path is emptied, not cut, since a cut one could name another file. FringelDraw
  // treats the empty path as a register that failed to load.
  if (ref.path.size() > kFringePathMax) ref.path.clear();
  return ref;
}

bool FringeLineDrawer::Prepare(const int32_t* points, int32_t count) {
  v_.clear();
  front_ = 0;
  total_ = 0;
  if (points == nullptr || count < 2 || count > kPointsMax) return false;
  v_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    FringePathVertex p;
    p.x = points[2 * i];
    p.y = points[2 * i + 1];
    // Dropping repeated points gives each segment a length above zero, which the unit vectors here
    // and the division in Map need.
    if (!v_.empty() && v_.back().x == p.x && v_.back().y == p.y) continue;
    v_.push_back(p);
  }
  if (v_.size() < 2) {
    v_.clear();
    return false;
  }
  const size_t n = v_.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    FringePathVertex& a = v_[i];
    a.length = UnitDirection(a.x, a.y, v_[i + 1].x, v_[i + 1].y, &a.ux, &a.uy);
    a.remaining = a.length;
    // The normal points to the left of travel as seen on the screen: a path going right, (1, 0),
    // has the normal (0, -1), which is up.
    a.nx = a.uy;
    a.ny = -a.ux;
    total_ += a.length;
  }
  // The last vertex starts no segment, so it takes over the direction and normal of the one
  // before.
  v_[n - 1].ux = v_[n - 2].ux;
  v_[n - 1].uy = v_[n - 2].uy;
  v_[n - 1].nx = v_[n - 2].nx;
  v_[n - 1].ny = v_[n - 2].ny;
  // An inner vertex gets the normal of the bisector, so that the two segments meeting there share
  // one offset point and leave no gap. Going right and then down, the directions (1, 0) and (0, 1)
  // give the normal (0.71, -0.71).
  for (size_t i = 1; i + 1 < n; ++i) {
    double bx = 0, by = 0;
    // Where the path turns straight back the bisector is undefined: the
    // incoming segment's normal stays.
    if (UnitDirection(0, 0, v_[i - 1].ux + v_[i].ux, v_[i - 1].uy + v_[i].uy, &bx, &by) > 1e-9) {
      v_[i].nx = by;
      v_[i].ny = -bx;
    } else {
      v_[i].nx = v_[i - 1].nx;
      v_[i].ny = v_[i - 1].ny;
    }
  }
  return true;
}

void FringeLineDrawer::CellsSet(double width, int32_t sizeAlong, int32_t sizeAcross) {
  width = WidthSane(width);
  // Width 5 with sizeAlong 400 gives a cell length of 10.
  cellLength_ = width * sizeAlong / 200.0;
  cellHeight_ = width * sizeAcross / 200.0;
  if (!(cellLength_ > 0)) {
    cells_ = 0;
    return;
  }
  // Rounds up once the leftover is a whole pixel or more: a path of 95 with cells of 10 gives 104
  // / 10, so 10 cells, while 90.5 gives 9.
  double cells = std::trunc((total_ + cellLength_ - 1) / cellLength_);
  // Never more cells than pixels of path.
  cells = std::min(cells, std::trunc(total_));
  if (cells < 3) {
    // Start and end are the least that is drawn, so a short path is shared by two cells of half
    // its length.
    cells_ = 2;
    cellLength_ = total_ / 2;
  } else {
    cells_ = static_cast<int>(std::min(cells, static_cast<double>(kPointsMax) * 64));
    // The length is adjusted so that the cells fill the path exactly: 10 cells on a path of 95 are
    // 9.5 long each.
    cellLength_ = total_ / cells_;
  }
}

// Turns the depth c below the cell's top into an offset along the normal. For a height of 10,
// depths 0 and 10 become 5 and -5 when centred, 0 and -10 for TopEdge, 10 and 0 for BottomEdge.
double FringeLineDrawer::Across(double c) const {
  switch (alignment_) {
    case FringeAlignment::TopEdge: return -c;
    case FringeAlignment::BottomEdge: return cellHeight_ - c;
    case FringeAlignment::Centre: break;
  }
  return cellHeight_ / 2 - c;
}

int FringeLineDrawer::SegmentOf(double a) const {
  double sum = 0;
  for (size_t k = 0; k + 1 < Left(); ++k) {
    sum += At(k).remaining;
    // The tolerance lets the end of the last cell still find its segment when rounding puts it
    // slightly past the path. Anything further gives -1.
    if (sum + 0.001 >= a) return static_cast<int>(k);
  }
  return -1;
}

double FringeLineDrawer::RemainingBefore(int k) const {
  double sum = 0;
  for (int j = 0; j < k; ++j) sum += At(static_cast<size_t>(j)).remaining;
  return sum;
}

FringeLineDrawer::Image FringeLineDrawer::Map(double x, double y) const {
  Image image;
  // Pattern coordinates are hundredths of the cell, so x = 50 in a cell 12 long lies 6 along the
  // path.
  const double a = x * cellLength_ / 100, c = y * cellHeight_ / 100;
  const int k = SegmentOf(a);
  if (k < 0) return image;
  const FringePathVertex& p = At(static_cast<size_t>(k));
  const FringePathVertex& q = At(static_cast<size_t>(k) + 1);
  if (!(p.length > 0)) return image;
  const double s = Across(c);
  // Counted from the segment's true start, because earlier cells may have used part of it. With
  // length 20, remaining 5 and a = 2 in the front segment, t is 17.
  const double t = a - RemainingBefore(k) + p.length - p.remaining;
  const double ax = p.x + s * p.nx, ay = p.y + s * p.ny;
  const double bx = q.x + s * q.nx, by = q.y + s * q.ny;
  image.found = true;
  // The point is interpolated between the two offset ends, each moved along its own normal, so
  // that neighbouring segments agree at their common vertex.
  image.x = ax + t / p.length * (bx - ax);
  image.y = ay + t / p.length * (by - ay);
  return image;
}

void FringeLineDrawer::PenStep(int elementWidth) {
  // The element's width is a percentage of the cell height in whole pixels: height 12.7 and width
  // 10 give 120 / 100 = 1. Thinner pens are raised to 1.
  const int w = std::max(1, Trunc(cellHeight_) * elementWidth / 100);
  if (w == penWidth_) return;
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, w, colour_);
  const ui::Hgdi before = ui::ObjectSelect(dc_, pen);
  // The new pen is already selected here, so the former one is free to be deleted. The first time
  // round, the pen that came with the device context is remembered for End instead.
  if (pen_ != 0) {
    ui::ObjectDelete(pen_);
  } else {
    oldPen_ = before;
    penKept_ = true;
  }
  pen_ = pen;
  penWidth_ = w;
}

void FringeLineDrawer::LineAlong(const FringeElement& e) {
  double x0 = e.x[0], y0 = e.y[0], x1 = e.x[1], y1 = e.y[1];
  // The walk below only moves forward along the path, so the end with the smaller x must come
  // first.
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  double a0 = x0 * cellLength_ / 100, c0 = y0 * cellHeight_ / 100;
  const double a1 = x1 * cellLength_ / 100, c1 = y1 * cellHeight_ / 100;
  int k = SegmentOf(a0);
  const int k1 = SegmentOf(a1);
  // A line with either end off the path is left out as a whole, not shortened.
  if (k < 0 || k1 < 0) return;
  const Image first = Map(x0, y0), last = Map(x1, y1);
  if (!first.found || !last.found) return;
  std::vector<ui::Point> out;
  out.push_back(ui::Point{Trunc(first.x), Trunc(first.y)});
  double ex = 0, ey = 0;
  UnitDirection(a0, c0, a1, c1, &ex, &ey);
  // Adds a point at each path vertex between the ends, so that a straight pattern line bends with
  // the path. A line straight across the cell has ex = 0 and must not reach the division.
  while (k < k1 && ex != 0) {
    const double g = RemainingBefore(k + 1);
    // q is the way along the line to the vertex. From (0, 0) to (10, 10) with a vertex at 4, q is
    // about 5.66 and the depth there becomes 4.
    const double q = (g - a0) / ex;
    c0 += q * ey;
    a0 = g;
    ++k;
    const FringePathVertex& v = At(static_cast<size_t>(k));
    const double s = Across(c0);
    out.push_back(ui::Point{Trunc(v.x + s * v.nx), Trunc(v.y + s * v.ny)});
  }
  out.push_back(ui::Point{Trunc(last.x), Trunc(last.y)});
  if (out.size() >= 2) ui::Polyline(dc_, out.data(), static_cast<int>(out.size()));
}

void FringeLineDrawer::CurveAlong(const FringeElement& e) {
  FringeElement flat = e;
  // Map expects plain cell coordinates, so the curve is evaluated on a copy without the element's
  // zoom.
  flat.zoom = 1.0;
  std::vector<double> xs, ys;
  CurveEvaluate(flat, &xs, &ys);
  std::vector<ui::Point> out;
  for (size_t i = 0; i < xs.size(); ++i) {
    const Image image = Map(xs[i], ys[i]);
    if (!image.found) {
      // A curve whose first point misses the path is not drawn at all; later misses are only
      // skipped.
      if (out.empty()) return;
      continue;  // repeats the point before, which is dropped as equal
    }
    const ui::Point p{Trunc(image.x), Trunc(image.y)};
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  }
  if (out.size() >= 2) ui::Polyline(dc_, out.data(), static_cast<int>(out.size()));
}

void FringeLineDrawer::CellDraw(ui::Hdc dc, const FringePattern& pattern) {
  dc_ = dc;
  if (Left() < 2) return;
  if (clip_ != nullptr) {
    const int m = Trunc(cellLength_ < cellHeight_ ? cellHeight_ : cellLength_);
    // The cell is taken to stay within one and a half times its longer side from its starting
    // point: a 10 by 20 cell is skipped when a square reaching 30 each way misses the clip
    // rectangle.
    const int h = 3 * m / 2;
    const FringePathVertex& p = At(0);
    const int px = Trunc(p.x + p.consumed * p.ux), py = Trunc(p.y + p.consumed * p.uy);
    if (px + h < clip_[0] || px - h > clip_[2] || py + h < clip_[1] || py - h > clip_[3]) return;
  }
  for (int i = 0; i < pattern.Count(); ++i) {
    FringeElement e;
    pattern.Get(i, &e);
    if (e.IsKind(FringeElementKind::Line)) {
      if (e.pointCount < 2) continue;
      PenStep(e.width);
      LineAlong(e);
    } else if (e.IsKind(FringeElementKind::Bezier)) {
      PenStep(e.width);
      CurveAlong(e);
    }
  }
}

void FringeLineDrawer::Advance() {
  const double c = cellLength_;
  double acc = 0;
  size_t i = 0;
  while (i < Left() && acc + At(i).remaining < c) acc += At(i++).remaining;
  // If rounding leaves less path than one cell, nothing is changed.
  if (i >= Left()) return;
  // With 4 and then 10 remaining and a cell of 6, the first segment is used up and the second
  // keeps 8, with 2 consumed.
  Mut(i).remaining = acc + At(i).remaining - c;
  Mut(i).consumed += c - acc;
  front_ += i;  // the vertices before i are used up
}

void FringeLineDrawer::Begin(ui::Hdc dc, ui::ColorRef colour, FringeAlignment alignment,
                             const int32_t* clipRect) {
  dc_ = dc;
  colour_ = colour;
  alignment_ = alignment;
  // Only the pointer is kept, so the caller's rectangle must stay valid until End.
  clip_ = clipRect;
  // Pen widths are at least 1, so -1 makes the first PenStep create a pen.
  penWidth_ = -1;
  pen_ = oldPen_ = 0;
  penKept_ = false;
  keptClip_ = 0;
  if (clip_ != nullptr) {
    keptClip_ = ui::ClipRegionGet(dc);
    const ui::Hgdi rect = ui::RectRegionCreate(ui::Rect{clip_[0], clip_[1], clip_[2], clip_[3]});
    ui::ClipRegionIntersect(dc, rect);
    ui::ObjectDelete(rect);
  }
}

void FringeLineDrawer::End() {
  // The earlier pen must be selected again before ours is deleted; the black stock pen stands in
  // when there was none.
  if (penKept_)
    ui::ObjectSelect(dc_, oldPen_ != 0 ? oldPen_ : ui::StockObjectGet(ui::StockObject::BlackPen));
  if (pen_ != 0) ui::ObjectDelete(pen_);
  pen_ = 0;
  penKept_ = false;
  if (clip_ != nullptr) {
    ui::ClipRegionSelect(dc_, keptClip_);
    if (keptClip_ != 0) ui::ObjectDelete(keptClip_);
    keptClip_ = 0;
  }
}

void FringeLineDrawer::Draw(ui::Hdc dc, const FringeRegisterFile& reg, bool ok, ui::ColorRef colour,
                            FringeAlignment alignment, const int32_t* clipRect,
                            const std::string& blockFolder) {
  // Returning before Begin leaves the device context untouched, so End is not needed.
  if (Left() < 2 || cells_ < 2 || cellLength_ < 0.1) return;
  // A register that did not load completely is still drawn, but in red.
  Begin(dc, ok ? colour : ui::Rgb(255, 0, 0), alignment, clipRect);
  FringePattern pattern;
  auto load = [&](FringeRegisterFile::Part part) {
    if (!pattern.LoadFallback(reg.entries[static_cast<int>(part)], blockFolder))
      pattern.NewDefault();
  };
  load(FringeRegisterFile::Part::Start);
  CellDraw(dc, pattern);
  Advance();
  if (cells_ > 2) {
    load(FringeRegisterFile::Part::Middle);
    // Start and end are drawn apart, so 5 cells have 3 middle ones, all from one loaded pattern.
    for (int i = 0; i < cells_ - 2 && Left() >= 2; ++i) {
      CellDraw(dc, pattern);
      Advance();
    }
  }
  load(FringeRegisterFile::Part::End);
  if (Left() >= 2) CellDraw(dc, pattern);
  End();
}

void FringeRegisterPreview(ui::Hdc dc, const FringeRegisterFile& reg, FringePattern* pattern,
                           int nStart, int nMiddle, int nEnd, int stepX, int stepY) {
  if (!reg.AllSet()) return;
  std::string folder, name;
  PathSplit(reg.Path(), &folder, &name);
  const int counts[3] = {nStart, nMiddle, nEnd};
  for (int part = 0; part < 3; ++part) {
    // A part that can't be loaded is passed over without taking up any steps, so the next one
    // follows directly.
    if (!pattern->LoadFallback(reg.entries[part], folder)) continue;
    for (int i = 0; i < counts[part]; ++i) {
      pattern->DrawAllScaled(dc);
      pattern->ShiftOrigin(stepX, stepY);
    }
  }
}

}  // namespace fringel

// The answer tells whether the register was complete, not whether anything was drawn: a bad
// register gives 0 although a red line may appear, and a path without two different points gives 1
// with a good register.
extern "C" int32_t FringelDraw(FringelParamBlock* block) {
  using namespace fringel;
  if (block == nullptr || block->nameBuffer == nullptr || block->dc == 0 ||
      block->points == nullptr || block->pointCount < 2 || block->sizeAlong < 2 ||
      block->sizeAcross < 2)
    return 0;
  FringeLineDrawer drawer;
  const bool path = drawer.Prepare(block->points, block->pointCount);
  // This writes into the caller's block when its folder text is too short.
  ExeFolderFill(block->folder, kFolderBytes);
  const std::string folder = BoundedText(block->folder, kFolderBytes);
  const FringeRegisterRef ref =
      RegisterOfLineId(block->lineId, folder, BoundedText(block->nameBuffer, kNameBytes));
  FringeRegisterFile reg;
  const bool ok = !ref.path.empty() && reg.Load(ref.path) && reg.AllSet();
  if (!path) return ok ? 1 : 0;
  drawer.CellsSet(reg.width, block->sizeAlong, block->sizeAcross);
  // Colour parts outside 0 to 255 go to the nearest limit, so 300 becomes 255.
  auto channel = [](int32_t v) { return std::clamp<int32_t>(v, 0, 255); };
  const ui::ColorRef colour =
      ui::Rgb(channel(block->lineRgb[0]), channel(block->lineRgb[1]), channel(block->lineRgb[2]));
  drawer.Draw(block->dc, reg, ok, colour, ref.alignment, block->clipRect, folder);
  return ok ? 1 : 0;
}

// Only the presence of the register file is checked: for id 7 that is "7" plus the extension in
// the folder. Its contents are not read, so a yes does not mean that FringelDraw will find all
// three parts.
extern "C" int32_t FringelIsEnable(FringelParamBlock* block) {
  using namespace fringel;
  if (block == nullptr) return 0;
  ExeFolderFill(block->folder, kFolderBytes);
  const std::string path = BoundedText(block->folder, kFolderBytes) + IntToText(block->lineId) +
                           "." + kRegisterExtension;
  if (path.size() > kFringePathMax) return 0;
  return FileExists(path) ? 1 : 0;
}
