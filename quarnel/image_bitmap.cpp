// Quarnel's bitmap functions on the platform's pictures: a picture file
// (BMP, JPEG, PNG, TIFF) is loaded once, painted stretched as often as the
// caller likes, and freed.
#include "quarnel/image_bitmap.h"

#include <string>

#include "platform/paths.h"
#include "platform/ui/gdi.h"

namespace quarnel {

ImageHandle DllImgBmpLoad(platform::ui::Hwnd /*window*/, const char* path) {
  if (!path) return 0;
  std::string native = platform::NativePath(path);
  if (native.empty()) return 0;
  return static_cast<ImageHandle>(platform::ui::PictureLoad(native));
}

int16_t DllImgBmpDisplay(platform::ui::Hwnd /*window*/, platform::ui::Hdc dc, ImageHandle image,
                         int16_t /*mode*/, int16_t left, int16_t top, int16_t right, int16_t bottom,
                         int16_t, int16_t, int16_t, int16_t) {
  if (image == 0) return 1;
  platform::ui::Rect dest{left, top, right, bottom};
  return platform::ui::PictureDraw(dc, static_cast<platform::ui::Hgdi>(image), dest) == 0 ? 0 : 1;
}

int16_t DllImgBmpFree(platform::ui::Hwnd /*window*/, ImageHandle image) {
  if (image == 0) return 1;
  platform::ui::ObjectDelete(static_cast<platform::ui::Hgdi>(image));
  return 0;
}

}  // namespace quarnel
