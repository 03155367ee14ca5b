// The clipboard for pictures: bitmaps and metafile pictures go on it as
// images, and an image on it can be taken as a new bitmap.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/gdi_private.h"
#include "platform/ui/clipboard.h"

namespace platform::ui {

using namespace detail;

int ClipboardPicturePut(Hgdi picture) {
  EnsureApp();
  const GdiObject* o = ObjectFind(picture);
  if (o == nullptr) return 1;
  QImage img;
  if (o->surface) {
    img = o->surface->image;
  } else if (o->picture) {
    img = QImage(o->pictureBounds.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(-o->pictureBounds.topLeft());
    p.drawPicture(0, 0, *o->picture);
  }
  if (img.isNull()) return 1;
  QGuiApplication::clipboard()->setImage(img.copy());
  return 0;
}

Hgdi ClipboardPictureGet() {
  EnsureApp();
  const QImage img = QGuiApplication::clipboard()->image();
  if (img.isNull()) return 0;
  GdiObject o;
  o.kind = ObjKind::Bitmap;
  o.surface = std::make_shared<Surface>();
  o.surface->image = img.convertToFormat(QImage::Format_RGB32);
  return ObjectAdd(std::move(o));
}

bool ClipboardHasPicture() {
  EnsureApp();
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m != nullptr && m->hasImage();
}

}  // namespace platform::ui
