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

#include "shell/tests/program_run.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

struct Element {
  int16_t kind = 0;
  int16_t count = 0;  // through-points of a curve
  int16_t colour = 0;
  int16_t style = 0;
  int16_t owner = 0;
  int16_t record = 0;
  std::vector<float> rec;

  float x(int i) const { return rec[static_cast<size_t>(2 * i)]; }
  float y(int i) const { return rec[static_cast<size_t>(2 * i + 1)]; }
};

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

struct WorkRun {
  std::vector<Element> all;

  const Element* Line(float x1, float y1, float x2, float y2, float tolerance = 0.02f) const {
    for (const Element& e : all) {
      if (e.kind != store::kKindLine) continue;
      if ((Near(e.x(0), x1, tolerance) && Near(e.y(0), y1, tolerance) &&
           Near(e.x(1), x2, tolerance) && Near(e.y(1), y2, tolerance)) ||
          (Near(e.x(0), x2, tolerance) && Near(e.y(0), y2, tolerance) &&
           Near(e.x(1), x1, tolerance) && Near(e.y(1), y1, tolerance)))
        return &e;
    }
    return nullptr;
  }
  std::vector<const Element*> Curves() const {
    std::vector<const Element*> out;
    for (const Element& e : all)
      if (e.kind == store::kKindCurve) out.push_back(&e);
    return out;
  }
  size_t OwnedBy(int16_t owner) const {
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [&](const Element& e) { return e.owner == owner; }));
  }
  size_t Count(int16_t kind) const {
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [&](const Element& e) { return e.kind == kind; }));
  }
  std::string Describe() const {
    std::ostringstream out;
    for (const Element& e : all) {
      out << "kind " << e.kind << " owner " << e.owner << "/" << e.record << ":";
      const int points = e.kind == store::kKindCurve ? e.count : 2;
      for (int i = 0; i < points; ++i) out << " " << e.x(i) << "," << e.y(i);
      out << "\n";
    }
    return out.str();
  }
};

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
    ScriptRunVisit(
        kScripts / script, [&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
          Element e;
          e.kind = kind;
          e.count = kind == store::kKindCurve ? sc.aux[0] : 0;
          e.colour = sc.attrs[store::kAttrColour];
          e.style = sc.attrs[store::kAttrLineKind];
          e.rec.assign(sc.rec, sc.rec + 2 * (store::kCurveMaxPoints + 1));
          store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.owner);
          run.all.push_back(e);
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
       const Element* free = r.Line(30, 0, 30, 20);
       ASSERT_NE(free, nullptr);
       EXPECT_EQ(free->owner, 4);
       EXPECT_EQ(r.OwnedBy(4), 6u) << "a barb at each end of both, and the shafts";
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
         if (e.kind == store::kKindArc && Near(e.x(0), 3, 0.05f) && Near(e.y(0), 0, 0.01f))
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
