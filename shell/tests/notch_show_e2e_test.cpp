// End-to-end runs of the notch display commands: a pattern with three notch
// groups on two-line seams in size 1 and their copies in sizes 2 and 3 (set
// 40 units to the right per size), the size-3 copy of the first group's
// forward mark moved off its seam, a line to align a mark with (in every
// size) and 31 small pieces with seam-allowance records. The scripts of
// notches/tests/e2e click at measured pixels (the view shows (-5, -5) to
// (126, 84): world (x, y) lies at about pixel (78.5 + 5.3 x, 593.5 - 5.25 y)).
// The work file left behind is read with the store library; the pictures
// are compared with reviewed references in notches/tests/data.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_create.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "shell/commands/command_table.h"
#include "shell/tests/pattern_make.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace notch_show_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kNotches =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "notches" / "tests";

constexpr float kSizeShift = 40;
float SeamY(int group) { return 50.0f + 10.0f * static_cast<float>(group); }

using notchwork::Element;

class NotchShowEndToEnd : public programrun::ProgramRunTest {
 protected:
  NotchShowEndToEnd() : ProgramRunTest("notchshow") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    runtime_ = folders_.runtime;
    PatternMake();
  }

  static int16_t Line(geometry::PointF a, geometry::PointF b, int16_t size, int16_t master) {
    const int16_t n = notchwork::SizeLineStore(a, b, size);
    if (master != 0) seams::EntryOwnerWrite(n, -1, -1, master < 0 ? n : master);
    return n;
  }
  // A line in size 1 and its copies in sizes 2 and 3.
  static int16_t Graded(geometry::PointF a, geometry::PointF b) {
    const int16_t base = Line(a, b, 1, -1);
    for (int16_t s = 2; s <= 3; ++s) {
      const float dx = kSizeShift * static_cast<float>(s - 1);
      Line({a.x + dx, a.y}, {b.x + dx, b.y}, s, base);
    }
    return base;
  }

  // home/patterns/show.pan.
  void PatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::DrawAttrsCurrent().size = 1;
    for (int g = 0; g < 3; ++g) {
      const float y = SeamY(g);
      const int16_t first = Graded({5, y}, {25, y});
      const int16_t second = Graded({25, y}, {25, y + 6});
      notches::NotchFormValues v;
      v.floats[1] = 6;
      v.floats[5] = 3;
      v.floats[8] = 1.0f;
      v.floats[9] = 1.5f;
      v.shorts[0] = 1;
      v.shorts[3] = 1;
      v.shorts[4] = 1;
      v.shorts[5] = 1;
      v.shorts[6] = 1;
      notches::NotchFormSumsCompute(v);
      store::ValueHandle chain = store::ValueListAppend(
          store::ValueEmpty(), geometry::ElementRefValueMake(1, 0, first, 6, y));
      chain = store::ValueListAppend(chain, geometry::ElementRefValueMake(1, 0, second, 25, y + 1));
      ASSERT_GT(notches::NotchSeamGroupMake(chain, geometry::PointValueMake(15, y - 4), v), 0);
    }
    // The size-3 copy of the first group's forward mark, 3 units up.
    notches::NotchRecord r;
    ASSERT_TRUE(notches::NotchRecordRead(RecordNumbers()[0], r));
    const int16_t moved = notches::NotchCopyInSize(r.blocks[0].forward[0], 3);
    notches::NotchMarkBody body;
    ASSERT_TRUE(notches::NotchMarkRead(moved, body));
    body.endA.y += 3, body.endB.y += 3, body.seam.y += 3;
    ASSERT_EQ(notches::NotchMarkRewrite(moved, body), 0);
    // The line the first group's forward mark (at (11, 50)) is aligned with.
    Graded({8, 44}, {11, 50});
    PiecesMake();
    patterntest::StartViewSet(-5, -5, 126, 84);
    files::PatternInfo().sizeTableNumber = 1;
    ASSERT_EQ(files::PatternFileSave((home_ + "/patterns").c_str(), "show"), 0);
    ASSERT_EQ(
        files::PatternInfoAccess(files::kInfoWrite, (home_ + "/patterns").c_str(), "show", nullptr),
        0);
    store::ValueHeapControl(store::kHeapClose);
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", store::kSystemWorkStem);
    store::WorkFilesReset();
    CommandTableReset();
    fs::current_path(previous_);
  }

  // 31 squares of 2 units in two rows along the bottom, each with its seam
  // lines half a unit outside and its record.
  static void PiecesMake() {
    for (int i = 0; i < 31; ++i) {
      const float x = 2.0f + 7.5f * static_cast<float>(i % 16), y = i < 16 ? 2.0f : 10.0f;
      const geometry::PointF c[4] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
      const geometry::PointF o[4] = {
          {x - 0.5f, y - 0.5f}, {x + 2.5f, y - 0.5f}, {x + 2.5f, y + 2.5f}, {x - 0.5f, y + 2.5f}};
      seams::SeamAllowanceRecord& rec = seams::SeamWork().record;
      rec.Clear();
      rec.size = 1;
      rec.colour = 3;
      rec.count = 4;
      for (int k = 0; k < 4; ++k) {
        rec.edge[k] = Line(c[k], c[(k + 1) % 4], 1, -1);
        rec.seamLine[k] = Line(o[k], o[(k + 1) % 4], 1, -1);
        rec.direction[k] = 1;
        rec.width[k][0] = rec.width[k][1] = 0.5f;
      }
      ASSERT_GT(seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record), 0);
    }
  }

  static std::vector<int16_t> RecordNumbers() {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= notches::NotchElementCount(); ++n) {
      notches::NotchEntry k;
      if (notches::NotchEntryRead(n, k) && k.kind == notches::kNotchDefKind) out.push_back(n);
    }
    return out;
  }

  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::ScriptTextRead(kNotches / "e2e" / script);
    return ScriptTextRun(script, text, {home_ + "/patterns/show.pan"}, 120);
  }

  std::vector<Element> WorkElements() { return notchwork::WorkElements(home_); }
  static notches::NotchMarkBody Body(const Element& e) { return notchwork::Body(e); }
  static std::vector<notches::NotchDefBlock> Blocks(const std::vector<Element>& all) {
    std::vector<notches::NotchDefBlock> out;
    for (const Element& e : all)
      if (e.kind == notches::kNotchDefKind) {
        notches::NotchDefBlock b;
        notches::NotchDefBlockDecode(e.data.data(), b);
        out.push_back(b);
      }
    return out;
  }
  // The picture the run saved as `name`, cropped to the view (or `area`).
  picturetest::Pixels Shot(const std::string& name,
                           const platform::ui::Rect& area = platform::ui::Rect{8, 120, 700, 600}) {
    const picturetest::Pixels shot =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/" + name);
    return picturetest::Crop(shot, area);
  }
  static int Differing(const picturetest::Pixels& a, const picturetest::Pixels& b) {
    int n = 0;
    for (size_t i = 0; i < a.at.size() && i < b.at.size(); ++i) n += a.at[i] != b.at[i];
    return n;
  }
  static void ExpectLikeNotchReference(const picturetest::Pixels& crop, const std::string& name) {
    picturetest::ExpectLikeReference(crop, "../../../notches/tests/data/" + name, 200);
  }

  std::string home_, runtime_;
};

TEST_F(NotchShowEndToEnd, AlignNotchTurnsTheMarkInEverySizeToFollowTheLine) {
  Run("align_notch.txt");
  const std::vector<Element> all = WorkElements();
  const std::vector<notches::NotchDefBlock> blocks = Blocks(all);
  ASSERT_EQ(blocks.size(), 3u);
  const int16_t master = blocks[0].forward[0];
  // The line runs from (8, 44) to (11, 50): its direction beyond the seam
  // point is atan2(6, 3); the strokes stood square to the seam (90 or -90
  // degrees), so the turn is that direction minus 90.
  const double follow = std::atan2(6.0, 3.0) * 180.0 / M_PI;
  int turned = 0;
  for (const Element& e : all) {
    if (e.kind != notches::kNotchMarkKind || (e.number != master && e.master != master)) continue;
    SCOPED_TRACE(e.size);
    const notches::NotchMarkBody b = Body(e);
    EXPECT_NEAR(b.angle, follow - 90.0, 0.01);
    const double stroke = std::atan2(b.endB.y - b.seam.y, b.endB.x - b.seam.x) * 180.0 / M_PI;
    const double other = std::atan2(b.endA.y - b.seam.y, b.endA.x - b.seam.x) * 180.0 / M_PI;
    EXPECT_TRUE(std::fabs(std::remainder(stroke - follow, 360.0)) < 0.01 ||
                std::fabs(std::remainder(other - follow, 360.0)) < 0.01)
        << stroke << " " << other;
    ++turned;
  }
  EXPECT_EQ(turned, 3);
}

TEST_F(NotchShowEndToEnd, NotchFollowModeFlipsEveryBlockOfTheGroupOnce) {
  Run("notch_follow_mode.txt");
  const std::vector<notches::NotchDefBlock> blocks = Blocks(WorkElements());
  ASSERT_EQ(blocks.size(), 3u);
  // Two marks of the second group picked: toggled once, from 1 to 2.
  EXPECT_EQ(blocks[0].followMode, 1);
  EXPECT_EQ(blocks[1].followMode, 2);
  EXPECT_EQ(blocks[2].followMode, 1);
}

TEST_F(NotchShowEndToEnd, MarkDisplayShowsTheGroupsAndFivePressesReturnToNone) {
  Run("mark_display.txt");
  const picturetest::Pixels before = Shot("before.png");
  const picturetest::Pixels mode3 = Shot("mode3.png");
  const picturetest::Pixels after = Shot("after5.png");
  ASSERT_GT(picturetest::Drawn(before), 1000);
  EXPECT_EQ(before.at, after.at) << "the fifth press shows no marks";
  EXPECT_NE(before.at, mode3.at);
  ExpectLikeNotchReference(mode3, "mark_mode3.png");
}

TEST_F(NotchShowEndToEnd, TheListZoomsToEachGroupAndTheAreaBeforeGivesTheViewBack) {
  Run("notch_list.txt");
  const picturetest::Pixels before = Shot("before.png");
  const picturetest::Pixels listed = Shot("list.png");
  const picturetest::Pixels back = Shot("back.png");
  EXPECT_GT(Differing(before, listed), 1000);
  // The box kept comes back through the view fit: a pixel here or there.
  EXPECT_LE(Differing(before, back), 200) << "the area \"before\" is the view the user had";
  ExpectLikeNotchReference(listed, "notch_list.png");
}

TEST_F(NotchShowEndToEnd, TheCheckListPagesThroughTheThirtyOneRecords) {
  Run("seam_check_list.txt");
  // The dialog at the window's right edge.
  const platform::ui::Rect dialog{570, 15, 790, 615};
  const picturetest::Pixels first = Shot("page1.png", dialog);
  const picturetest::Pixels second = Shot("page2.png", dialog);
  const picturetest::Pixels row25 = Shot("row25.png", dialog);
  const picturetest::Pixels again = Shot("page2again.png", dialog);
  const picturetest::Pixels closed = Shot("closed.png", dialog);
  ASSERT_FALSE(closed.at.empty()) << "the run went through every click";
  EXPECT_GT(Differing(first, second), 1000) << "page 2 holds one row";
  EXPECT_GT(Differing(first, row25), 50) << "row 25 chosen";
  // Forward from row 25 to the page of one record chooses its row 1.
  EXPECT_EQ(Differing(second, again), 0);
  EXPECT_GT(Differing(again, closed), 1000) << "closed";
}

}  // namespace
}  // namespace notch_show_e2e_cases
}  // namespace shell
