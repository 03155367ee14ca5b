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
  size_t Count(int16_t kind) const {
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [&](const Element& e) { return e.kind == kind; }));
  }
  std::string Describe() const {
    std::ostringstream out;
    for (const Element& e : all) {
      out << "kind " << e.kind << " colour " << e.colour << " style " << e.style << " owner "
          << e.owner << ":";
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

class ConstructRun : public programrun::ProgramRunTest,
                     public ::testing::WithParamInterface<ScriptCase> {
 protected:
  ConstructRun() : ProgramRunTest("cst") {}

  WorkRun RunScript(const std::string& script) {
    // The pocket's settings: corner (0,0), sides 4 high, 6 apart, rising 1,
    // one inner line.
    const std::string settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    const float pocket[6] = {0, 0, 4, 6, 1, 1};
    std::ofstream(settings + "/$$poket.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(pocket), sizeof pocket);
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

TEST_P(ConstructRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = RunScript(GetParam().script);
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

const ScriptCase kCases[] = {
    {"construct_middle.txt",
     [](const WorkRun& r) {
       EXPECT_NE(r.Line(0, 5, 20, 5), nullptr) << "halfway between the parallel lines";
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
       const Element* a = r.Line(0, 22, 18, 22);
       const Element* b = r.Line(18, 22, 18, 40);
       ASSERT_NE(a, nullptr) << "the stitch line meets at the inner corner";
       ASSERT_NE(b, nullptr);
       EXPECT_EQ(a->style, 2);
       EXPECT_EQ(b->owner, 108);
       EXPECT_EQ(r.Count(store::kKindLine), 7u);
     }},
    {"construct_aux.txt",
     [](const WorkRun& r) {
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
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace shell
