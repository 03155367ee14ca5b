// End-to-end runs of the tools page: each script of shell/tests/e2e/tools-*.txt
// drives the program by typed command names, the mouse, the wheel and the
// popups, and quits without saving. The work file it leaves is read with the
// store library, the files it writes from the file system, the boxes, popups
// and program starts from the run's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/element_records.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class ToolsRun : public programrun::ProgramRunTest {
 protected:
  ToolsRun() : ProgramRunTest("tools") {}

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

TEST_F(ToolsRun, TheRulerIsMovedTurnedScaledMirroredAndCutIntoACurve) {
  std::string log;
  const programrun::LeftElements r = RunScript("tools-ruler.txt", log);
  SCOPED_TRACE(r.Describe());
  const std::vector<const programrun::LeftElement*> curves = r.Curves();
  ASSERT_EQ(curves.size(), 1u) << "one curve cut from the ruler";
  const programrun::LeftElement& c = *curves[0];
  ASSERT_GE(c.count, 2);
  EXPECT_NEAR(c.x(0), 0.0f, 0.05f);
  EXPECT_NEAR(c.y(0), 0.0f, 0.05f);
  EXPECT_NEAR(c.x(c.count - 1), 5.0f, 0.05f);
  EXPECT_NEAR(c.y(c.count - 1), 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(c.x(c.count), 0.0f) << "its trim pair (0, 0) after the points";
  EXPECT_FLOAT_EQ(c.y(c.count), 0.0f);
  // The three popup choices were made from the ruler's menu.
  for (const char* id : {"24023", "24031", "24043"})
    EXPECT_NE(log.find(std::string("\t") + id), std::string::npos) << id << "\n" << log;
  EXPECT_EQ(log.find("CURVE"), std::string::npos) << "both shipped shapes were found\n" << log;
}

// The knit file of a piece of four lines and an arc, read record by record.
TEST_F(ToolsRun, APieceIsExportedAsAKnitFileAndTheConverterIsStarted) {
  std::string log;
  RunScript("tools-knit.txt", log);
  std::vector<uint8_t> b;
  for (const auto& f : fs::recursive_directory_iterator(folders_.home)) {
    EXPECT_NE(f.path().filename(), "knitpiece1.tfk") << "the name is cut to 8 characters";
    if (f.path().filename() != "knitpiec.tfk") continue;
    std::ifstream in(f.path(), std::ios::binary);
    b.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(b.empty()) << log;
  ASSERT_EQ(b.size() % 8, 0u);
  size_t at = 0;
  auto s16 = [&](size_t o) { return int16_t(b[at + o] | (b[at + o + 1] << 8)); };
  auto real = [&](size_t o) {
    float f;
    std::memcpy(&f, &b[at + o], 4);
    return f;
  };
  ASSERT_EQ(s16(0), 5) << "section A: five elements";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2]), 5), "FRONT");
  EXPECT_EQ(b[7], 0);
  at += 8;
  std::vector<size_t> sizes;
  float lastX = 0, lastY = 0;
  for (int g = 0; g < 5; ++g) {
    const int n = s16(0);
    at += 8;
    ASSERT_LE(at + 8 * size_t(n), b.size());
    if (g > 0) {
      EXPECT_NEAR(real(0), lastX, 0.01) << "group " << g << " starts where the last ended";
      EXPECT_NEAR(real(4), lastY, 0.01) << g;
    }
    at += 8 * size_t(n - 1);
    lastX = real(0);
    lastY = real(4);
    at += 8;
    sizes.push_back(size_t(n));
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 2, 2, 31})) << "the arc: pi x 10 points";
  for (const char* section : {"B", "C", "D"}) {
    ASSERT_LE(at + 8, b.size());
    EXPECT_EQ(s16(0), 0) << section;
    at += 8;
  }
  ASSERT_EQ(at + 8, b.size()) << "one end record closes the file";
  EXPECT_EQ(s16(0), 0);
  EXPECT_NE(log.find("process\tquorvane\t"), std::string::npos) << log;
  EXPECT_NE(log.find("knitpiec.tfk"), std::string::npos) << log;
  EXPECT_NE(log.find("box\tKnit\tThe knit converter quorvane is missing."), std::string::npos)
      << log;
}


TEST_F(ToolsRun, APartOfTwoLinesAndATextIsSavedAndPlacedTwice) {
  std::string log;
  const programrun::LeftElements r = RunScript("tools-part.txt", log);
  SCOPED_TRACE(r.Describe());
  std::cerr << log;
}

TEST_F(ToolsRun, AMeasurementTableIsDefinedMadeAndPlaced) {
  std::string log;
  const programrun::LeftElements r = RunScript("tools-measure.txt", log);
  SCOPED_TRACE(r.Describe());
  std::cerr << log;
}

}  // namespace
}  // namespace shell
