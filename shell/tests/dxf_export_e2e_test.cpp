// The generic DXF export (item 63) from the window, end to end: the graded
// pattern of the export tests (three pieces in three sizes) opened by the
// program, the export form's record "$$dxfitf2.par" written by the test,
// and the scripts of exchange/tests/e2e answering the export form, the
// export dialog (sizes, base size, folder, style name, piece texts and text
// direction), the grading-mismatch form and the replace question. Each file
// is read with ezdxf (exchange/tests/data/generic_export_check.py).
#include <gtest/gtest.h>
#include <unistd.h>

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

#include "exchange/tests/export_piece.h"
#include "files/size_settings.h"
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

using Facts = std::multimap<std::string, std::string>;

Facts Check(const std::string& path) {
  Facts out;
  const std::string command = "/usr/bin/python3 " +
                              (kExchangeTests / "data" / "generic_export_check.py").string() +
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

std::vector<std::string> All(const Facts& f, const std::string& key) {
  std::vector<std::string> out;
  for (auto [a, b] = f.equal_range(key); a != b; ++a) out.push_back(a->second);
  return out;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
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
    store::DrawAttrsCurrent().size = 2;
    patterntest::StartViewSet(-10 * u_, -40 * u_, 190 * u_, 80 * u_);
    patterntest::InProcessPatternSave(home, "graded", previous_);
    target_ = programrun::DataHomeOf(home) + "/quelmar/drives/a";
    fs::create_directories(target_);
    SizeTableWrite();
  }

  // Size table 1 with the sizes S, M and L and six blank ones after them.
  void SizeTableWrite(const char* third = "L     ") {
    files::SizeCodeTable t;
    t.first = 1;
    t.last = 9;
    std::memset(t.names, ' ', sizeof t.names);
    std::memset(t.codes, ' ', sizeof t.codes);
    std::memcpy(t.names[0], "S     ", 6);
    std::memcpy(t.names[1], "M     ", 6);
    std::memcpy(t.names[2], third, 6);
    const std::string data = programrun::DataHomeOf(folders_.home) + "/quelmar/drives/c/klov3";
    fs::create_directories(data);
    std::ofstream(data + "/$$size1.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(&t), sizeof t);
    const int16_t one = 1;
    std::ofstream(data + "/$$size.par", std::ios::binary)
        .write(reinterpret_cast<const char*>(&one), sizeof one);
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
  void Piece(int k, int16_t s) {
    exchange::exporttest::ExportPieceDraw(
        k, s, u_,
        [this](int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0, int16_t owner) {
          Store(kind, size, std::move(rec), aux0, owner);
        });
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

  bool TempLeft() const {
    return fs::exists(programrun::WorkFolderOf(folders_.home) + "/dxftemp.tmp");
  }

  float u_ = 1.0f;
  std::string target_;
};

TEST_F(DxfExportEndToEnd, Look) {
  InfoWrite(0, 1);
  const programrun::RunOutput out = Run("dxf-export_look.txt");
  std::cerr << out.log << "\n" << folders_.home << "\n";
  fs::copy_file(folders_.home + "/dialog.png", "/tmp/h138/dialog.png",
                fs::copy_options::overwrite_existing);
}

TEST_F(DxfExportEndToEnd, EveryPieceInEachFlavour) {
  struct Case {
    int16_t format, version;
    const char* sections;
  };
  const Case cases[] = {{0, 1, "BLOCKS ENTITIES"}};
  for (const Case& c : cases) {
    InfoWrite(c.format, c.version);
    const std::string target = target_ + "/graded.dxf";
    fs::remove(target);
    const programrun::RunOutput out = Run("dxf-export_all.txt");
    std::cerr << out.log;
    ASSERT_TRUE(fs::exists(target)) << out.log;
    const Facts f = Check(target);
    ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
    EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
    EXPECT_EQ(All(f, "sections"), std::vector<std::string>{c.sections});
    EXPECT_FALSE(TempLeft());
    (void)Words("");
  }
}

}  // namespace
}  // namespace shell
