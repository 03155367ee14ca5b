// End-to-end runs of the grain-line and notch-stroke tools over the pieces
// of all sizes: a pattern of three sizes is made in the test process and
// saved, the program opens it, runs one tool by its typed name
// (editing/tests/e2e/mark_{fit,shorten,notch_strokes,downward}.txt) and
// quits without saving; the work file it leaves is read with the store
// library, owner codes and records included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "shell/commands/command_table.h"
#include "shell/tests/left_elements.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace mark_pieces_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;

// The checks below write their totals out as 3 and 6, so they have to change together with this
// number.
constexpr int16_t kSizes = 3;

// Stores one element in the work file open in this process and returns its number. An owner of 0
// means that no owner code or record is written.
int16_t Store(int16_t kind, std::vector<float> rec, int16_t size, int16_t owner = 0,
              int16_t record = 0) {
  store::ElementScratchBuffers sc;
  // The first ten values are cleared, so a shorter record ends in zeros: a line's four coordinates
  // are followed by six of them.
  std::fill(sc.rec, sc.rec + 10, 0.0f);
  std::copy(rec.begin(), rec.end(), sc.rec);
  sc.aux[0] = 0;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
  if (owner != 0) {
    // Mind the field names: the owner code goes to kInfoOwnerCode, while kInfoOwner takes the
    // record.
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &owner);
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoOwner, &record);
  }
  return n;
}

// Each side starts where the one before it ended and the last returns to (x1,y1), so the outline
// is closed.
void Rectangle(float x1, float y1, float x2, float y2, int16_t size) {
  Store(store::kKindLine, {x1, y1, x2, y1}, size);
  Store(store::kKindLine, {x2, y1, x2, y2}, size);
  Store(store::kKindLine, {x2, y2, x1, y2}, size);
  Store(store::kKindLine, {x1, y2, x1, y1}, size);
}

// In each size s (grown by g = s - 1): a piece (0,0)-(10+g, 30+g) with an
// upward grain line (5,10)-(5,20), both arms at its top; a piece
// (40,0)-(60+g, 10) with its seam-allowance line 1 below, a plain line 3
// below and a notch stroke 0.5 long down from (50,0).
void PiecesMake() {
  // Each pass stores 13 lines and one notch mark: two rectangles of 4, a grain line of 3 and the
  // two lines below the second piece. Three sizes make 42 elements.
  for (int16_t s = 1; s <= kSizes; ++s) {
    const float g = static_cast<float>(s - 1);
    Rectangle(0, 0, 10 + g, 30 + g, s);
    Store(store::kKindLine, {5, 10, 5, 20}, s, 4, 0);
    // Both arms start at the tip and run 0.5 sideways and 2 back. GrainLinesAre and its callers
    // count on these distances.
    Store(store::kKindLine, {5, 20, 4.5f, 18}, s, 4, 1);
    Store(store::kKindLine, {5, 20, 5.5f, 18}, s, 4, 1);
    Rectangle(40, 0, 60 + g, 10, s);
    Store(store::kKindLine, {40, -1, 60 + g, -1}, s, 21, 0);
    // This line has no owner code and lies beyond the allowance line, so a stroke that stopped at
    // the wrong line would end at y = -3 instead of -1.
    Store(store::kKindLine, {40, -3, 60 + g, -3}, s);
    Store(store::kKindNotchMark, {50, 0, 50, -0.5f, 50, 0}, s);
  }
}

struct ScriptCase {
  const char* script;
  std::function<void(const WorkRun&)> check;
};

class MarkPieces : public programrun::ProgramRunTest,
                   public ::testing::WithParamInterface<ScriptCase> {
 protected:
  MarkPieces() : ProgramRunTest("mpc") {}

  // Makes and saves the pattern in this process, lets the program open it and run the script, then
  // reads what it left. If either work file cannot be opened the result is empty, and the checks
  // then fail on their counts.
  WorkRun Run(const std::string& scriptName) {
    WorkRun run;
    const std::string home = folders_.home;
    if (!patterntest::InProcessPatternBegin(home + "/make", home)) {
      ADD_FAILURE() << "no work file";
      return run;
    }
    PiecesMake();
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    // Has to follow PiecesMake, and the name has to match the patterns/pieces.pan handed to the
    // program below.
    patterntest::InProcessPatternSave(home, "pieces", previous_);

    const std::string script = home + "/" + scriptName;
    fs::copy_file(kScripts / scriptName, script, fs::copy_options::overwrite_existing);
    const programrun::RunOutput out =
        programrun::ProgramRun(home, folders_.runtime, script, {home + "/patterns/pieces.pan"}, 60);
    // A bad exit code does not end the run here, so the elements left are still read and can be
    // listed with the failure.
    EXPECT_EQ(out.exitCode, 0) << out.errors;
    if (!programrun::WorkFileLeftOpen(home)) return run;
    // The elements are gathered in run.all before the work file is closed, so the checks need no
    // open store.
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      run.all.push_back(programrun::LeftElementRead(n, kind, sc));
    });
    programrun::WorkFileLeftClose(home);
    return run;
  }
};

// The grain line of each size: its shaft (from its start to its end) and
// both arms at the tip, with their owner code and records.
void GrainLinesAre(const WorkRun& r, const std::function<std::vector<float>(int16_t size)>& shaft,
                   float tipY, float armY) {
  std::vector<const Element*> shafts, arms;
  for (const Element& e : r.all) {
    // Sorts the lines of owner 4 by record: 0 is a shaft, anything else an arm. An arm that lost
    // its record would make 4 shafts and 5 arms, upsetting both counts.
    if (e.kind != store::kKindLine || e.owner != 4) continue;
    (e.record == 0 ? shafts : arms).push_back(&e);
  }
  EXPECT_EQ(shafts.size(), 3u);
  EXPECT_EQ(arms.size(), 6u) << "the arms keep their record";
  for (int16_t s = 1; s <= kSizes; ++s) {
    const std::vector<float> want = shaft(s);
    EXPECT_TRUE(std::any_of(shafts.begin(), shafts.end(),
                            [&](const Element* e) {
                              // Start and end are compared in order, so a shaft drawn the other
                              // way does not match. This is what tells the downward grain line
                              // from the upward one.
                              return WorkRun::Near(e->x(0), want[0], 0.01f) &&
                                     WorkRun::Near(e->y(0), want[1], 0.01f) &&
                                     WorkRun::Near(e->x(1), want[2], 0.01f) &&
                                     WorkRun::Near(e->y(1), want[3], 0.01f);
                            }))
        << "size " << s << ": shaft " << want[0] << "," << want[1] << " to " << want[2] << ","
        << want[3];
  }
  for (const Element* e : arms) {
    // Each arm has to start at the tip. fabs lets its other end lie on either side of the shaft,
    // at x = 4.5 or 5.5.
    EXPECT_TRUE(WorkRun::Near(e->x(0), 5, 0.01f) && WorkRun::Near(e->y(0), tipY, 0.01f) &&
                WorkRun::Near(std::fabs(e->x(1) - 5), 0.5f, 0.01f) &&
                WorkRun::Near(e->y(1), armY, 0.01f))
        << "arm " << e->x(0) << "," << e->y(0) << " " << e->x(1) << "," << e->y(1);
  }
}

const ScriptCase kCases[] = {
    {"mark_fit.txt",
     [](const WorkRun& r) {
       GrainLinesAre(
           r,
           [](int16_t s) {
             // The shaft now spans the piece's height, 30, 31 and 32 for the three sizes, while
             // the arms stay at the old tip, from y = 20 to 18.
             return std::vector<float>{5, 0, 5, 30.0f + (s - 1)};
           },
           20, 18);
     }},
    {"mark_shorten.txt",
     [](const WorkRun& r) {
       GrainLinesAre(
           r,
           [](int16_t) {
             // Half the length about the same middle: 10 to 20 has its middle at 15, and 2.5 to
             // each side gives 12.5 to 17.5. The arms move with the tip and end 2 below it, at
             // 15.5.
             return std::vector<float>{5, 12.5f, 5, 17.5f};
           },
           17.5f, 15.5f);
     }},
    {"mark_downward.txt",
     [](const WorkRun& r) {
       GrainLinesAre(
           r,
           [](int16_t) {
             // The shaft's ends are swapped, so the tip lies at y = 10 and the arms point back up
             // to 12.
             return std::vector<float>{5, 20, 5, 10};
           },
           10, 12);
     }},
    {"mark_notch_strokes.txt",
     [](const WorkRun& r) {
       size_t marks = 0;
       for (const Element& e : r.all) {
         if (e.kind != store::kKindNotchMark) continue;
         ++marks;
         EXPECT_NEAR(e.x(0), 50, 1e-4f);
         EXPECT_NEAR(e.y(0), 0, 1e-4f);
         // The stroke was stored 0.5 long; its outer end has moved from y = -0.5 to -1, and the
         // points before and after it stay on the seam.
         EXPECT_NEAR(e.y(1), -1, 1e-4f) << "onto the seam-allowance line, not the line below";
         EXPECT_NEAR(e.y(2), 0, 1e-4f) << "the seam point stays";
       }
       // Without this count the loop would also pass on a file with no notch marks.
       EXPECT_EQ(marks, 3u);
       size_t allowance = 0;
       // The comparison adds 1 or 0, which counts the allowance lines: one for each size, none
       // lost or doubled by the tool.
       for (const Element& e : r.all) allowance += e.owner == 21;
       EXPECT_EQ(allowance, 3u);
     }},
};

TEST_P(MarkPieces, LeavesTheWorkFileAsTheToolSays) {
  const WorkRun run = Run(GetParam().script);
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

INSTANTIATE_TEST_SUITE_P(Scripts, MarkPieces, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           // mark_notch_strokes.txt becomes marknotchstrokes.
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace mark_pieces_e2e_cases
}  // namespace shell
