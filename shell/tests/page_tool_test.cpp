// The dimension and tools pages' own logic with values given directly: the
// dimension settings and their file, the checks that refuse a command, the
// guide copies, deleting dimensions by their groups, the ladder lines and
// the refusals of the curve re-fit.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/value_codes.h"
#include "editing/dimensions/dimension_settings.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "platform/ui/script.h"
#include "shape/tests/oracle_run.h"
#include "shell/commands/command_state.h"
#include "shell/highlight.h"
#include "shell/pages/page_dimension.h"
#include "shell/pages/page_tool_internal.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace page_tool_cases {
namespace {

using store::ValueHandle;

ValueHandle N(float x) { return store::ValueNumberMake(x); }
ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
// The arguments left out are empty handles, so L(a) passes a single value in list form.
ValueHandle L(ValueHandle a, ValueHandle b = {}, ValueHandle c = {}, ValueHandle d = {}) {
  return store::ValueListCombine(a, b, c, d);
}

class PageTool : public storetest::WorkStoreTest {
 protected:
  // The base class goes first because the rest works on the store it sets up. A failed ASSERT
  // leaves SetUp at once and the test body is then not run.
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(0), 0);
    store::ValueListsReset();
    CommandStateSwitch(0);
    HighlightReset();
    display::DrawAttrsReset();
    display::PanelDialogScriptReset();
  }
  // Dialog and box answers that a test queued but did not use up are dropped here, so they cannot
  // answer a question in the next test. The base class goes last, mirroring SetUp.
  void TearDown() override {
    CommandStateSwitch(0);
    HighlightReset();
    display::PanelDialogScriptReset();
    store::ValueHeapControl(-1);
    platform::ui::ScriptReset();
    WorkStoreTest::TearDown();
  }

  // A stored line picked at (px, py): its reference.
  static ValueHandle Line(float x1, float y1, float x2, float y2, float px, float py) {
    // The two ends must differ, since the direction below is divided by this length.
    const float length = std::hypot(x2 - x1, y2 - y1);
    // The geometry form of a line is its start, unit direction and length, not two ends: (0,5) to
    // (20,5) becomes {0, 5, 1, 0, 20}.
    float g[5] = {x1, y1, (x2 - x1) / length, (y2 - y1) / length, length};
    const ValueHandle stored =
        geometry::ValueGeometryStore(1, store::ValueEmpty(), store::kKindLine, nullptr, g);
    // The reference is made anew from the stored number so that it carries the pick point the test
    // chose; commands such as the ladder depend on which end was picked.
    return geometry::ElementRefValueMake(1, 0, Number(stored), px, py);
  }
  // Takes the first item of the list only, and drops the file number.
  static int16_t Number(ValueHandle ref) {
    int16_t file = 0, n = 0;
    store::ValueElementRef(store::ValueListItems(ref, 1, 1), file, n);
    return n;
  }
  struct Stored {
    int16_t kind = 0;
    std::vector<float> rec;
  };
  // Returns the elements in the order of their numbers. Only the first eight floats of each record
  // are kept, enough for the ends of a line or the height of a text.
  static std::vector<Stored> LiveElements() {
    std::vector<Stored> out;
    // elementCount is the highest number to try, not the count of live elements, so numbers that
    // cannot be read or hold a retired kind are passed over.
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers s;
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) == 0 && kind > 0 &&
          kind < store::kKindRetired)
        out.push_back({kind, std::vector<float>(s.rec, s.rec + 8)});
    }
    return out;
  }
  // Only the first five values are handed on; further ones are dropped without notice, and the
  // rest of the ten entries stay empty.
  static int16_t DimensionPass(int16_t group, int16_t item, std::vector<ValueHandle> v) {
    ValueHandle values[10];
    for (size_t i = 0; i < v.size() && i < 5; ++i) values[i] = v[i];
    return page_dimension::DimensionPassRun(CommandTriple{7, group, item}, values);
  }
  static int16_t ToolPass(int16_t group, int16_t item, std::vector<ValueHandle> v) {
    ValueHandle values[10];
    for (size_t i = 0; i < v.size() && i < 5; ++i) values[i] = v[i];
    return page_tool::ToolPassRun(CommandTriple{8, group, item}, values);
  }
};

// ---- dimension settings ----------------------------------------------------

TEST_F(PageTool, MissingSettingsFileGivesDefaultsScaledByTheUnit) {
  // Lengths follow the unit: 5 x 0.39354584 = 1.9677292 for the outside limit. The number of
  // decimals is not a length and stays 2 in both units.
  struct Case {
    int16_t units;
    float arrow, outside;
  } cases[] = {{0, 1.0f, 5.0f}, {1, 0.39354584f, 1.9677292f}};
  for (const Case& c : cases) {
    store::Environment().unitSystem = c.units;
    // The unit was written straight into the environment, so the values derived from it must be
    // brought up to date before the settings are read.
    store::EnvironmentDerivedUpdate();
    editing::DimensionSettings s;
    // The answer 1 reports the missing file, yet s is filled and usable.
    EXPECT_EQ(editing::DimensionSettingsRead(s), 1);
    EXPECT_FLOAT_EQ(s.arrowSize, c.arrow) << c.units;
    EXPECT_FLOAT_EQ(s.outsideLimit, c.outside) << c.units;
    EXPECT_FLOAT_EQ(s.decimals, 2.0f);
    EXPECT_EQ(s.flag, 1);
  }
  // Puts the unit back, so that the following tests do not measure in the unit of the last case.
  store::EnvironmentSettingsReset();
}

TEST_F(PageTool, SettingsFormWritesThirtyBytesThatTheNextCommandReads) {
  store::EnvironmentSettingsReset();
  // The answers must be queued before the pass opens the form. Fields 0 to 6 end up as the seven
  // floats of the file in the same order.
  display::PanelDialogScriptPush(
      {"sys$dimn",
       2,
       {{0, 0}},
       {{0, 0.8f}, {1, 0.25f}, {2, 0.3f}, {3, 1.5f}, {4, 6}, {5, 40}, {6, 1}}});
  EXPECT_EQ(DimensionPass(10, 1, {}), 0);
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$dimen", ".par", path);
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // Seven floats of four bytes and a two-byte flag: 7 x 4 + 2 = 30. The reads below rely on this
  // size, hence the ASSERT.
  ASSERT_EQ(bytes.size(), 30u);
  const float expected[7] = {0.8f, 0.25f, 0.3f, 1.5f, 6, 40, 1};
  for (int i = 0; i < 7; ++i) {
    float f = 0;
    std::memcpy(&f, bytes.data() + 4 * i, 4);
    EXPECT_FLOAT_EQ(f, expected[i]) << i;
  }
  // Bytes 28 and 29 are the flag, read back as 0 further down, whereas a missing file gives 1.
  EXPECT_EQ(bytes[28], 0);
  EXPECT_EQ(bytes[29], 0);

  // The next dimension command reads the file before it builds.
  editing::DimensionSettings next = editing::DimensionSettingsDefaults();
  // The structure starts from the defaults, so 0.8, 40 and flag 0 can only have come from the
  // file.
  editing::DimensionSettingsRead(next);
  EXPECT_FLOAT_EQ(next.arrowSize, 0.8f);
  EXPECT_FLOAT_EQ(next.type4Limit, 40.0f);
  EXPECT_EQ(next.flag, 0);
  EXPECT_EQ(DimensionPass(9, 1, {L(P(0, 0), P(10, 0)), L(P(5, 3))}), 0);
  int texts = 0;
  // A dimension stores other elements besides its text, so the height is checked on texts alone;
  // the count after the loop makes sure that there was one to check.
  for (const Stored& e : LiveElements()) {
    if (e.kind != store::kKindText) continue;
    ++texts;
    EXPECT_FLOAT_EQ(e.rec[2], 1.5f) << "the text height of the file";
  }
  EXPECT_EQ(texts, 1);
  // A file left behind would be read in place of the defaults by any later test using the same
  // folder.
  std::filesystem::remove(path);
}

// Sends the settings through their byte form and back: 9 decimals come back as the limit 3, while
// an arrow size that is not a number comes back as the default.
TEST_F(PageTool, SettingsFileValuesOutOfRangeAreMended) {
  uint8_t bytes[editing::kDimensionSettingsBytes] = {};
  editing::DimensionSettings s = editing::DimensionSettingsDefaults();
  s.decimals = 9.0f;
  s.arrowSize = std::nanf("");
  editing::DimensionSettingsEncode(s, bytes);
  const editing::DimensionSettings read = editing::DimensionSettingsDecode(bytes);
  EXPECT_FLOAT_EQ(read.decimals, 3.0f);
  EXPECT_FLOAT_EQ(read.arrowSize, editing::DimensionSettingsDefaults().arrowSize);
}

// ---- dimension commands ------------------------------------------------------

TEST_F(PageTool, DimensionValuesOfTheWrongKindBuildNothing) {
  // Serves two ends: it is the wrong kind of value for item 4, and the one element that must be
  // left when all cases are done.
  const ValueHandle line = Line(0, 0, 10, 0, 5, 0);
  struct Case {
    int16_t item;
    std::vector<ValueHandle> v;
  } cases[] = {
      {1, {L(P(0, 0), P(10, 0), P(5, 5)), L(P(5, 3))}},               // three ends
      {2, {L(P(0, 0)), L(P(5, 3))}},                                  // one end
      {4, {line, L(P(5, 3))}},                                        // a line, not an arc
      {6, {L(store::ValueStringMake("A", 1)), L(P(1, 0), P(2, 0))}},  // two points
      {6, {L(P(0, 0)), L(P(1, 0), P(2, 0), P(3, 0))}},                // no text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DimensionPass(9, c.item, c.v), 1) << c.item;
  }
  // Checked once after the loop, so a part of a dimension stored by any of the cases would show
  // here.
  EXPECT_TRUE(LiveElements().size() == 1) << "only the picked line";
}

TEST_F(PageTool, DeleteDimensionsTakesWholeGroupsAfterTheQuestion) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle b = Line(0, 2, 10, 2, 5, 2);
  const ValueHandle loose = Line(0, 5, 10, 5, 5, 5);
  // No picked element in a group: no question, 1.
  EXPECT_EQ(DimensionPass(10, 2, {L(loose)}), 1);
  // An empty log proves that no question box was shown.
  EXPECT_TRUE(platform::ui::ScriptLogTake().empty());

  int16_t group = 7;
  // Puts a and b into group 7, so that picking a alone stands for both.
  display::ElementGroupControl(2, group, L(a, b));
  platform::ui::ScriptAppend("box NO");
  // Answering NO also returns 0, so only the element count tells a declined question from a
  // deletion.
  EXPECT_EQ(DimensionPass(10, 2, {L(a)}), 0);
  EXPECT_EQ(LiveElements().size(), 3u);
  platform::ui::ScriptAppend("box YES");
  EXPECT_EQ(DimensionPass(10, 2, {L(a)}), 0);
  const auto left = LiveElements();
  ASSERT_EQ(left.size(), 1u);
  // The survivor is the loose line at y 5; b went with a although it was not picked.
  EXPECT_FLOAT_EQ(left[0].rec[1], 5.0f);
}

TEST_F(PageTool, GuideCopiesLieStepApartOnTheSide) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle b = Line(0, 10, 10, 10, 5, 10);
  // The side point (5, 5) lies between the two lines, so the copies of each run toward it: 0.5, 1
  // and 1.5 from the lower line, 9.5, 9 and 8.5 from the upper.
  EXPECT_EQ(page_dimension::GuideCopiesMake(N(0.5f), N(3), L(a, b), L(P(5, 5))), 0);
  std::vector<float> ys;
  for (const auto& e : LiveElements())
    if (e.kind == store::kKindLine) ys.push_back(e.rec[1]);
  // Sorted so that the check does not depend on the order in which the copies were stored.
  std::sort(ys.begin(), ys.end());
  const std::vector<float> expected = {0, 0.5f, 1, 1.5f, 8.5f, 9, 9.5f, 10};
  ASSERT_EQ(ys.size(), expected.size());
  for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], expected[i], 1e-4) << i;
}

TEST_F(PageTool, GuideCopiesRefuseBadStepsAndCounts) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  // A step that is too small, then counts below one, too large, beyond any integer type used here,
  // and negative.
  struct Case {
    float step, count;
  } cases[] = {{0.0005f, 3}, {0.5f, 0.5f}, {0.5f, 16001}, {0.5f, 1e30f}, {0.5f, -3}};
  for (const Case& c : cases) {
    EXPECT_EQ(page_dimension::GuideCopiesMake(N(c.step), N(c.count), L(a), L(P(5, 5))), 1)
        << c.step << " " << c.count;
  }
  // The line itself is all that remains: a refusal must come before the first copy is stored.
  EXPECT_EQ(LiveElements().size(), 1u);
}

// ---- tools page ----------------------------------------------------------------

TEST_F(PageTool, RefusedToolsAnswerOne) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  // Each case breaks one condition of its tool. The re-fit is tried with counts too low, too high
  // and far too big for a 16-bit number.
  struct Case {
    int16_t group, item;
    std::vector<ValueHandle> v;
  } cases[] = {
      {2, 10, {L(a), N(1)}},                       // a zigzag along one element
      {4, 7, {N(0.005f), a}},                      // line-end arcs narrower than 0.01
      {2, 21, {L(a), N(16)}},                      // a re-fit through 16 points
      {2, 21, {L(a), N(2)}},                       // through 2
      {2, 21, {L(a), N(1e9f)}},                    // a huge count
      {2, 19, {N(4), N(1), L(P(0, 0), P(1, 1))}},  // grain-line type 4
      {2, 24, {L(a, a), N(0.1f), N(3)}},           // marks closer than 0.2
      {1, 17, {L(a)}},                             // a corner of one element
      {1, 99, {}},                                 // no such tool
      {12, 1, {}},                                 // the easy-order link always ends
      {13, 1, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolPass(c.group, c.item, c.v), 1) << c.group << "/" << c.item;
  }
  // Nothing changed.
  const auto left = LiveElements();
  ASSERT_EQ(left.size(), 1u);
  // The end is still at x 10, so no tool shortened the line before refusing.
  EXPECT_FLOAT_EQ(left[0].rec[2], 10.0f);
}

TEST_F(PageTool, LadderCutsBothElementsToLengthAndStoresNoRungs) {
  // Both lines are 20 long and picked at x 1, near their left ends. That end stays and the far one
  // moves in, so a length of 10 leaves them running from 0 to 10.
  const ValueHandle a = Line(0, 0, 20, 0, 1, 0);
  const ValueHandle b = Line(0, 5, 20, 5, 1, 5);
  EXPECT_EQ(ToolPass(2, 12, {N(10), N(3), a, b}), 0);
  const auto left = LiveElements();
  // Still two elements: the rungs are not stored.
  ASSERT_EQ(left.size(), 2u);
  for (const auto& e : left) {
    EXPECT_NEAR(e.rec[0], 0, 1e-4);
    EXPECT_NEAR(e.rec[2], 10, 1e-4);
    EXPECT_NEAR(e.rec[1], e.rec[3], 1e-4);
  }
}

TEST_F(PageTool, LadderRefusesZeroAndTooManyRungs) {
  const ValueHandle a = Line(0, 0, 20, 0, 1, 0);
  const ValueHandle b = Line(0, 5, 20, 5, 1, 5);
  // Zero length, zero spacing, and a spacing so fine that 10 / 0.0001 would ask for about 100000
  // rungs.
  struct Case {
    float l, s;
  } cases[] = {{0, 3}, {10, 0}, {10, 0.0001f}};
  for (const Case& c : cases) EXPECT_EQ(ToolPass(2, 12, {N(c.l), N(c.s), a, b}), 1) << c.s;
  // Both lines keep their full length, so the refusal comes before the cut.
  for (const auto& e : LiveElements()) EXPECT_NEAR(e.rec[2], 20, 1e-4);
}

// ---- against shapely ---------------------------------------------------------

// The value's points every 0.05 along it, from its end nearer `from`.
std::string Dense(ValueHandle v, ValueHandle from) {
  const float length = geometry::ValueLength(v);
  // At least two points, so the division by n - 1 below is never by zero. The spacing is rounded
  // to fit the length: 10 gives 201 points 0.05 apart, but 0.12 gives 3 points 0.06 apart.
  const int n = std::max(2, static_cast<int>(length / 0.05f) + 1);
  std::ostringstream out;
  out << n;
  for (int i = 0; i < n; ++i) {
    geometry::PointF p{};
    // Capped because rounding could otherwise put the last point just past the end.
    const float t = std::min(length, length * static_cast<float>(i) / static_cast<float>(n - 1));
    geometry::ValuePointGet(geometry::ElementPointAlong(v, t, from), p);
    out << " " << p.x << " " << p.y;
  }
  return out.str();
}

TEST_F(PageTool, GuideCopiesAndRefitPointsAgreeWithShapely) {
  // A line and an arc (the upper half of the circle of radius 5 about
  // (5,0)), copied toward (5,2): the line to its left, the arc inwards.
  const ValueHandle line = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle arcValue = geometry::ArcValueThrough3Points(P(10, 0), P(5, 5), P(0, 0));
  // The two temporaries live until the end of this full expression, so the pointers taken from
  // them stay valid during the call.
  const ValueHandle arc = geometry::ValueGeometryStore(
      1, store::ValueEmpty(), store::kKindArc, geometry::ValueGeomGet(arcValue).info.data(),
      geometry::ValueGeomGet(arcValue).coords.data());
  // New elements are numbered on from here, which is how the loop below finds the copies.
  const int16_t before = store::WorkFileSlot(1).elementCount;
  ASSERT_EQ(page_dimension::GuideCopiesMake(N(0.5f), N(3), L(line, arc), L(P(5, 2))), 0);
  ASSERT_EQ(store::WorkFileSlot(1).elementCount, before + 6);

  std::ostringstream in;
  const ValueHandle lineStart = P(0, 0), arcStart = P(10, 0);
  const std::string lineDense = Dense(line, lineStart);
  const std::string arcDense = Dense(arc, arcStart);
  // Copies 1 to 3 belong to the line and 4 to 6 to the arc, each set going outward from its
  // original. For k = 5 the distance is 0.5 x 2 = 1, and the arc copy is followed from (9, 0).
  for (int16_t k = 1; k <= 6; ++k) {
    const ValueHandle copy =
        geometry::ElementRefValueMake(1, 0, static_cast<int16_t>(before + k), 0, 0);
    const bool onLine = k <= 3;
    const float d = 0.5f * static_cast<float>(onLine ? k : k - 3);
    // Running from (10,0) over (5,5), the arc's inside lies to the left.
    in << k << " 1 " << d << " " << (onLine ? lineDense : arcDense) << " "
       << Dense(copy, onLine ? P(0, d) : P(10 - d, 0)) << "\n";
  }
  // The re-fit of two lines and an arc through 7 points.
  const ValueHandle chain = L(geometry::LineValueFromPoints(P(0, 0), P(10, 0)),
                              geometry::LineValueFromPoints(P(10, 0), P(15, 5)),
                              geometry::ArcValueThrough3Points(P(15, 5), P(18, 8), P(21, 5)));
  ValueHandle fitted;
  ASSERT_EQ(geometry::ChainEqualDivide(chain, 7, fitted), 0);
  const geometry::ValueGeom g = geometry::ValueGeomGet(fitted);
  // The loop that writes the points reads exactly seven of them.
  ASSERT_EQ(g.count(), 7);
  std::ostringstream dense, through;
  // Each part is followed from its own start, so the three runs join head to tail. A joint such as
  // (10, 0) appears twice, as the last point of one run and the first of the next, and the added
  // counts include both.
  std::string d1 = Dense(store::ValueListItems(chain, 1, 1), P(0, 0));
  std::string d2 = Dense(store::ValueListItems(chain, 2, 2), P(10, 0));
  std::string d3 = Dense(store::ValueListItems(chain, 3, 3), P(15, 5));
  // One run of points: the counts of the three parts added up.
  auto count = [](const std::string& s) { return std::stoi(s.substr(0, s.find(' '))); };
  // Keeps the leading space, so that bodies can be written one after another without two numbers
  // running together.
  auto body = [](const std::string& s) { return s.substr(s.find(' ')); };
  in << "7 2 7 " << count(d1) + count(d2) + count(d3) << body(d1) << body(d2) << body(d3) << " 7";
  for (int i = 0; i < 7; ++i) in << " " << g.point(i).x << " " << g.point(i).y;
  in << "\n";

  const oracle::Result ref = oracle::Run("guide_refit.py", in.str());
  // Without shapely only the comparison is skipped; the checks above have run by then.
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  // One row for each line sent: six copies and one re-fit.
  ASSERT_EQ(ref.rows.size(), 7u);
  for (const auto& row : ref.rows) {
    ASSERT_EQ(row.size(), 2u);
    // The second column is the deviation found for the case, which must stay below 0.01.
    EXPECT_LT(row[1], 0.01) << "case " << row[0];
  }
}

}  // namespace
}  // namespace page_tool_cases
}  // namespace shell
