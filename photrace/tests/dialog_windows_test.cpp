// The photo digitizer's windows, run in the test process off-screen and
// driven by script records: the preview of the file dialog, the settings and
// sheet-size dialogs, the progress dialog and the start-up picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "img/image.h"
#include "img/pixel_array.h"
#include "photrace/photo_file_dialog.h"
#include "photrace/progress_dialog.h"
#include "photrace/scan_dialogs.h"
#include "photrace/scan_texts.h"
#include "photrace/settings_dialog.h"
#include "platform/tests/test_support.h"
#include "platform/ui/bgr_picture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using photrace::PhotoScanSettings;

// A red picture file of the given size.
std::string RedPicture(const std::string& path, int width, int height) {
  CPixelArray pixels(width, height);
  // The buffer is walked as one run of width * height triples with no gap between rows, each in
  // the order blue, green, red, so 0, 0, 255 is pure red. The count is taken in long long so that
  // a large size cannot overflow int.
  unsigned char* p = pixels.GetPixelPtr();
  for (long long i = 0; i < static_cast<long long>(width) * height; ++i, p += 3) {
    p[0] = 0;
    p[1] = 0;
    p[2] = 255;
  }
  CImage image;
  EXPECT_TRUE(image.Create(pixels));
  EXPECT_EQ(image.Save(path.c_str()), 1);
  return path;
}

// The width and height of the part of the bitmap that is not background.
std::pair<int, int> DrawnExtent(ui::Hgdi bitmap, int width, int height) {
  std::vector<unsigned char> bgr(static_cast<std::size_t>(width) * height * 3);
  EXPECT_TRUE(ui::BitmapBgrRowsRead(bitmap, width, height, bgr.data()));
  int right = 0, bottom = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &bgr[(static_cast<std::size_t>(y) * width + x) * 3];
      // White and grey have equal channels and cannot meet both limits, while a red pixel slightly
      // blended at the picture's edge still counts.
      if (p[2] > 200 && p[1] < 100) {
        // One is added because the extent is a count: red up to column 189 gives 190. A bitmap
        // without red gives 0 and 0.
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  return {right, bottom};
}

class PhotoWindows : public ::testing::Test {
 protected:
  // ASSERT_EQ leaves only this helper when a record is refused; the calling test is marked as
  // failed but runs on.
  void Script(const std::string& text) { ASSERT_EQ(ui::ScriptAppend(text), 0) << text; }
  std::vector<ui::ScriptLogEntry> Boxes() {
    std::vector<ui::ScriptLogEntry> boxes;
    // Only the message boxes are kept, in log order, so boxes[0] is the first one shown.
    for (const ui::ScriptLogEntry& e : ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e);
    return boxes;
  }
  platform_test::TestFolder dir;
};

TEST_F(PhotoWindows, PreviewFitsTheFrameAndAFailedLoadEmptiesIt) {
  PhotoScanSettings settings;
  photrace::PhotoFileDialog dialog(settings);
  struct Case {
    int width, height, drawnWidth, drawnHeight;
  };
  // The wide picture is 190 across and 190 * 3000 / 4000 = 142.5 drops to 142; the tall one is 140
  // high and 140 / 3 = 46.67 drops to 46.
  for (const Case& c : {Case{4000, 3000, 190, 142}, Case{1000, 3000, 46, 140}}) {
    SCOPED_TRACE(c.width);
    const std::string path =
        RedPicture(dir / ("red" + std::to_string(c.width) + ".bmp"), c.width, c.height);
    dialog.SelectionChanged(0, path);
    ASSERT_TRUE(dialog.PreviewLoaded());
    const ui::Hgdi bitmap = dialog.PreviewBitmap(200, 150);
    ASSERT_NE(bitmap, 0u);
    EXPECT_EQ(DrawnExtent(bitmap, 200, 150), std::make_pair(c.drawnWidth, c.drawnHeight));
    // The bitmap belongs to the caller, so each round deletes its own.
    ui::ObjectDelete(bitmap);
  }
  // The extension promises a picture but the content is text, so the load fails. The preview of
  // the round before must go with it, or the dialog would show a picture that is not the selected
  // one.
  platform_test::WriteText(dir / "not_a_picture.jpg", "text");
  dialog.SelectionChanged(0, dir / "not_a_picture.jpg");
  EXPECT_FALSE(dialog.PreviewLoaded());
  EXPECT_EQ(dialog.PreviewBitmap(200, 150), 0u);
  EXPECT_EQ(photrace::PreviewInfoText(dialog.Preview().GetWidth(), dialog.Preview().GetHeight()),
            photrace::PreviewInfoText(0, 0));
  // A folder (or nothing) selected keeps the preview as it was.
  const std::string good = RedPicture(dir / "small.bmp", 40, 30);
  // A good picture has to be loaded again first, since the failed load above left no preview that
  // could be kept.
  dialog.SelectionChanged(0, good);
  dialog.SelectionChanged(0, dir / "");
  EXPECT_TRUE(dialog.PreviewLoaded());
}

TEST_F(PhotoWindows, SettingsDialogRefusesADpiAboveSixtyAndStoresItsCopiesWithOk) {
  PhotoScanSettings settings;
  settings.outputDpi = 45;
  // DoModal returns only when the dialog closes, so all input is queued before it. 61 is refused
  // and its box answered with OK, then 60, the limit itself, passes; the last click, on control 1,
  // ends the dialog with IDOK.
  Script(
      "control 1008 text 61\nbox OK\n"
      "control 1008 text 60\n"
      "control 1010 click\ncontrol 1006 click\ncontrol 1013 click\n"
      "control 1007 text _r\ncontrol 1004 click\ndialog /tmp/out\n"
      "control 1 click\n");
  photrace::PhotoScanSettingsDialog dialog(settings);
  EXPECT_EQ(dialog.DoModal(0), ui::IDOK);
  const auto boxes = Boxes();
  // Exactly one box proves that 60 raised none, and it guards the index below.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The output image DPI is at most 60");
  EXPECT_EQ(settings.outputDpi, 60);
  EXPECT_EQ(settings.outputFormat, 1);
  EXPECT_EQ(settings.affixPosition, 1);
  EXPECT_EQ(settings.inputDisposal, 2);
  EXPECT_EQ(settings.nameAffix, "_r");
  // The folder was answered as /tmp/out; the stored form ends in a slash.
  EXPECT_EQ(settings.outputFolder, "/tmp/out/");
}

TEST_F(PhotoWindows, SettingsDialogKeepsFormatTwoAndCancelKeepsAllButTheSheetSize) {
  PhotoScanSettings settings;
  // OK is pressed with no other input, so the dialog has to write back the 2 it was given and not
  // fall to another format.
  settings.outputFormat = 2;
  Script("control 1 click\n");
  EXPECT_EQ(photrace::PhotoScanSettingsDialog(settings).DoModal(0), ui::IDOK);
  EXPECT_EQ(settings.outputFormat, 2);

  // The typed 61 goes back to the dpi shown before; a number the sheet
  // dialog cannot read keeps it open.
  Script(
      "control 1009 click\ncontrol 1007 text zz\ncontrol 1008 text 61\nbox OK\n"
      "control 1022 click\n"
      "control 1023 text 15x0\ncontrol 1 click\nbox OK\n"
      "control 1023 text 1500.5\ncontrol 1024 text 0\ncontrol 1 click\n"
      "control 2 click\n");
  EXPECT_EQ(photrace::PhotoScanSettingsDialog(settings).DoModal(0), ui::IDCANCEL);
  const auto boxes = Boxes();
  // The first box is the refusal of 61, the second the sheet dialog's answer to 15x0.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Please enter a number.");
  EXPECT_EQ(settings.outputFormat, 2);
  EXPECT_EQ(settings.nameAffix, "out_");
  EXPECT_EQ(settings.outputDpi, 60);
  // The sheet dialog was closed with its own OK, so its size outlives the cancel of the outer
  // dialog. A typed height of 0 ends as the default height, not as 0.
  EXPECT_DOUBLE_EQ(settings.sheetWidth, 1500.5);
  EXPECT_DOUBLE_EQ(settings.sheetHeight, photrace::kSheetHeightDefault);
}

TEST_F(PhotoWindows, ProgressDialogShowsPercentAndOnlyRaisesItsFlagOnCancel) {
  photrace::ConversionProgressDialog progress;
  ASSERT_TRUE(progress.Create(0));
  const ui::Hwnd w = progress.Window();
  EXPECT_EQ(ui::DialogItemTextGet(w, 1018), "0%");
  progress.ProgressTextSet("a.jpg( 1/3 )" + photrace::PhotoScanTextGet(2));
  EXPECT_EQ(ui::DialogItemTextGet(w, 1017), "a.jpg( 1/3 )Converting......");
  // The return value is the position before the call: 0 here, then 20. The out-of-range -150 is
  // expected to read 100%.
  EXPECT_EQ(progress.ProgressPositionSet(20), 0);
  EXPECT_EQ(ui::DialogItemTextGet(w, 1018), "20%");
  EXPECT_EQ(progress.ProgressPositionSet(-150), 20);
  EXPECT_EQ(ui::DialogItemTextGet(w, 1018), "100%");
  EXPECT_FALSE(progress.ProgressCancelGet());
  // Esc and the close box neither cancel by themselves nor close the dialog;
  // they reach it when the conversion next reports.
  Script("control 0 close\ncontrol 0 key ESC\n");
  // Queued input is handled inside the report, so the flag is read after it. The report itself
  // still goes through and shows 40%; stopping the work is left to the caller that polls the flag.
  progress.ProgressPositionSet(40);
  EXPECT_TRUE(progress.ProgressCancelGet());
  EXPECT_TRUE(ui::WindowExists(w));
  EXPECT_EQ(ui::DialogItemTextGet(w, 1018), "40%");

  photrace::ConversionProgressDialog second;
  ASSERT_TRUE(second.Create(0));
  // The await record holds the click back until control 1018 reads 60%. The report of 20 therefore
  // leaves the flag down, and the text it waits for appears with the report of 60.
  Script("await 1018 60%\ncontrol 1019 click\n");
  second.ProgressPositionSet(20);
  EXPECT_FALSE(second.ProgressCancelGet());
  second.ProgressPositionSet(60);
  second.ProgressPositionSet(80);  // the click is taken at this report
  EXPECT_TRUE(second.ProgressCancelGet());
  second.Destroy();
  EXPECT_FALSE(ui::WindowExists(second.Window()));
}

TEST_F(PhotoWindows, StartUpPictureClosesByItsTimerOrAKey) {
  photrace::SplashWindowShow(0);
  ASSERT_TRUE(photrace::SplashWindowUp());
  // No key is sent here, so only the picture's own timer can end the wait before the limit of
  // 5000.
  EXPECT_EQ(ui::WaitUntil([] { return !photrace::SplashWindowUp(); }, 5000, true), 0);

  photrace::SplashWindowShow(0);
  // The handle is kept because the window is asked for by it after it has closed.
  const ui::Hwnd splash = photrace::SplashWindowGet();
  ASSERT_NE(splash, 0u);
  // The first key press closes it at once.
  ui::MessagePost(splash, ui::WM_KEYDOWN, ui::VK_SPACE, 0);
  // Posting only queues the key press, so the queue is emptied here before the window is checked.
  ui::Msg m;
  while (ui::MessagePeek(&m, true)) ui::MessageDispatch(m);
  EXPECT_FALSE(ui::WindowExists(splash));
  EXPECT_FALSE(photrace::SplashWindowUp());
}

}  // namespace
