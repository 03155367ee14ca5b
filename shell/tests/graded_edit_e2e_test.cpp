// End-to-end runs of the graded edits of the editing and design pages from
// the window (the split, its undo, the curve and its refusal, cut-and-open
// variants 3 and 5), on a rectangle piece graded into three sizes with its
// seam allowance and a notch group: size 1 (the reference) (10,10)-(30,16);
// size 2 the same 20 units higher, its bottom edge drawn against its
// master; size 3 40 units higher and twice as wide, (10,50)-(50,56). Every
// edge and seam line of sizes 2 and 3 is a graded copy of size 1's; the
// seam lines lie 1 outside the edges. The notch group lies on the bottom
// edge, its marks 5 and 15 from the left end in every size. A vertical cutter crosses each size's piece (x = 20,
// 20 and 30). The scripts of grading/tests/e2e click at measured pixels
// (world (x, y) lies at about pixel (78.5 + 5.3 x, 597.5 - 5.3 y)); what a
// run leaves is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "editing/tests/graded_test_lines.h"
#include "geometry/values/value_constructors.h"
#include "notches/notch_create.h"
#include "notches/notch_record.h"
#include "notch_records/notch_def_block.h"
#include "platform/tests/picture_compare.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace graded_edit_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

struct Seg {
  float x1, y1, x2, y2;
};

struct Left {
  int16_t kind = 0, size = 0, master = 0, group = 0;
  Seg seg{};
  std::vector<PointF> points;  // a curve's points
  PointF seam{};               // a notch mark's point on its seam
};

class GradedEditEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradedEditEndToEnd() : ProgramRunTest("grdedit") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::DrawAttrsCurrent().size = 1;
    PieceDraw();
    Extra();
    NotchGroupMake();
    patterntest::StartViewSet(-5, -5, 126, 84);
    display::ViewSizesShow(4, 0, 1, 255);
    store::DrawAttrsCurrent().size = 1;
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "piece", previous_);
  }

  // Elements a derived fixture adds after the piece.
  virtual void Extra() {}

  static int16_t LineStore(Seg s, int16_t size, int16_t master) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    sc.rec[0] = s.x1, sc.rec[1] = s.y1, sc.rec[2] = s.x2, sc.rec[3] = s.y2;
    sc.aux[0] = 0;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    int16_t link = master < 0 ? n : master;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
    return n;
  }

  // The piece of a size: its corners counter-clockwise from bottom left.
  static std::vector<PointF> Corners(int16_t size) {
    const float y = 10.0f + 20.0f * static_cast<float>(size - 1);
    const float w = size == 3 ? 40.0f : 20.0f;
    return {{10, y}, {10 + w, y}, {10 + w, y + 6}, {10, y + 6}};
  }

  void PieceDraw() {
    for (int16_t size = 1; size <= 3; ++size) {
      const std::vector<PointF> p = Corners(size);
      std::vector<PointF> s(4);
      for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] =
            PointF{p[static_cast<size_t>(i)].x + (i == 0 || i == 3 ? -1 : 1),
                   p[static_cast<size_t>(i)].y + (i < 2 ? -1 : 1)};
      for (int i = 0; i < 4; ++i) {
        const PointF a = p[static_cast<size_t>(i)], b = p[static_cast<size_t>((i + 1) % 4)];
        const bool back = size == 2 && i == 0;
        const int16_t master = size == 1 ? -1 : edges_[1][static_cast<size_t>(i)];
        edges_[size].push_back(
            LineStore(back ? Seg{b.x, b.y, a.x, a.y} : Seg{a.x, a.y, b.x, b.y}, size, master));
      }
      for (int i = 0; i < 4; ++i) {
        const PointF a = s[static_cast<size_t>(i)], b = s[static_cast<size_t>((i + 1) % 4)];
        const int16_t master = size == 1 ? -1 : lines_[1][static_cast<size_t>(i)];
        const int16_t line = LineStore({a.x, a.y, b.x, b.y}, size, master);
        if (size != 1) seams::EntryOwnerWrite(line, seams::kOwnerCodeSeam, 0, -1);
        lines_[size].push_back(line);
      }
      const float x = size == 3 ? 30.0f : 20.0f, y = p[0].y;
      cutter_[size] = LineStore({x, y - 5, x, y + 11}, size, size == 1 ? -1 : cutter_[1]);
    }
    seams::SeamWorkReset();
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = 4;
    for (int i = 0; i < 4; ++i) {
      r.edge[i] = edges_[1][static_cast<size_t>(i)];
      r.seamLine[i] = lines_[1][static_cast<size_t>(i)];
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = 1.0f;
    }
    record_ = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    ASSERT_GT(record_, 0);
  }

  // The notch group on size 1's bottom edge picked near its left end: two
  // marks, 5 and then 10 further on, strokes of 1 on either side, and their
  // copies in sizes 2 and 3.
  void NotchGroupMake() {
    notches::NotchFormValues v;
    v.floats[1] = 5;
    v.floats[2] = 10;
    v.floats[8] = v.floats[9] = 1;
    v.shorts[0] = 2;
    v.shorts[3] = 1;
    v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
    store::DrawAttrsCurrent().size = 1;
    notch_ = notches::NotchSeamGroupMake(geometry::ElementRefValueMake(1, 0, edges_[1][0], 11, 10),
                                         geometry::PointValueMake(15, 12), v);
    ASSERT_GT(notch_, 0);
  }

  // The notch marks of each size lie at 15 and 25 on its bottom edge.
  static void MarksExpect(const std::map<int16_t, Left>& all) {
    for (int16_t size = 1; size <= 3; ++size) {
      SCOPED_TRACE(size);
      const float y = 10.0f + 20.0f * static_cast<float>(size - 1);
      std::vector<float> at;
      for (const auto& [n, l] : all)
        if (l.kind == store::kKindNotchMark && l.size == size) {
          EXPECT_NEAR(l.seam.y, y, 0.01f) << n;
          at.push_back(l.seam.x);
        }
      std::sort(at.begin(), at.end());
      ASSERT_EQ(at.size(), 2u);
      EXPECT_NEAR(at[0], 15, 0.01f);
      EXPECT_NEAR(at[1], 25, 0.01f);
    }
  }

  // The elements of the notch group's chain (size 1's).
  std::vector<int16_t> NotchChain() const {
    std::vector<int16_t> chain;
    for (int c = 0; c < notch_out_.blocks[0].ChainEntries(); ++c)
      chain.push_back(notch_out_.blocks[0].chain[c]);
    return chain;
  }

  // undo: the script's command is taken back by one undo before the close.
  std::map<int16_t, Left> Run(const std::string& script, bool undo = false) {
    std::string text = programrun::ScriptTextRead(kGrading / "e2e" / script);
    const std::string close = "key ESC\nclose\n";
    const size_t at = text.rfind(close);
    if (undo && at != std::string::npos)
      text.replace(at, close.size(), "key ESC\nwait 300\nchars u\nkey ENTER\nwait 300\nclose\n");
    const programrun::RunOutput out =
        ScriptTextRun(script, text, {home_ + "/patterns/piece.pan"}, 120);
    EXPECT_EQ(out.exitCode, 0) << out.errors << out.log;
    log_ = out.log;
    prompts_ = out.prompts;
    std::map<int16_t, Left> all;
    if (!programrun::WorkFileLeftOpen(home_)) return all;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      Left l;
      l.kind = kind;
      int16_t k = 0;
      store::ElementKindOf(n, &k, &l.size, &l.master);
      seams::EntryKeys keys;
      if (seams::EntryKeysRead(n, keys)) l.group = keys.group;
      l.seg = Seg{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
      if (kind == store::kKindCurve)
        for (int i = 0; i < sc.aux[0]; ++i) l.points.push_back({sc.rec[2 * i], sc.rec[2 * i + 1]});
      if (kind == store::kKindNotchMark) l.seam = PointF{sc.rec[4], sc.rec[5]};
      all[n] = l;
    });
    seams::SeamRecordRead(record_, record_out_);
    notch_out_ = notches::NotchRecord{};
    notches::NotchRecordRead(notch_, notch_out_);
    programrun::WorkFileLeftClose(home_);
    return all;
  }

  static bool Same(Seg a, Seg b, float tol = 0.01f) {
    const auto near = [tol](float u, float v) { return std::fabs(u - v) < tol; };
    return (near(a.x1, b.x1) && near(a.y1, b.y1) && near(a.x2, b.x2) && near(a.y2, b.y2)) ||
           (near(a.x1, b.x2) && near(a.y1, b.y2) && near(a.x2, b.x1) && near(a.y2, b.y1));
  }
  // The live line of the size lying on the segment (either way); 0 none.
  static int16_t Find(const std::map<int16_t, Left>& all, int16_t size, Seg want) {
    for (const auto& [n, l] : all)
      if (l.size == size && l.kind == store::kKindLine && Same(l.seg, want)) return n;
    return 0;
  }
  static std::string Describe(const std::map<int16_t, Left>& all) {
    std::ostringstream out;
    for (const auto& [n, l] : all)
      out << n << " s" << l.size << " m" << l.master << ": " << l.seg.x1 << "," << l.seg.y1 << " "
          << l.seg.x2 << "," << l.seg.y2 << "\n";
    return out.str();
  }

  // A split of the bottom edge seen in sizes 2 and 3: each size keeps the
  // part at the pick and has the other as a new copy of size 1's part
  // `right1`, and its seam line is split under the same place.
  struct SplitSize {
    int16_t size;
    Seg kept, made, seamA, seamB;
  };
  static void SplitExpect(const std::map<int16_t, Left>& all, int16_t right1,
                          const std::vector<SplitSize>& sizes) {
    for (const SplitSize& c : sizes) {
      SCOPED_TRACE(c.size);
      const int16_t kept = Find(all, c.size, c.kept), made = Find(all, c.size, c.made);
      ASSERT_NE(kept, 0);
      ASSERT_NE(made, 0);
      EXPECT_EQ(all.at(made).master, right1) << "the new part is a copy of size 1's";
      EXPECT_NE(Find(all, c.size, c.seamA), 0) << "the seam line's first part";
      EXPECT_NE(Find(all, c.size, c.seamB), 0) << "the seam line's second part";
    }
  }

  std::string home_, log_, prompts_;
  std::map<int16_t, std::vector<int16_t>> edges_, lines_;
  int16_t cutter_[4] = {};
  int16_t record_ = 0, notch_ = 0;
  seams::SeamAllowanceRecord record_out_;
  notches::NotchRecord notch_out_;
};

// The bottom edge picked at (15,10) and split by the cutter picked below
// it: every size's bottom edge is split where its own cutter crosses it, the
// new parts of sizes 2 and 3 are copies of size 1's, each size's seam line
// is split under the crossing, and the record takes both parts.
TEST_F(GradedEditEndToEnd, SplitByALineInEverySizeWithTheSeamEdgeFollowing) {
  const std::map<int16_t, Left> all = Run("edit-split-line.txt");
  SCOPED_TRACE(Describe(all));
  const int16_t right1 = Find(all, 1, {20, 10, 30, 10});
  ASSERT_NE(right1, 0);
  EXPECT_EQ(Find(all, 1, {10, 10, 20, 10}), edges_[1][0]);
  SplitExpect(all, right1,
              {{2, {10, 30, 20, 30}, {20, 30, 30, 30}, {9, 29, 20, 29}, {20, 29, 31, 29}},
               {3, {10, 50, 30, 50}, {30, 50, 50, 50}, {9, 49, 30, 49}, {30, 49, 51, 49}}});
  EXPECT_EQ(record_out_.count, 5);
  EXPECT_EQ(record_out_.edge[0], edges_[1][0]);
  EXPECT_EQ(record_out_.edge[1], right1);
  // The notch group's chain takes both parts, and every size keeps its
  // marks where they were.
  EXPECT_EQ(NotchChain(), (std::vector<int16_t>{edges_[1][0], right1}));
  MarksExpect(all);
}

// The same split taken back by one undo: one bottom edge in each size again.
TEST_F(GradedEditEndToEnd, SplitUndoneInOneStep) {
  const std::map<int16_t, Left> all = Run("edit-split-undo.txt");
  SCOPED_TRACE(Describe(all));
  EXPECT_NE(Find(all, 1, {10, 10, 30, 10}), 0);
  EXPECT_NE(Find(all, 2, {10, 30, 30, 30}), 0);
  EXPECT_NE(Find(all, 3, {10, 50, 50, 50}), 0);
  EXPECT_EQ(Find(all, 1, {20, 10, 30, 10}), 0);
  EXPECT_EQ(record_out_.count, 4);
  EXPECT_EQ(NotchChain(), std::vector<int16_t>{edges_[1][0]});
  MarksExpect(all);
}

// Variant 3 of the graded cut-and-open with two cuts: every size is cut,
// its bottom edge now in three parts, and every element the run made in
// sizes 2 and 3 is a graded copy of an element of size 1.
TEST_F(GradedEditEndToEnd, CutAndOpenWithTwoCutsInEverySize) {
  const int16_t before = cutter_[3];
  const std::map<int16_t, Left> all = Run("edit-cut-open-3.txt");
  SCOPED_TRACE(Describe(all));
  for (int16_t size = 1; size <= 3; ++size) {
    SCOPED_TRACE(size);
    const float y = 10.0f + 20.0f * static_cast<float>(size - 1);
    int bottom = 0, made = 0;
    for (const auto& [n, l] : all) {
      if (l.size != size || l.kind != store::kKindLine) continue;
      if (std::fabs(l.seg.y1 - y) < 0.01f && std::fabs(l.seg.y2 - y) < 0.01f) ++bottom;
      if (n <= before) continue;
      ++made;
      if (size == 1) continue;
      ASSERT_TRUE(all.count(l.master)) << n;
      EXPECT_EQ(all.at(l.master).size, 1) << "element " << n << " is a copy of size 1's";
    }
    EXPECT_EQ(bottom, 3) << "the bottom edge cut twice";
    const float right = (size == 3 ? 50.0f : 30.0f) + 2.0f;
    EXPECT_NE(Find(all, size, {right, y, right, y + 6}), 0) << "the right side moved out by 2";
    EXPECT_GE(made, 2) << "the two cut lines at least";
  }
  // The opened pieces are drawn in the window.
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/opened.png");
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{0, 60, 800, 700})), 1000);
}

// Variant 3 with one cut: the side to open is asked while no point is
// given. Given once, it serves every size: each is cut halfway along its
// guides and its right part moved out by 1. Not given in size 1, size 1
// stays uncut and size 2 asks again; its point serves size 3.
TEST_F(GradedEditEndToEnd, CutAndOpenWithOneCutAsksForTheSideUntilGiven) {
  const struct {
    const char* script;
    bool cut[3];
    size_t asked;
  } cases[] = {
      {"edit-cut-open-one.txt", {true, true, true}, 1},
      {"edit-cut-open-none.txt", {false, true, true}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::map<int16_t, Left> all = Run(c.script);
    SCOPED_TRACE(Describe(all));
    for (int16_t size = 1; size <= 3; ++size) {
      SCOPED_TRACE(size);
      const float y = 10.0f + 20.0f * static_cast<float>(size - 1);
      const float right = size == 3 ? 50.0f : 30.0f, half = size == 3 ? 30.0f : 20.0f;
      if (c.cut[size - 1]) {
        EXPECT_NE(Find(all, size, {10, y, half, y}), 0) << "the bottom edge's left part";
        EXPECT_NE(Find(all, size, {half + 1, y, right + 1, y}), 0) << "its right part moved";
        EXPECT_NE(Find(all, size, {right + 1, y, right + 1, y + 6}), 0) << "the right side moved";
      } else {
        EXPECT_NE(Find(all, size, {10, y, right, y}), 0) << "the bottom edge whole";
        EXPECT_NE(Find(all, size, {right, y, right, y + 6}), 0) << "the right side in place";
      }
    }
    size_t asked = 0;
    for (size_t at = prompts_.find("Click a point on the side to open"); at != std::string::npos;
         at = prompts_.find("Click a point on the side to open", at + 1))
      ++asked;
    EXPECT_EQ(asked, c.asked) << prompts_;
  }
}

// Variant 5: every size's piece separated at its own cutter; the elements
// the run made in sizes 2 and 3 are copies of size 1's, and the separated
// parts of all sizes share one element group.
TEST_F(GradedEditEndToEnd, CutAndSeparateInEverySizeIntoOneGroup) {
  const int16_t before = record_;
  const std::map<int16_t, Left> all = Run("edit-cut-open-5.txt");
  SCOPED_TRACE(Describe(all));
  std::map<int16_t, int> made;
  std::vector<int16_t> groups;
  for (const auto& [n, l] : all) {
    if (n <= before || l.kind != store::kKindLine) continue;
    ++made[l.size];
    if (l.size != 1) {
      ASSERT_TRUE(all.count(l.master)) << n;
      EXPECT_EQ(all.at(l.master).size, 1) << "element " << n << " is a copy of size 1's";
    }
    if (l.group != 0 && std::find(groups.begin(), groups.end(), l.group) == groups.end())
      groups.push_back(l.group);
  }
  for (int16_t size = 1; size <= 3; ++size) EXPECT_GE(made[size], 2) << size;
  EXPECT_EQ(groups.size(), 1u) << "one element group for the parts of every size";
}

// The curve of 7 points over the bottom and right edges: in every size the
// bottom edge becomes the curve and the right edge goes, as does the right
// edge's seam line; the record keeps one entry for both.
TEST_F(GradedEditEndToEnd, CurveOverTwoEdgesInEverySize) {
  const std::map<int16_t, Left> all = Run("edit-curve.txt");
  SCOPED_TRACE(Describe(all));
  for (int16_t size = 1; size <= 3; ++size) {
    SCOPED_TRACE(size);
    const int16_t bottom = edges_[size][0];
    ASSERT_TRUE(all.count(bottom));
    EXPECT_EQ(all.at(bottom).kind, store::kKindCurve);
    EXPECT_FALSE(all.count(edges_[size][1])) << "the right edge is gone";
    EXPECT_FALSE(all.count(lines_[size][1])) << "its seam line is gone";
    EXPECT_TRUE(all.count(lines_[size][0])) << "the bottom seam line stays";
  }
  EXPECT_EQ(record_out_.count, 3);
  EXPECT_EQ(record_out_.edge[0], edges_[1][0]);
  // The notch group moves onto the curve, and its marks are placed again
  // along each size's curve.
  EXPECT_EQ(NotchChain(), std::vector<int16_t>{edges_[1][0]});
  for (int16_t size = 1; size <= 3; ++size) {
    int marks = 0;
    for (const auto& [n, l] : all) marks += l.kind == store::kKindNotchMark && l.size == size;
    EXPECT_EQ(marks, 2) << size;
  }
}

// Two copies of one element in the curve's list: the message (its second
// line, the title its third) and nothing changed.
TEST_F(GradedEditEndToEnd, CurveOverTwoCopiesOfOneElementIsRefused) {
  const std::map<int16_t, Left> all = Run("edit-curve-copies.txt");
  EXPECT_NE(log_.find("Graded edit\tTwo copies of one element are picked."), std::string::npos)
      << log_;
  for (int16_t size = 1; size <= 3; ++size) {
    ASSERT_TRUE(all.count(edges_[size][0])) << size;
    EXPECT_EQ(all.at(edges_[size][0]).kind, store::kKindLine) << size;
  }
  EXPECT_EQ(record_out_.count, 4);
}

// The split by a point given through the point command at the cutter
// step: every size's bottom edge split at the foot of (20,12) on it, each
// size's seam line under the split, the new parts tied to size 1's.
TEST_F(GradedEditEndToEnd, SplitByAPointInEverySize) {
  const std::map<int16_t, Left> all = Run("edit-split-point.txt");
  SCOPED_TRACE(Describe(all));
  const int16_t right1 = Find(all, 1, {20, 10, 30, 10});
  ASSERT_NE(right1, 0);
  EXPECT_EQ(Find(all, 1, {10, 10, 20, 10}), edges_[1][0]);
  SplitExpect(all, right1,
              {{2, {10, 30, 20, 30}, {20, 30, 30, 30}, {9, 29, 20, 29}, {20, 29, 31, 29}},
               {3, {10, 50, 20, 50}, {20, 50, 50, 50}, {9, 49, 20, 49}, {20, 49, 51, 49}}});
  EXPECT_EQ(record_out_.count, 5);
  EXPECT_EQ(NotchChain(), (std::vector<int16_t>{edges_[1][0], right1}));
  MarksExpect(all);
}

// The copies rewritten in place, each run from the window: the element
// keeps its number in every size and lies where the command puts it.
TEST_F(GradedEditEndToEnd, CopiesReshapedInEverySize) {
  const struct {
    const char* script;
    bool cutter;  // the cutter changes, else the right edge
    Seg want[3];  // sizes 1 to 3
  } cases[] = {
      // Every copy's picked (top) end onto the one point.
      {"edit-end-point.txt", false, {{30, 10, 33, 18}, {30, 30, 33, 18}, {50, 50, 33, 18}}},
      // Each onto the top end of its own size's cutter.
      {"edit-end-element.txt", false, {{30, 10, 20, 21}, {30, 30, 20, 41}, {50, 50, 30, 61}}},
      // A quarter turn clockwise about (20,5), the same in every size.
      {"edit-turn-point.txt", true, {{20, 5, 36, 5}, {40, 5, 56, 5}, {60, -5, 76, -5}}},
      // From its own bottom end onto its own bottom edge's left end, along it.
      {"edit-move-turn-elements.txt", true, {{10, 10, 26, 10}, {10, 30, 26, 30}, {10, 50, 26, 50}}},
      // Between its own bottom and top edges.
      {"edit-trim-between.txt", true, {{20, 10, 20, 16}, {20, 30, 20, 36}, {30, 50, 30, 56}}},
      // The picked side below the bottom edge cut off.
      {"edit-trim-cut.txt", true, {{20, 10, 20, 21}, {20, 30, 20, 41}, {30, 50, 30, 61}}},
      // To the corner with the top edge, the picked side kept.
      {"edit-trim-corner.txt", true, {{20, 16, 20, 21}, {20, 36, 20, 41}, {30, 56, 30, 61}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::map<int16_t, Left> all = Run(c.script);
    SCOPED_TRACE(Describe(all));
    for (int16_t size = 1; size <= 3; ++size) {
      SCOPED_TRACE(size);
      const int16_t n = c.cutter ? cutter_[size] : edges_[size][1];
      ASSERT_TRUE(all.count(n)) << "the element keeps its number";
      EXPECT_TRUE(Same(all.at(n).seg, c.want[size - 1]))
          << all.at(n).seg.x1 << "," << all.at(n).seg.y1 << " " << all.at(n).seg.x2 << ","
          << all.at(n).seg.y2;
    }
    if (std::string(c.script) == "edit-trim-corner.txt")
      for (int16_t size = 1; size <= 3; ++size) {
        const float y = 16.0f + 20.0f * static_cast<float>(size - 1);
        const float x = size == 3 ? 30.0f : 20.0f, right = size == 3 ? 50.0f : 30.0f;
        EXPECT_TRUE(Same(all.at(edges_[size][2]).seg, {right, y, x, y})) << "top edge " << size;
      }
  }
}

// Each command of the table above, the split by a point, the curve and the
// cut-and-open variants, taken back by one undo: every size's edges and
// cutter lie whole where they were, the seam record has its four entries
// again, and the notch group is back on the bottom edge with its marks.
TEST_F(GradedEditEndToEnd, EachCommandUndoneInOneStep) {
  for (const char* script :
       {"edit-split-point.txt", "edit-end-point.txt", "edit-end-element.txt", "edit-turn-point.txt",
        "edit-move-turn-elements.txt", "edit-trim-between.txt", "edit-trim-cut.txt",
        "edit-trim-corner.txt", "edit-curve.txt", "edit-cut-open-3.txt", "edit-cut-open-one.txt",
        "edit-cut-open-5.txt"}) {
    SCOPED_TRACE(script);
    const std::map<int16_t, Left> all = Run(script, true);
    SCOPED_TRACE(Describe(all));
    for (int16_t size = 1; size <= 3; ++size) {
      SCOPED_TRACE(size);
      const std::vector<PointF> p = Corners(size);
      for (size_t i = 0; i < 4; ++i) {
        const PointF a = p[i], b = p[(i + 1) % 4];
        EXPECT_NE(Find(all, size, {a.x, a.y, b.x, b.y}), 0) << "edge " << i;
      }
      const float x = size == 3 ? 30.0f : 20.0f, y = p[0].y;
      EXPECT_NE(Find(all, size, {x, y - 5, x, y + 11}), 0) << "the cutter";
    }
    EXPECT_EQ(record_out_.count, 4);
    EXPECT_EQ(NotchChain(), std::vector<int16_t>{edges_[1][0]});
    MarksExpect(all);
  }
}

// The piece of the fixture above and, beside it, in every size: two corner
// pieces (seam edges up from (64,y) and (76,y), hems falling outwards), a
// dart on a seam (legs from (97,y) and (103,y) to (100,y+8)) and a shape
// curve above the piece: in size 1 with a peak 3 high over
// (10,y+12)-(30,y+12), in sizes 2 and 3 copies of other shapes (size 3's
// 30 long and rising 2). y is size 1's 10, then 30 and 50.
class GradedShapesEndToEnd : public GradedEditEndToEnd {
 protected:
  void Extra() override {
    for (int16_t size = 1; size <= 3; ++size) {
      const float y = 10.0f + 20.0f * static_cast<float>(size - 1);
      const auto tie = [&](std::vector<int16_t>& row, Seg s) {
        const size_t k = row.size();
        row.push_back(LineStore(s, size, size == 1 ? -1 : first_[k]));
        if (size == 1) first_.push_back(row.back());
      };
      std::vector<int16_t>& row = extra_[size];
      tie(row, {64, y, 64, y + 6});     // 0: corner 1's seam edge
      tie(row, {64, y, 58, y - 1.5f});  // 1: its hem
      tie(row, {76, y, 76, y + 6});     // 2: corner 2's seam edge
      tie(row, {76, y, 82, y - 1.5f});  // 3: its hem
      tie(row, {90, y, 97, y});         // 4: the seam before the dart
      tie(row, {103, y, 110, y});       // 5: after it
      tie(row, {97, y, 100, y + 8});    // 6: leg 1
      tie(row, {103, y, 100, y + 8});   // 7: leg 2
      const float s = y + 12;
      if (size == 1)
        shape_[1] = gradedtest::CurveStore(
            {{10, s}, {15, s + 2}, {20, s + 3}, {25, s + 2}, {30, s}}, 1, -1);
      else if (size == 2)
        shape_[2] = gradedtest::CurveStore({{10, s}, {20, s - 1}, {30, s}}, 2, shape_[1]);
      else
        shape_[3] = gradedtest::CurveStore({{10, s}, {25, s - 1}, {40, s + 2}}, 3, shape_[1]);
    }
  }
  std::vector<int16_t> first_;
  std::map<int16_t, std::vector<int16_t>> extra_;
  int16_t shape_[4] = {};
};

// The corner shape asked size by size: the hems of a size answered Yes
// become their shares of the fitted curve; a size answered No keeps its
// lines; End stops the run, the sizes after it untouched. Each size is
// shown alone while it is asked.
TEST_F(GradedShapesEndToEnd, CornerAnsweredYesNoAndEnd) {
  const struct {
    const char* script;
    bool shaped[3];
  } cases[] = {
      {"edit-corner-yes-no.txt", {true, false, true}},
      {"edit-corner-end.txt", {true, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::map<int16_t, Left> all = Run(c.script);
    SCOPED_TRACE(Describe(all));
    for (int16_t size = 1; size <= 3; ++size) {
      SCOPED_TRACE(size);
      const std::vector<int16_t>& e = extra_[size];
      for (const size_t hem : {size_t{1}, size_t{3}}) {
        ASSERT_TRUE(all.count(e[hem]));
        EXPECT_EQ(all.at(e[hem]).kind == store::kKindCurve, c.shaped[size - 1]) << "hem " << hem;
      }
    }
    // While size 1 is asked, the view shows size 1 alone: its piece is
    // drawn, size 2's piece above it is not.
    const picturetest::Pixels shot =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/corner-ask.png");
    ASSERT_GT(shot.width, 0);
    // The question box over the view: "Go on?" in dark text on the light
    // face (white text there was invisible), the three buttons below it.
    picturetest::ExpectLikeReference(
        picturetest::Crop(shot, platform::ui::Rect{277, 323, 522, 457}), "choice_box_go_on.png",
        20);
    EXPECT_GT(picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{120, 500, 250, 556})),
              100);
    EXPECT_EQ(picturetest::Drawn(picturetest::Crop(shot, platform::ui::Rect{120, 395, 250, 450})),
              0);
  }
}

// The dart fold in every size: each size's seam on both sides of the dart
// becomes a curve, the legs stay lines to the dart point, and no element
// of another kind is made.
TEST_F(GradedShapesEndToEnd, DartFoldInEverySize) {
  const std::map<int16_t, Left> all = Run("edit-dart-fold.txt");
  SCOPED_TRACE(Describe(all));
  for (int16_t size = 1; size <= 3; ++size) {
    SCOPED_TRACE(size);
    const std::vector<int16_t>& e = extra_[size];
    const float y = 10.0f + 20.0f * static_cast<float>(size - 1);
    for (const size_t seam : {size_t{4}, size_t{5}}) {
      ASSERT_TRUE(all.count(e[seam]));
      EXPECT_EQ(all.at(e[seam]).kind, store::kKindCurve) << "seam " << seam;
    }
    for (const size_t leg : {size_t{6}, size_t{7}}) {
      ASSERT_TRUE(all.count(e[leg]));
      const Seg l = all.at(e[leg]).seg;
      EXPECT_TRUE((std::fabs(l.x2 - 100) < 0.01f && std::fabs(l.y2 - (y + 8)) < 0.01f) ||
                  (std::fabs(l.x1 - 100) < 0.01f && std::fabs(l.y1 - (y + 8)) < 0.01f))
          << "leg " << leg << " still reaches the dart point";
    }
  }
}

// The shape of size 1's curve (a peak 3 high over 20 units) carried onto
// the copies of sizes 2 and 3 between their own ends. Size 2's copy spans
// the same 20 units 20 higher, so in every mode it is size 1's shape moved
// up by 20: its highest point 3 above its level ends. Size 3's, from
// (10,62) to (40,64), is then size 2's point for point scaled by |c1 c2| /
// 20 and turned onto c1 c2 in mode 1, and stretched 1.5 times along x (y
// kept: size 1's ends lie level) from (10,62) in mode 3; in mode 2 it runs
// between its own ends.
TEST_F(GradedShapesEndToEnd, ShapeCarriedOntoTheCopies) {
  const float scale = std::hypot(30.0f, 2.0f) / 20.0f, turn = std::atan2(2.0f, 30.0f);
  for (const int mode : {1, 2, 3}) {
    const std::string script = "edit-shape-" + std::to_string(mode) + ".txt";
    SCOPED_TRACE(script);
    const std::map<int16_t, Left> all = Run(script);
    SCOPED_TRACE(Describe(all));
    ASSERT_TRUE(all.count(shape_[2]) && all.count(shape_[3]));
    const std::vector<PointF>& two = all.at(shape_[2]).points;
    const std::vector<PointF>& three = all.at(shape_[3]).points;
    ASSERT_GE(two.size(), 5u);
    ASSERT_EQ(three.size(), two.size());
    std::ostringstream pts;
    for (size_t i = 0; i < two.size(); ++i)
      pts << two[i].x << "," << two[i].y << " / " << three[i].x << "," << three[i].y << "\n";
    SCOPED_TRACE(pts.str());
    EXPECT_NEAR(two.front().x, 10, 0.01f);
    EXPECT_NEAR(two.front().y, 42, 0.01f);
    EXPECT_NEAR(two.back().x, 30, 0.01f);
    EXPECT_NEAR(two.back().y, 42, 0.01f);
    float top = 0;
    for (const PointF p : two) top = std::max(top, p.y - 42);
    EXPECT_NEAR(top, 3, 0.1f) << "size 1's peak";
    for (size_t i = 0; i < two.size(); ++i) {
      const float dx = two[i].x - 10, dy = two[i].y - 42;
      PointF want = three[i];
      if (mode == 1)
        want = {10 + scale * (dx * std::cos(turn) - dy * std::sin(turn)),
                62 + scale * (dx * std::sin(turn) + dy * std::cos(turn))};
      else if (mode == 3)
        want = {10 + 1.5f * dx, 62 + dy};
      else if (i == 0)
        want = {10, 62};
      else if (i + 1 == two.size())
        want = {40, 64};
      EXPECT_NEAR(three[i].x, want.x, 0.01f) << i;
      EXPECT_NEAR(three[i].y, want.y, 0.01f) << i;
    }
  }
}

// The corner, the dart fold and the shape carried, each taken back by one
// undo: every size's hems and seam stretches are lines again and the
// copies' curves keep their own points.
TEST_F(GradedShapesEndToEnd, EachCommandUndoneInOneStep) {
  for (const char* script : {"edit-corner-yes-no.txt", "edit-dart-fold.txt", "edit-shape-1.txt"}) {
    SCOPED_TRACE(script);
    const std::map<int16_t, Left> all = Run(script, true);
    SCOPED_TRACE(Describe(all));
    for (int16_t size = 1; size <= 3; ++size) {
      SCOPED_TRACE(size);
      for (const int16_t n : extra_[size]) {
        ASSERT_TRUE(all.count(n)) << n;
        EXPECT_EQ(all.at(n).kind, store::kKindLine) << n;
      }
    }
    ASSERT_TRUE(all.count(shape_[2]) && all.count(shape_[3]));
    EXPECT_EQ(all.at(shape_[2]).points.size(), 3u);
    EXPECT_EQ(all.at(shape_[3]).points.size(), 3u);
  }
}

}  // namespace
}  // namespace graded_edit_e2e_cases
}  // namespace shell
