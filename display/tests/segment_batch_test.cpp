// Tests of the segment batch and its cached pen, drawn into a window whose
// drawing calls are logged.
#include "display/draw/segment_batch.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/screen_palette.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"

namespace {

namespace ui = platform::ui;

// Each test gets its own window and starts from reset services with both hold switches off,
// because the batch and the cached pen live outside the fixture and would carry over from one test
// to the next. The tests then drive the free functions of the display namespace and read the
// result from the log.
class SegmentBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::ScreenServicesReset();
    display::ScreenPaletteReset();
    display::DrawAttrsReset();
    window_ = ui::WindowCreate(ClassName(), "batch", {0, 0, 400, 300});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
    display::RubberBandMode(-1);
    display::RubberPenSelect(0, 0, 0);
    // The log starts last, so nothing done while the window and pen are prepared can show up in a
    // test's records.
    ui::DrawLogStart();
  }
  void TearDown() override {
    ui::DrawLogStop();
    display::RubberBandMode(-1);
    // The pen is let go while its window still exists; the window is destroyed only after that.
    display::RubberPenSelect(-1, 0, 0);
    ui::WindowDestroy(window_);
    store::ScreenServicesReset();
  }
  static const char* ClassName() {
    // A static local is initialised once, so the class is registered a single time although SetUp
    // asks for the name before every test.
    static bool registered = ui::WindowClassRegister("StoreBatchTest", ui::WindowProcDefault) != 0;
    (void)registered;
    return "StoreBatchTest";
  }
  // Taking the log also empties it, so a second call in the same test sees only what was drawn
  // since the first. Records of other kinds are dropped.
  static std::vector<ui::DrawRecord> Polylines() {
    std::vector<ui::DrawRecord> lines;
    for (auto& r : ui::DrawLogTake()) {
      if (r.kind == ui::DrawKind::Polyline) lines.push_back(r);
    }
    return lines;
  }
  // Segments (i, 0) -> (i + 1, 0) for i from `from` to `to` - 1.
  static void Chain(int from, int to, int16_t colour = 3, int16_t style = 1) {
    // Each segment starts where the one before ended, which is what lets the batch join them: to -
    // from segments become to - from + 1 points, so Chain(0, 3) gives four.
    for (int i = from; i < to; ++i) {
      display::RubberBandPoint({static_cast<int16_t>(i), 0}, {static_cast<int16_t>(i + 1), 0},
                               colour, style);
    }
  }

  ui::Hwnd window_ = 0;
};

// Carries both results out of the recording lambda below: what the recording kept and what the log
// saw of the same drawing.
struct Logged {
  display::SegmentRecording recording;
  std::vector<ui::DrawRecord> polylines;
};

TEST_F(SegmentBatchTest, ConnectedSegmentsUnderHoldMakeOnePolyline) {
  display::RubberBandMode(1);
  Chain(0, 3);
  EXPECT_TRUE(Polylines().empty()) << "held until the bracket closes";
  display::RubberBandPoint({50, 50}, {60, 60}, 3, 1);  // does not start at (3, 0)
  display::RubberBandErase(1);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points, (std::vector<ui::Point>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(lines[0].penColour, display::PaletteColour(3));
  EXPECT_EQ(lines[0].penStyle, ui::PenStyle::Solid);
  EXPECT_EQ(lines[0].rop, ui::Rop2::CopyPen);
  EXPECT_EQ(lines[1].points, (std::vector<ui::Point>{{50, 50}, {60, 60}}));
  EXPECT_EQ(display::SegmentBatchCount(), 0);
}

TEST_F(SegmentBatchTest, ColourOrStyleChangeStartsANewPolyline) {
  display::RubberBandMode(0);
  // The chains meet end to end at x = 2, 4 and 5, so only the change of colour or style can split
  // them. The meeting point is in both neighbours: (2, 0) ends the first polyline and starts the
  // second.
  Chain(0, 2, 3, 1);
  Chain(2, 4, 5, 1);
  Chain(4, 5, 5, 2);
  Chain(5, 6, 5, 0);  // style 0 is taken as 1
  display::RubberBandErase(0);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].points.size(), 3u);
  EXPECT_EQ(lines[1].points.size(), 3u);
  EXPECT_EQ(lines[1].penColour, display::PaletteColour(5));
  EXPECT_EQ(lines[2].penStyle, ui::PenStyle::Dot);
  EXPECT_EQ(lines[3].penStyle, ui::PenStyle::Solid);
}

TEST_F(SegmentBatchTest, TheHundredThirtiethPointEndsAPolyline) {
  display::RubberBandMode(0);
  Chain(0, 131);  // 131 segments: 132 points
  display::RubberBandErase(0);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  // 130 points are 129 segments, ending at (129, 0). The two segments left start again from that
  // point, so the line has no gap and the sizes add up to 133, one more than the 132 distinct
  // points.
  EXPECT_EQ(lines[0].points.size(), 130u);
  EXPECT_EQ(lines[0].points.back(), (ui::Point{129, 0}));
  EXPECT_EQ(lines[1].points, (std::vector<ui::Point>{{129, 0}, {130, 0}, {131, 0}}));
}

// Separate runs gathered into one batch keep their own polylines, whole and
// in order, never joined to the run before; a colour change, a full batch
// and the end of the gathering still close it.
TEST_F(SegmentBatchTest, GatheredRunsStayTheirOwnPolylines) {
  // Each run must come out as exactly one polyline, so the k-th polyline drawn is compared with
  // the k-th run.
  struct Case {
    const char* name;
    std::vector<std::vector<ui::Point>> runs;  // each drawn as connected segments
    std::vector<int16_t> colours;              // one a run
    size_t heldBeforeErase;                    // points in the batch before it closes
    std::vector<size_t> drawnSizes;            // points of each polyline drawn
  };
  std::vector<ui::Point> longRun;
  // 128 points leave room for just one more run of two under the limit of 130, so the three-point
  // run after it has to begin a new batch.
  for (int i = 0; i < 128; ++i) longRun.push_back({static_cast<int>(i), 40});
  const std::vector<Case> cases = {
      {"three strokes",
       {{{0, 0}, {1, 0}, {3, 0}}, {{10, 5}, {12, 5}}, {{20, 0}, {21, 1}}},
       {3, 3, 3},
       7,
       {3, 2, 2}},
      {"a colour change closes the batch",
       {{{0, 0}, {1, 0}}, {{10, 5}, {12, 5}}, {{20, 0}, {21, 1}}},
       {3, 3, 4},
       2,
       {2, 2, 2}},
      {"a full batch is drawn before the run that does not fit",
       {longRun, {{0, 60}, {5, 60}}, {{0, 70}, {1, 70}, {2, 71}}},
       {3, 3, 3},
       3,
       {128, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::DrawLogTake();
    display::RubberBandMode(1);
    // The call returns the setting that was in force before it: false here, and true when
    // gathering is switched off below.
    EXPECT_FALSE(display::SegmentRunsGather(true));
    for (size_t r = 0; r < c.runs.size(); ++r)
      for (size_t i = 1; i < c.runs[r].size(); ++i)
        display::RubberBandPoint(
            {static_cast<int16_t>(c.runs[r][i - 1].x), static_cast<int16_t>(c.runs[r][i - 1].y)},
            {static_cast<int16_t>(c.runs[r][i].x), static_cast<int16_t>(c.runs[r][i].y)},
            c.colours[r], 1);
    // Counted before gathering ends, since that closes the batch. Three strokes hold 3 + 2 + 2 = 7
    // points; after a colour change or a full batch only the last run is left, with 2 or 3.
    EXPECT_EQ(static_cast<size_t>(display::SegmentBatchCount()), c.heldBeforeErase);
    EXPECT_TRUE(display::SegmentRunsGather(false));
    display::RubberBandErase(1);
    const auto lines = Polylines();
    ASSERT_EQ(lines.size(), c.drawnSizes.size());
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].points.size(), c.drawnSizes[k]) << k;
      EXPECT_EQ(lines[k].points, c.runs[k]) << k;
      EXPECT_EQ(lines[k].penColour, display::PaletteColour(c.colours[k])) << k;
    }
  }
  // Not gathering: every run is a batch of its own again.
  display::RubberBandMode(1);
  display::RubberBandPoint({0, 0}, {1, 0}, 3, 1);
  display::RubberBandPoint({5, 5}, {6, 5}, 3, 1);
  // The second segment does not start at (1, 0), so the first has been drawn already and only the
  // second's two points are held.
  EXPECT_EQ(display::SegmentBatchCount(), 2);
  display::RubberBandErase(1);
}

TEST_F(SegmentBatchTest, WidePenDrawsEverySegmentOnItsOwn) {
  store::ScreenPenWidthSet(2);
  display::RubberBandMode(0);
  // The ends meet as in the thin chains, but with a pen width of 2 they are not joined: three
  // polylines of two points instead of one of four.
  Chain(0, 3);
  display::RubberBandErase(0);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.points.size(), 2u);
    EXPECT_EQ(l.penWidth, 2);
  }
}

TEST_F(SegmentBatchTest, GatheredWideSegmentsStaySeparateSegments) {
  store::ScreenPenWidthSet(2);
  display::WideSegmentsGather(true);
  display::RubberBandMode(0);
  // Held as pairs, the chain stores its inner points twice: three segments take 6 points and the
  // separate one 2 more, making 8. Joined, they would take 4 + 2 = 6.
  Chain(0, 3);
  display::RubberBandPoint({50, 50}, {60, 60}, 3, 1);
  EXPECT_EQ(display::SegmentBatchCount(), 8) << "four segments held as point pairs";
  display::RubberBandPoint({70, 70}, {80, 80}, 5, 1);  // another colour: the four are drawn
  EXPECT_EQ(display::SegmentBatchCount(), 2);
  display::RubberBandErase(0);
  display::WideSegmentsGather(false);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].points, (std::vector<ui::Point>{{1, 0}, {2, 0}}));
  EXPECT_EQ(lines[3].points, (std::vector<ui::Point>{{50, 50}, {60, 60}}));
  for (const auto& l : lines) EXPECT_EQ(l.penWidth, 2);
  EXPECT_EQ(lines[4].penColour, display::PaletteColour(5));
  store::ScreenPenWidthSet(1);
}

TEST_F(SegmentBatchTest, WithoutHoldEachSegmentIsDrawnAtOnce) {
  // Neither switch is on, so no erase is needed before the log is read, and segments that meet are
  // still drawn as two polylines.
  Chain(0, 2);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].points, (std::vector<ui::Point>{{1, 0}, {2, 0}}));
}

TEST_F(SegmentBatchTest, EmptyBatchAndResetDrawNothing) {
  display::RubberBandErase(0);
  // 5 is neither of the two modes used here; like closing a mode with nothing held, it must draw
  // nothing.
  display::RubberBandErase(5);
  EXPECT_TRUE(Polylines().empty());
  display::RubberBandMode(0);
  Chain(0, 4);
  display::RubberBandMode(-1);  // empties without drawing, both switches off
  EXPECT_EQ(display::SegmentBatchCount(), 0);
  EXPECT_TRUE(Polylines().empty());
  Chain(10, 11);
  EXPECT_EQ(Polylines().size(), 1u) << "no hold is left on";
}

TEST_F(SegmentBatchTest, HoldSwitchesAreIndependent) {
  display::RubberBandMode(0);
  display::RubberBandMode(1);
  Chain(0, 2);
  display::RubberBandErase(1);  // draws what is held, mode 0 still holds
  EXPECT_EQ(Polylines().size(), 1u);
  // These start at (2, 0), where the polyline just drawn ended, but that one is gone from the
  // batch. They make a new polyline of three points, from (2, 0) to (4, 0).
  Chain(2, 4);
  EXPECT_TRUE(Polylines().empty());
  display::RubberBandErase(0);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.size(), 3u);
}

TEST_F(SegmentBatchTest, DecorativeStyleGoesToTheDecorativeLineWithItsWidth) {
  store::DrawAttrsCurrent().width = 4;
  store::DrawAttrsCurrent().penKind = 2;
  display::RubberBandMode(0);
  Chain(0, 3, 3, 150);
  // Changed while the segments are still held, so the check after the erase can tell the two
  // widths apart: it must find 1, the current width, and not the 4 in force when they were added.
  store::DrawAttrsCurrent().width = 1;
  display::RubberBandErase(0);
  EXPECT_EQ(store::DrawAttrsCurrent().width, 1) << "restored after the decorative line";
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.size(), 4u);
}

TEST_F(SegmentBatchTest, ARecordingDrawsAgainWhatWasDrawnOneCallARun) {
  // Wide segments in colours 3, 3, 5, 3 (a repeat among them) and a thin
  // polyline, recorded as drawn; joined, the two first colour-3 runs become
  // one without the repeat, the later colour-3 run stays after colour 5.
  const Logged drawn = [] {
    display::SegmentRecording recording;
    display::SegmentRecordingSet(&recording);
    store::ScreenPenWidthSet(2);
    display::WideSegmentsGather(true);
    display::RubberBandMode(0);
    display::RubberBandPoint({10, 10}, {20, 20}, 3, 1);
    display::RubberBandPoint({30, 10}, {40, 20}, 3, 1);
    // Gathering is on already; calling again closes the batch, which splits colour 3 into two
    // recorded runs for the join to merge.
    display::WideSegmentsGather(true);  // a flush between two runs of one colour
    display::RubberBandPoint({10, 10}, {20, 20}, 3, 1);
    display::RubberBandPoint({50, 10}, {60, 20}, 3, 1);
    display::RubberBandPoint({10, 10}, {20, 20}, 5, 1);
    display::RubberBandPoint({10, 10}, {20, 20}, 3, 1);
    display::WideSegmentsGather(false);
    // Back to a thin pen before the last two segments, so that they join into one polyline of
    // three points and are recorded as a run without pairs.
    store::ScreenPenWidthSet(1);
    display::RubberBandPoint({0, 50}, {9, 50}, 6, 1);
    display::RubberBandPoint({9, 50}, {9, 60}, 6, 1);
    // The last run is recorded only when it is drawn, so the hold is closed before the recording
    // is detached. Detaching comes before the return because the recording is local to this
    // lambda; the result holds a copy.
    display::RubberBandErase(0);
    display::SegmentRecordingSet(nullptr);
    return Logged{recording, Polylines()};
  }();
  ASSERT_FALSE(drawn.recording.spoilt);
  ASSERT_EQ(drawn.recording.runs.size(), 5u);
  std::vector<display::SegmentRun> runs = drawn.recording.runs;
  // Joins in place, hence the copy above. The first two runs hold 4 points each; without the
  // repeated pair (10, 10) to (20, 20) they make 6.
  display::SegmentRunsJoin(runs);
  ASSERT_EQ(runs.size(), 4u);
  const std::vector<store::PixelPoint> joined = {{10, 10}, {20, 20}, {30, 10},
                                                 {40, 20}, {50, 10}, {60, 20}};
  EXPECT_EQ(runs[0].points, joined);
  EXPECT_EQ(runs[1].colour, 5);
  // This run covers the same segment as the colour 5 run before it. Merged into the first colour 3
  // run it would be drawn earlier, and colour 5 would end up on top.
  EXPECT_EQ(runs[2].colour, 3);
  EXPECT_FALSE(runs[3].pairs);
  EXPECT_EQ(runs[3].width, 1);
  // Drawn again: the same segments with the same pens, in one call a run.
  display::SegmentRunsDraw(runs);
  std::vector<ui::DrawRecord> again = Polylines();
  // Three pairs from the joined run, one each from the colour 5 and later colour 3 runs, and the
  // thin polyline: 3 + 1 + 1 + 1 = 6, against 7 in the first drawing.
  ASSERT_EQ(again.size(), 6u) << "a logged call logs each polyline";
  EXPECT_EQ(again[0].penColour, display::PaletteColour(3));
  EXPECT_EQ(again[0].penWidth, 2);
  EXPECT_EQ(again[2].points, (std::vector<ui::Point>{{50, 10}, {60, 20}}));
  EXPECT_EQ(again[3].penColour, display::PaletteColour(5));
  EXPECT_EQ(again[5].points, (std::vector<ui::Point>{{0, 50}, {9, 50}, {9, 60}}));
  EXPECT_EQ(again[5].penWidth, 1);
  EXPECT_EQ(drawn.polylines.back().points, again[5].points);
  // A decorative style or the custom colour spoils a recording.
  for (int16_t colour : {int16_t{3}, display::kCustomColour}) {
    display::SegmentRecording spoilt;
    display::SegmentRecordingSet(&spoilt);
    // Colour 3 goes with style 150 and the custom colour with style 1, so each cause is tried
    // without the other. No hold is on, so the segment is drawn while the recording is still
    // attached.
    display::RubberBandPoint({0, 0}, {5, 5}, colour, colour == 3 ? int16_t{150} : int16_t{1});
    display::SegmentRecordingSet(nullptr);
    EXPECT_TRUE(spoilt.spoilt) << colour;
  }
}

TEST_F(SegmentBatchTest, PenCacheKeepsTheContextForOneColourAndStyle) {
  ui::Hdc dc = display::RubberPenSelect(1, 4, 1);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(display::RubberPenSelect(1, 4, 1), dc);
  EXPECT_EQ(display::RubberPenSelect(1, 4, 0), dc) << "style 0 is style 1";
  EXPECT_EQ(display::RubberPenSelect(1, -5, 1), display::RubberPenSelect(1, 15, 1))
      << "negative colours are 15";
  // Both 0 and -1 as the first argument give no context back, whatever was selected before.
  EXPECT_EQ(display::RubberPenSelect(0, 0, 0), 0u);
  EXPECT_EQ(display::RubberPenSelect(-1, 0, 0), 0u);
}

}  // namespace

namespace {

// A plain test without the fixture, so no window is set after the reset. The switches and the pen
// are therefore put in order by hand, before and after.
TEST(SegmentBatchNoWindow, DrawsNothingAndKeepsNoPen) {
  store::ScreenServicesReset();
  display::RubberBandMode(-1);
  display::RubberPenSelect(0, 0, 0);
  EXPECT_EQ(display::RubberPenSelect(1, 3, 1), 0u);
  display::RubberBandPoint({0, 0}, {5, 5}, 3, 1);
  EXPECT_EQ(display::SegmentBatchCount(), 0) << "the batch is emptied even with nothing to draw on";
  display::RubberPenSelect(-1, 0, 0);
}

}  // namespace
