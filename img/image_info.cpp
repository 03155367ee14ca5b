// CImageInfo: setters that keep the old value for a size or resolution below 1.
#include "img/image_info.h"

namespace {

bool SetPositive(int& field, int value) {
  if (value < 1) return false;
  field = value;
  return true;
}

}  // namespace

bool CImageInfo::SetWidth(int width) { return SetPositive(m_width, width); }
bool CImageInfo::SetHeight(int height) { return SetPositive(m_height, height); }
bool CImageInfo::SetResolutionX(int dpi) { return SetPositive(m_resolutionX, dpi); }
bool CImageInfo::SetResolutionY(int dpi) { return SetPositive(m_resolutionY, dpi); }

bool CImageInfo::SetFileName(const char* name) {
  m_fileName = name != nullptr ? name : "";
  return true;
}

void CImageInfo::Initialize() { *this = CImageInfo(); }
