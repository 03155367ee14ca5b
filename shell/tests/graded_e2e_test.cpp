// End-to-end runs of the point edits of the editing page: each script of
// editing/tests/e2e/graded_*.txt draws a few lines by typed coordinates,
// runs one group of commands by their typed names and quits without
// saving. The work file it leaves is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/tests/program_run.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

struct Line {
  float x1, y1, x2, y2;
};

class GradedEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradedEndToEnd() : ProgramRunTest("grd") {}

  std::vector<Line> Lines(const std::string& script) {
    std::vector<Line> lines;
    ScriptRunVisit(kScripts / script, [&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine)
        lines.push_back(Line{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    });
    return lines;
  }
};

bool Has(const std::vector<Line>& lines, Line want) {
  const auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
    return (near(l.x1, want.x1) && near(l.y1, want.y1) && near(l.x2, want.x2) &&
            near(l.y2, want.y2)) ||
           (near(l.x1, want.x2) && near(l.y1, want.y2) && near(l.x2, want.x1) &&
            near(l.y2, want.y1));
  });
}

std::string Describe(const std::vector<Line>& lines) {
  std::ostringstream out;
  for (const Line& l : lines) out << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2 << "\n";
  return out.str();
}

TEST_F(GradedEndToEnd, WindowStretchesByPointsByADirectionAndByALength) {
  const std::vector<Line> lines = Lines("graded_stretch.txt");
  SCOPED_TRACE(Describe(lines));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Has(lines, {0, 0, 12, 3})) << "by the two points";
  EXPECT_TRUE(Has(lines, {0, 20, 10, 25})) << "up by 5";
  EXPECT_TRUE(Has(lines, {0, 40, 13, 40})) << "3 along the two points";
}

}  // namespace
}  // namespace shell
