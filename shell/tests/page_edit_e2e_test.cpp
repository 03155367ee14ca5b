// End-to-end runs of the editing, design, dimension and tools pages: each script of
// shell/tests/e2e/page3-*.txt to page8-*.txt draws a few elements by typed
// coordinates, runs one command by its typed name with picks at measured
// pixels (5.99 pixels a unit, the origin at (38,624)) and quits without
// saving. The work file it leaves is checked with the store library; the
// same script with the change undone ("u" before the quit) must leave the
// elements as they were drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/commands/command_table.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace page_edit_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

struct Element {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t master = 0;  // the graded-copy link
  std::vector<float> rec;
  int16_t count = 0;  // aux[0]: points of a curve or polyline
  std::string name;   // the element's 6-character name
};

std::vector<Element> OfKind(const std::vector<Element>& all, int16_t kind) {
  std::vector<Element> out;
  for (const Element& e : all)
    if (e.kind == kind) out.push_back(e);
  return out;
}

// A line with these ends, in either direction.
bool HasLine(const std::vector<Element>& all, float x1, float y1, float x2, float y2,
             float tolerance = 0.01f) {
  auto near = [&](float a, float b) { return std::fabs(a - b) <= tolerance; };
  for (const Element& e : OfKind(all, store::kKindLine)) {
    const float* r = e.rec.data();
    if ((near(r[0], x1) && near(r[1], y1) && near(r[2], x2) && near(r[3], y2)) ||
        (near(r[0], x2) && near(r[1], y2) && near(r[2], x1) && near(r[3], y1)))
      return true;
  }
  return false;
}

std::string Describe(const std::vector<Element>& all) {
  std::ostringstream out;
  for (const Element& e : all) {
    out << "#" << e.number << " kind " << e.kind << " master " << e.master << ":";
    for (int i = 0; i < 8; ++i) out << " " << e.rec[static_cast<size_t>(i)];
    out << "\n";
  }
  return out.str();
}

class PageEditEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    folders_.Make("p3");
    home_ = folders_.home;
    runtime_ = folders_.runtime;
    previous_ = fs::current_path();
  }
  void TearDown() override {
    store::WorkFilesReset();
    CommandTableReset();
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    if (!HasFailure()) folders_.Remove();
  }

  // Runs the script, with `undos` undo commands before its quit; the exit
  // code (0 for a run that used its script up and quit).
  int Run(const std::string& script, int undos) {
    const std::string text = programrun::ScriptWithUndos(kScripts / script, undos);
    const std::string path = home_ + "/" + script;
    std::ofstream(path) << text;
    const programrun::RunOutput out = programrun::ProgramRun(home_, runtime_, path, {}, 60);
    if (out.exitCode != 0)
      ADD_FAILURE() << script << " exit " << out.exitCode << "\n" << out.errors;
    return out.exitCode;
  }

  std::vector<Element> WorkElements() {
    std::vector<Element> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      Element e;
      e.number = n;
      e.kind = kind;
      e.rec.assign(sc.rec, sc.rec + 32);
      e.count = sc.aux[0];
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoMaster, &e.master);
      char name[6] = {};
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoName, name);
      e.name.assign(name, sizeof name);
      out.push_back(e);
    });
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  std::vector<uint8_t> SettingsFile(const std::string& name) const {
    std::ifstream in(fs::path(programrun::SettingsFolderOf(home_)) / name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }

  programrun::TestFolders folders_;
  std::string home_, runtime_;
  fs::path previous_;
};

struct PageCase {
  const char* script;
  int undos;  // undo steps that take the change back
  std::function<void(const std::vector<Element>&)> changed;
  std::function<void(const std::vector<Element>&)> drawn;  // after the undos
};

class PageRun : public PageEditEndToEnd, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageRun, ChangesTheWorkFileAndUndoTakesItBack) {
  const PageCase& c = GetParam();
  ASSERT_EQ(Run(c.script, 0), 0);
  {
    const std::vector<Element> all = WorkElements();
    SCOPED_TRACE(Describe(all));
    c.changed(all);
  }
  if (c.undos == 0) return;
  TearDown();
  SetUp();
  ASSERT_EQ(Run(c.script, c.undos), 0);
  const std::vector<Element> all = WorkElements();
  SCOPED_TRACE("undone\n" + Describe(all));
  c.drawn(all);
}

void TwoLinesDrawn(const std::vector<Element>& all) {
  EXPECT_EQ(OfKind(all, store::kKindLine).size(), 2u);
  EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
  EXPECT_TRUE(HasLine(all, 0, 10, 10, 10));
}

// The curve's y at its highest through-point.
float CurveTop(const Element& e) {
  float top = -1e9f;
  for (int i = 0; i < e.count; ++i) top = std::max(top, e.rec[static_cast<size_t>(2 * i + 1)]);
  return top;
}

// The test's name: the script's name without its extension.
std::string ScriptTestName(const ::testing::TestParamInfo<PageCase>& info) {
  std::string name = info.param.script;
  name = name.substr(0, name.find('.'));
  for (char& ch : name)
    if (ch == '_' || ch == '-') ch = 'X';
  return name;
}

const PageCase kCases[] = {
    {"page1-outline.txt", 1,
     [](const std::vector<Element>& all) {
       // One outline (kind 40) of the two lines as picked; the lines are gone.
       ASSERT_EQ(all.size(), 1u);
       EXPECT_EQ(all[0].kind, store::kKindOutline);
       ASSERT_EQ(all[0].count, 4);
       const float points[8] = {0, 0, 10, 0, 0, 10, 10, 10};
       for (int k = 0; k < 8; ++k)
         EXPECT_NEAR(all[0].rec[static_cast<size_t>(k)], points[k], 1e-4) << k;
     },
     TwoLinesDrawn},
    {"page3-delete_last.txt", 1,
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 1u);
       EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
     },
     TwoLinesDrawn},
    {"page3-delete_marked.txt", 1,
     [](const std::vector<Element>& all) { EXPECT_TRUE(all.empty()); }, TwoLinesDrawn},
    {"page3-delete_marked_no.txt", 0, TwoLinesDrawn, nullptr},
    {"page3-delete_picked.txt", 1,
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 1u);
       EXPECT_TRUE(HasLine(all, 0, 10, 10, 10));
     },
     TwoLinesDrawn},
    {"page3-trim_between.txt", 1,
     [](const std::vector<Element>& all) {
       EXPECT_EQ(all.size(), 3u);
       EXPECT_TRUE(HasLine(all, 5, 5, 15, 5));
     },
     [](const std::vector<Element>& all) { EXPECT_TRUE(HasLine(all, 0, 5, 20, 5)); }},
    {"page3-cut_crossing.txt", 1,
     [](const std::vector<Element>& all) {
       EXPECT_EQ(all.size(), 3u);
       // The part away from the pick at (15,5) is kept.
       EXPECT_TRUE(HasLine(all, 0, 5, 10, 5));
       EXPECT_TRUE(HasLine(all, 12, 8, 18, 8));
     },
     [](const std::vector<Element>& all) { EXPECT_TRUE(HasLine(all, 0, 5, 20, 5)); }},
    {"page3-corner_arc_yes.txt", 1,
     [](const std::vector<Element>& all) {
       EXPECT_TRUE(HasLine(all, 0, 0, 7, 0));
       EXPECT_TRUE(HasLine(all, 10, 3, 10, 10));
       const auto arcs = OfKind(all, store::kKindArc);
       ASSERT_EQ(arcs.size(), 1u);
       EXPECT_NEAR(arcs[0].rec[0], 7, 0.01);
       EXPECT_NEAR(arcs[0].rec[1], 3, 0.01);
       EXPECT_NEAR(arcs[0].rec[2], 3, 0.01);
     },
     [](const std::vector<Element>& all) {
       EXPECT_TRUE(OfKind(all, store::kKindArc).empty());
       EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
       EXPECT_TRUE(HasLine(all, 10, 0, 10, 10));
     }},
    {"page3-corner_arc_no.txt", 0,
     [](const std::vector<Element>& all) {
       EXPECT_TRUE(OfKind(all, store::kKindArc).empty());
       EXPECT_EQ(all.size(), 2u);
       EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
       EXPECT_TRUE(HasLine(all, 10, 0, 10, 10));
     },
     nullptr},
    {"page3-line_end_moved.txt", 1,
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 1u);
       EXPECT_TRUE(HasLine(all, 0, 0, 12, 4));
     },
     [](const std::vector<Element>& all) { EXPECT_TRUE(HasLine(all, 0, 0, 10, 0)); }},
    {"page3-curve_drag.txt", 1,
     [](const std::vector<Element>& all) {
       const auto curves = OfKind(all, store::kKindCurve);
       ASSERT_EQ(curves.size(), 1u);
       const Element& c = curves[0];
       // The grabbed middle point follows the mouse; the ends and the trim
       // pair stay.
       EXPECT_NEAR(CurveTop(c), 10, 0.2);
       EXPECT_NEAR(c.rec[0], 0, 0.01);
       EXPECT_NEAR(c.rec[static_cast<size_t>(2 * c.count - 2)], 20, 0.01);
       EXPECT_EQ(c.rec[static_cast<size_t>(2 * c.count)], 0.0f);
       EXPECT_EQ(c.rec[static_cast<size_t>(2 * c.count + 1)], 0.0f);
     },
     [](const std::vector<Element>& all) {
       const auto curves = OfKind(all, store::kKindCurve);
       ASSERT_EQ(curves.size(), 1u);
       EXPECT_NEAR(CurveTop(curves[0]), 5, 0.01);
     }},
    {"page3-curve_to_length.txt", 1,
     [](const std::vector<Element>& all) {
       const auto curves = OfKind(all, store::kKindCurve);
       ASSERT_EQ(curves.size(), 1u);
       const Element& c = curves[0];
       EXPECT_EQ(c.rec[static_cast<size_t>(2 * c.count)], 0.0f);
       EXPECT_NEAR(c.rec[static_cast<size_t>(2 * c.count + 1)], 15, 0.001);
       // Picked near its start, the curve now starts at its far end; its
       // last point, dragged, lies below the axis.
       EXPECT_NEAR(c.rec[0], 20, 0.01);
       EXPECT_LT(c.rec[static_cast<size_t>(2 * c.count - 1)], -2.0f);
     },
     [](const std::vector<Element>& all) {
       const auto curves = OfKind(all, store::kKindCurve);
       ASSERT_EQ(curves.size(), 1u);
       EXPECT_EQ(curves[0].rec[static_cast<size_t>(2 * curves[0].count + 1)], 0.0f);
     }},
    {"page3-link.txt", 1,
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 3u);
       for (const Element& e : all) EXPECT_EQ(e.master, all[0].number) << e.number;
     },
     [](const std::vector<Element>& all) {
       for (const Element& e : all) EXPECT_EQ(e.master, 0) << e.number;
     }},
    {"page3-unlink.txt", 1,
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 3u);
       for (const Element& e : all) EXPECT_EQ(e.master, e.number);
     },
     [](const std::vector<Element>& all) {
       for (const Element& e : all) EXPECT_EQ(e.master, all[0].number) << e.number;
     }},
    {"page4-split.txt", 1,
     [](const std::vector<Element>& all) {
       EXPECT_TRUE(HasLine(all, 0, 5, 10, 5));
       EXPECT_TRUE(HasLine(all, 10, 5, 20, 5));
       EXPECT_EQ(OfKind(all, store::kKindCurve).size(), 2u);
       // The second parts are new elements without graded copies.
       for (const Element& e : all) EXPECT_EQ(e.master, 0) << e.number;
     },
     [](const std::vector<Element>& all) {
       EXPECT_TRUE(HasLine(all, 0, 5, 20, 5));
       EXPECT_EQ(OfKind(all, store::kKindCurve).size(), 1u);
     }},
    {"page4-own_prompts.txt", 0,
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 1u);
       EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Pages3And4, PageRun, ::testing::ValuesIn(kCases), ScriptTestName);

// The dimension settings form writes its 30 bytes: the seven floats and the
// flag, here the defaults of a centimetre pattern.
TEST_F(PageEditEndToEnd, DimensionSettingsFormWritesTheSettingsFile) {
  ASSERT_EQ(Run("page7-settings.txt", 0), 0);
  const std::vector<uint8_t> bytes = SettingsFile("$$dimen.par");
  ASSERT_EQ(bytes.size(), 30u);
  const float expected[7] = {1.0f, 0.5f, 0.5f, 1.0f, 5.0f, 30.0f, 2.0f};
  for (int i = 0; i < 7; ++i) {
    float f = 0;
    std::memcpy(&f, bytes.data() + 4 * i, 4);
    EXPECT_FLOAT_EQ(f, expected[i]) << i;
  }
  EXPECT_EQ(bytes[28], 1);
  EXPECT_EQ(bytes[29], 0);
}

// The three points of a curve's run from its first to its last point.
bool CurveEnds(const Element& e, float x1, float y1, float x2, float y2) {
  auto near = [](float a, float b) { return std::fabs(a - b) <= 0.01f; };
  const size_t last = static_cast<size_t>(2 * e.count - 2);
  return (near(e.rec[0], x1) && near(e.rec[1], y1) && near(e.rec[last], x2) &&
          near(e.rec[last + 1], y2)) ||
         (near(e.rec[0], x2) && near(e.rec[1], y2) && near(e.rec[last], x1) &&
          near(e.rec[last + 1], y1));
}

void RefitChainDrawn(const std::vector<Element>& all) {
  EXPECT_EQ(all.size(), 3u);
  EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
  EXPECT_TRUE(HasLine(all, 10, 0, 15, 5));
  EXPECT_EQ(OfKind(all, store::kKindArc).size(), 1u);
}

std::string g_firstName;  // the name of the re-fitted chain's first element

const PageCase kToolCases[] = {
    {"page7-guide_copies.txt", 1,
     [](const std::vector<Element>& all) {
       EXPECT_EQ(OfKind(all, store::kKindLine).size(), 8u);
       for (float d : {0.5f, 1.0f, 1.5f}) {
         EXPECT_TRUE(HasLine(all, 0, d, 10, d)) << d;
         EXPECT_TRUE(HasLine(all, 0, 10 - d, 10, 10 - d)) << d;
       }
     },
     TwoLinesDrawn},
    {"page8-ladder.txt", 1,
     [](const std::vector<Element>& all) {
       // Both cut to 10 from their picked starts; the rungs are not stored.
       EXPECT_EQ(all.size(), 2u);
       EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
       EXPECT_TRUE(HasLine(all, 0, 5, 10, 5));
     },
     [](const std::vector<Element>& all) {
       EXPECT_TRUE(HasLine(all, 0, 0, 20, 0));
       EXPECT_TRUE(HasLine(all, 0, 5, 20, 5));
     }},
    {"page8-refit_y.txt", 1,
     [](const std::vector<Element>& all) {
       // One curve through 7 points under the first element's number and
       // name; the rest of the chain is gone.
       ASSERT_EQ(all.size(), 1u);
       const Element& c = all[0];
       EXPECT_EQ(c.kind, store::kKindCurve);
       EXPECT_EQ(c.number, 1);
       EXPECT_EQ(c.count, 7);
       EXPECT_TRUE(CurveEnds(c, 0, 0, 21, 5));
       g_firstName = c.name;
     },
     [](const std::vector<Element>& all) {
       RefitChainDrawn(all);
       ASSERT_FALSE(all.empty());
       EXPECT_EQ(all[0].name, g_firstName);
     }},
    {"page8-refit_n.txt", 0, RefitChainDrawn, nullptr},
    {"page8-abandoned.txt", 0,
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 1u);
       EXPECT_TRUE(HasLine(all, 0, 0, 10, 0));
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Pages7And8, PageRun, ::testing::ValuesIn(kToolCases), ScriptTestName);

}  // namespace
}  // namespace page_edit_e2e_cases
}  // namespace shell
