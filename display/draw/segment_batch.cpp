// The segment batch and its cached pen on the main window.
//
// Batches in a decorative-line style go to the plotting module's registered
// decorative-line drawer.
#include "display/draw/segment_batch.h"

#include <unordered_set>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "display/draw/screen_palette.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"
#include "display/input/operation_services.h"
#include "display/input/rubber_band_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;
using store::PixelPoint;
using store::ScreenPenWidth;
using store::ScreenWindow;

struct Batch {
  PixelPoint points[kSegmentBatchMax];
  int count = 0;
  int16_t colour = -1;
  int16_t style = -1;
  int16_t lineWidth = 0;  // DrawAttrs line width when the batch began
  int16_t penKind = 0;    // DrawAttrs pen kind (a decorative line's sub-style)
  // With a wide pen a run would be joined at its corners, which separate
  // segments are not: the batch then holds separate segments, point pairs.
  bool pairs = false;
  bool hold[2] = {false, false};
  // Where the later polylines of a batch of several begin (the first at 0):
  // a thin solid pen's runs that do not continue one another, gathered while
  // asked to and drawn with one call.
  int runStarts[kSegmentBatchMax / 2] = {};
  int runs = 0;
  // The points and counts as the platform takes them, made when the batch is
  // drawn. Kept here rather than on the stack: the points' type clears
  // itself, and clearing 130 points for every element drawn cost as much as
  // drawing a short one.
  ui::Point line[kSegmentBatchMax];
  int counts[kSegmentBatchMax / 2 + 1];
};

// The main window's device context stays open across colour changes, and the
// pens made for it are kept by colour, style and width: a redraw changes
// colour from element to element, and opening a context and making a pen for
// each element cost more than drawing it.
constexpr int kPenCacheMax = 32;

struct PenEntry {
  ui::ColorRef rgb = 0;
  ui::PenStyle style = ui::PenStyle::Solid;
  int width = 0;
  ui::Hgdi pen = 0;
};

// The pen last found for a palette colour (by its low bits) while batches
// are kept in the pen runs: a redraw's colours change from one element to
// the next, and searching the cache each time showed.
struct KnownPen {
  int16_t colour = -1;
  int16_t style = -1;
  int width = -1;
  ui::ColorRef rgb = 0;
  ui::Hgdi pen = 0;
};
constexpr int kKnownPens = 16;

struct PenCache {
  ui::Hdc dc = 0;
  ui::Hwnd window = 0;
  ui::Hgdi previous = 0;  // the context's own pen, selected back on release
  int16_t colour = -1;    // palette colour, style and width of the selected pen
  int16_t style = -1;
  int16_t width = -1;
  PenEntry pens[kPenCacheMax];
  int count = 0;
  KnownPen known[kKnownPens];
};

// Points kept before the runs are drawn: enough for a few hundred elements,
// few enough to stay in the cache.
constexpr int kPenRunsPointsMax = 4096;

// The drawn batches of thin pens kept across elements while asked to, in
// drawing order, each with its pen: handed to the platform with one call.
// The pixels are those of drawing each batch at once, since nothing else is
// drawn in between (the caller ends the gathering before anything that is
// not a batch), and the order stays.
struct PenRuns {
  // Room for a whole batch past the limit.
  ui::Point points[kPenRunsPointsMax + kSegmentBatchMax];
  int counts[(kPenRunsPointsMax + kSegmentBatchMax) / 2];
  ui::Hgdi pens[(kPenRunsPointsMax + kSegmentBatchMax) / 2];
  int pointCount = 0;
  int runCount = 0;
  int16_t lastColour = -1;  // the last run's palette colour, style and pen width
  int16_t lastStyle = -1;
  int16_t lastWidth = -1;
};

Batch batch;
PenCache pen;
PenRuns penRuns;
bool gatherWide = false;
bool gatherRuns = false;
bool gatherPens = false;
SegmentRecording* recording = nullptr;
SegmentDraws* tap = nullptr;

// Styles 2 to 4 are patterned; 1 and every other style draw solid (the
// decorative styles are drawn by the decorative-line routine on top).
ui::PenStyle PenStyleOf(int16_t style) {
  switch (style) {
    case 2: return ui::PenStyle::Dot;
    case 3: return ui::PenStyle::DashDot;
    case 4: return ui::PenStyle::DashDotDot;
    default: return ui::PenStyle::Solid;
  }
}

void PenRunsDraw();

void PensDelete() {
  PenRunsDraw();
  ui::ObjectSelect(pen.dc, pen.previous);
  for (int i = 0; i < pen.count; ++i) ui::ObjectDelete(pen.pens[i].pen);
  pen.count = 0;
  for (KnownPen& k : pen.known) k = KnownPen{};
  pen.colour = pen.style = pen.width = -1;
}

void PenRelease() {
  if (pen.dc != 0) {
    PensDelete();
    ui::WindowDcRelease(pen.window, pen.dc);
  }
  pen = PenCache{};
}

// The cached pen of that colour, style and width, made when missing.
// The cached pen of that colour, style and width, or 0.
ui::Hgdi PenCached(ui::ColorRef rgb, ui::PenStyle style, int width) {
  for (int i = 0; i < pen.count; ++i) {
    const PenEntry& e = pen.pens[i];
    if (e.rgb == rgb && e.style == style && e.width == width) return e.pen;
  }
  return 0;
}

ui::Hgdi PenFor(ui::ColorRef rgb, ui::PenStyle style, int width) {
  if (const ui::Hgdi cached = PenCached(rgb, style, width)) return cached;
  if (pen.count == kPenCacheMax) PensDelete();
  PenEntry& e = pen.pens[pen.count++];
  e = PenEntry{rgb, style, width, ui::PenCreate(style, width, rgb)};
  return e.pen;
}

bool Holding() { return batch.hold[0] || batch.hold[1]; }

void BatchEmpty() {
  batch.count = 0;
  batch.colour = -1;
  batch.style = -1;
  batch.lineWidth = 0;
  batch.pairs = false;
  batch.runs = 0;
}

void BatchRecord() {
  if (batch.style > 100 || batch.colour == display::kCustomColour) recording->spoilt = true;
  SegmentRun run;
  run.colour = batch.colour;
  run.style = batch.style;
  run.width = ScreenPenWidth();
  run.pairs = batch.pairs;
  run.points.assign(batch.points, batch.points + batch.count);
  recording->runs.push_back(std::move(run));
}

// The kept pen of the batch's colour and style when the batch can join the
// pen runs, else 0.
ui::Hgdi PenRunsPenOf() {
  if (!gatherPens || !batch.hold[kBatchHoldPass] || recording != nullptr || tap != nullptr ||
      batch.pairs || batch.style > 100 || batch.colour < 0 || ScreenPenWidth() >= 2 ||
      pen.dc == 0 || pen.window != ScreenWindow())
    return 0;
  const ui::ColorRef rgb = display::PaletteColour(batch.colour);
  const int width = ScreenPenWidth();
  KnownPen& k = pen.known[batch.colour % kKnownPens];
  if (k.colour == batch.colour && k.style == batch.style && k.width == width && k.rgb == rgb)
    return k.pen;
  const ui::PenStyle style = PenStyleOf(batch.style);
  ui::Hgdi found = PenCached(rgb, style, width);
  // Making a pen may drop the kept ones, which the runs use.
  if (found == 0 && pen.count == kPenCacheMax) return 0;
  if (found == 0) found = PenFor(rgb, style, width);
  k = KnownPen{batch.colour, batch.style, width, rgb, found};
  return found;
}

// Keeps the batch in the pen runs; false when it cannot join them.
bool PenRunsKeep() {
  const ui::Hgdi runPen = PenRunsPenOf();
  if (runPen == 0) return false;
  ui::Point* out = penRuns.points + penRuns.pointCount;
  for (int i = 0; i < batch.count; ++i) out[i] = ui::Point{batch.points[i].x, batch.points[i].y};
  penRuns.pointCount += batch.count;
  int from = 0;
  for (int r = 0; r <= batch.runs; ++r) {
    const int to = r < batch.runs ? batch.runStarts[r] : batch.count;
    penRuns.counts[penRuns.runCount] = to - from;
    penRuns.pens[penRuns.runCount++] = runPen;
    from = to;
  }
  penRuns.lastColour = batch.colour;
  penRuns.lastStyle = batch.style;
  penRuns.lastWidth = ScreenPenWidth();
  BatchEmpty();
  if (penRuns.pointCount >= kPenRunsPointsMax) PenRunsDraw();
  return true;
}

void TapAdd(const ui::Point* line, int count, const int* counts, int polylines) {
  SegmentDraws::Call& call = tap->calls.emplace_back();
  call.colour = batch.colour;
  call.style = batch.style;
  call.points = count;
  call.polylines = polylines;
  tap->points.insert(tap->points.end(), line, line + count);
  tap->counts.insert(tap->counts.end(), counts, counts + polylines);
}

void BatchDraw() {
  if (batch.count < 2) return;
  if (PenRunsKeep()) return;
  PenRunsDraw();
  if (recording != nullptr) BatchRecord();
  const ui::Hdc dc = RubberPenSelect(kRubberPenSelect, batch.colour, batch.style);
  if (batch.style > 100 && DecorLineDrawerGet()) {
    std::vector<int32_t> xy(static_cast<size_t>(batch.count) * 2);
    for (int i = 0; i < batch.count; ++i) {
      xy[2 * static_cast<size_t>(i)] = batch.points[i].x;
      xy[2 * static_cast<size_t>(i) + 1] = batch.points[i].y;
    }
    store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    const int16_t width = attrs.width;
    attrs.width = batch.lineWidth;
    DecorLineDrawerGet()(dc, batch.colour, batch.style, batch.penKind, batch.count, xy.data());
    attrs.width = width;
  } else {
    ui::Point* line = batch.line;
    int* counts = batch.counts;
    int polylines = 0;
    for (int i = 0; i < batch.count; ++i) line[i] = {batch.points[i].x, batch.points[i].y};
    if (batch.pairs) {
      polylines = batch.count / 2;
      for (int i = 0; i < polylines; ++i) counts[i] = 2;
    } else if (batch.runs > 0) {
      int from = 0;
      for (int r = 0; r < batch.runs; ++r) {
        counts[r] = batch.runStarts[r] - from;
        from = batch.runStarts[r];
      }
      counts[batch.runs] = batch.count - from;
      polylines = batch.runs + 1;
    }
    if (tap != nullptr) TapAdd(line, batch.count, counts, polylines);
    if (polylines == 0)
      ui::Polyline(dc, line, batch.count);
    else
      ui::PolyPolyline(dc, line, counts, polylines);
  }
  if (tap != nullptr && (batch.style > 100 || batch.colour == display::kCustomColour))
    tap->spoilt = true;
  BatchEmpty();
}

void PenRunsDraw() {
  if (penRuns.runCount == 0) return;
  // The context is open with the runs' pens made for it (PenRunsPenOf).
  ui::PolylinesWithPens(pen.dc, penRuns.points, penRuns.counts, penRuns.pens, penRuns.runCount);
  // The last run's pen is now the selected one.
  pen.colour = penRuns.lastColour;
  pen.style = penRuns.lastStyle;
  pen.width = penRuns.lastWidth;
  penRuns.pointCount = 0;
  penRuns.runCount = 0;
}

// Draws the batch and the kept runs.
void AllDraw() {
  BatchDraw();
  PenRunsDraw();
}

}  // namespace

int16_t RubberBandPoint(PixelPoint start, PixelPoint end, int16_t colour, int16_t style) {
  if (style < 1) style = 1;
  const bool pairs = gatherWide && ScreenPenWidth() >= 2 && style <= 100;
  if (batch.count > 0) {
    const bool same = colour == batch.colour && style == batch.style && pairs == batch.pairs;
    if (same && !pairs && ScreenPenWidth() < 2 && batch.count < kSegmentBatchMax &&
        start == batch.points[batch.count - 1]) {
      batch.points[batch.count++] = end;
      if (!Holding()) BatchDraw();
      return 0;
    }
    // A new run of the same thin solid pen joins the batch as a polyline of
    // its own; the pixels are those of drawing it apart.
    if (same && !pairs && gatherRuns && recording == nullptr && ScreenPenWidth() < 2 &&
        style <= 100 && batch.runs < kSegmentBatchMax / 2 && batch.count + 2 <= kSegmentBatchMax) {
      batch.runStarts[batch.runs++] = batch.count;
      batch.points[batch.count++] = start;
      batch.points[batch.count++] = end;
      if (!Holding()) BatchDraw();
      return 0;
    }
    if (same && pairs && batch.count + 2 <= kSegmentBatchMax) {
      batch.points[batch.count++] = start;
      batch.points[batch.count++] = end;
      if (!Holding()) BatchDraw();
      return 0;
    }
    BatchDraw();
  }
  const store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  batch.points[0] = start;
  batch.points[1] = end;
  batch.count = 2;
  batch.colour = colour;
  batch.style = style;
  batch.lineWidth = attrs.width;
  batch.penKind = attrs.penKind;
  batch.pairs = pairs;
  if (!Holding()) BatchDraw();
  return 0;
}

void RubberBandPoints(const PixelPoint* pairs, int segments, int16_t colour, int16_t style) {
  if (style < 1) style = 1;
  // A thin pen's segments that continue the held run are its next points;
  // the rest take the one-segment path.
  const bool thin = Holding() && ScreenPenWidth() < 2;
  for (int i = 0; i < segments; ++i) {
    const PixelPoint start = pairs[2 * i], end = pairs[2 * i + 1];
    if (thin && batch.count > 0 && batch.count < kSegmentBatchMax && !batch.pairs &&
        colour == batch.colour && style == batch.style && start == batch.points[batch.count - 1]) {
      batch.points[batch.count++] = end;
      continue;
    }
    RubberBandPoint(start, end, colour, style);
  }
}

int16_t RubberBandMode(int16_t mode) {
  if (mode == 0 || mode == 1) {
    BatchDraw();
    batch.hold[mode] = true;
    return 0;
  }
  // The runs kept are drawn: they stand for batches drawn before.
  PenRunsDraw();
  BatchEmpty();
  batch.hold[0] = batch.hold[1] = false;
  return 0;
}

int16_t RubberBandErase(int16_t mode) {
  BatchDraw();
  if (mode == 0 || mode == 1) batch.hold[mode] = false;
  if (!batch.hold[kBatchHoldPass]) PenRunsDraw();
  return 0;
}

ui::Hdc RubberPenSelect(int16_t mode, int16_t colour, int16_t style) {
  // Whoever draws with the context draws after the runs kept.
  PenRunsDraw();
  if (mode == 0) {
    pen = PenCache{};
    return 0;
  }
  if (mode != 1) {
    PenRelease();
    return 0;
  }
  if (style < 1) style = 1;
  if (colour < 0 && colour != display::kCustomColour) colour = 15;
  // The kept context is the screen window's: after the screen moved to
  // another window, a pen of the same colour must not draw on the old one.
  const ui::Hwnd window = ScreenWindow();
  if (pen.dc != 0 && window == pen.window && colour != display::kCustomColour &&
      colour == pen.colour && style == pen.style &&
      (ScreenPenWidth() < 2 || ScreenPenWidth() == pen.width)) {
    return pen.dc;
  }
  if (pen.dc == 0 || window != pen.window) {
    PenRelease();
    pen.window = window;
    pen.dc = ui::WindowDcGet(window);
    if (pen.dc == 0) {
      // No window yet: nothing to draw on, and no pen to keep.
      pen = PenCache{};
      return 0;
    }
    pen.previous = ui::ObjectSelect(pen.dc, ui::StockObjectGet(ui::StockObject::BlackPen));
  }
  ui::BkModeSet(pen.dc, ui::BkMode::Transparent);
  ui::ObjectSelect(pen.dc,
                   PenFor(display::PaletteColour(colour), PenStyleOf(style), ScreenPenWidth()));
  ui::Rop2Set(pen.dc, ui::Rop2::CopyPen);
  pen.colour = colour;
  pen.style = style;
  pen.width = ScreenPenWidth();
  return pen.dc;
}

int SegmentBatchCount() { return batch.count; }

void PenRunsGather(bool on) {
  if (!on) AllDraw();
  gatherPens = on;
}

void WideSegmentsGather(bool on) {
  AllDraw();
  gatherWide = on;
}

bool SegmentRunsGather(bool on) {
  AllDraw();
  const bool was = gatherRuns;
  gatherRuns = on;
  return was;
}

void SegmentRecordingSet(SegmentRecording* r) {
  AllDraw();
  recording = r;
}

void SegmentDrawsTap(SegmentDraws* t) { tap = t; }

namespace {

// Takes the pixels of a kept call as spans, once (none when its pen is not
// filled straight into the buffer).
void CallSpansTake(ui::Hdc dc, SegmentDraws::Call& call, const ui::Point* points,
                   const int* counts) {
  if (call.spansTaken) return;
  call.spansTaken = true;
  const int one[1] = {call.points};
  if (!ui::PolyPolylinePixelSpans(dc, points, call.polylines == 0 ? one : counts,
                                  call.polylines == 0 ? 1 : call.polylines, call.spans))
    call.spans.clear();
}

}  // namespace

void SegmentDrawsReplay(SegmentDraws& draws) {
  const ui::Point* points = draws.points.data();
  const int* counts = draws.counts.data();
  for (SegmentDraws::Call& call : draws.calls) {
    const ui::Hdc dc = RubberPenSelect(kRubberPenSelect, call.colour, call.style);
    CallSpansTake(dc, call, points, counts);
    const bool filled =
        !call.spans.empty() && ui::PolySpansFill(dc, call.spans.data(), call.spans.size());
    if (!filled) {
      if (call.polylines == 0)
        ui::Polyline(dc, points, call.points);
      else
        ui::PolyPolyline(dc, points, counts, call.polylines);
    }
    points += call.points;
    counts += call.polylines;
  }
}

void SegmentDrawsGather(SegmentDraws& draws, SpanGather& gather) {
  if (draws.spoilt || gather.spans == nullptr) gather.spoilt = true;
  const ui::Point* points = draws.points.data();
  const int* counts = draws.counts.data();
  for (SegmentDraws::Call& call : draws.calls) {
    if (gather.spoilt) return;
    CallSpansTake(RubberPenSelect(kRubberPenSelect, call.colour, call.style), call, points, counts);
    points += call.points;
    counts += call.polylines;
    // A batch's style is at least 1: -1 is a gather of no call yet.
    const bool samePen =
        gather.style < 0 || (call.colour == gather.colour && call.style == gather.style);
    if (call.spans.empty() || !samePen) {
      gather.spoilt = true;
      return;
    }
    gather.colour = call.colour;
    gather.style = call.style;
    gather.spans->insert(gather.spans->end(), call.spans.begin(), call.spans.end());
  }
}

bool SpanGatherFill(int16_t colour, int16_t style, const ui::PixelSpan* spans, size_t count) {
  return ui::PolySpansFill(RubberPenSelect(kRubberPenSelect, colour, style), spans, count);
}

bool SegmentRecordingOn() { return recording != nullptr; }

void SegmentRecordingSpoil() {
  if (recording != nullptr) recording->spoilt = true;
}

void SegmentRunsJoin(std::vector<SegmentRun>& runs) {
  std::vector<SegmentRun> joined;
  auto key = [](const store::PixelPoint& a, const store::PixelPoint& b) {
    return (uint64_t(uint16_t(a.x)) << 48) | (uint64_t(uint16_t(a.y)) << 32) |
           (uint64_t(uint16_t(b.x)) << 16) | uint64_t(uint16_t(b.y));
  };
  std::unordered_set<uint64_t> seen;
  for (SegmentRun& run : runs) {
    SegmentRun* last = joined.empty() ? nullptr : &joined.back();
    const bool same = last != nullptr && last->pairs && run.pairs && last->colour == run.colour &&
                      last->style == run.style && last->width == run.width;
    if (!same) {
      seen.clear();
      if (run.pairs) {
        std::vector<store::PixelPoint> points;
        for (size_t i = 0; i + 1 < run.points.size(); i += 2)
          if (seen.insert(key(run.points[i], run.points[i + 1])).second)
            points.insert(points.end(), {run.points[i], run.points[i + 1]});
        run.points = std::move(points);
      }
      joined.push_back(std::move(run));
      continue;
    }
    for (size_t i = 0; i + 1 < run.points.size(); i += 2)
      if (seen.insert(key(run.points[i], run.points[i + 1])).second)
        last->points.insert(last->points.end(), {run.points[i], run.points[i + 1]});
  }
  runs = std::move(joined);
}

int16_t SegmentRunsDraw(std::vector<SegmentRun>& runs) {
  AllDraw();
  std::vector<ui::Point> line;
  std::vector<int> counts;
  for (SegmentRun& run : runs) {
    if (run.points.size() < 2) continue;
    store::ScreenPenWidthSet(run.width);
    const ui::Hdc dc = RubberPenSelect(kRubberPenSelect, run.colour, run.style);
    if (run.spansTaken && !run.spans.empty() &&
        ui::PolySpansFill(dc, run.spans.data(), run.spans.size()))
      continue;
    line.resize(run.points.size());
    for (size_t i = 0; i < run.points.size(); ++i) line[i] = {run.points[i].x, run.points[i].y};
    if (run.pairs) {
      counts.assign(run.points.size() / 2, 2);
      if (!run.spansTaken) {
        run.spansTaken = true;
        run.spans.clear();
        if (ui::PolyPolylineSpans(dc, line.data(), counts.data(), static_cast<int>(counts.size()),
                                  run.spans) &&
            ui::PolySpansFill(dc, run.spans.data(), run.spans.size()))
          continue;
        run.spans.clear();
      }
      ui::PolyPolyline(dc, line.data(), counts.data(), static_cast<int>(counts.size()));
    } else {
      ui::Polyline(dc, line.data(), static_cast<int>(line.size()));
    }
  }
  return 0;
}

}  // namespace display
