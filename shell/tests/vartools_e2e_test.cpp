// End-to-end runs of the variable tools: each script of
// macros/tests/e2e/vartools_*.txt uses the panel's calculator, automatic
// variables, size table or sum-variable definitions from the window; the
// work file and the files the run wrote are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/element_records.h"
#include "store/environment_blocks.h"
#include "store/environment_records.h"
#include "store/var_records.h"
#include "store/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";
// The struct reader of the ".vau" and ".vmd" files.
const std::string VARTOOLS_READER =
    (fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() /
     "macros/tests/data/var_files.py")
        .string();

class VarToolsRun : public programrun::ProgramRunTest {
 protected:
  VarToolsRun() : ProgramRunTest("vartools") {}
  std::string Work() const { return programrun::WorkFolderOf(folders_.home); }
  // The variable lists the run left in the work file.
  struct Lists {
    store::VarListControl control;
    std::vector<store::VarRecord> records[store::kVarLists];
  };
  Lists ListsLeft() {
    Lists left;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return left;
    EXPECT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
    left.control = store::VarListControlRead(store::VarTablesGet().header);
    for (int l = 1; l <= store::kVarLists; ++l)
      for (int i = 1; i <= left.control.count[l - 1]; ++i)
        left.records[l - 1].push_back(store::VarRecordRead(l, i));
    programrun::WorkFileLeftClose(folders_.home);
    return left;
  }
  static std::string Name(const store::VarRecord& r) {
    const std::string s(r.name, sizeof r.name);
    return s.substr(0, s.find(' '));
  }
  // Runs the script with "{home}" turned into the run's home folder.
  void Prepared(const char* script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = text.find("{home}"); at != std::string::npos; at = text.find("{home}", at))
      text.replace(at, 6, folders_.home);
    ScriptTextRun(script, text, {}, 60);
  }
  // The facts the struct reader prints of a file.
  static std::vector<std::string> FileFacts(const char* kind, const std::string& path) {
    const std::string command =
        std::string("/usr/bin/python3 ") + VARTOOLS_READER + " " + kind + " '" + path + "'";
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
  }
  void ShotLike(const char* shot, platform::ui::Rect crop, const char* reference) {
    const picturetest::Pixels pixels = picturetest::Load((fs::path(Work()) / shot).string());
    ASSERT_GT(pixels.width, 0) << shot;
    picturetest::ExpectLikeReference(picturetest::Crop(pixels, crop), reference, 40);
  }
};

TEST_F(VarToolsRun, TheCalculatorAnswersTheRadiusAsked) {
  std::vector<std::vector<float>> arcs;
  ScriptRunVisit(kScripts / "vartools_calc.txt",
                 [&arcs](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
                   if (kind == store::kKindArc) arcs.push_back({sc.rec[0], sc.rec[1], sc.rec[2]});
                 });
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0][0], 100.0f, 1e-4);
  EXPECT_NEAR(arcs[0][1], 60.0f, 1e-4);
  EXPECT_NEAR(arcs[0][2], 15.0f, 1e-4) << "12+3 worked out and handed over";
  // The line's length measured as the distance of its ends, doubled and
  // kept under the default formula name.
  const Lists left = ListsLeft();
  ASSERT_EQ(left.records[0].size(), 1u);
  const store::VarRecord& kept = left.records[0][0];
  EXPECT_EQ(kept.kind, store::kVarFormula);
  EXPECT_EQ(Name(kept), "zx1");
  EXPECT_EQ(std::string(kept.text, 4), "100 ");
  // The panel with the list, the calculator and its measuring tools.
  ShotLike("kept.png", {0, 100, 240, 680}, "vartools_panel.png");
}

TEST_F(VarToolsRun, TemplatesAreEditedSavedAndOpenedAgain) {
  Prepared("vartools_auto.txt");
  EXPECT_EQ(ListsLeft().control.panelShown, 1) << "closed with the list shown";
  // The saved file and the working copy, read field by field.
  const std::vector<std::string> expectedFile = {
      "size 21278",
      "marker 10001",
      "count 4",
      "t1 kind=1 name=back registered=1 list=1 mark=1 refs=,,,,, choices=1,1,0,0,0,0 modify=0,1,1",
      "t2 kind=1 name=front registered=1 list=1 mark=1 refs=,,,,, choices=1,1,0,0,0,0 "
      "modify=0,1,1",
      "t3 kind=2 name=gap registered=1 list=1 mark=1 refs=back,front,,,, choices=1,1,0,0,0,0 "
      "modify=0,1,1",
      "t4 kind=7 name=twice registered=1 list=1 formula=back*2 choices=0,0,0,0,0,0 modify=0,0,0",
      "zeros_after 1"};
  const std::vector<std::string> saved = FileFacts("vau", Work() + "/BODY.vau");
  for (const std::string& fact : expectedFile)
    EXPECT_NE(std::find(saved.begin(), saved.end(), fact), saved.end()) << fact;
  EXPECT_NE(std::find(saved.begin(), saved.end(), "title BODY"), saved.end());
  const std::vector<std::string> working = FileFacts("vau", Work() + "/$tempauto.vau");
  for (const std::string& fact : expectedFile)
    EXPECT_NE(std::find(working.begin(), working.end(), fact), working.end()) << fact;
}

}  // namespace
}  // namespace shell
