// End-to-end runs of the measuring commands: each script of
// editing/tests/e2e/measure_*.txt draws a few elements by typed coordinates,
// measures them by typed command names with picks at measured pixels (5.99
// pixels a unit, the origin at (38,624)) and quits without saving. The work
// file it leaves is read with the store library, the boxes from the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/element_records.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

class MeasureRun : public programrun::ProgramRunTest {
 protected:
  MeasureRun() : ProgramRunTest("msr") {}

  // Runs the script; the elements the run left come back, its log in `log`.
  programrun::LeftElements RunScript(const std::string& script, std::string& log) {
    const std::string path = folders_.home + "/" + script;
    fs::copy_file(kScripts / script, path, fs::copy_options::overwrite_existing);
    const programrun::RunOutput out =
        programrun::ProgramRun(folders_.home, folders_.runtime, path, {});
    EXPECT_EQ(out.exitCode, 0) << script << "\n" << out.errors << "\n" << out.log;
    log = out.log;
    programrun::LeftElements run;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return run;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      run.all.push_back(programrun::LeftElementRead(n, kind, sc));
    });
    programrun::WorkFileLeftClose(folders_.home);
    return run;
  }
};

TEST_F(MeasureRun, AreaOfASquareIsShownAndARepeatedPickIsTold) {
  std::string log;
  const programrun::LeftElements r = RunScript("measure_area.txt", log);
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(r.Count(store::kKindLine), 4u) << "measuring changes nothing";
  EXPECT_NE(r.Line(10, 10, 20, 10), nullptr);
  const std::string told = "box\tArea\tThe same element was picked twice.\tOK";
  const size_t at = log.find(told);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(told, at + 1), std::string::npos) << "told once, for the second pick only";
  EXPECT_NE(log.find("shot\tarea_square.png"), std::string::npos) << log;
}

}  // namespace
}  // namespace shell
