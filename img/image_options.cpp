// The setters of the load and save options, each refusing what the imaging
// kit does not take and keeping the old value then.
#include "img/image_options.h"

#include "img/value_checks.h"

using img::SetAtLeastOne;

bool CLoadOption::SetResolutionX(int dpi) { return SetAtLeastOne(m_resolutionX, dpi); }
bool CLoadOption::SetResolutionY(int dpi) { return SetAtLeastOne(m_resolutionY, dpi); }

bool CSaveOption::SetResolutionX(int dpi) { return SetAtLeastOne(m_resolutionX, dpi); }
bool CSaveOption::SetResolutionY(int dpi) { return SetAtLeastOne(m_resolutionY, dpi); }

bool CSaveOption::SetQFactor(int quality) {
  if (quality < 2 || quality > 99) return false;
  m_qFactor = (101 - quality) * 2;
  return true;
}

bool CSaveOption::SetBitsPerPixel(int bits) {
  if (bits != 1 && bits != 8 && bits != 24 && bits != 32 && bits != 64) return false;
  m_bitsPerPixel = bits;
  return true;
}

bool CSaveOption::SetFormat(ESaveFormat format) {
  if (format < ESF_JPEG || format > ESF_PPM) return false;
  m_format = format;
  return true;
}
