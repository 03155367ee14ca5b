// What the photo digitizer's dialogs compute, apart from their windows: the
// size a preview is drawn at, the information text beside it, the percent
// text of the progress dialog and the settings dialog's check of a typed
// dpi.
#pragma once

#include <string>

namespace photrace {

// The highest output dpi the settings dialog takes.
inline constexpr int kOutputDpiMaximum = 60;

struct PreviewSize {
  int width = 0;
  int height = 0;
};
// The size an image of imageWidth x imageHeight is drawn at in a preview
// frame: 10 pixels narrower than the frame, or 10 lower when that makes it
// too tall, keeping the image's proportions (truncated).  0 x 0 for an empty
// image or a frame too small to hold anything.
PreviewSize PreviewSizeFit(int frameWidth, int frameHeight, int imageWidth, int imageHeight);
// The information text of the preview panel (text 0 with width and height).
std::string PreviewInfoText(int imageWidth, int imageHeight);

// The progress bar's position for a requested one (a magnitude above 100 is
// taken as 100) and its percent text ("40%").
int ProgressPositionClamp(int position);
std::string ProgressPercentText(int position);

// The dpi typed into the settings dialog: true when it is taken; otherwise
// `message` is the text to show and the previous value goes back.
bool OutputDpiTypedCheck(int typed, std::string& message);

}  // namespace photrace
