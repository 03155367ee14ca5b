// The check sheet's "modify" and notch items: where the moving end goes in
// each mode (worked out by hand on small right triangles and a quarter
// circle), whole modify runs over two sizes with a joined line following,
// the positions of notch items and the label point beside the seam box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/element_names.h"
#include "formula/formula.h"
#include "editing/graded/check_sheet_modify.h"
#include "editing/graded/check_sheet_notch.h"
#include "editing/tests/graded_test_lines.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/handlers_register.h"
#include "grading/run/size_element_count.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"

namespace {

using editing::ModifyEnds;
using geometry::PointF;
using gradedtest::Seg;

constexpr float kPi = 3.14159265358979f;

class CheckSheetModify : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::HandlersRegister(true);
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 3;
    t.groupWidth = 0;
    store::DrawAttrsCurrent().size = 1;
    input_.messageBox = [](const char* text, const char*, unsigned) {
      Boxes().emplace_back(text);
      return 1;
    };
    input_.boxPick = gradedtest::EveryElement;
    input_.Install();
    Boxes().clear();
  }
  void TearDown() override {
    input_.Uninstall();
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::HandlersRegister(false);
    formula::FormulaStateReset();
    store::MacroState().mode = 0;
    WorkValueTest::TearDown();
  }
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

  static int16_t Named(Seg s, int16_t size, const char* name) {
    const int16_t n = gradedtest::LineStore(s, size, -1);
    char six[8] = {};
    std::memset(six, ' ', 6);
    std::memcpy(six, name, std::strlen(name));
    int16_t count = 0, number = n;
    display::ElementNameQuery(2, six, &number, 0, &count);
    return n;
  }

  static int16_t Arc(PointF c, float r, float start, float end, int16_t size) {
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    sc.rec[0] = c.x;
    sc.rec[1] = c.y;
    sc.rec[2] = r;
    sc.rec[3] = start;
    sc.rec[4] = end;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindArc, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  // An "entity" row: its tag is the element name the items find.
  static void EntityRow(const char* tag) {
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    const int r = t.itemCount++;
    t.kinds[r] = grading::kItemEntity;
    t.computeFlags[r] = 1;
    std::memset(t.names[r], ' ', grading::kCheckNameBytes);
    std::memcpy(t.names[r], tag, std::strlen(tag));
    std::memset(t.tags[r], ' ', grading::kCheckTagBytes);
    std::memcpy(t.tags[r], tag, std::strlen(tag));
  }

  // A "modify" row on the sheet after the "entity" row of AB, sizes 1 and 2
  // in use.
  static void ModifyRow(int16_t mode, const char* target, const char* element, int16_t end,
                        int16_t guide, const char* second = "", int16_t secondEnd = 0) {
    EntityRow("AB");
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    t.sizeCount = 3;
    t.sizeFlags[0] = t.sizeFlags[1] = 1;
    const int r = t.itemCount++;
    t.kinds[r] = grading::kItemModify;
    t.computeFlags[r] = 1;
    std::memset(t.names[r], ' ', grading::kCheckNameBytes);
    std::memcpy(t.names[r], "MOVE", 4);
    std::memset(t.tags[r], ' ', grading::kCheckTagBytes);
    std::memcpy(t.tags[r], "MV", 2);
    grading::ModifyItem m;
    m.mode = mode;
    std::memset(m.target, ' ', sizeof m.target);
    std::memcpy(m.target, target, std::strlen(target));
    std::memset(m.element, ' ', sizeof m.element);
    std::memcpy(m.element, element, std::strlen(element));
    std::memset(m.second, ' ', sizeof m.second);
    std::memcpy(m.second, second, std::strlen(second));
    m.end = end;
    m.guide = guide;
    m.secondEnd = secondEnd;
    grading::ModifyItemPut(m, grading::CheckSheetItemRecords().records[r]);
  }

  storetest::InputDouble input_;
};

// Each mode on the line Q (0,0) - P (3,4) of length 5 (and for mode 1 along
// a quarter circle of radius 10 about the origin from P (0,10) to Q (10,0):
// a chord of √320 from Q ends at (-6,8), a length of √320 × 5π / √200).
TEST_F(CheckSheetModify, EachModeMovesTheEndToWhereTheTargetIsMet) {
  const int16_t line = gradedtest::LineStore({0, 0, 3, 4}, 1, 0);
  const int16_t arc = Arc({0, 0}, 10, 0, 90, 1);
  const float arcTarget = std::sqrt(320.0f) * 5.0f * kPi / std::sqrt(200.0f);
  struct Case {
    const char* what;
    int16_t mode, guide, number;
    float target;
    ModifyEnds ends;
    int16_t status;
    PointF want;
  };
  const PointF p{3, 4}, q{0, 0};
  const Case cases[] = {
      {"length along the line", 1, 3, line, 10, {p, q, {}, {}, {}}, 0, {6, 8}},
      {"length equal: unchanged", 1, 1, line, 5, {p, q, {}, {}, {}}, 0, {3, 4}},
      {"length, horizontal", 1, 1, line, std::sqrt(32.0f), {p, q, {}, {}, {}}, 0, {4, 4}},
      {"length, vertical", 1, 2, line, std::sqrt(45.0f), {p, q, {}, {}, {}}, 0, {3, 6}},
      {"length along the arc", 1, 3, arc, arcTarget, {{0, 10}, {10, 0}, {}, {}, {}}, 0, {-6, 8}},
      {"end distance along PQ", 2, 3, line, 10, {p, q, {}, {}, {}}, 0, {6, 8}},
      {"end distance, horizontal", 2, 1, line, 5, {p, q, {}, {}, {}}, 0, {3, 4}},
      {"horizontal distance", 3, 0, line, 9, {p, q, {10, 7}, {}, {}}, 0, {1, 4}},
      {"horizontal, at target", 3, 0, line, 7, {p, q, {10, 7}, {}, {}}, 1, {0, 0}},
      {"vertical distance", 4, 0, line, 8, {p, q, {8, 10}, {}, {}}, 0, {3, 2}},
      {"parallel, vertical guide", 5, 2, line, 0, {{5, 3}, {1, 1}, {}, {2, 2}, {0, 0}}, 0, {5, 5}},
      {"parallel, horizontal guide",
       5,
       1,
       line,
       0,
       {{5, 3}, {1, 1}, {}, {2, 2}, {0, 0}},
       0,
       {3, 3}},
      {"parallel, ends coincide", 5, 1, line, 0, {{5, 3}, {1, 1}, {}, {2, 2}, {2, 2}}, -1, {0, 0}},
      {"chord too short", 1, 1, line, 0, {p, q, {}, {}, {}}, -1, {0, 0}},
      {"end distance, ends coincide", 2, 3, line, 4, {p, p, {}, {}, {}}, -1, {0, 0}},
      {"horizontal, nearer R", 3, 0, line, 4, {p, q, {9, 4}, {}, {}}, 0, {5, 4}},
      {"vertical, R onto P", 4, 0, line, 4, {p, q, {3, 4}, {}, {}}, -1, {0, 0}},
  };
  for (const Case& c : cases) {
    PointF to{};
    EXPECT_EQ(editing::CheckModifyTarget(c.mode, c.guide, c.number, c.target, c.ends, &to),
              c.status)
        << c.what;
    if (c.status != 0) continue;
    EXPECT_NEAR(to.x, c.want.x, 2e-3f) << c.what;
    EXPECT_NEAR(to.y, c.want.y, 2e-3f) << c.what;
  }
}

// Size 1: "AB" (0,0)-(3,4) with "CD" (3,4)-(3,10) joined at its top end;
// size 2: "AB" (20,0)-(26,8), already 10 long. A length target of 10 moves
// AB's top end to (6,8) in size 1; CD turns and stretches about (3,10) onto
// (6,8)-(3,10); size 2 keeps its line; AB measures 10 in both sizes.
TEST_F(CheckSheetModify, ARunMovesTheEndInEverySizeAndTheJoinedLineFollows) {
  const int16_t ab1 = Named({0, 0, 3, 4}, 1, "AB");
  const int16_t cd1 = gradedtest::LineStore({3, 4, 3, 10}, 1, 0);
  const int16_t ab2 = Named({20, 0, 26, 8}, 2, "AB");
  ModifyRow(editing::kModifyLength, "10", "AB", grading::kEndTop, editing::kGuideAlong);
  EXPECT_EQ(editing::CheckSheetModifyRun(), 0);
  gradedtest::LineExpect(ab1, {0, 0, 6, 8}, "AB in size 1");
  gradedtest::LineExpect(cd1, {6, 8, 3, 10}, "CD follows about its other end");
  gradedtest::LineExpect(ab2, {20, 0, 26, 8}, "AB in size 2 at its target already");
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
  // The values computed again after the run: AB's length is 10 in both.
  EXPECT_NEAR(t.values[0][0], 10.0f, 1e-4f);
  EXPECT_NEAR(t.values[0][1], 10.0f, 1e-4f);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

// Mode 5 keeps the current size (1) as it is and an empty target is allowed;
// in size 2 the top end of AB goes onto the vertical through it, on the
// parallel to size 1's AB through its far end: (20,0) + t(3,4) at x = 23.
TEST_F(CheckSheetModify, ParallelModeLeavesTheCurrentSizeAndNeedsNoTarget) {
  const int16_t ab1 = Named({0, 0, 3, 4}, 1, "AB");
  const int16_t ab2 = Named({20, 0, 23, 9}, 2, "AB");
  ModifyRow(editing::kModifyParallel, "", "AB", grading::kEndTop, 2);
  EXPECT_EQ(editing::CheckSheetModifyRun(), 0);
  gradedtest::LineExpect(ab1, {0, 0, 3, 4}, "current size untouched");
  gradedtest::LineExpect(ab2, {20, 0, 23, 4}, "size 2 parallel to size 1");
  EXPECT_TRUE(Boxes().empty());
}

// A formula that cannot be worked out stops the run with error 2; with no
// size in use holding elements nothing is evaluated and the run gives 0.
TEST_F(CheckSheetModify, ErrorsStopTheRunAndAnEmptySheetDoesNothing) {
  ModifyRow(editing::kModifyLength, "1+*", "AB", grading::kEndTop, editing::kGuideAlong);
  EXPECT_EQ(editing::CheckSheetModifyRun(), 0) << "no element in sizes 1 and 2";
  EXPECT_EQ(Boxes().size(), 2u) << "error 3 for each empty size, no formula box";
  Boxes().clear();
  const int16_t ab1 = Named({0, 0, 3, 4}, 1, "AB");
  platform::ui::ScriptReset();
  platform::ui::ScriptAppend("box OK\nbox OK\nbox OK\n");
  EXPECT_EQ(editing::CheckSheetModifyRun(), 1);
  platform::ui::ScriptLogTake();
  gradedtest::LineExpect(ab1, {0, 0, 3, 4}, "unchanged after the error");
  bool notMeasured = false;
  for (const std::string& b : Boxes())
    if (b.find("not measured") != std::string::npos) notMeasured = true;
  EXPECT_TRUE(notMeasured);
}

TEST(CheckNotchItems, LabelPointLiesOutsideTheSeamBoxByItsDiagonal) {
  const geometry::BoundBox box{0, 0, 6, 8};  // diagonal 10, centre (3,4)
  const struct {
    int16_t direction;
    PointF want;
  } cases[] = {{1, {3, 14}}, {2, {3, -6}}, {3, {-7, 4}}, {4, {13, 4}}};
  for (const auto& c : cases) {
    const PointF p = editing::CheckNotchLabelPoint(box, c.direction);
    EXPECT_NEAR(p.x, c.want.x, 1e-4f) << c.direction;
    EXPECT_NEAR(p.y, c.want.y, 1e-4f) << c.direction;
  }
}

TEST(CheckNotchItems, BlankFormulasDropTheirPositionsAndTheOthersKeepTheirColumns) {
  formula::FormulaStateReset();
  grading::NotchItem item;
  for (auto& f : item.positions) std::memset(f, ' ', 10);
  for (auto& f : item.secondPositions) std::memset(f, ' ', 10);
  std::memcpy(item.positions[0], "5", 1);
  std::memcpy(item.positions[2], "2*4", 3);
  std::memcpy(item.positions[4], "1.5", 3);
  std::memcpy(item.secondPositions[0], "1", 1);
  std::memcpy(item.secondPositions[4], "0.5", 3);
  float positions[5] = {};
  bool present[5] = {};
  const char* failed = nullptr;
  item.mode = editing::kNotchOnePart;
  ASSERT_EQ(editing::CheckNotchPositions(item, 1, positions, present, &failed), 0);
  EXPECT_EQ(std::vector<bool>(present, present + 5),
            (std::vector<bool>{true, false, true, false, true}));
  EXPECT_FLOAT_EQ(positions[0], 5.0f);
  EXPECT_FLOAT_EQ(positions[2], 8.0f);
  EXPECT_FLOAT_EQ(positions[4], 1.5f);
  // Two parts: column 3 has no second formula and is dropped.
  item.mode = editing::kNotchTwoParts;
  ASSERT_EQ(editing::CheckNotchPositions(item, 1, positions, present, &failed), 0);
  EXPECT_EQ(std::vector<bool>(present, present + 5),
            (std::vector<bool>{true, false, false, false, true}));
  EXPECT_FLOAT_EQ(positions[0], 6.0f);
  EXPECT_FLOAT_EQ(positions[4], 2.0f);
}

}  // namespace
