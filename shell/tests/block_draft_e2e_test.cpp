// End-to-end runs of the bodice, sleeve and collar blocks of the drafting
// menu: each script of drafting/tests/e2e/block_*.txt opens a block's
// measurement form by its typed name, drafts from the values the test wrote
// into the block's parameter file and places small one-curve templates of
// the run's drafting folder. What the run left in the work file is compared
// with the golden element list beside the script (block_*.golden: "line x1
// y1 x2 y2", "curve" with every through-point, "ends" with a curve's first
// and last point only; all within 0.001).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"

namespace shell {
namespace block_draft_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "drafting/tests/e2e";

using WorkRun = programrun::LeftElements;
using Element = programrun::LeftElement;

struct Golden {
  std::string kind;  // line, curve or ends
  std::vector<float> xy;
};

std::vector<Golden> GoldenRead(const fs::path& file) {
  std::vector<Golden> out;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream line(text);
    Golden g;
    line >> g.kind;
    for (float v = 0; line >> v;) g.xy.push_back(v);
    out.push_back(g);
  }
  return out;
}

bool Near(float a, float b) { return std::fabs(a - b) <= 0.001f; }

bool Matches(const Golden& g, const Element& e) {
  const int n = static_cast<int>(g.xy.size() / 2);
  if (g.kind == "line") {
    if (e.kind != store::kKindLine || n != 2) return false;
    const bool same = Near(e.x(0), g.xy[0]) && Near(e.y(0), g.xy[1]) && Near(e.x(1), g.xy[2]) &&
                      Near(e.y(1), g.xy[3]);
    const bool turned = Near(e.x(0), g.xy[2]) && Near(e.y(0), g.xy[3]) && Near(e.x(1), g.xy[0]) &&
                        Near(e.y(1), g.xy[1]);
    return same || turned;
  }
  if (e.kind != store::kKindCurve) return false;
  if (g.kind == "ends")
    return n == 2 && Near(e.x(0), g.xy[0]) && Near(e.y(0), g.xy[1]) &&
           Near(e.x(e.count - 1), g.xy[2]) && Near(e.y(e.count - 1), g.xy[3]);
  if (e.count != n) return false;
  for (int i = 0; i < n; ++i)
    if (!Near(e.x(i), g.xy[2 * i]) || !Near(e.y(i), g.xy[2 * i + 1])) return false;
  return true;
}

class BlockDraftRun : public programrun::ProgramRunTest {
 protected:
  BlockDraftRun() : ProgramRunTest("blk") {}

  // The block's parameter file: the floats given (the rest 0), template
  // names t0..t7 and the switches s2..s13.
  void Params(const char* file, const std::map<int, float>& floats,
              const std::vector<std::string>& names, const std::vector<int16_t>& switches) {
    std::vector<uint8_t> b(238, 0);
    for (const auto& [k, v] : floats) store::LeFloatPut(b.data() + 4 * k, v);
    std::memset(b.data() + 128, ' ', 80);
    for (size_t k = 0; k < names.size(); ++k)
      std::memcpy(b.data() + 128 + 10 * k, names[k].data(), std::min<size_t>(names[k].size(), 10));
    for (size_t k = 0; k < switches.size(); ++k)
      store::LeShortPut(b.data() + 208 + 2 * (k + 2), switches[k]);
    const fs::path settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    std::ofstream(settings / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  // A one-curve template of three points from (0, 0) over the middle point
  // to the end, both base points its ends, the middle its reference point.
  void Template(const char* name, float mx, float my, float ex, float ey) {
    std::vector<uint8_t> b(28 + 24, 0);
    store::LeShortPut(b.data(), 1);
    store::LeShortPut(b.data() + 2, 3);
    const float values[] = {0, 0, ex, ey, mx, my, 0, 0, mx, my, ex, ey};
    for (int k = 0; k < 12; ++k) store::LeFloatPut(b.data() + 4 + 4 * k, values[k]);
    fs::create_directories(Crv());
    std::ofstream(Crv() / (std::string(name) + ".crv"), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  // The drafting folder setting naming the run's template folder, with the
  // templates the scripts use.
  void Templates() {
    Template("neck", 6, -2, 10, -10);
    Template("arm", 2, -6, 10, -10);
    Template("cap", 6, -1, 10, -5);
    const fs::path settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    std::string folder = Crv().string();
    folder.resize(80, '\0');
    std::ofstream(settings / "$scurve.par", std::ios::binary).write(folder.data(), 80);
  }

  WorkRun Run(const std::string& name) { return ScriptRunElements(kScripts / name); }

  // Every golden element matched by its own left element, and nothing more.
  void GoldenCheck(const WorkRun& r, const std::string& name) {
    const std::vector<Golden> golden = GoldenRead(kScripts / name);
    EXPECT_FALSE(golden.empty()) << name;
    std::vector<bool> used(r.all.size(), false);
    for (const Golden& g : golden) {
      bool found = false;
      for (size_t i = 0; i < r.all.size() && !found; ++i)
        if (!used[i] && Matches(g, r.all[i])) used[i] = found = true;
      std::ostringstream what;
      what << g.kind;
      for (float v : g.xy) what << " " << v;
      EXPECT_TRUE(found) << "missing: " << what.str();
    }
    EXPECT_EQ(r.all.size(), golden.size()) << "elements left beyond the golden list";
    if (HasFailure()) std::printf("%s", Listed(r).c_str());
  }

  // What the run left in the golden list's form, for a failure's message.
  static std::string Listed(const WorkRun& r) {
    std::ostringstream out;
    out.precision(9);
    for (const Element& e : r.all) {
      out << (e.kind == store::kKindLine    ? "line"
              : e.kind == store::kKindCurve ? "curve"
                                            : "other");
      const int n = e.kind == store::kKindCurve ? e.count : 2;
      for (int i = 0; i < n; ++i) out << " " << e.x(i) << " " << e.y(i);
      out << "\n";
    }
    return out.str();
  }

  fs::path Crv() const { return fs::path(folders_.home) / "crv"; }
};

// The measurements the bodice scripts share: bust 46 across, top 42, neck
// 16 wide, depths 8 and 2, shoulders 36 dropped 4, underarm 17 from the
// shoulder point, bottom 44 and the side levels 12.
std::map<int, float> BodiceBase() {
  return {{0, 46}, {1, 42}, {2, 16}, {3, 8},  {4, 2},  {5, 36},
          {6, 4},  {7, 17}, {8, 44}, {9, 12}, {10, 12}};
}

TEST_F(BlockDraftRun, Bodice1LaidOut) {
  Templates();
  // s2 = 1 (drop in units), s5 = 2 (back laid out at 100).
  Params("tmpmigr1.par", BodiceBase(), {"arm", "arm", "neck", "neck"},
         {1, 1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_bodice1.txt");
  SCOPED_TRACE(r.Describe());
  GoldenCheck(r, "block_bodice1.golden");
}

// Type 2 laid out: the armholes folded at the fold point into body and
// sleeve lines, the back body at 100, the sleeves turned square about P11
// and moved to (150, 0).
TEST_F(BlockDraftRun, Bodice2LaidOut) {
  Templates();
  std::map<int, float> f = BodiceBase();
  for (const auto& [k, v] :
       std::map<int, float>{{12, 60}, {14, 10}, {18, 14}, {19, 6}, {20, 20}, {21, 4}})
    f[k] = v;
  Params("tmpmigr2.par", f, {"arm", "arm", "neck", "neck"}, {1, 1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_bodice2.txt");
  SCOPED_TRACE(r.Describe());
  GoldenCheck(r, "block_bodice2.golden");
}

// Type 3 laid out: the front's curves t6 and t7, the back's copied from it.
TEST_F(BlockDraftRun, Bodice3LaidOut) {
  Templates();
  std::map<int, float> f = BodiceBase();
  for (const auto& [k, v] :
       std::map<int, float>{{8, 46}, {11, 20}, {12, 60}, {14, 10}, {18, 14}, {21, 4}})
    f[k] = v;
  Params("tmpmigr3.par", f, {"arm", "arm", "neck", "neck", "", "", "arm", "arm"},
         {1, 1, 2, 2, 1, 2, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_bodice3.txt");
  SCOPED_TRACE(r.Describe());
  GoldenCheck(r, "block_bodice3.golden");
}

// Type 4 with its front dart, the back mirrored at x = 100.
TEST_F(BlockDraftRun, Bodice4) {
  Templates();
  std::map<int, float> f = BodiceBase();
  for (const auto& [k, v] : std::map<int, float>{
           {8, 70}, {9, 2}, {10, 24}, {11, 36}, {12, 48}, {13, 18}, {14, 50}, {15, 8}})
    f[k] = v;
  Params("tmpmigr4.par", f, {"arm", "arm", "neck", "neck"}, {1, 1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_bodice4.txt");
  SCOPED_TRACE(r.Describe());
  GoldenCheck(r, "block_bodice4.golden");
}

// The sleeve measurements: length 50, half widths 15, cap height 12, hem
// half width 12, underarm point (13, 30), lower seam from 10, ease 2.
std::map<int, float> SleeveBase() {
  return {{13, 50}, {15, 15}, {16, 15}, {17, 12}, {18, 12}, {19, 13}, {20, 30}, {21, 10}, {22, 2}};
}

TEST_F(BlockDraftRun, SleeveCapPlacedFreely) {
  Templates();
  Params("tmpsleb.par", SleeveBase(), {"", "", "", "", "cap", "cap"},
         {1, 1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_sleeve1.txt");
  SCOPED_TRACE(r.Describe());
  GoldenCheck(r, "block_sleeve1.golden");
}

// Cap mode 3 on picked armholes of 20 and 22: both halves end at one
// height and together are as long as the armholes with the ease.
TEST_F(BlockDraftRun, SleeveCapFittedByHeight) {
  Templates();
  std::map<int, float> f = SleeveBase();
  f[17] = 0;
  Params("tmpsleb.par", f, {"", "", "", "", "cap", "cap"}, {1, 3, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_sleeve3.txt");
  SCOPED_TRACE(r.Describe());
  GoldenCheck(r, "block_sleeve3.golden");
  const std::vector<const Element*> caps = r.Curves();
  ASSERT_EQ(caps.size(), 2u);
  float total = 0;
  for (const Element* c : caps) {
    float length = 0;
    for (int i = 0; i + 1 < c->count; ++i)
      length += std::hypot(c->x(i + 1) - c->x(i), c->y(i + 1) - c->y(i));
    total += length;
    EXPECT_NEAR(c->y(c->count - 1), caps[0]->y(caps[0]->count - 1), 0.001) << "one height";
  }
  EXPECT_GT(total, 40.0f) << "longer than the chords";
}

TEST_F(BlockDraftRun, CollarOnAStraightNeckline) {
  Params("tmperi.par", {{0, 2}, {1, 4}, {2, 6}, {3, 3}, {4, 5}, {5, 10}, {6, 0}}, {},
         {1, 1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_collar.txt");
  SCOPED_TRACE(r.Describe());
  GoldenCheck(r, "block_collar.golden");
}

// Bodice type 2 abandoned at the fold point: the neckline and armhole it
// had stored are deleted again.
TEST_F(BlockDraftRun, BodiceAbandonedHalfWayLeavesNothing) {
  Templates();
  std::map<int, float> f = BodiceBase();
  for (const auto& [k, v] :
       std::map<int, float>{{12, 60}, {14, 10}, {18, 14}, {19, 6}, {20, 20}, {21, 0}})
    f[k] = v;
  Params("tmpmigr2.par", f, {"arm", "arm", "neck", "neck"}, {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1});
  const WorkRun r = Run("block_abandon.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_TRUE(r.all.empty());
}

}  // namespace
}  // namespace block_draft_e2e_cases
}  // namespace shell
