// The image adjustment dialogs run modally off-screen, their sliders and
// buttons driven by script records, over a picture file made by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "img/image.h"
#include "img/pixel_array.h"
#include "platform/tests/picture_compare.h"
#include "platform/tests/test_support.h"
#include "platform/ui/script.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "tonepad/tonepad.h"

namespace {

namespace ui = platform::ui;

// What the caller's view saw at each refresh: the red of the two pixels of
// the top row (base 0 and base 230) and the image's brightness.
struct Seen {
  int red0, red230, brightness;
};
std::vector<Seen> g_seen;
CImage* g_image = nullptr;
void Refresh() {
  g_seen.push_back(
      {g_image->GetR(0, 0), g_image->GetR(0, 1), g_image->GetCorrectionParam().GetBrightness()});
}

int g_paints = 0;

class Tonepad : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 2 x 2 picture: red 0 and 230 on the top row, grey below.
    CPixelArray pixels(2, 2);
    const unsigned char bgr[] = {10, 20, 0, 10, 20, 230, 100, 100, 100, 100, 100, 100};
    std::copy(std::begin(bgr), std::end(bgr), pixels.GetPixelPtr());
    CImage made;
    ASSERT_TRUE(made.Create(pixels));
    path = dir / "base.bmp";
    ASSERT_EQ(made.Save(path.c_str()), 1);
    ASSERT_EQ(image.Load(path.c_str()), 1);
    g_image = &image;
    g_seen.clear();
    g_paints = 0;
  }
  void Script(const std::string& text) { ASSERT_EQ(ui::ScriptAppend(text), 0) << text; }
  std::vector<int> Reds() { return {image.GetR(0, 0), image.GetR(0, 1)}; }

  platform_test::TestFolder dir;
  std::string path;
  CImage image;
};

TEST_F(Tonepad, RgbSliderAppliesOnReleaseAndCancelPutsTheBaseBack) {
  CRGBDlg dialog(image, 0);
  dialog.SetUpdateFuncs(Refresh);
  EXPECT_TRUE(image.IsLock());
  Script("control 1007 slide 40\ncontrol 2 click\n");
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  ASSERT_EQ(g_seen.size(), 2u);  // the finished move and the cancel
  EXPECT_EQ(g_seen[0].red0, 40);
  EXPECT_EQ(g_seen[0].red230, 255);  // clamped
  EXPECT_EQ(g_seen[1].red0, 0);
  EXPECT_EQ(g_seen[1].red230, 230);
  EXPECT_EQ(image.GetG(0, 0), 20);  // the other channels as they were
}

TEST_F(Tonepad, ArrowKeysApplyOncePerKeyAndOkKeepsThePixels) {
  CRGBDlg dialog(image, 0);
  dialog.SetUpdateFuncs(Refresh);
  Script(
      "control 1007 key RIGHT\ncontrol 1007 key RIGHT\ncontrol 1007 key PGDN\ncontrol 1 click\n");
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].red0, 1);
  EXPECT_EQ(g_seen[1].red0, 2);
  EXPECT_EQ(g_seen[2].red0, 12);
  EXPECT_EQ(Reds(), (std::vector<int>{12, 242}));
  EXPECT_TRUE(image.IsLock());  // after OK the caller unlocks
}

TEST_F(Tonepad, CloseBoxUnlocksAndStillRestoresThePixels) {
  CRGBDlg dialog(image, 0);
  dialog.SetUpdateFuncs(Refresh);
  Script("control 1009 slide -10\ncontrol 1007 slide 40\ncontrol 0 close\n");
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(Reds(), (std::vector<int>{0, 230}));
  EXPECT_EQ(image.GetB(0, 0), 10);
  EXPECT_FALSE(image.IsLock());
  EXPECT_EQ(g_seen.size(), 3u);
}

TEST_F(Tonepad, ImageControlResetAndCancelRestoreAfterTheLockIsGone) {
  CImageControlDlg dialog(image, 0);
  dialog.SetUpdateFuncs(Refresh);
  // Kept after the run (in the test temporary folder) for a look.
  const std::string shot = ::testing::TempDir() + "tonepad_image_control.png";
  Script(
      "control 1001 slide 40\ncontrol 1000 click\ncontrol 1001 slide -20\n"
      "control 1007 slide 30\nshot " +
      shot + "\ncontrol 0 key ESC\n");
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  // Move, reset, move, move, cancel: five refreshes, each with the pixels.
  ASSERT_EQ(g_seen.size(), 5u);
  EXPECT_EQ(g_seen[0].red0, 40);
  EXPECT_FALSE(image.IsLock());
  EXPECT_EQ(g_seen[1].red0, 0);
  EXPECT_EQ(g_seen[1].red230, 230);
  EXPECT_EQ(g_seen[3].brightness, 30);
  EXPECT_EQ(g_seen[4].red230, 230);
  EXPECT_EQ(g_seen[4].brightness, 0);
  EXPECT_EQ(Reds(), (std::vector<int>{0, 230}));
  // The shot is a picture of the dialog, larger than its sliders.
  const picturetest::Pixels pixels = picturetest::Load(shot);
  EXPECT_GT(pixels.width, 100);
  EXPECT_GT(pixels.height, 100);
}

// Reads where the sliders and texts start.
class StartReader : public CContrastAndBrightnessDlg {
 public:
  using CContrastAndBrightnessDlg::CContrastAndBrightnessDlg;
  int contrast = 0;
  std::string contrastText, brightnessText;

 protected:
  void OnInitDialog() override {
    CContrastAndBrightnessDlg::OnInitDialog();
    contrast = ui::DialogSliderPosGet(m_dialog, 1002);
    contrastText = ui::DialogItemTextGet(m_dialog, 1003);
    brightnessText = ui::DialogItemTextGet(m_dialog, 1004);
  }
};

TEST_F(Tonepad, ContrastAndBrightnessStartAtTheStoredValuesAndCancelReapplies) {
  CCorrectionParam stored;
  stored.SetContrast(30);
  image.CorrectImage(stored);
  const int grey = image.GetR(1, 0);
  StartReader dialog(image, 0);
  dialog.SetUpdateFuncs(Refresh);
  Script("control 1001 slide 50\ncontrol 2 click\n");
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(dialog.contrast, 30);
  EXPECT_EQ(dialog.contrastText, "30");
  EXPECT_EQ(dialog.brightnessText, "0");
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].brightness, 50);
  // Cancel records the initial values and the pixels follow them.
  EXPECT_EQ(image.GetCorrectionParam().GetBrightness(), 0);
  EXPECT_EQ(image.GetCorrectionParam().GetContrast(), 30);
  EXPECT_EQ(image.GetR(1, 0), grey);
}

std::intptr_t CountPaints(ui::Hwnd h, unsigned msg, std::uintptr_t w, std::intptr_t l) {
  if (msg == ui::WM_PAINT) {
    ++g_paints;
    ui::Rect area;
    ui::PaintEnd(h, ui::PaintBegin(h, &area));
    return 0;
  }
  return ui::WindowProcDefault(h, msg, w, l);
}

TEST_F(Tonepad, TheParentIsRedrawnOnlyWithoutAnUpdateFunction) {
  static const bool registered = ui::WindowClassRegister("TonepadParent", CountPaints) == 1;
  ASSERT_TRUE(registered);
  const ui::Hwnd parent = ui::WindowCreate("TonepadParent", "view", ui::Rect{0, 0, 300, 200});
  ui::WindowShow(parent, ui::SW_SHOW);
  auto drain = [] {
    ui::Msg m;
    while (ui::MessagePeek(&m, true)) ui::MessageDispatch(m);
  };
  drain();
  for (bool withUpdate : {true, false}) {
    SCOPED_TRACE(withUpdate);
    g_paints = 0;
    g_seen.clear();
    CRGBDlg dialog(image, parent);
    if (withUpdate) dialog.SetUpdateFuncs(Refresh);
    Script("control 1008 slide 5\ncontrol 1 click\n");
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    drain();
    EXPECT_EQ(g_seen.size(), withUpdate ? 1u : 0u);
    EXPECT_EQ(g_paints > 0, !withUpdate);
  }
  ui::WindowDestroy(parent);
}

}  // namespace
