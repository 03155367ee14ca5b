// A pattern whose seam-allowance records carry planted faults, opened in
// the program from the command line: the load puts the records in order.
// The piece: a 10 by 10 square in size 1, edges anticlockwise from (0, 0),
// widths 1, seam lines one unit outside each edge and as long as it, and
// corner lines joining them. Planted: the right entry lost its seam line
// (a plain line now), the left edge is stored backwards although its start
// meets the top edge, and a second record of the piece names four inner
// edges with only one seam line. What the run leaves is read with the
// store library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/primitives.h"
#include "grading/tests/graded_piece.h"
#include "seams/records/seam_record.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "shell/tests/seam_records_plant.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace grading_normal_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

int16_t Line(PointF a, PointF b) { return gradingtest::Line(a.x, a.y, b.x, b.y, 1); }

using seamplant::KindOf;
using seamplant::Owner;
using seamplant::OwnerSet;
using seamplant::RecordStore;

class GradingNormalEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradingNormalEndToEnd() : ProgramRunTest("gradenormal") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    seams::SeamWorkReset();
    // The poorer record first: its edges inside the square, one seam line.
    const int16_t inner[4] = {Line({2, 2}, {8, 2}), Line({8, 2}, {8, 8}), Line({8, 8}, {2, 8}),
                              Line({2, 8}, {2, 2})};
    const int16_t innerSeam = Line({2, 1}, {8, 1});
    OwnerSet(innerSeam, seams::kOwnerCodeSeam);
    poor_ = RecordStore({inner, inner + 4}, {innerSeam, 0, 0, 0}, {}, {1, 1, 1, 1});
    const PointF c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PointF out[4][2] = {
        {{0, -1}, {10, -1}}, {{11, 0}, {11, 10}}, {{10, 11}, {0, 11}}, {{-1, 10}, {-1, 0}}};
    for (int i = 0; i < 4; ++i) {
      edge_[i] = Line(c[i], c[(i + 1) % 4]);
      seam_[i] = Line(out[i][0], out[i][1]);
      OwnerSet(seam_[i], seams::kOwnerCodeSeam);
    }
    for (int i = 0; i < 4; ++i) {
      corner_[i] = Line(out[(i + 3) % 4][1], out[i][0]);
      OwnerSet(corner_[i], seams::kOwnerCodeSeam);
    }
    record_ = RecordStore({edge_, edge_ + 4}, {seam_[0], 0, seam_[2], seam_[3]},
                          {corner_, corner_ + 4}, {1, 1, 1, -1});
    OwnerSet(seam_[1], 0);
    patterntest::StartViewSet(-5, -5, 20, 20);
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "records", previous_);
  }

  std::string home_;
  int16_t poor_ = 0, record_ = 0;
  int16_t edge_[4] = {}, seam_[4] = {}, corner_[4] = {};
};

TEST_F(GradingNormalEndToEnd, LoadedRecordsPutInOrder) {
  ASSERT_GT(poor_, 0);
  ASSERT_GT(record_, 0);
  const std::string text = programrun::ScriptTextRead(kGrading / "e2e" / "normal-load.txt");
  ASSERT_EQ(ScriptTextRun("normal-load.txt", text, {home_ + "/patterns/records.pan"}, 120).exitCode,
            0);
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  std::vector<int16_t> records;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n)
    if (KindOf(n) == seams::kSeamRecordKind) records.push_back(n);
  seams::SeamAllowanceRecord r;
  const bool read = seams::SeamRecordRead(record_, r);
  const int16_t fillOwner = Owner(seam_[1]);
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(records, std::vector<int16_t>{record_}) << "the poorer record of the piece deleted";
  ASSERT_TRUE(read);
  EXPECT_EQ(r.seamLine[1], seam_[1]) << "the missing seam line filled from the piece";
  EXPECT_EQ(fillOwner, seams::kOwnerCodeSeam);
  EXPECT_EQ(r.direction[3], 1) << "the left edge runs on from the top edge";
  for (int i : {0, 2, 3}) EXPECT_EQ(r.seamLine[i], seam_[i]) << i;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.edge[i], edge_[i]) << i;
    EXPECT_EQ(r.cornerLine[i], corner_[i]) << i;
  }
}

}  // namespace
}  // namespace grading_normal_e2e_cases
}  // namespace shell
