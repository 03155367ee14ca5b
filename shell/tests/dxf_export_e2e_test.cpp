// The generic DXF export (item 63) from the window, end to end: the graded
// pattern of the export tests (three pieces in three sizes) opened by the
// program, the export form's record "$$dxfitf2.par" written by the test,
// and the scripts of exchange/tests/e2e answering the export form, the
// export dialog (sizes, base size, folder, style name, piece texts and text
// direction), the grading-mismatch form and the replace question. Each file
// is read with ezdxf (exchange/tests/data/generic_export_check.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/export/export_settings.h"
#include "exchange/tests/checker_facts.h"
#include "exchange/tests/export_piece.h"
#include "files/size_settings.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace shell {
namespace dxf_export_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kExchangeTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests";

using exchangetest::Facts;
using exchangetest::Words;

Facts Check(const std::string& path) {
  return exchangetest::CheckerFacts((kExchangeTests / "data" / "generic_export_check.py").string(),
                                    path);
}

std::vector<std::string> All(const Facts& f, const std::string& key) {
  return exchangetest::FactsAll(f, key);
}

class DxfExportEndToEnd : public programrun::ProgramRunTest {
 protected:
  DxfExportEndToEnd() : ProgramRunTest("dxe") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    u_ = store::UnitScale();
    for (int k = 0; k < 3; ++k)
      for (int16_t s = 1; s <= 3; ++s) Piece(k, s);
    if (checks_) {
      // The first two pieces named alike, and the third's outline left open
      // in size L.
      for (int k = 0; k < 2; ++k)
        for (int16_t s = 1; s <= 3; ++s)
          Text(s, exchange::exporttest::kPieceStep * k + 3, 3, "PIECE: front");
    }
    // A third notch on the first piece's cut line in size L only.
    if (mismatch_)
      Store(store::kKindNotchMark, 3, {5 * u_, 1.5f * u_, 5 * u_, 0, 5 * u_, 1.5f * u_});
    store::DrawAttrsCurrent().size = 2;
    patterntest::StartViewSet(-10 * u_, -40 * u_, 190 * u_, 80 * u_);
    patterntest::InProcessPatternSave(home, "graded", previous_);
    target_ = programrun::DataHomeOf(home) + "/quelmar/drives/a";
    fs::create_directories(target_);
    SizeTableWrite();
  }

  // Size table 1 with the sizes S, M and L and six blank ones after them.
  void SizeTableWrite(const char* third = "L     ") {
    const std::string data = programrun::DataHomeOf(folders_.home) + "/quelmar/drives/c/klov3";
    patterntest::SizeTableOneWrite(data, third);
    const int16_t one = 1;
    std::ofstream(data + "/$$size.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(&one), sizeof one);
  }

  void Store(int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0 = 0,
             int16_t owner = 0) {
    patterntest::ElementStoreIn(kind, size, rec, aux0, owner);
  }
  void Piece(int k, int16_t s) {
    const float right = (exchange::exporttest::kPieceStep * k + 20 + 2 * (s - 1)) * u_;
    const bool open = checks_ && k == 2 && s == 3;
    exchange::exporttest::ExportPieceDraw(
        k, s, u_,
        [&](int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0, int16_t owner) {
          // The open outline lacks its right side.
          if (open && kind == store::kKindLine && std::fabs(rec[0] - right) < 1e-3f &&
              std::fabs(rec[2] - right) < 1e-3f && std::fabs(rec[1]) < 1e-3f)
            return;
          Store(kind, size, std::move(rec), aux0, owner);
        });
  }
  void Text(int16_t size, float x, float y, const std::string& text) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 64, 0.0f);
    sc.rec[0] = x * u_;
    sc.rec[1] = y * u_;
    sc.rec[2] = sc.rec[3] = sc.rec[4] = u_;
    std::fill(sc.aux, sc.aux + store::kElementAuxShorts, int16_t{0});
    sc.aux[1] = 0;
    sc.aux[2] = sc.aux[3] = 1;
    sc.aux[4] = static_cast<int16_t>(text.size());
    std::memcpy(sc.aux + 5, text.data(), text.size());
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n), 0);
  }

  // The export form's record: format (0 TIIP, 1 AAMA), TIIP version (0
  // 1.00, 1 1.10), parts type, scale, closing button.
  void InfoWrite(int16_t format, int16_t version, float scale = 1.0f) {
    uint8_t b[12] = {};
    b[0] = static_cast<uint8_t>(format);
    b[2] = static_cast<uint8_t>(version);
    std::memcpy(b + 6, &scale, 4);
    const std::string work = programrun::WorkFolderOf(folders_.home);
    fs::create_directories(work);
    std::ofstream(work + "/$$dxfitf2.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(b), sizeof b);
  }

  programrun::RunOutput Run(const char* name, const std::string& sub = "") {
    std::string text = programrun::ScriptTextRead(kExchangeTests / "e2e" / name);
    for (size_t at = text.find("@SUB@"); at != std::string::npos; at = text.find("@SUB@"))
      text.replace(at, 5, sub);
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

  // The export settings of the flavour with the target maker (AAMA).
  void SettingsWrite(int16_t flavour, int16_t maker) {
    exchange::DxfExportSetting s = exchange::ExportSettingDefaults(flavour);
    if (flavour == exchange::kFlavourAama) s.shorts[8] = maker;
    static_assert(sizeof s == 136);
    std::ofstream(
        programrun::WorkFolderOf(folders_.home) + "/" + exchange::ExportSettingFileName(flavour),
        std::ios::binary)
        .write(reinterpret_cast<const char*>(&s), sizeof s);
  }

  bool TempLeft() const {
    return fs::exists(programrun::WorkFolderOf(folders_.home) + "/dxftemp.tmp");
  }

  float u_ = 1.0f;
  std::string target_;
  bool mismatch_ = false;
  bool checks_ = false;
};

class DxfExportChecks : public DxfExportEndToEnd {
 protected:
  void SetUp() override {
    checks_ = true;
    DxfExportEndToEnd::SetUp();
  }
};

// Pieces named from their "PIECE:" texts: the second piece of the name
// "front" is the duplicate and writes no block; the third piece's size L,
// whose outline is open, writes none either. The dialog shows the counts
// (dialog.png).
TEST_F(DxfExportChecks, DuplicatePieceAndOpenOutlineAreLeftOut) {
  InfoWrite(0, 1);
  exchange::DxfExportSetting s = exchange::ExportSettingDefaults(exchange::kFlavourTiip);
  s.shorts[5] = 3;  // piece names from the pieces' texts
  std::ofstream(programrun::WorkFolderOf(folders_.home) + "/" +
                    exchange::ExportSettingFileName(exchange::kFlavourTiip),
                std::ios::binary)
      .write(reinterpret_cast<const char*>(&s), sizeof s);
  const std::string target = target_ + "/graded.dxf";
  const programrun::RunOutput out = Run("dxf-export_all.txt");
  ASSERT_TRUE(fs::exists(target)) << out.log;
  const Facts f = Check(target);
  ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
  EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
  EXPECT_EQ(All(f, "block"),
            (std::vector<std::string>{"BLK_1_S", "BLK_1_M", "BLK_1_L", "BLK_3_S", "BLK_3_M"}));
  EXPECT_FALSE(TempLeft());
}

class DxfExportMismatch : public DxfExportEndToEnd {
 protected:
  void SetUp() override {
    mismatch_ = true;
    DxfExportEndToEnd::SetUp();
  }
};

// The mismatching size of the first piece: left out with parts option 0,
// written with 1; the form cancelled writes nothing. The choice is kept in
// the [Nest] keys of "$$am_grbr.par".
TEST_F(DxfExportMismatch, PartsOptionChoosesTheMismatchedSize) {
  struct Case {
    const char* script;
    bool written;
    bool firstL;
  };
  const Case cases[] = {{"dxf-mismatch_left.txt", true, false},
                        {"dxf-mismatch_written.txt", true, true},
                        {"dxf-mismatch_cancel.txt", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    InfoWrite(1, 1);
    const std::string target = target_ + "/graded.dxf";
    fs::remove(target);
    const programrun::RunOutput out = Run(c.script);
    EXPECT_NE(out.log.find("fmDXFExpAama\topen"), std::string::npos) << out.log;
    EXPECT_FALSE(TempLeft());
    ASSERT_EQ(fs::exists(target), c.written) << out.log;
    if (!c.written) continue;
    const Facts f = Check(target);
    ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
    EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
    const std::vector<std::string> blocks = All(f, "block");
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "BLK_1_L"), c.firstL ? 1 : 0);
    EXPECT_EQ(blocks.size(), c.firstL ? 9u : 8u);
    EXPECT_EQ(All(f, "insert").size(), blocks.size());
    // A changed choice is kept for the next export; an unchanged one is
    // not written.
    std::ifstream ini(programrun::WorkFolderOf(folders_.home) + "/$$am_grbr.par");
    const std::string keys(std::istreambuf_iterator<char>(ini), {});
    EXPECT_EQ(keys.find("parts=1") != std::string::npos, c.firstL) << keys;
    EXPECT_EQ(keys.find("parts=0"), std::string::npos) << keys;
  }
}

// The dialog's choices: the sizes written are those left on, the base size
// the one chosen, the file in the folder browsed to, the first piece with
// its typed texts (trailing blanks cut) at the direction clicked.
TEST_F(DxfExportEndToEnd, SizesFolderAndPieceTextsChosen) {
  InfoWrite(0, 1);
  const std::string sub = target_ + "/sub";
  fs::create_directories(sub);
  const programrun::RunOutput out = Run("dxf-export_choices.txt", sub);
  std::cerr << out.log;
  const std::string target = sub + "/graded.dxf";
  ASSERT_TRUE(fs::exists(target)) << out.log;
  const Facts f = Check(target);
  ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
  EXPECT_EQ(All(f, "block"), (std::vector<std::string>{"BLK_1_S", "BLK_1_M", "BLK_2_S", "BLK_2_M",
                                                       "BLK_3_S", "BLK_3_M"}));
  const std::vector<std::string> header = All(f, "header_text");
  ASSERT_GE(header.size(), 4u);
  EXPECT_EQ(header[3], "MASTER SIZE: S");
  std::vector<std::string> first;
  for (const std::string& t : All(f, "text"))
    if (t.rfind("BLK_1_S ", 0) == 0) first.push_back(t);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_NE(first[0].find(" 45.0"), std::string::npos) << first[0];
  EXPECT_NE(first[0].find("PIECE: front"), std::string::npos) << first[0];
  EXPECT_NE(first[2].find("FABRIC: shell"), std::string::npos) << first[2];
  EXPECT_EQ(first[4].substr(first[4].size() - 14), "COMMENT: lined") << first[4];
}

// TIIP 1.0 and 1.1 and AAMA for each target maker: strict load, clean
// audit, the sections, one block per piece and size inserted once on layer
// 1, every contour of a piece with one vertex count in all sizes and its
// notches on the same vertexes (TIIP, and AAMA with target maker 3 whose
// every block carries its grade points), the header texts, the AAMA layers.
TEST_F(DxfExportEndToEnd, EveryPieceInEachFlavour) {
  struct Case {
    int16_t format, version, maker;
    const char* sections;
  };
  const Case cases[] = {{0, 0, 1, "BLOCKS ENTITIES"},
                        {0, 1, 1, "BLOCKS ENTITIES"},
                        {1, 1, 1, "HEADER TABLES BLOCKS ENTITIES"},
                        {1, 1, 2, "HEADER TABLES BLOCKS ENTITIES"},
                        {1, 1, 3, "HEADER TABLES BLOCKS ENTITIES"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.version) + " maker " +
                 std::to_string(c.maker));
    const bool aama = c.format == 1;
    InfoWrite(c.format, c.version);
    SettingsWrite(aama ? exchange::kFlavourAama : exchange::kFlavourTiip, c.maker);
    const std::string target = target_ + "/graded.dxf";
    fs::remove(target);
    const programrun::RunOutput out = Run("dxf-export_all.txt");
    ASSERT_TRUE(fs::exists(target)) << out.log;
    EXPECT_NE(out.log.find(aama ? "<< AAMA >> written to" : "<< TIIP >> written to"),
              std::string::npos)
        << out.log;
    EXPECT_FALSE(TempLeft());
    const Facts f = Check(target);
    ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
    EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
    EXPECT_EQ(All(f, "sections"), std::vector<std::string>{c.sections});
    std::vector<std::string> blocks, inserted;
    for (int k = 1; k <= 3; ++k)
      for (const char* s : {"S", "M", "L"}) blocks.push_back("BLK_" + std::to_string(k) + "_" + s);
    EXPECT_EQ(All(f, "block"), blocks);
    for (const std::string& i : All(f, "insert")) {
      const auto w = Words(i);
      inserted.push_back(w[0]);
      EXPECT_EQ(w[1], "1") << i;
      if (aama) {
        EXPECT_EQ(w[2] + " " + w[3], "0.0000 0.0000") << i;
      }
    }
    EXPECT_EQ(inserted, blocks);
    const bool notches = !aama || c.maker == 3;
    std::map<std::string, std::set<std::string>> shapes;
    bool notchSeen = false;
    for (const std::string& p : All(f, "poly")) {
      const auto w = Words(p);
      shapes[w[0].substr(0, w[0].rfind('_')) + " " + w[1]].insert(w[2] + " " +
                                                                  (notches ? w[4] : ""));
      notchSeen = notchSeen || (notches && w[4] != "-");
    }
    EXPECT_EQ(shapes.size(), 6u);
    for (const auto& [key, set] : shapes) EXPECT_EQ(set.size(), 1u) << key;
    EXPECT_EQ(notchSeen, notches);
    const std::vector<std::string> header = All(f, "header_text");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header[0], aama ? "STYLE NAME: graded" : "DESIGN: graded");
    if (!aama) {
      EXPECT_EQ(header.at(5), c.version == 1 ? "VERSION: 1.10" : "VERSION: 1.00");
    }
    EXPECT_EQ(All(f, "group6").empty(), aama || c.version == 0);
    // No mismatch: no mismatch form, and its [Nest] keys not written.
    EXPECT_EQ(out.log.find("fmDXFExpAama"), std::string::npos);
    EXPECT_FALSE(fs::exists(programrun::WorkFolderOf(folders_.home) + "/$$am_grbr.par"));
    if (aama && c.maker == 1) {
      EXPECT_EQ(Words(All(f, "layers").at(0)).size(), 14u);
      std::set<std::string> roles;
      for (const std::string& p : All(f, "poly")) roles.insert(Words(p)[1]);
      for (const std::string& l : All(f, "line")) roles.insert(Words(l)[1]);
      for (const std::string& p : All(f, "point")) roles.insert(Words(p)[1]);
      for (const char* layer : {"1", "14", "7", "5", "8"}) EXPECT_TRUE(roles.count(layer)) << layer;
    }
  }
}

// A shown size named with six blanks ends the export before the form.
TEST_F(DxfExportEndToEnd, UnnamedSizeStopsBeforeTheForm) {
  SizeTableWrite("      ");
  InfoWrite(0, 1);
  const programrun::RunOutput out = Run("dxf-export_unnamed.txt");
  EXPECT_NE(out.log.find("box\tDXF export\tA shown size has no name"), std::string::npos)
      << out.log;
  // The refusal says where sizes are named.
  EXPECT_NE(out.log.find("System > Settings > Size tables."), std::string::npos) << out.log;
  EXPECT_EQ(out.log.find("fmDXFExport"), std::string::npos) << out.log;
  EXPECT_FALSE(fs::exists(target_ + "/graded.dxf"));
}

// Esc leaves the export dialog as Cancel does: no file, no work file.
TEST_F(DxfExportEndToEnd, EscapeLeavesTheDialog) {
  InfoWrite(0, 1);
  const programrun::RunOutput out = Run("dxf-export_escape.txt");
  EXPECT_FALSE(fs::exists(target_ + "/graded.dxf")) << out.log;
  EXPECT_FALSE(TempLeft());
}

// An existing target: No at the replace question and Cancel in the folder
// and style-name dialog leave it as it was, and no work file behind.
TEST_F(DxfExportEndToEnd, ReplaceRefused) {
  InfoWrite(1, 1);
  const std::string target = target_ + "/graded.dxf";
  std::ofstream(target) << "old";
  const programrun::RunOutput out = Run("dxf-export_keep.txt");
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
  EXPECT_FALSE(TempLeft());
  EXPECT_NE(out.log.find("exists. Replace it?"), std::string::npos) << out.log;
  EXPECT_EQ(out.log.find("written to"), std::string::npos) << out.log;
}

}  // namespace
}  // namespace dxf_export_e2e_cases
}  // namespace shell
