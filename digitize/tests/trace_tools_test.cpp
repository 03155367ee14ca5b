// The trace screen's tools: grain lines closing pieces, the final layout
// from the base point, notch groups on traced seams, numbered work saves
// and the settings dialogs.
#include "digitize/trace_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "digitize/image_trace.h"
#include "digitize/tests/trace_test_support.h"
#include "digitize/trace_settings_dialogs.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace digitize {
namespace {

using geometry::PointF;
using tracetest::Element;
using tracetest::Elements;

// Stores a line with the current drawing attributes, marked as a grain
// line's part (0 the shaft).
int16_t GrainPartStore(PointF a, PointF b, int16_t part) {
  // The record buffer is cleared first because only its first four floats are set here, the two
  // end points. The element takes the current size, colour and pen kind, so a grain line follows
  // whatever attributes the tool has set before calling.
  const store::DrawAttrs& d = store::DrawAttrsCurrent();
  int16_t attrs[store::kAttrCount] = {d.size, d.colour, d.penKind, 1, 0, 0};
  store::ElementScratchBuffers sc;
  std::fill(sc.rec, sc.rec + 10, 0.0f);
  sc.rec[0] = a.x;
  sc.rec[1] = a.y;
  sc.rec[2] = b.x;
  sc.rec[3] = b.y;
  sc.aux[0] = 0;
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  // The owner code and the part number can only be written after the store, because they are
  // addressed by the element number that the store hands back in n.
  int16_t code = 4, record = part;
  store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &code);
  store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwner, &record);
  return n;
}

// The program's grain line as far as the layout reads it: a barb, then the
// shaft from the first point to the second.
int16_t FakeGrainLine(store::ValueHandle first, store::ValueHandle second) {
  // Both values are read before anything is stored, so an input that is not a point returns 1 and
  // leaves no half-made grain line. The barb goes in before the shaft, and the layout test relies
  // on this when it takes a piece's last element as the shaft.
  PointF a, b;
  if (!geometry::ValuePointGet(first, a) || !geometry::ValuePointGet(second, b)) return 1;
  GrainPartStore(a, {a.x + 0.2f, a.y + 0.1f}, 1);
  GrainPartStore(a, b, 0);
  return 0;
}

// FakeNotch keeps its call count and the sizes of the two line sets here, where a test can read
// them after the tool returns. SetUp zeroes them so that one test's calls do not leak into the
// next.
int notchCalls = 0, notchFirst = 0, notchSecond = 0;
int16_t FakeNotch(store::ValueHandle, store::ValueHandle, store::ValueHandle first,
                  store::ValueHandle second) {
  ++notchCalls;
  notchFirst = store::ValueCount(first);
  notchSecond = store::ValueCount(second);
  return 0;
}

// Fixture that replaces the grain line and notch services with the fakes above and answers point
// prompts from a queue. Tests fill points_ before running a tool; once the queue is empty a prompt
// gets an empty value, as if no point had been given.
class TraceToolsTest : public tracetest::TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    ImageTraceShellServices s;
    s.grainLineMake = FakeGrainLine;
    s.notchQuickCreate = FakeNotch;
    ImageTraceShellServicesSet(s);
    notchCalls = notchFirst = notchSecond = 0;
    TraceRun().screen.picture = display::ViewRect{10, 45, 630, 706};
    TraceRun().screen.overview = display::ViewRect{640, 10, 790, 140};
    // The mouse at (300, 300) lies inside the picture rectangle and outside the overview set just
    // above.
    display::InputStateCurrent().mouseX = 300;
    display::InputStateCurrent().mouseY = 300;
    input_.point = [this](const char* prompt, int16_t) {
      prompts_.emplace_back(prompt);
      if (points_.empty()) return store::ValueEmpty();
      const PointF p = points_.front();
      points_.pop_front();
      return geometry::PointValueMake(p.x, p.y);
    };
    // The expected layout coordinates below are counted from this base point, and 7 is the size
    // that laid out elements must end up with.
    TraceRun().basePoint = {100, 50};
    TraceRun().chosenSize = 7;
  }
  void TearDown() override {
    // The services are cleared and the script reset before the base class tears down, so neither
    // the fakes nor unread script lines reach another test.
    ImageTraceShellServicesSet({});
    platform::ui::ScriptReset();
    TraceTest::TearDown();
  }
  // A closed outline of straight sides in line mode.
  void Outline(std::vector<PointF> corners) {
    Ctrl(true);
    // Repeating the first corner brings the chain of clicks back to its start, so n corners give n
    // sides: four corners need five clicks and store four lines.
    corners.push_back(corners.front());
    for (const PointF& c : corners) Click(c.x, c.y);
    RightClick();
    Ctrl(false);
  }
  void Grain(PointF a, PointF b) {
    // The queue is replaced, not extended, so the tool's first prompt gets A and its second gets B
    // even if an earlier tool left points over.
    points_ = {a, b};
    TraceGrainLineTool();
  }
  std::deque<PointF> points_;
};

// The bounding box of the listed elements.
geometry::BoundBox Box(const std::vector<Element>& es) {
  // An empty list returns kEmptyBox unchanged, since the box only grows from the points it is
  // shown.
  geometry::BoundBox b = geometry::kEmptyBox;
  for (const Element& e : es)
    for (const PointF& p : e.points) {
      b.xmin = std::min(b.xmin, p.x);
      b.ymin = std::min(b.ymin, p.y);
      b.xmax = std::max(b.xmax, p.x);
      b.ymax = std::max(b.ymax, p.y);
    }
  return b;
}

// The order of storing is kept, which is what makes back() of the result the element stored last
// with that pen kind.
std::vector<Element> OfPen(const std::vector<Element>& es, int16_t pen) {
  std::vector<Element> out;
  for (const Element& e : es)
    if (e.attrs[store::kAttrPenKind] == pen) out.push_back(e);
  return out;
}

TEST_F(TraceToolsTest, GrainLinesClosePiecesThatTheLayoutTurnsUprightSideBySide) {
  // Piece 1: a 4 x 2 rectangle, grain line pointing right (turned a quarter
  // clockwise so that B to A points up: it stands 2 wide and 4 high).
  Outline({{1, 1}, {5, 1}, {5, 3}, {1, 3}});
  Grain({2, 2}, {4, 2});
  // Piece 2: a triangle 4 wide and 3 high, grain line pointing up (turned
  // half round).
  Outline({{10, 1}, {14, 1}, {12, 4}});
  Grain({12, 1.5f}, {12, 3.5f});
  std::vector<Element> e = Elements();
  EXPECT_EQ(OfPen(e, 5).size(), 6u);  // four sides, barb and shaft
  EXPECT_EQ(OfPen(e, 6).size(), 5u);
  for (const Element& x : e) EXPECT_EQ(x.attrs[store::kAttrColour], 1);
  // A grain line counts once although it stores two elements, so the counter holds 9 while 11
  // elements exist.
  EXPECT_EQ(TraceRun().counters.traced[1], 4 + 1 + 3 + 1);
  EXPECT_EQ(TraceRun().counters.grainLines[1], 2);

  TracePiecesLayout(TraceRun());
  e = Elements();
  for (const Element& x : e) EXPECT_EQ(x.attrs[store::kAttrSize], 7);
  // The pen kind tells the pieces apart after the move: 5 for the first closed piece and 6 for the
  // second.
  const geometry::BoundBox one = Box(OfPen(e, 5)), two = Box(OfPen(e, 6));
  EXPECT_NEAR(one.xmin, 100, 1e-3);
  EXPECT_NEAR(one.ymin, 50, 1e-3);
  EXPECT_NEAR(one.xmax, 102, 1e-3);
  EXPECT_NEAR(one.ymax, 54, 1e-3);
  EXPECT_NEAR(two.xmin, 107, 1e-3);  // 100 + 2 wide + 5 apart
  EXPECT_NEAR(two.ymin, 50, 1e-3);
  EXPECT_NEAR(two.xmax, 111, 1e-3);
  EXPECT_NEAR(two.ymax, 53, 1e-3);
  // The triangle's apex, turned half round, points down.
  bool apexDown = false;
  // The triangle spans x from 107 to 111, so its apex belongs at the middle, 109, and on the lower
  // edge at y 50.
  for (const Element& x : OfPen(e, 6))
    for (const PointF& p : x.points)
      apexDown |= std::fabs(p.x - 109) < 1e-3 && std::fabs(p.y - 50) < 1e-3;
  EXPECT_TRUE(apexDown);
  // Each shaft stands upright with A above B: the last element of a piece.
  for (int16_t pen : {5, 6}) {
    const Element shaft = OfPen(e, pen).back();
    EXPECT_NEAR(shaft.points[0].x, shaft.points[1].x, 1e-4);
    EXPECT_GT(shaft.points[0].y, shaft.points[1].y);
  }
}

// The four squares are 2 by 2 and their grain lines already point up, so only the placing is
// tested. The barbs stay inside the squares and do not widen the boxes.
TEST_F(TraceToolsTest, FourPiecesThreeARow) {
  for (int i = 0; i < 4; ++i) {
    const float x = 10.0f * i;
    Outline({{x, 0}, {x + 2, 0}, {x + 2, 2}, {x, 2}});
    Grain({x + 1, 1.8f}, {x + 1, 0.2f});  // upright already
  }
  TracePiecesLayout(TraceRun());
  const std::vector<Element> e = Elements();
  // A step is 2 wide plus 5 apart, giving x 100, 107 and 114. The fourth piece starts a new row at
  // x 100, and y 50 + 2 + 5 = 57.
  const float xs[4] = {100, 107, 114, 100}, ys[4] = {50, 50, 50, 57};
  for (int i = 0; i < 4; ++i) {
    const geometry::BoundBox b = Box(OfPen(e, static_cast<int16_t>(5 + i)));
    EXPECT_NEAR(b.xmin, xs[i], 1e-3) << i;
    EXPECT_NEAR(b.ymin, ys[i], 1e-3) << i;
  }
}

// The late line from (2, 2) to (4, 2.5) lies within the rectangle, so it can only stay within the
// piece's box afterwards if it was turned and moved along with it. It keeps pen kind 1, while the
// closed piece has 2.
TEST_F(TraceToolsTest, ElementsAfterTheLastGrainLineGoWithTheFirstPiece) {
  TraceRun().penKind = 1;
  Outline({{1, 1}, {5, 1}, {5, 3}, {1, 3}});
  Grain({3, 1.5f}, {3, 2.5f});  // A below B: half round
  Ctrl(true);
  Click(2, 2);
  Click(4, 2.5f);  // traced after: pen kind 1
  Ctrl(false);
  EXPECT_EQ(OfPen(Elements(), 1).size(), 1u);
  TracePiecesLayout(TraceRun());
  const std::vector<Element> e = Elements();
  for (const Element& x : e) EXPECT_EQ(x.attrs[store::kAttrSize], 7);
  const geometry::BoundBox piece = Box(OfPen(e, 2)), extra = Box(OfPen(e, 1));
  EXPECT_GE(extra.xmin, piece.xmin - 1e-3);
  EXPECT_LE(extra.xmax, piece.xmax + 1e-3);
  EXPECT_GE(extra.ymin, piece.ymin - 1e-3);
  EXPECT_LE(extra.ymax, piece.ymax + 1e-3);
  EXPECT_NEAR(piece.xmin, 100, 1e-3);
}

// The current picture is switched between the two outlines, so the six sides are spread over two
// pictures and the discard has to reach both. The assertion before it makes sure there is
// something to delete.
TEST_F(TraceToolsTest, DiscardDeletesEveryTracedElement) {
  Outline({{1, 1}, {5, 1}, {5, 3}});
  TracePictures().current = 0;
  Outline({{1, 1}, {5, 1}, {5, 3}});
  ASSERT_EQ(Elements().size(), 6u);
  TracePiecesDiscard(TraceRun());
  EXPECT_TRUE(Elements().empty());
}

TEST_F(TraceToolsTest, NotchLinesAreFiveAtMostInBothSets) {
  Outline({{1, 1}, {9, 1}, {9, 5}});
  int picks = 0;
  // The first pick names an element and later ones return nothing, so the tool handles a single
  // notch group and then ends.
  input_.pick = [&](const char*, int16_t) {
    if (++picks > 1) return store::ValueEmpty();
    return geometry::ElementRefValueMake(1, 1, 1, 5.0f, 1.0f);
  };
  // Three lines in the first set (then an incomplete pair), then as many as
  // are asked for the second.
  points_ = {{2, 0.5f}, {2, 1.5f}, {3, 0.5f}, {3, 1.5f}, {4, 0.5f}, {4, 1.5f}, {0, 0}};
  input_.point = [this](const char* prompt, int16_t) {
    prompts_.emplace_back(prompt);
    if (!points_.empty()) {
      const PointF p = points_.front();
      points_.pop_front();
      // The point with x 0 stands for a prompt left without an answer, which ends the first set
      // after three pairs.
      if (p.x == 0) return store::ValueEmpty();
      return geometry::PointValueMake(p.x, p.y);
    }
    // From here the prompts are answered without end, so only the tool's own limit can stop the
    // second set: 5 - 3 = 2 lines.
    return geometry::PointValueMake(6.0f, 1.0f);
  };
  TraceNotchTool();
  EXPECT_EQ(notchCalls, 1);
  EXPECT_EQ(notchFirst, 3);
  EXPECT_EQ(notchSecond, 2);
  // Every element is back in the picture's size; none waits in size 98.
  for (const Element& x : Elements()) EXPECT_EQ(x.attrs[store::kAttrSize], 102);
  // Three sides of the outline and five notch lines.
  EXPECT_EQ(Elements().size(), 3u + 5u);
}

TEST(TraceWorkNumbers, WholeNumbersOnly) {
  struct Case {
    float number;
    bool save, load;
    const char* name;
  };
  // The cases sit on the edges of the ranges: saving takes 0 to 32767, loading also takes -1 and
  // -2, and fractions are refused by both. An empty name marks a number that neither accepts, for
  // which no name is built.
  for (const Case c : {Case{12, true, true, "$$12"}, Case{0, true, true, "$$0"},
                       Case{32767, true, true, "$$32767"}, Case{12.5f, false, false, ""},
                       Case{-1, false, true, "$$-1"}, Case{-2, false, true, "$$-2"},
                       Case{-3, false, false, ""}, Case{32768, false, false, ""}}) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(TraceWorkNumberValid(c.number, false), c.save);
    EXPECT_EQ(TraceWorkNumberValid(c.number, true), c.load);
    if (c.name[0] != '\0') {
      char name[18];
      TraceWorkName(c.number, name);
      EXPECT_STREQ(name, c.name);
    }
  }
}

TEST_F(TraceToolsTest, AWorkNumberWithDecimalsIsRefusedWithAMessage) {
  // The number prompt answers 12.5, so the save has to stop at the check and show exactly one
  // message box.
  input_.number = [](const char*, int16_t) { return store::ValueNumberMake(12.5f); };
  TraceWorkSave();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("whole"), std::string::npos);
}

class TraceDialogsTest : public TraceToolsTest {
 protected:
  // A failed ASSERT leaves only this helper, not the calling test, so the script text is added to
  // the message to show which line was refused.
  void Script(const std::string& text) { ASSERT_EQ(platform::ui::ScriptAppend(text), 0) << text; }
};

TEST_F(TraceDialogsTest, LineSizeTakesOneToTwenty) {
  struct Case {
    const char* typed;
    int16_t width;
  };
  for (const Case c : {Case{"0", 3}, Case{"21", 3}, Case{"1", 1}, Case{"20", 20}, Case{"x", 3}}) {
    SCOPED_TRACE(c.typed);
    // The width is set back to 3 before each entry; a refused entry then shows up as 3 and not as
    // the value the case before it left.
    TraceSettingsCurrent().lineWidth = 3;
    Script(std::string("control 1086 text ") + c.typed + "\ncontrol 1 click\n");
    TraceLineSizeDialogRun();
    EXPECT_EQ(TraceSettingsCurrent().lineWidth, c.width);
  }
}

TEST_F(TraceDialogsTest, ResolutionAndCalibration) {
  TraceCurrentPicture& c = TracePictureCurrent();
  c.pixelW = 600;
  c.pixelH = 300;
  struct Case {
    const char* dpi;
    int16_t taken;
  };
  // 10 and 1000 are the outermost accepted values. A refused entry keeps 60, and the picture's
  // slot must follow the setting in either case.
  for (const Case k : {Case{"5", 60}, Case{"1001", 60}, Case{"10", 10}, Case{"1000", 1000}}) {
    SCOPED_TRACE(k.dpi);
    TraceSettingsCurrent().dpiX = 60;
    Script(std::string("control 1093 text ") + k.dpi + "\ncontrol 1 click\n");
    TracePictureDialogRun();
    EXPECT_EQ(TraceSettingsCurrent().dpiX, k.taken);
    EXPECT_EQ(TracePictures().slots[1].dpiX, k.taken);
  }
  // X calibration 60 to 61 stretches the world width by 61/60; 0 is kept out.
  TraceSettingsCurrent().dpiX = 60;
  Script("control 1093 text 60\ncontrol 1121 text 61\ncontrol 1122 text 0\ncontrol 1 click\n");
  TracePictureDialogRun();
  EXPECT_FLOAT_EQ(TraceSettingsCurrent().xAfter, 61);
  EXPECT_FLOAT_EQ(TraceSettingsCurrent().yBefore, 60);
  // 600 pixels at 60 dpi are 25.4 cm, and times 61/60 about 25.82. The height stays at 12.7
  // because the refused 0 left the Y calibration at 60 to 60.
  EXPECT_NEAR(c.worldW, 600 * 2.54 / 60 * 61 / 60, 1e-3);
  EXPECT_NEAR(c.worldH, 300 * 2.54 / 60, 1e-3);
}

TEST_F(TraceDialogsTest, LayoutSettingsAndTheirUnitLabels) {
  // Zero pieces a row is refused and 3 stays, 7.5 is taken, and the Y distance, which the script
  // does not touch, keeps its 5. The label is read before the click that closes the dialog.
  Script("control 1087 text 0\ncontrol 1088 text 7.5\ncontrol 1114 read\ncontrol 1 click\n");
  TraceLayoutDialogRun();
  EXPECT_EQ(TraceSettingsCurrent().piecesRow, 3);
  EXPECT_FLOAT_EQ(TraceSettingsCurrent().layoutDx, 7.5f);
  EXPECT_FLOAT_EQ(TraceSettingsCurrent().layoutDy, 5.0f);
  bool cm = false;
  for (const auto& r : platform::ui::ScriptLogTake())
    if (r.kind == "control" && r.title == "1114") cm = r.text.find("cm") != std::string::npos;
  EXPECT_TRUE(cm);
}

TEST_F(TraceDialogsTest, CancelledColoursComeBack) {
  TraceSettings& s = TraceSettingsCurrent();
  const uint32_t before = s.makeColour;
  Script("control 2 click\n");
  TraceColourDialogRun();
  EXPECT_EQ(s.makeColour, before);
}

TEST_F(TraceDialogsTest, AreaDialogStoresItsSettingsAndTellsWhenNoBoundaryLiesBetweenItsPoints) {
  points_ = {{3, 3}, {8, 8}};
  TraceSettings& s = TraceSettingsCurrent();
  s.autoAreaChoice = 1;
  // Item 2 counts from zero and so becomes choice 3. Both points of the queue answer the prompts
  // that follow the dialog.
  Script(
      "control 1140 read\ncontrol 1141 click\ncontrol 1140 item 2\ncontrol 1143 text 4.5\n"
      "control 1 click\n");
  TraceAreaDialogRun();
  EXPECT_EQ(s.traceInside, 2);  // unchecked: outside
  EXPECT_EQ(s.autoAreaChoice, 3);
  EXPECT_FLOAT_EQ(s.autoWidth, 4.5f);
  EXPECT_TRUE(Prompted("No area edge found"));
}

TEST_F(TraceDialogsTest, AreaDialogListsThePartTypesWithTheStoredOneShown) {
  // The drop-down holds the three part types; it shows entry choice - 1, and
  // with nothing chosen the stored choice stays.
  const struct {
    int16_t stored;
    const char* shown;
    int16_t after;
  } cases[] = {{1, "Slot [item 0]", 1},
               {2, "Circle with cross [item 1]", 2},
               {3, "Double circle with cross [item 2]", 3},
               {0, " [item -1]", 0},
               {4, " [item -1]", 4}};
  // The dialog runs twice for each stored value: first to read the drop-down and cancel, then to
  // confirm without touching it. Values 0 and 4 match no entry, show item -1 and must survive the
  // confirmation.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    TraceSettingsCurrent().autoAreaChoice = c.stored;
    Script("control 1140 read\ncontrol 2 click\n");
    TraceAreaDialogRun();
    std::string read;
    for (const auto& r : platform::ui::ScriptLogTake())
      if (r.kind == "control" && r.title == "1140") read = r.text;
    EXPECT_EQ(read, c.shown);
    // With no points queued, the prompts after the confirmation get empty values, so only the
    // stored choice is tested.
    points_ = {};
    Script("control 1 click\n");
    TraceAreaDialogRun();
    EXPECT_EQ(TraceSettingsCurrent().autoAreaChoice, c.after);
  }
}

}  // namespace
}  // namespace digitize
