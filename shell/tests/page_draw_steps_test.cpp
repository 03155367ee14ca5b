// Drawing commands that take input of their own while they run, driven by
// scripted clicks and keys in a real main window: the curve loop, the
// orthogonal polyline, the offset width asked once, and texts and lines
// whose values the input steps collect through the dispatcher; the editing
// page's corner arc with its corner question.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tests/device_folder_support.h"
#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "store/environment/drawing_attributes.h"
#include "display/views/view.h"
#include "files/device_settings.h"
#include "macros/variables/pattern_variables.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_log.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "shell/environment.h"
#include "shell/highlight.h"
#include "shell/input/input_state.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/pages/page_draw.h"
#include "shell/pages/page_draw_internal.h"
#include "shell/pages/page_edit_internal.h"
#include "shell/input/popup_menu.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/tests/input_step_fixture.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/undo_journal.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

namespace ui = platform::ui;

// A plain copy of one element, because the scratch buffers it is read from are filled again for
// the next element.
struct Stored {
  int16_t kind = 0;
  std::vector<float> rec;
  // Taken from the first auxiliary value of the element. The curve checks here go by kind and do
  // not read it.
  int16_t count = 0;
};

// The program's own command table and message file (the commands show its
// messages) and the input steps' main window with one view at one unit a
// pixel, so that the steps take scripted clicks and keys.
class PageDrawSteps : public testing::StepTest {
 protected:
  // Work files, environment, drawing records, pattern variables and the size bar hold state
  // outside the fixture, so they are cleared before the base set-up builds the window on top of
  // them. The script log is taken last and its result dropped, so that what the set-up logged is
  // gone when a test starts.
  void SetUp() override {
    store::WorkFilesReset();
    store::EnvironmentStateReset();
    store::DrawingRecordsReset();
    macros::PatternVariablesReset();
    shell::SizeBarReset();
    // Undo off, as these tests have always run: no journal is kept.
    store::UndoControl(store::kUndoLevelsSet, -1);
    StepTest::SetUp();
    ui::ScriptLogTake();
  }
  bool ProgramTables() const override { return true; }

  // Reads the elements of work file 1 by rising number and stops at the first number that cannot
  // be read or has no positive kind. An element stored behind such a gap would not be seen, and
  // neither would one numbered 100 or higher.
  static std::vector<Stored> Made() {
    std::vector<Stored> out;
    store::ElementScratchBuffers s;
    for (int16_t n = 1; n < 100; ++n) {
      Stored e;
      if (store::ElementGet(1, n, &e.kind, s.attrs, s.extent, s.rec, s.aux) != 0 || e.kind <= 0)
        break;
      // Eight floats cover the four coordinates of a line, which is what the segment checks need.
      // The points of a longer curve are cut off here.
      e.rec.assign(s.rec, s.rec + 8);
      e.count = s.aux[0];
      out.push_back(e);
    }
    return out;
  }

  // Runs one pass of page 1 directly, without the dispatcher and its input steps, so whatever a
  // command still asks for must come from the script. Slots without a value keep the default
  // handle, and values after the fifth are dropped. The answer is that of PassRun: 1 where the
  // command ends, 0 where the pass simply completed.
  static int16_t Pass(int16_t group, int16_t item, std::vector<store::ValueHandle> values) {
    RunningCommand().resultMode = 1;
    page_draw::DrawPass p;
    p.triple = {1, group, item};
    for (std::size_t i = 0; i < values.size() && i < 5; ++i) p.v[i] = values[i];
    return page_draw::PassRun(p);
  }

  // Each scripted step carries its own newline, so steps can be joined with + into one script.
  static std::string Click(float x, float y) { return "click L " + At(x, y) + "\n"; }
  // The right click that closes a round of points. Its position is written directly, not through
  // At, as no point is taken from it.
  static std::string End() { return "click R 10 10\n"; }
};

// Compares the ends in order, so a line stored from the other end fails. The fatal check on the
// kind leaves this helper alone: the coordinates are skipped, but the calling test runs on.
void ExpectSegment(const Stored& e, float x1, float y1, float x2, float y2, const char* what) {
  ASSERT_EQ(e.kind, store::kKindLine) << what;
  EXPECT_NEAR(e.rec[0], x1, 2.0) << what;
  EXPECT_NEAR(e.rec[1], y1, 2.0) << what;
  EXPECT_NEAR(e.rec[2], x2, 2.0) << what;
  EXPECT_NEAR(e.rec[3], y2, 2.0) << what;
}

// The pass gets no values and collects its points itself. The first round has three clicks and a
// right click and gives a curve; the second has two points, too few, so nothing is stored and the
// loop ends with answer 1.
TEST_F(PageDrawSteps, CurvesUntilFewerThanThreePointsCome) {
  Script(Click(100, 100) + Click(200, 150) + Click(300, 100) + End() + Click(400, 400) +
         Click(500, 400) + End());
  EXPECT_EQ(Pass(5, 1, {}), 1);
  // The curve preview belongs to the loop and must be off again once it is over.
  EXPECT_EQ(PointPreviewCurve(), 0);
  const std::vector<Stored> made = Made();
  ASSERT_EQ(made.size(), 1u) << "two points make no curve";
  EXPECT_EQ(made[0].kind, store::kKindCurve);
}

TEST_F(PageDrawSteps, ACurveTakesAtMostFifteenPoints) {
  std::string clicks;
  // Eighteen clicks 30 apart, from x 50 to x 560, zigzagging between y 100 and y 140 so that
  // neighbouring points never coincide. The first curve takes clicks 0 to 14; clicks 15, 16 and 17
  // are left, just the three a second curve needs.
  for (int i = 0; i < 18; ++i) clicks += Click(50.0f + 30 * i, i % 2 == 0 ? 100.0f : 140.0f);
  // The first curve is closed by its fifteenth point and needs no right click. The first right
  // click therefore closes the second curve, and the next one gives an empty round that ends the
  // loop.
  Script(clicks + End() + End());
  EXPECT_EQ(Pass(5, 1, {}), 1);
  const std::vector<Stored> made = Made();
  ASSERT_EQ(made.size(), 2u) << "the sixteenth point starts the next curve";
  EXPECT_EQ(made[0].kind, store::kKindCurve);
  EXPECT_EQ(made[1].kind, store::kKindCurve);
}

TEST_F(PageDrawSteps, OneCurveOnlyWhileAMacroRuns) {
  macros::MacroState().mode = 1;
  // One round is scripted and no second right click, so a loop that went on as it does without a
  // macro would run out of script.
  Script(Click(100, 100) + Click(200, 150) + Click(300, 100) + End());
  EXPECT_EQ(Pass(5, 1, {}), 1);
  // The macro state is shared by the whole program, so the mode is put back before the result is
  // checked.
  macros::MacroState().mode = 0;
  EXPECT_EQ(Made().size(), 1u);
}

TEST_F(PageDrawSteps, OrthogonalPolylineTurnsAtEveryPoint) {
  // The first segment lies along the longer axis; then each one turns,
  // wherever the next point lies.
  Script(Click(140, 200) + Click(300, 250) + End());
  // The pair spans 30 across and 3 up, so the first segment is horizontal and ends at (130,100),
  // dropping the 103. The click at (140,200) then gives only its y, to (130,200), and the one at
  // (300,250) only its x, to (300,200). Each segment starts where the stored one ended, not at the
  // clicked point.
  EXPECT_EQ(Pass(2, 5,
                 {store::ValueListCombine(geometry::PointValueMake(100, 100),
                                          geometry::PointValueMake(130, 103))}),
            1);
  std::vector<Stored> made = Made();
  ASSERT_EQ(made.size(), 3u);
  ExpectSegment(made[0], 100, 100, 130, 100, "horizontal first");
  ExpectSegment(made[1], 130, 100, 130, 200, "then vertical");
  ExpectSegment(made[2], 130, 200, 300, 200, "then horizontal");
  // "Delete last made" and the macro see the whole polyline, not its last
  // segment alone.
  EXPECT_EQ(store::ValueCount(LastStoredList()), 3);

  // The right click comes at once, so just the segment of the given pair is made. Both sides
  // measure 5, and a tie goes to the vertical: x stays 100 and y runs to 105. It follows the three
  // earlier segments as made[3].
  Script(End());
  EXPECT_EQ(Pass(2, 5,
                 {store::ValueListCombine(geometry::PointValueMake(100, 100),
                                          geometry::PointValueMake(105, 105))}),
            1);
  made = Made();
  ASSERT_EQ(made.size(), 4u);
  ExpectSegment(made[3], 100, 100, 100, 105, "equal sides: vertical");
}

TEST_F(PageDrawSteps, OffsetWidthIsAskedOnceAndKept) {
  // With a number already set the pass would have no reason to ask, so the current number is
  // emptied first.
  CurrentNumberValueSet(store::ValueEmpty());
  const auto line = [] { return geometry::LineValueFromCoords(100, 100, 300, 100); };
  Script("chars 2.5\nkey ENTER\n");
  EXPECT_EQ(Pass(7, 1, {line(), geometry::PointValueMake(200, 110)}), 0);
  EXPECT_FLOAT_EQ(store::ValueNumberGet(CurrentNumberValue()), 2.5f);
  // Nothing more is scripted: asking again would end the run.
  EXPECT_EQ(Pass(7, 1, {line(), geometry::PointValueMake(200, 90)}), 0);
  const std::vector<Stored> made = Made();
  ASSERT_EQ(made.size(), 2u);
  // The side point picks the side and the typed width the distance: y 110 lies above the line at
  // 100 and gives 102.5, y 90 lies below and gives 97.5.
  EXPECT_NEAR(made[0].rec[1], 102.5f, 1e-3);
  EXPECT_NEAR(made[1].rec[1], 97.5f, 1e-3);
}

// Here the dispatcher runs the input steps and hands their values to the page, unlike the tests
// that call the pass directly. The step codes and counts of a case say what is collected before
// the drawing starts, and its script must answer in that same order.
TEST_F(PageDrawSteps, TextAndLineThroughTheDispatcher) {
  struct Case {
    const char* what;
    CommandTriple triple;
    // Code and count at the same index belong together: the line has one step that takes two
    // points, the text a string step followed by a step for one point. The curve has zeros, as its
    // own loop asks for the points.
    int16_t codes[2];
    int16_t counts[2];
    std::string script;
    int16_t kind;
    size_t made;
  } cases[] = {
      {"line by two clicked points",
       {1, 2, 1},
       {21, 0},
       {2, 0},
       Click(100, 100) + Click(300, 100),
       2,
       1},
      {"text at a point",
       {1, 6, 1},
       {40, 21},
       {1, 1},
       "chars AB\nkey ENTER\n" + Click(150, 150),
       32,
       1},
      {"curve through points",
       {1, 5, 1},
       {0, 0},
       {0, 0},
       Click(100, 100) + Click(200, 150) + Click(300, 100) + End() + End(),
       7,
       1},
  };
  for (const Case& c : cases) {
    // The cases share one work file, so each one is measured by how many elements it adds.
    const std::size_t before = Made().size();
    CommandStateSwitch(0);
    CommandStateSwitch(1);
    CommandStateSwitch(1);
    CommandStateRecord& s = RunningCommand();
    s.triple = c.triple;
    s.resultMode = 1;
    s.repeatStep = 0;
    // An empty list leaves the steps nothing to use, so the values must come from the scripted
    // clicks and keys.
    s.stepValueList = store::ValueEmpty();
    for (int i = 0; i < 2; ++i) {
      s.stepCodes[i] = c.codes[i];
      s.lineValueCounts[i] = c.counts[i];
    }
    Script(c.script);
    CommandDispatch();
    const std::vector<Stored> made = Made();
    // Fatal, so that back() below is not reached with an empty list.
    ASSERT_EQ(made.size(), before + c.made) << c.what;
    EXPECT_EQ(made.back().kind, c.kind) << c.what;
  }
}

TEST_F(PageDrawSteps, AreaSavedAsABitmapAndPastedBackFromTheClipboard) {
  namespace fs = std::filesystem;
  const fs::path system = fs::path(folder_.Path()) / "sys";
  fs::create_directories(system);
  filestest::DeviceFolderPoint(files::kSystemFolder, system.string());
  filestest::DeviceFolderPoint(1, folder_.Path());
  // Two opposite corners of the area, built anew for each of the three passes.
  const auto corners = [] {
    return store::ValueListCombine(geometry::PointValueMake(100, 100),
                                   geometry::PointValueMake(200, 160));
  };
  const fs::path saved = fs::path(folder_.Path()) / "area.bmp";
  // The answer for the file dialog, given before the pass since the dialog opens while it runs.
  Script("dialog " + saved.string() + "\n");
  EXPECT_EQ(Pass(9, 1, {corners()}), 1);
  std::ifstream in(saved, std::ios::binary);
  // Zeroed, so that a file that is missing or too short fails the comparison and does not leave it
  // to chance.
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");

  EXPECT_EQ(Pass(13, 1, {corners()}), 1) << "put on the clipboard, then the command ends";
  EXPECT_EQ(Pass(13, 2, {corners()}), 0);
  EXPECT_TRUE(fs::exists(system / "$temp_clip0.bmp"));
  // Saving the area and copying it store no element. The single one is the picture pasted from the
  // temporary bitmap in the system folder.
  const std::vector<Stored> made = Made();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].kind, store::kKindPictureBmp);
  // The folders were pointed into this test's own folder, so the settings are put back for
  // whatever runs next.
  files::DeviceSettingsReset();
  files::DeviceFolderSet(files::kSystemFolder, "");
}

// The corner question of the editing page's corner arc, answered "y": the
// follow-up of each element written back reads a snapshot of that element
// taken just before it.
TEST_F(PageDrawSteps, ACornerArcSnapshotsEachElementBeforeItsFollowUp) {
  // The lines cross at (100,0). The picks at (150,0) and (100,50) lie on the right half of the
  // first and the upper half of the second, and the point (140,40) lies in the quarter between
  // those halves, 40 from each line.
  const int16_t a = LineStore(0, 0, 200, 0), b = LineStore(100, -100, 100, 100);
  // Cleared after the two lines are stored, so the log compared below starts with the pass itself.
  notches::FollowCallsReset();
  Script("chars y\nkey ENTER\n");
  page_edit::EditPass p;
  p.triple = {3, 7, 3};
  p.v[0] = store::ValueListCombine(geometry::ElementRefValueMake(1, 0, a, 150, 0),
                                   geometry::ElementRefValueMake(1, 0, b, 100, 50));
  p.v[1] = store::ValueListCombine(geometry::PointValueMake(140, 40));
  RunningCommand().resultMode = 1;
  page_edit::EditPassRun(p);
  std::vector<std::string> calls;
  for (const notches::EditRepairCall& c : notches::EditRepairCalls())
    calls.push_back(c.name + " " + std::to_string(c.mode) + " " + std::to_string(c.count));
  const std::vector<std::string> bracketed = {"EditSnapshotTake 2 1", "EditFollowUpRun 3 1",
                                              "EditSnapshotTake 2 1", "EditFollowUpRun 3 1"};
  EXPECT_EQ(calls, bracketed);
  // The names and counts above are the same for both elements, so they cannot show which one was
  // snapshotted. The third argument does: it must be the first line's number, then the second's.
  std::vector<int> taken;
  for (const notches::FollowCall& c : notches::FollowCalls())
    if (c.name == "EditSnapshotTake" && c.args.size() == 3) taken.push_back(c.args[2]);
  EXPECT_EQ(taken, (std::vector<int>{a, b}));
}

}  // namespace
}  // namespace shell
