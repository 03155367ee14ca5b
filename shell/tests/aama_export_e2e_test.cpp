// The AAMA export from the window, end to end: a graded pattern made in the
// test process (three pieces in three sizes: contours of lines, an arc and
// a curve, notch marks, a grain line, a drill point, an internal line, a
// text) is opened by the program, and the scripts of exchange/tests/e2e
// export every area in each AAMA form, two clicked areas (one taken back),
// and an existing target answered No and Cancel, then Yes. The files are
// read with ezdxf (exchange/tests/data/aama_check.py), the boxes from the
// run log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/export_params.h"
#include "exchange/tests/export_piece.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/environment_settings.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kExchangeTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests";

// What a checker (aama_check.py or tiip_check.py) says of a file, by key:
// the rest of each line.
std::multimap<std::string, std::string> Facts(const std::string& path,
                                              const char* checker = "aama_check.py") {
  std::multimap<std::string, std::string> out;
  const std::string command = "/usr/bin/python3 " + (kExchangeTests / "data" / checker).string() +
                              " '" + path + "' > '" + path + ".facts'";
  if (std::system(command.c_str()) != 0) return out;
  std::ifstream in(path + ".facts");
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    out.emplace(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
  }
  return out;
}

std::vector<std::string> All(const std::multimap<std::string, std::string>& facts,
                             const std::string& key) {
  std::vector<std::string> out;
  for (auto [a, b] = facts.equal_range(key); a != b; ++a) out.push_back(a->second);
  return out;
}

class AamaExportEndToEnd : public programrun::ProgramRunTest {
 protected:
  AamaExportEndToEnd() : ProgramRunTest("aex") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    u_ = store::UnitScale();
    for (int k = 0; k < 3; ++k)
      for (int16_t s = 1; s <= 3; ++s) Piece(k, s);
    store::DrawAttrsCurrent().size = 2;
    patterntest::StartViewSet(-10 * u_, -40 * u_, 190 * u_, 80 * u_);
    patterntest::InProcessPatternSave(home, "graded", previous_);
    // The export folder "a:\" of the default settings, on its drive.
    target_ = programrun::DataHomeOf(home) + "/quelmar/drives/a";
    fs::create_directories(target_);
  }

  void Store(int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0 = 0,
             int16_t owner = 0) {
    store::ElementScratchBuffers& sc = store::ElementScratch();
    std::fill(sc.rec, sc.rec + 64, 0.0f);
    std::copy(rec.begin(), rec.end(), sc.rec);
    std::fill(sc.aux, sc.aux + 16, int16_t{0});
    sc.aux[0] = aux0;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    if (owner != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &owner);
  }
  // The unit tests' piece: outer lines and a curve, inner lines and an
  // arc, two notch marks on the inner contour, grain line, drill point and
  // internal line.
  void Piece(int k, int16_t s) {
    exchange::exporttest::ExportPieceDraw(
        k, s, u_,
        [this](int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0, int16_t owner) {
          Store(kind, size, std::move(rec), aux0, owner);
        });
  }

  // The export settings the form opens with: AAMA form `form`.
  void SettingsWrite(int16_t form) {
    exchange::DxfExportParams p;
    p.aamaForm = form;
    SettingsWrite(p, "$$am_exp.par");
  }
  void SettingsWrite(const exchange::DxfExportParams& p, const char* file) {
    uint8_t bytes[exchange::kExportParamsBytes] = {};
    exchange::DxfExportParamsEncode(p, bytes);
    const std::string folder = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(folder);
    std::ofstream(folder + "/" + file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

  programrun::RunOutput Run(const char* name) {
    std::string text = programrun::ScriptTextRead(kExchangeTests / "e2e" / name);
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    const std::string path = folders_.home + "/" + name;
    std::ofstream(path) << text;
    programrun::RunFolders f{folders_.home, folders_.runtime, programrun::DataHomeOf(folders_.home),
                             programrun::ConfigHomeOf(folders_.home), folders_.home};
    const programrun::RunOutput out = programrun::ProgramWait(
        programrun::ProgramStartIn(f, path, {folders_.home + "/patterns/graded.pan"}), 120);
    EXPECT_EQ(out.exitCode, 0) << name << "\n" << out.errors << "\n" << out.log;
    return out;
  }

  std::string Target() const { return target_ + "/coat.dxf"; }

  // The facts every file written must show: loads, audits clean, blocks
  // BLK_<piece>_<size> pieces x sizes in order, each inserted once at
  // (0, 0) on layer 1, layers 1 to 14, the header texts.
  static void ExpectSound(const std::multimap<std::string, std::string>& f, int pieces) {
    ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
    EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
    std::vector<std::string> blocks, inserts;
    for (int k = 1; k <= pieces; ++k)
      for (int s = 1; s <= 3; ++s) {
        const std::string b = "BLK_" + std::to_string(k) + "_" + std::to_string(s);
        blocks.push_back(b);
        inserts.push_back(b + " 1 0.0000 0.0000 0.0000");
      }
    EXPECT_EQ(All(f, "block"), blocks);
    EXPECT_EQ(All(f, "insert"), inserts);
    const std::string layers = All(f, "layers").at(0);
    for (int l = 1; l <= 14; ++l)
      EXPECT_NE((" " + layers + " ").find(" " + std::to_string(l) + " "), std::string::npos) << l;
    const std::vector<std::string> header = All(f, "header_text");
    ASSERT_EQ(header.size(), 8u);
    EXPECT_EQ(header[0], "STYLE NAME: coat");
    EXPECT_EQ(header[4], "SAMPLE SIZE: 2");
    EXPECT_EQ(header[6], "UNITS: METRIC");
  }

  float u_ = 1.0f;
  std::string target_;
};

TEST_F(AamaExportEndToEnd, EveryAreaInEachForm) {
  for (const int16_t form : {1, 2, 3}) {
    SettingsWrite(form);
    fs::remove(Target());
    const programrun::RunOutput out = Run("aama-export_all.txt");
    ASSERT_TRUE(fs::exists(Target())) << form << "\n" << out.log;
    const auto f = Facts(Target());
    ExpectSound(f, 3);
    // Grade points numbered in the base size's blocks only (form 1 and 2),
    // in every block in form 3.
    std::map<std::string, int> rules;
    for (const std::string& t : All(f, "text")) {
      const std::string block = t.substr(0, t.find(' '));
      if (t.find(" # ") != std::string::npos) ++rules[block];
    }
    for (const std::string& b : All(f, "block")) {
      const bool base = b.back() == '2';
      EXPECT_EQ(rules[b] > 0, form == 3 || base) << "form " << form << " " << b;
    }
    EXPECT_EQ(fs::exists(programrun::WorkFolderOf(folders_.home) + "/dxftemp.tmp"), false);
    EXPECT_NE(out.log.find("written to"), std::string::npos) << out.log;
  }
}

// What the user sees where it matters: the export form, the first piece
// shown alone and taller with its panel, and the pieces framed once their
// blocks are written, each against its reviewed reference picture.
TEST_F(AamaExportEndToEnd, WhatTheUserSees) {
  SettingsWrite(1);
  fs::remove(Target());
  const programrun::RunOutput out = Run("aama-export_all.txt");
  ASSERT_TRUE(fs::exists(Target())) << out.log;
  struct Shot {
    const char* file;
    const char* reference;
    platform::ui::Rect area;
  };
  const Shot shots[] = {
      {"form.png", "aama_export_form.png", {0, 40, 800, 720}},
      {"piece1.png", "aama_export_piece.png", {0, 0, 800, 720}},
      {"exported.png", "aama_export_done.png", {0, 0, 800, 720}},
  };
  for (const Shot& s : shots) {
    const picturetest::Pixels shot = picturetest::Load(folders_.home + "/" + s.file);
    ASSERT_GT(shot.width, 0) << s.file;
    const picturetest::Pixels area = picturetest::Crop(shot, s.area);
    EXPECT_GT(picturetest::Drawn(area), 1000) << s.file;
    picturetest::ExpectLikeReference(area, s.reference, 40);
  }
}

TEST_F(AamaExportEndToEnd, TwoAreasClickedOneTakenBack) {
  SettingsWrite(1);
  const programrun::RunOutput out = Run("aama-export_picked.txt");
  ASSERT_TRUE(fs::exists(Target())) << out.log;
  const auto f = Facts(Target());
  // The first and the third piece were clicked, the third taken back and
  // the second clicked: two pieces in click order.
  ExpectSound(f, 2);
}

TEST_F(AamaExportEndToEnd, AnExistingTargetIsKeptUntilYes) {
  SettingsWrite(1);
  std::ofstream(Target()) << "old";
  // No, then the form cancelled: the old file stays, no work file left.
  programrun::RunOutput out = Run("aama-export_keep.txt");
  std::ifstream kept(Target());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
  EXPECT_FALSE(fs::exists(programrun::WorkFolderOf(folders_.home) + "/dxftemp.tmp"));
  EXPECT_NE(out.log.find("exists. Replace it?"), std::string::npos) << out.log;
  // Yes: replaced and told.
  out = Run("aama-export_replace.txt");
  ExpectSound(Facts(Target()), 3);
  EXPECT_NE(out.log.find("written to"), std::string::npos) << out.log;
}

// The TIIP export from the window: every area as 1.1 with the blocks at the
// pieces' corners and as 1.0 set in rows, and two clicked areas; each file
// loads strictly in ezdxf and audits clean, starts with the BLOCKS section,
// has every entity on layer 1 and group 6 at 1.1 only.
TEST_F(AamaExportEndToEnd, TiipEveryAreaAndClickedAreas) {
  struct Case {
    const char* script;
    int16_t version;
    int16_t atCorners;
    int pieces;
  };
  const Case cases[] = {
      {"tiip-export_all.txt", 2, 1, 3},
      {"tiip-export_all.txt", 1, 2, 3},
      {"tiip-export_picked.txt", 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + (c.version == 1 ? " 1.0" : " 1.1"));
    exchange::DxfExportParams p;
    p.tiipVersion = c.version;
    p.insertAtCorners = c.atCorners;
    SettingsWrite(p, "$$ti_exp.par");
    fs::remove(Target());
    const programrun::RunOutput out = Run(c.script);
    ASSERT_TRUE(fs::exists(Target())) << out.log;
    EXPECT_NE(out.log.find("written to"), std::string::npos) << out.log;
    if (&c == &cases[0]) {
      // The form with its TIIP rows in place of the AAMA form's.
      const picturetest::Pixels shot = picturetest::Load(folders_.home + "/form.png");
      picturetest::ExpectLikeReference(picturetest::Crop(shot, {0, 40, 800, 720}),
                                       "tiip_export_form.png", 40);
    }
    const auto f = Facts(Target(), "tiip_check.py");
    ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
    EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
    EXPECT_EQ(All(f, "first"), (std::vector<std::string>{"0 SECTION", "2 BLOCKS"}));
    EXPECT_EQ(All(f, "layer"), std::vector<std::string>{});
    EXPECT_EQ(All(f, "linetype").empty(), c.version == 1);
    std::vector<std::string> blocks;
    for (int k = 1; k <= c.pieces; ++k)
      for (int s = 1; s <= 3; ++s)
        blocks.push_back("BLK_" + std::to_string(k) + "_" + std::to_string(s));
    EXPECT_EQ(All(f, "block"), blocks);
    const std::vector<std::string> inserts = All(f, "insert");
    ASSERT_EQ(inserts.size(), blocks.size());
    // At the corners the first piece's blocks stand at x 0; in rows the
    // second block stands right of the first.
    EXPECT_EQ(inserts[0].substr(0, inserts[0].find(' ', 8)), "BLK_1_1 0.0000");
    EXPECT_EQ(inserts[1].find("BLK_1_2 0.0000 ") == 0, c.atCorners == 1) << inserts[1];
    const std::vector<std::string> header = All(f, "header_text");
    ASSERT_EQ(header.size(), 6u);
    EXPECT_EQ(header[0], "DESIGN: coat");
    EXPECT_EQ(header[5], c.version == 1 ? "VERSION: 1.00" : "VERSION: 1.10");
  }
}

}  // namespace
}  // namespace shell
