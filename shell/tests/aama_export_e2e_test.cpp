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
#include <cstring>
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
#include "exchange/import_params.h"
#include "exchange/tests/export_piece.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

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
    patterntest::ElementStoreIn(kind, size, rec, aux0, owner);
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

  // Runs the script on the graded pattern (or on an empty drawing), with
  // the file's path for "@DXF@" and more environment.
  programrun::RunOutput Run(const char* name, bool pattern = true, const std::string& dxf = "",
                            const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::string text = programrun::ScriptTextRead(kExchangeTests / "e2e" / name);
    for (size_t at = text.find("@DXF@"); at != std::string::npos; at = text.find("@DXF@"))
      text.replace(at, 5, dxf);
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    const std::string path = folders_.home + "/" + name;
    std::ofstream(path) << text;
    programrun::RunFolders f{folders_.home, folders_.runtime, programrun::DataHomeOf(folders_.home),
                             programrun::ConfigHomeOf(folders_.home), folders_.home};
    f.environment = env;
    std::vector<std::string> args;
    if (pattern) args.push_back(folders_.home + "/patterns/graded.pan");
    const programrun::RunOutput out =
        programrun::ProgramWait(programrun::ProgramStartIn(f, path, args), 120);
    EXPECT_EQ(out.exitCode, 0) << name << "\n" << out.errors << "\n" << out.log;
    return out;
  }

  std::string Target() const { return target_ + "/coat.dxf"; }

  // Every piece exported as TIIP with the default settings into Target().
  void TiipExportAll() {
    exchange::DxfExportParams p;
    SettingsWrite(p, "$$ti_exp.par");
    fs::remove(Target());
    Run("tiip-export_all.txt");
  }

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
    int tolerance;
  };
  const Shot shots[] = {
      {"form.png", "aama_export_form.png", {0, 40, 800, 720}, 40},
      // The export folder field alone, to the pixel: the drive form "a:/"
      // (the native folder is too long for the field), never the
      // backslash the program's fonts draw as a yen sign.
      {"form.png", "aama_export_folder.png", {272, 492, 752, 516}, 6},
      {"piece1.png", "aama_export_piece.png", {0, 0, 800, 720}, 40},
      {"exported.png", "aama_export_done.png", {0, 0, 800, 720}, 40},
  };
  for (const Shot& s : shots) {
    const picturetest::Pixels shot = picturetest::Load(folders_.home + "/" + s.file);
    ASSERT_GT(shot.width, 0) << s.file;
    const picturetest::Pixels area = picturetest::Crop(shot, s.area);
    EXPECT_GT(picturetest::Drawn(area), 1000) << s.file;
    picturetest::ExpectLikeReference(area, s.reference, s.tolerance);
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

// The export folder typed on the form: one that does not exist and is too
// long for the settings record is refused with a message and the form comes
// back; an existing folder of the user's, also too long for the record, is
// kept through a drive letter of its own, and the file is written in it.
TEST_F(AamaExportEndToEnd, TheExportFolderTypedIsKeptOrRefused) {
  char made[] = "/tmp/qexpXXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string mine = std::string(made) + "/the-export-folder-ann";
  fs::create_directories(mine);
  ASSERT_GT(mine.size(), 29u);
  SettingsWrite(1);
  const programrun::RunOutput out = Run("aama-export_folder.txt", true, mine);
  EXPECT_NE(out.log.find("That export folder does not exist and its\nname is too long to keep: "
                         "choose another."),
            std::string::npos)
      << out.log;
  EXPECT_NE(out.log.find("written to"), std::string::npos) << out.log;
  EXPECT_TRUE(fs::exists(mine + "/coat.dxf")) << out.log;
  EXPECT_FALSE(fs::exists(Target())) << "nowhere else";
  fs::remove_all(made);
}

// What an import left in the work file: kind, size and the first floats.
struct Left {
  int16_t kind = 0;
  int16_t size = 0;
  std::vector<float> rec;
};

std::vector<Left> LeftInWorkFile(const std::string& home) {
  std::vector<Left> left;
  if (!programrun::WorkFileLeftOpen(home)) return left;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    left.push_back({kind, sc.attrs[store::kAttrSize], std::vector<float>(sc.rec, sc.rec + 8)});
  });
  programrun::WorkFileLeftClose(home);
  return left;
}

// The TIIP file exported from the window imported again from the window,
// with the grain-line and mirror options on and off: every block comes in
// with its outline, notch marks and reference polylines; the grain lines
// keep their length of 20 or reach the outline.
TEST_F(AamaExportEndToEnd, TiipExportedThenImported) {
  TiipExportAll();
  ASSERT_TRUE(fs::exists(Target()));
  // The file with a date of its own, so that its panel is the same in
  // every run.
  const std::string file = folders_.home + "/coat.dxf";
  {
    std::ifstream in(Target(), std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    const size_t at = text.find("DATE: ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\r', at) - at, "DATE: 2026/12/15 10:30");
    std::ofstream(file, std::ios::binary) << text;
  }
  for (const int16_t option : {2, 1}) {
    SCOPED_TRACE(option == 2 ? "options off" : "options on");
    exchange::DxfImportParams q;
    q.tiipOption = option;
    q.mirrorOption = option;
    uint8_t bytes[exchange::kImportParamsBytes] = {};
    exchange::DxfImportParamsEncode(q, bytes);
    std::ofstream(programrun::SettingsFolderOf(folders_.home) + "/$$ti_imp.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    const programrun::RunOutput out = Run("tiip-import.txt", false, file);
    EXPECT_NE(out.log.find("Pieces imported: 9."), std::string::npos) << out.log;
    if (option == 2) {
      // The information panel with the file's design, date, master size,
      // units, author and version.
      const picturetest::Pixels info = picturetest::Load(folders_.home + "/tiip_info.png");
      picturetest::ExpectLikeReference(picturetest::Crop(info, {0, 40, 800, 720}),
                                       "tiip_import_info.png", 40);
    }
    const std::vector<Left> left = LeftInWorkFile(folders_.home);
    int outline = 0, notches = 0, references = 0, grains20 = 0;
    for (const Left& e : left) {
      if (e.size > 100) ++references;
      if (e.size < 1 || e.size > 3) continue;
      if (e.kind == store::kKindNotchMark) ++notches;
      if (e.kind == store::kKindCurve) ++outline;
      if (e.kind == store::kKindLine && std::fabs(e.rec[0] - e.rec[2]) < 0.001f &&
          std::fabs(std::fabs(e.rec[3] - e.rec[1]) - 20 * u_) < 0.01f)
        ++grains20;
    }
    EXPECT_GE(outline, 9) << "a top curve in every block";
    EXPECT_EQ(notches, 18);
    EXPECT_GT(references, 0);
    if (option == 2)
      EXPECT_GE(grains20, 9);
    else
      EXPECT_EQ(grains20, 0);
  }
  const picturetest::Pixels shot = picturetest::Load(folders_.home + "/tiip_imported.png");
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(shot, {0, 40, 800, 720})), 1000);
}

// The same exported TIIP file through the generic DXF import: the dialog
// reads the kind from the file, and the three pieces come in piece by piece
// in the three sizes, outlines, notch marks and the check shapes above
// size 100 included.
TEST_F(AamaExportEndToEnd, TiipFileThroughTheGenericImport) {
  TiipExportAll();
  ASSERT_TRUE(fs::exists(Target()));
  const std::string file = folders_.home + "/coat.dxf";
  fs::copy_file(Target(), file, fs::copy_options::overwrite_existing);
  programrun::NamedSizeTableWrite(folders_.home);
  const programrun::RunOutput out = Run("dxf-tiip_pieces.txt", false, file);
  const std::vector<Left> left = LeftInWorkFile(folders_.home);
  std::map<int16_t, int> outline, notches;
  int checks = 0;
  for (const Left& e : left) {
    if (e.size > 100) ++checks;
    if (e.kind == store::kKindCurve) ++outline[e.size];
    if (e.kind == store::kKindNotchMark) ++notches[e.size];
  }
  // Every size of the file in a size of its own, each with the top curve of
  // every piece and the same notch marks.
  ASSERT_EQ(outline.size(), 3u) << out.log;
  for (const auto& [size, count] : outline) {
    EXPECT_GE(count, 3) << "size " << size;
    EXPECT_EQ(notches[size], 6) << "size " << size;
  }
  EXPECT_GT(checks, 0);
  const picturetest::Pixels dialog = picturetest::Load(folders_.home + "/dxf_tiip_dialog.png");
  EXPECT_GT(dialog.width, 0);
}

const fs::path kUnsized = kExchangeTests / "data" / "aama_unsized.py";

// Writes the AAMA file without size names (kind "write", or "open" with its
// outlines left open): the script's exit status, 77 without ezdxf.
int UnsizedWrite(const char* kind, const std::string& path) {
  const int raw = std::system(
      ("/usr/bin/python3 " + kUnsized.string() + " " + kind + " '" + path + "'").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// An AAMA file that names no sizes (written with ezdxf) imported from the
// window into an empty drawing, then exported again with the AAMA export of
// every area: the pieces come in in one size of the size table (the user is
// told which on the prompt line), the areas are found around them, and
// ezdxf finds every piece of the file again as one block of the export,
// its cut line within 0.01 mm.
TEST_F(AamaExportEndToEnd, AnUnsizedFileImportedExportsItsPiecesAgain) {
  const std::string source = folders_.home + "/unsized.dxf";
  const int status = UnsizedWrite("write", source);
  if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(status, 0);
  SettingsWrite(1);
  fs::remove(Target());
  const programrun::RunOutput out = Run("aama-reexport_unsized.txt", false, source);
  EXPECT_NE(out.prompts.find("The file names no sizes: all in size "), std::string::npos)
      << out.prompts;
  EXPECT_NE(out.log.find("written to"), std::string::npos) << out.log;
  ASSERT_TRUE(fs::exists(Target())) << out.log;
  const auto f = Facts(Target());
  ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
  EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
  // Every element of the pieces in one size of the table, none in size 0.
  std::map<int16_t, int> sizes;
  for (const Left& e : LeftInWorkFile(folders_.home))
    if (e.size <= 100) ++sizes[e.size];
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_GE(sizes.begin()->first, 1);
  const std::string facts = folders_.home + "/compare.txt";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + kUnsized.string() + " compare '" + source + "' '" +
                         Target() + "' > '" + facts + "'")
                            .c_str()),
            0);
  std::ifstream in(facts);
  const std::string compared(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(compared.find("pieces 4\nblocks 4\nmatched 4\n"), std::string::npos) << compared;
}

// The same file with its outlines left open, exported: no piece has a
// closed outline, so each is refused with its message naming the size, the
// export then says that no piece could be written and leaves no file, and
// the red check texts it put at the pieces are gone from the drawing.
TEST_F(AamaExportEndToEnd, AnExportWithoutAPieceSaysSoAndWritesNothing) {
  const std::string source = folders_.home + "/open.dxf";
  const int status = UnsizedWrite("open", source);
  if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(status, 0);
  SettingsWrite(1);
  fs::remove(Target());
  const programrun::RunOutput out = Run("aama-export_nothing.txt", false, source);
  EXPECT_NE(out.log.find("\tNo piece could be written: no file made."), std::string::npos)
      << out.log;
  EXPECT_EQ(out.log.find("written to"), std::string::npos) << out.log;
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_FALSE(fs::exists(programrun::WorkFolderOf(folders_.home) + "/dxftemp.tmp"));
  int refused = 0;
  for (size_t at = out.log.find("no outer contour found."); at != std::string::npos;
       at = out.log.find("no outer contour found.", at + 1))
    ++refused;
  EXPECT_EQ(refused, 4) << out.log;
  EXPECT_EQ(out.log.find("Size : "), std::string::npos) << "every message names its size";
  // The import makes no texts with its default settings: any text left
  // would be a check text.
  int texts = 0;
  for (const Left& e : LeftInWorkFile(folders_.home))
    texts += e.kind == store::kKindText && e.size <= 100 ? 1 : 0;
  EXPECT_EQ(texts, 0);
}

// Item 41 with a converter stand-in on the PATH (it notes its arguments and
// copies the exported file to the path after "/OT_OutputFile"), then item
// 43; and a converter that is not there.
TEST_F(AamaExportEndToEnd, TiipConverterRunThenItsOutputAgain) {
  TiipExportAll();
  ASSERT_TRUE(fs::exists(Target()));
  const std::string home = folders_.home;
  fs::copy_file(Target(), home + "/coat.dxf", fs::copy_options::overwrite_existing);
  fs::create_directories(home + "/bin");
  const std::string converter = home + "/bin/tiipconv";
  std::ofstream(converter) << "#!/bin/sh\necho \"$@\" > '" << home << "/conv_args.txt'\ncp '"
                           << home << "/coat.dxf' \"$2\"\n";
  fs::permissions(converter, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  auto settings = [&](const char* program) {
    exchange::DxfImportParams q;
    std::strncpy(q.converter1, program, sizeof q.converter1);
    std::strncpy(q.converter3, "conv out", sizeof q.converter3);
    uint8_t bytes[exchange::kImportParamsBytes] = {};
    exchange::DxfImportParamsEncode(q, bytes);
    std::ofstream(programrun::SettingsFolderOf(home) + "/$$sc_imp.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  };
  const std::vector<std::pair<std::string, std::string>> env = {
      {"PATH", home + "/bin:" + std::string(std::getenv("PATH"))}};
  settings("tiipconv");
  programrun::RunOutput out = Run("tiip-converter.txt", true, "", env);
  std::ifstream argsFile(home + "/conv_args.txt");
  std::string args;
  std::getline(argsFile, args);
  // The output name ends at its blank; the size is the size current.
  EXPECT_EQ(args, "/OT_OutputFile " + target_ + "/conv.dxf /OT_MasterSize 2");
  EXPECT_EQ(out.log.find("TIIP IMPORT"), std::string::npos) << "no panel, no count";
  const std::vector<Left> left = LeftInWorkFile(home);
  int notches = 0;
  for (const Left& e : left) notches += e.kind == store::kKindNotchMark ? 1 : 0;
  EXPECT_EQ(notches, 3 * 18) << "the pattern's and the output's, imported twice";
  // Not there: told, and no placement asked (the run would end without an
  // answer for it).
  settings("tiipconv_gone");
  out = Run("tiip-converter_absent.txt", false, "", env);
  EXPECT_NE(out.log.find("The TIIP converter could not be started."), std::string::npos) << out.log;
}

}  // namespace
}  // namespace shell
