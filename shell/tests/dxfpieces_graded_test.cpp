// The dxfpieces tool on a pattern graded in four sizes whose copies share
// grading groups: each size's outline drawn from another starting corner,
// a curve whose point count changes with the size, notches, and an inner
// line the largest size lacks. In both flavours the table matches the one
// kept beside the tests; every size that is not flagged lists the base
// size's point counts element for element, and in AAMA each notch on the
// base's element and vertex.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
namespace {

namespace fs = std::filesystem;

const fs::path kExchangeData =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests/data";

// What the table says of one size.
struct SizeShown {
  std::string mismatch;
  std::vector<std::string> outerCounts, notches, lineCounts;
};

// The sizes of piece 1 in the printed table.
std::map<int, SizeShown> SizesRead(const std::string& table) {
  std::map<int, SizeShown> out;
  std::istringstream in(table);
  std::string line;
  int size = 0;
  while (std::getline(in, line)) {
    int n = 0;
    if (std::sscanf(line.c_str(), "  size %d outer", &n) == 1) size = n;
    if (line.rfind("piece 2", 0) == 0) break;
    if (size == 0) continue;
    SizeShown& s = out[size];
    if (line.rfind("    mismatch", 0) == 0) s.mismatch = line;
    const size_t points = line.find(" points ");
    if (line.rfind("    outer ", 0) == 0 && points != std::string::npos &&
        line.find(" notch ") == std::string::npos)
      s.outerCounts.push_back(line.substr(points, line.find(':', points) - points));
    if (line.rfind("    inner line ", 0) == 0 && points != std::string::npos)
      s.lineCounts.push_back(line.substr(points, line.find(':', points) - points));
    if (line.rfind("    outer notch ", 0) == 0)
      s.notches.push_back(line.substr(0, line.find(" kind ")));
  }
  return out;
}

class DxfPiecesGraded : public programrun::ProgramRunTest {
 protected:
  DxfPiecesGraded() : ProgramRunTest("dxg") {}

  void Store(int16_t kind, int16_t size, std::vector<float> rec, int16_t group, int16_t aux0 = 0) {
    rec.resize(store::kElementRecFloats);
    int16_t aux[store::kElementAuxShorts] = {aux0};
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 1, 0};
    int16_t made = 0;
    ASSERT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux, &made), 0);
    store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoMaster, &group);
  }
  // The front in size s (1 to 4), graded by k: a bottom line, a curve up
  // the right side that bulges more in larger sizes, a top line, a left
  // line; the drawing order starts at another corner in sizes 2 and 4.
  // Notches on the bottom and the top, an inner line (not in size 4).
  void Front(int16_t s) {
    const float k = 1.0f + 0.08f * static_cast<float>(s - 1);
    const float w = 20 * k, h = 24 * k, bulge = 1.0f + 0.6f * static_cast<float>(s - 1);
    auto bottom = [&] { Store(store::kKindLine, s, {0, 0, w, 0}, 1); };
    auto right = [&] {
      Store(store::kKindCurve, s, {w, 0, w + bulge, h / 3, w + bulge, 2 * h / 3, w, h, 0, 0}, 2, 4);
    };
    auto top = [&] { Store(store::kKindLine, s, {w, h, 0, h}, 3); };
    auto left = [&] { Store(store::kKindLine, s, {0, h, 0, 0}, 4); };
    if (s % 2 == 0) {
      top();
      left();
      bottom();
      right();
    } else {
      bottom();
      right();
      top();
      left();
    }
    // Notch marks from their inner end to the outline point.
    Store(store::kKindNotchMark, s, {6 * k, 0.6f, 6 * k, 0, 6 * k, 0.6f}, 11);
    Store(store::kKindNotchMark, s, {13 * k, h - 0.6f, 13 * k, h, 13 * k, h - 0.6f}, 12);
    if (s != 4) Store(store::kKindLine, s, {4 * k, 8 * k, 12 * k, 8 * k}, 21);
  }

  std::string Tool(const std::string& pattern, bool aama, int* status) {
    const fs::path tool = programrun::kBin.parent_path() / "tools/dxfpieces/dxfpieces";
    const std::string out = folders_.home + "/table.txt";
    const std::string command = "cd '" + folders_.home + "' && '" + tool.string() + "' " +
                                (aama ? "--aama " : "") + "'" + pattern + "' > '" + out + "' 2>&1";
    const int raw = std::system(command.c_str());
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DxfPiecesGraded, GradedSizesFollowTheBaseSize) {
  const std::string home = folders_.home;
  ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
  for (int16_t s = 1; s <= 4; ++s) Front(s);
  store::AreaTable& areas = store::AreaTableMain();
  areas.count = 1;
  std::memcpy(areas.names[0], "FRONT:A1X", 9);
  const float box[4] = {-2, -2, 30, 34};
  std::memcpy(areas.boxes[0], box, sizeof box);
  store::DrawAttrsCurrent().size = 1;
  store::Environment().joinTolerance = 0.2f;
  patterntest::InProcessPatternSave(home, "graded", previous_);

  for (const bool aama : {false, true}) {
    SCOPED_TRACE(aama ? "AAMA" : "TIIP");
    int status = 0;
    const std::string table = Tool(home + "/patterns/graded.pan", aama, &status);
    ASSERT_EQ(status, 0) << table;
    const std::map<int, SizeShown> sizes = SizesRead(table);
    ASSERT_EQ(sizes.size(), 4u) << table;
    const SizeShown& base = sizes.at(1);
    ASSERT_EQ(base.outerCounts.size(), 4u) << table;
    // Worked out from the drawing: sizes 2 and 3 follow the base; size 4
    // lacks the inner line (its other-mismatch flag).
    for (const int s : {2, 3}) {
      EXPECT_EQ(sizes.at(s).mismatch,
                "    mismatch outer 0 inner 0 other 0 outer notch 0 inner notch 0")
          << table;
      EXPECT_EQ(sizes.at(s).outerCounts, base.outerCounts) << s << "\n" << table;
      EXPECT_EQ(sizes.at(s).lineCounts, base.lineCounts) << s;
      if (aama) {
        EXPECT_EQ(sizes.at(s).notches, base.notches) << s << "\n" << table;
      }
    }
    EXPECT_EQ(sizes.at(4).mismatch,
              "    mismatch outer 0 inner 0 other 1 outer notch 0 inner notch 0")
        << table;
    EXPECT_EQ(sizes.at(4).outerCounts, base.outerCounts) << table;
    EXPECT_NE(table.find("grade check outer lines 0 outer notches 0 inner lines 0 inner notches 0 "
                         "inner-line sets 1"),
              std::string::npos)
        << table;
    const fs::path expected =
        kExchangeData / (aama ? "dxfpieces_graded_aama.txt" : "dxfpieces_graded_tiip.txt");
    if (std::getenv("QUELMAR_UPDATE_EXPECTED") != nullptr) std::ofstream(expected) << table;
    std::ifstream kept(expected);
    EXPECT_EQ(table, std::string(std::istreambuf_iterator<char>(kept), {}));
  }
}

}  // namespace
}  // namespace shell
