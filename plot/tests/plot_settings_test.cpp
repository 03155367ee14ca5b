// The plot settings as the layout screen and the output drive them: the
// first start writes "$$plot.par" and model 17's copy in "config" byte for
// byte; the settings form switches models with and without edits (the
// question answered Yes, No and Cancel) and OK and Cancel keep or drop
// them; a damaged file is repaired where it is read; the plot areas of the
// models and their exceptions; a "config" that cannot be made.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_settings.h"
#include "store/tests/input_double.h"

namespace {

namespace ui = platform::ui;
using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 160-byte image: 36 reals, then 8 shorts, little-endian.
struct Image {
  Bytes bytes = Bytes(160, 0);
  Image& Real(int i, float v) {
    std::memcpy(bytes.data() + 4 * i, &v, 4);
    return *this;
  }
  Image& Short(int i, int16_t v) {
    std::memcpy(bytes.data() + 144 + 2 * i, &v, 2);
    return *this;
  }
};

// Model NN's defaults in centimetres, from the settings table.
Bytes DefaultsImage(int16_t model) {
  Image im;
  im.Real(0, 1.0f).Real(1, 90).Real(2, 110).Real(3, 100).Real(4, 10).Real(5, 100);
  im.Real(6, 9999).Real(12, 0.3f).Real(13, 0.15f).Real(18, 1).Real(19, 0.2f).Real(20, 0.2f);
  im.Real(21, 0.2f).Real(24, 1).Real(30, 2.5f).Real(31, 0.05f);
  for (int i = 25; i <= 29; ++i) im.Real(i, 0.2f);
  im.Short(0, model).Short(1, 1).Short(2, 1).Short(3, 3).Short(5, 4).Short(6, 1);
  return im.bytes;
}

int16_t ShortOf(const Bytes& b, int i) {
  int16_t v = 0;
  std::memcpy(&v, b.data() + 144 + 2 * i, 2);
  return v;
}

class PlotSettingsTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    display::PanelDialogScriptReset();
    input.messageBox = [this](const char* text, const char* title, unsigned flags) {
      boxes.push_back(std::string(title) + ": " + text);
      boxFlags.push_back(flags);
      return boxAnswer;
    };
    input.Install();
  }
  void TearDown() override {
    display::PanelDialogScriptReset();
    DrawingTest::TearDown();
  }
  static void Answer(int16_t item, std::vector<std::pair<int, int16_t>> choices = {},
                     std::vector<std::pair<int, float>> numbers = {}) {
    display::PanelDialogScriptPush({"sys$plt0", item, std::move(choices), std::move(numbers)});
  }
  storetest::InputDouble input;
  std::vector<std::string> boxes;
  std::vector<unsigned> boxFlags;
  int boxAnswer = ui::IDYES;
};

TEST_F(PlotSettingsTest, FirstStartWritesModel17DefaultsEverywhere) {
  ASSERT_FALSE(std::filesystem::exists("$$plot.par"));
  EXPECT_EQ(plot::PlotSettingsRun(plot::kPlotSettingsLoad), 0);
  EXPECT_EQ(FileBytes("$$plot.par"), DefaultsImage(17));
  EXPECT_TRUE(std::filesystem::is_directory("config"));
  EXPECT_EQ(FileBytes("config/$$plot_17.par"), DefaultsImage(17));
  EXPECT_EQ(plot::PlotterModel(), 17);
  EXPECT_FLOAT_EQ(plot::PlotSettings().maxArea[0], 102);
  EXPECT_FLOAT_EQ(plot::PlotSettings().maxArea[1], 300);
  EXPECT_TRUE(boxes.empty());
  // Saving writes the same two files again, nothing else.
  EXPECT_EQ(plot::PlotSettingsRun(plot::kPlotSettingsSave), 0);
  EXPECT_EQ(FileBytes("$$plot.par"), DefaultsImage(17));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("config"),
                          std::filesystem::directory_iterator()),
            1);
}

// One run of the form from model 17's defaults: the answers given, the box
// answer to "pparam1", what the settings and the files hold afterwards.
struct FormCase {
  const char* what;
  int16_t editedVariant;                           // 0: no edit before the model is picked
  int16_t picked;                                  // the model picked
  int boxAnswer;                                   // the answer to the question, when asked
  int16_t closing;                                 // 90 OK, 91 Cancel
  int questions;                                   // how often "pparam1" was asked
  int16_t model, variant, paperKind, orientation;  // the settings afterwards
  int16_t savedModel;                              // short 0 of "$$plot.par"
};

TEST_F(PlotSettingsTest, FormSwitchesModelsWithAndWithoutEdits) {
  const FormCase cases[] = {
      {"model 23 unchanged: no question", 0, 23, ui::IDYES, 90, 0, 23, 3, 3, 1, 23},
      {"edits, Yes: the new model's defaults", 2, 5, ui::IDYES, 90, 1, 5, 3, 3, 1, 5},
      {"edits, No: edits kept under model 5", 2, 5, ui::IDNO, 90, 1, 5, 2, 3, 1, 5},
      {"edits, Cancel: as No", 2, 9, ui::IDCANCEL, 90, 1, 9, 2, 1, 1, 9},
      {"model picked, form cancelled", 0, 23, ui::IDYES, 91, 0, 17, 3, 1, 1, 17},
      {"the same model picked", 2, 17, ui::IDYES, 90, 0, 17, 2, 1, 1, 17},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("config");
    std::filesystem::remove("$$plot.par");
    boxes.clear();
    boxAnswer = c.boxAnswer;
    if (c.editedVariant != 0)
      Answer(c.picked, {{0, c.editedVariant}});
    else
      Answer(c.picked);
    Answer(c.closing);
    plot::PlotSettingsRun(plot::kPlotSettingsForm);
    EXPECT_EQ(static_cast<int>(boxes.size()), c.questions);
    if (c.questions > 0) {
      EXPECT_EQ(boxes[0], "Plot settings: Settings edited. Take the new model's own?");
      EXPECT_EQ(boxFlags[0], ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    }
    EXPECT_EQ(plot::PlotterModel(), c.model);
    EXPECT_EQ(plot::PlotterVariant(), c.variant);
    EXPECT_EQ(plot::PaperKind(), c.paperKind);
    EXPECT_EQ(plot::PlotOrientation(), c.orientation);
    const Bytes saved = FileBytes("$$plot.par");
    ASSERT_EQ(saved.size(), 160u);
    EXPECT_EQ(ShortOf(saved, 0), c.savedModel);
    if (c.closing == 90) {
      EXPECT_EQ(FileBytes(platform::NativePath(plot::PlotModelPath(c.model))), saved);
    }
  }
}

TEST_F(PlotSettingsTest, EachModelKeepsItsOwnCopy) {
  // Model 9 saved with variant 2 and a longer first dash of line type 2;
  // then model 17
  // again, then model 9 picked without edits brings its copy back.
  Answer(9);
  Answer(90, {{0, 2}}, {{0, 5.5f}});
  plot::PlotSettingsRun(plot::kPlotSettingsForm);
  Answer(17);
  Answer(90);
  plot::PlotSettingsRun(plot::kPlotSettingsForm);
  EXPECT_EQ(plot::PlotterModel(), 17);
  EXPECT_EQ(plot::PlotterVariant(), 3);
  Answer(9);
  Answer(90);
  plot::PlotSettingsRun(plot::kPlotSettingsForm);
  EXPECT_EQ(plot::PlotterModel(), 9);
  EXPECT_EQ(plot::PlotterVariant(), 2);
  EXPECT_FLOAT_EQ(plot::PlotSettings().block.reals[12], 5.5f);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlotSettingsTest, DamagedFileIsRepairedWhereItIsRead) {
  Image im;
  im.Real(0, 0.0f).Real(1, 90).Real(2, 110);
  im.Short(0, 99).Short(1, 40).Short(2, 7).Short(3, -3).Short(5, 0).Short(6, 100);
  std::ofstream("$$plot.par", std::ios::binary)
      .write(reinterpret_cast<const char*>(im.bytes.data()), 160);
  plot::PlotSettingsRun(plot::kPlotSettingsLoad);
  const plot::PlotSettingsBlock& b = plot::PlotSettings().block;
  EXPECT_EQ(b.shorts[plot::kShortModel], 17);
  EXPECT_EQ(b.shorts[plot::kShortPaperKind], 1);
  EXPECT_EQ(b.shorts[plot::kShortOrientation], 1);
  EXPECT_EQ(b.shorts[plot::kShortVariant], 3);
  EXPECT_EQ(b.shorts[plot::kShortCutForce], 4);
  EXPECT_EQ(b.shorts[plot::kShortGapForce], 1);
  EXPECT_FLOAT_EQ(b.reals[plot::kRealPlotScale], 1.0f);
  // Model 16 takes its paper kinds 5 to 8.
  im.Short(0, 16).Short(1, 6);
  std::ofstream("$$plot.par", std::ios::binary)
      .write(reinterpret_cast<const char*>(im.bytes.data()), 160);
  plot::PlotSettingsRun(plot::kPlotSettingsLoad);
  EXPECT_EQ(plot::PlotterModel(), 16);
  EXPECT_EQ(plot::PaperKind(), 6);
}

TEST_F(PlotSettingsTest, PlotAreaByModelAndVariant) {
  struct Case {
    int16_t model, variant;
    float width, length;
  };
  const Case cases[] = {
      {10, 3, 10000, 218}, {11, 4, 150, 120}, {11, 3, 122, 119}, {22, 2, 117, 227},
      {22, 3, 114, 458},   {14, 1, 300, 160}, {17, 4, 102, 200}, {30, 1, 150, 120},
      {35, 1, 2000, 240},  {1, 1, 95, 200},
  };
  for (const Case& c : cases) {
    float area[2] = {};
    plot::PlotterMaxAreaOf(c.model, c.variant, area);
    EXPECT_FLOAT_EQ(area[0], c.width) << c.model << "/" << c.variant;
    EXPECT_FLOAT_EQ(area[1], c.length) << c.model << "/" << c.variant;
  }
  // Plots go to the printer for model 16 with variant 1 or 2 only.
  for (int16_t v = 1; v <= 4; ++v) {
    plot::PlotSettingsBlock b = plot::PlotModelDefaultValues(16);
    b.shorts[plot::kShortVariant] = v;
    plot::PlotSettingsInstall(plot::kInstallIntoSettings, b);
    plot::PlotSettingsRun(plot::kPlotSettingsSave);
    EXPECT_EQ(plot::PlotSettings().toPrinter, v <= 2) << v;
  }
}

TEST_F(PlotSettingsTest, ConfigThatCannotBeMadeKeepsPlotPar) {
  std::ofstream("config") << "a file in the way";
  plot::PlotSettingsRun(plot::kPlotSettingsLoad);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], "Plot settings: The folder \"config\" cannot be made.");
  EXPECT_EQ(boxFlags[0], ui::MB_OK | ui::MB_ICONSTOP);
  EXPECT_EQ(FileBytes("$$plot.par"), DefaultsImage(17));
  EXPECT_EQ(plot::PlotterModel(), 17);
}

}  // namespace
