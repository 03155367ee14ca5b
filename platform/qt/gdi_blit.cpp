// Block copies between contexts (copy, XOR, AND, OR, NOT and fills, with the
// colour/monochrome conversion of the window system), stretched copies, and
// picture files: loading BMP, JPEG, PNG and TIFF, drawing them stretched,
// saving bitmaps, metafile pictures and the window's back buffer.
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

#include "platform/qt/gdi_private.h"
#include "platform/ui/gdi.h"

namespace platform::ui {
namespace detail {
namespace {

bool NeedsSource(Rop3 rop) {
  return rop == Rop3::SrcCopy || rop == Rop3::SrcInvert || rop == Rop3::SrcAnd ||
         rop == Rop3::SrcPaint;
}

// Colour to monochrome: the source's background colour becomes white, every
// other colour black; monochrome to colour: black becomes the destination's
// text colour and white its background colour.
QImage ConvertForTarget(QImage part, const DcRec* src, bool srcMono, const DcRec& dst,
                        bool dstMono) {
  if (dstMono && !srcMono) {
    const QRgb bk = ToQColor(src != nullptr ? src->bkColor : Rgb(255, 255, 255)).rgb() & 0xFFFFFFu;
    for (int y = 0; y < part.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x)
        line[x] = (line[x] & 0xFFFFFFu) == bk ? 0xFFFFFFFFu : 0xFF000000u;
    }
  } else if (srcMono && !dstMono) {
    const QRgb fore = ToQColor(dst.textColor).rgb() | 0xFF000000u;
    const QRgb back = ToQColor(dst.bkColor).rgb() | 0xFF000000u;
    for (int y = 0; y < part.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x) line[x] = (line[x] & 0xFFFFFFu) == 0 ? fore : back;
    }
  }
  return part;
}

QRgb BrushRgb(const DcRec& d, bool mono) {
  const QBrush b = BrushOf(d, mono);
  return (b.style() == Qt::NoBrush ? QColor(Qt::white) : b.color()).rgb() | 0xFF000000u;
}

// Puts `part` (already the size of `dr`; null when the operation needs no
// source) onto the destination with the raster operation.
int BlitImage(DcRec& d, const QRect& dr, const QImage& part, Rop3 rop) {
  Target t = TargetOf(d);
  if (t.surface != nullptr) {
    QImage& img = t.surface->image;
    if (rop == Rop3::SrcCopy) {
      QPainter* p = t.surface->Painter();
      PainterInvalidate(t.surface);
      if (d.hasClip)
        p->setClipRegion(d.clip);
      else
        p->setClipping(false);
      p->setCompositionMode(QPainter::CompositionMode_Source);
      p->drawImage(dr.topLeft(), part);
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      t.surface->dirty = true;
      return 0;
    }
    QRegion area = QRegion(dr) & QRegion(img.rect());
    if (d.hasClip) area &= d.clip;
    const QRgb brush = BrushRgb(d, t.mono);
    for (const QRect& r : area) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        const QRgb* src = part.isNull()
                              ? nullptr
                              : reinterpret_cast<const QRgb*>(part.constScanLine(y - dr.top()));
        for (int x = r.left(); x <= r.right(); ++x) {
          const QRgb s = src != nullptr ? src[x - dr.left()] : 0;
          QRgb& o = dst[x];
          switch (rop) {
            case Rop3::SrcInvert: o = (o ^ (s & 0xFFFFFFu)) | 0xFF000000u; break;
            case Rop3::SrcAnd: o = (o & s) | 0xFF000000u; break;
            case Rop3::SrcPaint: o = (o | s) | 0xFF000000u; break;
            case Rop3::DstInvert: o = ~o | 0xFF000000u; break;
            case Rop3::Blackness: o = 0xFF000000u; break;
            case Rop3::Whiteness: o = 0xFFFFFFFFu; break;
            case Rop3::PatCopy: o = brush; break;
            default: o = s | 0xFF000000u; break;
          }
        }
      }
    }
    t.surface->dirty = true;
    return 0;
  }
  if (t.painter != nullptr) {
    // Paper and metafiles have no pixels to combine with: copies only.
    QPainter& p = *t.painter;
    PainterClip(d, p);
    switch (rop) {
      case Rop3::Blackness: p.fillRect(dr, Qt::black); break;
      case Rop3::Whiteness: p.fillRect(dr, Qt::white); break;
      case Rop3::PatCopy: p.fillRect(dr, QColor::fromRgb(BrushRgb(d, false))); break;
      case Rop3::DstInvert: break;
      default:
        if (!part.isNull()) p.drawImage(dr.topLeft(), part);
        break;
    }
  }
  return 0;
}

const QImage* SourceImage(DcRec* s, bool* mono) {
  if (s == nullptr) return nullptr;
  Target st = TargetOf(*s);
  if (st.surface == nullptr) return nullptr;
  *mono = st.mono;
  return &st.surface->image;
}

QImage PictureImage(const GdiObject& o) {
  if (o.surface) return o.surface->image;
  if (o.picture) {
    QImage img(o.pictureBounds.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(-o.pictureBounds.topLeft());
    p.drawPicture(0, 0, *o.picture);
    p.end();
    return img;
  }
  return QImage();
}

int ImageSave(const QImage& img, const std::string& path) {
  if (img.isNull() || path.empty()) return 1;
  const QString qpath = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  QByteArray format = QFileInfo(qpath).suffix().toLower().toLatin1();
  if (format == "jpg") format = "jpeg";
  if (format == "tif") format = "tiff";
  if (format.isEmpty()) format = "png";
  QImageWriter writer(qpath, format);
  return writer.write(img) ? 0 : 1;
}

}  // namespace
}  // namespace detail

using namespace detail;

int BitBlt(Hdc dst, int x, int y, int width, int height, Hdc src, int sx, int sy, Rop3 rop) {
  DcRec* d = DcFind(dst);
  if (d == nullptr) return 1;
  if (RecordCall(*d, DrawKind::BitBlt, {Point{x, y}, Point{width, height}, Point{sx, sy}}))
    return 0;
  if (width <= 0 || height <= 0) return 0;
  QImage part;
  if (NeedsSource(rop)) {
    DcRec* s = DcFind(src);
    bool srcMono = false;
    const QImage* simg = SourceImage(s, &srcMono);
    if (simg == nullptr) return 1;
    // A copy first: source and destination may be the same buffer.
    part = ConvertForTarget(simg->copy(sx, sy, width, height), s, srcMono, *d, TargetOf(*d).mono);
  }
  return BlitImage(*d, QRect(x, y, width, height), part, rop);
}

int StretchBlt(Hdc dst, int x, int y, int width, int height, Hdc src, int sx, int sy, int sw,
               int sh, Rop3 rop) {
  DcRec* d = DcFind(dst);
  if (d == nullptr) return 1;
  if (RecordCall(*d, DrawKind::StretchBlt,
                 {Point{x, y}, Point{width, height}, Point{sx, sy}, Point{sw, sh}}))
    return 0;
  if (width == 0 || height == 0 || sw == 0 || sh == 0) return 0;
  // Negative sizes mirror, as in the window system.
  const bool mirrorX = (width < 0) != (sw < 0);
  const bool mirrorY = (height < 0) != (sh < 0);
  const QRect dr = QRect(x, y, width, height).normalized();
  QImage part;
  if (NeedsSource(rop)) {
    DcRec* s = DcFind(src);
    bool srcMono = false;
    const QImage* simg = SourceImage(s, &srcMono);
    if (simg == nullptr) return 1;
    const QRect sr = QRect(sx, sy, sw, sh).normalized();
    if (static_cast<long long>(dr.width()) * dr.height() > 32767LL * 32767LL) return 1;
    part = simg->copy(sr).scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    part = ConvertForTarget(part.convertToFormat(QImage::Format_RGB32), s, srcMono, *d,
                            TargetOf(*d).mono);
  }
  return BlitImage(*d, dr, part, rop);
}

Hgdi PictureLoad(const std::string& path) {
  EnsureApp();
  QImageReader reader(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  reader.setAutoTransform(false);
  QImage img = reader.read();
  if (img.isNull()) return 0;
  GdiObject o;
  o.kind = ObjKind::Bitmap;
  o.surface = std::make_shared<Surface>();
  o.surface->image = img.convertToFormat(QImage::Format_RGB32);
  return ObjectAdd(std::move(o));
}

Size PictureSize(Hgdi picture) {
  const GdiObject* o = ObjectFind(picture);
  if (o == nullptr) return Size{};
  if (o->surface) return Size{o->surface->image.width(), o->surface->image.height()};
  if (o->picture) return Size{o->pictureBounds.width(), o->pictureBounds.height()};
  return Size{};
}

int PictureDraw(Hdc dc, Hgdi picture, const Rect& dest) {
  DcRec* d = DcFind(dc);
  const GdiObject* o = ObjectFind(picture);
  if (d == nullptr || o == nullptr || (!o->surface && !o->picture)) return 1;
  if (RecordCall(*d, DrawKind::Picture,
                 {Point{dest.left, dest.top}, Point{dest.right, dest.bottom}}))
    return 0;
  const QRect dr = QRect(dest.left, dest.top, dest.Width(), dest.Height()).normalized();
  if (dr.isEmpty()) return 0;
  if (o->surface) {
    const QImage& img = o->surface->image;
    const QImage part = img.size() == dr.size() ? img
                                                : img.scaled(dr.size(), Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    return BlitImage(*d, dr, part, Rop3::SrcCopy);
  }
  Target t = TargetOf(*d);
  QPainter* p = t.surface != nullptr ? t.surface->Painter() : t.painter;
  if (p == nullptr) return 0;
  PainterInvalidate(t.surface);
  p->save();
  if (d->hasClip)
    p->setClipRegion(d->clip);
  else
    p->setClipping(false);
  p->translate(dr.topLeft());
  p->scale(static_cast<double>(dr.width()) / o->pictureBounds.width(),
           static_cast<double>(dr.height()) / o->pictureBounds.height());
  p->translate(-o->pictureBounds.topLeft());
  p->drawPicture(0, 0, *o->picture);
  p->restore();
  if (t.surface != nullptr) t.surface->dirty = true;
  return 0;
}

int PictureSave(Hgdi picture, const std::string& path) {
  const GdiObject* o = ObjectFind(picture);
  if (o == nullptr) return 1;
  return ImageSave(PictureImage(*o), path);
}

int BitmapSave(Hgdi bitmap, const std::string& path) { return PictureSave(bitmap, path); }

int WindowBufferSave(Hwnd hwnd, const std::string& path) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->buffer) return 1;
  const Rect c = WindowClientRect(hwnd);
  const QImage& img = w->buffer->image;
  const QRect area = c.Width() > 0 ? QRect(0, 0, c.Width(), c.Height()) : img.rect();
  return ImageSave(img.copy(area), path);
}

}  // namespace platform::ui
