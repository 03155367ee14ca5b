// The grading point commands as the grading command runs them, with the
// test input answering as the user would: making grading points, storing
// amounts into rows, deleting rows, spreading a control line over several,
// the point-type grading point on an element, deleting marks and copies,
// and the attributes put back after every code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "display/tests/display_test_support.h"
#include "files/size_settings.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/tests/point_record.h"
#include "grading/grading_command.h"
#include "grading/points/grading_marks.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "grading/points/point_commands.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Amounts per row. An amounts array holds two rows, the second starting at index kRow.
constexpr int kRow = 100;

// The commands run without a user: scripted panel answers choose the form's buttons, the input
// double gives points and texts, and messages land in boxes_. The tests read results through the
// one shared PointRecord(), which each load or new point overwrites, so a reference to it shows
// whatever was loaded last.
class PointCommandsTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayStateReset();
    display::PanelDialogScriptReset();
    grading::GradingSettingsReset();
    // Sizes 1 to 5 exist and 3 is the current one, which the copy-deleting test relies on: size 4
    // is another graded size there.
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 5;
    store::DrawAttrsCurrent().size = 3;
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return platform::ui::IDOK;
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    display::PanelDialogScriptReset();
    grading::GradingSettingsReset();
    WorkValueTest::TearDown();
  }

  // Keeps the points in the order given. With no points the handle stays empty, the same value the
  // tests use for a declined question.
  static ValueHandle Points(const std::vector<PointF>& points) {
    ValueHandle list{};
    for (const PointF& p : points)
      list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
    return list;
  }
  // A pick of an element together with the place where it was picked; the commands use that place
  // to find the nearest position.
  static ValueHandle Ref(int16_t element, PointF at) {
    return geometry::ElementRefValueMake(1, 1, element, at.x, at.y);
  }
  // Fills the shared record with the type and positions but no rows, stores it as a new element
  // and returns the element number. Load the element again before checking it, since other calls
  // reuse the record.
  static int16_t NewPoint(int16_t type, const std::vector<PointF>& positions) {
    int16_t k = 0, pitch = 0, flags[2] = {type, 0};
    grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessInit, &k, nullptr,
                                 nullptr, flags, positions.data(),
                                 static_cast<int16_t>(positions.size()), &pitch);
    return grading::GradingPointStoreNew(gradingtest::PointRecord());
  }
  // Goes through work file 1 from element 1 upwards. A deleted element gives a non-zero answer and
  // is skipped, so results come in ascending element order.
  static std::vector<int16_t> LiveOfKind(int16_t wanted) {
    std::vector<int16_t> out;
    for (int16_t e = 1; e <= store::WorkFileSlot(1).elementCount; ++e) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(e, &kind, &size, &master) == 0 && kind == wanted) out.push_back(e);
    }
    return out;
  }
  // The key of each row in the record loaded last. For lines it is the position the row belongs
  // to, counted from 1.
  static std::vector<int16_t> Keys() {
    std::vector<int16_t> keys;
    for (int i = 0; i < gradingtest::PointRecord().rowCount; ++i)
      keys.push_back(gradingtest::PointRecord().rowPoint[i]);
    return keys;
  }

  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
};

TEST_F(PointCommandsTest, ControlLinesNeedTwoPointsAndAreasTwoCorners) {
  // The x line takes the first answer and fails with one point. The y line takes three points,
  // then the empty answer ends it; the area does the same with its two corners. That makes five
  // questions in all.
  std::vector<ValueHandle> answers = {
      Points({{1, 1}}), Points({{0, 0}, {10, 0}, {10, 5}}), {}, Points({{4, 8}, {2, 6}}), {}};
  size_t next = 0;
  std::vector<int16_t> counts;
  input_.point = [&](const char*, int16_t count) {
    counts.push_back(count);
    // Further questions get an empty handle, so a command that asks too often ends and the
    // mismatch shows in counts.
    return next < answers.size() ? answers[next++] : ValueHandle{};
  };
  display::PanelDialogScriptPush({"sys$grin", 1, {}, {}});  // x line: one point
  display::PanelDialogScriptPush({"sys$grin", 2, {}, {}});  // y line: three points, then none
  display::PanelDialogScriptPush({"sys$grin", 4, {}, {}});  // area: two corners, then none
  display::PanelDialogScriptPush({"sys$grin", 5, {}, {}});  // close
  EXPECT_EQ(grading::GradingCommand(11, nullptr), 0);
  // Every step takes the right button as "no more points" (a wanted count
  // of 0 or less): the lines up to 15 positions, the area up to 2 corners,
  // so that a corner declined goes back to the form.
  EXPECT_EQ(counts, (std::vector<int16_t>{-15, -15, -15, -2, -2}));
  const std::vector<int16_t> made = LiveOfKind(store::kKindValueLabel);
  ASSERT_EQ(made.size(), 2u) << "the one-point line was not made";
  ASSERT_EQ(grading::GradingPointLoad(made[0], gradingtest::PointRecord()), grading::kPointRead);
  EXPECT_EQ(gradingtest::PointRecord().kind, grading::kGradingYLine);
  EXPECT_EQ(gradingtest::PointRecord().pointCount, 3);
  EXPECT_EQ(gradingtest::PointRecord().rowCount, 0);
  ASSERT_EQ(grading::GradingPointLoad(made[1], gradingtest::PointRecord()), grading::kPointRead);
  const grading::GradingPointRecord& r = gradingtest::PointRecord();
  EXPECT_EQ(r.kind, grading::kGradingArea);
  // Corners (4, 8) and (2, 6) give x from 2 to 4 and y from 6 to 8, whichever corner came first.
  // The outline starts at the smallest x and largest y and repeats that point to close, which
  // makes five positions.
  const PointF corners[5] = {{2, 8}, {2, 6}, {4, 6}, {4, 8}, {2, 8}};
  ASSERT_EQ(r.pointCount, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.points[i].x, corners[i].x) << i;
    EXPECT_EQ(r.points[i].y, corners[i].y) << i;
  }
}

TEST_F(PointCommandsTest, AmountsGoIntoNewRowsOnly) {
  const int16_t line = NewPoint(grading::kGradingXLine, {{0, 0}, {5, 0}, {10, 0}});
  float amounts[2 * kRow] = {};
  // Index 3 is size 4 of the first row; the second row stays 0.
  amounts[3] = 0.75f;
  char texts[80];
  std::memset(texts, ' ', sizeof texts);
  int16_t flags[2] = {0, 0};
  const ValueHandle picked = Ref(line, {9, 0});
  // The line has three positions, so its ends are keys 1 and 3, whatever place was picked.
  grading::GradingAmountsStore(grading::kTargetEnds, 1, picked, amounts, texts, flags, 0);
  ASSERT_EQ(grading::GradingPointLoad(line, gradingtest::PointRecord()), grading::kPointRead);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 3})) << "first and last position";
  EXPECT_EQ(gradingtest::PointRecord().values[0][3], 0.75f);
  // Both end rows get the first row of amounts: the second one holds 0.75 although amounts[kRow +
  // 3] is 0.
  EXPECT_EQ(gradingtest::PointRecord().values[1][3], 0.75f);
  EXPECT_EQ(gradingtest::PointRecord().valuesPerRow, 100);
  EXPECT_TRUE(boxes_.empty());
  // Both rows exist now, and the repeated store gives a single message, not one for each end.
  grading::GradingAmountsStore(grading::kTargetEnds, 1, picked, amounts, texts, flags, 0);
  EXPECT_EQ(boxes_,
            (std::vector<std::string>{"Grading amounts: The grading point has this row already"}));
  boxes_.clear();
  // 5.2 is 0.2 from the second position and 4.8 from the third, so the row gets key 2.
  for (float x : {5.2f})
    grading::GradingAmountsStore(grading::kTargetNearest, 1, Ref(line, {x, 0}), amounts, texts,
                                 flags, 0);
  ASSERT_EQ(grading::GradingPointLoad(line, gradingtest::PointRecord()), grading::kPointRead);
  // Rows are kept in order of their keys: 2 was stored last but stands between 1 and 3.
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2, 3}));

  const int16_t full =
      NewPoint(grading::kGradingYLine, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  // Each x lies exactly on a position, so the first five of the six positions get a row. The sixth
  // then fails on the row limit, not on a duplicate key.
  for (float x : {0.f, 1.f, 2.f, 3.f, 4.f})
    grading::GradingAmountsStore(grading::kTargetNearest, 2, Ref(full, {x, 0}), amounts, texts,
                                 flags, 0);
  boxes_.clear();
  grading::GradingAmountsStore(grading::kTargetNearest, 2, Ref(full, {5, 0}), amounts, texts, flags,
                               0);
  EXPECT_EQ(boxes_,
            (std::vector<std::string>{"Grading amounts: The grading point has five rows already"}));
  ASSERT_EQ(grading::GradingPointLoad(full, gradingtest::PointRecord()), grading::kPointRead);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2, 3, 4, 5}));
}

TEST_F(PointCommandsTest, AnAreaRowDeletedTakesBothRows) {
  const int16_t area = NewPoint(grading::kGradingArea, {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
  float amounts[2 * kRow] = {};
  amounts[0] = 1;
  amounts[kRow] = 2;
  char texts[80];
  std::memset(texts, ' ', sizeof texts);
  int16_t flags[2] = {0, 0};
  // One store on an area fills two rows, each from its own half of the amounts: 1 goes into the
  // first and 2 into the second. The pick at (0, 0) is the outline's second position, yet the keys
  // are 1 and 2.
  grading::GradingAmountsStore(grading::kTargetNearest, 4, Ref(area, {0, 0}), amounts, texts, flags,
                               12);
  ASSERT_EQ(grading::GradingPointLoad(area, gradingtest::PointRecord()), grading::kPointRead);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(gradingtest::PointRecord().values[1][0], 2.0f);
  EXPECT_EQ(gradingtest::PointRecord().number, 12) << "the pitch number given";
  StoreLine(1, 0, 0, 3, 3);
  const int16_t other = LiveOfKind(store::kKindLine)[0];
  // A mixed pick: the area loses both rows with one reference, while the plain line gives the
  // message and nothing else.
  const ValueHandle list = store::ValueListCombine(Ref(area, {0.5f, 0.5f}), Ref(other, {1, 1}));
  EXPECT_EQ(grading::GradingCommand(84, &list), 0);
  ASSERT_EQ(grading::GradingPointLoad(area, gradingtest::PointRecord()), grading::kPointRead);
  EXPECT_EQ(gradingtest::PointRecord().rowCount, 0);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Delete row: This is not a grading point"}));
  const ValueHandle none{};
  // An empty pick answers 1, without any element to work on.
  EXPECT_EQ(grading::GradingRowDelete(none), 1);
}

TEST_F(PointCommandsTest, DeviationDividesAmountsAndWrapsShortFormulas) {
  struct Case {
    const char* label;
    std::string formula;
    std::string expected;
  };
  // Wrapping adds four characters, "(" and ")/3", so 34 become 38. A formula of 35 is left as it
  // is, while the amounts are divided in every case.
  const std::string long35(35, 'B');
  const Case cases[] = {
      {"one character", "a", "(a)/3"},
      {"34 characters", std::string(34, 'C'), "(" + std::string(34, 'C') + ")/3"},
      {"35 characters stay", long35, long35},
  };
  for (const Case& c : cases) {
    grading::GradingPointRecord& r = gradingtest::PointRecord();
    // The record is shared between the cases, so it is emptied first; otherwise text of a longer
    // formula could remain behind a shorter one.
    r = grading::GradingPointRecord{};
    r.kind = grading::kGradingXLine;
    r.pointCount = 2;
    r.rowCount = 1;
    r.rowPoint[0] = 1;
    r.valuesPerRow = 100;
    r.values[0][0] = 3.0f;
    // The first and last of the 100 values show that the whole row is divided: 3 / 3 = 1 and -1.5
    // / 3 = -0.5, both exact as floats.
    r.values[0][99] = -1.5f;
    std::memcpy(r.rowText[0], c.formula.data(), c.formula.size());
    r.rowTextLength[0] = static_cast<int16_t>(c.formula.size());
    grading::DeviationSpread(gradingtest::PointRecord(), 3);
    // The row text is read by its stored length, not up to a terminator.
    EXPECT_EQ(std::string(r.rowText[0], static_cast<size_t>(r.rowTextLength[0])), c.expected)
        << c.label;
    EXPECT_EQ(r.values[0][0], 1.0f) << c.label;
    EXPECT_EQ(r.values[0][99], -0.5f) << c.label;
  }
}

TEST_F(PointCommandsTest, APointTypeGradingPointGetsASecondOneAtItsPosition) {
  const int16_t first = NewPoint(grading::kGradingPoint, {{6, 7}});
  float amounts[2 * kRow] = {};
  amounts[0] = 0.5f;
  char texts[80];
  std::memset(texts, ' ', sizeof texts);
  // The pick is slightly off at (6.2, 7.1), but the new point takes the position of the picked
  // element, (6, 7).
  EXPECT_EQ(grading::GradingPointCommand(grading::kPointApplyOne, 0, Ref(first, {6.2f, 7.1f}),
                                         amounts, texts, 0, 3),
            0);
  const std::vector<int16_t> points = LiveOfKind(store::kKindValueLabel);
  ASSERT_EQ(points.size(), 2u);
  // The list is in ascending order, so index 1 is the newly made point and index 0 the one picked.
  ASSERT_EQ(grading::GradingPointLoad(points[1], gradingtest::PointRecord()), grading::kPointRead);
  const grading::GradingPointRecord& r = gradingtest::PointRecord();
  EXPECT_EQ(r.kind, grading::kGradingPoint);
  EXPECT_EQ(r.pointCount, 1);
  EXPECT_EQ(r.points[0].x, 6);
  EXPECT_EQ(r.points[0].y, 7);
  // A point has a single position but still two rows, so here the keys 1 and 2 do not count
  // positions.
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(r.values[0][0], 0.5f);
  EXPECT_EQ(r.number, 3);
}

TEST_F(PointCommandsTest, DeletingEveryMarkNeedsAYesFirst) {
  struct Case {
    const char* answer;
    bool deleted;
  };
  // A yes counts in either case and as a single letter; a no or an empty answer keeps the marks.
  const Case cases[] = {{"Yes", true}, {"y", true}, {"no", false}, {"", false}};
  // The first window shows (-5, -5) to (126, 84).
  display::ViewLayoutArrange(1);
  float box[4] = {-5, -5, 126, 84}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  for (const Case& c : cases) {
    // Each case makes its own mark at (1, 1), inside the window's box, so marks kept by an earlier
    // case do not affect the check.
    const int16_t mark = NewPoint(grading::kGradingPoint, {{1, 1}});
    const ValueHandle text =
        store::ValueStringMake(c.answer, static_cast<int>(std::strlen(c.answer)));
    ValueHandle values[3] = {text, {}, {}};
    EXPECT_EQ(grading::GradingCommand(81, values), 0) << c.answer;
    int16_t kind = 0, size = 0, master = 0;
    // A non-zero answer means that the element is gone, which must match the expected outcome.
    EXPECT_EQ(store::ElementKindOf(mark, &kind, &size, &master) != 0, c.deleted) << c.answer;
  }
}

TEST_F(PointCommandsTest, DeletingCopiesKeepsTheCurrentSizeAndTheMarks) {
  int16_t attrs[store::kAttrCount] = {3, 7, 1, 1, 0, 0};
  // Stores a plain line from (0, 0) to (1, 1) whose only difference is its size, and returns the
  // element number.
  auto line = [&](int16_t size) {
    attrs[0] = size;
    store::ElementScratchBuffers b;
    b.rec[0] = 0, b.rec[1] = 0, b.rec[2] = 1, b.rec[3] = 1;
    int16_t n = 0;
    store::ElementStore(1, store::kKindLine, attrs, b.rec, b.aux, &n);
    return n;
  };
  // One line for each rule: the current size, another size in the table, a size above 100 and the
  // size that marks are drawn with.
  const int16_t current = line(3), other = line(4), big = line(150), mark = line(200);
  EXPECT_EQ(grading::GradingCommand(85, nullptr), 0);
  int16_t kind = 0, size = 0, master = 0;
  EXPECT_EQ(store::ElementKindOf(current, &kind, &size, &master), 0);
  EXPECT_NE(store::ElementKindOf(other, &kind, &size, &master), 0) << "another graded size";
  EXPECT_EQ(store::ElementKindOf(big, &kind, &size, &master), 0) << "sizes above 100 stay";
  EXPECT_EQ(store::ElementKindOf(mark, &kind, &size, &master), 0) << "marks stay";
  ASSERT_EQ(boxes_.size(), 1u);
}

TEST_F(PointCommandsTest, EveryCodePutsSizeColourAndPenKindBack) {
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  // These values all differ from the 200, 5 and 11 in force during the store, so an attribute not
  // put back shows up. a refers to the live attributes and is read anew after each command.
  a.size = 3;
  a.colour = 6;
  a.penKind = 2;
  int stored = 0;
  // Called while the command is storing, the one moment when the marks' own attributes can be
  // seen. Returning the handle lets the command carry on.
  input_.elementsStore = [&](ValueHandle v) {
    ++stored;
    EXPECT_EQ(store::DrawAttrsCurrent().penKind, 11);
    EXPECT_EQ(store::DrawAttrsCurrent().size, 200);
    EXPECT_EQ(store::DrawAttrsCurrent().colour, 5);
    return v;
  };
  const ValueHandle values[3] = {Points({{1, 2}, {3, 4}}), {}, {}};
  // Code 93 shows the grading-file list, cancelled here. Codes 23 and 43
  // open the grading check sheet's and the pitch files' screens, which wait
  // on their panels (their own tests, with the screens answered, check the
  // same); their attributes are put back by the same wrapper as every
  // other code's.
  display::PanelDialogScriptPush({"sys$egls", 23, {}, {}});
  // The codes run one after another on the same settings, and 70 has to come before 72, because
  // the level checked at the end is the one that 72 leaves.
  for (int16_t code :
       {int16_t{51}, int16_t{70}, int16_t{72}, int16_t{20}, int16_t{61}, int16_t{93}}) {
    grading::GradingCommand(code, values);
    EXPECT_EQ(a.size, 3) << code;
    EXPECT_EQ(a.colour, 6) << code;
    EXPECT_EQ(a.penKind, 2) << code;
  }
  // Of the six codes exactly one stores elements, so the attribute checks in the hook really ran,
  // and ran once.
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(grading::GradingSettingsCurrent().level, 2)
      << "70 hid the marks, 72 shows them without texts";
}

}  // namespace
