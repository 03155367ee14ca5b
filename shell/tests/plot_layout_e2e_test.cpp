// End-to-end run of the plot layout screen (shell/tests/e2e/page5-plot_layout.txt)
// on a pattern of three sizes with four pieces each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/element_ops.h"
#include "store/element_records.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class PlotLayoutEndToEnd : public programrun::ProgramRunTest {
 protected:
  PlotLayoutEndToEnd() : ProgramRunTest("plo") {}

  // Size s's piece k: (10 + 30k, 10) to (20 + 30k + 2s, 30 + 2s), four lines.
  void PatternSave() {
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    for (int16_t s = 1; s <= 3; ++s)
      for (int k = 0; k < 4; ++k) {
        const float x1 = 10.0f + 30 * k, y1 = 10, x2 = x1 + 10 + 2 * s, y2 = 30.0f + 2 * s;
        const float ends[4][4] = {
            {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
        for (const auto& e : ends) {
          store::ElementScratchBuffers& sc = store::ElementScratch();
          std::fill(sc.rec, sc.rec + 10, 0.0f);
          std::copy(e, e + 4, sc.rec);
          sc.aux[0] = 0;
          const int16_t attrs[store::kAttrCount] = {s, 7, 1, 1, 0, 0};
          int16_t n = 0;
          ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
        }
      }
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(0, 0, 130, 90);
    patterntest::InProcessPatternSave(home, "pieces", previous_);
  }

  programrun::RunOutput Run(const char* script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    return ScriptTextRun(script, text, {folders_.home + "/patterns/pieces.pan"}, 60);
  }
};

TEST_F(PlotLayoutEndToEnd, OpenedLaidOutAndLeft) {
  PatternSave();
  const programrun::RunOutput out = Run("page5-plot_layout.txt");
  std::error_code ignored;
  fs::copy_file(folders_.home + "/opened.png", "/tmp/h120_opened.png",
                fs::copy_options::overwrite_existing, ignored);
  std::cerr << out.log;
}

}  // namespace
}  // namespace shell
