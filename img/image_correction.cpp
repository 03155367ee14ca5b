// CImage's colour-correction workflow: the correction base read from the
// image's own file, channel offsets, brightness and contrast applied to that
// base (never on top of an earlier correction), and the whole round of
// CorrectImage.
#include <algorithm>

#include "img/image.h"
#include "img/tone_change.h"

namespace {

// The brightness and contrast values (-100..100) scale to the tone changes
// (-1000..1000).
constexpr int kToneScale = 10;

using ToneTableMaker = bool (*)(int change, img::ToneTable& table);

// Applies one tone change to every byte of the pixels; false for a change
// out of range.
bool ToneApply(ToneTableMaker make, int change, CPixelArray& pixels) {
  img::ToneTable table;
  if (!make(change, table)) return false;
  img::ToneTableApply(table, pixels);
  return true;
}

// Channels by their byte within a pixel.
constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;

}  // namespace

bool CImage::Lock() {
  if (m_locked) return true;
  CImage fresh;
  if (fresh.Load(m_filePath.c_str(), CLoadOption()) != 1) return false;
  if (m_angle != 0.0 && !fresh.Rotate(m_angle)) return false;
  if ((fresh.GetWidth() != GetWidth() || fresh.GetHeight() != GetHeight()) &&
      !fresh.Resize(GetWidth(), GetHeight()))
    return false;
  if (!fresh.GetPixel(m_correctionBase, nullptr)) return false;
  m_locked = true;
  return true;
}

bool CImage::UnLock() {
  // The corrected pixels are the picture's already; only the base goes.
  m_correctionBase.Initialize();
  m_locked = false;
  return true;
}

bool CImage::CorrectRGB(int channel, int value) {
  if (!m_locked || channel < kBlue || channel > kRed) return false;
  if (m_correctionBase.GetPixelPtr() == nullptr || m_bitmap.GetPixelPtr() == nullptr) return false;
  if (m_correctionBase.GetWidth() != m_imageInfo.GetWidth() ||
      m_correctionBase.GetHeight() != m_imageInfo.GetHeight() ||
      m_bitmap.GetWidth() != m_correctionBase.GetWidth() ||
      m_bitmap.GetHeight() != m_correctionBase.GetHeight())
    return false;
  const unsigned char* base = m_correctionBase.GetPixelPtr();
  unsigned char* out = m_bitmap.GetPixelPtr();
  const long size = m_bitmap.GetSize();
  for (long i = channel; i < size; i += 3)
    out[i] = static_cast<unsigned char>(std::clamp(base[i] + value, 0, 255));
  return true;
}

bool CImage::CorrectR(int value) {
  if (value == m_correctionParam.GetR()) return true;
  if (!m_correctionParam.SetR(value)) return false;
  return CorrectRGB(kRed, value);
}

bool CImage::CorrectG(int value) {
  if (value == m_correctionParam.GetG()) return true;
  if (!m_correctionParam.SetG(value)) return false;
  return CorrectRGB(kGreen, value);
}

bool CImage::CorrectB(int value) {
  if (value == m_correctionParam.GetB()) return true;
  if (!m_correctionParam.SetB(value)) return false;
  return CorrectRGB(kBlue, value);
}

bool CImage::CorrectBrightness(int value) {
  if (!m_locked || !m_correctionParam.SetBrightness(value)) return false;
  return SetPixel(m_correctionBase, nullptr) &&
         ToneApply(img::IntensityTableMake, value * kToneScale, m_bitmap);
}

bool CImage::CorrectContrast(int value) {
  if (!m_locked || !m_correctionParam.SetContrast(value)) return false;
  return SetPixel(m_correctionBase, nullptr) &&
         ToneApply(img::ContrastTableMake, value * kToneScale, m_bitmap);
}

void CImage::CorrectImage(const CCorrectionParam& param) {
  if (!Lock()) return;
  SetPixel(m_correctionBase, nullptr);
  m_correctionParam.SetBrightness(param.GetBrightness());
  m_correctionParam.SetContrast(param.GetContrast());
  ToneApply(img::IntensityTableMake, param.GetBrightness() * kToneScale, m_bitmap);
  ToneApply(img::ContrastTableMake, param.GetContrast() * kToneScale, m_bitmap);
  // From 0, so that every offset other than 0 is applied afresh.
  m_correctionParam.SetR(0);
  m_correctionParam.SetG(0);
  m_correctionParam.SetB(0);
  CorrectR(param.GetR());
  CorrectG(param.GetG());
  CorrectB(param.GetB());
  UnLock();
  m_correctionParam = param;
}
