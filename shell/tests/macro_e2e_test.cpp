// End-to-end runs of the macro facility: each script of
// macros/tests/e2e/macro_*.txt records or plays a macro from the window in a
// read-only program folder of its own with fresh per-user folders; the work file the run left is read with the
// store library, the macro files from the work folder.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell {
namespace macro_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";

std::string Slurp(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every path below the folder (and itself) without, or again with, the
// owner's write permission; links are left alone.
void WritableSet(const fs::path& folder, bool writable) {
  const auto change = [&](const fs::path& p) {
    std::error_code ignored;
    if (fs::is_symlink(p)) return;
    if (writable)
      fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ignored);
    else
      fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove, ignored);
  };
  change(folder);
  std::error_code ignored;
  for (const auto& e : fs::recursive_directory_iterator(folder, ignored)) change(e.path());
}

// The names below the folder, to see that a run wrote nothing there.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out.push_back(e.path().lexically_relative(folder).string());
  std::sort(out.begin(), out.end());
  return out;
}

// The runs start from a program folder the user cannot write (inside the
// test's folder, which holds the per-user folders too); when the tests run
// as root the program runs as the user "nobody", whom a read-only folder
// stops.
class MacroRun : public programrun::ProgramRunTest {
 protected:
  MacroRun() : ProgramRunTest("mac") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    ProgramFolderMake();
  }
  void TearDown() override {
    if (!program_.empty()) WritableSet(program_, true);
    ProgramRunTest::TearDown();
  }
  void ProgramFolderMake() {
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      ASSERT_NE(nobody, nullptr) << "no user to run the program as";
      user_ = nobody->pw_uid;
      group_ = nobody->pw_gid;
    }
    program_ = folders_.home + "/program";
    fs::create_directories(program_);
    programrun::ProgramFolderFill(program_, user_ != 0 && !programrun::BinReachableByOthers());
    WritableSet(program_, false);
    // The data folder of the device list's defaults, as for a user who has
    // worked before (made here, to be handed to the run's user).
    fs::create_directories(programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home)));
    fs::create_directories(programrun::ConfigHomeOf(folders_.home));
  }
  // A fresh pair of folders for a second run that must not see the first.
  void FoldersRenew(const std::string& tag) {
    WritableSet(program_, true);
    folders_.Remove();
    folders_.Make(tag);
    ProgramFolderMake();
  }
  // What the test put into the folders belongs to the user the program
  // runs as.
  void HandedToRunUser() {
    if (user_ == 0) return;
    for (const std::string& top : {folders_.home, folders_.runtime}) {
      EXPECT_EQ(::lchown(top.c_str(), user_, group_), 0) << top;
      for (const auto& e : fs::recursive_directory_iterator(top))
        if (e.path().string().rfind(program_, 0) != 0)
          (void)::lchown(e.path().c_str(), user_, group_);
    }
  }

  // The macro files of the data folder put into the work folder (the macro
  // folder while "$dlgdir.par" names none) before the run.
  void MacrosGiven(std::initializer_list<const char*> names) {
    const fs::path work = programrun::WorkFolderOf(folders_.home);
    fs::create_directories(work);
    for (const char* n : names)
      fs::copy_file(kScripts / "data" / n, work / n, fs::copy_options::overwrite_existing);
  }
  // A macro text put into the work folder under the name.
  void MacroWritten(const std::string& name, const std::string& text) {
    const fs::path work = programrun::WorkFolderOf(folders_.home);
    fs::create_directories(work);
    std::ofstream(work / name, std::ios::binary) << text;
  }
  // What a run left: its elements, and the work file's element index and
  // data as bytes.
  struct Work {
    std::string elements, index, data;
  };
  Work WorkLeft(const programrun::LeftElements& r) {
    return {r.Describe(), WorkFile("sys$data.pa1"), WorkFile("sys$data.pa2")};
  }
  static void ExpectSameWork(const Work& a, const Work& b) {
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_EQ(a.index, b.index) << "the element index byte for byte";
    EXPECT_TRUE(a.data == b.data) << "the elements and the drawing's state byte for byte";
  }
  std::string WorkFile(const std::string& name) {
    return Slurp(fs::path(programrun::WorkFolderOf(folders_.home)) / name);
  }
  // One run of a script from the read-only program folder; the macro forms
  // (80 columns and more) need the 1280 x 1024 screen of a wide run. The log
  // of the run is kept in log_, the elements it left come back.
  programrun::LeftElements ScriptRun(const fs::path& script, bool wide) {
    const std::string path = folders_.home + "/" + script.filename().string();
    fs::copy_file(script, path, fs::copy_options::overwrite_existing);
    programrun::RunFolders f{program_, folders_.runtime, programrun::DataHomeOf(folders_.home),
                             programrun::ConfigHomeOf(folders_.home), folders_.home};
    f.temp = folders_.home;
    f.dataFolderReady = false;
    f.user = user_;
    f.group = group_;
    if (wide) f.environment = {{"QUELMAR_SCREEN_SIZE", "1280x1024"}};
    HandedToRunUser();
    const std::vector<std::string> before = Listing(program_);
    const programrun::RunOutput out =
        programrun::ProgramWait(programrun::ProgramStartIn(f, path, {}), 60);
    EXPECT_EQ(out.exitCode, 0) << script.filename() << "\n" << out.errors << "\n" << out.log;
    EXPECT_EQ(Listing(program_), before) << "the run wrote into the program folder";
    log_ = out.log;
    programrun::LeftElements run;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return run;
    programrun::LiveElementsVisit(
        [&run](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
          run.all.push_back(programrun::LeftElementRead(n, kind, sc));
        });
    programrun::WorkFileLeftClose(folders_.home);
    return run;
  }
  programrun::LeftElements WideRun(const fs::path& script) { return ScriptRun(script, true); }
  programrun::LeftElements ScriptRunElements(const fs::path& script) {
    return ScriptRun(script, false);
  }
  std::string log_;
  std::string program_;
  uid_t user_ = 0;
  gid_t group_ = 0;
};

TEST_F(MacroRun, RecordingWritesCommandsTypedPointsAndTheMadeElement) {
  const programrun::LeftElements r = ScriptRunElements(kScripts / "macro_record.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(r.Count(store::kKindLine), 1u);
  EXPECT_NE(r.Line(10, 10, 20, 10), nullptr);
  // The command by its typed name, its two typed points and the symbol of
  // the line it made; the automatic symbol is counted, not listed.
  EXPECT_EQ(WorkFile("$$temp.mac"),
            "<<COMMAND>>[$$temp]\r\n"
            "   1: l ax10,ay10 ax20,ay10 >@zp0 \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "1\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n");
}

// Numbers typed at a number step are recorded: a plain one into the line
// as typed, one named by a symbol typed before it into the scalar table;
// the recording plays back the same circles on a new drawing.
TEST_F(MacroRun, NumbersTypedWhileRecordingPlayBack) {
  const programrun::LeftElements recorded = WideRun(kScripts / "macro_record_numbers.txt");
  SCOPED_TRACE(recorded.Describe());
  EXPECT_EQ(recorded.Count(store::kKindArc), 2u);
  const std::string macro = WorkFile("$$temp.mac");
  EXPECT_EQ(macro,
            "<<COMMAND>>[$$temp]\r\n"
            "   1: ci 5 ax10,ay10 >@zp0 \r\n"
            "   2: ci @r ax40,ay10 >@zp1 \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "2\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n"
            "@r;12.500:radius\r\n");
  FoldersRenew("mac2");
  MacroWritten("numbers.mac", macro);
  const programrun::LeftElements played = WideRun(kScripts / "macro_play_numbers.txt");
  EXPECT_EQ(played.Describe(), recorded.Describe());
}

TEST_F(MacroRun, PlayingDrawsWhatTheMacroRecordedAsDraftingByHandDoes) {
  MacrosGiven({"twolines.mac"});
  const programrun::LeftElements played = ScriptRunElements(kScripts / "macro_play.txt");
  SCOPED_TRACE(played.Describe());
  EXPECT_EQ(played.Count(store::kKindLine), 3u);
  EXPECT_NE(played.Line(10, 10, 20, 10), nullptr);
  EXPECT_NE(played.Line(20, 10, 20, 20), nullptr);
  // The third line is typed relative to the last point, which the second
  // line left at its first point, (20,10), as it does without a macro.
  EXPECT_NE(played.Line(25, 10, 25, 15), nullptr);
  // The drawing's state holds the last point.
  const Work playedWork = WorkLeft(played);
  FoldersRenew("mac2");
  ExpectSameWork(WorkLeft(ScriptRunElements(kScripts / "lines_drawn.txt")), playedWork);
}

// Page-1 drafting with picks: recorded, done by hand, and the recording
// played on a new drawing leave the same work files.
TEST_F(MacroRun, RecordedPicksPlayAsTheDraftingByHand) {
  const programrun::LeftElements recorded = WideRun(kScripts / "macro_record_picks.txt");
  SCOPED_TRACE(recorded.Describe());
  EXPECT_EQ(recorded.Count(store::kKindLine), 3u);
  EXPECT_NE(recorded.Line(10, 20, 30, 20), nullptr) << "the middle line";
  // The clicked lines are written under the symbols they were made with,
  // each with the side of its middle it was picked on.
  const std::string macro = WorkFile("$$temp.mac");
  EXPECT_EQ(macro,
            "<<COMMAND>>[$$temp]\r\n"
            "   1: l ax10,ay10 ax30,ay10 >@zp0 \r\n"
            "   2: l ax10,ay30 ax30,ay30 >@zp1 \r\n"
            "   3: lm @Rzp0 @Rzp1 >@zp2 \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "3\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n");
  const Work recordedWork = WorkLeft(recorded);

  FoldersRenew("mac2");
  ExpectSameWork(WorkLeft(WideRun(kScripts / "picks_drawn.txt")), recordedWork);

  FoldersRenew("mac3");
  MacroWritten("picks.mac", macro);
  const Work played = WorkLeft(WideRun(kScripts / "macro_play_picks.txt"));
  EXPECT_EQ(played.elements, recordedWork.elements);
  EXPECT_EQ(played.index, recordedWork.index) << "the element index byte for byte";
  // The elements and the drawing's state byte for byte but for the view's
  // test box, the box searched around the last click: a played pick is no
  // click, so the box stays empty (four floats, 16 bytes, of zeros).
  const std::string& playedData = played.data;
  const std::string& recordedData = recordedWork.data;
  ASSERT_EQ(playedData.size(), recordedData.size());
  size_t first = playedData.size(), last = 0;
  for (size_t i = 0; i < playedData.size(); ++i)
    if (playedData[i] != recordedData[i]) {
      first = std::min(first, i);
      last = i;
    }
  if (first < playedData.size()) {
    EXPECT_LT(last - first, 16u) << "the played state differs beyond one box";
    EXPECT_EQ(playedData.substr(first, last - first + 1), std::string(last - first + 1, '\0'));
  }
}

TEST_F(MacroRun, PlayingAsksTheScalarTableAndAMissingPickByItsComment) {
  MacrosGiven({"playpick.mac"});
  const programrun::LeftElements r = WideRun(kScripts / "macro_play_asked.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(r.Count(store::kKindLine), 2u);
  EXPECT_NE(r.Line(0, 0, 25, 0), nullptr) << "drawn with the value given in the table";
  EXPECT_NE(r.Line(0, 5, 25, 5), nullptr) << "as long as the line given for the pick";
}

TEST_F(MacroRun, AContinuedRecordingRunsToALineAndRecordsOn) {
  MacrosGiven({"$$temp.mac"});
  const programrun::LeftElements r = ScriptRunElements(kScripts / "macro_continue.txt");
  SCOPED_TRACE(r.Describe());
  // Line 1 was played, line 2 was not; the new line was recorded.
  EXPECT_EQ(r.Count(store::kKindLine), 2u);
  EXPECT_NE(r.Line(10, 10, 20, 10), nullptr);
  EXPECT_NE(r.Line(0, 0, 0, 10), nullptr);
  // The new command goes in after the caret's line; the made line takes the
  // next automatic number after the two the macro had counted.
  EXPECT_EQ(WorkFile("$$temp.mac"),
            "<<COMMAND>>[$$temp]\r\n"
            "   1: l ax10,ay10 ax20,ay10 >@zp0 \r\n"
            "   2: l ax0,ay0 ax0,ay10 >@zp2 \r\n"
            "   3: l ax20,ay10 ax20,ay20 >@zp1 \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "3\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n");
}

TEST_F(MacroRun, TheSaveFormGoesBackAsksBeforeWritingOverAndSaves) {
  MacrosGiven({"twolines.mac"});
  WideRun(kScripts / "macro_save.txt");
  // Both lines: Back left the recording on. The answer to the question
  // whether to write over "twolines" is the save command's own and is not
  // recorded.
  EXPECT_EQ(WorkFile("saved.mac"),
            "<<COMMAND>>[saved]lines\r\n"
            "   1: l ax10,ay10 ax20,ay10 >@zp0 \r\n"
            "   2: l ax20,ay10 ax20,ay20 >@zp1 \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "2\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n");
  EXPECT_EQ(WorkFile("twolines.mac"), Slurp(kScripts / "data" / "twolines.mac"))
      << "answered No: the macro of that name is kept";
  const std::string work = programrun::WorkFolderOf(folders_.home);
  EXPECT_NE(log_.find("The macro was saved as " + work + "/saved.mac"), std::string::npos) << log_;
  EXPECT_EQ(WorkFile("$dlgdir.par").rfind(work + std::string(1, '\0'), 0), 0u)
      << "the folder the macro went to is kept for the next choice";
}

TEST_F(MacroRun, AMacroEditedInThePaneIsSavedWithItsTitleUnderANewName) {
  MacrosGiven({"twolines.mac"});
  WideRun(kScripts / "macro_edit.txt");
  EXPECT_EQ(WorkFile("edited.mac"),
            "<<COMMAND>>[edited]two lines\r\n"
            "   1: l ax10,ay10 ax20,ay10 >@zp0 \r\n"
            "   2: l ax20,ay10 ax20,ay20 >@zp1 \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "3\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n");
  EXPECT_EQ(WorkFile("twolines.mac"), Slurp(kScripts / "data" / "twolines.mac"));
}

TEST_F(MacroRun, TheSymbolTablesRenameCommentAndSetScalars) {
  const programrun::LeftElements r = WideRun(kScripts / "macro_lists.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(r.Count(store::kKindLine), 2u) << "the line from the named point was made too";
  EXPECT_NE(r.Line(10, 5, 30, 5), nullptr);
  // The measures write the scalars' names; the clicked point is named
  // where it was given and its command goes on; the tables' inputs are not
  // recorded. Only scalars with a comment are kept in the file; the pick
  // keeps its comment under its new name.
  EXPECT_EQ(WorkFile("lists.mac"),
            "<<COMMAND>>[lists]\r\n"
            "   1: vm2 ax0,ay0 ax30,ay40 w \r\n"
            "   2: vm3 ax0,ay0 ax30,ay40 dx \r\n"
            "   3: l >@p1 ax20,ay10 >@zp0 \r\n"
            "   4: l ax10,ay5 ax30,ay5 >@zp1 \r\n"
            "   5: vnp @edge \r\n"
            "   6: vtd \r\n"
            "   7: vtp \r\n"
            "   8: vts \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "@p1;corner\r\n"
            "<<PICK>>\r\n"
            "@top;bottom\r\n"
            "2\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n"
            "@w;50.000:width\r\n"
            "@dx;12.500:step\r\n"
            "@h;7.000:height\r\n");
}

TEST_F(MacroRun, ACallHandsInputsToTheCalledMacroAndTakesItsOutputsBack) {
  MacrosGiven({"callmain.mac", "callsub.mac"});
  const std::string called = WorkFile("callsub.mac");
  const programrun::LeftElements r = ScriptRunElements(kScripts / "macro_call.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(r.Count(store::kKindLine), 2u);
  EXPECT_NE(r.Line(0, 10, 30, 10), nullptr) << "the called macro drew @w (30) long";
  EXPECT_NE(r.Line(0, 0, 50, 0), nullptr) << "the caller drew the output @r (50) long";
  // Written back when it returned: it gained no named symbol, so it stays.
  EXPECT_EQ(WorkFile("callsub.mac"), called);
}

TEST_F(MacroRun, MeasuresChainMeasuresAndAFormulaNameScalars) {
  MacrosGiven({"measures.mac"});
  const programrun::LeftElements r = ScriptRunElements(kScripts / "macro_measures.txt");
  SCOPED_TRACE(r.Describe());
  // Each scalar drawn as a line from (0,y) as long as its value.
  struct Case {
    const char* scalar;
    float y, value;
  };
  const Case cases[] = {
      {"m1: the length of the line (0,0)-(30,40)", -10, 50},
      {"m2: the distance from (0,0) to (6,8)", -20, 10},
      {"m3: the x difference of (1,2) and (8,26)", -30, 7},
      {"m4: their y difference", -40, 24},
      {"m5: the angle at (0,0) from (10,0) to (0,10)", -50, 90},
      {"m6: the size a new drawing starts with", -60, 43},
      {"m7: the items of @e, taken from @zp0 by @e=@zp0", -70, 1},
      {"m8: between the feet of (0,50) and (30,0) on the line", -80, 22},
      {"k1: the kind of the line", -90, store::kKindLine},
      {"tot: the first chain line and the second from its left end", -100, 15},
      {"pos: the crossed line's place in the chain", -110, 2},
      {"F: the formula @F=@m2*3+@m3", -120, 37},
  };
  for (const Case& c : cases) EXPECT_NE(r.Line(0, c.y, c.value, c.y), nullptr) << c.scalar;
}

// The measures typed and clicked while recording: each writes its pick
// under the element's symbol, its points as typed and the scalar's name.
// Played on a new drawing with lines drawn as long as the scalars, the
// recording gives the values measured by hand.
TEST_F(MacroRun, RecordedMeasuresPlayBackTheirValues) {
  WideRun(kScripts / "macro_record_measures.txt");
  const std::string macro = WorkFile("$$temp.mac");
  EXPECT_EQ(macro,
            "<<COMMAND>>[$$temp]\r\n"
            "   1: l ax0,ay0 ax30,ay0 >@zp0 \r\n"
            "   2: vm1 @Rzp0 len \r\n"
            "   3: vm4 ax0,ay0 ax3,ay4 h \r\n"
            "   4: vm5 ax0,ay0 ax10,ay0 ax0,ay10 ang \r\n"
            "   5: vm6 size \r\n"
            "   6: vnr @e=@zp0 \r\n"
            "   7: vm7 @e n \r\n"
            "   8: vm8 @Re ax5,ay3 ax25,ay-2 ft \r\n"
            "   9: vfm @s=@len*2 \r\n"
            "<<END>>\r\n"
            "<<DIG>>\r\n"
            "<<PICK>>\r\n"
            "@e;\r\n"
            "1\r\n"
            "<<TEXT>>\r\n"
            "<<SCAL>>\r\n");
  struct Case {
    const char* scalar;
    float value;
  };
  // The formula makes its scalar in capitals (@S); the line that draws
  // with it names it as it was typed (@s) and finds it all the same.
  const Case cases[] = {{"@len", 30}, {"@h", 4},   {"@ang", 90}, {"@size", 43},
                        {"@n", 1},    {"@ft", 20}, {"@s", 60}};
  std::string drawn;
  int y = 0, line = 9;
  for (const Case& c : cases) {
    y -= 10;
    const std::string at = std::to_string(y);
    std::string number = std::to_string(++line);
    number.insert(0, 4 - number.size(), ' ');
    drawn += number + ": l ax0,ay" + at + " ax" + c.scalar + ",ay" + at + " \r\n";
  }
  std::string played = macro;
  played.insert(played.find("<<END>>"), drawn);
  FoldersRenew("mac2");
  MacroWritten("measured.mac", played);
  const programrun::LeftElements r = WideRun(kScripts / "macro_play_measured.txt");
  SCOPED_TRACE(r.Describe());
  y = 0;
  for (const Case& c : cases) {
    y -= 10;
    EXPECT_NE(r.Line(0, static_cast<float>(y), c.value, static_cast<float>(y)), nullptr)
        << c.scalar;
  }
}

// The pane on the 800 x 800 screen: its button row from y 558 to 584 (the
// eight buttons take the first 384 pixels; the path after them names the
// run's own folder and is left out), the five text lines and the scroll
// bar from y 586 to 716.
TEST_F(MacroRun, ThePaneShowsButtonsNumberedLinesCaretAndScrollBar) {
  MacrosGiven({"panelines.mac"});
  ScriptRunElements(kScripts / "macro_pane.txt");
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/macro_pane.png");
  ASSERT_GT(shot.width, 0);
  picturetest::ExpectLikeReference(picturetest::Crop(shot, platform::ui::Rect{0, 558, 384, 584}),
                                   (kScripts / "data" / "macro_pane_buttons.png").string(), 0);
  picturetest::ExpectLikeReference(picturetest::Crop(shot, platform::ui::Rect{0, 586, 800, 716}),
                                   (kScripts / "data" / "macro_pane_text.png").string(), 0);
}

// The wheel over the pane's text pages the pane (lines 6 and 7 after the
// first five) and leaves the view under the drawing as it was.
TEST_F(MacroRun, TheWheelOverThePanePagesItAndLeavesTheView) {
  MacrosGiven({"panelines.mac"});
  ScriptRunElements(kScripts / "macro_pane_wheel.txt");
  const std::string work = programrun::WorkFolderOf(folders_.home) + "/";
  const picturetest::Pixels before = picturetest::Load(work + "pane_before.png");
  const picturetest::Pixels after = picturetest::Load(work + "pane_after.png");
  ASSERT_GT(before.width, 0);
  const platform::ui::Rect view{20, 80, 780, 550}, text{0, 586, 800, 716};
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(before, view)), 0) << "the line shows";
  EXPECT_EQ(picturetest::Crop(before, view).at, picturetest::Crop(after, view).at)
      << "the view stays";
  EXPECT_NE(picturetest::Crop(before, text).at, picturetest::Crop(after, text).at)
      << "the pane shows the next page";
}

}  // namespace
}  // namespace macro_e2e_cases
}  // namespace shell

namespace shell {
namespace macro_e2e_cases {
namespace {

// The commands written for macros, one script a group: each plays a macro
// of the data folder and the lines it left are looked for.
struct DrawnCase {
  const char* what;
  float x1, y1, x2, y2;
  bool drawn;
};

class MacroCommandRun : public MacroRun {
 protected:
  void Expect(const char* macro, const char* script, std::initializer_list<DrawnCase> cases) {
    MacrosGiven({macro});
    const programrun::LeftElements r = ScriptRunElements(kScripts / script);
    SCOPED_TRACE(r.Describe());
    for (const DrawnCase& c : cases)
      EXPECT_EQ(r.Line(c.x1, c.y1, c.x2, c.y2) != nullptr, c.drawn) << c.what;
  }
};

TEST_F(MacroCommandRun, PointsAreOffsetAndReflectedQuestionsBranchAndConfirmationsEnd) {
  Expect("cmdpoints.mac", "cmd_points.txt",
         {{"to (0,0) offset by 30 and 4", 0, 0, 30, 4, true},
          {"to (4,0) reflected in the line (0,0)-(10,10)", 0, 0, 0, 4, true},
          {"the line the answer y jumps over", 0, 0, 0, -50, false},
          {"the line after the label", 0, 0, -50, 0, true},
          {"after the confirmation answered OK", 0, 0, -50, -50, true},
          {"after the confirmation cancelled", 0, 0, 50, -50, false}});
}

TEST_F(MacroCommandRun, SymbolsAreDividedRoundedTestedForgottenAndBoxed) {
  Expect("cmdsyms.mac", "cmd_symbols.txt",
         {{"up from the first of the three dividing points", 2.5f, 0, 2.5f, 10, true},
          {"up from the third", 7.5f, 0, 7.5f, 10, true},
          {"2.345 rounded to 2.35", 0, -20, 2.35f, -20, true},
          {"the flag of @d before it was forgotten", 0, -30, 1, -30, true},
          {"the line skipped because @d is empty", 0, -40, 5, -40, false},
          {"the diagonal of the box of the two upright lines", 2.5f, 0, 7.5f, 10, true},
          {"@kept forgotten inside the box: 1 + 0", 0, -50, 1, -50, true},
          {"@zp1 outside the box kept: 1 + 1", 0, -60, 2, -60, true}});
}

TEST_F(MacroCommandRun, ElementNamesStandForPickSymbolsInElementNameMode) {
  Expect("cmdnames.mac", "cmd_names.txt",
         {{"as long as the element named front", 0, -10, 10, -10, true},
          {"as long as the element named back, by its side letter", 0, -20, 4, -20, true}});
}

TEST_F(MacroCommandRun, SizesAreShownNamesCopiedAndBoxesAndAreasNamed) {
  MacrosGiven({"cmdsizes.mac"});
  const programrun::LeftElements r = ScriptRunElements(kScripts / "cmd_sizes.txt");
  SCOPED_TRACE(r.Describe());
  const programrun::LeftElement* five = r.Line(0, 0, 10, 0);
  const programrun::LeftElement* three = r.Line(0, 5, 10, 5);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(five->size, 5) << "drawn while size 5 was the current size";
  EXPECT_EQ(three->size, 3);
  EXPECT_EQ(five->name, "FRONT1");
  EXPECT_EQ(three->name, "FRONT1") << "the name copied to the other size";
  EXPECT_NE(r.Line(0, 0, 10, 5), nullptr) << "the diagonal of the box of the two lines";
  EXPECT_NE(r.Line(20, -20, 40, -10), nullptr) << "the diagonal of the area at (25,-15)";
  EXPECT_NE(r.Line(0, -30, 10, -30), nullptr) << "as long as the joined line";
}

TEST_F(MacroCommandRun, ATextIsWrittenWithTheSizeName) {
  const programrun::LeftElements r = ScriptRunElements(kScripts / "cmd_text.txt");
  SCOPED_TRACE(r.Describe());
  int texts = 0;
  for (const programrun::LeftElement& e : r.all) texts += e.kind == store::kKindText ? 1 : 0;
  EXPECT_EQ(texts, 1);
}

TEST_F(MacroCommandRun, SizesAreChosenInTheDialog) {
  ScriptRunElements(kScripts / "cmd_size_choice.txt");
  EXPECT_NE(WorkFile("$$temp.mac").find("   1: vs11 n "), std::string::npos)
      << WorkFile("$$temp.mac");
  // The second page with size 12 toggled on, as the user saw it before OK.
  const fs::path shot = fs::path(programrun::WorkFolderOf(folders_.home)) / "usiz.png";
  const picturetest::Pixels pixels = picturetest::Load(shot.string());
  ASSERT_GT(pixels.width, 0) << shot;
  const auto grey = [&](int x, int y) {
    const uint32_t p = pixels.at[static_cast<size_t>(y * pixels.width + x)];
    return static_cast<int>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF));
  };
  EXPECT_LT(grey(200, 285), grey(200, 259)) << "the chosen row is drawn darker";
}

TEST_F(MacroCommandRun, MatchingPointsAndTheFarEndAreFound) {
  Expect("cmdmatch.mac", "cmd_match.txt",
         {{"24 along the horizontal", 0, -10, 24, 0, true},
          {"24 along the element turned by 30 degrees", 0, 0, 20.7846f, 12, true},
          {"the far end of the element picked at its left", 0, -20, 20, 0, true}});
}

// Item 5 of the matching group: notch marks on the element where the lines
// cross the seam, the first moved on by the length, measured from the picked
// ends; the macro then goes on. (The notch form of a fresh user folder has
// strokes of 0, so the side clicked is not seen in the marks.)
TEST_F(MacroCommandRun, NotchesAreMatchedAlongTheSeamWhereTheLinesCrossIt) {
  MacrosGiven({"cmdnotch.mac"});
  const programrun::LeftElements r = ScriptRunElements(kScripts / "cmd_notch.txt");
  SCOPED_TRACE(r.Describe());
  std::vector<float> at;
  for (const programrun::LeftElement& e : r.all) {
    if (e.kind != store::kKindNotchMark) continue;
    EXPECT_NEAR(e.y(2), 0, 0.01f) << "on the element";
    at.push_back(e.x(2));
  }
  std::sort(at.begin(), at.end());
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 5, 0.01f);
  EXPECT_NEAR(at[1], 11, 0.01f);
  EXPECT_NE(r.Line(0, -10, 10, -10), nullptr) << "the line after the command";
}

// A loop of jumps never ends by itself: the Pause key pressed while it
// loops asks whether to stop, Yes stops the macro before its last line, and
// the program takes the next command.
TEST_F(MacroCommandRun, ThePauseKeyStopsALoopOfJumps) {
  MacrosGiven({"pauseloop.mac"});
  const programrun::LeftElements r = ScriptRunElements(kScripts / "cmd_pause.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_NE(r.Line(0, 20, 10, 20), nullptr) << "the line drawn after the stop";
  EXPECT_EQ(r.Line(0, -70, 10, -70), nullptr) << "the macro's line after the loop";
}

TEST_F(MacroCommandRun, ConditionalJumpsLoopAndJumpsSkipLines) {
  Expect("cmdjumps.mac", "cmd_jumps.txt",
         {{"first pass", 0, 0, 10, 0, true},
          {"second pass", 0, 5, 10, 5, true},
          {"third pass", 0, 10, 10, 10, true},
          {"no fourth pass", 0, 15, 10, 15, false},
          {"jumped over to the label", 0, -50, 10, -50, false},
          {"@j set by the condition that held", 0, -10, 30, -10, true},
          {"jumped over by line number", 0, -60, 10, -60, false},
          {"the line jumped to", 0, -20, 5, -20, true}});
}

// The drawing starts in size 43: one tier keeps its tens, so indexes 1, 3
// and 5 are sizes 41, 43 and 45.
TEST_F(MacroCommandRun, ACombinationDraftsEachSizeWithItsValues) {
  MacrosGiven({"cmdcombo.mac"});
  const programrun::LeftElements r = WideRun(kScripts / "cmd_combo.txt");
  SCOPED_TRACE(r.Describe());
  struct Case {
    const char* what;
    float x2, y;
    int16_t size;
  } cases[] = {{"index 1: 40 - 2 x 0.5", 39, 0, 41},
               {"index 5: 40 + 2 x 0.5", 41, 0, 45},
               {"back at the master: the base value", 40, -10, 43}};
  for (const Case& c : cases) {
    const programrun::LeftElement* line = r.Line(0, c.y, c.x2, c.y);
    ASSERT_NE(line, nullptr) << c.what;
    EXPECT_EQ(line->size, c.size) << c.what;
  }
  EXPECT_EQ(r.Count(store::kKindLine), 3u) << "the master is not drafted by the loop";
}

// The whole program: a rectangle from the scalars @w (the combination's
// variable) and @h, a point offset and one reflected, a scalar rounded,
// three copies through a loop of conditional jumps and a fit previewed then
// applied, in each size of a three-size combination. Played on a fresh
// drawing with only the tables answered, every size holds the same twelve
// lines, worked out from its own width.
TEST_F(MacroCommandRun, AProgramDraftsTheSameElementsInEachSizeOfItsCombination) {
  MacrosGiven({"program.mac"});
  const programrun::LeftElements r = WideRun(kScripts / "program_run.txt");
  SCOPED_TRACE(r.Describe());
  const struct {
    int16_t size;
    float w, rounded;  // @w, and w / 3 to 2 decimals
  } sizes[] = {{41, 39, 13}, {43, 40, 13.33f}, {45, 41, 13.67f}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.size);
    const float w = s.w;
    const struct {
      const char* what;
      float x1, y1, x2, y2, tolerance;
    } lines[] = {{"bottom", 0, 0, w, 0, 0.02f},
                 {"right", w, 0, w, 20, 0.02f},
                 {"top", w, 20, 0, 20, 0.02f},
                 {"left", 0, 20, 0, 0, 0.02f},
                 {"to (w,0) offset by 2 and 3", 0, 0, w + 2, 3, 0.02f},
                 {"the mirror line", -20, -20, -10, -10, 0.02f},
                 {"to (w,-5) reflected in y = x", 0, 0, -5, w, 0.02f},
                 {"w / 3 rounded", 0, -20, s.rounded, -20, 0.001f},
                 {"copy 1", 0, 30, w, 30, 0.02f},
                 {"copy 2", 0, 35, w, 35, 0.02f},
                 {"copy 3", 0, 40, w, 40, 0.02f},
                 {"the fitted line", w, -45, w, -35, 0.02f}};
    const auto near = [](float a, float b, float t) { return std::fabs(a - b) <= t; };
    size_t count = 0;
    for (const programrun::LeftElement& e : r.all)
      count += e.kind == store::kKindLine && e.size == s.size ? 1 : 0;
    EXPECT_EQ(count, std::size(lines));
    for (const auto& l : lines) {
      bool found = false;
      for (const programrun::LeftElement& e : r.all) {
        if (e.kind != store::kKindLine || e.size != s.size) continue;
        const float t = l.tolerance;
        found = found ||
                (near(e.x(0), l.x1, t) && near(e.y(0), l.y1, t) && near(e.x(1), l.x2, t) &&
                 near(e.y(1), l.y2, t)) ||
                (near(e.x(0), l.x2, t) && near(e.y(0), l.y2, t) && near(e.x(1), l.x1, t) &&
                 near(e.y(1), l.y1, t));
      }
      EXPECT_TRUE(found) << l.what;
    }
  }
}

TEST_F(MacroCommandRun, ConstructionsMakePointsPreviewAndRewrite) {
  Expect("cmdbuild.mac", "cmd_build.txt",
         {{"to the point 5 past (10,0)", 0, -10, 15, 0, true},
          {"to the point turned by 90 degrees", 0, -20, 0, 10, true},
          {"the previewed line stays", 20, 0, 30, 0, true},
          {"the mapped line moved", 40, 5, 40, 15, true},
          {"and is gone from where it was", 40, 0, 50, 0, false},
          {"the line turned until it meets y = 6", 60, 0, 68, 6, true},
          {"to halfway along the turned line", 0, -30, 64, 3, true},
          {"lengthened and shifted", 79, 2, 93, 2, true},
          {"and gone from where it was", 80, 0, 90, 0, false},
          {"the split line gives way to its parts", 100, 0, 110, 0, false}});
}

}  // namespace
}  // namespace macro_e2e_cases
}  // namespace shell
