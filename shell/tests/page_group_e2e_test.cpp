// End-to-end runs of the View menu's commands: each script of
// shell/tests/e2e/page2-*.txt draws lines by typed coordinates, runs one
// command by its typed name with picks at measured pixels (5.99 pixels a
// unit, the origin at (38,624)) and quits without saving. The work file it
// leaves is read with the store library; where the command changes element
// attributes, the same script with "u" before the quit must leave them as
// drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "display/views/view_state.h"
#include "platform/tests/picture_compare.h"
#include "shell/commands/command_table.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/par_file.h"
#include "store/files/work_file.h"

namespace shell {
namespace page_group_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

struct Line {
  int16_t number = 0;
  float y = 0;  // of its start
  int16_t attrs[store::kAttrCount] = {};
};

// The attribute of the line that starts at that y.
int16_t At(const std::vector<Line>& lines, float y, int attr) {
  for (const Line& l : lines)
    if (std::fabs(l.y - y) < 0.01f) return l.attrs[attr];
  ADD_FAILURE() << "no line at y " << y;
  return -1;
}

class PageGroupEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    folders_.Make("p2");
    previous_ = fs::current_path();
  }
  void TearDown() override {
    store::WorkFilesReset();
    CommandTableReset();
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    if (!HasFailure()) folders_.Remove();
  }

  int Run(const std::string& script, bool undo) {
    const std::string text = programrun::ScriptWithUndos(kScripts / script, undo ? 1 : 0);
    const std::string path = folders_.home + "/" + script;
    std::ofstream(path) << text;
    const programrun::RunOutput out =
        programrun::ProgramRun(folders_.home, folders_.runtime, path, {}, 60);
    if (out.exitCode != 0)
      ADD_FAILURE() << script << " exit " << out.exitCode << "\n" << out.errors;
    return out.exitCode;
  }

  std::vector<Line> Lines() {
    std::vector<Line> out;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return out;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          kind != store::kKindLine)
        continue;
      Line l;
      l.number = n;
      l.y = sc.rec[1];
      std::copy(sc.attrs, sc.attrs + store::kAttrCount, l.attrs);
      out.push_back(l);
    }
    programrun::WorkFileLeftClose(folders_.home);
    return out;
  }

  programrun::TestFolders folders_;
  fs::path previous_;
};

struct AttrCase {
  const char* script;
  bool undone;  // also run with the change undone
  std::function<void(const std::vector<Line>&)> changed;
};

class PageGroupRun : public PageGroupEndToEnd, public ::testing::WithParamInterface<AttrCase> {};

TEST_P(PageGroupRun, ChangesTheLinesAndUndoTakesItBack) {
  const AttrCase& c = GetParam();
  ASSERT_EQ(Run(c.script, false), 0);
  c.changed(Lines());
  if (!c.undone) return;
  TearDown();
  SetUp();
  ASSERT_EQ(Run(c.script, true), 0);
  const std::vector<Line> lines = Lines();
  ASSERT_FALSE(lines.empty());
  // One undo takes back the last command's change to every line.
  for (const Line& l : lines) EXPECT_EQ(l.attrs[store::kAttrColour], 7) << l.number;
}

const AttrCase kCases[] = {
    {"page2-element_colour.txt", true,
     [](const std::vector<Line>& l) {
       ASSERT_EQ(l.size(), 2u);
       EXPECT_EQ(At(l, 0, store::kAttrColour), 3);
       EXPECT_EQ(At(l, 10, store::kAttrColour), 3);
     }},
    {"page2-element_style_width.txt", false,
     [](const std::vector<Line>& l) {
       EXPECT_EQ(At(l, 0, store::kAttrLineKind), 2);
       EXPECT_EQ(At(l, 0, store::kAttrLineWidth), 3);
       EXPECT_EQ(At(l, 10, store::kAttrLineKind), 1);
       EXPECT_EQ(At(l, 10, store::kAttrLineWidth), 0);
     }},
    {"page2-group_number.txt", false,
     [](const std::vector<Line>& l) {
       EXPECT_EQ(At(l, 0, store::kAttrGroup), 5);
       EXPECT_EQ(At(l, 10, store::kAttrGroup), 5);
     }},
    {"page2-group_edit.txt", false,
     [](const std::vector<Line>& l) {
       const int16_t g = At(l, 10, store::kAttrGroup);
       EXPECT_NE(g, 0);
       EXPECT_EQ(At(l, 20, store::kAttrGroup), g);
       EXPECT_EQ(At(l, 0, store::kAttrGroup), 0);
     }},
    {"page2-group_edit_nothing.txt", false,
     [](const std::vector<Line>& l) {
       EXPECT_EQ(At(l, 0, store::kAttrGroup), 0);
       EXPECT_EQ(At(l, 10, store::kAttrGroup), 0);
     }},
    {"page2-current_attributes.txt", false,
     [](const std::vector<Line>& l) {
       ASSERT_EQ(l.size(), 1u);
       EXPECT_EQ(At(l, 0, store::kAttrColour), 4);
       EXPECT_EQ(At(l, 0, store::kAttrLineKind), 3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Page2, PageGroupRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AttrCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(6, name.size() - 10);
                           for (char& ch : name)
                             if (ch == '-' || ch == '.') ch = '_';
                           return name;
                         });

TEST_F(PageGroupEndToEnd, CalibrationWritesTheRealSizeFile) {
  ASSERT_EQ(Run("page2-calibrate.txt", false), 0);
  const std::string path = programrun::SettingsFolderOf(folders_.home) + "/$$real.par";
  ASSERT_TRUE(fs::exists(path));
  float factor = 0;
  ASSERT_EQ(store::ParFileReadWrite(1, path.c_str(), &factor, 1, nullptr, 0, 0, nullptr, 0), 0);
  // 100 typed for 20 units at 5.99 pixels a unit: 100 / 20 x (1 / 5.99) / 2.
  EXPECT_NEAR(factor, 2.5f / 5.99f, 0.01f);
}

// The view windows and their grid as the work file keeps them at the end.
TEST_F(PageGroupEndToEnd, LayoutAndGridAreKeptInTheViewBlock) {
  ASSERT_EQ(Run("page2-views.txt", false), 0);
  display::ViewTableReset();
  store::ViewStateCodecSet({display::ViewStatePack, display::ViewStateUnpack});
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  EXPECT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
  programrun::WorkFileLeftClose(folders_.home);
  store::ViewStateCodecSet({});
  const display::ViewTable& t = display::ViewTableCurrent();
  EXPECT_EQ(t.viewCount, 2);
  // The left window (the first of layout 2) has the square grid of lines.
  int16_t left = 1;
  for (int16_t w = 1; w <= t.viewCount; ++w)
    if (t.rect[display::ViewSlotOf(w)].left < t.rect[display::ViewSlotOf(left)].left) left = w;
  const int16_t slot = display::ViewSlotOf(left);
  EXPECT_FLOAT_EQ(t.gridStep[slot].x, 4);
  EXPECT_FLOAT_EQ(t.gridStep[slot].y, 4);
  EXPECT_EQ(t.gridMode[slot], 3);
  display::ViewTableReset();
}

// F7 asks for a margin factor, and Enter alone fits the drawing without one:
// the line of 10 that took 60 pixels of the view spans most of it.
TEST_F(PageGroupEndToEnd, F7AndEnterAloneFitTheDrawingIntoTheView) {
  ASSERT_EQ(Run("page2-fit_enter.txt", false), 0);
  const ui::Rect view{40, 100, 700, 690};
  const int drawn = picturetest::Drawn(picturetest::Crop(
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/drawn.png"), view));
  const int fitted = picturetest::Drawn(picturetest::Crop(
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/fitted.png"), view));
  ASSERT_GT(drawn, 0);
  EXPECT_GT(fitted, drawn + 300) << "the line drawn longer";
  display::ViewTableReset();
  store::ViewStateCodecSet({display::ViewStatePack, display::ViewStateUnpack});
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  EXPECT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
  programrun::WorkFileLeftClose(folders_.home);
  store::ViewStateCodecSet({});
  const geometry::BoundBox box = display::ViewTableCurrent().world[display::ViewSlotOf(1)];
  EXPECT_LE(box.xmin, 0.0f);
  EXPECT_GE(box.xmax, 10.0f);
  EXPECT_LT(box.xmax - box.xmin, 20.0f) << "the box of the line, not the first view's";
  display::ViewTableReset();
}

}  // namespace
}  // namespace page_group_e2e_cases
}  // namespace shell
