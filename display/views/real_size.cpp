// The real-size factor and its file (see real_size.h).
#include "display/views/real_size.h"

#include <cmath>
#include <cstring>
#include <string>

#include "display/panels/panel_internal.h"
#include "messages/message_text.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace display {

namespace {
// Keeps one shared view scale that counts as real size, reads and writes it through a settings
// file, and turns another scale into a short ratio text against it. Loading writes the value
// straight back, so a missing or unusable file is replaced by one with the default.
float realScale = kRealSizeDefault;

void PathOf(char* path) { store::SettingsPathBuild("$$real", ".par", path); }
}  // namespace

float RealSizeScale() { return realScale; }
void RealSizeScaleSet(float scale) { realScale = scale; }

int16_t RealSizeLoad() {
  char path[store::kPathMax];
  PathOf(path);
  float value = 0;
  // The finite test is needed because NaN and infinity would both pass the lower bound.
  if (store::ParFileReadWrite(store::kParRead, path, &value, 1, nullptr, 0, 0, nullptr, 0) != 0 ||
      !std::isfinite(value) || value < 0.0001f)
    value = kRealSizeDefault;
  realScale = value;
  return RealSizeSave();
}

int16_t RealSizeSave() {
  char path[store::kPathMax];
  PathOf(path);
  float value = realScale;
  return store::ParFileReadWrite(store::kParWrite, path, &value, 1, nullptr, 0, 0, nullptr, 0) == 0
             ? 0
             : 1;
}

void RealSizeRatioText(float scale, char* out) {
  out[0] = 0;
  // The negated comparison also refuses NaN, which fails every ordering test.
  if (!(std::fabs(scale) > 0.0001f) || std::fabs(scale) >= 1000.0f) return;
  const float r = 2.0f * realScale / scale;
  float first = 1, second = 1;
  // The smaller term stays 1: an r of 0.25 gives 1 and 4.
  if (r >= 1.0f) {
    first = r;
  } else {
    second = 1.0f / r;
  }
  // A negative scale makes 1 / r negative and a tiny r pushes it past 999; both fall back to 1.
  if (!(second > 0.0f && second <= 999.0f)) second = 1.0f;
  auto term = [](float v, std::string& to) {
    char text[32];
    const int16_t n = panel_detail::NumberTextFormat(2, v, text);
    to.append(text, static_cast<size_t>(n < 4 ? n : 4));
  };
  std::string text(messages::MessageTextGet(messages::kCategoryGeneral, "qreal4"));
  if (text.size() > 4) text.resize(4);
  text += "[";
  term(first, text);
  text += "/";
  term(second, text);
  text += "]";
  if (text.size() > 12) text.resize(12);
  std::memcpy(out, text.c_str(), text.size() + 1);
}

void RealSizeReset() { realScale = kRealSizeDefault; }

}  // namespace display
