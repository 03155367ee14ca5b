// End-to-end runs of the curve-template commands of the drafting menu: each
// script of drafting/tests/e2e/template_*.txt draws curves or a line by
// typed coordinates, runs one group of commands by their typed names (the
// save dialog answered with a path in the run's own template folder) and
// quits without saving. The work file and the template file the run leaves
// are read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drafting/templates/curve_template_place.h"
#include "shell/tests/left_elements.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/files/le_codec.h"

namespace shell {
namespace template_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "drafting/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;

class TemplateRun : public programrun::ProgramRunTest {
 protected:
  TemplateRun() : ProgramRunTest("crv") {}

  // The script with @CRV@ naming the run's template folder.
  WorkRun Run(const std::string& name) {
    fs::create_directories(Crv());
    std::ifstream in(kScripts / name);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = text.find("@CRV@"); at != std::string::npos; at = text.find("@CRV@", at))
      text.replace(at, 5, Crv().string());
    const fs::path edited = fs::path(folders_.runtime) / name;
    std::ofstream(edited) << text;
    return ScriptRunElements(edited);
  }
  fs::path Crv() const { return fs::path(folders_.home) / "crv"; }
  std::vector<uint8_t> TemplateBytes() const {
    std::ifstream in(Crv() / "arm.crv", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

float CurveLength(const Element& e) {
  std::vector<geometry::PointF> p;
  for (int i = 0; i < e.count; ++i) p.push_back({e.x(i), e.y(i)});
  p.push_back({0, 0});
  float length = 0;
  drafting::CurveLengthMeasure(p.data(), e.count, length);
  return length;
}

// The curves the run left beyond the three template curves at y 0 to 6.
std::vector<const Element*> PlacedCurves(const WorkRun& r) {
  std::vector<const Element*> out;
  for (const Element* c : r.Curves())
    if (c->y(0) > 10) out.push_back(c);
  return out;
}

TEST_F(TemplateRun, ThreeCurvesSavedAndSavedAgainOverTheFirst) {
  const WorkRun r = Run("template_save.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(r.Curves().size(), 3u) << "saving changes no element";
  const std::vector<uint8_t> b = TemplateBytes();
  ASSERT_EQ(b.size(), 28u + 3 * 3 * 8) << "header and three curves of three points";
  EXPECT_EQ(store::LeShortGet(b.data()), 3);
  EXPECT_EQ(store::LeShortGet(b.data() + 2), 3);
  EXPECT_NEAR(store::LeFloatGet(b.data() + 12), 20, 0.01) << "base point 2";
  EXPECT_NEAR(store::LeFloatGet(b.data() + 24), 4, 0.01) << "the reference point's y";
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(store::LeFloatGet(b.data() + 28 + k * 24 + 12), 2 + 2 * k, 0.01)
        << "curve " << k + 1 << "'s middle point, in pick order";
  int others = 0;
  for (const auto& f : fs::directory_iterator(Crv())) others += f.path().filename() != "arm.crv";
  EXPECT_EQ(others, 0) << "no temporary file stays";
}

TEST_F(TemplateRun, PlacedStepByStepBackToTheMiddleCurve) {
  const WorkRun r = Run("template_place.txt");
  SCOPED_TRACE(r.Describe());
  const std::vector<const Element*> placed = PlacedCurves(r);
  ASSERT_EQ(placed.size(), 1u);
  const Element& c = *placed[0];
  ASSERT_EQ(c.count, 3);
  EXPECT_NEAR(c.x(0), 0, 0.01);
  EXPECT_NEAR(c.x(2), 40, 0.01) << "x stretched by 2";
  EXPECT_NEAR(c.x(1), 20, 0.01);
  EXPECT_NEAR(c.y(1), 34, 0.01) << "step 99 went back to the middle curve";
}

TEST_F(TemplateRun, FittedToALengthWithTheStartSliding) {
  const WorkRun r = Run("template_fit.txt");
  SCOPED_TRACE(r.Describe());
  const std::vector<const Element*> placed = PlacedCurves(r);
  ASSERT_EQ(placed.size(), 1u);
  const Element& c = *placed[0];
  EXPECT_NEAR(CurveLength(c), 25, 0.06);
  EXPECT_LT(c.x(0), -0.5) << "the start slid towards (-10,60)";
  EXPECT_NEAR(c.y(0), 60, 0.01);
  EXPECT_NEAR(c.x(c.count - 1), 20, 0.01) << "the end kept";
}

TEST_F(TemplateRun, BoxScaleInPlaceOrAsACopy) {
  const WorkRun r = Run("template_scale.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_NE(r.Line(0, 0, 10, 20), nullptr) << "\"y\": changed in place, only in y";
  EXPECT_NE(r.Line(0, 0, 30, 20), nullptr) << "another answer: a copy";
  EXPECT_EQ(r.Line(0, 0, 10, 10), nullptr);
  EXPECT_EQ(r.all.size(), 2u);
}

TEST_F(TemplateRun, BlockFormCancelledWritesItsParameterFile) {
  const WorkRun r = Run("template_block.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_TRUE(r.all.empty()) << "a cancelled block draws nothing";
  const fs::path file = fs::path(programrun::SettingsFolderOf(folders_.home)) / "tmpskart.par";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(b.size(), 238u);
  EXPECT_EQ(store::LeShortGet(b.data() + 208 + 2 * 2), 2) << "s2 as a fresh block starts";
}

TEST_F(TemplateRun, ChooserPagedAndATemplateDeleted) {
  // Twenty one-curve templates, and the drafting folder setting naming them.
  fs::create_directories(Crv());
  for (int k = 1; k <= 20; ++k) {
    // One curve of three points from (0, 0) over (5, 2) to (10, 0).
    std::vector<uint8_t> b(28 + 24, 0);
    store::LeShortPut(b.data(), 1);
    store::LeShortPut(b.data() + 2, 3);
    store::LeFloatPut(b.data() + 12, 10);
    store::LeFloatPut(b.data() + 20, 5);
    store::LeFloatPut(b.data() + 24, 2);
    store::LeFloatPut(b.data() + 36, 5);
    store::LeFloatPut(b.data() + 40, 2);
    store::LeFloatPut(b.data() + 44, 10);
    char name[16];
    std::snprintf(name, sizeof name, "t%02d.crv", k);
    std::ofstream(Crv() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  const fs::path settings = programrun::SettingsFolderOf(folders_.home);
  fs::create_directories(settings);
  std::string folder = Crv().string();
  folder.resize(80, '\0');
  std::ofstream(settings / "$scurve.par", std::ios::binary).write(folder.data(), 80);
  const WorkRun r = Run("template_choose.txt");
  SCOPED_TRACE(r.Describe());
  EXPECT_FALSE(fs::exists(Crv() / "t19.crv")) << "the first template of page 2";
  int left = 0;
  for (const auto& f : fs::directory_iterator(Crv())) left += f.path().extension() == ".crv";
  EXPECT_EQ(left, 19);
  // The first page shows its thumbnails on the form: the first cell's is
  // the black of a drawing with the template and its reference point, not the
  // form's face.
  const picturetest::Pixels cell =
      picturetest::Crop(picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/chooser.png"),
                        platform::ui::Rect{22, 45, 125, 140});
  ASSERT_EQ(cell.at.size(), 103u * 95u);
  const int drawn = picturetest::Drawn(cell);
  EXPECT_GT(drawn, 0) << "the template and its reference point";
  EXPECT_LT(drawn, static_cast<int>(cell.at.size()) / 4) << "the thumbnail's background";
}

}  // namespace
}  // namespace template_e2e_cases
}  // namespace shell
