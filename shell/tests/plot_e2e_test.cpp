// End-to-end run of the plot frame commands of the file page on a pattern
// of three sizes with four pieces each (shell/tests/e2e/page5-plot_frames.txt):
// the screenshots after each step show the free frames outlined in one
// colour that the pattern itself does not use, fewer of them once the
// frames under a point are removed, and none once everything is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace plot_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

using Histogram = std::map<ui::ColorRef, int>;

Histogram Colours(const std::string& path) {
  Histogram out;
  for (ui::ColorRef c : picturetest::Load(path).at) ++out[c];
  return out;
}

int Of(const Histogram& h, ui::ColorRef c) {
  const auto it = h.find(c);
  return it == h.end() ? 0 : it->second;
}

class PlotFramesEndToEnd : public programrun::ProgramRunTest {
 protected:
  PlotFramesEndToEnd() : ProgramRunTest("plf") {}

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
          store::ElementScratchBuffers sc;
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
};

TEST_F(PlotFramesEndToEnd, FramesAreOutlinedAddedRemovedAndCleared) {
  PatternSave();
  std::ifstream in(kScripts / "page5-plot_frames.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
    text.insert(at + 5, folders_.home + "/");
  const programrun::RunOutput out =
      ScriptTextRun("page5-plot_frames.txt", text, {folders_.home + "/patterns/pieces.pan"}, 60);
  EXPECT_EQ(out.log.find("box\t"), out.log.rfind("box\t")) << "only the question at quitting\n"
                                                           << out.log;

  const Histogram before = Colours(folders_.home + "/before.png");
  const Histogram frames = Colours(folders_.home + "/frames.png");
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(frames.empty());
  // The frame colour: the colour the frames brought that was nowhere before.
  ui::ColorRef outline = 0;
  int most = 0;
  for (const auto& [colour, count] : frames)
    if (Of(before, colour) == 0 && count > most) {
      most = count;
      outline = colour;
    }
  ASSERT_GT(most, 0) << "no frame drawn";
  // Twelve frames about 14 by 24 units at some 4 pixels a unit, where the
  // nested frames of a piece's sizes do not cover one another.
  EXPECT_GT(most, 4 * 2 * (14 + 24) * 4);
  const int byHand = Of(Colours(folders_.home + "/byhand.png"), outline);
  EXPECT_GT(byHand, most) << "the hand frame adds its outline";
  const int removed = Of(Colours(folders_.home + "/removed.png"), outline);
  EXPECT_LT(removed, most) << "the first piece's frames of all sizes are gone";
  EXPECT_GT(removed, 0);
  EXPECT_EQ(Of(Colours(folders_.home + "/cleared.png"), outline), 0);
}

}  // namespace
}  // namespace plot_e2e_cases
}  // namespace shell
