// The decorative-line pattern editor driven by scripted records through the
// loaded library: elements drawn by clicks on the canvas and by typed
// points, circles built in the box of two points, elements and points
// moved and deleted, and the pattern file written and read back.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fringel/fringel.h"
#include "fringel_fixture.h"
#include "platform/ui/script.h"

namespace {

namespace ui = platform::ui;

// A press on the canvas over a pattern point: the canvas sits 3 pixels in
// its frame, a unit is 3 pixels and point v is drawn on pixel 3v + 1.
std::string At(int x, int y) {
  // Pattern point (10, 20) gives "control 1002 point 34 64": 3 + 30 + 1 and 3 + 60 + 1.
  return "control 1002 point " + std::to_string(3 + 3 * x + 1) + " " +
         std::to_string(3 + 3 * y + 1) + "\n";
}
// Another mouse record over pattern point (x, y): "press", "move" or
// "release", Shift held when asked.
std::string Mouse(const std::string& record, int x, int y, bool shift = false) {
  // Uses the same pixels as At, so presses, moves and clicks on one pattern point meet: (40, 15)
  // with Shift held is "move 124 49 shift".
  return "control 1002 " + record + " " + std::to_string(3 + 3 * x + 1) + " " +
         std::to_string(3 + 3 * y + 1) + (shift ? " shift" : "") + "\n";
}
// The mouse moved to (x, y) with Shift held and pressed and released there.
std::string ShiftAt(int x, int y) {
  // Shift is given on all three records, so the point is held in line from the move through to the
  // release.
  return Mouse("move", x, y, true) + Mouse("press", x, y, true) + Mouse("release", x, y, true);
}
// The point typed into the boxes and clicked with the click button.
std::string Typed(int x, int y) {
  // Typed points are taken as they are and not drawn to the grid, so 99 stays 99 with a grid of 5.
  return "control 1000 text " + std::to_string(x) + "\ncontrol 1001 text " + std::to_string(y) +
         "\ncontrol 1006 click\n";
}
// One line element as it stands in a pattern file. The tests use it both to write files for the
// editor and to check what it saved, so the text has to match byte for byte, line end included.
std::string Line(const std::string& width, const std::string& points) {
  return "<LINE>[3][WIDTH=" + width + "][NP=2][XYLIST=" + points + "]\r\n";
}
// The count is the number of points in the list and has to agree with it. Joined curves share
// their end points, so one curve has 4 points, two have 7 and four have 13.
std::string Bezier(const std::string& width, const std::string& count, const std::string& points) {
  return "<BEZIER>[3][WIDTH=" + width + "][NP=" + count + "][XYLIST=" + points + "]\r\n";
}

// Loads the library for each test and calls the editor through a looked-up function, as a host
// program would. The scratch folder serves as the block's folder, and Run feeds a script in and
// collects what the editor logged.
class PatternEditor : public fringel_test::ScratchTest {
 protected:
  void SetUp() override {
    // Has to come first, since Folder() is used below.
    ScratchTest::SetUp();
    library_ = dlopen(QUELMAR_FRINGEL_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
    // dlsym gives a bare address, so nothing checks this signature against the library: the two
    // have to be changed together.
    make_ = reinterpret_cast<int32_t (*)(FringelParamBlock*)>(dlsym(library_, "FringelPaternMake"));
    ASSERT_NE(make_, nullptr);
    block_ = fringel::BlockMake();
    // copy writes no closing zero, so the bytes after the text have to be zero already in the
    // block that BlockMake returns.
    Folder().copy(block_.folder, Folder().size());
  }
  void TearDown() override {
    // TearDown also runs after SetUp has stopped early, when the library may not have been loaded.
    if (library_ != nullptr) dlclose(library_);
    ScratchTest::TearDown();
  }
  // Runs the editor under the script: its result; control reads and boxes
  // kept.
  int32_t Run(const std::string& script) {
    // The script has to be queued before the call, because the editor uses up its records while it
    // runs and returns only when it is closed. The check is an EXPECT because an ASSERT can't be
    // used in a function that returns a value.
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    const int32_t result = make_(&block_);
    // Cleared so that a test calling Run several times sees the last run alone.
    reads_.clear();
    boxes_.clear();
    for (const auto& e : ui::ScriptLogTake()) {
      // Gives texts such as "1037 Save disabled": the control, what it shows and its state.
      if (e.kind == "control") reads_.push_back(e.title + " " + e.text + " " + e.answer);
      if (e.kind == "box") boxes_.push_back(e.text);
    }
    return result;
  }

  void* library_ = nullptr;
  // Called by Run. A test may put another entry point with the same signature here and drive that
  // one by script.
  int32_t (*make_)(FringelParamBlock*) = nullptr;
  FringelParamBlock block_{};
  std::vector<std::string> reads_, boxes_;
};

TEST_F(PatternEditor, DrawsALineAQuarterCircleAndACurveAndSavesThem) {
  std::filesystem::create_directory(Folder() + "sub");
  const std::string path = Folder() + "sub/MINE.FGL";
  // One element of each kind in turn: a line from clicks, a quarter circle from typed corners and
  // a curve from four clicks. Control 1005 is read between the steps because it shows which point
  // the editor waits for. Closing through 1115 gives the result 1.
  EXPECT_EQ(Run("control 1005 read\ncontrol 1037 read\n"
                "control 1067 text 2\n" +
                At(10, 20) + "control 1005 read\n" +
                // Pattern x 13 lies nearer 15 than 10 on the grid of 5.
                At(13, 41) + "control 1064 click\ncontrol 1005 read\n" + Typed(10, 10) +
                "control 1005 read\n" + Typed(40, 30) + "control 1004 click\n" + At(0, 70) +
                "control 1005 read\n" + At(10, 10) + "control 1005 read\n" + At(90, 10) +
                "control 1005 read\n" + At(100, 70) + "control 1016 click\ndialog " + path +
                "\n"
                "control 1037 read\nshot " +
                ::testing::TempDir() +
                "fringel_pattern_editor.png\n"
                "control 1115 click\n"),
            1);
  // The prompts follow the order of the clicks: a line asks for two points, a circle for two
  // corners, and a curve for its start, two floating points and its end. Save is disabled on the
  // empty pattern and enabled after it was saved under a name.
  const std::vector<std::string> reads = {"1005 Click the start point enabled",
                                          "1037 Save disabled",
                                          "1005 Click the end point enabled",
                                          "1005 Click the start point enabled",
                                          "1005 Click the opposite corner enabled",
                                          "1005 Click floating point 1 enabled",
                                          "1005 Click floating point 2 enabled",
                                          "1005 Click the end point enabled",
                                          "1037 Save enabled"};
  EXPECT_EQ(reads_, reads);
  // The quarter circle fills the box from (10, 10) to (40, 30), and its inner points lie about
  // 0.55224 of the side from its ends: 10 + 30 x 0.55224 = 26.5672 and 30 - 20 x 0.55224 =
  // 18.9552. The curve keeps its points in the order of the clicks.
  EXPECT_EQ(Read(path), Line("2", "10,20,15,40") +
                            Bezier("2", "4", "10,10,26.5672,10,40,18.9552,40,30") +
                            Bezier("2", "4", "0,70,10,10,90,10,100,70"));
  EXPECT_EQ(std::string(block_.folder), Folder() + "sub/") << "saving moves the block's folder";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PatternEditor, ElementsAndPointsMoveByDragAndArrowsAndAreDeleted) {
  Write("TWO.FGL", Line("1", "10,10,50,10") + Line("1", "10,50,50,50"));
  // The upper line goes from (10, 10)-(50, 10) to (20, 20)-(60, 20) by the drag and one further
  // right by the arrow, so the click at (40, 20) still finds it for deletion. The last move of the
  // lower line's end stops at (60, 55), so the release itself has to set (70, 60). Closing the
  // window gives the result 0, unlike 1115.
  EXPECT_EQ(Run("control 1015 click\ndialog " + Folder() +
                "TWO.FGL\n"
                // The upper line pressed, dragged by (10, 10) and released, then
                // one unit right.
                "control 1013 click\n" +
                Mouse("press", 30, 10) + "control 1005 read\n" + Mouse("move", 35, 15) +
                Mouse("move", 40, 20) + Mouse("release", 40, 20) +
                "control 1005 read\ncontrol 1010 click\n"
                // The lower line's end dragged to (70, 60), then one unit up.
                "control 1014 click\n" +
                At(30, 50) + "control 1005 read\n" + Mouse("press", 50, 50) +
                "control 1005 read\n" + Mouse("move", 60, 55) + Mouse("release", 70, 60) +
                "control 1007 click\ncontrol 1000 read\ncontrol 1001 read\n"
                // The moved upper line picked and deleted.
                "control 1011 click\n" +
                At(40, 20) + "control 1005 read\ncontrol 1006 click\ncontrol 1005 read\n" +
                "control 1037 click\nshot " + ::testing::TempDir() +
                "fringel_pattern_editor_moved.png\n"
                "control 0 close\n"),
            0);
  // The prompt changes once something is picked: first to dragging, then to the arrows. The boxes
  // show the moved end at 70 and 59, after the arrow took one off the 60.
  const std::vector<std::string> reads = {"1005 Drag to the new position enabled",
                                          "1005 Move with the arrow buttons enabled",
                                          "1005 Click a point enabled",
                                          "1005 Drag to the new position enabled",
                                          "1000 70 enabled",
                                          "1001 59 enabled",
                                          "1005 Delete it? (Yes = click, No = mode) enabled",
                                          "1005 Click an element enabled"};
  EXPECT_EQ(reads_, reads);
  // The upper line is gone and the lower one has its new end. Save wrote straight to the opened
  // file, without a dialog.
  EXPECT_EQ(Read(Folder() + "TWO.FGL"), Line("1", "10,50,70,59"));
}

TEST_F(PatternEditor, TypedValuesArrowsGridAndCircles) {
  // The grid takes the nearest multiple of 5, so (12, 13) becomes (10, 15) and (37, 41) becomes
  // (35, 40). Shift follows the longer side: from (10, 10) to (40, 15) the line is 30 wide and 5
  // high and stays level at y = 10, and a circle's box to (40, 25) is squared to (40, 40). A
  // circle whose corners share a row is dropped, and the next two points make a new one.
  const struct {
    const char* label;
    std::string script;
    std::string saved;
  } cases[] = {
      {"typed 100 accepted; right arrow from 99 does nothing; widths outside 1 to 30 ignored",
       "control 1067 text 31\n" + Typed(99, 0) +
           "control 1001 text 50\ncontrol 1010 click\ncontrol 1006 click\n"
           "control 1067 text 30\n" +
           Typed(100, 100) + Typed(0, 100),
       Line("1", "99,0,99,50") + Line("30", "100,100,0,100")},
      {"grid step 1 snaps nothing",
       "control 1017 text 1\ncontrol 1018 text 1\n" + At(12, 13) + At(37, 41),
       Line("1", "12,13,37,41")},
      {"grid off snaps nothing", "control 1063 click\n" + At(12, 13) + At(37, 41),
       Line("1", "12,13,37,41")},
      {"grid of 5", At(12, 13) + At(37, 41), Line("1", "10,15,35,40")},
      {"a circle in one row starts again",
       "control 1064 click\n" + Typed(10, 10) + Typed(40, 10) + Typed(20, 20) + Typed(50, 40),
       Bezier("1", "4", "20,20,36.5672,20,50,28.9552,50,40")},
      {"half circle", "control 1065 click\n" + Typed(10, 10) + Typed(40, 90),
       Bezier("1", "7", "10,10,26.5672,10,40,27.9104,40,50,40,72.0896,26.5672,90,10,90")},
      {"full circle", "control 1066 click\n" + Typed(0, 0) + Typed(100, 100),
       Bezier("1", "13",
              "50,0,77.6119,0,100,22.3881,100,50,100,77.6119,77.6119,100,50,100,22.3881,100,"
              "0,77.6119,0,50,0,22.3881,22.3881,0,50,0")},
      {"a line of two equal points is dropped", Typed(10, 10) + Typed(10, 10), ""},
      {"Shift holds a line level", At(10, 10) + ShiftAt(40, 15), Line("1", "10,10,40,10")},
      {"Shift holds a line upright", At(10, 10) + ShiftAt(15, 40), Line("1", "10,10,10,40")},
      {"Shift squares a quarter circle's box",
       "control 1064 click\n" + At(10, 10) + ShiftAt(40, 25),
       Bezier("1", "4", "10,10,26.5672,10,40,23.4328,40,40")},
      {"a click without Shift after a Shift move takes the plain point",
       At(10, 10) + Mouse("move", 40, 15, true) + At(40, 15), Line("1", "10,10,40,15")},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A file of its own for each case, so no question about replacing an existing file interrupts
    // the script.
    const std::string path = Folder() + "CASE" + std::to_string(++n) + ".FGL";
    // Each run starts afresh: the width of 30 and the grid switched off in one case must not reach
    // the next, which expects width 1 and the grid of 5.
    EXPECT_EQ(Run(c.script + "control 1016 click\ndialog " + path + "\ncontrol 1115 click\n"), 1)
        << c.label;
    EXPECT_EQ(Read(path), c.saved) << c.label;
  }
}

TEST_F(PatternEditor, DeclinedAndFailedSavesLeaveWhatWasThere) {
  Write("OLD.FGL", Line("1", "0,0,10,10"));
  // A folder under the name the pattern is saved as cannot be replaced.
  std::filesystem::create_directory(Folder() + "DIR.FGL");
  // The script declines to replace OLD.FGL and then tries the folder's name, which fails with a
  // message. The editor stays open after both and still closes with 1 through 1115.
  EXPECT_EQ(Run(At(10, 10) + At(20, 20) + "control 1016 click\ndialog " + Folder() +
                "OLD.FGL\nbox CANCEL\n"
                "control 1016 click\ndialog " +
                Folder() + "DIR.FGL\nbox OK\ncontrol 1115 click\n"),
            1);
  EXPECT_EQ(Read(Folder() + "OLD.FGL"), Line("1", "0,0,10,10"));
  EXPECT_TRUE(std::filesystem::is_directory(Folder() + "DIR.FGL"));
  // Stops here on a wrong count, since both boxes are read by index below. Two also means that the
  // folder's name raised no question about an existing file.
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], "The file already exists.");
  EXPECT_EQ(boxes_[1], "The pattern could not be saved as " + Folder() +
                           "DIR.FGL. A file there before stays as it was.");
}

TEST_F(PatternEditor, TheSelectionOpensTheEditorOverItself) {
  auto* select =
      reinterpret_cast<int32_t (*)(FringelParamBlock*)>(dlsym(library_, "FringelSelect"));
  ASSERT_NE(select, nullptr);
  // The block keeps a pointer to this buffer, so it has to live until Run has returned.
  char name[fringel::kNameBytes] = {};
  block_.nameBuffer = name;
  block_.lineId = 101;
  // Run now calls the selection in place of the editor, with the same block and log.
  make_ = select;
  // Control 1134 opens the editor from within the selection, so one script serves both windows:
  // 1115 closes the editor, and 1119 then leaves the selection, whose result is the 0 checked
  // here.
  EXPECT_EQ(Run("control 1134 click\n" + At(0, 50) + At(100, 50) + "control 1016 click\ndialog " +
                Folder() + "FLAT.FGL\ncontrol 1115 click\ncontrol 1119 click\n"),
            0);
  EXPECT_EQ(Read(Folder() + "FLAT.FGL"), Line("1", "0,50,100,50"));
}

}  // namespace
