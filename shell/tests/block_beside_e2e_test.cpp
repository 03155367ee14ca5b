// A basic block drafted into a drawing that already holds something: the
// block goes beside the drawing, not over it. The run is the user's: a line
// typed in, then the skirt block by its typed name with the measures typed
// into its form, and the window shot with both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace block_beside_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class BlockBesideRun : public programrun::ProgramRunTest {
 protected:
  BlockBesideRun() : ProgramRunTest("bsd") {}
};

// The line from (0,-40) to (60,20) lies where a skirt drafted at the origin
// would lie (its front spans x 0 to 50 from the hem at y -40 up to the waist
// at y 20). The skirt keeps its shape and its base line, moved to the right
// of the line as a whole: the back is still its front mirrored 100 units on,
// and no element of it reaches back over the line.
TEST_F(BlockBesideRun, SkirtIsDraftedBesideTheLineAlreadyThere) {
  const programrun::LeftElements r = ScriptRunElements(kScripts / "skirt_beside.txt");
  SCOPED_TRACE(r.Describe());
  const programrun::LeftElement* line = r.Line(0, -40, 60, 20);
  ASSERT_NE(line, nullptr) << "the line drawn first stays where it was";
  float left = 1e9f, right = -1e9f;
  int skirt = 0;
  for (const programrun::LeftElement& e : r.all) {
    if (&e == line) continue;
    ++skirt;
    const int points = e.kind == store::kKindLine ? 2 : e.count;
    for (int i = 0; i < points; ++i) {
      left = std::min(left, e.x(i));
      right = std::max(right, e.x(i));
    }
  }
  ASSERT_EQ(skirt, 14) << "the skirt's elements";
  EXPECT_GT(left, 60.0f) << "the skirt starts right of the line";
  // The hem line of the front and of the back, 50 long each, 100 apart at
  // their centre ends, on the hem level y -40 as drafted.
  const programrun::LeftElement* frontCentre = nullptr;
  for (const programrun::LeftElement& e : r.all)
    if (&e != line && e.kind == store::kKindLine && std::fabs(e.x(0) - e.x(1)) < 0.001f &&
        std::fabs(e.x(0) - left) < 0.001f)
      frontCentre = &e;
  ASSERT_NE(frontCentre, nullptr) << "the front's centre line at the skirt's left edge";
  EXPECT_NE(r.Line(left, -40, left + 50, -40), nullptr) << "the front hem";
  EXPECT_NE(r.Line(left + 100, -40, left + 50, -40), nullptr) << "the back hem";
  EXPECT_NEAR(right - left, 100.0f, 0.01f) << "front and back side by side";
}

}  // namespace
}  // namespace block_beside_e2e_cases
}  // namespace shell
