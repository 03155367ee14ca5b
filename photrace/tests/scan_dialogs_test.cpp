// The arithmetic of the photo digitizer's dialogs.
#include <gtest/gtest.h>

#include <string>

#include "photrace/scan_dialogs.h"

namespace {

// The width is tried first, 10 less than the frame's: 190 * 3000 / 4000 = 142.5, cut to 142. If
// the height exceeds the whole frame, the height less 10 decides: 140 * 1000 / 3000 gives 46. When
// either side comes out below one pixel, both are 0.
TEST(ScanDialogs, PreviewSizeInItsFrame) {
  const struct {
    int fw, fh, iw, ih, w, h;
  } cases[] = {
      {200, 150, 4000, 3000, 190, 142},  // width-bound
      {200, 150, 1000, 3000, 46, 140},   // 570 too tall: height-bound
      {200, 150, 190, 150, 190, 150},    // exactly the frame's height fits
      {200, 150, 0, 0, 0, 0},            // no image
      {5, 5, 100, 100, 0, 0},            // frame too small
      {200, 150, 2000000000, 1, 0, 0},   // a line too thin to draw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.iw) + " x " + std::to_string(c.ih));
    const photrace::PreviewSize s = photrace::PreviewSizeFit(c.fw, c.fh, c.iw, c.ih);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
  }
  EXPECT_EQ(photrace::PreviewInfoText(0, 0),
            "Image information\n\nWidth  (pixel) : 0\nHeight (pixel) : 0");
}

TEST(ScanDialogs, ProgressPercentAndDpiCheck) {
  EXPECT_EQ(photrace::ProgressPercentText(20), "20%");
  EXPECT_EQ(photrace::ProgressPercentText(0), "0%");
  EXPECT_EQ(photrace::ProgressPercentText(150), "100%");
  // A value beyond the range on the negative side becomes 100, not -100, while -40 passes
  // unchanged.
  EXPECT_EQ(photrace::ProgressPositionClamp(-101), 100);
  EXPECT_EQ(photrace::ProgressPositionClamp(-40), -40);
  // Accepting a value leaves the message untouched; only a refusal fills it.
  std::string message;
  EXPECT_TRUE(photrace::OutputDpiTypedCheck(60, message));
  EXPECT_TRUE(message.empty());
  EXPECT_FALSE(photrace::OutputDpiTypedCheck(61, message));
  EXPECT_EQ(message, "The output image DPI is at most 60");
}

}  // namespace
