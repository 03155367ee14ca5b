// End-to-end runs over a piece that carries a seam allowance and a notch
// group: the piece (5,10)-(25,30) in sizes 1 to 3 (size s scaled by
// 1 + 0.1 (s - 1) about (5,10) and set 40 units to the right per size) with
// its seam allowance generated in every size, a cut line across it with
// graded copies, and a notch group on the bottom and right edges with one
// mark right of the cut. notches/tests/e2e/cut_*_seam.txt cut and open it,
// or cut its right part out; size_of_elements_seam.txt moves the piece of
// size 1 alone (no graded copies) into size 2 (the pattern's view: about
// 5.28 pixels a unit, (5,10) at (105,544)). Each quits without saving; the
// work file left behind is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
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
namespace design_cut_seam_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;
using notchwork::Element;
using notchwork::InSize;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "notches" / "tests" / "e2e";

const PointF kCorners[4] = {{5, 10}, {25, 10}, {25, 30}, {5, 30}};

class DesignCutSeamEndToEnd : public programrun::ProgramRunTest {
 protected:
  DesignCutSeamEndToEnd() : ProgramRunTest("dcseam") {}
  explicit DesignCutSeamEndToEnd(int sizes) : ProgramRunTest("szseam"), sizes_(sizes) {}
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
    int16_t cut = 0;
    for (int size = 1; size <= sizes_; ++size) {
      const auto s = static_cast<int16_t>(size);
      for (int i = 0; i < 4; ++i)
        edges_[size][i] = Line(InSize(kCorners[i], size), InSize(kCorners[(i + 1) % 4], size), s,
                               size == 1 ? 0 : edges_[1][i]);
      const int16_t c = Line(InSize({15, 7}, size), InSize({15, 33}, size), s, cut);
      if (size == 1) cut = c;
    }
    store::DrawAttrsCurrent().size = 1;
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = 4;
    for (int i = 0; i < 4; ++i) {
      r.edge[i] = edges_[1][i];
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = 1.0f;
      r.corner[i] = seams::SeamCornerItem::Fresh();
    }
    for (int size = 1; size <= sizes_; ++size)
      seams::SeamLinesGenerate(seams::kGenerateCreate, static_cast<int16_t>(size), 0);
    ASSERT_GT(seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record), 0);
    // The notch group on the bottom and right edges: one mark at 15, right
    // of the cut.
    notches::NotchMarkBody body;
    body.endA = {20, 9.5f};
    body.endB = {20, 10.5f};
    body.seam = {20, 10};
    notches::NotchDefBlock b;
    b.blockCount = b.blockNumber = 1;
    b.chainCount = 2;
    for (int i = 0; i < 2; ++i) {
      b.chain[i] = edges_[1][i];
      b.direction[i] = 1;
    }
    b.subtype = 1;
    b.forwardCount = 1;
    b.forward[0] = notches::NotchMarkStore(body);
    b.forwardSpacing[0] = 15;
    b.followMode = 2;
    ASSERT_GT(notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &b), 0);
    static const float kStartBox[4] = {-5, -5, 126, 84};
    display::ViewTableReset();
    display::ViewLayoutArrange(1);
    float box[4] = {kStartBox[0], kStartBox[1], kStartBox[2], kStartBox[3]}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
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

  // Runs the script on the opened piece; the live elements it left, with
  // the seam-allowance records and the reference index rows read from the
  // work file.
  std::vector<Element> Run(const std::string& script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(text.empty()) << script;
    const std::string path = home_ + "/" + script;
    std::ofstream(path) << text;
    const programrun::RunOutput out =
        programrun::ProgramRun(home_, folders_.runtime, path, {home_ + "/patterns/piece.pan"}, 90);
    EXPECT_EQ(out.exitCode, 0) << out.errors;
    std::vector<Element> all = notchwork::WorkElements(home_);
    if (!programrun::WorkFileLeftOpen(home_)) return all;
    notches::RefIndexRebuild();
    for (const Element& e : all) {
      if (e.kind != seams::kSeamRecordKind) continue;
      seams::SeamAllowanceRecord r;
      EXPECT_TRUE(seams::SeamRecordRead(e.number, r));
      records_.push_back(r);
      numbers_.push_back(e.number);
      std::set<int16_t> users;
      for (int i = 0; i < r.Entries(); ++i) {
        notches::ElementRefEntry rows[20];
        int32_t count = 0;
        notches::RefIndexUsersFind(notches::kRefByNumber, r.edge[i], store::ValueEmpty(), rows, 20,
                                   count);
        for (int32_t k = 0; k < count; ++k)
          if (rows[k].type == notches::kRefSeamEdge) users.insert(rows[k].record);
      }
      indexUsers_.push_back(users);
    }
    programrun::WorkFileLeftClose(home_);
    return all;
  }

  // The sizes that hold a seam line of the record.
  static std::set<int16_t> SeamLineSizes(const std::vector<Element>& all, int16_t record) {
    std::set<int16_t> lines, sizes;
    for (const Element& e : all)
      if (e.ownerCode == seams::kOwnerCodeSeam && e.owner == record && e.kind <= 8)
        lines.insert(e.number);
    for (const Element& e : all)
      if (e.ownerCode == seams::kOwnerCodeSeam && e.kind <= 8 &&
          (lines.count(e.number) != 0 || lines.count(e.master) != 0))
        sizes.insert(e.size);
    return sizes;
  }

  std::string home_;
  int sizes_ = 3;  // the piece's sizes, from 1
  int16_t edges_[4][4] = {};
  std::vector<seams::SeamAllowanceRecord> records_;
  std::vector<int16_t> numbers_;
  std::vector<std::set<int16_t>> indexUsers_;
};

TEST_F(DesignCutSeamEndToEnd, CutAndOpenSplitsTheSeamAllowanceInTwo) {
  const std::vector<Element> all = Run("cut_open_seam.txt");
  // The part right of the cut, where the side point was given, moved 2
  // down; the left part stayed.
  auto at = [&](int16_t number) {
    for (const Element& e : all)
      if (e.number == number) return e.rec;
    return std::vector<float>{};
  };
  const std::vector<float> right = at(edges_[1][1]), left = at(edges_[1][3]);
  ASSERT_GE(right.size(), 4u);
  ASSERT_GE(left.size(), 4u);
  EXPECT_NEAR(right[0], 25, 1e-3);
  EXPECT_NEAR(right[2], 25, 1e-3);
  EXPECT_NEAR(std::min(right[1], right[3]), 8, 1e-3);
  EXPECT_NEAR(std::max(right[1], right[3]), 28, 1e-3);
  EXPECT_NEAR(left[0], 5, 1e-3);
  EXPECT_NEAR(left[2], 5, 1e-3);
  EXPECT_NEAR(std::min(left[1], left[3]), 10, 1e-3);
  EXPECT_NEAR(std::max(left[1], left[3]), 30, 1e-3);
  ASSERT_EQ(records_.size(), 2u);
  // The edges of the two records are apart, and each record is in the
  // index under its own number.
  std::set<int16_t> first(records_[0].edge, records_[0].edge + records_[0].Entries());
  for (int i = 0; i < records_[1].Entries(); ++i)
    EXPECT_EQ(first.count(records_[1].edge[i]), 0u) << records_[1].edge[i];
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_GE(records_[k].Entries(), 4) << k;
    EXPECT_EQ(indexUsers_[k], std::set<int16_t>{numbers_[k]}) << k;
    // The cut divides size 1 only: its new parts have no graded copies, so
    // both records are regenerated in their own size.
    EXPECT_EQ(SeamLineSizes(all, numbers_[k]).count(1), 1u) << k;
  }
  // The notch group follows the divided bottom edge: three chain elements.
  std::vector<const Element*> groups;
  for (const Element& e : all)
    if (e.kind == notches::kNotchDefKind) groups.push_back(&e);
  ASSERT_EQ(groups.size(), 1u);
  notches::NotchDefBlock b;
  notches::NotchDefBlockDecode(groups[0]->data.data(), b);
  EXPECT_EQ(b.chainCount, 3);
}

TEST_F(DesignCutSeamEndToEnd, CutOutGivesTheSeparatedPartARecordAndNotchesOfItsOwn) {
  const std::vector<Element> all = Run("cut_out_seam.txt");
  ASSERT_EQ(records_.size(), 2u);
  // The old record is as it was: the four edges of size 1.
  EXPECT_EQ(std::vector<int16_t>(records_[0].edge, records_[0].edge + records_[0].Entries()),
            std::vector<int16_t>(edges_[1], edges_[1] + 4));
  EXPECT_EQ(indexUsers_[0], std::set<int16_t>{numbers_[0]});
  EXPECT_EQ(indexUsers_[1], std::set<int16_t>{numbers_[1]});
  for (int i = 0; i < records_[1].Entries(); ++i)
    for (int16_t old : edges_[1]) EXPECT_NE(records_[1].edge[i], old);
  EXPECT_EQ(SeamLineSizes(all, numbers_[1]).count(1), 1u);
  // The old group is unchanged; the new one-block group lies on copies.
  std::vector<const Element*> groups;
  for (const Element& e : all)
    if (e.kind == notches::kNotchDefKind) groups.push_back(&e);
  ASSERT_EQ(groups.size(), 2u);
  notches::NotchDefBlock old, made;
  notches::NotchDefBlockDecode(groups[0]->data.data(), old);
  notches::NotchDefBlockDecode(groups[1]->data.data(), made);
  EXPECT_EQ(old.chainCount, 2);
  EXPECT_EQ(old.chain[0], edges_[1][0]);
  EXPECT_EQ(old.chain[1], edges_[1][1]);
  EXPECT_EQ(groups[1]->blocks, 1);
  ASSERT_GE(made.chainCount, 1);
  for (int i = 0; i < made.chainCount; ++i)
    for (int16_t e : edges_[1]) EXPECT_NE(made.chain[i], e);
  EXPECT_EQ(made.forwardCount, 1);
}

// The piece in size 1 alone, its four edges and their seam lines picked
// and set to size 2: the seam-allowance record and the notch group go with
// them, and the seam lines are in size 2.
class ElementSizeSeamEndToEnd : public DesignCutSeamEndToEnd {
 protected:
  ElementSizeSeamEndToEnd() : DesignCutSeamEndToEnd(1) {}
};

TEST_F(ElementSizeSeamEndToEnd, SeamRecordAndNotchGroupFollowTheirPieceIntoTheSize) {
  const std::vector<Element> all = Run("size_of_elements_seam.txt");
  auto inSize2 = [&](int16_t number) {
    for (const Element& e : all)
      if (e.number == number) return e.size == 2;
    return false;
  };
  for (int16_t edge : edges_[1]) EXPECT_TRUE(inSize2(edge)) << "edge " << edge;
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].size, 2);
  std::vector<const Element*> groups;
  for (const Element& e : all)
    if (e.kind == notches::kNotchDefKind) groups.push_back(&e);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->size, 2);
  ASSERT_EQ(records_[0].Entries(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(inSize2(records_[0].seamLine[i])) << "seam line " << records_[0].seamLine[i];
}

}  // namespace
}  // namespace design_cut_seam_e2e_cases
}  // namespace shell
