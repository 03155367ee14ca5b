// Picture painting through the platform's picture loader: the file is read,
// stretched into the destination and limited by a clip region that is taken
// off again afterwards, so the caller's context is left as it was.
#include "quarnel/picture_paint.h"

#include <string>

#include "platform/ui/gdi.h"

namespace quarnel {

namespace {

namespace ui = platform::ui;

int16_t Paint(ui::Hdc dc, const char* path, const ui::Rect* dest, bool clipOn,
              const ui::Rect& clip) {
  if (dc == 0 || path == nullptr || dest == nullptr) return 1;
  if (dest->right <= dest->left || dest->bottom <= dest->top) return 1;
  const ui::Hgdi picture = ui::PictureLoad(path);
  if (picture == 0) return 1;
  ui::Hgdi region = 0;
  if (clipOn) {
    region = ui::RectRegionCreate(clip);
    ui::ClipRegionSelect(dc, region);
  }
  ui::PictureDraw(dc, picture, *dest);
  if (clipOn) {
    ui::ClipRegionSelect(dc, 0);
    ui::ObjectDelete(region);
  }
  ui::ObjectDelete(picture);
  return 0;
}

}  // namespace

int16_t DllImgBmpPaint(ui::Hwnd, ui::Hdc dc, const char* path, const ui::Rect* dest, int16_t flagA,
                       int16_t, ui::Rect clip) {
  return Paint(dc, path, dest, flagA != 0, clip);
}

int16_t DllImgJpgPaint(ui::Hwnd, ui::Hdc dc, const char* path, const ui::Rect* dest, int16_t flagA,
                       int16_t, ui::Rect clip) {
  return Paint(dc, path, dest, flagA != 0, clip);
}

int16_t DllImgEmfPaint(ui::Hwnd, ui::Hdc dc, const char* path, const ui::Rect* dest, int16_t clipOn,
                       int16_t, int16_t, int16_t, ui::Rect clip, int16_t) {
  return Paint(dc, path, dest, clipOn != 0, clip);
}

int16_t DllImgWmfPaint(ui::Hwnd, ui::Hdc dc, const char* path, const ui::Rect* dest, int16_t clipOn,
                       int16_t, int16_t, int16_t, ui::Rect clip, int16_t) {
  return Paint(dc, path, dest, clipOn != 0, clip);
}

}  // namespace quarnel
