/*
 * Does the arithmetic and text making behind the dialogs as plain functions without shared state,
 * so none of it needs a window.
 */
#include "photrace/scan_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "photrace/scan_texts.h"

namespace photrace {

// The width is tried first: in a 210 x 160 frame a 400 x 300 image gives 200 x 150, while a 300 x
// 400 one gives 200 x 266, is too tall and becomes 112 x 150.
PreviewSize PreviewSizeFit(int frameWidth, int frameHeight, int imageWidth, int imageHeight) {
  if (imageWidth < 1 || imageHeight < 1) return {};
  // 64-bit, so that the product with imageHeight below cannot overflow an int.
  long long w = frameWidth - 10LL;
  long long h = static_cast<long long>(imageHeight) * w / imageWidth;
  if (h > frameHeight) {
    h = frameHeight - 10LL;
    w = static_cast<long long>(imageWidth) * h / imageHeight;
  }
  if (w < 1 || h < 1) return {};
  return {static_cast<int>(w), static_cast<int>(h)};
}

std::string PreviewInfoText(int imageWidth, int imageHeight) {
  char text[256];
  std::snprintf(text, sizeof text, PhotoScanTextGet(0).c_str(), imageWidth, imageHeight);
  return text;
}

int ProgressPositionClamp(int position) {
  return position > 100 || position < -100 ? 100 : position;
}

std::string ProgressPercentText(int position) {
  // Limits 0 and 100: (position - 0) x 100 / (100 - 0).
  const int percent = (ProgressPositionClamp(position) - 0) * 100 / (100 - 0);
  return std::to_string(percent) + "%";
}

bool OutputDpiTypedCheck(int typed, std::string& message) {
  if (typed <= kOutputDpiMaximum) return true;
  char text[256];
  std::snprintf(text, sizeof text, PhotoScanTextGet(22).c_str(), kOutputDpiMaximum);
  message = text;
  return false;
}

}  // namespace photrace
