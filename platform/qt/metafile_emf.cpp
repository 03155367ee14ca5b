// See metafile_emf.h. The records are written from the calls the metafile
// context kept (gdi_private.h), each little-endian as the format lays it
// out; pens and brushes live in two object slots that are replaced when a
// call needs another one.
#include "platform/ui/metafile_emf.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/encoding.h"
#include "platform/qt/gdi_private.h"
#include "platform/ui/record.h"

namespace platform::ui {

namespace {

using detail::DcFind;
using detail::DcKind;
using detail::DcRec;

// Record types.
enum EmrType : uint32_t {
  kEmrHeader = 1,
  kEmrPolyBezier = 2,
  kEmrPolygon = 3,
  kEmrPolyline = 4,
  kEmrEof = 14,
  kEmrSetPixelV = 15,
  kEmrSetBkMode = 18,
  kEmrSetTextColor = 24,
  kEmrSelectObject = 37,
  kEmrCreatePen = 38,
  kEmrCreateBrushIndirect = 39,
  kEmrDeleteObject = 40,
  kEmrEllipse = 42,
  kEmrRectangle = 43,
  kEmrArc = 45,
  kEmrPie = 47,
  kEmrExtTextOutW = 84,
};
constexpr uint32_t kStockNullBrush = 0x80000005u;
// Stock objects are named by the high bit and take up no slot.
constexpr uint32_t kStockNullPen = 0x80000008u;
// Slot 0 is reserved for the metafile itself, so usable slots start at 1. Another slot here also
// means raising the slot count of 3 in Header.
constexpr uint32_t kPenSlot = 1, kBrushSlot = 2;

// Builds the file in memory. Each record is a Begin, its fields and an End with the offset Begin
// returned. Record sizes must be multiples of 4, so 16-bit values have to come in pairs or be
// padded.
class Writer {
 public:
  std::string bytes;
  uint32_t records = 0;

  size_t Begin(uint32_t type) {
    const size_t at = bytes.size();
    U32(type);
    // Room for the size, which End fills in once the fields are written.
    U32(0);
    ++records;
    return at;
  }
  void End(size_t at) {
    const auto size = static_cast<uint32_t>(bytes.size() - at);
    Put32(at + 4, size);
  }
  void U32(uint32_t v) {
    // Shifting gives the low byte first whatever the host's byte order.
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U16(uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
  }
  void F32(float f) {
    uint32_t v = 0;
    // Copies the bits of the float unchanged: 1.0f becomes 0x3F800000.
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  // Overwrites four bytes that must already be there; it never grows the string.
  void Put32(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  }
  void Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
    I32(l);
    I32(t);
    I32(r);
    I32(b);
  }
};

struct PenKey {
  int style = -1, width = 0;
  ColorRef colour = 0;
  bool operator==(const PenKey&) const = default;
};
// Null brushes with different colours compare unequal, which only costs a needless replacement.
struct BrushKey {
  bool null = true;
  ColorRef colour = 0;
  bool operator==(const BrushKey&) const = default;
};

// Turns the kept calls into one file, remembering which pen, brush and text colour are in force so
// that a record is written only on a change. One object serves one Build, because the bytes and
// this state are never reset.
class EmfBuilder {
 public:
  explicit EmfBuilder(const QRect& bounds) : bounds_(bounds) {}

  std::string Build(const std::vector<DrawRecord>& calls) {
    Header();
    {
      const size_t at = w_.Begin(kEmrSetBkMode);
      w_.U32(1);  // transparent: dashes and texts leave the background alone
      w_.End(at);
    }
    for (const DrawRecord& r : calls) Call(r);
    // The closing record is 20 bytes: type, size, no palette entries, the offset 16 where they
    // would start, and the record's size again as its last word.
    const size_t at = w_.Begin(kEmrEof);
    w_.U32(0);
    w_.U32(16);
    w_.U32(20);
    w_.End(at);
    // The header's totals can be set only after the closing record, which they include. The byte
    // count sits at 8 + 16 + 16 + 4 + 4 = 48, and the record count follows it.
    w_.Put32(48, static_cast<uint32_t>(w_.bytes.size()));
    w_.Put32(52, w_.records);
    return w_.bytes;
  }

 private:
  Writer w_;
  QRect bounds_;
  bool penMade_ = false, brushMade_ = false;
  PenKey pen_;
  BrushKey brush_;
  // No 24-bit colour has this value, so the first text writes its colour.
  ColorRef textColour_ = 0xFFFFFFFF;

  // One picture unit is a hundredth of a millimetre. A width of 2540 gives bounds 0 to 2539, a
  // frame of 2540 and a reference device 25 mm wide. Fields added before the totals would move the
  // offsets that Build patches.
  void Header() {
    const size_t at = w_.Begin(kEmrHeader);
    const int32_t width = bounds_.width(), height = bounds_.height();
    w_.Rect(0, 0, width - 1, height - 1);  // bounds, inclusive
    w_.Rect(0, 0, width, height);          // frame, hundredths of a millimetre
    w_.U32(0x464D4520u);                   // " EMF"
    w_.U32(0x10000u);
    w_.U32(0);  // bytes, set at the end
    w_.U32(0);  // records, set at the end
    w_.U16(3);  // object slots: 0 and the pen and brush slots
    w_.U16(0);
    w_.U32(0);  // no description
    w_.U32(0);
    w_.U32(0);      // no palette
    w_.I32(width);  // reference device in picture units ...
    w_.I32(height);
    // A picture under 100 units wide would otherwise state a device of 0 mm.
    w_.I32(std::max(width / 100, 1));  // ... and in millimetres
    w_.I32(std::max(height / 100, 1));
    w_.U32(0);  // no pixel format
    w_.U32(0);
    w_.U32(0);                                                       // no OpenGL
    // Taken from the rounded millimetres so that both sizes agree: 2540 units give 25 mm and 25000
    // micrometres.
    w_.U32(static_cast<uint32_t>(std::max(width / 100, 1)) * 1000);  // micrometres
    w_.U32(static_cast<uint32_t>(std::max(height / 100, 1)) * 1000);
    w_.End(at);
  }

  void Select(uint32_t object) {
    const size_t at = w_.Begin(kEmrSelectObject);
    w_.U32(object);
    w_.End(at);
  }
  void Delete(uint32_t slot) {
    const size_t at = w_.Begin(kEmrDeleteObject);
    w_.U32(slot);
    w_.End(at);
  }

  void PenUse(const PenKey& key) {
    // `penMade_` is needed besides the comparison, since before the first pen nothing is in the
    // slot.
    if (penMade_ && key == pen_) return;
    if (penMade_) {
      // An object must not be deleted while it is selected, so a stock pen takes its place first.
      // Then the slot is free for the new pen.
      Select(kStockNullPen);
      Delete(kPenSlot);
    }
    const size_t at = w_.Begin(kEmrCreatePen);
    w_.U32(kPenSlot);
    // Styles outside 0 to 5 are forced into range, so -1 becomes 0, a solid line.
    w_.U32(static_cast<uint32_t>(std::clamp(key.style, 0, 5)));
    w_.I32(std::max(key.width, 0));
    // The width is stored as a point, of which only x counts.
    w_.I32(0);
    w_.U32(key.colour & 0xFFFFFF);
    w_.End(at);
    Select(kPenSlot);
    penMade_ = true;
    pen_ = key;
  }
  // Works as PenUse does, with the brush slot and the stock null brush.
  void BrushUse(const BrushKey& key) {
    if (brushMade_ && key == brush_) return;
    if (brushMade_) {
      Select(kStockNullBrush);
      Delete(kBrushSlot);
    }
    const size_t at = w_.Begin(kEmrCreateBrushIndirect);
    w_.U32(kBrushSlot);
    w_.U32(key.null ? 1 : 0);  // BS_NULL or BS_SOLID
    w_.U32(key.colour & 0xFFFFFF);
    w_.U32(0);
    w_.End(at);
    Select(kBrushSlot);
    brushMade_ = true;
    brush_ = key;
  }

  static PenKey PenOf(const DrawRecord& r) {
    return PenKey{static_cast<int>(r.penStyle), r.penWidth, r.penColour};
  }

  // Writes the bounding box, the count and the points. For (5,9) and (2,4) the box is 2,4,5,9 and
  // the record 8 + 16 + 4 + 16 = 44 bytes.
  void Points(uint32_t type, const std::vector<Point>& points) {
    if (points.empty()) return;
    int32_t l = points[0].x, t = points[0].y, rr = l, b = t;
    for (const Point& p : points) {
      l = std::min(l, p.x);
      t = std::min(t, p.y);
      rr = std::max(rr, p.x);
      b = std::max(b, p.y);
    }
    const size_t at = w_.Begin(type);
    w_.Rect(l, t, rr, b);
    w_.U32(static_cast<uint32_t>(points.size()));
    for (const Point& p : points) {
      w_.I32(p.x);
      w_.I32(p.y);
    }
    w_.End(at);
  }

  // The first two points are the corners of the box. Arcs and pies add the two points that set
  // where the curve starts and ends, so their record is 40 bytes instead of 24.
  void Box(uint32_t type, const std::vector<Point>& points) {
    if (points.size() < 2) return;
    const size_t at = w_.Begin(type);
    w_.Rect(points[0].x, points[0].y, points[1].x, points[1].y);
    if (type == kEmrArc || type == kEmrPie) {
      for (size_t k = 2; k < 4; ++k) {
        // A missing point is written as 0 to keep the record at its fixed size.
        w_.I32(k < points.size() ? points[k].x : 0);
        w_.I32(k < points.size() ? points[k].y : 0);
      }
    }
    w_.End(at);
  }

  void Text(const DrawRecord& r) {
    if (r.points.empty() || r.text.empty()) return;
    if (r.penColour != textColour_) {
      const size_t at = w_.Begin(kEmrSetTextColor);
      w_.U32(r.penColour & 0xFFFFFF);
      w_.End(at);
      textColour_ = r.penColour;
    }
    std::string utf8;
    // Text that does not convert is taken as UTF-8 already.
    if (Cp932ToUtf8(r.text, &utf8) != 0) utf8 = r.text;
    const std::u16string text = QString::fromStdString(utf8).toStdU16String();
    // Counts UTF-16 units, so a character outside the basic plane counts as two.
    const auto n = static_cast<uint32_t>(text.size());
    // Rounds the string up to a multiple of 4: 3 units are 6 bytes, padded to 8.
    const uint32_t stringBytes = (n * 2 + 3) / 4 * 4;
    const size_t at = w_.Begin(kEmrExtTextOutW);
    w_.Rect(0, 0, -1, -1);  // bounds not given
    w_.U32(1);              // compatible graphics mode
    w_.F32(1.0f);
    w_.F32(1.0f);
    w_.I32(r.points[0].x);
    w_.I32(r.points[0].y);
    w_.U32(n);
    // Offsets count from the start of the record: 8 + 16 + 4 + 8 + 8 + 4 + 4 + 4 + 16 + 4 = 76.
    // With 3 units the advances start at 76 + 8 = 84.
    w_.U32(76);  // the string follows the fixed part
    w_.U32(0);
    w_.Rect(0, 0, -1, -1);
    w_.U32(76 + stringBytes);  // the advances follow the string
    for (const char16_t c : text) w_.U16(static_cast<uint16_t>(c));
    for (uint32_t k = n * 2; k < stringBytes; ++k) w_.bytes.push_back('\0');
    for (uint32_t k = 0; k < n; ++k) w_.U32(0);
    w_.End(at);
  }

  // Writes one kept call. Pen and brush records must come before the figure, because a figure is
  // drawn with whatever is selected at that point.
  void Call(const DrawRecord& r) {
    switch (r.kind) {
      case DrawKind::Line:
      case DrawKind::Polyline:
        if (r.points.size() < 2) return;
        PenUse(PenOf(r));
        Points(kEmrPolyline, r.points);
        return;
      case DrawKind::Bezier:
        // A curve needs its start point, two control points and an end point.
        if (r.points.size() < 4) return;
        PenUse(PenOf(r));
        Points(kEmrPolyBezier, r.points);
        return;
      case DrawKind::Polygon:
        PenUse(PenOf(r));
        BrushUse(BrushKey{r.brushNull, r.brushColour});
        Points(kEmrPolygon, r.points);
        return;
      case DrawKind::Rectangle:
      case DrawKind::Ellipse:
      case DrawKind::Pie:
        PenUse(PenOf(r));
        BrushUse(BrushKey{r.brushNull, r.brushColour});
        Box(r.kind == DrawKind::Rectangle ? kEmrRectangle
            : r.kind == DrawKind::Ellipse ? kEmrEllipse
                                          : kEmrPie,
            r.points);
        return;
      case DrawKind::FillRect:
        if (r.brushNull || r.points.size() < 2) return;
        // Style 5 is the null pen, so the fill gets no outline.
        PenUse(PenKey{5, 0, 0});
        BrushUse(BrushKey{false, r.brushColour});
        // A rectangle without a pen leaves out its right and bottom edge,
        // as a fill does.
        Box(kEmrRectangle, {r.points[0], Point{r.points[1].x + 1, r.points[1].y + 1}});
        return;
      case DrawKind::Arc:
        // An arc has no inside, so the brush is left as it is.
        PenUse(PenOf(r));
        Box(kEmrArc, r.points);
        return;
      case DrawKind::Pixel: {
        if (r.points.empty()) return;
        // The pixel record carries its own colour and needs no pen.
        const size_t at = w_.Begin(kEmrSetPixelV);
        w_.I32(r.points[0].x);
        w_.I32(r.points[0].y);
        w_.U32(r.penColour & 0xFFFFFF);
        w_.End(at);
        return;
      }
      case DrawKind::Text: Text(r); return;
      default: return;  // bitmaps, pictures and paths are not kept
    }
  }
};

}  // namespace

std::string MetafileEmfBytes(Hdc dc) {
  const DcRec* d = DcFind(dc);
  // Anything but a metafile context that is not `direct` gives an empty string, which
  // ClipboardEmfPut then refuses.
  if (d == nullptr || d->kind != DcKind::Metafile || d->direct) return {};
  return EmfBuilder(d->bounds).Build(d->records);
}

// Offers the picture as EMF bytes and as a plain image, for programs that read only images. On
// failure it gives 1 and leaves the clipboard alone.
int ClipboardEmfPut(const std::string& emf, Hgdi picture) {
  detail::EnsureApp();
  const detail::GdiObject* o = detail::ObjectFind(picture);
  if (o == nullptr || !o->picture || emf.empty()) return 1;
  QImage img(o->pictureBounds.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and the picture need not cover them all.
  img.fill(Qt::white);
  {
    QPainter p(&img);
    // Moves the top left of the bounds to pixel (0,0): bounds starting at (-20,10) shift the
    // drawing by (20,-10).
    p.translate(-o->pictureBounds.topLeft());
    p.drawPicture(0, 0, *o->picture);
  }
  auto* data = new QMimeData;
  data->setData("image/x-emf", QByteArray(emf.data(), static_cast<qsizetype>(emf.size())));
  data->setImageData(img);
  // The clipboard takes ownership of `data`, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  return 0;
}

std::string ClipboardEmfGet() {
  detail::EnsureApp();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasFormat("image/x-emf")) return {};
  const QByteArray bytes = data->data("image/x-emf");
  // The explicit length keeps the zero bytes that fill much of an EMF.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace platform::ui
