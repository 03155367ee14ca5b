// End-to-end runs of the transforms of the editing page: each script of
// editing/tests/e2e/transform_*.txt draws a few lines by typed coordinates,
// runs the commands of one group by their typed names with picks at
// measured pixels (5.99 pixels a unit, the origin at (38,624)) and quits
// without saving. The work file it leaves is read with the store library:
// coordinates, kinds, grading sizes, owner codes and graded-copy links; the
// temporary placement also by its file "$$pcheck.tmp".
#include <gtest/gtest.h>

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
namespace transform_e2e_cases {
namespace {

namespace fs = std::filesystem;

// Runs seven editing scripts through the program and checks the work file each one leaves. A
// ScriptCase pairs a script name with a check. The parameterised test hands the name to RunScript,
// which copies the elements left into a WorkRun together with the bytes of the placement file, and
// the check then looks only at that copy. Checks find elements through WorkRun::Line, by position
// in the list or by element number, so a script and its check have to be changed together.
const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

// A copy of one stored element, taken during the visit. The four coordinates are the first four
// record values whatever the kind, so they are end points only when the kind is a line.
struct Element {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t size = 0;
  int16_t master = 0;
  int16_t ownerCode = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct WorkRun {
  std::vector<Element> all;
  std::vector<uint8_t> placements;  // "$$pcheck.tmp"

  // The line with these ends, in either direction; null when none.
  const Element* Line(float x1, float y1, float x2, float y2) const {
    // The tolerance is absolute and applies to each coordinate by itself: 9.995 matches 10, while
    // 9.98 does not.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 0.01f; };
    for (const Element& e : all) {
      if (e.kind != store::kKindLine) continue;
      if ((near(e.x1, x1) && near(e.y1, y1) && near(e.x2, x2) && near(e.y2, y2)) ||
          (near(e.x1, x2) && near(e.y1, y2) && near(e.x2, x1) && near(e.y2, y1)))
        return &e;
    }
    // The pointer returned above points into "all", so it holds only while this WorkRun lives and
    // its list is unchanged.
    return nullptr;
  }
  std::string Describe() const {
    std::ostringstream out;
    for (const Element& e : all)
      out << "#" << e.number << " kind " << e.kind << " size " << e.size << " master " << e.master
          << " owner " << e.ownerCode << ": " << e.x1 << "," << e.y1 << " " << e.x2 << "," << e.y2
          << "\n";
    return out.str();
  }
};

class TransformEndToEnd : public programrun::ProgramRunTest {
 protected:
  TransformEndToEnd() : ProgramRunTest("tr") {}

  WorkRun RunScript(const std::string& script) {
    WorkRun run;
    run.placements = ScriptRunVisit(
        kScripts / script,
        [&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
          Element e;
          e.number = n;
          e.kind = kind;
          e.size = sc.attrs[store::kAttrSize];
          e.x1 = sc.rec[0];
          e.y1 = sc.rec[1];
          e.x2 = sc.rec[2];
          e.y2 = sc.rec[3];
          // The visit's buffers supply the size and the coordinates; the master link and the owner
          // code are read separately by element number.
          store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoMaster, &e.master);
          store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.ownerCode);
          run.all.push_back(e);
        },
        "$$pcheck.tmp");
    return run;
  }
};

struct ScriptCase {
  const char* script;
  // Returns void because the ASSERT macros inside a check leave it with a plain return.
  std::function<void(const WorkRun&)> check;
};

// WithParamInterface adds only the parameter, since the fixture already brings the test base
// class.
class TransformRun : public TransformEndToEnd, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(TransformRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = RunScript(GetParam().script);
  // Set before the check so that a failure inside it also prints every element found.
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

// Copies the bytes, as the offset need not be aligned for a float. Neither this nor ShortAt checks
// the range, so callers assert the size first.
float FloatAt(const std::vector<uint8_t>& b, size_t at) {
  float f = 0;
  std::memcpy(&f, b.data() + at, 4);
  return f;
}
// Low byte first: the bytes 2, 0 give 2, and 255, 255 give -1.
int16_t ShortAt(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

const ScriptCase kCases[] = {
    {"transform_move.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.all.size(), 1u);
       EXPECT_NE(r.Line(5, 5, 15, 5), nullptr);
     }},
    {"transform_turn.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.all.size(), 1u);
       EXPECT_NE(r.Line(0, 0, 0, 10), nullptr) << "turned by 90, the chord changed nothing";
     }},
    {"transform_mirror.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.all.size(), 1u);
       EXPECT_NE(r.Line(40, 0, 30, 0), nullptr);
     }},
    {"transform_fit_stretch.txt",
     [](const WorkRun& r) {
       const Element* master = r.Line(0, 0, 12, 1);
       ASSERT_NE(master, nullptr);
       // A master links to its own number, and its graded copies carry that same number.
       EXPECT_EQ(master->master, master->number);
       for (float y : {5.0f, 10.0f}) {
         // The copies lie 5 and 10 above the master: for y = 5 the line runs from (0,5) to (12,6).
         const Element* copy = r.Line(0, y, 12, y + 1);
         ASSERT_NE(copy, nullptr) << y;
         EXPECT_EQ(copy->master, master->number);
       }
       EXPECT_NE(r.Line(30, 20, 30, 30), nullptr) << "the fit";
     }},
    {"transform_scale.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.all.size(), 1u);
       EXPECT_NE(r.Line(0, 0, 20, 0), nullptr);
     }},
    {"transform_copy.txt",
     [](const WorkRun& r) {
       // Must stop the check on a mismatch, because the elements are indexed by position below.
       ASSERT_EQ(r.all.size(), 4u);
       const Element& source = r.all[0];
       EXPECT_EQ(source.master, source.number) << "copied into sizes, the source is the master";
       EXPECT_EQ(r.all[1].master, 0) << "the plain copy is not linked";
       EXPECT_EQ(r.all[1].size, source.size);
       EXPECT_EQ(r.all[2].size, 5);
       EXPECT_EQ(r.all[3].size, 7);
       for (size_t i = 1; i < 4; ++i) {
         EXPECT_EQ(r.all[i].ownerCode, 0) << i;
         EXPECT_NE(r.Line(0, 0, 10, 0), nullptr);
       }
       EXPECT_EQ(r.all[2].master, source.number);
       EXPECT_EQ(r.all[3].master, source.number);
     }},
    {"transform_placement.txt",
     [](const WorkRun& r) {
       EXPECT_NE(r.Line(0, 0, 10, 0), nullptr) << "put back";
       EXPECT_NE(r.Line(0, 40, 0, 50), nullptr);
       const Element* flipped = nullptr;
       // Looked up by number because Line accepts either direction, and here the start has to be
       // the end at y 40.
       for (const Element& e : r.all)
         if (e.number == 2) flipped = &e;
       ASSERT_NE(flipped, nullptr);
       EXPECT_NEAR(flipped->x1, 0, 0.01);
       EXPECT_NEAR(flipped->y1, 40, 0.01);
       EXPECT_NEAR(flipped->y2, 50, 0.01);
       // Record 1 (the first line) was freed by the restore; record 2 keeps
       // the flipped line's first position.
       ASSERT_EQ(r.placements.size(), 96u);
       // Records take 32 bytes, so record 1 starts at 32 and record 2 at 64; the 96 bytes hold
       // records 0 to 2.
       EXPECT_EQ(ShortAt(r.placements, 32), 0);
       EXPECT_EQ(ShortAt(r.placements, 64), 2);
       EXPECT_EQ(ShortAt(r.placements, 66), 1);
       // The coordinates start 16 bytes into the record: 64 + 16 = 80, then 4 bytes for each
       // float.
       EXPECT_FLOAT_EQ(FloatAt(r.placements, 80), 20.0f);
       EXPECT_FLOAT_EQ(FloatAt(r.placements, 84), 0.0f);
       EXPECT_FLOAT_EQ(FloatAt(r.placements, 88), 30.0f);
     }},
};

INSTANTIATE_TEST_SUITE_P(EditingPage, TransformRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           // Test names may not contain a dot or a hyphen and must be unique:
                           // "transform_move.txt" becomes "transformXmove". Two scripts that
                           // differ only in "_" against "-" would collide.
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '_' || ch == '-') ch = 'X';
                           return name;
                         });

}  // namespace
}  // namespace transform_e2e_cases
}  // namespace shell
