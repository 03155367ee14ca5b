// CCorrectionParam: range-checked setters of the five correction values.
#include "img/correction_param.h"

#include "img/value_checks.h"

namespace {

// A channel runs from 0 to 255, so an offset of 255 either way already reaches the far end: 0 +
// 255 = 255 and 255 - 255 = 0. A wider range would add nothing.
constexpr int kChannelLimit = 255;
constexpr int kToneLimit = 100;

using img::SetWithin;

}  // namespace

bool CCorrectionParam::SetR(int value) { return SetWithin(m_r, value, kChannelLimit); }
bool CCorrectionParam::SetG(int value) { return SetWithin(m_g, value, kChannelLimit); }
bool CCorrectionParam::SetB(int value) { return SetWithin(m_b, value, kChannelLimit); }
bool CCorrectionParam::SetBrightness(int value) {
  return SetWithin(m_brightness, value, kToneLimit);
}
bool CCorrectionParam::SetContrast(int value) { return SetWithin(m_contrast, value, kToneLimit); }
