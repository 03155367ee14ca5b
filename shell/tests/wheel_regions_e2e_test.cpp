// End-to-end run of the wheel over a region that keeps it: over the layer
// dialog the wheel is the dialog's (the drawing stays as it was), over the
// drawing beside it it zooms the view and the dialog comes back. The layers
// the run leaves are read from the working copy, the drawing from the run's
// screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class WheelRegionsEndToEnd : public programrun::ProgramRunTest {
 protected:
  WheelRegionsEndToEnd() : ProgramRunTest("wheelregions") {}

  std::string DataFolder() const {
    return programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home));
  }

  // Ten named layers, colours 0 (palette colour 16).
  void LayersWrite() const {
    fs::create_directories(DataFolder());
    std::string layers(120, '\0');
    const char* names[] = {"Base", "Cut", "Fold", "Mark", "Aux", "F", "G", "H", "I", "J"};
    for (int k = 0; k < 10; ++k) {
      std::string n(names[k]);
      n.resize(8, ' ');
      layers.replace(static_cast<size_t>(k) * 8, 8, n);
    }
    std::ofstream(DataFolder() + "/$$layer.par", std::ios::binary) << layers;
  }

  std::string LayerName(int k) const {
    std::ifstream in(DataFolder() + "/$$ltemp.par", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.size() >= 80 ? bytes.substr(static_cast<size_t>(k) * 8, 8) : std::string();
  }
};

TEST_F(WheelRegionsEndToEnd, TheWheelOverTheDialogIsTheDialogsAndBesideItZoomsTheDrawing) {
  LayersWrite();
  // A line to see the view by; the layer dialog ("aly"); the wheel over the
  // dialog, then over the drawing; accepted.
  const std::string script =
      "chars l\nkey ENTER\nchars ax10,ay10\nkey ENTER\nchars ax60,ay40\nkey ENTER\nkey ESC\n"
      "chars aly\nkey ENTER\n"
      "move 300 200\nshot before.png\n"
      "wheel 1 300 200\nshot over_dialog.png\n"
      "move 600 500\nwheel 1 600 500\nshot over_drawing.png\n"
      "click L 234 351\nclose\nbox NO\n";
  const programrun::RunOutput out = ScriptTextRun("layer_wheel.txt", script, {}, 90);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(LayerName(0), "Base    ") << "accepted after both turns";

  // The drawing below the dialog: unchanged by the wheel over the dialog,
  // zoomed by the wheel over it.
  const std::string work = programrun::WorkFolderOf(folders_.home) + "/";
  const picturetest::Pixels before = picturetest::Load(work + "before.png");
  ASSERT_GT(before.width, 700);
  const platform::ui::Rect below{20, 400, before.width - 20, before.height - 120};
  const picturetest::Pixels a = picturetest::Crop(before, below);
  const picturetest::Pixels b =
      picturetest::Crop(picturetest::Load(work + "over_dialog.png"), below);
  const picturetest::Pixels c =
      picturetest::Crop(picturetest::Load(work + "over_drawing.png"), below);
  EXPECT_GT(picturetest::Drawn(a), 0) << "the line shows below the dialog";
  EXPECT_EQ(a.at, b.at) << "the wheel over the dialog leaves the drawing";
  EXPECT_NE(b.at, c.at) << "the wheel over the drawing zooms it";
}

}  // namespace
}  // namespace shell
