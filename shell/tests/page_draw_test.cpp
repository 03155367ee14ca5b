// The drawing page: each command's values turned into stored elements of
// work file 1, the checks that end a command, the drawing attributes kept
// around a pass, the offsets' width, and runs through the dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_record.h"
#include "macros/variables/pattern_variables.h"
#include "platform/ui/script.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_draw.h"
#include "shell/pages/page_draw_internal.h"
#include "shell/input/pick_values.h"
#include "shell/startup.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace page_draw_cases {
namespace {

using store::ValueHandle;

// These three helpers make values on the value heap, so they may be called only while the heap is
// open.
ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
ValueHandle N(float x) { return store::ValueNumberMake(x); }
// Joins up to four values into one list, the form in which a command gets several points in a
// single slot. Arguments left out are default handles, so L with one point serves as a list of
// one.
ValueHandle L(ValueHandle a, ValueHandle b = {}, ValueHandle c = {}, ValueHandle d = {}) {
  return store::ValueListCombine(a, b, c, d);
}

// A copy of one element with its attributes, since the tests check pen, colour and line kind as
// well as coordinates.
struct Stored {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec;
};

class PageDraw : public storetest::WorkStoreTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  // The base store comes first, then the drawing state, then the value heap, and only then the
  // lists that live on it. A failed ASSERT here keeps the test body from running on a half-built
  // state.
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::ValueListsReset();
    CommandStateSwitch(0);
    HighlightReset();
    display::DrawAttrsReset();
    macros::MacroTextReset();
    macros::MacroState() = macros::MacroStateRecord{};
    PageHandlerOverride(nullptr);
  }
  // Undoes SetUp from the top down. The command record holds value handles, so it is put back
  // while the heap is still open, and the base store goes last.
  void TearDown() override {
    CommandStateSwitch(0);
    HighlightReset();
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }

  // One pass of page 1 group/item with the given values, result mode 1.
  static int16_t Pass(int16_t group, int16_t item, std::vector<ValueHandle> values) {
    RunningCommand().resultMode = 1;
    page_draw::DrawPass p;
    p.triple = {1, group, item};
    // A pass has five value slots. Those not filled keep the default handle, which is how the
    // cases for a missing value are built.
    for (std::size_t i = 0; i < values.size() && i < 5; ++i) p.v[i] = values[i];
    return page_draw::PassRun(p);
  }

  // The live elements of work file 1, in order.
  static std::vector<Stored> Elements() {
    std::vector<Stored> out;
    store::ElementScratchBuffers s;
    for (int16_t n = 1; n < 200; ++n) {
      Stored e;
      // The end of the elements: a number that cannot be read or has no positive kind. The
      // attributes go straight into the copy, the rest through the scratch buffers.
      if (store::ElementGet(1, n, &e.kind, e.attrs, s.extent, s.rec, s.aux) != 0 || e.kind <= 0)
        break;
      // A retired element still takes up its number, so it is passed over and the reading goes on.
      // Stopping here would hide the live elements after it.
      if (e.kind > store::kKindRetired) continue;
      e.rec.assign(s.rec, s.rec + 8);
      out.push_back(e);
    }
    return out;
  }

  // Installs a command that takes its one value from the step value list.
  static void Install(CommandTriple t, ValueHandle v1) {
    CommandStateSwitch(1);
    CommandStateRecord& s = RunningCommand();
    s.triple = t;
    s.resultMode = 1;
    s.repeatStep = 0;
    // With all step codes zero no input step asks for anything, and the value in the list is used
    // as it stands.
    for (int16_t& c : s.stepCodes) c = 0;
    s.stepValueList = v1;
  }
};

// Compares only as many coordinates as are wanted, so a case may give just the leading ones. A
// record copy holds eight, which is the most a caller may ask for.
void ExpectCoords(const Stored& e, std::vector<float> want, const std::string& what) {
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(e.rec[i], want[i], 1e-3) << what << " coord " << i;
}

// Each case runs one pass on a fresh store and checks its answer, the kinds stored and the leading
// coordinates of the first element. Answer 1 goes with an empty kind list in all these cases: a
// command that ends on bad values must leave nothing behind.
TEST_F(PageDraw, CommandsStoreTheirElements) {
  struct Case {
    const char* what;
    int16_t group, item;
    std::vector<ValueHandle> values;
    int16_t answer;
    // Kinds in the order they are stored. An empty list means that no element may appear.
    std::vector<int16_t> kinds;
    std::vector<float> first;  // coordinates of the first element
  };
  // Built per case: the values must be made after the heap is reset.
  using Make = Case (*)();
  // The lambdas capture nothing, so they convert to plain function pointers, and no value is made
  // until the loop calls them.
  const Make cases[] = {
      [] {
        return Case{"point itself", 1, 1, {P(3, 4)}, 0, {1}, {3, 4}};
      },
      [] {
        // Takes x from the first point and y from the second: (1,2) and (5,6) give (1,6).
        return Case{"corner point", 1, 8, {P(1, 2), P(5, 6)}, 0, {1}, {1, 6}};
      },
      [] {
        return Case{"mid point", 1, 3, {geometry::LineValueFromCoords(0, 0, 4, 2)}, 0, {1}, {2, 1}};
      },
      [] {
        return Case{"lines by points", 2, 1, {L(P(0, 0), P(10, 0), P(10, 5))}, 0, {2, 2},
                    {0, 0, 10, 0}};
      },
      [] { return Case{"one point: no line", 2, 2, {L(P(0, 0))}, 0, {}, {}}; },
      [] {
        // The second point gives only its x, while y stays that of the first: (6,4) becomes (6,1).
        // The vertical case below does the reverse and ends at (1,4).
        return Case{"horizontal", 2, 3, {L(P(1, 1), P(6, 4))}, 0, {2}, {1, 1, 6, 1}};
      },
      [] {
        return Case{"vertical", 2, 4, {L(P(1, 1), P(6, 4))}, 0, {2}, {1, 1, 1, 4}};
      },
      [] {
        // Width, height, then the corner the rectangle starts from: the first side runs from x 1
        // to 1 + 4 = 5.
        return Case{"rectangle by size", 2,           12, {N(4), N(2), P(1, 1)}, 0,
                    {2, 2, 2, 2},        {1, 1, 5, 1}};
      },
      [] {
        // The sign of the width is kept as a direction: 1 - 4 = -3. The size check must therefore
        // refuse small widths, not negative ones.
        return Case{"negative width goes left",
                    2,
                    12,
                    {N(-4), N(2), P(1, 1)},
                    0,
                    {2, 2, 2, 2},
                    {1, 1, -3, 1}};
      },
      [] {
        return Case{"width too small", 2, 12, {N(0.0005f), N(2), P(1, 1)}, 1, {}, {}};
      },
      [] {
        return Case{"rectangle without corner", 2, 12, {N(4), N(2)}, 1, {}, {}};
      },
      [] {
        // The corners come with the far one first, yet the first side still starts at (1,1): the
        // order in which they are picked does not matter.
        return Case{"rectangle by corners", 2,           15, {L(P(5, 3), P(1, 1))}, 0,
                    {2, 2, 2, 2},           {1, 1, 5, 1}};
      },
      [] { return Case{"corners on one line", 2, 15, {L(P(1, 3), P(5, 3))}, 1, {}, {}}; },
      [] {
        // All three points lie 2 from the origin, so the record starts with centre (0,0) and
        // radius 2. The angles that follow are not checked here.
        return Case{"arc", 3, 1, {L(P(-2, 0), P(0, 2), P(2, 0))}, 0, {3}, {0, 0, 2}};
      },
      [] { return Case{"arc needs three points", 3, 1, {L(P(-2, 0), P(0, 2))}, 1, {}, {}}; },
      [] {
        // A circle is stored under the same kind as an arc, with zeros in the two places after the
        // radius.
        return Case{"circle by radius", 4, 1, {N(2), P(1, 1)}, 0, {3}, {1, 1, 2, 0, 0}};
      },
      [] {
        return Case{"radius too small", 4, 1, {N(0.0005f), P(1, 1)}, 1, {}, {}};
      },
      [] {
        // The radius is the distance between the points: the root of 9 + 16 is 5.
        return Case{"circle through a point", 4, 2, {L(P(0, 0), P(3, 4))}, 0, {3}, {0, 0, 5}};
      },
      [] {
        // The points are the ends of a diameter, so the centre is halfway at (3,0) and the radius
        // half of 6.
        return Case{"circle on a diameter", 4, 3, {L(P(0, 0), P(6, 0))}, 0, {3}, {3, 0, 3}};
      },
      [] {
        return Case{"circle through three", 4, 4, {L(P(-2, 0), P(0, 2), P(2, 0))}, 0, {3},
                    {0, 0, 2, 0, 0}};
      },
      [] {
        return Case{"three on a line: no circle", 4, 4, {L(P(0, 0), P(1, 0), P(2, 0))}, 1, {}, {}};
      },
      [] {
        // Two points are given but one mark is made, at the first of them.
        return Case{"mark kind 4", 8, 1, {L(P(2, 3), P(9, 9))}, 0, {1}, {2, 3}};
      },
      [] { return Case{"mark needs a value", 8, 1, {}, 1, {}, {}}; },
      [] { return Case{"unknown group", 18, 1, {P(1, 1)}, 0, {}, {}}; },
  };
  for (const Make make : cases) {
    // Empties the store for each case, which is why the drawing state and the heap must be set up
    // again before make() builds the values.
    ResetAll();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    store::ValueHeapControl(store::kHeapCreate);
    const Case c = make();
    EXPECT_EQ(Pass(c.group, c.item, c.values), c.answer) << c.what;
    const std::vector<Stored> got = Elements();
    // The loop below indexes the expected kinds by the stored elements, so the two counts must
    // agree first.
    ASSERT_EQ(got.size(), c.kinds.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].kind, c.kinds[i]) << c.what;
    if (!got.empty()) ExpectCoords(got[0], c.first, c.what);
  }
}

TEST_F(PageDraw, RectangleClosesAtItsCorner) {
  ASSERT_EQ(Pass(2, 15, {L(P(1, 1), P(5, 3))}), 0);
  const std::vector<Stored> got = Elements();
  ASSERT_EQ(got.size(), 4u);
  // Each side starts where the one before ended, and the last returns to (1,1). The case table
  // compares only the first side, so the closing is checked here.
  const float want[4][4] = {{1, 1, 5, 1}, {5, 1, 5, 3}, {5, 3, 1, 3}, {1, 3, 1, 1}};
  for (int i = 0; i < 4; ++i)
    ExpectCoords(got[i], {want[i][0], want[i][1], want[i][2], want[i][3]}, "side");
}

TEST_F(PageDraw, PointsAlongUseTheTypedNumber) {
  const ValueHandle line = geometry::LineValueFromCoords(0, 0, 10, 0);
  // Item 2 reads the current number as a length: 3 along the line gives (3,0). Item 6 below reads
  // it as a share of the line: 0.25 of 10 gives (2.5,0).
  CurrentNumberValueSet(N(3));
  ASSERT_EQ(Pass(1, 2, {line}), 0);  // picked at its start: measured from there
  CurrentNumberValueSet(N(0.25f));
  ASSERT_EQ(Pass(1, 6, {line}), 0);
  const std::vector<Stored> got = Elements();
  ASSERT_EQ(got.size(), 2u);
  ExpectCoords(got[0], {3, 0}, "distance");
  ExpectCoords(got[1], {2.5f, 0}, "ratio");
}

TEST_F(PageDraw, LastPointIsSetWithoutAnElement) {
  ASSERT_EQ(Pass(1, 7, {P(7, 8)}), 0);
  EXPECT_TRUE(Elements().empty());
  EXPECT_FLOAT_EQ(LastPoint().x, 7);
  EXPECT_FLOAT_EQ(LastPoint().y, 8);
}

TEST_F(PageDraw, MacroRecordsFeetAndAnglePoints) {
  ASSERT_EQ(macros::MacroBuffersInit(), 0);
  // The foot of (4,5) on a line along y 0 is (4,0).
  ASSERT_EQ(Pass(1, 9, {geometry::LineValueFromCoords(0, 0, 10, 0), P(4, 5)}), 0);
  EXPECT_EQ(macros::MacroLinesRecorded(), std::vector<std::string>{">@zd0 "})
      << "the foot is named as a made point";
  // The list constants count from 1 and the array from 0.
  EXPECT_EQ(macros::Macro().counts[macros::kListDig - 1], 1);
  macros::MacroState().mode = 0;
  ASSERT_EQ(Pass(1, 1, {P(1, 1)}), 0);
  macros::MacroState().mode = 1;
  EXPECT_EQ(macros::Macro().counts[macros::kListDig - 1], 1)
      << "only the feet and angle points are recorded";
  macros::MacroBuffersFree();
  const std::vector<Stored> got = Elements();
  ASSERT_GE(got.size(), 1u);
  ExpectCoords(got[0], {4, 0}, "foot");
}

TEST_F(PageDraw, OffsetsByWidthAndThroughAPoint) {
  const auto offsetY = [](const Stored& e) { return e.rec[1]; };
  // Width 2 serves items 1 and 2. The points (5,1) and (5,-1) lie nearer than that and merely
  // choose the side, giving y 2 and y -2. Item 3 ignores the width and goes through its point,
  // giving y 3.
  CurrentNumberValueSet(N(2));
  ASSERT_EQ(Pass(7, 1, {geometry::LineValueFromCoords(0, 0, 10, 0), P(5, 1)}), 0);
  // Set to a known style, different from the 2 that item 2 stores, so that a style left behind by
  // the pass would show.
  display::DrawAttrsCurrent().lineStyle = 1;
  ASSERT_EQ(Pass(7, 2, {geometry::LineValueFromCoords(0, 0, 10, 0), P(5, -1)}), 0);
  EXPECT_EQ(display::DrawAttrsCurrent().lineStyle, 1)
      << "the line style comes back after the commit";
  ASSERT_EQ(Pass(7, 3, {geometry::LineValueFromCoords(0, 0, 10, 0), P(5, 3)}), 0);
  const std::vector<Stored> got = Elements();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(offsetY(got[0]), 2, 1e-3);
  EXPECT_NEAR(offsetY(got[1]), -2, 1e-3);
  EXPECT_EQ(got[1].attrs[store::kAttrLineKind], 2) << "item 2 draws dashed";
  EXPECT_EQ(got[0].attrs[store::kAttrLineKind], 1);
  EXPECT_NEAR(offsetY(got[2]), 3, 1e-3) << "through the point";
  EXPECT_EQ(Pass(7, 1, {geometry::LineValueFromCoords(0, 0, 10, 0)}), 1) << "needs the side point";
}

TEST_F(PageDraw, TextsAtEveryPoint) {
  const ValueHandle text = store::ValueStringMake("AB", 2);
  // One string and two points make two texts, one at each point.
  ASSERT_EQ(Pass(6, 1, {text, L(P(1, 1), P(4, 4))}), 0);
  const std::vector<Stored> got = Elements();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, store::kKindText);
  EXPECT_EQ(Pass(6, 1, {text}), 1) << "needs points";
}

TEST_F(PageDraw, CommandsWithoutTheirServiceEndWithNothingStored) {
  // Operations that find nothing to work on (no stored outline to take
  // apart, nothing in the view to print) or are cancelled answer nothing,
  // and the command ends where their result is needed.
  struct Case {
    int16_t group, item;
    int16_t answer;
  } cases[] = {{6, 7, 1}, {6, 9, 1}, {14, 2, 1}, {16, 1, 1}, {17, 2, 1}};
  // The memo by box ends when its dialog is cancelled, the hatch table
  // editor when it is.
  platform::ui::ScriptAppend("dialog cancel\ncontrol 1119 click");
  for (const Case& c : cases) {
    const ValueHandle line = geometry::LineValueFromCoords(0, 0, 10, 0);
    // Every command gets the same three values, so it ends for lack of something to work on and
    // not for lack of input.
    EXPECT_EQ(Pass(c.group, c.item, {line, line, N(3)}), c.answer) << c.group << "/" << c.item;
  }
  // Looked at once after all the cases, as none of them may store anything.
  EXPECT_TRUE(Elements().empty());
}

TEST_F(PageDraw, ColourAndPenKindComeBackAfterThePass) {
  display::DrawAttrsCurrent().penKind = 1;
  Install({1, 8, 2}, L(P(2, 3)));
  // Goes through PageDrawRun, which takes its values from the running command's record, and not
  // through PassRun. The mark is stored with pen kind 12, while the current pen kind is back at 1
  // afterwards.
  EXPECT_EQ(PageDrawRun(), 0);
  EXPECT_EQ(display::DrawAttrsCurrent().penKind, 1);
  const std::vector<Stored> got = Elements();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].attrs[store::kAttrPenKind], 12);

  ResetAll();
  ASSERT_EQ(store::DrawingStateInit(0), 0);
  ASSERT_EQ(Pass(4, 5, {N(2), P(0, 0)}), 0);
  const std::vector<Stored> cut = Elements();
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].attrs[store::kAttrColour], 3) << "the colour cutting plotters cut";
}

// The values wait in the step list and the step codes are zero, so the dispatcher goes straight to
// the page without a window or a script.
TEST_F(PageDraw, CommandsRunThroughTheDispatcher) {
  struct Case {
    const char* what;
    CommandTriple t;
    std::vector<int16_t> kinds;
  } cases[] = {
      {"line by two points", {1, 2, 1}, {2}},
      {"rectangle", {1, 2, 15}, {2, 2, 2, 2}},
      {"circle through three points", {1, 4, 4}, {3}},
  };
  for (const Case& c : cases) {
    ResetAll();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    store::ValueHeapControl(store::kHeapCreate);
    CommandStateSwitch(0);
    // The circle needs three points and the other two commands two. The same pair, (0,0) and
    // (10,4), serves as the ends of a line and as opposite corners of a rectangle. It is made
    // after the heap is created again, or its handles would belong to the old one.
    const ValueHandle v1 = c.t.group == 4 ? L(P(-2, 0), P(0, 2), P(2, 0)) : L(P(0, 0), P(10, 4));
    Install(c.t, v1);
    CommandDispatch();
    const std::vector<Stored> got = Elements();
    ASSERT_EQ(got.size(), c.kinds.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].kind, c.kinds[i]) << c.what;
  }
}

}  // namespace
}  // namespace page_draw_cases
}  // namespace shell
