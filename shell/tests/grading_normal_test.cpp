// The seam-allowance records put in order as a pattern load leaves them to
// the grading tools, with the hooks start-up registers: real seam records,
// plot pieces and reference index. The piece: a 10 by 10 square in size 1,
// edges anticlockwise from (0, 0), widths 1, seam lines one unit outside
// each edge and as long as it, and corner lines joining them at each
// corner (the corner line of an entry joins the previous seam line's end to
// the entry's seam line's start).
#include <gtest/gtest.h>

#include <vector>

#include "display/draw_attrs.h"
#include "geometry/records.h"
#include "grading/checks/grading_normal.h"
#include "notch_records/ref_index.h"
#include "notches/tests/notch_grading_fixture.h"
#include "seams/records/seam_record.h"
#include "shell/hooks/grading_check_hooks.h"
#include "shell/tests/seam_records_plant.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace grading_normal_cases {
namespace {

using geometry::PointF;

struct Square {
  int16_t record = 0;
  int16_t edge[4] = {}, seam[4] = {}, corner[4] = {};
};

class GradingNormaliseTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    seams::SeamWorkReset();
    notches::RefIndexReset();
    input_.messageBox = [this](const char*, const char*, unsigned) {
      ++boxes_;
      return 1;
    };
    input_.Install();
    shell::GradingCheckHooksRegister(true);
    display::DrawAttrsCurrent().size = 1;
  }
  void TearDown() override {
    shell::GradingCheckHooksRegister(false);
    input_.Uninstall();
    WorkValueTest::TearDown();
  }

  static int16_t Line(PointF a, PointF b) { return gradingfix::GradedLine(a, b, 1, 0); }

  static int16_t RecordStore(const std::vector<int16_t>& edges,
                             const std::vector<int16_t>& seamLines,
                             const std::vector<int16_t>& corners) {
    return seamplant::RecordStore(edges, seamLines, corners);
  }

  static Square SquareMake() {
    Square s;
    const PointF c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Seam lines one unit outside, as long as their edges.
    const PointF out[4][2] = {
        {{0, -1}, {10, -1}}, {{11, 0}, {11, 10}}, {{10, 11}, {0, 11}}, {{-1, 10}, {-1, 0}}};
    for (int i = 0; i < 4; ++i) {
      s.edge[i] = Line(c[i], c[(i + 1) % 4]);
      s.seam[i] = Line(out[i][0], out[i][1]);
    }
    for (int i = 0; i < 4; ++i) s.corner[i] = Line(out[(i + 3) % 4][1], out[i][0]);
    s.record = RecordStore({s.edge, s.edge + 4}, {s.seam, s.seam + 4}, {s.corner, s.corner + 4});
    return s;
  }

  static seams::SeamAllowanceRecord Read(int16_t record) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(record, r)) << record;
    return r;
  }
  static void Write(int16_t record, const seams::SeamAllowanceRecord& r) {
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }
  static int16_t Owner(int16_t n) { return seamplant::Owner(n); }
  static void OwnerSet(int16_t n, int16_t code) { seamplant::OwnerSet(n, code); }
  static int16_t KindOf(int16_t n) { return seamplant::KindOf(n); }
  // The seam-allowance records left, in number order.
  static std::vector<int16_t> Records() {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n)
      if (KindOf(n) == seams::kSeamRecordKind) out.push_back(n);
    return out;
  }

  storetest::InputDouble input_;
  int boxes_ = 0;
};

TEST_F(GradingNormaliseTest, AGoodRecordStaysAsItIs) {
  const Square s = SquareMake();
  ASSERT_GT(s.record, 0);
  grading::GradingNormalise();
  ASSERT_EQ(Records(), std::vector<int16_t>{s.record});
  const seams::SeamAllowanceRecord r = Read(s.record);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.edge[i], s.edge[i]) << i;
    EXPECT_EQ(r.seamLine[i], s.seam[i]) << i;
    EXPECT_EQ(r.cornerLine[i], s.corner[i]) << i;
    EXPECT_EQ(r.direction[i], 1) << i;
  }
  EXPECT_EQ(boxes_, 0);
}

// The right seam line lies three widths off its edge, joined to nothing
// (a piece of its own): it leaves the entry, and nothing else of the piece
// joins the neighbouring seam lines to take its place.
TEST_F(GradingNormaliseTest, StraySeamLineRemoved) {
  const Square s = SquareMake();
  store::ElementDelete(1, s.seam[1]);
  const int16_t stray = Line({13, 3}, {13, 7});
  OwnerSet(stray, seams::kOwnerCodeSeam);
  seams::SeamAllowanceRecord r = Read(s.record);
  r.seamLine[1] = stray;
  r.cornerLine[1] = 0;
  r.cornerLine[2] = 0;
  Write(s.record, r);
  grading::GradingNormalise();
  ASSERT_EQ(Records(), std::vector<int16_t>{s.record});
  r = Read(s.record);
  EXPECT_EQ(r.seamLine[1], 0);
  EXPECT_EQ(r.edge[1], s.edge[1]) << "the edge lies in the piece";
  EXPECT_EQ(r.seamLine[0], s.seam[0]);
  EXPECT_EQ(r.seamLine[2], s.seam[2]);
}

// Two records of one piece that share no element: the first with three
// bad entries (edges inside the square without seam lines) is deleted,
// the square's own, with none, stays.
TEST_F(GradingNormaliseTest, PoorerRecordOfAPieceDeleted) {
  const int16_t e1 = Line({2, 2}, {8, 2}), e2 = Line({8, 2}, {8, 8}), e3 = Line({8, 8}, {2, 8}),
                e4 = Line({2, 8}, {2, 2}), s1 = Line({2, 1}, {8, 1});
  OwnerSet(s1, seams::kOwnerCodeSeam);
  const int16_t poor = RecordStore({e1, e2, e3, e4}, {s1, 0, 0, 0}, {});
  ASSERT_GT(poor, 0);
  const Square s = SquareMake();
  grading::GradingNormalise();
  EXPECT_EQ(Records(), std::vector<int16_t>{s.record});
  EXPECT_NE(KindOf(poor), seams::kSeamRecordKind) << "deleted";
}

// The right entry lost its seam line (the line is still there, a plain
// line): the piece's element that joins the corner lines of both ends is
// taken and carries the seam owner code again.
TEST_F(GradingNormaliseTest, MissingSeamLineFilledFromThePiece) {
  const Square s = SquareMake();
  seams::SeamAllowanceRecord r = Read(s.record);
  r.seamLine[1] = 0;
  Write(s.record, r);
  OwnerSet(s.seam[1], 0);
  // A line of the piece that meets only one target and lies off the edge:
  // not taken.
  Line({12, 10}, {12, 20});
  grading::GradingNormalise();
  ASSERT_EQ(Records(), std::vector<int16_t>{s.record});
  r = Read(s.record);
  EXPECT_EQ(r.seamLine[1], s.seam[1]);
  EXPECT_EQ(Owner(s.seam[1]), seams::kOwnerCodeSeam);
}

// Directions and corner lines: the right edge stored with -1 though its
// start lies on the bottom edge gets +1; a corner line whose owner code is
// not the seam code leaves its entry.
TEST_F(GradingNormaliseTest, DirectionRepairedAndForeignCornerLineRemoved) {
  const Square s = SquareMake();
  seams::SeamAllowanceRecord r = Read(s.record);
  r.direction[1] = -1;
  Write(s.record, r);
  OwnerSet(s.corner[2], 0);
  grading::GradingNormalise();
  r = Read(s.record);
  EXPECT_EQ(r.direction[1], 1);
  EXPECT_EQ(r.cornerLine[2], 0);
  EXPECT_EQ(r.cornerLine[1], s.corner[1]);
  EXPECT_EQ(r.cornerLine[3], s.corner[3]);
}

// Start-up registers what the normalising reads and writes; without it
// nothing is done.
TEST_F(GradingNormaliseTest, NothingWithoutTheHooks) {
  const Square s = SquareMake();
  seams::SeamAllowanceRecord r = Read(s.record);
  r.direction[1] = -1;
  Write(s.record, r);
  shell::GradingCheckHooksRegister(false);
  grading::GradingNormalise();
  EXPECT_EQ(Read(s.record).direction[1], -1) << "without the hooks nothing is done";
  shell::GradingCheckHooksRegister(true);
  grading::GradingNormalise();
  EXPECT_EQ(Read(s.record).direction[1], 1);
}

}  // namespace
}  // namespace grading_normal_cases
