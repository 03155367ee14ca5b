// CImageInfo: setters that keep the old value for a size or resolution below 1.
#include "img/image_info.h"

#include "img/value_checks.h"

using img::SetAtLeastOne;

bool CImageInfo::SetWidth(int width) { return SetAtLeastOne(m_width, width); }
bool CImageInfo::SetHeight(int height) { return SetAtLeastOne(m_height, height); }
bool CImageInfo::SetResolutionX(int dpi) { return SetAtLeastOne(m_resolutionX, dpi); }
bool CImageInfo::SetResolutionY(int dpi) { return SetAtLeastOne(m_resolutionY, dpi); }

bool CImageInfo::SetFileName(const char* name) {
  m_fileName = name != nullptr ? name : "";
  return true;
}

void CImageInfo::Initialize() { *this = CImageInfo(); }
