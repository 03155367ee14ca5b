// End-to-end runs of the mark commands: each script of
// editing/tests/e2e/mark_*.txt draws a few elements by typed
// coordinates, runs one group of commands by their typed names with picks at
// measured pixels (5.99 pixels a unit, the origin at (38,624)) and quits
// without saving. The work file it leaves is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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
namespace mark_e2e_cases {
namespace {

namespace fs = std::filesystem;

// Three parent_path() calls climb three folders up from the test data: /r/a/b/c gives /r, and the
// scripts are then looked for in /r/editing/tests/e2e. Moving the test data to another depth
// breaks this path.
const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;

using programrun::ScriptCase;

// Fixture for one script per test. The parameter names the script and holds the check for the
// elements it leaves, so a new script needs just a new entry in kCases.
class MarkRun : public programrun::ProgramRunTest,
                public ::testing::WithParamInterface<ScriptCase> {
 protected:
  MarkRun() : ProgramRunTest("mrk") {}

  WorkRun RunScript(const std::string& script) { return ScriptRunElements(kScripts / script); }
};

// The trace is set before the check runs, so that each failure inside the check also lists the
// elements left. An ASSERT in a check returns from the check alone; anything added after the call
// would still run.
TEST_P(MarkRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = RunScript(GetParam().script);
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

const ScriptCase kCases[] = {
    {"mark_grain.txt",
     [](const WorkRun& r) {
       // The foot of (7,10) on the vertical through x = 5 is (5,10), hence a shaft from (5,2) to
       // there.
       const Element* square = r.Line(5, 2, 5, 10);
       ASSERT_NE(square, nullptr) << "square to the reference, to the foot of (7,10)";
       EXPECT_EQ(square->owner, 4);
       EXPECT_EQ(square->record, 0) << "the shaft";
       const Element* free = r.Line(30, 0, 30, 20);
       ASSERT_NE(free, nullptr);
       EXPECT_EQ(free->owner, 4);
       EXPECT_EQ(free->record, 0);
       EXPECT_EQ(r.OwnedBy(4), 6u) << "a barb at each end of both, and the shafts";
       for (const Element& e : r.all) {
         // The two shafts are skipped by address, so e has to stay a reference: a copy would have
         // an address of its own and the shafts would be tested as barbs.
         if (e.owner != 4 || &e == square || &e == free) continue;
         EXPECT_EQ(e.record, 1) << "a barb";
       }
       const Element* points = r.Line(40, 0, 40, 10);
       ASSERT_NE(points, nullptr);
       EXPECT_EQ(points->owner, 0) << "by points: parts not marked";
       // Nine lines in the whole file: the six of owner 4 leave three others, among them the one
       // drawn by points.
       EXPECT_EQ(r.Count(store::kKindLine), 1u + 3u + 3u + 2u);
     }},
    {"mark_path.txt",
     [](const WorkRun& r) {
       EXPECT_EQ(r.OwnedBy(131), 3u + 6u + 1u + 1u)
           << "three circles of path marks 1 with their crosses, one of path marks 2 with its "
              "inner circle";
       EXPECT_NE(r.Line(29, 30, 31, 30), nullptr) << "the cross";
       EXPECT_EQ(r.OwnedBy(99), 2u);
       size_t halves = 0;
       for (const Element& e : r.all)
         if (e.kind == store::kKindArc && WorkRun::Near(e.x(0), 3, 0.05f) &&
             WorkRun::Near(e.y(0), 0, 0.01f))
           ++halves;
       EXPECT_EQ(halves, 2u) << "two half circles about (3,0)";
       // The parts of each path mark by their record: circles of marks 1
       // and 2, strokes of 1, inner circles of 2.
       size_t records[4] = {};
       // The range test keeps the index inside records[4]. The counts expected below add up to 3 +
       // 1 + 6 + 1 = 11, the number owned by 131, so a part with another record shows as a count
       // too low.
       for (const Element& e : r.all)
         if (e.owner == 131 && e.record >= 0 && e.record < 4) ++records[e.record];
       EXPECT_EQ(records[0], 3u);
       EXPECT_EQ(records[1], 1u);
       EXPECT_EQ(records[2], 6u);
       EXPECT_EQ(records[3], 1u);
     }},
    {"mark_buttons.txt",
     [](const WorkRun& r) {
       // 5 x (1 circle + 2 strokes) = 15. The loop below tells the two apart by kind: arcs must
       // have record 0, the strokes record 1.
       EXPECT_EQ(r.OwnedBy(10), 15u) << "five buttons with their crosses";
       EXPECT_EQ(r.Count(store::kKindArc), 5u);
       for (const Element& e : r.all)
         if (e.kind == store::kKindArc) {
           EXPECT_NEAR(e.y(0), 20, 0.01f);
           EXPECT_EQ(e.record, 0) << "the circle is the button itself";
         } else if (e.owner == 10) {
           EXPECT_EQ(e.record, 1) << "its cross";
         }
     }},
    {"mark_symbols.txt",
     [](const WorkRun& r) {
       const std::vector<const Element*> curves = r.Curves();
       // Asserted before the curves are indexed. Their order counts too: the bulge has to come
       // first and the cut second.
       ASSERT_EQ(curves.size(), 2u) << "the bulge and its outer cut";
       EXPECT_EQ(curves[0]->owner, 125);
       EXPECT_EQ(curves[0]->record, 0);
       EXPECT_EQ(curves[1]->owner, 125);
       EXPECT_EQ(curves[1]->record, 1);
       EXPECT_EQ(r.OwnedBy(9), 4u) << "hole: circle, two strokes, outer circle";
       for (const Element& e : r.all) {
         if (e.owner != 9) continue;
         // The hole's two circles differ in rec[2]: the one with 0.25 has record 0, while the
         // outer one falls to the else branch with the strokes.
         if (e.kind == store::kKindArc && WorkRun::Near(e.rec[2], 0.25f, 1e-4f)) {
           EXPECT_EQ(e.record, 0);
         } else {
           EXPECT_EQ(e.record, 1);
         }
       }
       EXPECT_NE(r.Line(29.25f, 5, 30.75f, 5), nullptr);
       const Element* arrow = r.Line(40, 0, 40, 10);
       ASSERT_NE(arrow, nullptr) << "vertical arrow to the height of (45,10)";
       EXPECT_EQ(arrow->owner, 4);
       EXPECT_EQ(arrow->record, 0);
       // This diagonal and the next one cross at (52,1); they are told apart by record, 1 here and
       // 0 for the other.
       const Element* diagonal = r.Line(51, 2, 53, 0);
       ASSERT_NE(diagonal, nullptr);
       EXPECT_EQ(diagonal->owner, 4);
       EXPECT_EQ(diagonal->record, 1);
       const Element* cross = r.Line(53, 2, 51, 0);
       ASSERT_NE(cross, nullptr);
       EXPECT_EQ(cross->record, 0);
       EXPECT_EQ(r.OwnedBy(4), 3u + 4u) << "arrow and cross: shafts, arms, the diagonal";
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, MarkRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           // GoogleTest refuses a dot in a parameter name, and it refuses
                           // duplicates: mark_grain.txt becomes markgrain. Two scripts whose names
                           // differ just in underscores would clash.
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace mark_e2e_cases
}  // namespace shell
