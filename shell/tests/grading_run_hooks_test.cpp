// The seam part of the grading computation's follow-ups as start-up
// registers it: a seam allowance whose edges alone were graded gets its
// seam lines made in the graded size, and a second run replaces them.
#include "shell/hooks/grading_run_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "notch_records/ref_index.h"
#include "notches/tests/notch_grading_fixture.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace grading_run_hooks_cases {
namespace {

using geometry::PointF;

class GradingRunSeamHooksTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    seams::SeamWorkReset();
    notches::RefIndexReset();
  }

  // The seam lines (owner code 21) of a size, by their master.
  static std::vector<std::pair<int16_t, std::vector<float>>> SeamLinesOf(int16_t size) {
    std::vector<std::pair<int16_t, std::vector<float>>> out;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0, s = 0, master = 0, code = 0;
      if (store::ElementKindOf(n, &kind, &s, &master) != 0 || kind != store::kKindLine || s != size)
        continue;
      store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &code);
      if (code != 21) continue;
      store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      out.push_back({master, {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]}});
    }
    return out;
  }
};

TEST_F(GradingRunSeamHooksTest, SeamLinesMadeAfreshInTheGradedSize) {
  // A 10 by 10 square in size 1 with a seam allowance of 0.5 made there
  // only; its copy in size 2 is 12 by 12 (the graded edges).
  display::DrawAttrsCurrent().size = 1;
  const PointF base[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const PointF graded[4] = {{0, 0}, {12, 0}, {12, 12}, {0, 12}};
  std::vector<int16_t> edges;
  for (int i = 0; i < 4; ++i) {
    // A base edge is its own master, as the grading run leaves it.
    int16_t n = gradingfix::GradedLine(base[i], base[(i + 1) % 4], 1, 0);
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoMaster, &n);
    edges.push_back(n);
  }
  for (int i = 0; i < 4; ++i)
    gradingfix::GradedLine(graded[i], graded[(i + 1) % 4], 2, edges[size_t(i)]);
  seams::SeamAllowanceRecord& rec = seams::SeamWork().record;
  rec.Clear();
  rec.size = 1;
  rec.colour = 3;
  rec.count = 4;
  for (int i = 0; i < 4; ++i) {
    rec.edge[i] = edges[size_t(i)];
    rec.direction[i] = 1;
    rec.width[i][0] = rec.width[i][1] = 0.5f;
    rec.corner[i] = seams::SeamCornerItem::Fresh();
  }
  seams::SeamWork().turningSense = 0;
  seams::SeamLinesGenerate(seams::kGenerateCreate, 1, 0);
  const int16_t record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  ASSERT_GT(record, 0);
  ASSERT_EQ(SeamLinesOf(1).size(), 4u);

  grading::GradingFollowUps f;
  shell::GradingRunSeamHooksAdd(f);
  // The edges alone: the record is to be made afresh; with one of its seam
  // lines listed too, it is graded with the piece instead.
  // The first query lists the records for the later ones, which look at
  // those alone.
  grading::SeamRecordsKnown known;
  EXPECT_EQ(f.seamRecordsOfEdges(edges, known), std::vector<int16_t>{record});
  EXPECT_TRUE(known.listed);
  EXPECT_EQ(known.records, std::vector<int16_t>{record});
  std::vector<int16_t> withLine = edges;
  withLine.push_back(SeamLinesOf(1)[0].first);
  EXPECT_TRUE(f.seamRecordsOfEdges(withLine, known).empty());
  grading::SeamRecordsKnown none{true, {}};
  EXPECT_TRUE(f.seamRecordsOfEdges(edges, none).empty());
  EXPECT_TRUE(none.records.empty()) << "a list handed in is not made again";

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    f.seamLinesGenerate(record, 2);
    const auto lines = SeamLinesOf(2);
    ASSERT_EQ(lines.size(), 4u) << "one seam line an edge, the first run's replaced";
    std::vector<int16_t> masters;
    for (const auto& [master, g] : SeamLinesOf(1)) masters.push_back(master);
    for (const auto& [master, g] : lines) {
      EXPECT_NE(std::find(masters.begin(), masters.end(), master), masters.end());
      // Each lies 0.5 off a side of the 12 by 12 square.
      const bool horizontal = std::fabs(g[1] - g[3]) < 1e-4f;
      const float at = horizontal ? g[1] : g[0];
      const float off = std::min(std::fabs(at), std::fabs(at - 12.0f));
      EXPECT_NEAR(off, 0.5f, 1e-4) << master;
    }
  }
  EXPECT_EQ(SeamLinesOf(1).size(), 4u) << "the base size untouched";
}

}  // namespace
}  // namespace grading_run_hooks_cases
