// Grain lines and small marks stored through a result stage of the test
// that stores with the current drawing attributes, as the command system's
// does: grain shafts at fixed angles to a reference or free, barbs by style,
// part marking; path marks, point crosses and half circles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "display/tests/display_test_support.h"
#include "display/panels/panel_dialog.h"
#include "editing/buttons.h"
#include "editing/marks/grain_lines.h"
#include "editing/marks/path_marks.h"
#include "editing/tests/mark_fixture.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

using marktest::Grain;
using marktest::Part;

// Drives the makers of grain lines, path marks, point crosses, half circles and buttons with
// points in memory and checks the elements they store. Within a table the results of earlier cases
// stay in the drawing, so a case notes the next free element number first and reads from there.
// Parts come back in storing order, which the tests use to tell barbs from shafts and circles from
// strokes. The last test also runs the button command through a scripted dialog and checks the
// settings file it leaves.
TEST_F(Grain, BarbsAreAFifthOfTheShaftAtMostThree) {
  struct Case {
    float length, barb;
  };
  // Lengths 14.9 and 15 stand on both sides of the ceiling: 14.9 / 5 = 2.98 and 15 / 5 = 3, while
  // 40 / 5 = 8 is cut down to 3.
  for (const Case c : {Case{10, 2}, Case{14.9f, 2.98f}, Case{15, 3}, Case{40, 3}}) {
    SCOPED_TRACE(c.length);
    const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    ValueHandle collected;
    // Type 5 places the shaft freely, so the reference can be empty. The 1 before the points asks
    // for the parts to be marked with owner and record.
    ASSERT_EQ(
        editing::GrainLineMake(5, 3, 1, Pt(0, 0), Pt(c.length, 0), store::ValueEmpty(), &collected),
        0);
    const std::vector<Part> parts = Parts(from);
    // Stops the test if the count is off, since the checks below rely on the barbs at 0 and 1 and
    // the shaft at 2.
    ASSERT_EQ(parts.size(), 3u) << "a barb at each end, then the shaft";
    EXPECT_EQ(store::ValueCount(collected), 3);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(parts[static_cast<size_t>(i)].length(), c.barb, 1e-3f);
      EXPECT_EQ(parts[static_cast<size_t>(i)].owner, editing::kOwnerGrainLine);
      EXPECT_EQ(parts[static_cast<size_t>(i)].record, editing::kGrainPartBarb);
    }
    EXPECT_NEAR(parts[2].length(), c.length, 1e-3f);
    EXPECT_EQ(parts[2].owner, editing::kOwnerGrainLine);
    EXPECT_EQ(parts[2].record, editing::kGrainPartShaft);
    // The far end's barb leans back along the shaft, 15 degrees below it.
    EXPECT_NEAR(parts[1].a.x, c.length, 1e-3f);
    // For length 10 the barb of 2 ends at 10 - 2 * cos 15, about 8.07.
    EXPECT_NEAR(parts[1].b.x, c.length - c.barb * std::cos(15.0f * 3.14159265f / 180.0f), 1e-3f);
  }
}

TEST_F(Grain, BarbStylesGiveTheirBarbs) {
  struct Case {
    int16_t style;
    size_t parts;
  };
  // The counts include the shaft: style 1 has one barb, styles 2 and 3 have two, and style 4 has
  // four.
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 3}, Case{4, 5}}) {
    const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    ASSERT_EQ(editing::GrainLineMake(5, c.style, 0, Pt(0, 0), Pt(0, 20), store::ValueEmpty()), 0);
    const std::vector<Part> parts = Parts(from);
    EXPECT_EQ(parts.size(), c.parts) << "style " << c.style;
    // The third argument is 0 here, so the parts are stored but their owner code stays 0, and a
    // search by owner would not find them.
    for (const Part& p : parts) EXPECT_EQ(p.owner, 0) << "parts not marked";
  }
}

TEST_F(Grain, FixedAnglesProjectTheSecondPointOnTheTurnedReference) {
  struct Case {
    int16_t type;
    std::vector<float> reference;
    PointF second, far;
  };
  // The second point is projected on a line through the first one, turned from the reference by
  // the type's angle. For type 3 the point (4,0) falls on the 45 degree line at distance 4 * cos
  // 45 = 2.83, which is (2,2). For type 1 the point (3,8) keeps just its height, giving (0,8).
  const Case cases[] = {
      {1, {0, 0, 10, 0}, {3, 8}, {0, 8}},   // square to a level reference
      {1, {10, 0, 0, 0}, {3, 8}, {0, 8}},   // the same reference drawn the other way
      {2, {0, 0, 10, 0}, {6, 3}, {6, 0}},   // along it
      {3, {0, 0, 10, 0}, {4, 0}, {2, 2}},   // at 45 degrees
      {4, {0, 0, 10, 0}, {4, 0}, {2, -2}},  // at -45 degrees
      {5, {0, 0, 10, 0}, {3, 8}, {3, 8}},   // free: the point itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Stored before the starting number is taken, so the reference is not counted among the parts.
    const ValueHandle ref = Line(c.reference[0], c.reference[1], c.reference[2], c.reference[3]);
    const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    ASSERT_EQ(editing::GrainLineMake(c.type, 1, 1, Pt(0, 0), Pt(c.second.x, c.second.y), ref), 0);
    const std::vector<Part> parts = Parts(from);
    // Style 1 gives one barb and then the shaft, so the shaft is parts[1].
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(parts[1].a.x, 0, 1e-3f);
    EXPECT_NEAR(parts[1].a.y, 0, 1e-3f);
    EXPECT_NEAR(parts[1].b.x, c.far.x, 1e-3f);
    EXPECT_NEAR(parts[1].b.y, c.far.y, 1e-3f);
  }
}

TEST_F(Grain, PointsCloserThanAHundredthMakeNothing) {
  EXPECT_EQ(editing::GrainLineMake(5, 3, 1, Pt(0, 0), Pt(0.01f, 0), store::ValueEmpty()), 0);
  const size_t made = Parts().size();
  EXPECT_EQ(made, 3u);
  EXPECT_EQ(editing::GrainLineMake(5, 3, 1, Pt(0, 0), Pt(0.0099f, 0), store::ValueEmpty()), 1);
  EXPECT_EQ(Parts().size(), made);
}

// ---- path marks, crosses, half circles ----

TEST_F(Grain, PathMarksSitEvenlyFromTheStart) {
  // Marks divide the path by one less than their count: three on a length of 10 sit 10 / 2 = 5
  // apart, and two sit on the ends. A single mark has no gap to divide and goes to the start.
  struct Case {
    int16_t type, count;
    std::vector<float> xs;
  };
  for (const Case& c : {Case{1, 3, {0, 5, 10}}, Case{2, 1, {0}}, Case{2, 2, {0, 10}}}) {
    SCOPED_TRACE(c.count);
    const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    ValueHandle path = store::ValueListAppend(Pt(0, 0), Pt(10, 0));
    ASSERT_EQ(editing::PathMarksPlace(c.type, path, 2.0f, c.count), 0);
    std::vector<float> centres;
    for (const Part& p : Parts(from)) {
      EXPECT_EQ(p.owner, editing::kOwnerPathMark);
      // The main circle's record is one less than the type, which separates it from the inner
      // circle of half the radius. Collecting centres from main circles alone gives one entry per
      // mark.
      if (p.kind == store::kKindArc && p.record == c.type - 1) {
        centres.push_back(p.a.x);
        EXPECT_NEAR(p.radius, 1.0f, 1e-4f);
      } else if (p.kind == store::kKindArc) {
        EXPECT_EQ(p.record, editing::kPathMarkInner);
        EXPECT_NEAR(p.radius, 0.5f, 1e-4f);
      } else {
        EXPECT_EQ(p.record, editing::kPathMarkStrokes);
        EXPECT_NEAR(p.length(), 2.0f, 1e-4f) << "as long as the diameter";
        // Equal steps in x and y are what put the stroke at 45 degrees, whichever way it slopes.
        EXPECT_NEAR(std::fabs(p.b.x - p.a.x), std::fabs(p.b.y - p.a.y), 1e-4f) << "at 45 degrees";
      }
    }
    ASSERT_EQ(centres.size(), c.xs.size());
    for (size_t i = 0; i < centres.size(); ++i) EXPECT_NEAR(centres[i], c.xs[i], 1e-3f);
  }
  EXPECT_EQ(editing::PathMarksPlace(1, Pt(0, 0), 2.0f, 3), 1) << "one point";
  // A count of zero is refused with 1, as is a path of one point.
  EXPECT_EQ(editing::PathMarksPlace(1, store::ValueListAppend(Pt(0, 0), Pt(10, 0)), 2.0f, 0), 1);
}

TEST_F(Grain, CrossesOfAGivenSize) {
  struct Case {
    float size, half;
  };
  // The size is the full stroke length, so 4 reaches 2 to each side. Zero falls back to a length
  // of 1, and a negative size counts by its absolute value.
  for (const Case c : {Case{4, 2}, Case{0, 0.5f}, Case{-4, 2}}) {
    const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    ASSERT_EQ(editing::PointCrossMarksMake(store::ValueListAppend(Pt(1, 1), Pt(5, 5)), c.size), 0);
    const std::vector<Part> parts = Parts(from);
    // Two strokes for each of the two points; the first pair belongs to (1,1), with the level
    // stroke first.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_NEAR(std::fabs(parts[0].b.x - parts[0].a.x), 2 * c.half, 1e-4f);
    EXPECT_NEAR(parts[1].a.x, 1.0f, 1e-4f) << "the upright stroke";
    for (const Part& p : parts) EXPECT_EQ(p.owner, editing::kOwnerPointCross);
  }
  EXPECT_EQ(editing::PointCrossMarksMake(store::ValueEmpty(), 1), 1);
}

TEST_F(Grain, HalfCirclesBulgeTowardsTheSide) {
  // The reference is made before its line exists, using the number the line stored next will get.
  // Nothing may be stored between the two statements, or it would point at another element.
  const ValueHandle line = geometry::ElementRefValueMake(
      1, 0, static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1), 3, 0);
  Line(-10, 0, 10, 0);
  const ValueHandle args[2] = {line, Pt(3, 5)};
  // The size is the outer diameter: 4 gives radii of 2 and 1, both centred on (3,0), the foot of
  // the side point on the line.
  const ValueHandle made = editing::LineEndArcsMake(args, 4.0f);
  ASSERT_EQ(store::ValueCount(made), 2);
  // The drawing starts empty, so the line is element 1 and the arcs begin at 2.
  const std::vector<Part> parts = Parts(2);
  ASSERT_EQ(parts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(parts[i].a.x, 3.0f, 1e-3f) << "centred on the foot";
    EXPECT_NEAR(parts[i].a.y, 0.0f, 1e-3f);
    EXPECT_NEAR(parts[i].radius, i == 0 ? 2.0f : 1.0f, 1e-3f);
  }
  // Through (5,0), (3,2), (1,0): the upper half.
  const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(made, 1, 1));
  const geometry::ArcRec arc = g.arc();
  // The remainder lets a start of 360 degrees pass as 0; together with an end of 180 this is the
  // upper half, on the side of (3,5).
  EXPECT_NEAR(std::fmod(arc.start + 360.0f, 360.0f), 0.0f, 0.01f);
  EXPECT_NEAR(arc.end, 180.0f, 0.01f);
  const ValueHandle none[2] = {store::ValueEmpty(), Pt(3, 5)};
  EXPECT_TRUE(store::ValueIsEmpty(editing::LineEndArcsMake(none, 4.0f)));
}

// ---- buttons ----

TEST_F(Grain, ButtonsWithTheDefaultsAlongAPathOf12) {
  const editing::ButtonParams p;
  const ValueHandle made =
      editing::ButtonRowPlace(p, store::ValueListAppend(Pt(0, 0), Pt(12, 0)), {}, {});
  // Five buttons of three parts: a circle and two strokes.
  EXPECT_EQ(store::ValueCount(made), 15);
  std::vector<float> centres;
  for (const Part& part : Parts()) {
    EXPECT_EQ(part.owner, editing::kOwnerButton);
    if (part.kind == store::kKindArc) {
      EXPECT_EQ(part.record, 0);
      EXPECT_NEAR(part.radius, 1.0f, 1e-4f);
      centres.push_back(part.a.x);
    } else {
      EXPECT_EQ(part.record, 1);
      EXPECT_NEAR(part.length(), 2.0f, 1e-4f);
    }
  }
  ASSERT_EQ(centres.size(), 5u);
  // Five buttons on a length of 12 leave four gaps, 12 / 4 = 3 apart, with one on each end of the
  // path.
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(centres[i], 3.0f * static_cast<float>(i), 1e-3f);
}

TEST_F(Grain, ButtonholesReachTowardsTheSide) {
  struct Case {
    int16_t barTacks;
    size_t tacks;
  };
  for (const Case c : {Case{1, 3}, Case{2, 2}}) {
    SCOPED_TRACE(c.barTacks);
    const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    // Starts from the defaults and turns the buttons off, so the one place at the path's start
    // holds just a buttonhole.
    editing::ButtonParams p;
    p.count = 1;
    p.buttons = 0;
    p.buttonholes = 1;
    p.barTacks = c.barTacks;
    editing::ButtonRowPlace(p, store::ValueListAppend(Pt(0, 0), Pt(12, 0)), Pt(4, 5), {});
    const std::vector<Part> parts = Parts(from);
    // The slit comes first and its bar tacks follow; the indexes below depend on this order.
    ASSERT_EQ(parts.size(), 1 + c.tacks);
    EXPECT_EQ(parts[0].owner, editing::kOwnerButtonhole);
    EXPECT_EQ(parts[0].record, 0);
    EXPECT_NEAR(parts[0].a.y, 0.3f, 1e-4f) << "0.3 above the centre";
    EXPECT_NEAR(parts[0].b.y, -2.0f, 1e-4f) << "to 2.0 below";
    std::vector<float> ys;
    for (size_t i = 1; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].record, 1);
      EXPECT_NEAR(parts[i].length(), 0.4f, 1e-4f);
      EXPECT_NEAR(parts[i].a.y, parts[i].b.y, 1e-4f) << "square to the slit";
      ys.push_back(parts[i].a.y);
    }
    // The tacks arrive as upper end, lower end and, with barTacks at 1, a third one at -2.0 + 0.3
    // = -1.7.
    EXPECT_NEAR(ys[0], 0.3f, 1e-4f);
    EXPECT_NEAR(ys[1], -2.0f, 1e-4f);
    if (c.tacks == 3) {
      EXPECT_NEAR(ys[2], -1.7f, 1e-4f) << "0.3 above the lower end";
    }
  }
}

TEST_F(Grain, SpacingModeAsksAfterEachButton) {
  editing::ButtonParams p;
  p.spacingMode = 1;
  // The first button stands at 0 without asking. The answer 4 puts the next one 4 further on, and
  // the answer 0 ends the row.
  std::vector<float> answers = {4, 0};
  int asked = 0;
  const ValueHandle made = editing::ButtonRowPlace(p, store::ValueListAppend(Pt(0, 0), Pt(12, 0)),
                                                   {}, [&] { return answers[asked++]; });
  // Two questions use up the two answers; the callback indexes them directly, so a third question
  // would read beyond the list.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(store::ValueCount(made), 6) << "two buttons, at 0 and 4";
  // Three parts to a button with the circle first, so index 3 is the circle of the second button.
  EXPECT_NEAR(Parts()[3].a.x, 4.0f, 1e-3f);
}

TEST_F(Grain, ButtonSettingsFileIsThreeFloatsAndFiveShorts) {
  editing::ButtonParams p;
  // With no file the call answers 1 and the parameters still hold their defaults, which the next
  // checks read.
  EXPECT_EQ(editing::ButtonParamsRead(p), 1) << "missing: the defaults";
  EXPECT_EQ(p.diameter, 2.0f);
  EXPECT_EQ(p.count, 5.0f);
  EXPECT_EQ(p.buttons, 1);
  // Queues the dialog's answers in advance so that ButtonRun needs no user. The reads below show
  // their effect: a diameter of 2.5 and buttonholes at 1.
  display::PanelDialogScriptPush({"sys$botn", 2, {{2, 1}}, {{0, 2.5f}}});
  EXPECT_EQ(editing::ButtonRun(), 0);
  const std::vector<uint8_t> bytes = FileBytes("$$botan.par");
  // Three floats of four bytes and five shorts of two make 12 + 10 = 22.
  ASSERT_EQ(bytes.size(), 22u) << "written at the cancel";
  const uint8_t want[22] = {0x00, 0x00, 0x20, 0x40,  // 2.5
                            0x9a, 0x99, 0x99, 0x3e,  // 0.3
                            0x00, 0x00, 0xa0, 0x40,  // 5
                            1,    0,    1,    0,    1, 0, 1, 0, 0, 0};
  // Comparing raw bytes fixes the order, width and byte order of the fields. A change to any of
  // them would make settings files already written unreadable.
  EXPECT_EQ(std::memcmp(bytes.data(), want, 22), 0);
  ASSERT_EQ(editing::ButtonParamsRead(p), 0);
  EXPECT_EQ(p.diameter, 2.5f);
  EXPECT_EQ(p.buttonholes, 1);
  // Clears the script so that no queued answer is left for a later test's dialog.
  display::PanelDialogScriptReset();
}

}  // namespace
