// End-to-end runs of the variable tools: each script of
// macros/tests/e2e/vartools_*.txt uses the panel's calculator, automatic
// variables, size table or sum-variable definitions from the window; the
// work file and the files the run wrote are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_tables.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_records.h"
#include "store/environment/var_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace vartools_e2e_cases {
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
  // Three graded sizes S, M, L of two lengths: "back" (0,10)-(10,10) with
  // its copies 12 and 14 long, "front" (0,30)-(10,30) with copies 10.5 and
  // 11 long, masters in size 1; each a length variable whose right end
  // moves. Saved as "graded" with the size table of S, M and L.
  void GradedVariablesSave(bool sum = false, bool byHand = false) {
    const std::string home = folders_.home;
    const fs::path data = programrun::DefaultDataFolderOf(programrun::DataHomeOf(home));
    fs::create_directories(data);
    std::ofstream(data / "$$size.par", std::ios::binary).write("\x01\x00", 2);
    std::string table(1006, '\0');
    table[0] = 1;
    table[2] = 3;
    table.replace(6, 18, "S     M     L     ");
    std::ofstream(data / "$$size1.par", std::ios::binary) << table;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    const auto line = [](float y, float length, int16_t size, int16_t master) {
      store::ElementScratchBuffers sc;
      std::fill(sc.rec, sc.rec + 10, 0.0f);
      sc.rec[1] = y;
      sc.rec[2] = length;
      sc.rec[3] = y;
      sc.aux[0] = 0;
      const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
      int16_t n = 0;
      EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
      int16_t link = master < 0 ? n : master;
      if (master != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
      return n;
    };
    const struct {
      const char* name;
      float y, lengths[3];
    } graded[] = {{"back", 10, {10, 12, 14}}, {"front", 30, {10, 10.5f, 11}}};
    int16_t masters[2] = {};
    for (const auto& g : graded) {
      const int16_t master = line(g.y, g.lengths[0], 1, -1);
      masters[&g - graded] = master;
      line(g.y + 4, g.lengths[1], 2, master);
      line(g.y + 8, g.lengths[2], 3, master);
      if (sum) continue;
      macros::VarRecord r;
      r.kind = store::kVarLength;
      std::memset(r.name, ' ', sizeof r.name);
      std::memcpy(r.name, g.name, std::strlen(g.name));
      r.links[0] = master;
      r.choices[0] = 1;
      r.markState = 1;
      r.autoModify = byHand ? 0 : 1;
      r.side = 4;
      r.direction = store::kVarMoveAlongElement;
      ASSERT_EQ(macros::VarRecordCommit(-1, r), 0);
    }
    if (sum) {
      // "waist": the sum of both lengths, its two definition points.
      macros::VarRecord r;
      r.kind = store::kVarSum;
      std::memcpy(r.name, "waist     ", sizeof r.name);
      r.links[0] = masters[0];
      r.links[1] = masters[1];
      r.choices[0] = r.choices[1] = store::kVarSumAdd;
      ASSERT_EQ(macros::VarRecordCommit(-1, r), 0);
    }
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(home, "graded", previous_);
  }
  // Two corners as the corner tool's own run draws them: the seam edge
  // (10,10)-(10,20) with the hem (10,10)-(0,8), the seam edge
  // (30,10)-(30,20) with the hem (30,10)-(40,8); the corner variable "c"
  // names both seam edges at their lower ends. Saved as "graded".
  void CornerVariableSave() {
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    const auto line = [](float x1, float y1, float x2, float y2) {
      store::ElementScratchBuffers sc;
      std::fill(sc.rec, sc.rec + 10, 0.0f);
      sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
      sc.aux[0] = 0;
      const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
      int16_t n = 0;
      EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
      return n;
    };
    const int16_t seam1 = line(10, 10, 10, 20);
    line(10, 10, 0, 8);
    const int16_t seam2 = line(30, 10, 30, 20);
    line(30, 10, 40, 8);
    macros::VarRecord r;
    r.kind = store::kVarCorner;
    std::memcpy(r.name, "c         ", sizeof r.name);
    r.links[0] = seam1;
    r.links[1] = seam2;
    r.choices[0] = r.choices[1] = 2;  // down
    r.fixedPoint = 1;
    ASSERT_EQ(macros::VarRecordCommit(-1, r), 0);
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(home, "graded", previous_);
  }
  // Runs the script on the pattern "graded".
  programrun::RunOutput GradedRun(const char* script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string path = folders_.home + "/" + script;
    std::ofstream(path) << text;
    const programrun::RunOutput out = programrun::ProgramRun(
        folders_.home, folders_.runtime, path, {folders_.home + "/patterns/graded.pan"}, 60);
    EXPECT_EQ(out.exitCode, 0) << out.errors << out.log;
    return out;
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
    return CommandFacts(std::string("/usr/bin/python3 ") + VARTOOLS_READER + " " + kind + " '" +
                        path + "'");
  }
  // The lines a command prints.
  static std::vector<std::string> CommandFacts(const std::string& command) {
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

TEST_F(VarToolsRun, TemplatesAreEditedSavedOpenedAgainAndRunWithTwoPicks) {
  Prepared("vartools_auto.txt");
  // The lengths picked, the distance of their starts and the formula built
  // from them by name.
  const Lists left = ListsLeft();
  EXPECT_EQ(left.control.panelShown, 1) << "closed with the list shown";
  struct Expected {
    int16_t kind;
    const char* name;
  };
  const Expected expected[] = {{store::kVarLength, "back"},
                               {store::kVarLength, "front"},
                               {store::kVarDistance, "gap"},
                               {store::kVarFormula, "twice"}};
  ASSERT_EQ(left.records[0].size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(left.records[0][i].kind, expected[i].kind);
    EXPECT_EQ(Name(left.records[0][i]), expected[i].name);
    EXPECT_EQ(left.records[0][i].autoModify, 1);
  }
  EXPECT_NEAR(left.records[0][0].baseValue, 10, 1e-4);
  EXPECT_NEAR(left.records[0][1].baseValue, 12, 1e-4);
  EXPECT_NEAR(left.records[0][2].baseValue, 20, 1e-4) << "the starts 20 apart";
  EXPECT_EQ(std::string(left.records[0][3].text, 6), "back*2");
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

TEST_F(VarToolsRun, TheSizeTableIsEditedSpreadExportedAndApplied) {
  GradedVariablesSave();
  GradedRun("vartools_sizes.txt");
  // Size by size: back's L made 15 long, front spread 10, 11.5, 13; each
  // line's right end moved along it, size S untouched.
  std::vector<std::array<float, 4>> lines;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindLine) lines.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
  });
  programrun::WorkFileLeftClose(folders_.home);
  const std::array<float, 4> expected[] = {{0, 10, 10, 10}, {0, 14, 12, 14},    {0, 18, 15, 18},
                                           {0, 30, 10, 30}, {0, 34, 11.5f, 34}, {0, 38, 13, 38}};
  ASSERT_EQ(lines.size(), std::size(expected));
  for (const auto& want : expected) {
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::array<float, 4>& l) {
      for (int k = 0; k < 4; ++k)
        if (std::fabs(l[k] - want[k]) > 1e-3f) return false;
      return true;
    });
    EXPECT_TRUE(found) << want[0] << "," << want[1] << " " << want[2] << "," << want[3];
  }
  // The script of the absolute values, as written.
  const auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string script = bytes(fs::path(Work()) / "VAREXCL.PRM");
  EXPECT_EQ(script, bytes(kScripts / "data/vartools_sizes.PRM"));
  // The workbook the converter makes of it, read back by openpyxl.
  const std::string convert = folders_.home + "/convert";
  fs::create_directories(convert);
  fs::copy_file(fs::path(Work()) / "VAREXCL.PRM", convert + "/VBAPARAM.TMP");
  const std::string command =
      "cd '" + convert + "' && QT_QPA_PLATFORM=offscreen QUELMAR_SCRIPT=/dev/null timeout 120 " +
      (programrun::kBin / "celmacro").string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<std::string> facts = CommandFacts(
      "/usr/bin/python3 '" + (kScripts.parent_path() / "data/workbook_cells.py").string() + "' '" +
      convert + "/ZORDAL3.xlsx'");
  for (const char* fact :
       {"E2 Variables of List 1", "C3 Kind", "D3 Name", "E3 S", "F3 M", "G3 L", "D4 back", "G4 15",
        "D5 front", "F5 11.5", "G5 13", "bold G3 1", "last 5 7"})
    EXPECT_NE(std::find(facts.begin(), facts.end(), fact), facts.end()) << fact;
}

// Variables changed by hand: applying the size table asks, once for "back"
// (its L made 5 above S, 15 long), for the direction of its moving end in
// the "Apply variable" dialog ("Vertical", OK), then for the end that moves
// (typed at the L line's right end). The end goes up the upright through it
// until the line is 15 long: y = 18 + sqrt(15^2 - 14^2); nothing else moves.
TEST_F(VarToolsRun, ByHandTheApplyStepAsksTheDirection) {
  GradedVariablesSave(false, true);
  GradedRun("vartools_sizes_hand.txt");
  std::vector<std::array<float, 4>> lines;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindLine) lines.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
  });
  programrun::WorkFileLeftClose(folders_.home);
  const float up = 18 + std::sqrt(15.0f * 15 - 14 * 14);
  const std::array<float, 4> expected[] = {{0, 10, 10, 10}, {0, 14, 12, 14},    {0, 18, 14, up},
                                           {0, 30, 10, 30}, {0, 34, 10.5f, 34}, {0, 38, 11, 38}};
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t k = 0; k < lines.size(); ++k)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(lines[k][i], expected[k][i], 1e-3) << k << " " << i;
}

// The corner variable's value cell hands its two corners to the corner
// tool: 5 curve points, the drag editor ended at once, the curve accepted.
// Each hem becomes its share of the curve across both corners; the seam
// edges stay where they were.
TEST_F(VarToolsRun, ACornerVariableChangedShapesItsTwoCorners) {
  CornerVariableSave();
  GradedRun("vartools_corner.txt");
  int curves = 0;
  std::vector<std::array<float, 4>> lines;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindCurve) ++curves;
    if (kind == store::kKindLine) lines.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
  });
  programrun::WorkFileLeftClose(folders_.home);
  EXPECT_EQ(curves, 2) << "both hems shaped";
  const std::array<float, 4> expected[] = {{10, 10, 10, 20}, {30, 10, 30, 20}};
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t k = 0; k < lines.size(); ++k)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(lines[k][i], expected[k][i], 0.05) << k << " " << i;
}

TEST_F(VarToolsRun, ASumVariablesDefinitionIsSharedByFactorsAndKept) {
  GradedVariablesSave(true);
  GradedRun("vartools_defs.txt");
  // The targets 20 in every size: the differences 2.5 (M) and 5 (L) shared
  // 1 : 3, each line made shorter by its share.
  std::map<int, float> lengths;  // by y
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindLine)
      lengths[static_cast<int>(std::lround(sc.rec[1]))] = std::fabs(sc.rec[2] - sc.rec[0]);
  });
  programrun::WorkFileLeftClose(folders_.home);
  const std::map<int, float> expected = {{10, 10}, {14, 11.375f}, {18, 12.75f},
                                         {30, 10}, {34, 8.625f},  {38, 7.25f}};
  for (const auto& [y, length] : expected) EXPECT_NEAR(lengths[y], length, 1e-3) << "y " << y;
  const std::vector<std::string> first = FileFacts("vmd", Work() + "/waist_D.vmd");
  const std::vector<std::string> saved = {"size 5086",
                                          "points 2",
                                          "choice1 2,2",
                                          "choice2 1,1",
                                          "factors 1,3",
                                          "distribution 2",
                                          "sizes 3",
                                          "numbers 1,2,3",
                                          "targets 20,20,20",
                                          "point1 0,0.625,1.25",
                                          "point2 0,1.875,3.75",
                                          "unused_zero 1"};
  EXPECT_EQ(first, saved);
  // Read back with the sizes M, L and XL: M and L as saved, XL (without
  // lines) worked out afresh; saved again under the new size list.
  const fs::path data = programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home));
  std::string table(1006, '\0');
  table[0] = 2;
  table[2] = 4;
  table.replace(6, 24, "S     M     L     XL    ");
  std::ofstream(data / "$$size1.par", std::ios::binary) << table;
  GradedRun("vartools_defs_again.txt");
  const std::vector<std::string> again = FileFacts("vmd", Work() + "/waist_D.vmd");
  for (const char* fact : {"factors 1,3", "sizes 3", "numbers 2,3,4", "targets 20,20,0",
                           "point1 0.625,1.25,0", "point2 1.875,3.75,0"})
    EXPECT_NE(std::find(again.begin(), again.end(), fact), again.end()) << fact;
}

}  // namespace
}  // namespace vartools_e2e_cases
}  // namespace shell
