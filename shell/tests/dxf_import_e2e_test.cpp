// The generic DXF import from the window, end to end: the scripts of
// exchange/tests/e2e (dxf-*) run the real program with the import dialog of
// the exchange-dialog library on a plain drawing of four layers written
// here and on a graded AAMA garment written with ezdxf
// (exchange/tests/data/aama_write.py); what the runs leave is read back
// with the store library.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "display/views/areas.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace dxf_import_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kExchangeTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests";

struct Left {
  int16_t kind = 0;
  int16_t size = 0;
  std::vector<float> rec;
};

std::string G(int code, const std::string& value) {
  return std::to_string(code) + "\n" + value + "\n";
}

class DxfImportEndToEnd : public programrun::ProgramRunTest {
 protected:
  DxfImportEndToEnd() : ProgramRunTest("dxi") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    programrun::NamedSizeTableWrite(folders_.home);
  }

  // Runs the script with the file's path and the size rows put in.
  std::vector<Left> Run(const char* name, const std::string& dxf, programrun::RunOutput* output,
                        const std::vector<std::pair<std::string, std::string>>& words = {}) {
    std::string text = programrun::ScriptTextRead(kExchangeTests / "e2e" / name);
    std::vector<std::pair<std::string, std::string>> all = words;
    all.emplace_back("@DXF@", dxf);
    for (const auto& [word, value] : all)
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word))
        text.replace(at, word.size(), value);
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    const std::string path = folders_.home + "/" + name;
    std::ofstream(path) << text;
    programrun::RunFolders f{folders_.home, folders_.runtime, programrun::DataHomeOf(folders_.home),
                             programrun::ConfigHomeOf(folders_.home), folders_.home};
    const programrun::RunOutput out =
        programrun::ProgramWait(programrun::ProgramStartIn(f, path, {}), 90);
    EXPECT_EQ(out.exitCode, 0) << name << "\n" << out.errors << "\n" << out.log;
    if (output != nullptr) *output = out;
    std::vector<Left> left;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return left;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      left.push_back({kind, sc.attrs[store::kAttrSize], std::vector<float>(sc.rec, sc.rec + 8)});
    });
    programrun::WorkFileLeftClose(folders_.home);
    return left;
  }

  // A plain drawing: one LINE on each of four layers, 10 long, 5 apart.
  std::string PlainWrite() {
    std::string s = G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LAYER");
    for (int i = 1; i <= 4; ++i) s += G(0, "LAYER") + G(2, "L" + std::to_string(i)) + G(70, "0");
    s += G(0, "ENDTAB") + G(0, "ENDSEC") + G(0, "SECTION") + G(2, "ENTITIES");
    for (int i = 1; i <= 4; ++i)
      s += G(0, "LINE") + G(8, "L" + std::to_string(i)) + G(10, "0") +
           G(20, std::to_string(5 * i)) + G(11, "10") + G(21, std::to_string(5 * i));
    s += G(0, "ENDSEC") + G(0, "EOF");
    const std::string path = folders_.home + "/plain.dxf";
    std::ofstream(path, std::ios::binary) << s;
    return path;
  }
};

TEST_F(DxfImportEndToEnd, APlainDrawingsLayersGoToTheSizesChosen) {
  const std::string dxf = PlainWrite();
  programrun::RunOutput out;
  // The size list starts at size 1: rows 2 and 4 are sizes 3 and 5.
  const std::vector<Left> left =
      Run("dxf-plain_layers.txt", dxf, &out, {{"@ROW3@", "2"}, {"@ROW5@", "4"}});
  std::vector<Left> lines;
  for (const Left& e : left)
    if (e.kind == store::kKindLine) lines.push_back(e);
  ASSERT_EQ(lines.size(), 2u) << out.log;
  EXPECT_EQ(lines[0].size, 3);
  EXPECT_EQ(lines[1].size, 5);
  // Layer 4's line lies 15 units (cm) above layer 1's.
  EXPECT_NEAR(lines[1].rec[1] - lines[0].rec[1], 15.0f * (lines[0].rec[2] - lines[0].rec[0]) / 10,
              1e-3);
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const Left& e) { return e.size >= 1 && e.size <= 100; }),
            2);
}

TEST_F(DxfImportEndToEnd, ACancelledDialogOrAbandonedPlacementStoresNothing) {
  const std::string dxf = PlainWrite();
  for (const char* script : {"dxf-dialog_cancel.txt", "dxf-placement_abandoned.txt"}) {
    SCOPED_TRACE(script);
    programrun::RunOutput out;
    EXPECT_TRUE(Run(script, dxf, &out).empty()) << out.log;
  }
}

TEST_F(DxfImportEndToEnd, AnAamaGarmentComesInPieceByPieceWithItsAreas) {
  const std::string dxf = folders_.home + "/garment.dxf";
  const std::string command = "/usr/bin/python3 " +
                              (kExchangeTests / "data/aama_write.py").string() + " graded '" + dxf +
                              "' '" + folders_.home + "/garment.txt'";
  const int raw = access("/usr/bin/python3", X_OK) == 0 ? std::system(command.c_str()) : 77 << 8;
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(status, 0);
  programrun::RunOutput out;
  const std::vector<Left> left = Run("dxf-aama_pieces.txt", dxf, &out);
  const auto in = [&](int lo, int hi) {
    return std::count_if(left.begin(), left.end(),
                         [&](const Left& e) { return e.size >= lo && e.size <= hi; });
  };
  EXPECT_GT(in(1, 100), 30) << out.log;
  EXPECT_GT(in(101, 200), 0) << "check shapes above size 100";
  // The dialog as it offered the file: AAMA read from the file, the file
  // sizes S, M, L put at the sizes around the current one, the pieces and
  // fabric listed, the file's texts.
  const picturetest::Pixels dialog = picturetest::Load(folders_.home + "/dxf_aama_dialog.png");
  ASSERT_GT(dialog.width, 0);
  picturetest::ExpectLikeReference(dialog, "dxf_import_aama_dialog.png", 40);
}

TEST_F(DxfImportEndToEnd, AamaPiecesWithAreasMirrorAndGrainLines) {
  const std::string dxf = folders_.home + "/garment.dxf";
  const std::string command = "/usr/bin/python3 " +
                              (kExchangeTests / "data/aama_write.py").string() + " graded '" + dxf +
                              "' '" + folders_.home + "/garment.txt'";
  const int raw = access("/usr/bin/python3", X_OK) == 0 ? std::system(command.c_str()) : 77 << 8;
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_EQ(status, 0);
  // The AAMA options: areas, mirrored halves and grain lines to the outline.
  float reals[32] = {1.0f};
  int16_t shorts[64] = {};
  for (int k : {1, 6, 8, 10, 12, 16, 28, 30, 32, 34, 36}) shorts[k] = 1;
  const std::string work = programrun::WorkFolderOf(folders_.home);
  fs::create_directories(work);
  ASSERT_EQ(store::ParFileReadWrite(store::kParWrite, (work + "/$$dxfimp2.par").c_str(), reals, 32,
                                    nullptr, 0, 0, shorts, 64),
            0);
  programrun::RunOutput out;
  const std::vector<Left> left = Run("dxf-aama_pieces.txt", dxf, &out);
  // A line of the size between the two points (either way round), within
  // 0.01 cm, or with `loose` on its second point (an end found on a curve).
  const auto has = [&](int16_t size, float x1, float y1, float x2, float y2, float loose = 0.01f) {
    for (const Left& e : left) {
      if (e.kind != store::kKindLine || e.size != size) continue;
      const auto near = [](float a, float b, float tol) { return std::fabs(a - b) <= tol; };
      if (near(e.rec[0], x1, 0.01f) && near(e.rec[1], y1, 0.01f) && near(e.rec[2], x2, loose) &&
          near(e.rec[3], y2, loose))
        return true;
      if (near(e.rec[2], x1, 0.01f) && near(e.rec[3], y1, 0.01f) && near(e.rec[0], x2, loose) &&
          near(e.rec[1], y2, loose))
        return true;
    }
    return false;
  };
  // The areas: one a piece, each holding its piece in every size.
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  ASSERT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
  std::map<std::string, std::vector<float>> areas;
  const store::AreaTable& t = store::AreaTableMain();
  for (int i = 0; i < t.count; ++i) {
    if (display::AreaIsPrevious(t.names[i])) continue;
    std::string name(t.names[i], display::kAreaNameBytes);
    name.erase(name.find_last_not_of(" \0", std::string::npos, 2) + 1);
    areas[name] = {t.boxes[i][0], t.boxes[i][1], t.boxes[i][2], t.boxes[i][3]};
  }
  programrun::WorkFileLeftClose(folders_.home);
  ASSERT_EQ(areas.size(), 2u);
  ASSERT_TRUE(areas.count("FRONT") && areas.count("BACK"));
  // The fixture in millimetres comes in in centimetres. The front's fold
  // (its mirror line) and both pieces' lowest edge lie where the placement
  // put them, the same in every size.
  float fold = 0, bottom = 0, backLeft = 0;
  {
    float lo = 1e9f, hi = -1e9f, low = 1e9f, backLo = 1e9f;
    for (const Left& e : left) {
      if (e.kind != store::kKindLine || e.size != 43) continue;
      const bool front = e.rec[0] < areas["FRONT"][2];
      for (int k = 0; k < 2; ++k) {
        if (front) lo = std::min(lo, e.rec[2 * k]), hi = std::max(hi, e.rec[2 * k]);
        if (!front) backLo = std::min(backLo, e.rec[2 * k]);
        low = std::min(low, e.rec[2 * k + 1]);
      }
    }
    fold = (lo + hi) / 2;
    bottom = low;
    backLeft = backLo;
  }
  struct Size {
    int16_t size;
    float k;
  };
  for (const Size& z : {Size{42, 0.95f}, Size{43, 1.0f}, Size{44, 1.05f}}) {
    SCOPED_TRACE(z.size);
    const float k = z.k, x0 = fold, y0 = bottom;
    // The front: both sides, the half mirrored about the fold.
    EXPECT_TRUE(has(z.size, x0 + 40 * k, y0, x0 + 40 * k, y0 + 50 * k));
    EXPECT_TRUE(has(z.size, x0 - 40 * k, y0, x0 - 40 * k, y0 + 50 * k));
    // The internal line at 30 and its mirror image.
    EXPECT_TRUE(has(z.size, x0 + 10 * k, y0 + 30 * k, x0 + 30 * k, y0 + 30 * k));
    EXPECT_TRUE(has(z.size, x0 - 10 * k, y0 + 30 * k, x0 - 30 * k, y0 + 30 * k));
    // The grain line at 20 from the fold, stretched from the hem to the
    // shoulder curve (56 high there, the curve through 13 arc points).
    EXPECT_TRUE(has(z.size, x0 + 20 * k, y0, x0 + 20 * k, y0 + 56 * k, 0.1f * k));
    // The back: its hem and its right side.
    EXPECT_TRUE(has(z.size, backLeft, y0, backLeft + 38 * k, y0));
    EXPECT_TRUE(has(z.size, backLeft + 38 * k, y0, backLeft + 36 * k, y0 + 55 * k));
    // Each piece inside its area in every size.
    for (const Left& e : left) {
      if (e.size != z.size || e.kind != store::kKindLine) continue;
      const std::vector<float>& box = e.rec[0] < areas["FRONT"][2] ? areas["FRONT"] : areas["BACK"];
      EXPECT_GE(e.rec[0], box[0]);
      EXPECT_LE(e.rec[0], box[2]);
      EXPECT_GE(e.rec[1], box[1]);
      EXPECT_LE(e.rec[1], box[3]);
    }
  }
}

}  // namespace
}  // namespace dxf_import_e2e_cases
}  // namespace shell
