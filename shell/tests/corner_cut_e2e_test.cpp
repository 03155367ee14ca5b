// End-to-end run of the corner cut: a piece of five edges in sizes 1 to 3
// with its seam allowance generated in every size and a notch group on the
// three edges of its lower right corner is opened from the command line;
// notches/tests/e2e/corner_cut.txt cuts that corner with two crossing lines
// (the pattern's view: about 5.28 pixels a unit, (5,10) at (105,544)) and
// quits without saving. The work file left behind is read with the store
// library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "geometry/curves/curve.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "shell/commands/command_table.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace corner_cut_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;
using notchwork::Element;
using notchwork::InSize;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "notches" / "tests" / "e2e";

// The piece in size 1 (InSize gives it in the other sizes).
const PointF kPiece[5] = {{5, 10}, {25, 10}, {28, 13}, {28, 30}, {5, 30}};

class CornerCutEndToEnd : public programrun::ProgramRunTest {
 protected:
  CornerCutEndToEnd() : ProgramRunTest("ccut") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    PatternMake();
  }

  static int16_t Line(PointF a, PointF b, int16_t size, int16_t master) {
    return notchwork::GradedLineStore(a, b, size, master);
  }

  void PatternMake() {
    ASSERT_NO_FATAL_FAILURE(notchwork::FixturePatternBegin(home_ + "/make", home_));
    for (int size = 1; size <= 3; ++size)
      for (int i = 0; i < 5; ++i)
        edges_[size][i] = Line(InSize(kPiece[i], size), InSize(kPiece[(i + 1) % 5], size),
                               static_cast<int16_t>(size), size == 1 ? 0 : edges_[1][i]);
    Line({27, 7}, {23, 13}, 1, 0);
    Line({31, 11}, {25, 15}, 1, 0);
    Line({15, 27}, {15, 33}, 1, 0);
    // The seam allowance, width 1, generated in every size.
    store::DrawAttrsCurrent().size = 1;
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = 5;
    for (int i = 0; i < 5; ++i) {
      r.edge[i] = edges_[1][i];
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = 1.0f;
      r.corner[i] = seams::SeamCornerItem::Fresh();
    }
    for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    record_ = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    ASSERT_GT(record_, 0);
    // The notch group on the three corner edges: one forward mark at 5.
    notches::NotchMarkBody body;
    body.endA = {10, 9.5f};
    body.endB = {10, 10.5f};
    body.seam = {10, 10};
    const int16_t mark = notches::NotchMarkStore(body);
    notches::NotchDefBlock b;
    b.blockCount = b.blockNumber = 1;
    b.chainCount = 3;
    for (int i = 0; i < 3; ++i) {
      b.chain[i] = edges_[1][i];
      b.direction[i] = 1;
    }
    b.subtype = 1;
    b.forwardCount = 1;
    b.forward[0] = mark;
    b.forwardSpacing[0] = 5;
    b.followMode = 2;
    group_ = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &b);
    ASSERT_GT(group_, 0);
    patterntest::StartViewSet(-5, -5, 126, 84);
    files::PatternInfo().sizeTableNumber = 1;
    ASSERT_EQ(files::PatternFileSave((home_ + "/patterns").c_str(), "piece"), 0);
    ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, (home_ + "/patterns").c_str(), "piece",
                                       nullptr),
              0);
    store::ValueHeapControl(store::kHeapClose);
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", store::kSystemWorkStem);
    store::WorkFilesReset();
    CommandTableReset();
    fs::current_path(previous_);
  }

  // Runs the script on the opened piece; the live elements it left.
  std::vector<Element> Run(const std::string& script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(text.empty()) << script;
    const std::string path = home_ + "/" + script;
    std::ofstream(path) << text;
    const programrun::RunOutput out =
        programrun::ProgramRun(home_, folders_.runtime, path, {home_ + "/patterns/piece.pan"}, 90);
    EXPECT_EQ(out.exitCode, 0) << out.errors;
    return notchwork::WorkElements(home_);
  }
  // The one seam-allowance record of the work file the run left.
  seams::SeamAllowanceRecord RecordLeft(const std::vector<Element>& all) {
    seams::SeamAllowanceRecord r;
    for (const Element& e : all) {
      if (e.kind != seams::kSeamRecordKind || !programrun::WorkFileLeftOpen(home_)) continue;
      EXPECT_TRUE(seams::SeamRecordRead(e.number, r));
      programrun::WorkFileLeftClose(home_);
    }
    return r;
  }

  std::string home_;
  int16_t edges_[4][5] = {};
  int16_t record_ = 0, group_ = 0;
};

TEST_F(CornerCutEndToEnd, CutCornerKeepsTheNumbersAndRegeneratesTheSeamAllowance) {
  const std::vector<Element> all = Run("corner_cut.txt");
  // The pattern is saved renumbered: the elements are found by kind, size
  // and shape.
  std::vector<const Element*> curves, records, groups;
  for (const Element& e : all) {
    if (e.kind == store::kKindCurve && e.size == 1) curves.push_back(&e);
    if (e.kind == seams::kSeamRecordKind) records.push_back(&e);
    if (e.kind == notches::kNotchDefKind) groups.push_back(&e);
  }
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(groups.size(), 1u);
  // The three chain edges are curves now (one piece each), under the
  // numbers the group and the record name.
  notches::NotchDefBlock b;
  notches::NotchDefBlockDecode(groups[0]->data.data(), b);
  ASSERT_EQ(b.chainCount, 3);
  for (int i = 0; i < 3; ++i) {
    bool curve = false;
    for (const Element* c : curves) curve = curve || c->number == b.chain[i];
    EXPECT_TRUE(curve) << "chain element " << i << " (" << b.chain[i] << ") is a curve";
  }
  // The record still follows the same five edges, and every size holds a
  // seam line for each of them.
  const seams::SeamAllowanceRecord r = RecordLeft(all);
  ASSERT_EQ(r.count, 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.edge[i], b.chain[i]) << i;
  int seamLines[4] = {};
  for (const Element& e : all)
    if (e.ownerCode == seams::kOwnerCodeSeam && e.kind >= 1 && e.kind <= 8 && e.size >= 1 &&
        e.size <= 3)
      ++seamLines[e.size];
  for (int size = 1; size <= 3; ++size) EXPECT_GE(seamLines[size], 5) << "size " << size;
  // The base seam line of the first edge follows its curve: one unit
  // outside (below) it at its start.
  for (const Element& e : all)
    if (e.number == r.seamLine[0]) {
      EXPECT_NEAR(e.rec[1], 9.0f, 0.05f);
    }
}

// The editing page runs the follow-ups itself: a split edge gives the record
// two entries in its place, a deleted edge leaves its entry with the seam
// line.
TEST_F(CornerCutEndToEnd, SplitEdgeTakesBothPartsIntoTheRecord) {
  const seams::SeamAllowanceRecord r = RecordLeft(Run("split_seam_edge.txt"));
  ASSERT_EQ(r.count, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(r.edge[i], 0) << i;
    EXPECT_NE(r.seamLine[i], 0) << i;
  }
}

TEST_F(CornerCutEndToEnd, DeletedEdgeLeavesItsEntryWithTheSeamLine) {
  const seams::SeamAllowanceRecord r = RecordLeft(Run("delete_seam_edge.txt"));
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.edge[4], 0);
  EXPECT_NE(r.seamLine[4], 0);
  EXPECT_NE(r.edge[3], 0);
}

}  // namespace
}  // namespace corner_cut_e2e_cases
}  // namespace shell
