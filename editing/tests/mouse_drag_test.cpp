// The mouse drags and the group link file: the transform of a drag applied
// to stored elements, the panels' arithmetic, the drag loops fed with
// scripted inputs in a window of one unit a pixel, the 20-byte records of
// "$$temp.gbk", applying links and the save's renumbering.
#include "editing/transform/mouse_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/group_links.h"
#include "files/pattern_archive.h"
#include "files/tests/device_folder_support.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/record.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace editing {
namespace {

namespace ui = platform::ui;
using store::ValueHandle;

// Runs the drag code without a user. A test fills the queues before it starts a drag: inputs_
// feeds the drag loop, picks_ and points_ answer the element and point questions, panels_ answers
// the panels, and box_ is handed out for each box pick. Each hook takes one entry per call, so the
// order in a queue must match the order in which the drag asks. The hooks capture the fixture,
// which is why TearDown removes them before the fixture goes away.
class MouseDrag : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    filestest::DeviceFolderPoint(files::kSystemFolder, folder_);
    // The flag outlives a single test, and one test here sets it to 1, so it is cleared both
    // before and after each test.
    files::SideFileFlags()[3] = 0;
    storetest::InputDouble& input = storetest::TestInputFresh();
    input.pick = [this](const char*, int16_t) {
      return picks_.empty() ? store::ValueEmpty() : Next(picks_);
    };
    input.point = [this](const char*, int16_t) {
      return points_.empty() ? store::ValueEmpty() : Next(points_);
    };
    input.boxPick = [this](int16_t, ValueHandle, ValueHandle) { return box_; };
    // Answering false once the script is used up tells the drag loop that no input is left, so a
    // test with too few inputs does not read from an empty queue.
    DragInputSourceSet([this](DragInput& in) {
      if (inputs_.empty()) return false;
      in = inputs_.front();
      inputs_.pop_front();
      return true;
    });
    // Stands in for the typed panel. The kind is noted before the answer is looked up, so
    // cancelled panels count too. With no answer left, or with an empty one, it returns 2 for
    // cancel; otherwise it returns 1.
    DragPanelSet([this](int16_t kind, float* values) {
      panelKinds_.push_back(kind);
      if (panels_.empty()) return int16_t{2};
      const std::vector<float> v = panels_.front();
      panels_.pop_front();
      if (v.empty()) return int16_t{2};
      // NaN marks a field the user left alone: the value the drag put there stays. {NAN, NAN, 7}
      // therefore changes the third field only.
      for (size_t i = 0; i < v.size(); ++i)
        if (!std::isnan(v[i])) values[i] = v[i];
      return int16_t{1};
    });
  }
  void TearDown() override {
    storetest::TestInputRemove();
    DragInputSourceSet(nullptr);
    DragPanelSet(nullptr);
    files::SideFileFlags()[3] = 0;
    filestest::DeviceFolderPoint(files::kSystemFolder, "");
    DrawingTest::TearDown();
  }
  // Needs a queue that is not empty; the hooks check that before they call it.
  static ValueHandle Next(std::deque<ValueHandle>& q) {
    const ValueHandle v = q.front();
    q.pop_front();
    return v;
  }

  // Stores a line in work file 1 and returns its element number. The store is checked with EXPECT
  // because gtest's ASSERT macros cannot be used in a function that returns a value.
  static int16_t Line(float x1, float y1, float x2, float y2, int16_t group = 0) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    attrs[store::kAttrGroup] = group;
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // Gives an empty vector when the element is not a line, which ExpectLine catches by its size
  // check before it indexes the coordinates.
  static std::vector<float> Ends(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    if (kind != store::kKindLine) return {};
    return {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
  }
  // The ASSERT leaves only this helper and not the calling test, so the caller's text in what is
  // needed to tell which check failed.
  static void ExpectLine(int16_t n, float x1, float y1, float x2, float y2, const char* what) {
    const std::vector<float> e = Ends(n);
    ASSERT_EQ(e.size(), 4u) << what;
    EXPECT_NEAR(e[0], x1, 2e-3) << what;
    EXPECT_NEAR(e[1], y1, 2e-3) << what;
    EXPECT_NEAR(e[2], x2, 2e-3) << what;
    EXPECT_NEAR(e[3], y2, 2e-3) << what;
  }
  // The position is the place where the element was picked. The group drag test uses it to choose
  // the end of the line that is to snap.
  static ValueHandle Ref(int16_t n, float x = 0, float y = 0) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static ValueHandle List(std::initializer_list<int16_t> numbers) {
    ValueHandle v = store::ValueEmpty();
    for (int16_t n : numbers) v = store::ValueListAppend(v, Ref(n));
    return v;
  }
  static ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Two(float x1, float y1, float x2, float y2) {
    return store::ValueListCombine(P(x1, y1), P(x2, y2));
  }
  // World (x, y) as a client pixel of the test window.
  static DragInput In(DragInput::Kind kind, float x, float y) {
    // Pixel y grows downwards, so it is subtracted: world (120, 110) becomes pixel (128, 622). The
    // cast drops fractions, so the scripts keep to whole numbers.
    return DragInput{kind, static_cast<int16_t>(8 + x), static_cast<int16_t>(732 - y), 0, false};
  }
  static int16_t Count() { return store::WorkFileSlot(1).elementCount; }
  std::vector<uint8_t> LinkFileBytes() const {
    // An empty path or a missing file leaves the stream unopened and yields no bytes, so a test
    // fails on the size and has to check it before it reads offsets.
    std::ifstream in(GroupLinkFilePath().size() ? NativeLinkPath() : "", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::string NativeLinkPath() const { return folder_ + "/$$temp.gbk"; }

  std::deque<DragInput> inputs_;
  std::deque<ValueHandle> picks_, points_;
  std::deque<std::vector<float>> panels_;
  std::vector<int16_t> panelKinds_;
  ValueHandle box_;
};

// Each step starts from where the step before left the line, so the order matters. The second
// argument chooses between moving the elements themselves (1) and adding a moved copy (2).
TEST_F(MouseDrag, ListApplyMovesTurnsAndCopies) {
  const int16_t a = Line(0, 0, 10, 0);
  DragListApply(1, 1, List({a}), {0, 0}, {5, 5}, {}, {}, 0);
  ExpectLine(a, 5, 5, 15, 5, "op 1 moves by p2 - p1");
  // Op 2: turned about p1 by p4.x - p3.x degrees, then moved by p2 - p1.
  DragListApply(2, 1, List({a}), {5, 5}, {0, 0}, {10, 0}, {100, 0}, 0);
  ExpectLine(a, 0, 0, 0, 10, "op 2 turns by 90 and moves");
  // Op 3: p1 onto p3, the direction p1->p2 onto p3->p4.
  DragListApply(3, 1, List({a}), {0, 0}, {0, 1}, {20, 20}, {19, 20}, 0);
  ExpectLine(a, 20, 20, 10, 20, "op 3 fits the reference");
  const int16_t before = Count();
  EXPECT_EQ(DragListApply(1, 2, List({a}), {0, 0}, {0, -20}, {}, {}, 0), 0);
  ASSERT_EQ(Count(), before + 1);
  ExpectLine(a, 20, 20, 10, 20, "the source stays");
  ExpectLine(Count(), 20, 0, 10, 0, "the copy moved");
}

// The three panel values are distance, dx and dy. Comparing them before and after shows which were
// typed. A typed dx or dy wins over the distance, which is then out of date: {5, 3, 10} ends at
// (3, 10). A new distance alone scales the drag, so 10 in place of 5 turns (3, 4) into (6, 8).
TEST_F(MouseDrag, MovePanelKeepsWhatWasNotTyped) {
  const PointF s{0, 0}, e{3, 4};
  struct Case {
    const char* name;
    float after[3];
    float x, y;
  } cases[] = {
      {"only dy typed: dx as dragged", {5, 3, 10}, 3, 10},
      {"only dx typed", {5, -1, 4}, -1, 4},
      {"a new distance keeps the direction", {10, 3, 4}, 6, 8},
      {"nothing changed", {5, 3, 4}, 3, 4},
  };
  const float before[3] = {5, 3, 4};
  for (const Case& c : cases) {
    PointF end{};
    ASSERT_TRUE(MovePanelEnd(s, e, before, c.after, end)) << c.name;
    EXPECT_NEAR(end.x, c.x, 1e-4) << c.name;
    EXPECT_NEAR(end.y, c.y, 1e-4) << c.name;
  }
  PointF end{};
  // Start and end coincide here, so a typed distance of 4 has no direction to be laid along and
  // the call answers false.
  const float same[3] = {0, 0, 0}, typed[3] = {4, 0, 0};
  EXPECT_FALSE(MovePanelEnd(s, s, same, typed, end)) << "no direction to keep";
}

TEST_F(MouseDrag, TurnPanelDistanceMeetsTheTwoCircles) {
  float beta = 0;
  // B1 at the origin, radius 10; B2 at (10, 0); distance 10 from B2: the
  // crossings at 60 and -60 degrees, the one nearer the moved A2 wins.
  ASSERT_TRUE(TurnPanelDistance({0, 0}, 10, {10, 0}, 10, {5, 8}, beta));
  EXPECT_NEAR(beta, 60, 1e-3);
  ASSERT_TRUE(TurnPanelDistance({0, 0}, 10, {10, 0}, 10, {5, -8}, beta));
  // The lower crossing may be given as -60 or as 300 degrees; adding a full turn before the
  // remainder accepts both.
  EXPECT_NEAR(std::fmod(beta + 360.0f, 360.0f), 300, 1e-3);
  // Circles of radius 10 and 25 whose centres are 10 apart do not meet, as the smaller lies wholly
  // inside the larger.
  EXPECT_FALSE(TurnPanelDistance({0, 0}, 10, {10, 0}, 25, {5, 8}, beta)) << "out of reach";
}

TEST_F(MouseDrag, MoveDragFollowsTheCursorAndAppliesOnALeftClick) {
  const int16_t a = Line(100, 100, 200, 100);
  box_ = List({a});
  inputs_ = {In(DragInput::kMove, 120, 110), In(DragInput::kMove, 140, 130),
             In(DragInput::kLeft, 160, 150)};
  PointF out[2] = {};
  // Both corners of the box are the same point, so its centre, where the drag starts, is (100,
  // 100). Only the final click counts: the shift is (60, 50), and the moves before it do not add
  // up.
  ASSERT_EQ(DragMoveRun(1, Two(100, 100, 100, 100), store::ValueEmpty(), out), 0);
  ExpectLine(a, 160, 150, 260, 150, "moved from the box centre to the click");
  EXPECT_NEAR(out[1].x - out[0].x, 60, 1e-3);
}

TEST_F(MouseDrag, AMoveToTheSamePointDoesNotRedraw) {
  const int16_t a = Line(100, 100, 200, 100);
  box_ = List({a});
  // Counts the draw records of one whole drag. The closing left click really moves the line, so
  // the second run begins with the line shifted; only the number of records is compared, not their
  // coordinates.
  auto drawsFor = [&](std::deque<DragInput> inputs) {
    inputs_ = std::move(inputs);
    ui::DrawLogStart();
    DragMoveRun(1, Two(100, 100, 100, 100), store::ValueEmpty());
    const size_t n = ui::DrawLogTake().size();
    ui::DrawLogStop();
    return n;
  };
  // The click falls on the point of the last move, so it adds no redraw of its own that could hide
  // a difference between the two runs.
  const size_t once = drawsFor({In(DragInput::kMove, 120, 120), In(DragInput::kLeft, 120, 120)});
  const size_t repeated =
      drawsFor({In(DragInput::kMove, 120, 120), In(DragInput::kMove, 120, 120),
                In(DragInput::kMove, 120, 120), In(DragInput::kLeft, 120, 120)});
  EXPECT_EQ(once, repeated) << "a move to the point last seen draws nothing";
  EXPECT_GT(once, 0u) << "the first message always draws";
}

TEST_F(MouseDrag, MovePanelTypedDyKeepsTheDraggedDx) {
  const int16_t a = Line(100, 100, 200, 100);
  box_ = List({a});
  inputs_ = {In(DragInput::kMove, 130, 140), In(DragInput::kRight, 130, 140)};
  panels_ = {{NAN, NAN, 7}};
  // The right click at (130, 140) opens the panel with the dragged offset (30, 40). Only dy is
  // typed over, so the copy is shifted by (30, 7).
  ASSERT_EQ(DragMoveRun(2, Two(100, 100, 100, 100), store::ValueEmpty()), 0);
  ASSERT_EQ(panelKinds_, std::vector<int16_t>{1});
  ASSERT_EQ(Count(), 2) << "mode 2 copies";
  ExpectLine(a, 100, 100, 200, 100, "the source stays");
  ExpectLine(2, 130, 107, 230, 107, "dx 30 as dragged, dy 7 as typed");
}

TEST_F(MouseDrag, CancelsAndRefusals) {
  const int16_t a = Line(100, 100, 200, 100);
  box_ = List({a});
  inputs_ = {In(DragInput::kMove, 130, 140), In(DragInput::kRight, 130, 140)};
  // An empty answer makes the panel hook return 2, and the drag then gives 1 and leaves the
  // elements as they are.
  panels_ = {{}};  // the panel cancelled
  EXPECT_EQ(DragMoveRun(1, Two(100, 100, 100, 100), store::ValueEmpty()), 1);
  ExpectLine(a, 100, 100, 200, 100, "panel cancel");
  inputs_ = {In(DragInput::kRight, 130, 140)};
  EXPECT_EQ(DragMoveRun(3, Two(100, 100, 100, 100), List({a})), 1);
  // The one panel on record is from the mode 1 drag above, which shows that the right click in
  // mode 3 opened none.
  EXPECT_TRUE(panelKinds_.size() == 1) << "mode 3: a right click cancels without a panel";
  ExpectLine(a, 100, 100, 200, 100, "mode 3 cancel");
  // A copy in a view of display mode 2 is refused.
  store::ViewModeFlagIo(1, 2, 0);
  inputs_ = {In(DragInput::kLeft, 130, 140)};
  EXPECT_EQ(DragMoveRun(2, Two(100, 100, 100, 100), store::ValueEmpty()), 1);
  // The display mode has to go back to 0 here, or the last drag could be refused for the view and
  // not for its empty box.
  store::ViewModeFlagIo(1, 0, 0);
  EXPECT_EQ(Count(), 1);
  box_ = store::ValueEmpty();
  EXPECT_EQ(DragMoveRun(1, Two(100, 100, 100, 100), store::ValueEmpty()), 1) << "nothing found";
}

TEST_F(MouseDrag, TurnDragPanelDistanceOutOfReachBeepsAndGoesOn) {
  const int16_t a = Line(100, 100, 200, 100);
  // The first pair is the reference line on the elements, the second the line it is laid onto; its
  // start is the centre of the turn.
  points_ = {Two(100, 100, 200, 100), Two(100, 100, 200, 100)};
  inputs_ = {In(DragInput::kMove, 100, 200), In(DragInput::kRight, 100, 200),
             In(DragInput::kMove, 100, 200), In(DragInput::kRight, 100, 200)};
  // Out of reach first (radius 100 about B1, 500 from B2), then an angle.
  panels_ = {{NAN, 500}, {-90, NAN}};
  // Empties the log so that a beep found later must come from this drag.
  ui::ScriptLogTake();
  ASSERT_EQ(DragRotateRun(1, List({a})), 0);
  bool beeped = false;
  for (const auto& r : ui::ScriptLogTake()) beeped = beeped || r.kind == "beep";
  EXPECT_TRUE(beeped);
  EXPECT_EQ(panelKinds_.size(), 2u) << "the drag went on to the second panel";
  // The panel holds the angle first and the distance second. The end 100 to the right of (100,
  // 100) swings down to (100, 0) at -90 degrees.
  ExpectLine(a, 100, 100, 100, 0, "turned by the typed -90 degrees");
}

TEST_F(MouseDrag, TurnDragFollowsTheCursorAndCopiesInMode2) {
  const int16_t a = Line(100, 100, 200, 100);
  points_ = {Two(100, 100, 200, 100), Two(300, 300, 400, 300)};
  inputs_ = {In(DragInput::kMove, 300, 350), In(DragInput::kLeft, 300, 400)};
  ASSERT_EQ(DragRotateRun(2, List({a})), 0);
  ExpectLine(a, 100, 100, 200, 100, "the source stays");
  // From the new start (300, 300) the click at (300, 400) lies straight up, so the copy keeps its
  // length of 100 and points that way.
  ExpectLine(2, 300, 300, 300, 400, "turned to the cursor about the new start");
  points_ = {Two(100, 100, 100, 100)};
  EXPECT_EQ(DragRotateRun(1, List({a})), 1) << "a degenerate reference line";
}

// Operation 3 records a link unless its group already has one. The second call for group 7 brings
// another anchor and segment, yet the record keeps element 3 and the first four floats; group 8
// then gets a record of its own.
TEST_F(MouseDrag, GroupLinkRecordsHoldTheFirstDragOnly) {
  int16_t group = 7, element = 3;
  float first[4] = {1, 2, 3, 4}, second[4] = {9, 9, 9, 9};
  ASSERT_EQ(GroupFileAccess(3, 0, &group, &element, first), 0);
  EXPECT_TRUE(GroupLinksPresent());
  element = 5;
  ASSERT_EQ(GroupFileAccess(3, 0, &group, &element, second), 0);
  group = 8;
  ASSERT_EQ(GroupFileAccess(3, 0, &group, &element, second), 0);
  const std::vector<uint8_t> bytes = LinkFileBytes();
  ASSERT_EQ(bytes.size(), 60u) << "record 0 and two links of 20 bytes";
  EXPECT_EQ(store::LeShortGet(bytes.data()), 2) << "record 0 holds n";
  // A link record begins at a multiple of 20, with the anchor's element number at offset 0, the
  // group at 2 and the four floats of the segment from 4. The second link's group is therefore at
  // 40 + 2 = 42.
  EXPECT_EQ(store::LeShortGet(bytes.data() + 20), 3) << "the first drag's anchor";
  EXPECT_EQ(store::LeShortGet(bytes.data() + 22), 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(store::LeFloatGet(bytes.data() + 24 + 4 * i), first[i]);
  EXPECT_EQ(store::LeShortGet(bytes.data() + 42), 8);
}

TEST_F(MouseDrag, ApplyingLinksPutsGroupsBackAndSkipsDeletedAnchors) {
  const int16_t a = Line(0, 0, 10, 0, 3), b = Line(0, 5, 10, 5, 3);
  const int16_t c = Line(50, 50, 60, 50, 4), d = Line(50, 55, 60, 55, 4);
  int16_t g3 = 3, g4 = 4, anchorA = a, anchorC = c;
  // The segments are the places of the two anchors before any move. Applying a link fits the
  // anchor back onto its segment and carries the rest of the group along.
  float segA[4] = {0, 0, 10, 0}, segC[4] = {50, 50, 60, 50};
  GroupFileAccess(3, 0, &g3, &anchorA, segA);
  GroupFileAccess(3, 0, &g4, &anchorC, segC);
  // Both groups moved and turned away.
  DragListApply(2, 1, List({a, b}), {0, 0}, {100, 100}, {0, 0}, {90, 0}, 0);
  DragListApply(1, 1, List({c, d}), {0, 0}, {7, 7}, {}, {}, 0);
  ASSERT_EQ(GroupLinksApply(1, store::ValueEmpty()), 0);
  ExpectLine(a, 0, 0, 10, 0, "anchor back");
  ExpectLine(b, 0, 5, 10, 5, "its group follows");
  ExpectLine(c, 50, 50, 60, 50, "second link");
  ExpectLine(d, 50, 55, 60, 55, "second group");
  // A deleted anchor: that link is skipped, the other applied.
  DragListApply(1, 1, List({a, b, c, d}), {0, 0}, {1, 1}, {}, {}, 0);
  store::ElementDelete(1, a);
  // The links are still there after the first apply, so they work again without being recorded
  // anew. Group 3 has lost its anchor and stays at the shifted place, while the call still answers
  // 0.
  ASSERT_EQ(GroupLinksApply(1, store::ValueEmpty()), 0);
  ExpectLine(b, 1, 6, 11, 6, "group of the deleted anchor left alone");
  ExpectLine(c, 50, 50, 60, 50, "the other link applied");
  // Mode 2: only the groups of the listed elements.
  DragListApply(1, 1, List({c, d}), {0, 0}, {1, 1}, {}, {}, 0);
  EXPECT_EQ(GroupLinksApply(2, store::ValueEmpty()), 1) << "an empty list";
  // The list names d and not the anchor c. The group is found through the listed element, and then
  // all of group 4 goes back.
  ASSERT_EQ(GroupLinksApply(2, List({d})), 0);
  ExpectLine(c, 50, 50, 60, 50, "the group of the listed element");
}

// Looking for links must not create the file as a side effect.
TEST_F(MouseDrag, NoLinksRecordedAnswers1AndLeavesTheFileAlone) {
  EXPECT_EQ(GroupLinksApply(1, store::ValueEmpty()), 1);
  EXPECT_FALSE(std::filesystem::exists(NativeLinkPath()));
}

TEST_F(MouseDrag, AFreshFileAnsweredNoKeepsEveryLink) {
  int16_t group = 2, element = 1;
  float seg[4] = {};
  GroupFileAccess(3, 0, &group, &element, seg);
  // The answer to the message box has to be queued before the call that shows it.
  ui::ScriptAppend("box NO");
  EXPECT_EQ(GroupFileAccess(-2, 0, nullptr, nullptr, nullptr), 1);
  GroupLinkFile kept;
  // Operation 0 opens the file and returns the number of links, so 1 means the link survived.
  // Operation -1 closes it again and is needed after each open.
  EXPECT_EQ(GroupFileAccess(kept, 0, 0, nullptr, nullptr, nullptr), 1);
  GroupFileAccess(kept, -1, 0, nullptr, nullptr, nullptr);
  ui::ScriptAppend("box YES");
  EXPECT_EQ(GroupFileAccess(-2, 0, nullptr, nullptr, nullptr), 0);
  GroupLinkFile fresh;
  EXPECT_EQ(GroupFileAccess(fresh, 0, 0, nullptr, nullptr, nullptr), 0);
  GroupFileAccess(fresh, -1, 0, nullptr, nullptr, nullptr);
}

TEST_F(MouseDrag, AShortOrGarbledFileCountsAsEmpty) {
  // The files here are written by hand and not through GroupFileAccess, so the flag is set by the
  // test itself.
  files::SideFileFlags()[3] = 1;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"count beyond the file", {50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"shorter than a record", {1, 0, 0}},
      {"negative count", {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    {
      // The inner block closes the stream, so the bytes are on disk before the file is opened for
      // reading. The counts are little-endian shorts: 50 claims far more than the single 20-byte
      // record present, and 0xFF 0xFF reads as -1.
      std::ofstream out(NativeLinkPath(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.bytes.data()),
                static_cast<std::streamsize>(c.bytes.size()));
    }
    ui::ScriptLogTake();
    ui::ScriptAppend("box OK");
    GroupLinkFile file;
    // The damage is told in a message box and the file then counts as holding no links; the call
    // does not fail.
    EXPECT_EQ(GroupFileAccess(file, 0, 0, nullptr, nullptr, nullptr), 0) << c.name;
    GroupFileAccess(file, -1, 0, nullptr, nullptr, nullptr);
    bool told = false;
    for (const auto& r : ui::ScriptLogTake()) told = told || r.kind == "box";
    EXPECT_TRUE(told) << c.name;
  }
}

TEST_F(MouseDrag, TheSaveRenumbersOnlyTheSavedCopy) {
  int16_t g1 = 1, g2 = 2, e1 = 40, e2 = 41;
  float seg[4] = {};
  GroupFileAccess(3, 0, &g1, &e1, seg);
  GroupFileAccess(3, 0, &g2, &e2, seg);
  // Saved numbers: 40 becomes 1; 41 was deleted before the save.
  int16_t map[3] = {40, 12, 13};
  GroupFileAccess(4, 0, nullptr, map, nullptr, 3);
  std::vector<uint8_t> bytes = LinkFileBytes();
  // Record 0, two renumbered links and the two originals kept behind them make five records of 20
  // bytes.
  ASSERT_EQ(bytes.size(), 100u) << "the links and their copy";
  EXPECT_EQ(store::LeShortGet(bytes.data() + 20), 1);
  EXPECT_EQ(store::LeShortGet(bytes.data() + 40), 0) << "an anchor without a saved number";
  // Operation 5 follows the save and puts the work numbers back, so links made before the save
  // still find their anchors afterwards.
  GroupFileAccess(5, 0, nullptr, nullptr, nullptr);
  bytes = LinkFileBytes();
  EXPECT_EQ(store::LeShortGet(bytes.data() + 20), 40) << "the work numbers again";
  EXPECT_EQ(store::LeShortGet(bytes.data() + 40), 41);
}

TEST_F(MouseDrag, GroupDragSnapsOntoAnEndAndRecordsItsFirstLink) {
  const int16_t a = Line(0, 0, 10, 0, 3), b = Line(0, 5, 10, 5, 3);
  const int16_t t = Line(100, 100, 150, 100);
  // Picked near its start; a right click starts again from the pick, a
  // click on empty space is ignored, a click on the target's end applies.
  const ValueHandle picked = store::ValueListAppend(store::ValueEmpty(), Ref(a, 1, 0));
  picks_ = {picked, picked};
  inputs_ = {In(DragInput::kMove, 40, 40),   In(DragInput::kRight, 40, 40),
             In(DragInput::kMove, 60, 300),  In(DragInput::kLeft, 60, 300),
             In(DragInput::kMove, 102, 100), In(DragInput::kLeft, 102, 100)};
  ASSERT_EQ(DragGroupRun(1), 0);
  EXPECT_TRUE(picks_.empty()) << "asked again after the right click";
  // The click at (102, 100) is two units off the target's end and snaps to (100, 100), so the
  // whole group shifts by exactly (100, 100).
  ExpectLine(a, 100, 100, 110, 100, "the anchor's picked end on the target's end");
  ExpectLine(b, 100, 105, 110, 105, "the group follows");
  ExpectLine(t, 100, 100, 150, 100, "the target stays");
  // The second drag of the group turns it onto the target line; the link
  // keeps the first drag's segment.
  picks_ = {store::ValueListAppend(store::ValueEmpty(), Ref(a, 101, 100))};
  inputs_ = {In(DragInput::kLeft, 102, 100), In(DragInput::kMove, 100, 150),
             In(DragInput::kLeft, 100, 120)};
  // The upright line has to be stored before the drag runs, as the second click at (100, 120) lies
  // on it and takes its direction from it.
  Line(100, 100, 100, 140);
  ASSERT_EQ(DragGroupRun(2), 0);
  ExpectLine(a, 100, 100, 100, 110, "turned onto the direction of the clicked line");
  GroupLinkFile file;
  // Still one link after two drags of the same group, so the second drag added no record.
  ASSERT_EQ(GroupFileAccess(file, 0, 0, nullptr, nullptr, nullptr), 1);
  int16_t group = 0, anchor = 0;
  float segment[4] = {};
  GroupFileAccess(file, 1, 1, &group, &anchor, segment);
  GroupFileAccess(file, -1, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(group, 3);
  EXPECT_EQ(anchor, a);
  EXPECT_EQ(std::vector<float>(segment, segment + 4), (std::vector<float>{0, 0, 10, 0}));
  // Nothing picked: 1.
  EXPECT_EQ(DragGroupRun(1), 1);
  // Applying the link puts the anchor back where it lay before the first drag.
  ASSERT_EQ(GroupLinksApply(1, store::ValueEmpty()), 0);
  ExpectLine(a, 0, 0, 10, 0, "back");
  ExpectLine(b, 0, 5, 10, 5, "back with it");
}

}  // namespace
}  // namespace editing
