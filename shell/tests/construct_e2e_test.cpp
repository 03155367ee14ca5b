// End-to-end runs of the construction commands: each script of
// editing/tests/e2e/construct_*.txt draws a few elements by typed
// coordinates, runs one group of commands by their typed names with picks at
// measured pixels (5.99 pixels a unit, the origin at (38,624)) and quits
// without saving. The work file it leaves is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace construct_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;

using programrun::ScriptCase;

// Each parameter pairs a script name with a check. RunScript prepares the settings, runs the
// program on the script and returns the elements left behind, and the check then looks lines and
// curves up by their coordinates.
class ConstructRun : public programrun::ProgramRunTest,
                     public ::testing::WithParamInterface<ScriptCase> {
 protected:
  ConstructRun() : ProgramRunTest("cst") {}

  WorkRun RunScript(const std::string& script) {
    // The pocket's settings: corner (0,0), sides 4 high, 6 apart, rising 1,
    // one inner line.
    const std::string settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    // Six raw floats in the order given above. In construct_tools.txt the pocket's corner lands at
    // (40,20): 4 high gives the side up to (40,24), 6 apart and rising 1 puts the other side at
    // (46,21) to (46,25), and the inner line runs halfway up, from (40,22) to (46,23).
    const float pocket[6] = {0, 0, 4, 6, 1, 1};
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the program starts and reads it.
    std::ofstream(settings + "/$$poket.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(pocket), sizeof pocket);
    return ScriptRunElements(kScripts / script);
  }
};

TEST_P(ConstructRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = RunScript(GetParam().script);
  // The checks are plain functions outside the test body; the trace adds the list of elements left
  // to each failure inside them.
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

const ScriptCase kCases[] = {
    {"construct_middle.txt",
     [](const WorkRun& r) {
       EXPECT_NE(r.Line(0, 5, 20, 5), nullptr) << "halfway between the parallel lines";
       // At 30 degrees a rise of 10 needs a run of 10 times the root of 3, or 17.3205, which takes
       // x from 30 to 47.3205.
       EXPECT_NE(r.Line(30, 0, 47.3205f, 10), nullptr) << "on the bisector at 30 degrees";
       const std::vector<const Element*> curves = r.Curves();
       ASSERT_EQ(curves.size(), 1u);
       EXPECT_EQ(curves[0]->count, 7) << "a line and an arc: 7 points";
       EXPECT_NEAR(curves[0]->x(0), 80, 0.02f);
       EXPECT_NEAR(curves[0]->y(0), 5, 0.02f);
     }},
    {"construct_division.txt",
     [](const WorkRun& r) {
       EXPECT_NE(r.Line(10, 0, 10, 10), nullptr) << "one division line joins the middles";
       EXPECT_NE(r.Line(40, 3, 44, 0), nullptr) << "the ray";
       EXPECT_NE(r.Line(60, 0, 50, 0, 0.05f), nullptr) << "turned level";
     }},
    {"construct_tools.txt",
     [](const WorkRun& r) {
       // Each line joins a division point below to the next one above: k = 0 gives (0,0) to
       // (5,10), and k = 3 gives (15,0) to (20,10).
       for (float k : {0.0f, 1.0f, 2.0f, 3.0f})
         EXPECT_NE(r.Line(5 * k, 0, 5 * k + 5, 10), nullptr) << "joined division line " << k;
       EXPECT_NE(r.Line(30, 0, 37, 0), nullptr) << "the rectangle";
       EXPECT_NE(r.Line(33, 0, 33, 4), nullptr) << "its vertical divider";
       EXPECT_NE(r.Line(30, 2, 37, 2), nullptr) << "its horizontal divider";
       const std::vector<const Element*> curves = r.Curves();
       ASSERT_EQ(curves.size(), 1u);
       EXPECT_EQ(curves[0]->owner, 122) << "a zigzag";
       EXPECT_EQ(curves[0]->count, 8) << "seven teeth on a path 20 long";
       EXPECT_NE(r.Line(40, 20, 40, 24), nullptr) << "the pocket's sides";
       EXPECT_NE(r.Line(46, 21, 46, 25), nullptr);
       EXPECT_NE(r.Line(40, 22, 46, 23), nullptr) << "its inner line";
     }},
    {"construct_offset.txt",
     [](const WorkRun& r) {
       for (float y : {1.0f, -1.0f}) {
         const Element* e = r.Line(0, y, 20, y);
         ASSERT_NE(e, nullptr) << "parallel at " << y;
         EXPECT_EQ(e->style, 2);
         EXPECT_EQ(e->owner, 108);
       }
       // The two offset lines share the end (18,22). Had each kept its own full length, they would
       // cross or leave a gap there and neither lookup would match.
       const Element* a = r.Line(0, 22, 18, 22);
       const Element* b = r.Line(18, 22, 18, 40);
       ASSERT_NE(a, nullptr) << "the stitch line meets at the inner corner";
       ASSERT_NE(b, nullptr);
       EXPECT_EQ(a->style, 2);
       EXPECT_EQ(b->owner, 108);
       // Four of the seven are the lines checked above, so just three others may remain; a
       // leftover helper line or a doubled offset would raise the count.
       EXPECT_EQ(r.Count(store::kKindLine), 7u);
     }},
    {"construct_aux.txt",
     [](const WorkRun& r) {
       // Line gives null when no line has these ends, so null is the wanted answer here. The
       // lookups below must succeed before their colours are read.
       EXPECT_EQ(r.Line(0, 0, 10, 0), nullptr) << "the auxiliary line A was deleted";
       const Element* b = r.Line(0, 10, 10, 10);
       const Element* b2 = r.Line(0, 40, 10, 40);
       const Element* c = r.Line(0, 20, 10, 20);
       const Element* d = r.Line(0, 30, 10, 30);
       ASSERT_NE(b, nullptr);
       ASSERT_NE(b2, nullptr);
       ASSERT_NE(c, nullptr) << "saved and loaded";
       ASSERT_NE(d, nullptr);
       EXPECT_EQ(b->colour, 7) << "drawn after leaving the mode";
       EXPECT_EQ(b2->colour, 4) << "made an auxiliary line";
       EXPECT_EQ(c->colour, 4) << "drawn in the mode";
       EXPECT_EQ(d->colour, 7) << "the loaded pattern does not draw in colour 4";
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ConstructRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           // googletest accepts only letters and digits safely in these names, so
                           // the extension and the underscores go: construct_middle.txt becomes
                           // constructmiddle. The results must stay distinct, as two equal names
                           // in one suite are refused.
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace construct_e2e_cases
}  // namespace shell
