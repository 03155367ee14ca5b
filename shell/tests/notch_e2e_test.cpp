// End-to-end runs of the notch commands of the tools page: a pattern with a
// three-line seam in size 1 and its graded copies in sizes 2 to 5 (each
// lengthened and set to the right of the one before) is opened from the
// command line; the scripts of notches/tests/e2e pick the seam at measured
// pixels (the pattern's view: about 5.28 pixels a unit, (5,10) at
// (105,544)), answer the notch form with the values of a "ctemajs1.par" the test writes, and quit
// without saving. The work file left behind is read with the store library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "macros/variables/pattern_variables.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_create.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_record.h"
#include "notches/notch_mark.h"
#include "shell/commands/command_table.h"
#include "shell/screens/size_bar.h"
#include "shell/tests/pattern_make.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace notch_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "notches" / "tests" / "e2e";

// The base seam and the shift and stretch of its copies.
const geometry::PointF kSeam[4] = {{5, 10}, {25, 10}, {25, 18}, {19, 26}};
geometry::PointF InSize(geometry::PointF p, int size) {
  const float f = 1.0f + 0.05f * static_cast<float>(size - 1);
  return geometry::PointF{
      kSeam[0].x + f * (p.x - kSeam[0].x) + 22.0f * static_cast<float>(size - 1),
      kSeam[0].y + f * (p.y - kSeam[0].y)};
}

using notchwork::Element;

class NotchEndToEnd : public programrun::ProgramRunTest {
 protected:
  NotchEndToEnd() : ProgramRunTest("notch") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    runtime_ = folders_.runtime;
    PatternMake();
  }

  // home/patterns/seam.pan: the seam in size 1, its copies in sizes 2..5
  // (master field: the base line), two lines across the base seam's first
  // line at x = 15 and 19 (lengths 10 and 14 along the seam).
  void PatternMake(bool groups = false) {
    ASSERT_TRUE(
        patterntest::InProcessPatternBegin(home_ + (groups ? "/make-groups" : "/make"), home_));
    auto line = [](geometry::PointF a, geometry::PointF b, int16_t size, int16_t master) {
      store::ElementScratchBuffers sc;
      sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
      const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
      int16_t n = 0;
      EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
      if (master != 0)
        store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
      return n;
    };
    int16_t base[3] = {};
    for (int size = 1; size <= 5; ++size)
      for (int i = 0; i < 3; ++i) {
        const int16_t n = line(InSize(kSeam[i], size), InSize(kSeam[i + 1], size),
                               static_cast<int16_t>(size), size == 1 ? int16_t{0} : base[i]);
        if (size == 1) base[i] = n;
      }
    line({15, 6}, {15, 14}, 1, 0);
    line({19, 6}, {19, 14}, 1, 0);
    if (groups) GroupsAdd(line);
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(home_, "seam", previous_);
  }

  // Five slanted seams in size 1 and their copies in size 2, each with a
  // group: head shape k, head size (k mod 3) + 1, subtype (k mod 3) + 1.
  template <typename LineMaker>
  void GroupsAdd(LineMaker line) {
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    for (int k = 0; k < 5; ++k) {
      const float y = 36.0f + 9.0f * static_cast<float>(k);
      const int16_t base = line({5, y}, {45, y + 6}, 1, 0);
      line({62, y}, {106, y + 7}, 2, base);
      notches::NotchFormValues v;
      v.floats[1] = 6;
      v.floats[2] = 10;
      v.floats[3] = 10;
      v.floats[5] = 8;
      v.floats[8] = 1.0f;
      v.floats[9] = 1.5f;
      v.shorts[0] = static_cast<int16_t>(k % 3 + 1);
      v.shorts[1] = static_cast<int16_t>(k);
      v.shorts[3] = v.shorts[4] = v.shorts[5] = 1;
      v.shorts[6] = static_cast<int16_t>(k % 3 + 1);
      const store::ValueHandle chain = geometry::ElementRefValueMake(1, 0, base, 6, y + 0.15f);
      ASSERT_GT(notches::NotchSeamGroupMake(chain, geometry::PointValueMake(20, y - 4), v), 0);
    }
    store::ValueHeapControl(store::kHeapClose);
  }

  // The notch form's saved values: spacings, strokes 0.3 and 0.5, head size
  // 2, shape 1, follow mode 2, mark code 6, option 1, subtype 1.
  void SeamFormWrite(const float spacings[5]) {
    fs::create_directories(programrun::SettingsFolderOf(home_));
    fs::current_path(programrun::SettingsFolderOf(home_));
    float f[10] = {0,           spacings[0], spacings[1], spacings[2], spacings[3],
                   spacings[4], 0,           0,           0.3f,        0.5f};
    int16_t s[7] = {2, 1, 0, 2, 6, 1, 1};
    ASSERT_EQ(store::ParFileReadWrite(2, "ctemajs1.par", f, 10, nullptr, 0, 0, s, 7), 0);
    float g[3] = {0.5f, 0.2f, 0.4f};
    int16_t h[2] = {1, 1};
    ASSERT_EQ(store::ParFileReadWrite(2, "ctemajr2.par", g, 3, nullptr, 0, 0, h, 2), 0);
    fs::current_path(previous_);
  }

  // Runs the script; with `undo`, one undo command before its quit.
  int Run(const std::string& script, bool undo = false) {
    std::string text = programrun::ScriptTextRead(kScripts / script);
    const size_t close = text.rfind("\nclose\n");
    if (undo && close != std::string::npos) text.insert(close + 1, "chars u\nkey ENTER\n");
    return ScriptTextRun(script, text, {home_ + "/patterns/seam.pan"}, 90).exitCode;
  }

  std::vector<Element> WorkElements() { return notchwork::WorkElements(home_); }

  static std::vector<Element> OfKind(const std::vector<Element>& all, int16_t kind) {
    std::vector<Element> out;
    for (const Element& e : all)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  static notches::NotchMarkBody Body(const Element& e) { return notchwork::Body(e); }

  std::string home_, runtime_;
};

TEST_F(NotchEndToEnd, NotchOnSeamStoresTheGroupInEverySize) {
  const float spacings[5] = {5, 3, 0, 2, 4};
  SeamFormWrite(spacings);
  ASSERT_EQ(Run("notch_on_seam.txt"), 0);
  // The form as it opened, its values read from the settings file, and the
  // window once OK closed it: the form gone, the notches drawn on the seam.
  for (const char* picture : {"notch_form.png", "notch_placed.png"}) {
    SCOPED_TRACE(picture);
    const picturetest::Pixels shot =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/" + picture);
    const picturetest::Pixels views = picturetest::Crop(shot, platform::ui::Rect{0, 60, 800, 700});
    EXPECT_GT(picturetest::Drawn(views), 1000);
    picturetest::ExpectLikeReference(views, picture, 200);
  }
  const std::vector<Element> all = WorkElements();
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].blocks, 1);
  notches::NotchDefBlock b;
  notches::NotchDefBlockDecode(records[0].data.data(), b);
  EXPECT_EQ(b.blockCount, 1);
  EXPECT_EQ(b.chainCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b.direction[i], 1) << i;
  ASSERT_EQ(b.forwardCount, 2);
  ASSERT_EQ(b.backwardCount, 2);
  EXPECT_FLOAT_EQ(b.forwardSpacing[0], 5);
  EXPECT_FLOAT_EQ(b.forwardSpacing[1], 3);
  EXPECT_FLOAT_EQ(b.backwardSpacing[0], 4);
  EXPECT_FLOAT_EQ(b.backwardSpacing[1], 2);
  EXPECT_EQ(b.markCode, 6);
  EXPECT_EQ(b.followMode, 2);
  const std::vector<Element> marks = OfKind(all, notches::kNotchMarkKind);
  ASSERT_EQ(marks.size(), 20u);
  const int16_t masters[4] = {b.forward[0], b.forward[1], b.backward[0], b.backward[1]};
  for (int16_t m : masters) {
    SCOPED_TRACE(m);
    int found = 0;
    for (const Element& e : marks) {
      if (e.number == m) {
        EXPECT_EQ(e.ownerCode, 33);
        EXPECT_EQ(e.owner, records[0].number);
        EXPECT_EQ(e.master, m);
        EXPECT_EQ(e.size, 1);
        ++found;
      } else if (e.master == m) {
        EXPECT_EQ(e.owner, 0);
        EXPECT_GE(e.size, 2);
        EXPECT_LE(e.size, 5);
        EXPECT_FLOAT_EQ(Body(e).ease, 0);
        ++found;
      }
    }
    EXPECT_EQ(found, 5);
  }
  // The first forward master at 5 along the seam, its size-3 copy at 5
  // along the copy.
  for (const Element& e : marks) {
    if (e.number == masters[0]) {
      EXPECT_NEAR(Body(e).seam.x, 10, 1e-3);
      EXPECT_NEAR(Body(e).seam.y, 10, 1e-3);
    }
    if (e.master == masters[0] && e.size == 3) {
      EXPECT_NEAR(Body(e).seam.x, InSize(kSeam[0], 3).x + 5, 1e-3);
      EXPECT_NEAR(Body(e).seam.y, 10, 1e-3);
    }
  }
}

TEST_F(NotchEndToEnd, NotchBetweenLinesStoresOneMarkAndNoRecord) {
  const float spacings[5] = {5, 3, 0, 2, 4};
  SeamFormWrite(spacings);
  ASSERT_EQ(Run("notch_between_lines.txt"), 0);
  const std::vector<Element> all = WorkElements();
  EXPECT_TRUE(OfKind(all, notches::kNotchDefKind).empty());
  const std::vector<Element> marks = OfKind(all, notches::kNotchMarkKind);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(Body(marks[0]).seam.x, kSeam[0].x + 12.5, 1e-3);
  EXPECT_NEAR(Body(marks[0]).seam.y, 10, 1e-3);
  EXPECT_EQ(Body(marks[0]).markCode, 1);
}

// Groups with every head shape, the three head sizes and subtypes 1 to 3 in
// sizes 1 and 2, as the opened pattern shows them.
TEST_F(NotchEndToEnd, GroupsShowTheirHeadsInBothSizes) {
  PatternMake(true);
  const std::string path = home_ + "/show.txt";
  std::ofstream(path) << "wait 300\nshot groups.png\nclose\nbox NO\n";
  const programrun::RunOutput out =
      programrun::ProgramRun(home_, runtime_, path, {home_ + "/patterns/seam.pan"}, 90);
  ASSERT_EQ(out.exitCode, 0) << out.errors;
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/groups.png");
  const picturetest::Pixels area = picturetest::Crop(shot, platform::ui::Rect{8, 150, 660, 440});
  EXPECT_GT(picturetest::Drawn(area), 1000);
  picturetest::ExpectLikeReference(area, "notch_groups.png", 200);
}

// The notch form of "nos" left other ways than its OK button: the right
// button goes on like OK and places the group; the Cancel button and the
// Escape key leave nothing.
TEST_F(NotchEndToEnd, TheNotchFormGoesOnWithTheRightButtonAndCancelsOnCancelOrEscape) {
  const float spacings[5] = {5, 3, 0, 2, 4};
  SeamFormWrite(spacings);
  const std::string script = programrun::ScriptTextRead(kScripts / "notch_on_seam.txt");
  const std::string ok = "click L 100 571\n";
  ASSERT_NE(script.find(ok), std::string::npos);
  const struct {
    const char* name;
    const char* answer;
    size_t groups;
  } cases[] = {
      {"right.txt", "click R 400 400\n", 1},
      {"cancel.txt", "click L 208 571\n", 0},
      {"escape.txt", "key ESC\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = script;
    text.replace(text.find(ok), ok.size(), c.answer);
    ScriptTextRun(c.name, text, {home_ + "/patterns/seam.pan"}, 90);
    const std::vector<Element> all = WorkElements();
    EXPECT_EQ(OfKind(all, notches::kNotchDefKind).size(), c.groups);
    EXPECT_EQ(OfKind(all, notches::kNotchMarkKind).empty(), c.groups == 0);
  }
}

TEST_F(NotchEndToEnd, UndoingTheCreationLeavesNoRecordOrMark) {
  const float spacings[5] = {5, 3, 0, 2, 4};
  SeamFormWrite(spacings);
  ASSERT_EQ(Run("notch_on_seam.txt", true), 0);
  const std::vector<Element> all = WorkElements();
  EXPECT_TRUE(OfKind(all, notches::kNotchDefKind).empty());
  EXPECT_TRUE(OfKind(all, notches::kNotchMarkKind).empty());
  EXPECT_EQ(OfKind(all, store::kKindLine).size(), 17u);
}

}  // namespace
}  // namespace notch_e2e_cases
}  // namespace shell
