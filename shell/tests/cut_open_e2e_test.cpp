// End-to-end runs of cut-and-open and the spread (drafting/tests/e2e/cut_*.txt):
// each script draws a small piece by typed coordinates, runs one design
// command by its typed name with picks at measured pixels (5.99 pixels a
// unit, the origin at (38,624)) and quits without saving; the work file it
// leaves is read with the store library and its split, moved and copied
// elements checked.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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
namespace cut_open_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
                          "drafting" / "tests" / "e2e";

struct Line {
  int16_t number = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t group = 0;
};

struct WorkFile {
  std::vector<Line> lines;
  int others = 0;  // live elements of other kinds

  // The line with these ends (either way round), or null.
  const Line* Find(float x1, float y1, float x2, float y2, float tol = 0.01f) const {
    auto near = [&](float a, float b) { return std::fabs(a - b) <= tol; };
    for (const Line& l : lines)
      if ((near(l.x1, x1) && near(l.y1, y1) && near(l.x2, x2) && near(l.y2, y2)) ||
          (near(l.x1, x2) && near(l.y1, y2) && near(l.x2, x1) && near(l.y2, y1)))
        return &l;
    return nullptr;
  }
  bool Has(float x1, float y1, float x2, float y2, float tol = 0.01f) const {
    return Find(x1, y1, x2, y2, tol) != nullptr;
  }
  std::string Text() const {
    std::ostringstream out;
    for (const Line& l : lines)
      out << "#" << l.number << " (" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2
          << ") group " << l.group << "\n";
    return out.str();
  }
};

// Runs the script and reads back the work file it left.
WorkFile RunScript(const std::string& script) {
  WorkFile wf;
  programrun::TestFolders folders;
  folders.Make("cut");
  const programrun::RunOutput out =
      programrun::ProgramRun(folders.home, folders.runtime, (kScripts / script).string(), {}, 90);
  EXPECT_EQ(out.exitCode, 0) << script << "\n" << out.errors;
  const fs::path previous = fs::current_path();
  fs::current_path(folders.home);
  CommandTableReset();
  int16_t status = 1;
  CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  const std::string work = programrun::WorkFolderOf(folders.home);
  if (store::WorkFileOpenClose(1, store::kWorkFileOpen, work.c_str(), "sys$data") == 0) {
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0 ||
          kind >= store::kKindRetired)
        continue;
      if (kind != store::kKindLine) {
        ++wf.others;
        continue;
      }
      wf.lines.push_back(Line{n, sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3], sc.attrs[5]});
    }
    store::WorkFileOpenClose(1, store::kWorkFileClose, work.c_str(), "sys$data");
  } else {
    ADD_FAILURE() << "the work file cannot be opened";
  }
  store::WorkFilesReset();
  CommandTableReset();
  fs::current_path(previous);
  if (!::testing::Test::HasFailure()) folders.Remove();
  return wf;
}

// A point turned about c by degrees.
void Turned(float x, float y, float cx, float cy, float degrees, float& ox, float& oy) {
  const double t = degrees * 3.141592653589793 / 180.0;
  ox = static_cast<float>(cx + std::cos(t) * (x - cx) - std::sin(t) * (y - cy));
  oy = static_cast<float>(cy + std::sin(t) * (x - cx) + std::cos(t) * (y - cy));
}

struct CutCase {
  const char* script;
  std::function<void(const WorkFile&)> check;
};

class CutOpenRun : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutOpenRun, LeavesTheCutPieceInTheWorkFile) {
  if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
  const WorkFile wf = RunScript(GetParam().script);
  SCOPED_TRACE(wf.Text());
  GetParam().check(wf);
}

// The moved part: its lines share one new group.
void MovedTogether(const WorkFile& wf, const std::vector<const Line*>& moved) {
  for (const Line* l : moved) {
    ASSERT_NE(l, nullptr);
    EXPECT_NE(l->group, 0);
    EXPECT_EQ(l->group, moved[0]->group);
  }
  // The part that stayed is in no group.
  const Line* left = wf.Find(10, 20, 10, 10);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->group, 0);
}

const CutCase kCases[] = {
    {"cut_shift.txt",
     [](const WorkFile& wf) {
       // The left half stays; the right half and a copy of the cut line
       // moved down 2.
       EXPECT_TRUE(wf.Has(10, 10, 15, 10));
       EXPECT_TRUE(wf.Has(15, 20, 10, 20));
       EXPECT_TRUE(wf.Has(15, 8, 15, 22)) << "the cut line stays";
       MovedTogether(wf, {wf.Find(15, 8, 20, 8), wf.Find(20, 8, 20, 18), wf.Find(20, 18, 15, 18),
                          wf.Find(15, 6, 15, 20)});
       EXPECT_EQ(wf.lines.size(), 8u);
     }},
    {"cut_turn.txt",
     [](const WorkFile& wf) {
       // The right side turned 10 degrees clockwise about (15,8).
       float x1, y1, x2, y2;
       Turned(20, 10, 15, 8, -10, x1, y1);
       Turned(20, 20, 15, 8, -10, x2, y2);
       const Line* side = wf.Find(x1, y1, x2, y2, 0.02f);
       Turned(15, 22, 15, 8, -10, x2, y2);
       const Line* copy = wf.Find(15, 8, x2, y2, 0.02f);
       MovedTogether(wf, {side, copy});
       EXPECT_TRUE(wf.Has(10, 10, 15, 10));
     }},
    {"cut_two_amounts.txt",
     [](const WorkFile& wf) {
       // The copy of the cut line opens 1 at its start and 3 at its end.
       const Line* copy = nullptr;
       for (const Line& l : wf.lines) {
         const double s = std::hypot(l.x1 - 15, l.y1 - 8), e = std::hypot(l.x2 - 15, l.y2 - 22);
         if (std::fabs(s - 1) < 0.02 && std::fabs(e - 3) < 0.02) copy = &l;
       }
       ASSERT_NE(copy, nullptr);
       EXPECT_GT(copy->x1, 15.0f);
       EXPECT_GT(copy->x2, 15.0f);
       EXPECT_NE(copy->group, 0);
       EXPECT_TRUE(wf.Has(15, 8, 15, 22));
     }},
    {"cut_divided.txt",
     [](const WorkFile& wf) {
       const float a = 10 + 10.0f / 3, b = 10 + 20.0f / 3;
       // Three parts of the bottom: the second 2 to the right, the third 4.
       EXPECT_TRUE(wf.Has(10, 10, a, 10));
       EXPECT_TRUE(wf.Has(a + 2, 10, b + 2, 10));
       EXPECT_TRUE(wf.Has(b + 4, 10, 24, 10));
       EXPECT_TRUE(wf.Has(24, 10, 24, 20));
       // Both cut lines stay as lines: the first where it was made, the
       // second carried with the first cut; each has a moved copy.
       EXPECT_TRUE(wf.Has(a, 10, a, 20));
       EXPECT_TRUE(wf.Has(a + 2, 10, a + 2, 20));
       EXPECT_TRUE(wf.Has(b + 2, 10, b + 2, 20));
       EXPECT_TRUE(wf.Has(b + 4, 10, b + 4, 20));
     }},
    {"cut_picked.txt",
     [](const WorkFile& wf) {
       EXPECT_TRUE(wf.Has(10, 10, 15, 10));
       EXPECT_TRUE(wf.Has(15, 12, 20, 12));
       EXPECT_TRUE(wf.Has(20, 12, 20, 22));
       EXPECT_TRUE(wf.Has(15, 10, 15, 24)) << "the copy of the cut line";
     }},
    {"cut_separate.txt",
     [](const WorkFile& wf) {
       // The piece itself is unchanged ...
       EXPECT_TRUE(wf.Has(10, 10, 20, 10));
       EXPECT_TRUE(wf.Has(20, 10, 20, 20));
       EXPECT_TRUE(wf.Has(20, 20, 10, 20));
       EXPECT_TRUE(wf.Has(15, 8, 15, 22));
       // ... and its right part is copied 15 to the right, grouped.
       MovedTogether(wf, {wf.Find(30, 10, 35, 10), wf.Find(35, 10, 35, 20), wf.Find(35, 20, 30, 20),
                          wf.Find(30, 8, 30, 22)});
       EXPECT_EQ(wf.lines.size(), 9u);
     }},
    {"cut_spread_yes.txt",
     [](const WorkFile& wf) {
       // The first leg of the dart is gone, the part before the first
       // slash line stays where it was and the bottom is cut at each line.
       EXPECT_FALSE(wf.Has(23, 10, 25, 16));
       EXPECT_TRUE(wf.Has(10, 20, 10, 10));
       EXPECT_TRUE(wf.Has(10, 10, 15, 10));
       EXPECT_FALSE(wf.Has(10, 10, 40, 10));
       EXPECT_GT(wf.lines.size(), 8u);
     }},
    {"cut_spread_no.txt",
     [](const WorkFile& wf) {
       // Refused after the preview: the drawing as it was made.
       EXPECT_EQ(wf.lines.size(), 8u);
       EXPECT_TRUE(wf.Has(10, 10, 40, 10));
       EXPECT_TRUE(wf.Has(23, 10, 25, 16));
       EXPECT_TRUE(wf.Has(27, 10, 25, 16));
     }},
};

INSTANTIATE_TEST_SUITE_P(Design, CutOpenRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '_') ch = 'X';
                           return name;
                         });

}  // namespace
}  // namespace cut_open_e2e_cases
}  // namespace shell
