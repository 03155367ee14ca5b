// Block copies between contexts (copy, XOR, AND, OR, NOT and fills, with the
// colour/monochrome conversion of the window system), stretched copies, and
// picture files: loading BMP, JPEG, PNG and TIFF, drawing them stretched,
// saving bitmaps, metafile pictures and the window's back buffer; pixel rows
// of the image library painted into a context and read out of a bitmap.
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/qt/gdi_private.h"
#include "platform/qt/png_palette.h"
#include "platform/ui/bgr_picture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/picture_png.h"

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
  const VectorUppersCleared cleared;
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

// Paints through the painter of the context's target, inside its clip region;
// the painter's state is restored afterwards.  Nothing without a target.
void PaintClipped(DcRec& d, const std::function<void(QPainter&)>& paint) {
  const VectorUppersCleared cleared;
  Target t = TargetOf(d);
  QPainter* p = t.surface != nullptr ? t.surface->Painter() : t.painter;
  if (p == nullptr) return;
  PainterInvalidate(t.surface);
  p->save();
  if (d.hasClip)
    p->setClipRegion(d.clip);
  else
    p->setClipping(false);
  paint(*p);
  p->restore();
  if (t.surface != nullptr) t.surface->dirty = true;
}

// A plain copy between two bitmaps or back buffers of one kind (colour or
// monochrome), its source wholly inside the source's pixels and the
// destination not clipped: the rows are copied straight across, what the
// painter's copy would give pixel for pixel, without its intermediate image.
// False, with nothing done, for any other copy.
bool RowsCopy(DcRec& d, DcRec* s, const QRect& dr, const QPoint& from) {
  if (s == nullptr || d.hasClip) return false;
  const Target dt = TargetOf(d);
  const Target st = TargetOf(*s);
  if (dt.surface == nullptr || st.surface == nullptr || dt.surface == st.surface ||
      dt.mono != st.mono)
    return false;
  QImage& to = dt.surface->image;
  const QImage& in = st.surface->image;
  // A destination that shares its pixels with a copy would be detached by
  // the row writes, away from the painter that stays open on it.
  if (to.format() != QImage::Format_RGB32 || in.format() != QImage::Format_RGB32 ||
      !to.isDetached() || !in.rect().contains(QRect(from, dr.size())))
    return false;
  const VectorUppersCleared cleared;
  PainterInvalidate(dt.surface);
  const QRect inside = dr & to.rect();
  const int fromX = from.x() + inside.left() - dr.left();
  const int fromY = from.y() + inside.top() - dr.top();
  const size_t bytes = static_cast<size_t>(std::max(inside.width(), 0)) * sizeof(QRgb);
  for (int row = 0; row < inside.height(); ++row)
    std::memcpy(to.scanLine(inside.top() + row) + inside.left() * sizeof(QRgb),
                in.constScanLine(fromY + row) + fromX * sizeof(QRgb), bytes);
  dt.surface->dirty = true;
  return true;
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
  if (rop == Rop3::SrcCopy && RowsCopy(*d, DcFind(src), QRect(x, y, width, height), QPoint(sx, sy)))
    return 0;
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
    // An open painter holds the picture's pixels, so the scale would first
    // copy the whole picture; closing it costs one state setup at the next
    // drawing call on the source.
    TargetOf(*s).surface->PainterEnd();
    part = sr == simg->rect()
               ? simg->scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
               : simg->copy(sr).scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    part = ConvertForTarget(part.convertToFormat(QImage::Format_RGB32), s, srcMono, *d,
                            TargetOf(*d).mono);
  }
  return BlitImage(*d, dr, part, rop);
}

Hgdi PictureLoad(const std::string& path) {
  EnsureApp();
  PictureReaderLimitSet();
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
  PaintClipped(*d, [&](QPainter& p) {
    p.translate(dr.topLeft());
    p.scale(static_cast<double>(dr.width()) / o->pictureBounds.width(),
            static_cast<double>(dr.height()) / o->pictureBounds.height());
    p.translate(-o->pictureBounds.topLeft());
    p.drawPicture(0, 0, *o->picture);
  });
  return 0;
}

int PictureSave(Hgdi picture, const std::string& path) {
  const GdiObject* o = ObjectFind(picture);
  if (o == nullptr) return 1;
  return ImageSave(PictureImage(*o), path);
}

int BitmapSave(Hgdi bitmap, const std::string& path) { return PictureSave(bitmap, path); }

namespace {

// Where the run of colour c (alpha set) that goes on at `from` ends: most of
// a drawing is long runs of its background, compared four pixels a step.
int RunEnd(const QRgb* in, int from, int width, QRgb c) {
  constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
  const uint64_t two = uint64_t{c} | (uint64_t{c} << 32);
  int end = from;
  for (; end + 4 <= width; end += 4) {
    uint64_t a, b;
    std::memcpy(&a, in + end, sizeof a);
    std::memcpy(&b, in + end + 2, sizeof b);
    if (((a | kAlphas) ^ two) != 0 || ((b | kAlphas) ^ two) != 0) break;
  }
  while (end < width && (in[end] | 0xFF000000u) == c) ++end;
  return end;
}

// The opaque image's pixels as 8-bit indices into a colour table of
// exactly its colours, in `bytes` (kept by the caller from picture to
// picture): each row a filter byte 0 and its indices, as the PNG file's
// rows are before compression; false when it has more than 256.
bool ExactPalette(const QImage& rgb, std::vector<uint8_t>& bytes, std::vector<uint32_t>& table) {
  constexpr int kSlots = 1024;  // open addressing, at most a quarter full
  QRgb keys[kSlots];
  short index[kSlots];
  std::fill(std::begin(index), std::end(index), short{-1});
  table.clear();
  const int width = rgb.width(), height = rgb.height();
  const size_t stride = static_cast<size_t>(width) + 1;
  bytes.resize(stride * static_cast<size_t>(height));
  // A drawing is mostly runs of its background: each run is looked up once
  // and its bytes set together; a run of the colour before the last is
  // found without a lookup.
  QRgb lastColour = 0;
  int lastIndex = -1;
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uint8_t* line = bytes.data() + stride * static_cast<size_t>(y) + 1;
    line[-1] = 0;
    for (int x = 0; x < width;) {
      const QRgb c = in[x] | 0xFF000000u;
      int at = lastIndex;
      if (c != lastColour || at < 0) {
        size_t h = (c * 2654435761u) >> 22;
        while (index[h] >= 0 && keys[h] != c) h = (h + 1) & (kSlots - 1);
        if (index[h] < 0) {
          if (table.size() == 256) return false;
          keys[h] = c;
          index[h] = static_cast<short>(table.size());
          table.push_back(c);
        }
        at = index[h];
        lastColour = c;
        lastIndex = at;
      }
      int end = RunEnd(in, x + 1, width, c);
      std::memset(line + x, at, static_cast<size_t>(end - x));
      x = end;
    }
  }
  return true;
}

// Writes the bytes as the file at `path`, replacing whatever was there. A
// picture written again overwrites the old file's bytes and then cuts it to
// the new length: the file system flushes a file emptied and rewritten as it
// is closed, and making a new file in place of a removed one searches the
// inode table; each cost more than encoding the picture. One write call for
// the whole file.
bool FileReplace(const std::string& path, const void* bytes, size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Not a plain file: a new one takes its place.
    ::close(fd);
    ::unlink(path.c_str());
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
  }
  const char* at = static_cast<const char*>(bytes);
  size_t left = size;
  while (left > 0) {
    const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += n;
    left -= static_cast<size_t>(n);
  }
  const bool cut = left == 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  const bool closed = ::close(fd) == 0;
  if (cut && closed) return true;
  ::unlink(path.c_str());
  return false;
}

}  // namespace

int PicturePngSave(Hgdi picture, const std::string& path) {
  const GdiObject* o = ObjectFind(picture);
  if (o == nullptr || path.empty()) return 1;
  const QImage img = PictureImage(*o);
  if (img.isNull()) return 1;
  // Only an opaque picture takes a palette: its alpha says nothing. The
  // index rows and the file's bytes are kept from one picture to the next
  // (an export saves many of about the same size).
  static std::vector<uint8_t> indices, file;
  std::vector<uint32_t> table;
  if (img.format() == QImage::Format_RGB32 && ExactPalette(img, indices, table)) {
    size_t length = 0;
    if (!PalettePngEncode(indices, img.width(), img.height(), table.data(),
                          static_cast<int>(table.size()), file, length))
      return 1;
    return FileReplace(path, file.data(), length) ? 0 : 1;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // Quality 80 is zlib level 1 in the PNG writer.
  writer.setQuality(80);
  if (!writer.write(img)) return 1;
  return FileReplace(path, bytes.constData(), static_cast<size_t>(bytes.size())) ? 0 : 1;
}

int WindowBufferSave(Hwnd hwnd, const std::string& path) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->buffer) return 1;
  const Rect c = WindowClientRect(hwnd);
  const QImage& img = w->buffer->image;
  const QRect area = c.Width() > 0 ? QRect(0, 0, c.Width(), c.Height()) : img.rect();
  return ImageSave(img.copy(area), path);
}

namespace {

// Paints the source rectangle of a picture into the destination of a
// context, as BgrRowsDraw describes.
int PictureRectDraw(DcRec* d, const Rect& dest, const QImage& whole, const Rect& source) {
  if (RecordCall(*d, DrawKind::StretchBlt,
                 {Point{dest.left, dest.top}, Point{dest.Width(), dest.Height()},
                  Point{source.left, source.top}, Point{source.Width(), source.Height()}}))
    return 0;
  const QRect dr = QRect(dest.left, dest.top, dest.Width(), dest.Height()).normalized();
  const QRect sr = QRect(source.left, source.top, source.Width(), source.Height()).normalized();
  if (dr.isEmpty() || sr.isEmpty()) return 0;
  if (static_cast<long long>(dr.width()) * dr.height() > 32767LL * 32767LL) return 1;
  // Where the source reaches outside the picture the destination is black;
  // only the part inside is scaled, so a wild source rectangle costs nothing.
  const QRect from = sr.intersected(whole.rect());
  QRect to = dr;
  if (from != sr) {
    PaintClipped(*d, [&](QPainter& p) {
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(dr, Qt::black);
    });
    if (from.isEmpty()) return 0;
    const double sx = static_cast<double>(dr.width()) / sr.width();
    const double sy = static_cast<double>(dr.height()) / sr.height();
    const int left = dr.left() + static_cast<int>(std::lround((from.left() - sr.left()) * sx));
    const int top = dr.top() + static_cast<int>(std::lround((from.top() - sr.top()) * sy));
    const int right =
        dr.left() + static_cast<int>(std::lround((from.right() + 1 - sr.left()) * sx));
    const int bottom =
        dr.top() + static_cast<int>(std::lround((from.bottom() + 1 - sr.top()) * sy));
    to = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (to.isEmpty()) return 0;
  }
  if (to.size() == from.size()) {
    // 1:1: the pixels are copied as they are; the painter converts them on
    // the way, with no second picture in between.
    return BlitImage(*d, to, from == whole.rect() ? whole : whole.copy(from), Rop3::SrcCopy);
  }
  if (to.width() <= from.width() && to.height() <= from.height()) {
    // Shrinking: averaged into the destination's size first, since the
    // painter's smooth transform only interpolates and shimmers on a large
    // reduction.
    const QImage part = (from == whole.rect() ? whole : whole.copy(from))
                            .scaled(to.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    return BlitImage(*d, to, part, Rop3::SrcCopy);
  }
  // Growing: the painter computes only the pixels that show.
  PaintClipped(*d, [&](QPainter& p) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(to), whole, QRectF(from));
  });
  return 0;
}

}  // namespace

int BgrRowsDraw(Hdc dc, const Rect& dest, const BgrRows& rows, const Rect& source) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || rows.bytes == nullptr || rows.width <= 0 || rows.height <= 0) return 1;
  const QImage whole(rows.bytes, rows.width, rows.height, static_cast<qsizetype>(rows.width) * 3,
                     QImage::Format_BGR888);
  return PictureRectDraw(d, dest, whole, source);
}

int BgrStridedPictureDraw(Hdc dc, const Rect& dest, const unsigned char* rows, int width,
                          int height, int stride, bool bottomUp) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || rows == nullptr || width <= 0 || height <= 0 || stride < width * 3) return 1;
  if (RecordCall(*d, DrawKind::Picture,
                 {Point{dest.left, dest.top}, Point{dest.right, dest.bottom}}))
    return 0;
  const QRect dr = QRect(dest.left, dest.top, dest.Width(), dest.Height()).normalized();
  if (dr.isEmpty()) return 0;
  // Scaled in the 32-bit form a loaded picture has, so that both give the
  // same pixels.
  const QImage stored(rows, width, height, stride, QImage::Format_BGR888);
  const QImage img =
      (bottomUp ? stored.mirrored(false, true) : stored).convertToFormat(QImage::Format_RGB32);
  const QImage part = img.size() == dr.size()
                          ? img
                          : img.scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return BlitImage(*d, dr, part, Rop3::SrcCopy);
}

int BgrStridedRowsDraw(Hdc dc, const Rect& dest, const unsigned char* rows, int width, int height,
                       int stride, bool bottomUp, const Rect& source) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || rows == nullptr || width <= 0 || height <= 0 || stride < width * 3) return 1;
  const QImage stored(rows, width, height, stride, QImage::Format_BGR888);
  if (!bottomUp) return PictureRectDraw(d, dest, stored, source);
  // Rows from the bottom up: only the rows the source takes are turned over.
  const QRect sr = QRect(source.left, source.top, source.Width(), source.Height()).normalized();
  const QRect inside = sr.intersected(QRect(0, 0, width, height));
  if (inside.isEmpty()) return PictureRectDraw(d, dest, QImage(), source);
  const QRect storedRect(0, height - inside.bottom() - 1, width, inside.height());
  const QImage band = stored.copy(storedRect).mirrored(false, true);
  // The band holds picture rows inside.top() onward: the source moves up by that.
  const Rect shifted{source.left, source.top - inside.top(), source.right,
                     source.bottom - inside.top()};
  return PictureRectDraw(d, dest, band, shifted);
}

bool BitmapBgrRowsRead(Hgdi bitmap, int width, int height, unsigned char* out) {
  const GdiObject* o = ObjectFind(bitmap);
  if (o == nullptr || !o->surface || out == nullptr || width < 1 || height < 1) return false;
  const QImage& img = o->surface->image;
  if (width > img.width() || height > img.height()) return false;
  for (int y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < width; ++x, out += 3) {
      out[0] = static_cast<unsigned char>(qBlue(src[x]));
      out[1] = static_cast<unsigned char>(qGreen(src[x]));
      out[2] = static_cast<unsigned char>(qRed(src[x]));
    }
  }
  return true;
}

}  // namespace platform::ui
