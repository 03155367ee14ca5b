// The segment batch: consecutive screen segments of one colour and line style
// are gathered into one polyline of up to 130 points and drawn with one call,
// with one cached pen per colour and style, so that a redraw of thousands of
// connected segments costs one call per run instead of one per segment.
// While asked to, segments drawn with a pen two or more pixels wide are
// gathered as they come, unjoined (up to 65), and drawn with one call as
// separate segments; otherwise each is drawn on its own.
//
// A drawing routine brackets its drawing with RubberBandMode(0 or 1) and
// RubberBandErase with the same mode; the two hold switches are independent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/gdi_polylines.h"
#include "platform/ui/types.h"
#include "store/screen_services.h"

namespace display {

// Most points a batch holds.
inline constexpr int kSegmentBatchMax = 130;

// Adds the segment start-end in a palette colour and line style (below 1 is
// taken as 1) to the batch, or draws the batch and starts a new one.  Unless a
// hold switch is on, the batch is drawn at once.  Returns 0.
int16_t RubberBandPoint(store::PixelPoint start, store::PixelPoint end, int16_t colour,
                        int16_t style);

// RubberBandPoint for each start-end pair in turn (2 * segments points).
void RubberBandPoints(const store::PixelPoint* pairs, int segments, int16_t colour, int16_t style);

// 0 or 1: draws the batch and turns that hold switch on; any other mode
// empties the batch without drawing and turns both switches off.  Returns 0.
int16_t RubberBandMode(int16_t mode);

// Draws the batch; mode 0 or 1 then turns that hold switch off.  Returns 0.
int16_t RubberBandErase(int16_t mode);

// mode 1: the main window's device context with a pen for the colour (a
// negative colour other than -99 is taken as 15) and style selected, cached
// while colour and style stay and the screen pen width is below 2 or
// stays;
// mode 0: forgets the cached pen without releasing it (start-up);
// any other mode: releases the cached pen and device context.
// Returns the device context in mode 1, else 0.
platform::ui::Hdc RubberPenSelect(int16_t mode, int16_t colour, int16_t style);
inline constexpr int16_t kRubberPenForget = 0;
inline constexpr int16_t kRubberPenSelect = 1;

// The points the batch holds now (tests and callers that inspect the run).
int SegmentBatchCount();

// Draws the batch, then gathers wide segments (on) or not (off, the start):
// for a caller that keeps one wide pen over thousands of segments.
void WideSegmentsGather(bool on);

// Draws the batch, then gathers (on) or not (off, the start) the runs of a
// thin pen that do not continue one another into one batch of several
// polylines, drawn with one call: for a caller drawing many short separate
// strokes, such as the glyphs of a text. Answers whether it gathered before.
bool SegmentRunsGather(bool on);

// While on and a pass is held, each thin solid or patterned batch is kept,
// with its pen, when it would be drawn, and the batches kept are drawn in
// their order with one platform call when the pass ends, when they hold a
// few thousand points, when anything else is drawn through the batch or its
// pen, and when turned off (the start). For a redraw of many small elements
// of changing colours: the caller turns it off before anything that draws
// other than through the batch.
void PenRunsGather(bool on);

// One batch as drawn: its palette colour, line style, pen width, whether it
// holds separate segments (point pairs) or one polyline, and its points.
struct SegmentRun {
  int16_t colour = 0;
  int16_t style = 0;
  int16_t width = 0;
  bool pairs = false;
  std::vector<store::PixelPoint> points;
  // The pixels the run filled, taken the first time it is drawn again
  // (none when its pen is not filled straight into the buffer).
  std::vector<platform::ui::PixelSpan> spans;
  bool spansTaken = false;
};

// What was drawn while a recording was set: every batch, in order. A batch
// that draws more than its segments (a decorative line style, the custom
// colour) or any other drawing the caller reports spoils the recording: it
// cannot be drawn again from the runs alone.
struct SegmentRecording {
  std::vector<SegmentRun> runs;
  bool spoilt = false;
};

// Hands every batch drawn from now on to the recording as well (nullptr
// stops). The batch is drawn first, so the recording starts clean.
void SegmentRecordingSet(SegmentRecording* recording);
// Marks the recording being made, if any, as spoilt.
void SegmentRecordingSpoil();

// The calls the batch makes while a tap is set, as it makes them: the
// palette colour and line style of each, its points and, for several
// polylines, their point counts (none for one polyline). SegmentDrawsReplay
// makes the same calls again, so the pixels are those drawn the first time
// while the window, the pens' colours and the screen pen width stay. A
// call of a decorative style or the custom colour spoils the tap.
struct SegmentDraws {
  struct Call {
    int16_t colour = 0;
    int16_t style = 0;
    int points = 0;
    int polylines = 0;  // 0: one polyline of all the points
    // The pixels the call filled, taken the first time it is made again
    // (none when its pen is not filled straight into the buffer).
    std::vector<platform::ui::PixelSpan> spans;
    bool spansTaken = false;
  };
  std::vector<Call> calls;
  std::vector<platform::ui::Point> points;
  std::vector<int> counts;
  bool spoilt = false;
};
// Sets the tap (nullptr stops); it changes nothing of what is drawn.
void SegmentDrawsTap(SegmentDraws* tap);
void SegmentDrawsReplay(SegmentDraws& draws);

// The pixels of kept calls gathered for a caller that draws them again as
// one fill: each call's spans (taken where they were not yet, without
// drawing) added to spans. Spoilt when a call has no spans to give (its pen
// is not filled straight into the buffer, calls are logged, no window) or
// takes a pen other than the calls gathered before it: one fill would then
// not draw what the calls drew.
struct SpanGather {
  std::vector<platform::ui::PixelSpan>* spans = nullptr;
  int16_t colour = 0;  // the calls' palette colour and line style (-1 before any)
  int16_t style = -1;
  bool spoilt = false;
};
void SegmentDrawsGather(SegmentDraws& draws, SpanGather& gather);
// Fills gathered spans with the batch's pen of that colour and style: the
// pixels of the calls they came from. false, with nothing drawn, when they
// cannot be filled (calls logged, no window).
bool SpanGatherFill(int16_t colour, int16_t style, const platform::ui::PixelSpan* spans,
                    size_t count);
// Whether a recording is being made (replayed calls would miss it).
bool SegmentRecordingOn();

// Joins runs of the same colour, style and width of separate segments into
// one, leaving out a segment that repeats one already in the run (the same
// pixels in the same colour): what SegmentRunsDraw then draws with one call
// a run.
void SegmentRunsJoin(std::vector<SegmentRun>& runs);
// Draws the runs again as they were drawn, each with its own pen width (the
// screen pen width is left as the last run's): a run of wide segments from
// the pixels it filled, kept in the run the first time (valid while the
// window and its size stay, as the points are). Returns 0.
int16_t SegmentRunsDraw(std::vector<SegmentRun>& runs);

}  // namespace display
