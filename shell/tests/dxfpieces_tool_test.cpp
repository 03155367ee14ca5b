// The dxfpieces tool on a graded pattern made here and saved: two pieces
// (one area named with a suffix, one without) in two sizes, with lines, a
// curve and an arc in the outline, notch marks, a grain line, drill and
// cross circles, TIIP marker lines with partners, a grade point, texts and
// an open chain of inner lines. Its table matches the one kept beside the
// tests; the values that matter are checked by hand, and the numpy checks
// of exchange/tests/data/dxfpieces_check.py hold on every piece.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace shell {
namespace dxfpieces_tool_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kExchangeData =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests/data";

struct Made {
  std::string kind;
  std::vector<float> rec;
};

class DxfPiecesTool : public programrun::ProgramRunTest {
 protected:
  DxfPiecesTool() : ProgramRunTest("dxp") {}

  int16_t Store(int16_t kind, int16_t size, std::vector<float> rec, int16_t owner = 0,
                int16_t partner = 0, int16_t pen = 1, int16_t aux0 = 0,
                const std::string& text = "") {
    std::vector<float> full = rec;
    full.resize(store::kElementRecFloats);
    std::vector<int16_t> aux(store::kElementAuxShorts, 0);
    aux[0] = aux0;
    if (!text.empty()) {
      aux = {0, 1, 1, 1, static_cast<int16_t>(text.size())};
      aux.resize(store::kElementAuxShorts);
      std::memcpy(aux.data() + 5, text.data(), text.size());
    }
    int16_t attrs[store::kAttrCount] = {size, 7, pen, 1, 1, 0};
    int16_t made = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, full.data(), aux.data(), &made), 0);
    if (owner != 0) store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwnerCode, &owner);
    if (partner != 0) store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwner, &partner);
    const char* name = kind == store::kKindLine        ? "line"
                       : kind == store::kKindArc       ? "arc"
                       : kind == store::kKindCurve     ? "curve"
                       : kind == store::kKindNotchMark ? "mark"
                                                       : "other";
    made_[made] = Made{name, rec};
    return made;
  }
  void Line(int16_t size, float x1, float y1, float x2, float y2, int16_t owner = 0,
            int16_t partner = 0) {
    Store(store::kKindLine, size, {x1, y1, x2, y2}, owner, partner);
  }
  // A notch mark from its inner end q to the contour point p.
  void Mark(int16_t size, float qx, float qy, float px, float py) {
    Store(store::kKindNotchMark, size, {qx, qy, px, py, qx, qy});
  }

  // A composite mark of one bar from its inner end q to the contour point
  // p, 0.5 deep and 0.3 wide; its record as the check reads a mark.
  void Composite(int16_t size, float qx, float qy, float px, float py) {
    std::vector<float> rec(store::kElementRecFloats, 0.0f);
    rec[0] = qx;
    rec[1] = qy;
    rec[2] = px;
    rec[3] = py;
    rec[12] = 0.5f;
    rec[13] = 0.3f;
    const int16_t types[2] = {1, 0};
    std::memcpy(reinterpret_cast<char*>(rec.data()) + 32, types, sizeof types);
    const int16_t form = 2;  // one bar
    std::memcpy(reinterpret_cast<char*>(rec.data()) + 62, &form, sizeof form);
    const int16_t made = Store(store::kKindCompositeMark, size, rec);
    made_[made] = Made{"mark", {qx, qy, px, py, qx, qy}};
  }

  // The front: bottom line, a curve up the right side, top line, a half
  // circle on the left; notches, grain, drill, cross, marker lines, a grade
  // point, texts and an open inner chain. Scaled by k about the origin.
  void Front(int16_t s, float k) {
    Line(s, 0, 0, 20 * k, 0);
    Store(store::kKindCurve, s, {20 * k, 0, 21 * k, 10 * k, 20 * k, 20 * k, 0, 0}, 0, 0, 1, 3);
    Line(s, 20 * k, 20 * k, 0, 20 * k);
    Store(store::kKindArc, s, {0, 10 * k, 10 * k, 90, 270});
    Mark(s, 5 * k, 0.5f, 5 * k, 0);
    Mark(s, 12 * k, 0.5f, 12 * k, 0);
    Mark(s, 10 * k, 20 * k - 0.5f, 10 * k, 20 * k);
    Line(s, 10 * k, 3, 10 * k, 17 * k, 4);
    Store(store::kKindArc, s, {5 * k, 10 * k, 0.3f, 0, 0}, 9);
    Store(store::kKindArc, s, {14 * k, 10 * k, 0.4f, 0, 0}, 10);
    Store(store::kKindPoint, s, {20 * k, 0}, 0, 0, 19);
    Store(store::kKindText, s, {2, 2, 1, 1, 1}, 0, 0, 1, 0,
          "PIECE: FRONT PANEL\r\nFABRIC: DENIM\r\nCOMMENT: cut &");
    Line(s, 3, 15 * k, 7, 15 * k);
    Line(s, 7, 15 * k, 7, 17 * k);
    Line(s, 12 * k, 5, 17 * k, 5, 11);
    Line(s, 12 * k, 4, 12 * k, 6, 11, 1);
    Line(s, 17 * k, 4, 17 * k, 6, 11, 1);
  }
  // The back: an outline square with a seam square inside, a notch and a
  // composite mark across both.
  void Back(int16_t s, float k) {
    const float x = 40;
    Line(s, x, 0, x + 10 * k, 0);
    Line(s, x + 10 * k, 0, x + 10 * k, 10 * k);
    Line(s, x + 10 * k, 10 * k, x, 10 * k);
    Line(s, x, 10 * k, x, 0);
    Line(s, x + 1, 1, x + 10 * k - 1, 1);
    Line(s, x + 10 * k - 1, 1, x + 10 * k - 1, 10 * k - 1);
    Line(s, x + 10 * k - 1, 10 * k - 1, x + 1, 10 * k - 1);
    Line(s, x + 1, 10 * k - 1, x + 1, 1);
    Mark(s, x + 5, 1.5f, x + 5, 0);
    Composite(s, x + 10 * k - 1.5f, 5 * k, x + 10 * k, 5 * k);
  }

  std::string Tool(const std::string& pattern, int* status) {
    const fs::path tool = programrun::kBin.parent_path() / "tools/dxfpieces/dxfpieces";
    const std::string out = folders_.home + "/table.txt";
    const std::string command = "cd '" + folders_.home + "' && '" + tool.string() + "' '" +
                                pattern + "' > '" + out + "' 2>&1";
    const int raw = std::system(command.c_str());
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::map<int16_t, Made> made_;
};

TEST_F(DxfPiecesTool, PrintsThePieceTableOfAGradedPattern) {
  const std::string home = folders_.home;
  ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
  Front(1, 1.0f);
  Back(1, 1.0f);
  Front(2, 1.1f);
  Back(2, 1.1f);
  store::AreaTable& areas = store::AreaTableMain();
  areas.count = 2;
  std::memcpy(areas.names[0], "FRONT:A2X", 9);
  std::memcpy(areas.names[1], "BACK", 4);
  const float boxes[2][4] = {{-12, -1, 25, 24}, {39, -1, 52, 12}};
  std::memcpy(areas.boxes, boxes, sizeof boxes);
  store::DrawAttrsCurrent().size = 1;
  // Ends within 0.2 count as joined, the settings' default.
  store::Environment().joinTolerance = 0.2f;
  patterntest::InProcessPatternSave(home, "graded", previous_);

  int status = 0;
  const std::string table = Tool(home + "/patterns/graded.pan", &status);
  ASSERT_EQ(status, 0) << table;

  // Worked out by hand: the front is named from its area name, its
  // category from its texts, its quantity from the suffix; the back has no
  // suffix and gets the first running number.
  EXPECT_NE(table.find("piece 1 name \"FRONT\" category \" DENIM\" quantity 2 duplicate 0"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("piece 2 name \"1\" category \"\" quantity 1 duplicate 0"),
            std::string::npos)
      << table;
  // Both sizes of both pieces, the front without a seam contour (its inner
  // contour the outline's copy), the back with one.
  EXPECT_NE(table.find("  size 1 outer 0 inner 1 overflow 0 grain 1 unpaired 0 texts 1"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("  size 2 outer 0 inner 0 overflow 0"), std::string::npos) << table;
  // The half circle has seven points; the three front notches are vertices.
  EXPECT_NE(table.find("points 7:"), std::string::npos) << table;
  for (const char* at : {"(5.0000, 0.0000)", "(12.0000, 0.0000)", "(10.0000, 20.0000)"})
    EXPECT_NE(table.find(std::string("kind 1 at ") + at), std::string::npos) << at << "\n" << table;
  // The drill and cross circles and the grain line are special lines; the
  // marker line is taken with both partners.
  for (const char* code : {"code 4", "code 9", "code 10", "code 11", "code 12"})
    EXPECT_NE(table.find(code), std::string::npos) << code;
  // The base size's inner lines form one open chain.
  EXPECT_NE(table.find("chain 1 lines 1 to 2 closed 0"), std::string::npos) << table;

  // The kept table.
  const fs::path expected = kExchangeData / "dxfpieces_expected.txt";
  if (std::getenv("QUELMAR_UPDATE_EXPECTED") != nullptr) std::ofstream(expected) << table;
  std::ifstream kept(expected);
  EXPECT_EQ(table, std::string(std::istreambuf_iterator<char>(kept), {}));

  // The properties, checked with numpy.
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
  std::ostringstream json;
  json << "{";
  bool first = true;
  for (const auto& [n, m] : made_) {
    json << (first ? "" : ",") << "\"" << n << "\": {\"kind\": \"" << m.kind << "\", \"rec\": [";
    for (size_t i = 0; i < m.rec.size(); ++i) json << (i ? "," : "") << m.rec[i];
    json << "]}";
    first = false;
  }
  json << "}";
  std::ofstream(home + "/elements.json") << json.str();
  const std::string check = "/usr/bin/python3 '" + (kExchangeData / "dxfpieces_check.py").string() +
                            "' '" + home + "/elements.json' '" + home + "/table.txt'";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

}  // namespace
}  // namespace dxfpieces_tool_cases
}  // namespace shell
