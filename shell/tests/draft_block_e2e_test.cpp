// End-to-end runs of the skirt and pants blocks, the two-piece sleeve and
// the collar on a neckline: each script of drafting/tests/e2e/block_*.txt
// runs its command by the typed name from fixed settings (the block's
// parameter file written by the test, the tools' forms taken as they come
// or with one choice clicked), and the elements the run left are compared
// with a golden list (drafting/tests/e2e/block_*.golden: kinds and points
// within 0.001).
//
// QUELMAR_GOLDEN_WRITE=1 writes the golden lists from the runs instead;
// written lists are checked by hand against the construction before they
// are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/files/le_codec.h"

namespace shell {
namespace draft_block_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "drafting/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;

// One element as the golden list spells it: its kind word and numbers.
struct GoldenEntry {
  std::string kind;
  std::vector<float> numbers;
};

GoldenEntry EntryOf(const Element& e) {
  GoldenEntry g;
  if (e.kind == store::kKindLine) {
    g.kind = "line";
    g.numbers = {e.x(0), e.y(0), e.x(1), e.y(1)};
  } else if (e.kind == store::kKindArc) {
    g.kind = "arc";
    g.numbers.assign(e.rec.begin(), e.rec.begin() + 5);
  } else if (e.kind == store::kKindCurve) {
    g.kind = "curve";
    for (int i = 0; i < e.count; ++i) {
      g.numbers.push_back(e.x(i));
      g.numbers.push_back(e.y(i));
    }
  } else {
    g.kind = "kind" + std::to_string(e.kind);
  }
  return g;
}

std::vector<GoldenEntry> GoldenRead(const fs::path& file) {
  std::vector<GoldenEntry> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    GoldenEntry g;
    s >> g.kind;
    float v = 0;
    while (s >> v) g.numbers.push_back(v);
    out.push_back(g);
  }
  return out;
}

bool Same(const GoldenEntry& a, const GoldenEntry& b) {
  if (a.kind != b.kind || a.numbers.size() != b.numbers.size()) return false;
  const auto near = [&](size_t i, size_t j) {
    return std::fabs(a.numbers[i] - b.numbers[j]) <= 0.001f;
  };
  bool forward = true;
  for (size_t i = 0; i < a.numbers.size() && forward; ++i) forward = near(i, i);
  if (forward || a.kind != "line") return forward;
  // A line either way round.
  return near(0, 2) && near(1, 3) && near(2, 0) && near(3, 1);
}

class DraftBlockRun : public programrun::ProgramRunTest {
 protected:
  DraftBlockRun() : ProgramRunTest("blk") {}

  fs::path Settings() const { return programrun::SettingsFolderOf(folders_.home); }

  // A block's parameter file: the floats given, blank names, the shorts
  // given (s0, s1 the size digits 0).
  void BlockFileWrite(const char* name, const std::vector<float>& f,
                      const std::vector<std::pair<int, int16_t>>& s) {
    std::vector<uint8_t> b(238, 0);
    for (size_t i = 0; i < f.size(); ++i) store::LeFloatPut(b.data() + 4 * i, f[i]);
    for (int i = 0; i < 80; ++i) b[128 + i] = ' ';
    for (const auto& [k, v] : s) store::LeShortPut(b.data() + 208 + 2 * k, v);
    fs::create_directories(Settings());
    std::ofstream(Settings() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  // Runs the script and compares what it left with the golden list.
  void RunAndCompare(const std::string& script, const std::string& golden) {
    const WorkRun r = ScriptRunElements(kScripts / script);
    SCOPED_TRACE(r.Describe());
    const fs::path file = kScripts / golden;
    if (const char* w = std::getenv("QUELMAR_GOLDEN_WRITE"); w && std::string(w) == "1") {
      std::ofstream out(file);
      out << "# " << golden << ": kind, then the points (an arc: centre, radius, angles)\n";
      out << std::fixed << std::setprecision(4);
      for (const Element& e : r.all) {
        const GoldenEntry g = EntryOf(e);
        out << g.kind;
        for (float v : g.numbers) out << ' ' << v;
        out << '\n';
      }
      return;
    }
    const std::vector<GoldenEntry> want = GoldenRead(file);
    ASSERT_FALSE(want.empty()) << file;
    std::vector<GoldenEntry> left;
    for (const Element& e : r.all) left.push_back(EntryOf(e));
    EXPECT_EQ(left.size(), want.size()) << "elements stored";
    for (const GoldenEntry& g : want) {
      bool found = false;
      for (size_t i = 0; i < left.size() && !found; ++i)
        if (Same(g, left[i])) {
          found = true;
          left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        }
      std::ostringstream text;
      for (float v : g.numbers) text << ' ' << v;
      EXPECT_TRUE(found) << "missing: " << g.kind << text.str();
    }
  }
};

// The skirt's measurements: waist 70, base 96, hem 100, length 60, top 18
// above the base, side rise 1, back drop 1, ease 2, darts 8 in total, the
// circular skirt's angle 90, band 3 high with 4 overlap; s6 the style, s9
// the darts (3: two darts).
std::vector<float> SkirtValues() { return {70, 96, 100, 60, 18, 1, 1, 2, 8, 90, 3, 4}; }

// Each run in folders of its own: a run's work file stays behind it.
TEST_F(DraftBlockRun, SkirtStraightWithTwoDarts) {
  BlockFileWrite("tmpskart.par", SkirtValues(), {{6, 1}, {9, 3}});
  RunAndCompare("block_skirt.txt", "block_skirt1.golden");
}

TEST_F(DraftBlockRun, SkirtWidenedHem) {
  BlockFileWrite("tmpskart.par", SkirtValues(), {{6, 2}, {9, 3}});
  RunAndCompare("block_skirt.txt", "block_skirt2.golden");
}

TEST_F(DraftBlockRun, SkirtCircular) {
  BlockFileWrite("tmpskart.par", SkirtValues(), {{6, 3}, {9, 3}});
  RunAndCompare("block_skirt.txt", "block_skirt3.golden");
}

// A user's first skirt: no parameter file, the typical measures typed into
// the labelled fields of the form. Worked from the construction: halves
// h0 34, h1 48, h2 50; the top level 20 above the hip line, the hem 60
// below the top (y -40); no darts (dart width 0), straight style. The
// back is the front mirrored about x = 50; no band (its height is 0).
TEST_F(DraftBlockRun, SkirtFromTypedMeasuresIsASkirt) {
  const WorkRun r = ScriptRunElements(kScripts / "block_skirt_typed.txt");
  SCOPED_TRACE(r.Describe());
  for (const float m : {1.0f, -1.0f}) {
    const float o = m > 0 ? 0.0f : 100.0f;
    SCOPED_TRACE(m);
    EXPECT_NE(r.Line(o, -40, o, 20), nullptr) << "the centre line, top to hem";
    EXPECT_NE(r.Line(o, -40, o + m * 50, -40), nullptr) << "the hem, 50 wide";
    EXPECT_NE(r.Line(o + m * 48, 0, o + m * 50, -40), nullptr) << "the side below the hip";
    EXPECT_NE(r.Line(o, 0, o + m * 48, 0), nullptr) << "the hip line, 48 wide";
    EXPECT_NE(r.Line(o, 20, o + m * 17, 20), nullptr) << "the waist to its middle";
  }
  // Two side curves from the hip (48) up to the waist (34), two waist curves
  // from the waist's middle (17) out to it: the hip is wider than the waist.
  ASSERT_EQ(r.Curves().size(), 4u);
  for (const Element* c : r.Curves()) {
    const float top = std::max(c->y(0), c->y(c->count - 1));
    EXPECT_NEAR(top, 20, 0.001f);
  }
  for (const float waistEnd : {34.0f, 66.0f}) {
    int meeting = 0;
    for (const Element* c : r.Curves())
      for (const int i : {0, c->count - 1})
        meeting += std::fabs(c->x(i) - waistEnd) < 0.001f && std::fabs(c->y(i) - 20) < 0.001f;
    EXPECT_EQ(meeting, 2) << "the side and the waist meet at x " << waistEnd;
  }
  EXPECT_EQ(r.all.size(), 14u);
  // The form as the user saw it: every field labelled.
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/skirt_form.png");
  const picturetest::Pixels form = picturetest::Crop(shot, platform::ui::Rect{0, 60, 800, 700});
  picturetest::ExpectLikeReference(form, "skirt_form.png", 200);
  // The drafted skirt as the window shows it once the form is gone: front
  // and back side by side, fitted into the view.
  const picturetest::Pixels drafted =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/skirt_drafted.png");
  const picturetest::Pixels views = picturetest::Crop(drafted, platform::ui::Rect{0, 60, 800, 700});
  EXPECT_GT(picturetest::Drawn(views), 1000);
  picturetest::ExpectLikeReference(views, "skirt_drafted.png", 200);
}

TEST_F(DraftBlockRun, Pants) {
  BlockFileWrite("tmppant.par", {68, 96, 40, 44, 100, 24, 6, 4, 50, 1, 2, 3, 4}, {});
  RunAndCompare("block_pants.txt", "block_pants.golden");
}

TEST_F(DraftBlockRun, TwoPieceSleeveAsLines) {
  RunAndCompare("block_sleeve_lines.txt", "block_sleeve_lines.golden");
}

TEST_F(DraftBlockRun, TwoPieceSleeveAsCurves) {
  RunAndCompare("block_sleeve_curves.txt", "block_sleeve_curves.golden");
}

TEST_F(DraftBlockRun, CollarOnANeckline) {
  RunAndCompare("block_collar_draft.txt", "block_collar_draft.golden");
}

}  // namespace
}  // namespace draft_block_e2e_cases
}  // namespace shell
