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
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;

struct ScriptCase {
  const char* script;
  std::function<void(const WorkRun&)> check;
};

class MarkRun : public programrun::ProgramRunTest,
                public ::testing::WithParamInterface<ScriptCase> {
 protected:
  MarkRun() : ProgramRunTest("mrk") {}

  WorkRun RunScript(const std::string& script) {
    WorkRun run;
    ScriptRunVisit(kScripts / script,
                   [&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
                     run.all.push_back(programrun::LeftElementRead(n, kind, sc));
                   });
    return run;
  }
};

TEST_P(MarkRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = RunScript(GetParam().script);
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

const ScriptCase kCases[] = {
    {"mark_grain.txt",
     [](const WorkRun& r) {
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
         if (e.owner != 4 || &e == square || &e == free) continue;
         EXPECT_EQ(e.record, 1) << "a barb";
       }
       const Element* points = r.Line(40, 0, 40, 10);
       ASSERT_NE(points, nullptr);
       EXPECT_EQ(points->owner, 0) << "by points: parts not marked";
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
     }},
    {"mark_buttons.txt",
     [](const WorkRun& r) {
       EXPECT_EQ(r.OwnedBy(10), 15u) << "five buttons with their crosses";
       EXPECT_EQ(r.Count(store::kKindArc), 5u);
       for (const Element& e : r.all)
         if (e.kind == store::kKindArc) {
           EXPECT_NEAR(e.y(0), 20, 0.01f);
         }
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, MarkRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace shell
