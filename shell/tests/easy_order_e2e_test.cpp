// End-to-end runs of easy-order grading from the window: a pattern of two
// rectangles (the front (0, 0)-(20, 30) and the back (40, 0)-(60, 30)) in
// size 1, shown (-5, -5) to (126, 84) in view 1, so that world (x, y) lies
// at about pixel (78.5 + 5.3 x, 593.5 - 5.25 y). The scripts of
// easyorder/tests/e2e start easy-order grading from its menu, mark the
// pieces in the piece panel, number their points with every numbering
// command and end from the toolbar; the run's log holds the boxes, and
// the pictures of the labelled marks, the piece frames and the display
// given back at the end are compared with reviewed references in
// easyorder/tests/data.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "platform/tests/picture_compare.h"
#include "shell/command_table.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kEasyOrder =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "easyorder" / "tests";

int16_t Store(float x1, float y1, float x2, float y2) {
  store::ElementScratchBuffers& sc = store::ElementScratch();
  sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  return n;
}

void Rectangle(float x1, float y1, float x2, float y2) {
  Store(x1, y1, x2, y1);
  Store(x2, y1, x2, y2);
  Store(x2, y2, x1, y2);
  Store(x1, y2, x1, y1);
}

class EasyOrderEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderEndToEnd() : ProgramRunTest("easyorder") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    Rectangle(0, 0, 20, 30);
    Rectangle(40, 0, 60, 30);
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(home_, "pieces", previous_);
  }

  // The script with "{P G I}" turned into the menu id of that entry.
  std::string Prepared(const std::string& name) {
    std::string text = programrun::ScriptTextRead(kEasyOrder / "e2e" / name);
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
      const size_t end = text.find('}', at);
      int page = 0, group = 0, item = 0;
      std::istringstream(text.substr(at + 1, end - at - 1)) >> page >> group >> item;
      text.replace(at, end - at + 1, std::to_string(programrun::MenuIdOf(home_, page, group, item)));
    }
    fs::current_path(previous_);
    return text;
  }

  programrun::RunOutput Run(const std::string& name) {
    return ScriptTextRun(name, Prepared(name), {home_ + "/patterns/pieces.pan"}, 120);
  }

  // The boxes of a run's log, in order, as "title: text".
  static std::vector<std::string> Boxes(const programrun::RunOutput& r) {
    std::vector<std::string> out;
    std::istringstream in(r.log);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::stringstream ss(line);
      for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
      if (f.size() >= 3 && f[0] == "box") out.push_back(f[1] + ": " + f[2]);
    }
    return out;
  }

  picturetest::Pixels Shot(const std::string& name,
                           const platform::ui::Rect& area = platform::ui::Rect{8, 120, 700, 600}) {
    return picturetest::Crop(picturetest::Load(programrun::WorkFolderOf(home_) + "/" + name), area);
  }

  std::string home_;
};

TEST_F(EasyOrderEndToEnd, Probe) {
  const programrun::RunOutput out = Run("probe.txt");
  std::cerr << out.log << "\n" << programrun::WorkFolderOf(home_) << "\n";
  fs::copy(programrun::WorkFolderOf(home_) + "/panel.png", "/tmp/eo_panel.png",
           fs::copy_options::overwrite_existing);
  fs::copy(programrun::WorkFolderOf(home_) + "/after.png", "/tmp/eo_after.png",
           fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace shell
