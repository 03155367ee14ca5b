// An easy-order rule run over three sizes on a pattern of two pieces, from
// the window (easyorder/tests/e2e/easy_order_oracle.txt): a rectangle with
// a seam allowance all round and a second rectangle with a notch group on
// its bottom edge, made in process in the base size 43 and opened from the
// command line. Both pieces are marked, their eight corners numbered as
// main points, six rules typed and sizes 1 to 3 run at once. The copies,
// seam lines and notch marks left in the work file are checked by numpy
// (easyorder/tests/oracle/easy_copies_oracle.py), and the picture of the
// moved points with their "dx/dy" texts against a reviewed one. The run
// ends by quitting without saving the pattern given at start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "notches/notch_mark.h"
#include "platform/tests/picture_compare.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace easy_order_oracle_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kEasyOrderTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "easyorder" / "tests";

constexpr int16_t kBase = 43;
constexpr float kSeamWidth = 1.0f;
constexpr int kNoNumpy = 77;
// The numbered corners 1 to 4 (the seamed piece) and 5 to 8 (the notched
// piece), counter-clockwise from the bottom left.
const PointF kCorners[8] = {{10, 10}, {40, 10}, {40, 30}, {10, 30},
                            {60, 10}, {90, 10}, {90, 40}, {60, 40}};
// The rules the script types, each moving a corner by (dx, dy).
const char* const kRules[] = {"p2 = 2, 0", "p3 = 2, 1", "p4 = 0, 1",
                              "p6 = 3, 1", "p7 = 3, 2", "p8 = 0, 2"};

class EasyOrderOracleEndToEnd : public notchwork::NotchScriptTest {
 protected:
  EasyOrderOracleEndToEnd() : NotchScriptTest("easyorderoracle", "twopieces") {}

  void SetUp() override {
    NotchScriptTest::SetUp();
    if (IsSkipped()) return;
    programrun::NamedSizeTableWrite(home_);
    PatternMake();
  }

  // The two pieces in the base size: the first with a seam allowance of
  // kSeamWidth on all four edges, the second with two marks 10 and 15
  // along its bottom edge from its left end.
  void PatternMake() {
    notchwork::FixturePatternBegin(home_ + "/make", home_);
    store::DrawAttrsCurrent().size = kBase;
    std::vector<int16_t> edges;
    for (int piece = 0; piece < 2; ++piece)
      for (int i = 0; i < 4; ++i)
        edges.push_back(notchwork::GradedLineStore(kCorners[4 * piece + i],
                                                   kCorners[4 * piece + (i + 1) % 4], kBase, 0));
    seams::SeamAllowanceRecord& rec = seams::SeamWork().record;
    rec.Clear();
    rec.size = kBase;
    rec.colour = 3;
    rec.count = 4;
    for (int i = 0; i < 4; ++i) {
      rec.edge[i] = edges[static_cast<size_t>(i)];
      rec.direction[i] = 1;
      rec.width[i][0] = rec.width[i][1] = kSeamWidth;
      rec.corner[i] = seams::SeamCornerItem::Fresh();
    }
    seams::SeamWork().turningSense = 0;
    seams::SeamLinesGenerate(seams::kGenerateCreate, kBase, 0);
    ASSERT_GT(seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record), 0);

    ASSERT_GT(notchwork::ForwardGroupMakeAt(edges[4], 2, 0, {65, 10}, {70, 12}, kBase), 0);
    patterntest::InProcessPatternSave(home_, "twopieces", previous_);
  }

  // The numpy oracle's findings, one "name value" a line; empty when numpy
  // is missing (its exit code 77).
  std::map<std::string, double> Oracle(const std::string& input) {
    const std::string path = home_ + "/oracle-input.json";
    std::ofstream(path) << input;
    const std::string command = "/usr/bin/python3 '" +
                                (kEasyOrderTests / "oracle" / "easy_copies_oracle.py").string() +
                                "' < '" + path + "'";
    std::map<std::string, double> out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char line[256];
    while (fgets(line, sizeof line, pipe) != nullptr) {
      std::istringstream words(line);
      std::string name;
      double value = 0;
      if (words >> name >> value) out[name] = value;
    }
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNumpy) {
      out.clear();
    } else if (status != 0) {
      ADD_FAILURE() << "the oracle failed: " << status;
    }
    return out;
  }
};

std::string Floats(const std::vector<float>& v, size_t n) {
  std::ostringstream s;
  s.precision(9);
  s << "[";
  for (size_t k = 0; k < n && k < v.size(); ++k) s << (k ? ", " : "") << v[k];
  s << "]";
  return s.str();
}

TEST_F(EasyOrderOracleEndToEnd, CopiesSeamLinesAndNotchesOfEverySizeFollowTheMovedPoints) {
  const std::string script = programrun::MenuIdsPut(
      home_, programrun::ScriptTextRead(kEasyOrderTests / "e2e" / "easy_order_oracle.txt"));
  ASSERT_EQ(TextRun("easy_order_oracle.txt", script, 120), 0) << log_;
  EXPECT_EQ(programrun::LogBoxes(log_),
            (std::vector<std::string>{"INFO: The rules have run for the chosen sizes.",
                                      "Save pattern: The pattern given at start was changed."}))
      << log_;

  const std::vector<notchwork::Element> all = notchwork::WorkElements(home_);
  ASSERT_FALSE(all.empty());
  // Everything the oracle needs, as JSON: the base edges, each element's
  // size, kind, owner code and grading group, and for notch marks the
  // point on the seam.
  std::ostringstream in;
  in << "{\"base\": " << kBase << ", \"sizes\": [1, 2, 3], \"width\": " << kSeamWidth
     << ",\n \"corners\": [";
  for (int k = 0; k < 8; ++k)
    in << (k ? ", " : "") << "[" << kCorners[k].x << ", " << kCorners[k].y << "]";
  in << "],\n \"rules\": [";
  for (size_t k = 0; k < std::size(kRules); ++k) in << (k ? ", " : "") << "\"" << kRules[k] << "\"";
  in << "],\n \"elements\": [";
  bool first = true;
  for (const notchwork::Element& e : all) {
    std::vector<float> seam;
    if (e.kind == notches::kNotchMarkKind) {
      const notches::NotchMarkBody b = notchwork::Body(e);
      seam = {b.seam.x, b.seam.y};
    }
    in << (first ? "" : ",") << "\n  {\"n\": " << e.number << ", \"kind\": " << e.kind
       << ", \"size\": " << e.size << ", \"owner_code\": " << e.ownerCode
       << ", \"group\": " << e.master << ", \"rec\": " << Floats(e.rec, 4)
       << ", \"seam\": " << Floats(seam, 2) << "}";
    first = false;
  }
  in << "]}\n";
  const std::map<std::string, double> found = Oracle(in.str());
  if (found.empty()) GTEST_SKIP() << "python3 with numpy is not available";
  for (const char* name : {"copies_off", "seams_off", "notches_off"}) {
    ASSERT_TRUE(found.count(name)) << name;
    EXPECT_LT(found.at(name), 1e-4) << name << "\n" << in.str();
  }
  for (const char* name : {"copies_missing", "copies_extra", "groups_wrong", "seams_missing",
                           "seams_extra", "notches_missing", "notches_extra", "base_copies"}) {
    ASSERT_TRUE(found.count(name)) << name;
    EXPECT_EQ(found.at(name), 0) << name << "\n" << in.str();
  }

  // As reviewed: the base size after the run, each moved corner with its
  // move beside its mark ("2/0" at 2, "2/1" at 3, "0/1" at 4, "3/1" at 6,
  // "3/2" at 7, "0/2" at 8) and the copies drawn over the base pieces.
  const picturetest::Pixels moved =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/moved.png");
  ASSERT_GT(moved.width, 0);
  picturetest::ExpectLikeReferenceAt(
      picturetest::Crop(moved, platform::ui::Rect{40, 350, 480, 540}),
      kEasyOrderTests / "pictures" / "oracle_moved.png", 40);
}

}  // namespace
}  // namespace easy_order_oracle_e2e_cases
}  // namespace shell
