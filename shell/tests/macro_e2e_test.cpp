// End-to-end runs of the macro facility: each script of
// macros/tests/e2e/macro_*.txt records or plays a macro from the window in a
// program folder of its own; the work file the run left is read with the
// store library, the macro files from the work folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/element_records.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";

std::string Slurp(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class MacroRun : public programrun::ProgramRunTest {
 protected:
  MacroRun() : ProgramRunTest("mac") {}

  // The macro files of the data folder put into the work folder (the macro
  // folder while "$dlgdir.par" names none) before the run.
  void MacrosGiven(std::initializer_list<const char*> names) {
    const fs::path work = programrun::WorkFolderOf(folders_.home);
    fs::create_directories(work);
    for (const char* n : names)
      fs::copy_file(kScripts / "data" / n, work / n, fs::copy_options::overwrite_existing);
  }
  std::string WorkFile(const std::string& name) {
    return Slurp(fs::path(programrun::WorkFolderOf(folders_.home)) / name);
  }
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

TEST_F(MacroRun, PlayingDrawsWhatTheMacroRecordedAsDraftingByHandDoes) {
  MacrosGiven({"twolines.mac"});
  const programrun::LeftElements played = ScriptRunElements(kScripts / "macro_play.txt");
  SCOPED_TRACE(played.Describe());
  EXPECT_EQ(played.Count(store::kKindLine), 2u);
  EXPECT_NE(played.Line(10, 10, 20, 10), nullptr);
  EXPECT_NE(played.Line(20, 10, 20, 20), nullptr);
  const std::string playedIndex = WorkFile("sys$data.pa1");
  folders_.Remove();
  folders_.Make("mac2");
  const programrun::LeftElements drawn = ScriptRunElements(kScripts / "lines_drawn.txt");
  EXPECT_EQ(drawn.Describe(), played.Describe());
  EXPECT_EQ(WorkFile("sys$data.pa1"), playedIndex) << "the element index byte for byte";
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

}  // namespace
}  // namespace shell
