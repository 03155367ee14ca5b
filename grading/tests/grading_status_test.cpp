// The grading status panel's commands as the groups page and the panel's
// own clicks call them: start, counts, stepping, skipping with the overlap
// groups renumbered, the summary, the end; and its parameter record.
#include "grading/checks/grading_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/screen_palette.h"
#include "display/skin.h"
#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/checks/grading_check.h"
#include "grading/run/grading_correction.h"
#include "grading/grading_settings.h"
#include "grading/tests/graded_piece.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "platform/tests/picture_compare.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"
#include "store/tests/input_double.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "store/tests/work_store_fixture.h"

namespace {

using grading::GradingStatusCommand;

class GradingStatusTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    // The panel is painted with the skin's buttons, read from the program
    // folder.
    const std::filesystem::path work = std::filesystem::current_path();
    std::filesystem::current_path(QUELMAR_BIN_DIR);
    display::SkinReset();
    ASSERT_EQ(display::SkinLoad(), 0);
    std::filesystem::current_path(work);
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return 1;
    };
    input_.Install();
  }
  void TearDown() override {
    GradingStatusCommand(grading::kStatusEnd, 0);
    input_.Uninstall();
    display::SkinFree();
    display::SkinReset();
    grading::GradingModifyStateReset();
    WorkValueTest::TearDown();
  }
  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
};

// Two overlap groups (three identical lines, and a short line on a long
// one) and one open joint of 0.1, all in size 1.
void Fixture() {
  using gradingtest::Line;
  Line(0, 0, 10, 0, 1);
  Line(0, 0, 10, 0, 1);
  Line(0, 0, 10, 0, 1);
  Line(0, 20, 10, 20, 1);
  Line(2, 20, 6, 20, 1);
  Line(20, 0, 30, 0, 1);
  Line(30.1f, 0, 40, 0, 1);
  Line(0, 50, 10, 50, 2);
}

TEST_F(GradingStatusTest, StartCountStepSkipAndEnd) {
  Fixture();
  grading::GradingStatusCommand(grading::kStatusStart, 0);
  ASSERT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionCheck);
  grading::GradingCheckPanelState& p = grading::GradingCheckPanel();
  EXPECT_EQ(p.category, 0);
  EXPECT_EQ(p.count[1], 2) << "overlap groups";
  EXPECT_EQ(p.count[2], 1);
  EXPECT_EQ(p.count[3], 0);
  EXPECT_EQ(p.count[4], 0);
  // A second start changes nothing.
  EXPECT_EQ(GradingStatusCommand(grading::kStatusStart, 0), 0);
  EXPECT_EQ(p.count[1], 2);

  // Type 1: its position becomes 1; the group's three findings are shown,
  // with the three lines listed once each.
  EXPECT_EQ(GradingStatusCommand(grading::kStatusCategory, 1), 0);
  EXPECT_EQ(p.category, 1);
  EXPECT_EQ(p.position[1], 1);
  EXPECT_EQ(p.selection.size(), 3u);
  EXPECT_EQ(p.elements.size(), 3u);
  // Stepping before the first stays; past the last stays on it.
  GradingStatusCommand(grading::kStatusStep, 1);
  EXPECT_EQ(p.position[1], 1);
  GradingStatusCommand(grading::kStatusStep, 2);
  EXPECT_EQ(p.position[1], 2);
  EXPECT_EQ(p.selection.size(), 1u);
  GradingStatusCommand(grading::kStatusStep, 2);
  EXPECT_EQ(p.position[1], 2);

  // Skipping group 1 clears its findings and moves group 2 down to 1.
  GradingStatusCommand(grading::kStatusStep, 1);
  ASSERT_EQ(GradingStatusCommand(grading::kStatusSkip, 0), 0);
  EXPECT_EQ(p.count[1], 1);
  GradingStatusCommand(grading::kStatusStep, 0);
  ASSERT_EQ(p.selection.size(), 1u);
  grading::GradedVariantEntry f;
  ASSERT_TRUE(grading::GradingFindingGet(p.selection[0], f));
  EXPECT_EQ(f.group2, 1);
  EXPECT_FLOAT_EQ(f.start.y, 20.0f) << "the short line's group";

  // The joint: skipped, its count 0; stepping then tells and goes back to
  // the summary.
  GradingStatusCommand(grading::kStatusCategory, 2);
  EXPECT_EQ(p.selection.size(), 1u);
  EXPECT_EQ(GradingStatusCommand(grading::kStatusSkip, 0), 0);
  EXPECT_EQ(p.count[2], 0);
  boxes_.clear();
  EXPECT_EQ(GradingStatusCommand(grading::kStatusStep, 0), 1);
  EXPECT_EQ(p.category, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("No findings"), std::string::npos) << boxes_[0];
  // Skipping with nothing selected: 2.
  EXPECT_EQ(grading::GradingCheckRepair(0), 2);

  // Run again: every finding is back.
  GradingStatusCommand(grading::kStatusRunAgain, 0);
  EXPECT_EQ(p.count[1], 2);
  EXPECT_EQ(p.count[2], 1);

  GradingStatusCommand(grading::kStatusEnd, 0);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOff);
  EXPECT_EQ(GradingStatusCommand(grading::kStatusCategory, 1), 1) << "the check no longer runs";
}

TEST_F(GradingStatusTest, RefusedOrEmptyStarts) {
  // No size at all: told, nothing runs.
  EXPECT_EQ(GradingStatusCommand(grading::kStatusStart, 0), 1);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOff);
  // While grading correction is on.
  Fixture();
  grading::GradingCorrectionMode() = grading::kCorrectionOn;
  boxes_.clear();
  EXPECT_EQ(GradingStatusCommand(grading::kStatusStart, 0), 1);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOn);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("End grading correction first."), std::string::npos) << boxes_[0];
  grading::GradingCorrectionMode() = grading::kCorrectionOff;
  // Clicks are not taken while the check does not run, nor outside every
  // cell while it does.
  const int16_t far[2] = {-30000, -30000};
  EXPECT_EQ(grading::GradingStatusClick(far), 1);
  GradingStatusCommand(grading::kStatusStart, 0);
  ASSERT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionCheck);
  const grading::GradingCheckPanelState before = grading::GradingCheckPanel();
  EXPECT_EQ(grading::GradingStatusClick(far), 1);
  EXPECT_EQ(grading::GradingCheckPanel().category, before.category);
  EXPECT_EQ(grading::GradingCheckPanel().count, before.count);
}

// The lines of size 1 left live, as (start x, end x), sorted.
std::vector<std::pair<float, float>> LinesOfSizeOne() {
  std::vector<std::pair<float, float>> out;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers b;
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
        kind != store::kKindLine || b.attrs[store::kAttrSize] != 1)
      continue;
    out.push_back({b.rec[0], b.rec[2]});
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Repairs of an overlap, answered yes and no: the cut of the first
// element to its free part, the cut of the second, the deletion of the
// marked element of a pair; no leaves the pattern as it was.
TEST_F(GradingStatusTest, OverlapRepairsAnsweredYesAndNo) {
  using gradingtest::Line;
  using Xs = std::vector<std::pair<float, float>>;
  struct Case {
    int16_t repair;
    int16_t answer;
    Xs left;
    int16_t countAfter;
  };
  const Case cases[] = {
      {1, 0, {{0, 10}, {5, 15}}, 1},   // no: undone
      {1, 1, {{0, 5}, {5, 15}}, 0},    // A keeps its part up to B's start
      {2, 1, {{0, 10}, {10, 15}}, 0},  // B keeps its part from A's end
  };
  Line(0, 40, 10, 40, 2);
  // The journal the program keeps open, so that a "no" can take the
  // repair back.
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  for (const Case& c : cases) {
    // Each case on a fresh pair.
    GradingStatusCommand(grading::kStatusEnd, 0);
    store::UndoControl(store::kUndoLevelsSet, -1);
    const int16_t count = store::WorkFileSlot(1).elementCount;
    for (int16_t n = 1; n <= count; ++n) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) == 0 && kind == store::kKindLine &&
          size == 1)
        store::ElementDelete(1, n);
    }
    Line(0, 0, 10, 0, 1);
    Line(5, 0, 15, 0, 1);
    input_.yesNo = [&c](const char*) { return c.answer; };
    GradingStatusCommand(grading::kStatusStart, 0);
    ASSERT_EQ(grading::GradingCheckPanel().count[1], 1) << c.repair;
    GradingStatusCommand(grading::kStatusCategory, 1);
    const int16_t r = GradingStatusCommand(grading::kStatusRepair, c.repair);
    EXPECT_EQ(r, c.answer == 1 ? 0 : 2) << c.repair;
    EXPECT_EQ(LinesOfSizeOne(), c.left) << c.repair << " answered " << c.answer;
    EXPECT_EQ(grading::GradingCheckPanel().count[1], c.countAfter) << c.repair;
    EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionCheck);
  }
  // Deleting the marked one of a pair: asked, and answered yes.
  GradingStatusCommand(grading::kStatusEnd, 0);
  Line(20, 20, 30, 20, 1);
  Line(20, 20, 30, 20, 1);
  input_.yesNo = [](const char*) { return int16_t{1}; };
  GradingStatusCommand(grading::kStatusStart, 0);
  GradingStatusCommand(grading::kStatusCategory, 1);
  grading::GradingCheckPanelState& p = grading::GradingCheckPanel();
  ASSERT_EQ(p.elements.size(), 2u);
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 3), 2) << "nothing marked";
  const int16_t doomed = p.elements[1];
  p.marked[1] = 1;
  int asked = 0;
  input_.yesNo = [&asked](const char*) {
    ++asked;
    return int16_t{1};
  };
  const size_t before = LinesOfSizeOne().size();
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 3), 0);
  EXPECT_EQ(asked, 1);
  int16_t kind = 0, size = 0, master = 0;
  store::ElementKindOf(doomed, &kind, &size, &master);
  EXPECT_EQ(LinesOfSizeOne().size(), before - 1);
  EXPECT_EQ(p.count[1], 0);
  store::UndoJournalClose();
}

TEST_F(GradingStatusTest, ParameterRecord) {
  // Missing file: the defaults, the tolerance the environment's.
  ASSERT_EQ(grading::GradingCheckParamsRun(grading::kCheckParamsLoad), 0);
  grading::GradingCheckParams p = grading::GradingCheckParamsRead();
  EXPECT_EQ(p.colour[0], 65280);
  EXPECT_EQ(p.colour[1], 16776960);
  EXPECT_EQ(p.colour[2], 255);
  EXPECT_EQ(p.show[0], 1);
  p.tolerance = 0.5f;
  p.show[2] = 0;
  p.colour[4] = 0x010203;
  grading::GradingCheckParamsWrite(p);
  std::ifstream in(grading::GradingParPath("$$statparam"), std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0xFF) << "green, little-endian";
  EXPECT_EQ(bytes[16], 0x03);
  EXPECT_EQ(bytes[18], 0x01);
  float tolerance = 0;
  std::memcpy(&tolerance, bytes.data() + 20, 4);
  EXPECT_FLOAT_EQ(tolerance, 0.5f);
  EXPECT_EQ(bytes[24], 1);
  EXPECT_EQ(bytes[28], 0) << "the third switch";
  p = grading::GradingCheckParams{};
  p = grading::GradingCheckParamsRead();
  EXPECT_FLOAT_EQ(p.tolerance, 0.5f);
  EXPECT_EQ(p.show[2], 0);
  EXPECT_EQ(p.colour[4], 0x010203);
  // A tolerance outside the check's range keeps the environment's.
  std::vector<unsigned char> bad = bytes;
  const float huge = 50.0f;
  std::memcpy(bad.data() + 20, &huge, 4);
  std::ofstream(grading::GradingParPath("$$statparam"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
  p = grading::GradingCheckParamsRead();
  EXPECT_LE(p.tolerance, 1.0f);
}

}  // namespace

namespace {

// The element and point of what a repair handed on.
int16_t ElementOf(store::ValueHandle ref) {
  int16_t file = 0, element = 0;
  return store::ValueElementRef(ref, file, element) == 0 ? element : int16_t{0};
}

geometry::PointF PointOf(store::ValueHandle v) {
  geometry::PointF p{};
  geometry::ValuePointGet(v, p);
  return p;
}

// The open joint of 0.1 between A (20,0)-(30,0) and B (30.1,0)-(40,0):
// repair 1 brings A's near end onto B's, repair 2 B's onto A's, as the
// editing stretch does (the fake moves the end of the line nearer the
// target); repair 5 hands both on picked at their near ends. No takes the
// move back; an action not registered is not available.
TEST_F(GradingStatusTest, OpenJointRepairs) {
  using gradingtest::Line;
  using Xs = std::vector<std::pair<float, float>>;
  struct Handed {
    int16_t element = 0, other = 0;
    geometry::PointF pick, target;
  } handed;
  auto endMove = [&handed](store::ValueHandle element, store::ValueHandle target) {
    handed = {ElementOf(element), 0, PointOf(geometry::ValuePickPoint(element)), PointOf(target)};
    store::ElementScratchBuffers b;
    int16_t kind = 0, n = handed.element;
    store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux);
    const geometry::PointF t = handed.target;
    const bool second =
        std::hypot(b.rec[2] - t.x, b.rec[3] - t.y) < std::hypot(b.rec[0] - t.x, b.rec[1] - t.y);
    b.rec[second ? 2 : 0] = t.x;
    b.rec[second ? 3 : 1] = t.y;
    return store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, b.rec, b.aux);
  };
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  struct Case {
    int16_t repair, answer;
    Xs left;
    int16_t countAfter;
  } cases[] = {
      {1, 0, {{20, 30}, {30.1f, 40}}, 1},
      {1, 1, {{20, 30.1f}, {30.1f, 40}}, 0},
      {2, 1, {{20, 30}, {30, 40}}, 0},
  };
  for (const Case& c : cases) {
    GradingStatusCommand(grading::kStatusEnd, 0);
    store::UndoControl(store::kUndoLevelsSet, -1);
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) store::ElementDelete(1, n);
    const int16_t a = Line(20, 0, 30, 0, 1);
    const int16_t b = Line(30.1f, 0, 40, 0, 1);
    grading::GradingRepairActions actions;
    actions.endMove = endMove;
    grading::GradingRepairActionsSet(actions);
    input_.yesNo = [&c](const char*) { return c.answer; };
    GradingStatusCommand(grading::kStatusStart, 0);
    ASSERT_EQ(grading::GradingCheckPanel().count[2], 1);
    GradingStatusCommand(grading::kStatusCategory, 2);
    EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, c.repair), c.answer == 1 ? 0 : 2);
    EXPECT_EQ(handed.element, c.repair == 1 ? a : b);
    EXPECT_FLOAT_EQ(handed.target.x, c.repair == 1 ? 30.1f : 30.0f);
    EXPECT_FLOAT_EQ(handed.pick.x, c.repair == 1 ? 30.0f : 30.1f) << "picked at its near end";
    EXPECT_EQ(LinesOfSizeOne(), c.left) << c.repair << " answered " << c.answer;
    EXPECT_EQ(grading::GradingCheckPanel().count[2], c.countAfter);
  }
  // The trim to a corner gets A picked at its near end and B at its own.
  GradingStatusCommand(grading::kStatusEnd, 0);
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) store::ElementDelete(1, n);
  const int16_t a = Line(20, 0, 30, 0, 1);
  const int16_t b = Line(30.1f, 0, 40, 0, 1);
  grading::GradingRepairActions actions;
  actions.cornerTrim = [&handed](store::ValueHandle first, store::ValueHandle second) {
    handed = {ElementOf(first), ElementOf(second), PointOf(geometry::ValuePickPoint(first)),
              PointOf(geometry::ValuePickPoint(second))};
    return int16_t{0};
  };
  grading::GradingRepairActionsSet(actions);
  input_.yesNo = [](const char*) { return int16_t{1}; };
  GradingStatusCommand(grading::kStatusStart, 0);
  GradingStatusCommand(grading::kStatusCategory, 2);
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 5), 0);
  EXPECT_EQ(handed.element, a);
  EXPECT_EQ(handed.other, b);
  EXPECT_FLOAT_EQ(handed.pick.x, 30.0f);
  EXPECT_FLOAT_EQ(handed.target.x, 30.1f);
  // Without the moves registered: told, nothing changes, the finding stays.
  GradingStatusCommand(grading::kStatusRunAgain, 0);
  GradingStatusCommand(grading::kStatusCategory, 2);
  static int told = 0;
  told = 0;
  store::NotAvailableTellerSet([] { ++told; });
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 1), 2);
  store::NotAvailableTellerSet(nullptr);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(grading::GradingCheckPanel().count[2], 1);
  // A repair the type does not offer does nothing.
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 3), 2);
  grading::GradingRepairActionsSet({});
  store::UndoJournalClose();
}

}  // namespace

namespace {

// A seam-allowance entry (record 500) whose edge has a copy in size 2 but
// its seam line none: one type-4 finding for the edge copy there. Repair
// 9 updates the seam allowance picked at the edge; repair 8 asks for the
// edge and the line to relink and hands both on with the record, and ends
// without a question when a pick is missing.
// A seam record (element 500) of one edge with its seam line in size 1,
// and the edge's copy in size 2 without one: one seam finding.
struct SeamFinding {
  int16_t edge = 0, seamLine = 0, copy = 0;
};
SeamFinding SeamFindingMake() {
  using gradingtest::Line;
  grading::CheckSeamRecord record;
  record.element = 500;
  grading::CheckSeamEntry e;
  e.edge = Line(0, 0, 10, 0, 1);
  e.seamLine = Line(0, -1, 10, -1, 1);
  e.width[0] = e.width[1] = 1.0f;
  int16_t master = e.edge;
  const int16_t copy = Line(0, 0, 12, 0, 2);
  store::ElementInfoIo(1, store::kInfoWrite, e.edge, store::kInfoMaster, &master);
  store::ElementInfoIo(1, store::kInfoWrite, copy, store::kInfoMaster, &master);
  record.entries.push_back(e);
  grading::GradingCheckSources sources;
  sources.seamRecords = [=] { return std::vector<grading::CheckSeamRecord>{record}; };
  grading::GradingCheckSourcesSet(sources);
  return SeamFinding{e.edge, e.seamLine, copy};
}

TEST_F(GradingStatusTest, SeamEntryRepairs) {
  const SeamFinding e = SeamFindingMake();
  const int16_t copy = e.copy;

  struct Handed {
    int16_t updated = 0, edge = 0, line = 0, record = 0;
    int calls = 0;
  } handed;
  grading::GradingRepairActions actions;
  actions.seamUpdate = [&handed](store::ValueHandle element) {
    handed.updated = ElementOf(element);
    ++handed.calls;
    return int16_t{0};
  };
  actions.seamRelink = [&handed](store::ValueHandle edge, store::ValueHandle line, int16_t r) {
    handed.edge = ElementOf(edge);
    handed.line = ElementOf(line);
    handed.record = r;
    ++handed.calls;
    return int16_t{0};
  };
  grading::GradingRepairActionsSet(actions);
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  int asked = 0;
  input_.yesNo = [&asked](const char*) {
    ++asked;
    return int16_t{1};
  };
  std::vector<std::string> prompts;
  std::vector<int16_t> picks;
  input_.pick = [&prompts, &picks](const char* prompt, int16_t) {
    prompts.push_back(prompt);
    if (picks.empty()) return store::ValueHandle{};
    const int16_t n = picks.front();
    picks.erase(picks.begin());
    return store::ValueListAppend({}, geometry::ElementRefValueMake(1, 0, n, 0, 0));
  };
  GradingStatusCommand(grading::kStatusStart, 0);
  grading::GradingCheckPanelState& p = grading::GradingCheckPanel();
  ASSERT_EQ(p.count[4], 1);
  GradingStatusCommand(grading::kStatusCategory, 4);

  // Relink without a second pick: no question, the finding stays.
  picks = {copy};
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 8), 0);
  EXPECT_EQ(handed.calls, 0);
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0], "Pick the pattern edge to relink");
  EXPECT_EQ(prompts[1], "Pick the line to be its seam line");
  EXPECT_EQ(p.count[4], 1);

  // Relink with both picks, answered yes.
  GradingStatusCommand(grading::kStatusStep, 0);
  picks = {copy, e.seamLine};
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 8), 0);
  EXPECT_EQ(handed.edge, copy);
  EXPECT_EQ(handed.line, e.seamLine);
  EXPECT_EQ(handed.record, 500);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(p.count[4], 0);

  // The update on the entry's edge copy, found again by a new run.
  GradingStatusCommand(grading::kStatusRunAgain, 0);
  GradingStatusCommand(grading::kStatusCategory, 4);
  EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, 9), 0);
  EXPECT_EQ(handed.updated, copy);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(p.count[4], 0);

  grading::GradingRepairActionsSet({});
  grading::GradingCheckSourcesSet({});
  store::UndoJournalClose();
}

}  // namespace

namespace {

// A notch mark far off its seam chain (one line along y = 0): repair 6
// places the group again from the mark; repair 7 moves the mark's block
// onto a chain the user picks and, only when that is done, places the
// group again. Answered no, the step is taken back.
TEST_F(GradingStatusTest, NotchMarkRepairs) {
  using gradingtest::Line;
  const int16_t chain = Line(0, 0, 20, 0, 1);
  const int16_t mark = gradingtest::StoreElement(store::kKindNotchMark, 1, {12, 3, 12, 4});
  grading::GradingCheckSources sources;
  sources.notchBlocks = [=] {
    grading::CheckNotchBlock b;
    b.definition = 99;
    b.block = 1;
    b.chainCount = 1;
    b.forwardCount = 1;
    b.chain = {chain};
    b.marks = {mark};
    return std::vector<grading::CheckNotchBlock>{b};
  };
  grading::GradingCheckSourcesSet(sources);
  struct Case {
    int16_t repair, setAnswer, answer;
    std::vector<std::string> calls;
    int16_t countAfter;
  } cases[] = {
      {6, 0, 1, {"regenerate"}, 0},
      {7, 0, 1, {"set", "regenerate"}, 0},
      {7, 1, 1, {"set"}, 0},
      {6, 0, 0, {"regenerate"}, 1},
  };
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    std::vector<int16_t> marks;
    grading::GradingRepairActions actions;
    actions.notchRegenerate = [&](store::ValueHandle m) {
      calls.push_back("regenerate");
      marks.push_back(ElementOf(m));
      return int16_t{0};
    };
    actions.notchSet = [&](store::ValueHandle m) {
      calls.push_back("set");
      marks.push_back(ElementOf(m));
      return c.setAnswer;
    };
    grading::GradingRepairActionsSet(actions);
    input_.yesNo = [&c](const char*) { return c.answer; };
    GradingStatusCommand(grading::kStatusEnd, 0);
    GradingStatusCommand(grading::kStatusStart, 0);
    ASSERT_EQ(grading::GradingCheckPanel().count[3], 1);
    GradingStatusCommand(grading::kStatusCategory, 3);
    EXPECT_EQ(GradingStatusCommand(grading::kStatusRepair, c.repair), c.answer == 1 ? 0 : 2);
    EXPECT_EQ(calls, c.calls) << c.repair << " " << c.setAnswer;
    for (int16_t m : marks) EXPECT_EQ(m, mark);
    EXPECT_EQ(grading::GradingCheckPanel().count[3], c.countAfter);
  }
  grading::GradingRepairActionsSet({});
  grading::GradingCheckSourcesSet({});
  store::UndoJournalClose();
}

// A window of 400 x 300 pixels showing (-5, -5) to (45, 32.5) in every
// size: 8 pixels a unit, world (x, y) at pixel (8 (x + 5), 8 (32.5 - y)).
class FindingsView {
 public:
  static constexpr int kWidth = 400, kHeight = 300;
  FindingsView() {
    namespace ui = platform::ui;
    static const bool registered =
        ui::WindowClassRegister("GradingFindingsView", ui::WindowProcDefault) != 0;
    (void)registered;
    window_ = ui::WindowCreate("GradingFindingsView", "findings", {0, 0, kWidth, kHeight});
    ui::WindowShow(window_, ui::SW_SHOW);
    store::ScreenWindowSet(window_);
    store::ViewWorkFileAccessorSet(display::ViewWorkFile);
    store::EnvironmentSettingsReset();
    display::ViewTableReset();
    display::ScreenPaletteReset();
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.currentSlot = t.drawSlot = 1;
    t.rect[1] = display::ViewRect{0, 0, kWidth, kHeight};
    t.world[1] = geometry::BoundBox{-5, -5, 45, 32.5f};
    t.scale[1] = 50.0f / kWidth;
    t.displayMode[1] = 1;
    display::ViewSizesShow(4, 0, 1, 255);
  }
  ~FindingsView() {
    store::ViewWorkFileAccessorSet(nullptr);
    store::ScreenWindowSet(0);
    platform::ui::WindowDestroy(window_);
  }
  bool Made() const { return window_ != 0u; }
  // The window's buffer as the program saves its pictures.
  std::vector<platform::ui::ColorRef> Pixels() const {
    const std::string shot = ::testing::TempDir() + "grading_findings.png";
    EXPECT_EQ(platform::ui::WindowBufferSave(window_, shot), 0);
    const picturetest::Pixels p = picturetest::Load(shot);
    std::remove(shot.c_str());
    return p.at;
  }
  static int X(float x) { return static_cast<int>(8 * (x + 5)); }
  static int Y(float y) { return static_cast<int>(8 * (32.5f - y)); }

 private:
  platform::ui::Hwnd window_ = 0;
};

// The findings are drawn with an inverting pen over what the view shows
// (the pattern as the check's start drew it): drawn once they change the
// view, drawn a second time they leave every pixel as it was before.
TEST_F(GradingStatusTest, FindingsDrawnTwiceLeaveTheView) {
  Fixture();
  FindingsView view;
  ASSERT_TRUE(view.Made());
  GradingStatusCommand(grading::kStatusStart, 0);
  ASSERT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionCheck);
  // The overlap group with its two elements, then every finding.
  for (int16_t category : {1, 0}) {
    if (category != 0)
      GradingStatusCommand(grading::kStatusCategory, category);
    else
      grading::GradingCheckPanel().selection.clear();
    const auto before = view.Pixels();
    grading::GradingFindingMarkDraw(0);
    const auto once = view.Pixels();
    grading::GradingFindingMarkDraw(0);
    const auto twice = view.Pixels();
    ASSERT_EQ(before.size(), static_cast<size_t>(FindingsView::kWidth * FindingsView::kHeight));
    ASSERT_EQ(once.size(), before.size());
    ASSERT_EQ(twice.size(), before.size());
    size_t changed = 0, left = 0;
    for (size_t k = 0; k < before.size(); ++k) {
      changed += once[k] != before[k];
      left += twice[k] != before[k];
    }
    EXPECT_GT(changed, 20u) << category;
    EXPECT_EQ(left, 0u) << category;
  }
}

// An overlap is drawn three pixels wide along its stretch only: a line's
// stretch from (2, 20) to (6, 20) on a line to (10, 20); an arc's from 90
// to 180 degrees, where the arcs of 0 to 180 and 90 to 270 degrees about
// (20, 10) of radius 5 lie on each other.
TEST_F(GradingStatusTest, AnOverlapIsDrawnWideAndOnlyWhereTheElementsOverlap) {
  using gradingtest::Arc;
  using gradingtest::Line;
  Line(0, 20, 10, 20, 1);
  Line(2, 20, 6, 20, 1);
  Arc(20, 10, 5, 0, 180, 1);
  Arc(20, 10, 5, 90, 270, 1);
  FindingsView view;
  ASSERT_TRUE(view.Made());
  GradingStatusCommand(grading::kStatusStart, 0);
  ASSERT_EQ(grading::GradingCheckPanel().count[1], 2) << "two overlap groups";
  grading::GradingCheckPanel().selection.clear();
  const auto before = view.Pixels();
  grading::GradingFindingMarkDraw(0);
  const auto once = view.Pixels();
  grading::GradingFindingMarkDraw(0);
  ASSERT_EQ(once.size(), before.size());
  auto changedAt = [&](int x, int y) {
    const size_t k = static_cast<size_t>(y) * FindingsView::kWidth + static_cast<size_t>(x);
    return once[k] != before[k];
  };
  // The column through (4, 20): three rows about the line's row.
  int rows = 0;
  for (int y = FindingsView::Y(20) - 6; y <= FindingsView::Y(20) + 6; ++y)
    rows += changedAt(FindingsView::X(4), y);
  EXPECT_EQ(rows, 3);
  // Beyond the stretch the line is left as it is.
  for (int y = FindingsView::Y(20) - 6; y <= FindingsView::Y(20) + 6; ++y)
    EXPECT_FALSE(changedAt(FindingsView::X(8), y)) << y;
  // The arcs: drawn at 135 degrees, not at 45 (the first arc only) nor at
  // 225 (the second only). Each is looked for in the 5 x 5 pixels about it.
  auto near = [&](double degrees) {
    const double r = degrees * 3.14159265358979 / 180.0;
    const int cx = FindingsView::X(static_cast<float>(20 + 5 * std::cos(r)));
    const int cy = FindingsView::Y(static_cast<float>(10 + 5 * std::sin(r)));
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) n += changedAt(cx + dx, cy + dy);
    return n;
  };
  EXPECT_GT(near(135), 0);
  EXPECT_EQ(near(45), 0);
  EXPECT_EQ(near(225), 0);
}

// A seam finding is drawn with the check marks of its record over its
// element, through the seam allowances' drawing.
TEST_F(GradingStatusTest, ASeamFindingDrawsItsRecordsCheckMarks) {
  const SeamFinding e = SeamFindingMake();
  const int16_t copy = e.copy;
  std::vector<std::pair<int16_t, int16_t>> drawn;
  grading::GradingRepairActions actions;
  actions.seamMarksDraw = [&drawn](int16_t r, int16_t element) { drawn.emplace_back(r, element); };
  grading::GradingRepairActionsSet(actions);
  FindingsView view;
  ASSERT_TRUE(view.Made());
  GradingStatusCommand(grading::kStatusStart, 0);
  ASSERT_EQ(grading::GradingCheckPanel().count[4], 1);
  GradingStatusCommand(grading::kStatusCategory, 4);
  drawn.clear();
  grading::GradingFindingMarkDraw(0);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, 500);
  EXPECT_TRUE(drawn[0].second == copy || drawn[0].second == e.edge) << drawn[0].second;
  grading::GradingRepairActionsSet({});
  grading::GradingCheckSourcesSet({});
}

}  // namespace
