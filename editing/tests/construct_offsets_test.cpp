// Construction lines on elements stored by the test: parallel and stitch
// lines, pockets with their settings file, and the auxiliary-line mode.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "editing/aux_colour_mode.h"
#include "editing/construct_lines.h"
#include "editing/pocket.h"
#include "editing/tests/construct_fixture.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_decode.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/edit_followup.h"
#include "shape/tests/oracle_run.h"
#include "store/environment/aux_colour_mode.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using constructtest::Construct;
using constructtest::Next;
using geometry::PointF;
using store::ValueHandle;

}  // namespace

// ---- parallel and stitch lines ----

TEST_F(Construct, ParallelLinesKeepTheUsersLineStyle) {
  struct Case {
    float d[2];
    std::vector<float> ys;
  };
  // ParallelLinesMake draws in its own style by changing the current one, so it must put the
  // user's 3 back on each way out, including when it draws nothing.
  store::DrawAttrsCurrent().lineStyle = 3;
  // A positive distance goes towards the side point (5,5), a negative one away from it. A distance
  // of 0 draws no line but is no error, so two zeros still return 0.
  for (const Case& c : {Case{{1, 0}, {1}}, Case{{1, -1}, {1, -1}}, Case{{0, 0}, {}}}) {
    const size_t before = Live().size();
    ASSERT_EQ(editing::ParallelLinesMake(c.d, Line(0, 0, 10, 0, 5, 0), Pt(5, 5)), 0);
    // Skips the base line, which was stored while the arguments were built.
    const std::vector<Got> made = Made(before + 1);
    ASSERT_EQ(made.size(), c.ys.size());
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_NEAR(made[i].y(0), c.ys[i], 0.001f);
      EXPECT_EQ(made[i].style, editing::kParallelLineStyle);
      EXPECT_EQ(made[i].owner, editing::kOwnerParallelLine);
    }
    EXPECT_EQ(store::DrawAttrsCurrent().lineStyle, 3);
  }
  const float d[2] = {1, 1};
  EXPECT_EQ(editing::ParallelLinesMake(d, store::ValueEmpty(), Pt(5, 5)), 1);
  EXPECT_EQ(editing::ParallelLinesMake(d, Line(0, 0, 10, 0, 5, 0), store::ValueEmpty()), 1);
  EXPECT_EQ(store::DrawAttrsCurrent().lineStyle, 3) << "also on refusal";
}

TEST_F(Construct, StitchLinesAskUntilADistanceIsLeftEmpty) {
  const ValueHandle chain = List({Line(0, 0, 10, 0, 1, 0), Line(10, 0, 10, 10, 10, 1)});
  std::vector<ValueHandle> numbers, picks, points;
  int pickAsks = 0;
  storetest::InputDouble& h = storetest::TestInputFresh();
  // The queues are captured by reference, so refilling the vectors between runs changes the
  // answers without installing the callbacks again.
  h.number = [&](const char*, int16_t) { return Next(numbers); };
  h.pick = [&](const char*, int16_t) {
    ++pickAsks;
    return Next(picks);
  };
  h.point = [&](const char*, int16_t) { return Next(points); };

  SCOPED_TRACE("variant 2 with an empty second distance asks for no chain");
  numbers = {store::ValueNumberMake(1)};
  // The queue holds one number and variant 2 needs two, so the second answer is empty and the run
  // ends before a pick. Returning 1 is the ordinary way out of the loop, also after lines have
  // been stored.
  EXPECT_EQ(editing::StitchOutRun(2), 1);
  EXPECT_EQ(pickAsks, 0);

  SCOPED_TRACE("variant 2: two chains at 1 and 2, then no chain, then no distance");
  const size_t before = Live().size();
  // The first round uses up all the queues. The second chain pick then comes back empty, the run
  // asks for distances again, and the empty answer there ends it.
  numbers = {store::ValueNumberMake(1), store::ValueNumberMake(2)};
  picks = {chain};
  points = {Pt(5, 5)};
  EXPECT_EQ(editing::StitchOutRun(2), 1);
  const std::vector<Got> made = Made(before);
  ASSERT_EQ(made.size(), 4u) << "two pieces for each distance";
  for (const Got& g : made) {
    EXPECT_EQ(g.style, editing::kParallelLineStyle);
    EXPECT_EQ(g.owner, editing::kOwnerParallelLine);
  }
  EXPECT_NEAR(made[0].y(0), 1.0f, 0.001f);
  // The side point is inside the corner, so the pieces are shortened: the first runs along y = 1
  // and stops at x = 10 - 1 = 9, where the second goes up. Both pieces of one distance come before
  // those of the next, so made[2] belongs to distance 2.
  EXPECT_NEAR(made[0].x(1), 9.0f, 0.001f) << "the pieces meet at the inner corner";
  EXPECT_NEAR(made[2].y(0), 2.0f, 0.001f);
}

TEST_F(Construct, StitchLinesAgreeWithShapelysMitreOffset) {
  struct Case {
    std::vector<PointF> points;
    float d;
    PointF side;
  };
  // The third chain has its side point on the outside of the bend, so its pieces grow at the
  // corner; in the first two they shrink.
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}}, 1.0f, {5, 5}},
      {{{0, 0}, {10, 0}, {15, 8}, {5, 12}}, 0.75f, {9, 4}},
      {{{0, 0}, {10, 0}, {20, 3}}, 2.0f, {10, -5}},
  };
  std::ostringstream in;
  int k = 0;
  // Each case becomes one line of text: its number, the distance, the side point, the count and
  // points of the chain, then the count and points of the stored offset.
  for (const Case& c : cases) {
    ValueHandle chain = store::ValueEmpty();
    for (size_t i = 0; i + 1 < c.points.size(); ++i)
      chain = store::ValueListAppend(chain, Line(c.points[i].x, c.points[i].y, c.points[i + 1].x,
                                                 c.points[i + 1].y, c.points[i].x, c.points[i].y));
    const size_t before = Live().size();
    const float d[1] = {c.d};
    ASSERT_EQ(editing::ChainOffsetsMake(1, chain, Pt(c.side.x, c.side.y), d), 0);
    const std::vector<Got> made = Made(before);
    ASSERT_EQ(made.size(), c.points.size() - 1);
    in << ++k << " " << c.d << " " << c.side.x << " " << c.side.y << " " << c.points.size();
    for (PointF p : c.points) in << " " << p.x << " " << p.y;
    in << " " << made.size() + 1 << " " << made[0].x(0) << " " << made[0].y(0);
    // Each piece adds just its far end, its start being taken as the end before it, so n pieces
    // give n + 1 points.
    for (const Got& g : made) in << " " << g.x(1) << " " << g.y(1);
    in << "\n";
  }
  // One run of the script handles all cases and answers with a row for each: the case number and a
  // figure that must stay below 0.01. Where Python or shapely is missing the test is skipped, not
  // failed.
  const oracle::Result ref = oracle::Run("stitch_offset.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), std::size(cases));
  for (const auto& row : ref.rows) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_LT(row[1], 0.01) << "case " << row[0];
  }
}

// ---- pockets ----

TEST_F(Construct, PocketOutlineAndItsInnerLines) {
  struct Case {
    float height, rise, inner;
    int lines;
  };
  // The number of inner lines is a float that is cut, not rounded: 0.9 gives none, so just the
  // four sides remain. 150 is held to 100, which makes 104. A negative height is allowed and
  // builds the pocket downwards.
  for (const Case c :
       {Case{4, 0, 0.9f, 4}, Case{4, 0, 3, 7}, Case{4, 1, 150, 104}, Case{-4, 0, 1, 5}}) {
    editing::PocketValues v;
    v.cornerX() = 1;
    v.cornerY() = 2;
    v.height() = c.height;
    v.width() = 6;
    v.rise() = c.rise;
    v.inner() = c.inner;
    const ValueHandle outline = editing::PocketOutline(v, 10, 10);
    ASSERT_EQ(store::ValueCount(outline), c.lines) << c.inner;
    // The corner values are offsets from the given point: 10 + 1 = 11 and 10 + 2 = 12. The right
    // side lies a width of 6 further on at 17 and is lifted by the rise.
    ExpectLine(store::ValueListItems(outline, 1, 1), {11, 12}, {11, 12 + c.height});
    ExpectLine(store::ValueListItems(outline, 2, 2), {17, 12 + c.rise},
               {17, 12 + c.height + c.rise});
    if (c.lines > 4) {
      // Inner lines split the height evenly: three lines in a height of 4 give 4 / (3 + 1) = 1, so
      // the first starts at y = 13. With height -4 and one line the step is -2.
      const float step = c.height / static_cast<float>(c.lines - 4 + 1);
      ExpectLine(store::ValueListItems(outline, 5, 5), {11, 12 + step}, {17, 12 + c.rise + step});
    }
  }
}

TEST_F(Construct, PocketSettingsFileIsSixFloats) {
  editing::PocketValues v;
  // The values run from -2 to 5.5 in steps of 1.5. They are exact in binary, so they can be
  // compared for equality, and all different, so swapped slots would show.
  for (int i = 0; i < editing::kPocketValues; ++i) v.v[i] = 1.5f * static_cast<float>(i) - 2.0f;
  ASSERT_EQ(editing::PocketValuesWrite(v), 0);
  const std::vector<uint8_t> bytes = FileBytes("$$poket.par");
  ASSERT_EQ(bytes.size(), 24u);
  for (int i = 0; i < editing::kPocketValues; ++i) {
    float f = 0;
    std::memcpy(&f, bytes.data() + 4 * i, 4);  // little-endian, as the machine
    EXPECT_EQ(f, v.v[i]) << i;
  }
  editing::PocketValues back;
  ASSERT_EQ(editing::PocketValuesRead(back), 0);
  for (int i = 0; i < editing::kPocketValues; ++i) EXPECT_EQ(back.v[i], v.v[i]);
  // A value that is no number gives the zero defaults.
  std::vector<uint8_t> bad = bytes;
  const float nan = std::nanf("");
  // Byte 8 is the start of the third float. One bad value discards the whole file: the other five,
  // though readable, come back as 0 too, over the good values held from the read before.
  std::memcpy(bad.data() + 8, &nan, 4);
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // next read.
  std::ofstream("$$poket.par", std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  EXPECT_EQ(editing::PocketValuesRead(back), 1);
  for (float f : back.v) EXPECT_EQ(f, 0.0f);
}

TEST_F(Construct, PocketRunSavesAfterTheFormNotAfterThePoint) {
  std::vector<ValueHandle> points;
  storetest::InputDouble& h = storetest::TestInputFresh();
  h.point = [&](const char*, int16_t) { return Next(points); };
  // The 3 is the button that cancels; the pairs after it are slot and value, slot 2 being the
  // height. What was typed is saved even so.
  display::PanelDialogScriptPush({"sys$poke", 3, {}, {{0, 1.0f}, {2, 2.0f}}});
  EXPECT_EQ(editing::PocketRun(), 1) << "cancelled in the form";
  editing::PocketValues v;
  ASSERT_EQ(editing::PocketValuesRead(v), 0);
  EXPECT_EQ(v.height(), 2.0f) << "saved as it stood";

  // The form is accepted with 1, but the point queue is empty. The file must still hold the height
  // of 2 from the cancelled run, not the 5 typed now.
  display::PanelDialogScriptPush({"sys$poke", 1, {}, {{2, 5.0f}, {3, 4.0f}, {5, 1.0f}}});
  EXPECT_EQ(editing::PocketRun(), 1) << "no point";
  ASSERT_EQ(editing::PocketValuesRead(v), 0);
  EXPECT_EQ(v.height(), 2.0f) << "nothing saved without a point";
  EXPECT_TRUE(Live().empty());

  // Button 2 zeroes the values and shows the form again, so a second answer is needed. The corner
  // of 1 saved by the first run is gone by then, and slot 5 asks for one inner line, making 4 + 1
  // = 5 elements.
  display::PanelDialogScriptPush({"sys$poke", 2, {}, {}});
  display::PanelDialogScriptPush({"sys$poke", 1, {}, {{2, 5.0f}, {3, 4.0f}, {5, 1.0f}}});
  points = {Pt(0, 0)};
  EXPECT_EQ(editing::PocketRun(), 0);
  EXPECT_EQ(Live().size(), 5u) << "the outline and one inner line";
  ASSERT_EQ(editing::PocketValuesRead(v), 0);
  EXPECT_EQ(v.height(), 5.0f);
  EXPECT_EQ(v.cornerX(), 0.0f) << "reset before";
}

// ---- auxiliary-line mode ----

TEST_F(Construct, AuxiliaryModeEntersLeavesAndParks) {
  // Both are references to the live state, so they show the effect of each run without being
  // fetched again.
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const store::AuxColourState& s = store::AuxColourMode();
  attrs.colour = 2;
  editing::AuxColourModeRun(2, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 4);
  // The current colour is already 4 here. Remembering it again would replace the 2, and leaving
  // the mode could no longer bring the user's colour back.
  editing::AuxColourModeRun(2, store::ValueEmpty());
  EXPECT_EQ(s.remembered, 2) << "entering twice keeps the first colour";
  const ValueHandle drawn = Line(0, 0, 1, 0, 0, 0, attrs.colour);
  (void)drawn;
  editing::AuxColourModeRun(1, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 2);
  EXPECT_EQ(s.on, 0);

  SCOPED_TRACE("leave after a reset whose colour was 0");
  attrs.colour = 0;
  // A remembered 0 is not put back on leaving; colour 7 is used instead.
  editing::AuxColourModeRun(0, store::ValueEmpty());
  editing::AuxColourModeRun(1, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 7);

  SCOPED_TRACE("parked for a save and restored");
  attrs.colour = 3;
  editing::AuxColourModeRun(2, store::ValueEmpty());
  // Parking gives the user's colour back and switches the mode off while a save runs. Restoring
  // with -2 sets the flag and the remembered colour but leaves the current colour alone.
  editing::AuxColourModeRun(-1, store::ValueEmpty());
  EXPECT_EQ(attrs.colour, 3) << "nothing saved in colour 4";
  EXPECT_EQ(s.on, 0);
  editing::AuxColourModeRun(-2, store::ValueEmpty());
  EXPECT_EQ(s.on, 1);
  EXPECT_EQ(s.remembered, 3);
  EXPECT_EQ(attrs.colour, 3) << "the colour stays until the mode is entered again";

  SCOPED_TRACE("hide leaves the mode; show clears the flag");
  // The mode is entered again so that the colour is 4 before hiding; otherwise finding 3
  // afterwards would prove nothing.
  editing::AuxColourModeRun(2, store::ValueEmpty());
  editing::AuxColourModeRun(4, store::ValueEmpty());
  EXPECT_EQ(s.hidden, 1);
  EXPECT_EQ(s.on, 0);
  EXPECT_EQ(attrs.colour, 3);
  editing::AuxColourModeRun(3, store::ValueEmpty());
  EXPECT_EQ(s.hidden, 0);
}

TEST_F(Construct, AuxiliaryLinesRecolouredAndDeleted) {
  // With no line in colour 4 the call succeeds without reporting a deletion to the follow-up.
  EXPECT_EQ(editing::AuxColourModeRun(7, store::ValueEmpty()), 0) << "none to delete";
  EXPECT_TRUE(notches::EditRepairCalls().empty());
  const ValueHandle a = Line(0, 0, 1, 0, 0, 0), b = Line(0, 1, 1, 1, 0, 1);
  // Stored in colour 4 from the start, so the deletion must find it by colour, not by having been
  // recoloured.
  Line(0, 2, 1, 2, 0, 2, 4);
  // Recolouring needs a list of elements; an empty one is refused.
  EXPECT_EQ(editing::AuxColourModeRun(6, store::ValueEmpty()), 1);
  ASSERT_EQ(editing::AuxColourModeRun(6, List({a, b})), 0);
  EXPECT_EQ(Live()[0].colour, 4);
  ASSERT_EQ(editing::AuxColourModeRun(5, List({b})), 0);
  EXPECT_EQ(Live()[1].colour, 7);
  // By now a and the third line have colour 4, while b is back at 7. Two elements go in a single
  // follow-up call, and b, known by its y of 1, stays.
  ASSERT_EQ(editing::AuxColourModeRun(7, store::ValueEmpty()), 0);
  const std::vector<Got> left = Live();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(left[0].y(0), 1.0f, 0.001f);
  ASSERT_EQ(notches::EditRepairCalls().size(), 1u) << "the deletion follow-up ran first";
  EXPECT_EQ(notches::EditRepairCalls()[0].mode, 4);
  EXPECT_EQ(notches::EditRepairCalls()[0].count, 2);
}
