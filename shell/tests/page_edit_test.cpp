// The editing and design pages' own logic with values given directly: the
// checks that end a command, what the groups change in work file 1, and how
// the pages take each answer of the operations that are not built yet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "shell/commands/command_state.h"
#include "shell/highlight.h"
#include "shell/pages/page_design_internal.h"
#include "shell/pages/page_edit_internal.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace page_edit_cases {
namespace {

using store::ValueHandle;

ValueHandle N(float x) { return store::ValueNumberMake(x); }
ValueHandle T(const std::string& s) {
  return store::ValueStringMake(s.c_str(), static_cast<int>(s.size()));
}
ValueHandle L(ValueHandle a, ValueHandle b = {}, ValueHandle c = {}, ValueHandle d = {}) {
  return store::ValueListCombine(a, b, c, d);
}

class PageEdit : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(0), 0);
    store::ValueListsReset();
    CommandStateSwitch(0);
    HighlightReset();
    display::DrawAttrsReset();
  }
  void TearDown() override {
    CommandStateSwitch(0);
    HighlightReset();
    store::ValueHeapControl(-1);
    platform::ui::ScriptReset();
    WorkStoreTest::TearDown();
  }

  // A stored line picked at (px, py): its reference.
  static ValueHandle Line(float x1, float y1, float x2, float y2, float px, float py) {
    // The store takes a line as its start, direction and length.
    const float length = std::hypot(x2 - x1, y2 - y1);
    float g[5] = {x1, y1, (x2 - x1) / length, (y2 - y1) / length, length};
    const ValueHandle stored =
        geometry::ValueGeometryStore(1, store::ValueEmpty(), store::kKindLine, nullptr, g);
    int16_t file = 0, n = 0;
    store::ValueElementRef(stored, file, n);
    return geometry::ElementRefValueMake(1, 0, n, px, py);
  }
  static int16_t Number(ValueHandle ref) {
    int16_t file = 0, n = 0;
    store::ValueElementRef(store::ValueListItems(ref, 1, 1), file, n);
    return n;
  }
  static bool Live(int16_t n) {
    store::ElementScratchBuffers s;
    int16_t kind = 0;
    return store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) == 0 && kind > 0 &&
           kind < store::kKindRetired;
  }
  static std::vector<float> Coords(int16_t n) {
    store::ElementScratchBuffers s;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    return std::vector<float>(s.rec, s.rec + 4);
  }
  static int16_t Link(int16_t n) {
    int16_t master = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoMaster, &master);
    return master;
  }
  static int LiveCount() {
    int live = 0;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) live += Live(n) ? 1 : 0;
    return live;
  }

  static int16_t Pass(int16_t group, int16_t item, std::vector<ValueHandle> v) {
    CommandStateSwitch(1);
    RunningCommand().resultMode = 1;
    page_edit::EditPass p;
    p.triple = {3, group, item};
    for (size_t i = 0; i < v.size() && i < 5; ++i) p.v[i] = v[i];
    return page_edit::EditPassRun(p);
  }
  static int16_t DesignPass(int16_t group, int16_t item, std::vector<ValueHandle> v) {
    ValueHandle values[10];
    for (size_t i = 0; i < v.size() && i < 10; ++i) values[i] = v[i];
    return page_design::DesignPassRun(CommandTriple{4, group, item}, values);
  }
};

TEST_F(PageEdit, DeleteLastTakesTheLastStoredReferenceOnly) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle b = Line(0, 5, 10, 5, 5, 5);
  // No reference in the list: nothing deleted, the command is done.
  LastStoredListSet(L(geometry::PointValueMake(1, 1)));
  EXPECT_EQ(Pass(1, 1, {}), 0);
  EXPECT_TRUE(Live(Number(a)));
  EXPECT_TRUE(Live(Number(b)));
  // The last reference of the list goes, the point before it is passed over.
  LastStoredListSet(L(a, geometry::PointValueMake(1, 1), b, geometry::PointValueMake(2, 2)));
  EXPECT_EQ(Pass(1, 1, {}), 0);
  EXPECT_TRUE(Live(Number(a)));
  EXPECT_FALSE(Live(Number(b)));
}

TEST_F(PageEdit, DeleteMarkedOnlyOnAYes) {
  struct Case {
    const char* answer;  // null: no text at all
    int16_t result;
    bool deleted;
  };
  const Case cases[] = {{"n", 1, false},  {nullptr, 1, false}, {"", 1, false},
                        {"no", 1, false}, {"Y", 0, true},      {"yes", 0, true}};
  for (const Case& c : cases) {
    const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
    EXPECT_EQ(Pass(1, 2, {c.answer ? T(c.answer) : store::ValueEmpty()}), c.result)
        << (c.answer ? c.answer : "none");
    EXPECT_EQ(Live(Number(a)), !c.deleted) << (c.answer ? c.answer : "none");
  }
}

TEST_F(PageEdit, DeletePickedSkipsTheMarkerFile) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle marker = geometry::ElementRefValueMake(2, 0, 1, 0, 0);
  EXPECT_EQ(Pass(1, 3, {L(marker)}), 1) << "only marker elements: the command ends";
  EXPECT_TRUE(Live(Number(a)));
  EXPECT_EQ(Pass(1, 3, {L(marker, a)}), 0);
  EXPECT_FALSE(Live(Number(a)));
}

TEST_F(PageEdit, CutAtACrossingKeepsThePartAwayFromThePickAndSkipsAMiss) {
  const ValueHandle cutter = Line(10, 0, 10, 10, 10, 2);
  const ValueHandle crossed = Line(0, 5, 20, 5, 15, 5);
  const ValueHandle missed = Line(12, 8, 18, 8, 15, 8);
  EXPECT_EQ(Pass(7, 2, {cutter, L(crossed, missed)}), 0);
  EXPECT_EQ(Coords(Number(crossed)), (std::vector<float>{0, 5, 10, 5}));
  EXPECT_EQ(Coords(Number(missed)), (std::vector<float>{12, 8, 18, 8}));
  EXPECT_EQ(Pass(7, 2, {L(cutter, crossed), L(missed)}), 1) << "two cutting elements";
}

TEST_F(PageEdit, ExtendByLengthChecksItsNumbersFirst) {
  struct Case {
    float length, mode;
    int16_t result;
  };
  const Case cases[] = {
      {0.05f, 1, 1},                // too short
      {1, 4, 1},                    // no such mode
      {1, 0.5f, 1},  {1, 1e9f, 1},  // out of range before truncation
      {1, 1.7f, 0},                 // slid horizontally to the length
      {1, 2.7f, 1},                 // a vertical slide cannot reach it
  };
  for (const Case& c : cases) {
    const ValueHandle a = Line(0, 0, 10, 0, 9, 0);
    EXPECT_EQ(Pass(7, 11, {a, N(c.length), N(c.mode)}), c.result) << c.length << " mode " << c.mode;
  }
}

TEST_F(PageEdit, TextFontAndMemoNeedAPickAndACancelledMemoChangesNothing) {
  platform::ui::ScriptLogTake();
  EXPECT_EQ(Pass(12, 6, {}), 1);
  for (const auto& e : platform::ui::ScriptLogTake()) EXPECT_NE(e.kind, "dialog");
  EXPECT_EQ(Pass(12, 7, {}), 1);
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  // The memo dialog is cancelled: the element stays and the command repeats.
  platform::ui::ScriptAppend("dialog cancel");
  EXPECT_EQ(Pass(12, 7, {a}), 0);
  EXPECT_EQ(Coords(Number(a)), (std::vector<float>{0, 0, 10, 0}));
}

TEST_F(PageEdit, LinkMakesTheCopiesNameTheirMaster) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle b = Line(0, 5, 10, 5, 5, 5);
  const ValueHandle c = Line(0, 9, 10, 9, 5, 9);
  EXPECT_EQ(Pass(17, 2, {a, L(a, b, c)}), 0);
  EXPECT_EQ(Link(Number(a)), Number(a)) << "the master among its copies names itself";
  EXPECT_EQ(Link(Number(b)), Number(a));
  EXPECT_EQ(Link(Number(c)), Number(a));
  EXPECT_EQ(Pass(17, 2, {a, store::ValueEmpty()}), 1) << "no copies";
  // Unlinking from a copy frees every element of the group.
  EXPECT_EQ(Pass(17, 3, {b}), 0);
  for (const ValueHandle& v : {a, b, c}) EXPECT_EQ(Link(Number(v)), Number(v));
}

TEST_F(PageEdit, UnlinkOnTheMarkerFileOrWithNothingPickedOnlyRedraws) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle b = Line(0, 5, 10, 5, 5, 5);
  ASSERT_EQ(Pass(17, 2, {a, b}), 0);
  EXPECT_EQ(Pass(17, 3, {geometry::ElementRefValueMake(2, 0, Number(b), 0, 0)}), 1);
  EXPECT_EQ(Pass(17, 3, {}), 1);
  EXPECT_EQ(Link(Number(b)), Number(a));
}

TEST_F(PageEdit, ShowingGradedCopiesRestoresColourAndPenKind) {
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  const ValueHandle b = Line(0, 5, 10, 5, 5, 5);
  ASSERT_EQ(Pass(17, 2, {a, b}), 0);
  display::DrawColourSet(7);
  display::DrawKindSet(1, 3);
  EXPECT_EQ(Pass(17, 4, {b}), 0);
  EXPECT_EQ(display::DrawAttrsCurrent().colour, 7);
  EXPECT_EQ(display::DrawAttrsCurrent().penKind, 3);
  EXPECT_EQ(Pass(17, 4, {}), 1);
}

TEST_F(PageEdit, TurnToMeetTakesEachAnswer) {
  struct Case {
    float bx;  // where the second element stands
    int16_t result;
    bool box;
  };
  for (const Case& c : {Case{12, 0, false}, Case{25, 0, true}}) {
    const ValueHandle a = Line(0, 0, 10, 0, 9, 0);
    const ValueHandle b = Line(c.bx, 0, c.bx, 10, c.bx, 9);
    platform::ui::ScriptAppend("box OK");
    platform::ui::ScriptLogTake();
    EXPECT_EQ(Pass(18, 4, {a, b}), c.result) << c.bx;
    bool shown = false;
    for (const auto& e : platform::ui::ScriptLogTake())
      shown |=
          e.kind == "box" && e.title == "Turn to meet" && e.text == "The two elements cannot meet.";
    EXPECT_EQ(shown, c.box) << c.bx;
    platform::ui::ScriptReset();
  }
  EXPECT_EQ(Pass(18, 4, {}), 1) << "nothing picked";
}

TEST_F(PageEdit, PointEditingChecksItsValues) {
  // Curve to length needs a length of at least 0.0001; every item needs an
  // element; items 8 and up do nothing.
  const ValueHandle a = Line(0, 0, 10, 0, 5, 0);
  EXPECT_EQ(Pass(10, 7, {a, N(0.00001f)}), 1);
  EXPECT_EQ(Pass(10, 2, {}), 1);
  EXPECT_EQ(Pass(10, 8, {}), 0);
  // Adding a point that the operation refuses ends the command.
  EXPECT_EQ(Pass(10, 4, {a}), 1);
}

TEST_F(PageEdit, SplitSkipsWhatItCannotSplit) {
  const ValueHandle cutter = Line(10, -5, 10, 5, 10, 4);
  const ValueHandle apart = Line(20, 0, 30, 0, 25, 0);  // not crossed
  float p[2] = {5, 0};
  const ValueHandle point =
      geometry::ValueGeometryStore(1, store::ValueEmpty(), store::kKindPoint, nullptr, p);
  const int before = LiveCount();
  EXPECT_EQ(DesignPass(1, 1, {L(apart, point), cutter}), 0) << "no crossing: repeats";
  EXPECT_EQ(LiveCount(), before);
  EXPECT_EQ(Coords(Number(apart)), (std::vector<float>{20, 0, 30, 0}));
  EXPECT_EQ(DesignPass(1, 1, {L(apart), store::ValueEmpty()}), 1) << "no cutting element";
  EXPECT_EQ(DesignPass(1, 1, {store::ValueEmpty(), cutter}), 1) << "nothing to split";
}

TEST_F(PageEdit, SplitHandlesMorePicksThanTheCleanedListHoldsInBatches) {
  const ValueHandle cutter = Line(-1, 5, 1000, 5, 0, 5);
  std::vector<ValueHandle> lines;
  const int n = page_design::kCleanedRoom + 5;
  ValueHandle list;
  for (int i = 0; i < n; ++i) {
    const ValueHandle l = Line(i * 2.0f, 0, i * 2.0f, 10, i * 2.0f, 1);
    lines.push_back(l);
    list = store::ValueIsEmpty(list) ? L(l) : store::ValueListAppend(list, l);
  }
  EXPECT_EQ(DesignPass(1, 1, {list, cutter}), 0);
  EXPECT_EQ(LiveCount(), 1 + 2 * n);
  // Each line keeps the part on the side of its pick.
  for (const ValueHandle& l : {lines.front(), lines.back()}) {
    const std::vector<float> c = Coords(Number(l));
    EXPECT_NEAR(std::min(c[1], c[3]), 0, 1e-4);
    EXPECT_NEAR(std::max(c[1], c[3]), 5, 1e-4);
  }
}

TEST_F(PageEdit, DesignChecksAndOwnPromptCommandsRepeatNothing) {
  EXPECT_EQ(DesignPass(6, 4, {store::ValueEmpty()}), 1) << "dart finish without its numbers";
  EXPECT_EQ(DesignPass(6, 2, {L(geometry::PointValueMake(0, 0))}), 1) << "one point";
  EXPECT_EQ(DesignPass(6, 1, {}), 1) << "dart without values";
  // The operations that ask for themselves answer 0 whatever they did; the
  // drag commands pass their answer on.
  for (int16_t g : {2, 3, 4, 5, 7, 8, 9, 11, 15}) EXPECT_EQ(DesignPass(g, 1, {}), 0) << g;
  EXPECT_EQ(DesignPass(10, 1, {}), 1) << "a move drag with nothing picked";
  EXPECT_EQ(DesignPass(10, 12, {}), 1) << "a turn drag with nothing picked";
}

TEST_F(PageEdit, ADartTurnedIntoATuckHasItsLegsCutAndFoldLinesAcross) {
  // Legs from (11,10) and (13,10) to (12,18), seams level outward; each leg
  // picked near its seam end with the seam next to it; length 4, spacing 2.
  // What is stored goes through the program's result stage.
  store::ResultStageSet({HighlightListDraw, ListElementsDelete});
  const ValueHandle seam1 = Line(4, 10, 11, 10, 9.5f, 10);
  const ValueHandle leg1 = Line(11, 10, 12, 18, 11.15f, 11.2f);
  const ValueHandle leg2 = Line(13, 10, 12, 18, 12.85f, 11.2f);
  const ValueHandle seam2 = Line(13, 10, 20, 10, 14.5f, 10);
  ASSERT_EQ(DesignPass(6, 4, {L(leg1, seam1), L(leg2, seam2), N(4), N(2)}), 0);
  EXPECT_TRUE(Live(Number(seam1)));
  EXPECT_TRUE(Live(Number(seam2)));
  EXPECT_EQ(LiveCount(), 6) << "two seams, two fold lines, two cut legs";
  // Without the numbers the command ends.
  EXPECT_EQ(DesignPass(6, 5, {L(leg1, seam1), L(leg2, seam2)}), 1);
  store::ResultStageSet({});
}

}  // namespace
}  // namespace page_edit_cases
}  // namespace shell
