// Device contexts and drawing objects: the tables of contexts, pens, brushes,
// bitmaps and regions; the window, memory, printer (PDF), metafile and
// recording contexts; modes; lines and shapes with the raster operations.
// Text and fonts are in gdi_text.cpp, block copies and pictures in
// gdi_blit.cpp, one-pixel solid lines on pixel surfaces in gdi_lines.cpp.
//
// XOR and NOT are done pixel by pixel on the back buffer: the shape is
// rendered into a coverage mask and each covered pixel is changed exactly
// once, so drawing the same shape twice restores the buffer bit for bit.
#include <QFileInfo>
#include <QPageSize>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/qt/gdi_private.h"
#include "platform/qt/gdi_segment.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"
#include "platform/ui/record.h"

namespace platform::ui {
namespace detail {
namespace {

// Both tables own their records through unique_ptr, so a raw GdiObject* or DcRec* stays good while
// other entries come and go, and dies only when its own entry is erased. The look-up caches below
// rest on that.
struct GdiState {
  std::map<Hgdi, std::unique_ptr<GdiObject>> objects;
  std::map<Hdc, std::unique_ptr<DcRec>> dcs;
  // GdiReset does not rewind this counter or nextDc, so a handle kept from before a reset cannot
  // name a newer object.
  Hgdi nextObject = 100;  // below: stock objects
  Hdc nextDc = 1;
  bool stockMade = false;
  bool logOn = false;
  // Calls from different contexts are mixed here in drawing order; the dc field of a record tells
  // them apart, and RecordingTake sorts by it.
  std::vector<DrawRecord> log;
};
GdiState& GS() {
  // Never destroyed: the exit hook's UiShutdown empties it, and it may run
  // after the destructors of statics made later than the hook.
  static GdiState& s = *new GdiState;
  return s;
}

// Goes up when a context, an object or a window's target may have changed or vanished. A resolved
// target kept from a lower value has to be looked up again. The count starts at 1, so a kept 0
// reads as out of date.
uint64_t gDrawTargetsEpoch = 1;

// The last context and objects found, by handle: a redraw asks for the same
// context and pen thousands of times in a row, and each look-up walks the
// tables. Handles are never given out again, so a kept entry only goes
// stale when its record is erased (ObjectDelete, DcRemove, GdiReset), which
// empties these.
struct FoundDc {
  Hdc id = 0;
  DcRec* dc = nullptr;
};
FoundDc gFoundDc;
struct FoundObject {
  Hgdi id = 0;
  GdiObject* object = nullptr;
};
// The object cache has one slot for each remainder of the handle: 100 and 108 both fall into slot
// 4 and push each other out, while neighbouring handles live side by side.
constexpr size_t kFoundObjects = 8;
FoundObject gFoundObjects[kFoundObjects];

// Clears both caches whole instead of hunting for the one stale entry. It has to follow an erase
// from either table before the next look-up, or ObjectFind and DcFind would hand out a freed
// record.
void FoundForget() {
  gFoundDc = FoundDc{};
  for (FoundObject& f : gFoundObjects) f = FoundObject{};
}

constexpr Hgdi kStockBase = 1;  // StockObject values follow in order

// Makes the stock objects on first use, and again after GdiReset has cleared the flag; they come
// back under the same handles because those are computed from the enumerators.
void StockEnsure() {
  GdiState& s = GS();
  if (s.stockMade) return;
  s.stockMade = true;
  // The object is taken by value, so one local can be changed a little and added again without
  // touching the entries already stored.
  auto add = [&](StockObject which, GdiObject o) {
    o.stock = true;
    s.objects[kStockBase + static_cast<Hgdi>(which)] = std::make_unique<GdiObject>(std::move(o));
  };
  GdiObject b;
  b.kind = ObjKind::Brush;
  b.colour = Rgb(0, 0, 0);
  add(StockObject::BlackBrush, b);
  b.colour = Rgb(255, 255, 255);
  add(StockObject::WhiteBrush, b);
  // The white colour set before stays in this copy, so a record made with the null brush carries
  // white along with brushNull set.
  b.nullBrush = true;
  add(StockObject::NullBrush, b);
  GdiObject p;
  p.kind = ObjKind::Pen;
  p.colour = Rgb(0, 0, 0);
  add(StockObject::BlackPen, p);
  p.colour = Rgb(255, 255, 255);
  add(StockObject::WhitePen, p);
  p.penStyle = PenStyle::Null;
  add(StockObject::NullPen, p);
  GdiObject f;
  f.kind = ObjKind::Font;
  f.fontSpec.height = 16;
  f.fontSpec.face = "MS Gothic";
  add(StockObject::SystemFont, f);
}

// Gives the context its handle, selects the stock pen, brush and font, and moves it into the
// table. The bitmap slot is not touched here: a memory context gets its drawing surface later,
// through ObjectSelect.
Hdc DcAdd(std::unique_ptr<DcRec> dc) {
  StockEnsure();
  GdiState& s = GS();
  const Hdc id = s.nextDc++;
  dc->id = id;
  dc->pen = kStockBase + static_cast<Hgdi>(StockObject::BlackPen);
  dc->brush = kStockBase + static_cast<Hgdi>(StockObject::WhiteBrush);
  dc->font = kStockBase + static_cast<Hgdi>(StockObject::SystemFont);
  // Counted here so that the Unselect calls in DcRemove balance. The result of ObjectFind is used
  // unchecked, which holds because StockEnsure has run above.
  for (Hgdi h : {dc->pen, dc->brush, dc->font}) ObjectFind(h)->selectedCount++;
  s.dcs[id] = std::move(dc);
  return id;
}

// Accepts a handle that names nothing, such as the bitmap slot of a context without a bitmap, and
// does not let the count fall below zero.
void Unselect(Hgdi h) {
  if (GdiObject* o = ObjectFind(h); o != nullptr && o->selectedCount > 0) o->selectedCount--;
}

// Lets go of the selected objects, then detaches the painters last used by this context, and
// erases the record at the end, because the steps before still read it through a reference.
void DcRemove(Hdc id) {
  GdiState& s = GS();
  auto it = s.dcs.find(id);
  if (it == s.dcs.end()) return;
  DcRec& dc = *it->second;
  for (Hgdi h : {dc.pen, dc.brush, dc.font, dc.bitmap}) Unselect(h);
  // A surface's painter may carry this context's clip: let the next user set its own.
  for (auto& [oid, o] : s.objects) {
    if (o->surface && o->surface->painterDc == id) o->surface->painterDc = 0;
  }
  // A window's back buffer hangs on the window record and not in the object table, so the loop
  // above does not reach it. Zero works as "nobody" because context handles start at 1.
  if (WindowRec* w = WindowFind(dc.hwnd); w != nullptr && w->buffer && w->buffer->painterDc == id) {
    w->buffer->painterDc = 0;
  }
  // From here on dc refers to a destroyed record, along with the painters and the PDF writer it
  // owned.
  s.dcs.erase(it);
  FoundForget();
  DrawTargetsChanged();
}

// The painter of a surface, set up for this context (clip region).
QPainter* SurfacePainter(DcRec& dc, Surface& s) {
  QPainter* p = s.Painter();
  // The clip is set again only when another context used the surface last or this one's serial has
  // moved on, so a run of lines from one context costs two comparisons per call.
  if (s.painterDc != dc.id || s.painterSerial != dc.serial) {
    if (dc.hasClip) {
      p->setClipRegion(dc.clip);
    } else {
      p->setClipping(false);
    }
    s.painterDc = dc.id;
    s.painterSerial = dc.serial;
  }
  return p;
}

// Works on one 32-bit pixel and forces the top byte to FF in each case. XOR with white turns
// FF00FF00 into FFFF00FF, and a second pass gives FF00FF00 back. Operations without a case of
// their own act as a plain copy.
inline QRgb ApplyRop(QRgb dst, Rop2 rop, QRgb colour) {
  switch (rop) {
    case Rop2::XorPen: return (dst ^ (colour & 0x00FFFFFFu)) | 0xFF000000u;
    case Rop2::Not: return ~dst | 0xFF000000u;
    case Rop2::Black: return 0xFF000000u;
    case Rop2::White: return 0xFFFFFFFFu;
    default: return colour | 0xFF000000u;
  }
}

// Calls the shape once for the outline and once for the fill, each into its own mask, then applies
// the operation in a single pass over the surface. The shape must therefore draw with the pen and
// brush it finds on the painter, and must bear being called twice.
void RopDraw(DcRec& dc, Surface& s, const QRect& bounds, const QPen& pen, const QBrush& brush,
             const std::function<void(QPainter&)>& shape) {
  // Room for the pen's thickness around the geometry: a one-pixel pen, whose width may be stored
  // as 0, gets 3 pixels on each side, a pen of width 5 gets 7.
  const int margin = std::max(pen.width(), 1) + 2;
  QRect r =
      bounds.normalized().adjusted(-margin, -margin, margin, margin).intersected(s.image.rect());
  // This only shrinks the work area to the clip's extent; the exact outline of the clip is
  // honoured inside the masks. The cut to the image rectangle above is what keeps the raw row
  // pointers below in range.
  if (dc.hasClip) r = r.intersected(dc.clip.boundingRect());
  if (r.isEmpty()) return;
  auto render = [&](bool penPass) {
    QImage mask(r.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(0);
    QPainter mp(&mask);
    // Moves surface coordinates into the mask: with r starting at (10,20), pixel (12,25) lands on
    // (2,5). It comes before the clip is set, since the clip region is given in surface
    // coordinates and has to move too.
    mp.translate(-r.topLeft());
    if (dc.hasClip) mp.setClipRegion(dc.clip);
    if (penPass) {
      // The mask colour never reaches the surface; it only has to be non-zero where the pen covers
      // a pixel. Width, dashes and caps are kept from the real pen.
      QPen white = pen;
      white.setColor(Qt::white);
      mp.setPen(white);
      mp.setBrush(Qt::NoBrush);
    } else {
      mp.setPen(Qt::NoPen);
      mp.setBrush(Qt::white);
    }
    shape(mp);
    // The painter is finished before the image is handed back, so the mask is not returned while
    // still being painted on.
    mp.end();
    return mask;
  };
  const bool hasPen = pen.style() != Qt::NoPen;
  const bool hasBrush = brush.style() != Qt::NoBrush;
  QImage penMask = hasPen ? render(true) : QImage();
  QImage brushMask = hasBrush ? render(false) : QImage();
  const QRgb penColour = pen.color().rgb();
  const QRgb brushColour = brush.color().rgb();
  for (int y = 0; y < r.height(); ++y) {
    // The row pointer starts at the left edge of r, so the same x indexes the surface and both
    // masks.
    auto* dst = reinterpret_cast<QRgb*>(s.image.scanLine(r.top() + y)) + r.left();
    const auto* pm = hasPen ? reinterpret_cast<const QRgb*>(penMask.constScanLine(y)) : nullptr;
    const auto* bm = hasBrush ? reinterpret_cast<const QRgb*>(brushMask.constScanLine(y)) : nullptr;
    for (int x = 0; x < r.width(); ++x) {
      // The outline wins where it overlaps the fill. Applying both there would XOR the pixel with
      // two colours.
      if (pm != nullptr && pm[x] != 0) {
        dst[x] = ApplyRop(dst[x], dc.rop, penColour);
      } else if (bm != nullptr && bm[x] != 0) {
        dst[x] = ApplyRop(dst[x], dc.rop, brushColour);
      }
    }
  }
  s.dirty = true;
}

// Needs at least one point, as it reads pts[0] first. The corners are inclusive: the points (2,3)
// and (7,9) give a rectangle 6 wide and 7 high.
QRect BoundsOf(const Point* pts, int n) {
  int l = pts[0].x, r = pts[0].x, t = pts[0].y, b = pts[0].y;
  for (int i = 1; i < n; ++i) {
    l = std::min(l, pts[i].x);
    r = std::max(r, pts[i].x);
    t = std::min(t, pts[i].y);
    b = std::max(b, pts[i].y);
  }
  return QRect(QPoint(l, t), QPoint(r, b));
}

QPolygon PolygonOf(const Point* pts, int n) {
  QPolygon poly(n);
  for (int i = 0; i < n; ++i) poly[i] = QPoint(pts[i].x, pts[i].y);
  return poly;
}

// Returns degrees between -180 and 180. Around the centre (10,10), the point (20,10) gives 0 and
// the point (10,0), straight above, gives 90.
double AngleDeg(double cx, double cy, int x, int y) {
  // Screen y grows downwards; angles count counter-clockwise on screen.
  return std::atan2(-(y - cy), x - cx) * 180.0 / M_PI;
}

}  // namespace

// Serves the long-lived painters of printer and metafile contexts. Such a painter belongs to one
// context, so comparing the clip last set with the present one is enough, and no context handle is
// needed as on shared surfaces.
void PainterClip(DcRec& dc, QPainter& p) {
  if (dc.painterClipSet && dc.painterHasClip == dc.hasClip &&
      (!dc.hasClip || dc.painterClip == dc.clip))
    return;
  if (dc.hasClip) {
    p.setClipRegion(dc.clip);
  } else {
    p.setClipping(false);
  }
  // These three fields must mirror what the painter has now. Clearing painterClipSet alone is
  // enough to force the clip to be set on the next call.
  dc.painterClipSet = true;
  dc.painterHasClip = dc.hasClip;
  dc.painterClip = dc.clip;
}

// Forgetting the user along with the painter makes SurfacePainter set the clip on the next
// painter, which starts with none.
void Surface::PainterEnd() {
  painter.reset();
  painterDc = 0;
}

// The painter is made on first use and kept between drawing calls, since opening one for each line
// would be costly. It points at the image member, so the surface has to outlive it.
QPainter* Surface::Painter() {
  if (!painter) {
    painter = std::make_unique<QPainter>(&image);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, false);
    painterDc = 0;
  }
  return painter.get();
}

// For code that has changed the clip on the shared painter itself: the next SurfacePainter call
// then sets it up anew. Null is accepted.
void PainterInvalidate(Surface* s) {
  if (s != nullptr) s->painterDc = 0;
}

GdiObject* ObjectFind(Hgdi h) {
  FoundObject& found = gFoundObjects[static_cast<size_t>(h) % kFoundObjects];
  // The null test matters for handle 0: an empty slot also has id 0 and would otherwise count as a
  // hit.
  if (found.id == h && found.object != nullptr) return found.object;
  StockEnsure();
  auto& objects = GS().objects;
  auto it = objects.find(h);
  // A miss is not stored, so it leaves the slot's earlier entry in place.
  if (it == objects.end()) return nullptr;
  found = FoundObject{h, it->second.get()};
  return found.object;
}

uint64_t DrawTargetsEpoch() { return gDrawTargetsEpoch; }
void DrawTargetsChanged() { ++gDrawTargetsEpoch; }

// Takes the object over and returns its new handle. The caches need no clearing here: the handle
// is new, and adding to the map moves no other record.
Hgdi ObjectAdd(GdiObject obj) {
  StockEnsure();
  GdiState& s = GS();
  const Hgdi id = s.nextObject++;
  s.objects[id] = std::make_unique<GdiObject>(std::move(obj));
  return id;
}

// The pointer is good until the context is removed or GdiReset runs; callers that remove the
// context must not touch it afterwards.
DcRec* DcFind(Hdc dc) {
  if (gFoundDc.id == dc && gFoundDc.dc != nullptr) return gFoundDc.dc;
  auto& dcs = GS().dcs;
  auto it = dcs.find(dc);
  if (it == dcs.end()) return nullptr;
  gFoundDc = FoundDc{dc, it->second.get()};
  return gFoundDc.dc;
}

bool DrawLogging() { return GS().logOn; }

// Drops contexts, objects and the log, and switches logging off. Stock objects are not rebuilt
// here but on the next look-up, which is why stockMade is cleared together with the table.
void GdiReset() {
  FontCacheClear();
  GdiState& s = GS();
  s.dcs.clear();
  s.objects.clear();
  s.stockMade = false;
  s.logOn = false;
  s.log.clear();
  FoundForget();
  DrawTargetsChanged();
}

// Window contexts on this window stay in the table with their window handle zeroed, so the program
// can still release them through WindowDcRelease.
void GdiWindowGone(Hwnd hwnd) {
  DrawTargetsChanged();
  for (auto& [id, dc] : GS().dcs) {
    if (dc->kind == DcKind::Window && dc->hwnd == hwnd) dc->hwnd = 0;
  }
}

// Works out afresh where a context draws now, as the window buffer, the selected bitmap or the
// open page may differ from the last call. At most one of surface and painter is set. With
// neither, as for a recording context or a memory context without a bitmap, drawing has no effect.
Target TargetOf(DcRec& dc) {
  Target t;
  switch (dc.kind) {
    case DcKind::Window:
      if (WindowRec* w = WindowFind(dc.hwnd); w != nullptr && w->buffer)
        t.surface = w->buffer.get();
      break;
    case DcKind::Memory:
      if (GdiObject* b = ObjectFind(dc.bitmap); b != nullptr && b->surface) {
        t.surface = b->surface.get();
        t.mono = b->surface->mono;
      }
      break;
    case DcKind::Printer:
      // Between PrinterPageEnd and the next PrinterPageStart the painter still exists, but it is
      // withheld, so nothing is added to a finished page.
      if (dc.pageOpen) t.painter = dc.pdfPainter.get();
      break;
    // Picture contexts made by PictureDcCreate come this way too: although they own an image, they
    // are drawn through their translated painter and not as a surface.
    case DcKind::Metafile: t.painter = dc.picPainter.get(); break;
    case DcKind::Recording: break;
  }
  return t;
}

bool RecordWanted(const DcRec& dc) {
  // A metafile context keeps its calls too: they become its enhanced
  // metafile (metafile_emf.h), while the painter draws them as well.
  return dc.kind == DcKind::Recording || (dc.kind == DcKind::Metafile && !dc.direct) || GS().logOn;
}

// Stores the call with a snapshot of the pen, brush and raster operation, so later changes to
// those objects do not alter the record. The result tells the caller what to do next: true means
// the context only records and the call is done, false means go on and draw.
bool RecordCall(DcRec& dc, DrawKind kind, std::vector<Point> points, const std::string& text) {
  const bool recording = dc.kind == DcKind::Recording;
  const bool metafile = dc.kind == DcKind::Metafile && !dc.direct;
  if (!RecordWanted(dc)) return false;
  DrawRecord r;
  r.kind = kind;
  r.dc = dc.id;
  r.points = std::move(points);
  r.rop = dc.rop;
  r.text = text;
  if (const GdiObject* p = ObjectFind(dc.pen)) {
    r.penStyle = p->penStyle;
    r.penWidth = p->penWidth;
    r.penColour = p->colour;
  }
  if (const GdiObject* b = ObjectFind(dc.brush)) {
    r.brushColour = b->colour;
    r.brushNull = b->nullBrush;
  }
  // Text is drawn in the context's text colour, so the record's pen colour field carries that
  // instead of the pen's.
  if (kind == DrawKind::Text) r.penColour = dc.textColor;
  if (recording) {
    dc.records.push_back(std::move(r));
  } else if (metafile) {
    // With logging on, a metafile call goes into both lists. The copy has to be made before the
    // move below empties the record.
    if (GS().logOn) GS().log.push_back(r);
    dc.records.push_back(std::move(r));
  } else {
    GS().log.push_back(std::move(r));
  }
  return recording;
}

QColor MonoColour(ColorRef c, bool mono) {
  if (!mono) return ToQColor(c);
  // A monochrome surface keeps only black and white: light colours are white.
  const int luma = (RgbRed(c) * 299 + RgbGreen(c) * 587 + RgbBlue(c) * 114) / 1000;
  // Green at full strength has a luma of 149 and becomes white, while full red has 76 and becomes
  // black.
  return luma >= 128 ? QColor(Qt::white) : QColor(Qt::black);
}

// Builds the Qt pen once per pen object and surface type and keeps it in the object. The returned
// reference points into that object, so it must not be held past the pen's deletion. An unknown
// pen handle falls back to the null pen.
const QPen& PenOf(const DcRec& dc, bool mono) {
  GdiObject* p = ObjectFind(dc.pen);
  if (p == nullptr) p = ObjectFind(StockObjectGet(StockObject::NullPen));
  // The two variants are kept apart because the monochrome one has its colour reduced to black or
  // white.
  const int m = mono ? 1 : 0;
  if (p->qpenBuilt[m]) return p->qpen[m];
  QPen pen(MonoColour(p->colour, mono));
  if (p->penStyle == PenStyle::Null) {
    pen = QPen(Qt::NoPen);
  } else if (p->penWidth <= 1) {
    // One-pixel lines: the end pixel is left out, as the program's XOR
    // rubber bands expect, and dashes keep the Windows lengths.
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    switch (p->penStyle) {
      // The numbers alternate between drawn and skipped lengths in units of the pen width, here
      // one pixel. DashDot is 9 on, 6 off, 3 on, 6 off, and so repeats after 24 pixels, as do Dash
      // and DashDotDot.
      case PenStyle::Dash: pen.setDashPattern({18, 6}); break;
      case PenStyle::Dot: pen.setDashPattern({3, 3}); break;
      case PenStyle::DashDot: pen.setDashPattern({9, 6, 3, 6}); break;
      case PenStyle::DashDotDot: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
      default: break;
    }
  } else {
    // Wide pens are drawn solid.  Round ends show from 4 pixels on; below
    // that square ends look the same and cost far less.
    pen.setWidth(p->penWidth);
    const bool round = p->penWidth > 3;
    pen.setCapStyle(round ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(round ? Qt::RoundJoin : Qt::MiterJoin);
  }
  p->qpen[m] = pen;
  p->qpenBuilt[m] = true;
  return p->qpen[m];
}

// A null brush and an unknown handle both give a brush that paints nothing, so the shape keeps its
// outline without a fill.
QBrush BrushOf(const DcRec& dc, bool mono) {
  const GdiObject* b = ObjectFind(dc.brush);
  if (b == nullptr || b->nullBrush) return QBrush(Qt::NoBrush);
  return QBrush(MonoColour(b->colour, mono));
}

// The single gate for general drawing. Surfaces under a raster operation other than CopyPen go
// through the masks in RopDraw, other surfaces through their shared painter, and printer or
// metafile contexts through their own painter. The bounds are read only by RopDraw, so plain
// copying may pass an empty rectangle.
void ShapeDrawWith(DcRec& dc, const QRect& bounds, const QPen& pen, const QBrush& brush,
                   const std::function<void(QPainter&)>& shape) {
  // Held until the function returns, so it spans the Qt calls on each branch.
  const VectorUppersCleared cleared;
  Target t = TargetOf(dc);
  if (t.surface != nullptr) {
    if (dc.rop != Rop2::CopyPen) {
      RopDraw(dc, *t.surface, bounds, pen, brush, shape);
      return;
    }
    QPainter* p = SurfacePainter(dc, *t.surface);
    p->setPen(pen);
    p->setBrush(brush);
    shape(*p);
    // A surface drawn on has to be marked here; the painter branch below has no such flag to keep.
    t.surface->dirty = true;
  } else if (t.painter != nullptr) {
    PainterClip(dc, *t.painter);
    t.painter->setPen(pen);
    t.painter->setBrush(brush);
    shape(*t.painter);
  }
}

// Asks for the target first because the pen and brush colours depend on whether the surface is
// monochrome. An unfilled shape gets an empty brush, which also spares RopDraw the second mask.
void ShapeDraw(DcRec& dc, const QRect& bounds, bool filled,
               const std::function<void(QPainter&)>& shape) {
  const bool mono = TargetOf(dc).mono;
  ShapeDrawWith(dc, bounds, PenOf(dc, mono), filled ? BrushOf(dc, mono) : QBrush(Qt::NoBrush),
                shape);
}

}  // namespace detail

using namespace detail;

// ---- Contexts ----

Hdc WindowDcGet(Hwnd hwnd) {
  if (WindowFind(hwnd) == nullptr) return 0;
  auto dc = std::make_unique<DcRec>();
  dc->kind = DcKind::Window;
  dc->hwnd = hwnd;
  // Counts the contexts still out on this window; WindowDcRelease takes one off again.
  WindowFind(hwnd)->dcCount++;
  return DcAdd(std::move(dc));
}

// Returns 0 on success and 1 when the handle is unknown or not a window context. The context is
// removed even if the window no longer exists; then there is merely no count to lower.
int WindowDcRelease(Hwnd hwnd, Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind != DcKind::Window) return 1;
  if (WindowRec* w = WindowFind(hwnd); w != nullptr && w->dcCount > 0) w->dcCount--;
  DcRemove(dc);
  return 0;
}

// The context passed in is not used. The new one reports an empty size and draws nowhere until a
// bitmap is selected into it.
Hdc MemoryDcCreate(Hdc) {
  auto dc = std::make_unique<DcRec>();
  dc->kind = DcKind::Memory;
  return DcAdd(std::move(dc));
}

// Such a context has no drawing target. The size is kept just to answer DeviceCapsGet and
// ClipBoxGet.
Hdc RecordingDcCreate(int width, int height) {
  auto dc = std::make_unique<DcRec>();
  dc->kind = DcKind::Recording;
  dc->size = Size{width, height};
  return DcAdd(std::move(dc));
}

// Window contexts are refused, as they must go through WindowDcRelease to keep the window's count
// right.
int DcDelete(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind == DcKind::Window) return 1;
  // A painter still present means the document was not ended, so it is abandoned and its file
  // removed. After PrinterDocEnd the painter is gone and the finished file stays.
  if (d->kind == DcKind::Printer && d->pdfPainter) PrinterDocAbort(dc);
  if (d->kind == DcKind::Metafile && d->picPainter) d->picPainter->end();
  DcRemove(dc);
  return 0;
}

namespace {

// Accepts sides from 1 to 32767 and returns 0 for other sizes or when Qt cannot allocate the
// image.
Hgdi ColourBitmapMake(int width, int height, bool black) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  GdiObject o;
  o.kind = ObjKind::Bitmap;
  o.surface = std::make_shared<Surface>();
  o.surface->image = QImage(width, height, QImage::Format_RGB32);
  if (o.surface->image.isNull()) return 0;
  // Without the fill the pixels hold whatever was in memory, so users of BitmapCreateUnset have to
  // write the whole bitmap before showing it.
  if (black) o.surface->image.fill(0xFF000000u);
  VectorUppersClear();
  return ObjectAdd(std::move(o));
}

}  // namespace

Hgdi BitmapCreate(int width, int height) { return ColourBitmapMake(width, height, true); }

Hgdi BitmapCreateUnset(int width, int height) { return ColourBitmapMake(width, height, false); }

// Makes a bitmap directly on the caller's memory, without a copy. The buffer must stay allocated
// as long as the bitmap's image lives, and its rows must follow each other without gaps, so 100
// pixels of width take 400 bytes per row.
Hgdi BitmapOverPixels(unsigned char* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  GdiObject o;
  o.kind = ObjKind::Bitmap;
  o.surface = std::make_shared<Surface>();
  o.surface->image =
      QImage(pixels, width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
  if (o.surface->image.isNull()) return 0;
  VectorUppersClear();
  return ObjectAdd(std::move(o));
}

// The pixels are stored as in a colour bitmap; the flag just makes drawing reduce its colours to
// black and white. If creation failed, the handle is 0, nothing is found and 0 is returned.
Hgdi MonoBitmapCreate(int width, int height) {
  const Hgdi h = BitmapCreate(width, height);
  if (GdiObject* o = ObjectFind(h)) o->surface->mono = true;
  // The flag is set after the bitmap was added and changes what TargetOf reports for it, hence the
  // new epoch.
  DrawTargetsChanged();
  return h;
}

// An unknown handle or an object without pixels gives an empty size; DeviceCapsGet relies on this
// for a memory context with no bitmap.
Size BitmapSize(Hgdi bitmap) {
  GdiObject* o = ObjectFind(bitmap);
  if (o == nullptr || !o->surface) return Size{};
  return Size{o->surface->image.width(), o->surface->image.height()};
}

// Prepares the PDF writer but starts no page. The layout and resolution are set before
// PrinterPageStart opens a painter on the writer, so they hold from the first page on. Unusable
// sizes, an empty path or a resolution outside 10 to 2400 give 0.
Hdc PrinterDcCreate(const PrintJob& job) {
  if (job.pdfPath.empty() || job.pageWidthMm <= 0 || job.pageHeightMm <= 0 || job.dpi < 10 ||
      job.dpi > 2400)
    return 0;
  EnsureApp();
  auto dc = std::make_unique<DcRec>();
  dc->kind = DcKind::Printer;
  dc->pdfPath = job.pdfPath;
  dc->pdf = std::make_unique<QPdfWriter>(QString::fromStdString(job.pdfPath));
  dc->pdf->setTitle(FromCp932(job.title));
  dc->pdf->setResolution(job.dpi);
  dc->pdf->setPageSize(QPageSize(QSizeF(job.pageWidthMm, job.pageHeightMm), QPageSize::Millimeter));
  dc->pdf->setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  dc->pdf->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  return DcAdd(std::move(dc));
}

// The first page opens the painter, which starts the document; later pages ask the writer for a
// new page under the same painter. A page that is still open has to be ended first, otherwise the
// call returns 1.
int PrinterPageStart(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind != DcKind::Printer || d->pageOpen) return 1;
  if (!d->pdfPainter) {
    d->pdfPainter = std::make_unique<QPainter>();
    if (!d->pdfPainter->begin(d->pdf.get())) {
      // Dropping the painter leaves the context as if no page had been started, so PrinterDocEnd
      // will not take the document for a printed one.
      d->pdfPainter.reset();
      return 1;
    }
    d->pdfPainter->setRenderHint(QPainter::Antialiasing, false);
  } else if (!d->pdf->newPage()) {
    return 1;
  }
  d->pageOpen = true;
  d->pages++;
  d->painterClipSet = false;  // a new page starts without the old page's state
  return 0;
}

int PrinterPageEnd(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind != DcKind::Printer || !d->pageOpen) return 1;
  // Just closes the page to drawing. The writer's next page is made by PrinterPageStart, so ending
  // the last page adds no blank one.
  d->pageOpen = false;
  return 0;
}

// Finishes the document and reports 0 only if the painter closed properly and a non-empty file
// exists. The context itself remains until DcDelete.
int PrinterDocEnd(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind != DcKind::Printer) return 1;
  d->pageOpen = false;
  if (!d->pdfPainter) {
    // No page: nothing was printed, and no empty file is left behind.
    d->pdf.reset();
    std::remove(d->pdfPath.c_str());
    return 1;
  }
  const bool ended = d->pdfPainter->end();
  // The painter goes before the writer it paints on, and both go before the file is measured.
  d->pdfPainter.reset();
  d->pdf.reset();
  const QFileInfo info(QString::fromStdString(d->pdfPath));
  return ended && info.exists() && info.size() > 0 ? 0 : 1;
}

int PrinterDocAbort(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind != DcKind::Printer) return 1;
  if (d->pdfPainter) d->pdfPainter->end();
  // Painter and writer are closed before the file is removed, since a file still held open cannot
  // be deleted on some systems.
  d->pdfPainter.reset();
  d->pdf.reset();
  d->pageOpen = false;
  std::remove(d->pdfPath.c_str());
  return 0;
}

// Drawing is taken down by a painter into a QPicture. An empty or inverted rectangle is widened to
// at least one pixel on each side.
Hdc MetafileDcCreate(const Rect& bounds) {
  EnsureApp();
  auto dc = std::make_unique<DcRec>();
  dc->kind = DcKind::Metafile;
  dc->picture = std::make_shared<QPicture>();
  dc->bounds =
      QRect(bounds.left, bounds.top, std::max(bounds.Width(), 1), std::max(bounds.Height(), 1));
  dc->picPainter = std::make_unique<QPainter>(dc->picture.get());
  dc->picPainter->setRenderHint(QPainter::Antialiasing, false);
  return DcAdd(std::move(dc));
}

// Turns the recorded drawing into a picture object and ends the context. Contexts that paint
// straight into an image are refused; those belong to PictureDcClose.
Hgdi MetafileClose(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind != DcKind::Metafile || d->direct) return 0;
  // Ending the painter completes the picture's data, so it has to happen before the picture is
  // passed on.
  d->picPainter->end();
  d->picPainter.reset();
  GdiObject o;
  o.kind = ObjKind::Picture;
  o.picture = d->picture;
  o.pictureBounds = d->bounds;
  // The record behind d is destroyed here together with the calls it kept, so the picture and
  // bounds are taken out beforehand.
  DcRemove(dc);
  return ObjectAdd(std::move(o));
}

namespace {

// The pixels of the last picture given back, kept for the next picture
// context: an export draws its pictures one after the other, each some
// hundred kilobytes, and a fresh allocation of that size is pages the
// system maps, faults in and takes back every time. Only one is kept, and
// none larger than kSpareMax, so a large picture does not stay in memory.
// Plain data, never destroyed: an image may be let go as the program exits.
struct SparePixels {
  // Points to the start of the block, where the header lies, and not to the first pixel.
  uchar* bytes;
  // The full size of the block, header included, so it compares directly with the need worked out
  // in PictureImageMake.
  size_t capacity;
};
constexpr size_t kSpareMax = size_t{16} << 20;
SparePixels& Spare() {
  static SparePixels spare{nullptr, 0};
  return spare;
}

// The image's cleanup: its pixels become the spare (the larger of the two
// is kept).
void PixelsGiveBack(void* info) {
  // The pointer given to Qt as cleanup data is the block itself, whose first size_t holds the
  // capacity written when the image was made.
  auto* block = static_cast<size_t*>(info);
  const size_t capacity = block[0];
  SparePixels& spare = Spare();
  // A block no larger than the one kept is freed: with 300 KB in store, one of 200 KB goes, while
  // one of 500 KB takes its place.
  if (capacity > kSpareMax || capacity <= spare.capacity) {
    std::free(block);
    return;
  }
  std::free(spare.bytes);
  spare.bytes = reinterpret_cast<uchar*>(block);
  spare.capacity = capacity;
}

// A white RGB32 image of the size whose pixels are the spare when it is
// large enough, else a new block; a null image when memory runs out. The
// block's first bytes keep its capacity (the pixels follow, aligned).
QImage PictureImageMake(const QSize& size) {
  // Far more than the one size_t stored there; the round size keeps the pixels aligned behind it.
  constexpr size_t kHeader = 64;
  const size_t line = static_cast<size_t>(size.width()) * 4;
  // For 100 by 50 pixels a row takes 400 bytes and the whole block 64 + 20000 = 20064.
  const size_t need = kHeader + line * static_cast<size_t>(size.height());
  SparePixels& spare = Spare();
  uchar* block = nullptr;
  size_t capacity = need;
  if (spare.bytes != nullptr && spare.capacity >= need) {
    block = spare.bytes;
    // The block's true capacity is carried on instead of the present need. Otherwise a large block
    // used once for a small picture would be remembered as small.
    capacity = spare.capacity;
    // The spare is taken out of store while in use, so a second picture made meanwhile gets its
    // own block and not the same pixels.
    spare.bytes = nullptr;
    spare.capacity = 0;
  } else {
    block = static_cast<uchar*>(std::malloc(need));
    if (block == nullptr) return QImage();
  }
  reinterpret_cast<size_t*>(block)[0] = capacity;
  // Qt calls PixelsGiveBack when the last image sharing these pixels goes, which may be long after
  // the context is closed.
  QImage image(block + kHeader, size.width(), size.height(), static_cast<qsizetype>(line),
               QImage::Format_RGB32, PixelsGiveBack, block);
  if (image.isNull()) {
    // A null image has not taken the block over, so its cleanup will not run and the block is
    // freed here.
    std::free(block);
    return QImage();
  }
  return image;
}

}  // namespace

// Draws straight into an image where MetafileDcCreate would take down a QPicture first. The
// context still counts as a metafile kind; the direct member tells the two apart throughout.
Hdc PictureDcCreate(const Rect& bounds) {
  EnsureApp();
  const QRect r(bounds.left, bounds.top, std::max(bounds.Width(), 1), std::max(bounds.Height(), 1));
  if (r.width() > 32767 || r.height() > 32767) return 0;
  auto surface = std::make_shared<Surface>();
  // A reused block still shows the picture drawn in it before, so the white fill has to come ahead
  // of the drawing.
  surface->image = PictureImageMake(r.size());
  if (surface->image.isNull()) return 0;
  // As a metafile is played into a picture: on white, the bounds' corner at
  // the origin, a painter with its usual settings.
  surface->image.fill(Qt::white);
  VectorUppersClear();
  auto dc = std::make_unique<DcRec>();
  dc->kind = DcKind::Metafile;
  dc->bounds = r;
  // The surface goes to its final owner before the painter is made. It lives on the heap, so the
  // painter's pointer to the image holds when the context record is moved into the table.
  dc->direct = std::move(surface);
  dc->picPainter = std::make_unique<QPainter>(&dc->direct->image);
  // With bounds starting at (100,50), a point drawn there lands on pixel (0,0) of the image.
  dc->picPainter->translate(-r.topLeft());
  dc->picPainter->setRenderHint(QPainter::Antialiasing, false);
  return DcAdd(std::move(dc));
}

// Hands the finished image over as a bitmap object, without copying the pixels. The painter is
// ended first, and the surface is moved out before DcRemove destroys the record.
Hgdi PictureDcClose(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || d->kind != DcKind::Metafile || !d->direct) return 0;
  d->picPainter->end();
  d->picPainter.reset();
  GdiObject o;
  o.kind = ObjKind::Bitmap;
  o.surface = std::move(d->direct);
  DcRemove(dc);
  return ObjectAdd(std::move(o));
}

DeviceCaps DeviceCapsGet(Hdc dc) {
  DeviceCaps caps;
  DcRec* d = DcFind(dc);
  if (d == nullptr) return caps;
  switch (d->kind) {
    case DcKind::Window: {
      // The size is that of the client area, whatever the size of the back buffer.
      const Rect r = WindowClientRect(d->hwnd);
      caps.width = r.Width();
      caps.height = r.Height();
      break;
    }
    case DcKind::Memory: {
      const Size s = BitmapSize(d->bitmap);
      caps.width = s.cx;
      caps.height = s.cy;
      break;
    }
    case DcKind::Printer:
      // The writer is gone once the document is ended or aborted; the default values are then
      // returned.
      if (d->pdf) {
        caps.width = d->pdf->width();
        caps.height = d->pdf->height();
        caps.dpiX = caps.dpiY = d->pdf->resolution();
      }
      break;
    case DcKind::Metafile:
      caps.width = d->bounds.width();
      caps.height = d->bounds.height();
      break;
    case DcKind::Recording:
      caps.width = d->size.cx;
      caps.height = d->size.cy;
      break;
  }
  return caps;
}

// ---- Objects ----

Hgdi PenCreate(PenStyle style, int width, ColorRef colour) {
  GdiObject o;
  o.kind = ObjKind::Pen;
  const int s = static_cast<int>(style);
  // A style outside the known range is drawn as a solid line and not refused. Widths 0 and 1 both
  // end up as one-pixel lines in PenOf.
  o.penStyle = (s < 0 || s > 5) ? PenStyle::Solid : style;
  o.penWidth = std::clamp(width, 0, 1000);
  o.colour = colour & 0xFFFFFF;
  return ObjectAdd(std::move(o));
}

Hgdi BrushCreate(ColorRef colour) {
  GdiObject o;
  o.kind = ObjKind::Brush;
  o.colour = colour & 0xFFFFFF;
  return ObjectAdd(std::move(o));
}

Hgdi StockObjectGet(StockObject which) {
  StockEnsure();
  return kStockBase + static_cast<Hgdi>(which);
}

// Puts the object into the slot for its kind and returns the handle that was there, so the caller
// can select it again later. A result of 0 means failure, except for regions, which have no
// previous handle to give.
Hgdi ObjectSelect(Hdc dc, Hgdi object) {
  DcRec* d = DcFind(dc);
  GdiObject* o = ObjectFind(object);
  if (d == nullptr || o == nullptr) return 0;
  Hgdi* slot = nullptr;
  switch (o->kind) {
    case ObjKind::Pen: slot = &d->pen; break;
    case ObjKind::Brush: slot = &d->brush; break;
    case ObjKind::Font: slot = &d->font; break;
    case ObjKind::Bitmap:
      // Other kinds of context have a fixed target, so a bitmap cannot be selected into them.
      if (d->kind != DcKind::Memory) return 0;
      slot = &d->bitmap;
      break;
    // The region is copied into the context's clip and not counted as selected, so it may be
    // deleted straight afterwards.
    case ObjKind::Region: ClipRegionSelect(dc, object); return 0;
    case ObjKind::Picture: return 0;
  }
  const Hgdi old = *slot;
  // Selecting the same object again leaves counts and serials alone, so no painter has to be set
  // up anew.
  if (old == object) return old;
  Unselect(old);
  *slot = object;
  o->selectedCount++;
  d->serial++;
  // Changing the bitmap changes where the context draws, which a new pen or brush does not; the
  // clip functions raise this serial too.
  if (slot == &d->bitmap) d->targetSerial++;
  return old;
}

// Returns 1 for an unknown object and for one still selected somewhere, since a context's slot
// would then name nothing. Deleting a stock object reports success and leaves it in place.
int ObjectDelete(Hgdi object) {
  GdiObject* o = ObjectFind(object);
  if (o == nullptr) return 1;
  if (o->stock) return 0;
  if (o->selectedCount > 0) return 1;
  GS().objects.erase(object);
  FoundForget();
  DrawTargetsChanged();
  return 0;
}

// ---- Modes ----

Rop2 Rop2Set(Hdc dc, Rop2 mode) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return Rop2::CopyPen;
  const Rop2 old = d->rop;
  // No serial is raised, because ShapeDrawWith reads the operation from the context on each call.
  d->rop = mode;
  return old;
}

Rop2 Rop2Get(Hdc dc) {
  DcRec* d = DcFind(dc);
  return d == nullptr ? Rop2::CopyPen : d->rop;
}

// The context settings share one pattern: store the new value, answer the
// old one (or the fallback for an unknown context).
template <typename T>
static T DcSettingExchange(Hdc dc, T DcRec::*field, T value, T fallback) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return fallback;
  const T old = d->*field;
  d->*field = value;
  return old;
}

BkMode BkModeSet(Hdc dc, BkMode mode) {
  return DcSettingExchange(dc, &DcRec::bkMode, mode, BkMode::Opaque);
}

ColorRef BkColorSet(Hdc dc, ColorRef colour) {
  // The type is named because the literal 0 would otherwise be deduced as int and clash with the
  // field's type.
  return DcSettingExchange<ColorRef>(dc, &DcRec::bkColor, colour & 0xFFFFFF, 0);
}

ColorRef TextColorSet(Hdc dc, ColorRef colour) {
  return DcSettingExchange<ColorRef>(dc, &DcRec::textColor, colour & 0xFFFFFF, 0);
}

int TextAlignSet(Hdc dc, int align) { return DcSettingExchange(dc, &DcRec::align, align, 0); }

// ---- Lines and shapes ----

Point MoveTo(Hdc dc, int x, int y) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return Point{};
  const Point old = d->pos;
  d->pos = Point{x, y};
  // In an open path the move also starts a new subpath, so the next LineTo does not join on to the
  // earlier figure.
  if (d->pathOpen) d->path.moveTo(x, y);
  return old;
}

int LineTo(Hdc dc, int x, int y) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  const Point from = d->pos;
  // The position moves on before the branches below, so it is right whether the line is drawn,
  // recorded or added to a path.
  d->pos = Point{x, y};
  if (d->pathOpen) {
    d->path.lineTo(x, y);
    return 0;
  }
  // The point list is only made for a context that keeps its calls: a
  // redraw sends tens of thousands of lines.
  if (RecordWanted(*d) && RecordCall(*d, DrawKind::Line, {from, Point{x, y}})) return 0;
  const Point ends[2] = {from, Point{x, y}};
  // The quick routines answer true when they have drawn the line. On false the next one is tried,
  // and ShapeDraw takes what is left.
  if (SolidLinesDraw(*d, ends, 2)) return 0;
  if (const int two = 2; InvertedPolylinesDraw(*d, ends, &two, 1)) return 0;
  // The two corners may be in the wrong order when the line runs left or up; RopDraw normalizes
  // the rectangle before using it.
  ShapeDraw(*d, QRect(QPoint(from.x, from.y), QPoint(x, y)), false,
            [&](QPainter& p) { p.drawLine(from.x, from.y, x, y); });
  return 0;
}

namespace {

// Polyline on a context already found.
int PolylineOn(DcRec* d, const Point* points, int count) {
  // Fewer than two points make no line. Unlike LineTo, this function does not move the current
  // position.
  if (points == nullptr || count < 2) return 1;
  if (d->pathOpen) {
    d->path.moveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) d->path.lineTo(points[i].x, points[i].y);
    return 0;
  }
  if (RecordWanted(*d) &&
      RecordCall(*d, DrawKind::Polyline, std::vector<Point>(points, points + count)))
    return 0;
  if (SolidLinesDraw(*d, points, count)) return 0;
  if (InvertedPolylinesDraw(*d, points, &count, 1)) return 0;
  // A redraw sends many short polylines: the points go through a buffer on
  // the stack, and the extent is only worked out for the raster operations
  // that need it.
  constexpr int kStackPoints = 256;
  QPoint stack[kStackPoints];
  std::vector<QPoint> heap;
  QPoint* q = stack;
  if (count > kStackPoints) {
    heap.resize(static_cast<size_t>(count));
    q = heap.data();
  }
  for (int i = 0; i < count; ++i) q[i] = QPoint(points[i].x, points[i].y);
  const QRect bounds = d->rop != Rop2::CopyPen ? BoundsOf(points, count) : QRect();
  // The points are captured by address, which holds because ShapeDraw runs the shape before it
  // returns.
  ShapeDraw(*d, bounds, false, [&](QPainter& p) { p.drawPolyline(q, count); });
  return 0;
}

}  // namespace

int Polyline(Hdc dc, const Point* points, int count) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  return PolylineOn(d, points, count);
}

// The points of the polylines lie end to end, with counts telling where each one stops. The pen of
// the last polyline stays selected afterwards on the quick and the general path alike.
int PolylinesWithPens(Hdc dc, const Point* points, const int* counts, const Hgdi* pens,
                      int polylines) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || points == nullptr || counts == nullptr || pens == nullptr || polylines < 0)
    return 1;
  // A context that keeps its calls gets each polyline as its own call.
  const bool direct = !RecordWanted(*d);
  for (int i = 0; i < polylines;) {
    if (direct) {
      // Returns how many polylines from the front it has drawn. Of five it may take two; the third
      // is then drawn the general way and the quick routine is tried again on the last two.
      const int drawn = SolidPolylinesWithPensDraw(*d, points, counts + i, pens + i, polylines - i);
      for (int k = 0; k < drawn; ++k) points += counts[i + k];
      i += drawn;
      if (i == polylines) {
        if (d->pen != pens[i - 1]) ObjectSelect(dc, pens[i - 1]);
        break;
      }
    }
    if (d->pen != pens[i]) ObjectSelect(dc, pens[i]);
    PolylineOn(d, points, counts[i]);
    // The points of a polyline too short to draw are still stepped over, while a negative count
    // moves nothing.
    points += std::max(counts[i], 0);
    ++i;
  }
  return 0;
}

// On false the spans are not to be used and the caller has to draw the polylines itself. That is
// the answer while logging is on, because a call turned into spans would leave no record.
bool PolyPolylineSpans(Hdc dc, const Point* points, const int* counts, int polylines,
                       std::vector<PixelSpan>& spans) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || points == nullptr || counts == nullptr || polylines < 0 || GS().logOn)
    return false;
  return SolidPolylineSpans(*d, points, counts, polylines, spans);
}

bool PolyPolylinePixelSpans(Hdc dc, const Point* points, const int* counts, int polylines,
                            std::vector<PixelSpan>& spans) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || points == nullptr || counts == nullptr || polylines < 0 || GS().logOn)
    return false;
  return SolidPolylineSpans(*d, points, counts, polylines, spans, true);
}

bool PolySpansFill(Hdc dc, const PixelSpan* spans, size_t count) {
  DcRec* d = DcFind(dc);
  // A null pointer is accepted for an empty list and refused when spans are announced.
  if (d == nullptr || (spans == nullptr && count > 0) || GS().logOn) return false;
  return SpansDraw(*d, spans, count);
}

// Offers the whole set to the quick routines first and falls back to one Polyline call after the
// other if neither takes it.
int PolyPolyline(Hdc dc, const Point* points, const int* counts, int polylines) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || points == nullptr || counts == nullptr || polylines < 0) return 1;
  // A logged context logs each polyline as its own call.
  if (!GS().logOn && SolidPolylinesDraw(*d, points, counts, polylines)) return 0;
  if (!GS().logOn && InvertedPolylinesDraw(*d, points, counts, polylines)) return 0;
  for (int i = 0; i < polylines; ++i) {
    Polyline(dc, points, counts[i]);
    points += std::max(counts[i], 0);
  }
  return 0;
}

int Polygon(Hdc dc, const Point* points, int count) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || points == nullptr || count < 2) return 1;
  if (d->pathOpen) {
    d->path.moveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) d->path.lineTo(points[i].x, points[i].y);
    // Adds the edge from the last point back to the first.
    d->path.closeSubpath();
    return 0;
  }
  if (RecordCall(*d, DrawKind::Polygon, std::vector<Point>(points, points + count))) return 0;
  const QPolygon poly = PolygonOf(points, count);
  // Filled by the odd-even rule, so the middle of a five-pointed star drawn in one stroke stays
  // empty.
  ShapeDraw(*d, BoundsOf(points, count), true,
            [&](QPainter& p) { p.drawPolygon(poly, Qt::OddEvenFill); });
  return 0;
}

int Rectangle(Hdc dc, int left, int top, int right, int bottom) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (RecordCall(*d, DrawKind::Rectangle, {Point{left, top}, Point{right, bottom}})) return 0;
  // An empty rectangle draws nothing, but it has already been recorded above.
  if (right - left < 1 || bottom - top < 1) return 0;
  // The right and bottom edges are not part of the shape, and Qt's drawRect outlines one pixel
  // more than the width given. For 0,0,10,5 the size passed is 9 by 4, which covers columns 0 to 9
  // and rows 0 to 4.
  const QRect r(left, top, right - left - 1, bottom - top - 1);
  const QRect whole(left, top, right - left, bottom - top);
  ShapeDraw(*d, whole, true, [&](QPainter& p) {
    // A solid rectangle outlined in its own colour covers the same pixels as
    // a plain fill, which the raster engine writes many times faster (a
    // window's background is one).
    const QPen& pen = p.pen();
    const QBrush& brush = p.brush();
    // The tests rule out the cases where outline and fill could differ: dashes, wide pens, two
    // colours, blending, smoothing and scaled or turned painters. In RopDraw's masks either the
    // pen or the brush is missing, so drawRect is used there.
    if (pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 && brush.style() == Qt::SolidPattern &&
        pen.color() == brush.color() && brush.color().alpha() == 255 &&
        p.compositionMode() == QPainter::CompositionMode_SourceOver &&
        !p.testRenderHint(QPainter::Antialiasing) &&
        p.transform().type() <= QTransform::TxTranslate)
      p.fillRect(whole, brush.color());
    else
      p.drawRect(r);
  });
  return 0;
}

int FillRect(Hdc dc, const Rect& rect, Hgdi brush) {
  DcRec* d = DcFind(dc);
  const GdiObject* b = ObjectFind(brush);
  if (d == nullptr || b == nullptr || b->kind != ObjKind::Brush) return 1;
  if (d->kind == DcKind::Recording || d->kind == DcKind::Metafile || GS().logOn) {
    // The record names the brush given, not the selected one.
    const Hgdi selected = d->brush;
    // The slot is changed directly and not through ObjectSelect, so counts and serials stay as
    // they are. It is put back before either way out.
    d->brush = brush;
    const bool only = RecordCall(*d, DrawKind::FillRect,
                                 {Point{rect.left, rect.top}, Point{rect.right, rect.bottom}});
    d->brush = selected;
    if (only) return 0;
  }
  if (b->nullBrush || rect.right <= rect.left || rect.bottom <= rect.top) return 0;
  const Rop2 rop = d->rop;
  d->rop = Rop2::CopyPen;  // a fill ignores the line raster operation
  const QRect r(rect.left, rect.top, rect.Width(), rect.Height());
  const QColor c = MonoColour(b->colour, TargetOf(*d).mono);
  // The shape fills with the colour itself and needs no pen or brush from the painter. That is
  // possible because the operation is CopyPen here, so RopDraw's masks are not involved.
  ShapeDrawWith(*d, r, QPen(Qt::NoPen), QBrush(c), [&](QPainter& p) { p.fillRect(r, c); });
  d->rop = rop;
  return 0;
}

int Ellipse(Hdc dc, int left, int top, int right, int bottom) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (RecordCall(*d, DrawKind::Ellipse, {Point{left, top}, Point{right, bottom}})) return 0;
  if (right - left < 1 || bottom - top < 1) return 0;
  // One pixel less in each direction than the box given, for the same reason as in Rectangle.
  const QRect r(left, top, right - left - 1, bottom - top - 1);
  ShapeDraw(*d, QRect(left, top, right - left, bottom - top), true,
            [&](QPainter& p) { p.drawEllipse(r); });
  return 0;
}

namespace {
// The last two points only give directions from the centre; they need not lie on the ellipse. The
// arc runs counter-clockwise from the first to the second.
int ArcOrPie(Hdc dc, bool pie, int left, int top, int right, int bottom, int xs, int ys, int xe,
             int ye) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (RecordCall(*d, pie ? DrawKind::Pie : DrawKind::Arc,
                 {Point{left, top}, Point{right, bottom}, Point{xs, ys}, Point{xe, ye}})) {
    return 0;
  }
  if (right - left < 1 || bottom - top < 1) return 0;
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  const double a1 = AngleDeg(cx, cy, xs, ys);
  // In a box from 0,0 to 20,20 with start (20,10) and end (10,0) the span is 90. With the points
  // exchanged it is first -90 and becomes 270.
  double span = AngleDeg(cx, cy, xe, ye) - a1;
  while (span <= 0) span += 360.0;  // equal radials: the whole ellipse
  const QRect r(left, top, right - left - 1, bottom - top - 1);
  // Qt counts these angles in sixteenths of a degree, so 90 degrees is passed as 1440.
  const int start16 = static_cast<int>(std::lround(a1 * 16));
  const int span16 = static_cast<int>(std::lround(span * 16));
  ShapeDraw(*d, QRect(left, top, right - left, bottom - top), pie, [&](QPainter& p) {
    if (pie) {
      p.drawPie(r, start16, span16);
    } else {
      p.drawArc(r, start16, span16);
    }
  });
  return 0;
}
}  // namespace

int Arc(Hdc dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return ArcOrPie(dc, false, left, top, right, bottom, xs, ys, xe, ye);
}

int Pie(Hdc dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  return ArcOrPie(dc, true, left, top, right, bottom, xs, ys, xe, ye);
}

// Writes surface pixels directly, past painter and raster operation, so the range and the clip are
// checked here by hand. A point outside the surface returns 1, a clipped one 0.
int PixelSet(Hdc dc, int x, int y, ColorRef colour) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  if (d->kind == DcKind::Recording || d->kind == DcKind::Metafile || GS().logOn) {
    const bool only = RecordCall(*d, DrawKind::Pixel, {Point{x, y}});
    if (only || (d->kind == DcKind::Metafile && !d->direct))
      d->records.back().penColour = colour & 0xFFFFFF;
    // RecordCall has filled in the selected pen's colour. The record just added is corrected to
    // the pixel's own colour, in whichever of the two lists it was put.
    if (!only && GS().logOn) GS().log.back().penColour = colour & 0xFFFFFF;
    if (only) return 0;
  }
  Target t = TargetOf(*d);
  if (t.surface != nullptr) {
    QImage& img = t.surface->image;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 1;
    if (d->hasClip && !d->clip.contains(QPoint(x, y))) return 0;
    reinterpret_cast<QRgb*>(img.scanLine(y))[x] = MonoColour(colour, t.mono).rgb() | 0xFF000000u;
    t.surface->dirty = true;
  } else if (t.painter != nullptr) {
    PainterClip(*d, *t.painter);
    t.painter->setPen(QPen(ToQColor(colour), 0));
    t.painter->drawPoint(x, y);
  }
  return 0;
}

// The value FFFFFFFF stands for failure and cannot be mistaken for a colour, as those fit in 24
// bits. Printer, metafile and recording contexts have no surface to read from and give it too.
ColorRef PixelGet(Hdc dc, int x, int y) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 0xFFFFFFFFu;
  Target t = TargetOf(*d);
  if (t.surface == nullptr) return 0xFFFFFFFFu;
  const QImage& img = t.surface->image;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0xFFFFFFFFu;
  const QRgb p = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
  return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// ---- Clipping ----

Hgdi RectRegionCreate(const Rect& rect) {
  GdiObject o;
  o.kind = ObjKind::Region;
  o.region =
      QRegion(QRect(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0)));
  return ObjectAdd(std::move(o));
}

Hgdi PolygonRegionCreate(const Point* points, int count, FillMode mode) {
  if (points == nullptr || count < 3) return 0;
  GdiObject o;
  o.kind = ObjKind::Region;
  o.region = QRegion(PolygonOf(points, count),
                     mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
  return ObjectAdd(std::move(o));
}

// Region 0 removes the clip. That differs from an empty region, which sets hasClip and lets
// nothing through. The region is copied, so its object may be deleted or selected elsewhere
// afterwards.
int ClipRegionSelect(Hdc dc, Hgdi region) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return 1;
  if (region == 0) {
    d->hasClip = false;
    d->clip = QRegion();
  } else {
    const GdiObject* o = ObjectFind(region);
    if (o == nullptr || o->kind != ObjKind::Region) return 1;
    d->hasClip = true;
    d->clip = o->region;
  }
  // The first serial makes a shared painter take the new clip, the second marks the context's
  // target as changed.
  d->serial++;
  d->targetSerial++;
  return 0;
}

// Returns a new region object on each call, which the caller has to delete, or 0 if the context
// has no clip.
Hgdi ClipRegionGet(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr || !d->hasClip) return 0;
  GdiObject o;
  o.kind = ObjKind::Region;
  o.region = d->clip;
  return ObjectAdd(std::move(o));
}

int ClipRegionIntersect(Hdc dc, Hgdi region) {
  DcRec* d = DcFind(dc);
  const GdiObject* o = region == 0 ? nullptr : ObjectFind(region);
  if (d == nullptr || o == nullptr || o->kind != ObjKind::Region) return 1;
  // Without a clip the region becomes the clip as it is; otherwise just the common part stays.
  // Region 0 is an error here and does not remove the clip.
  d->clip = d->hasClip ? d->clip.intersected(o->region) : o->region;
  d->hasClip = true;
  d->serial++;
  d->targetSerial++;
  return 0;
}

// An empty rectangle is tested as one pixel wide or high, so it can still touch a region.
bool RegionRectTouches(Hgdi region, const Rect& rect) {
  const GdiObject* o = region == 0 ? nullptr : ObjectFind(region);
  if (o == nullptr || o->kind != ObjKind::Region) return false;
  return o->region.intersects(
      QRect(rect.left, rect.top, std::max(rect.Width(), 1), std::max(rect.Height(), 1)));
}

Rect ClipBoxGet(Hdc dc) {
  DcRec* d = DcFind(dc);
  if (d == nullptr) return Rect{};
  QRect r;
  if (d->hasClip) {
    r = d->clip.boundingRect();
  } else {
    // With no clip set, the box is the whole area of the device.
    const DeviceCaps c = DeviceCapsGet(dc);
    r = QRect(0, 0, c.width, c.height);
  }
  // QRect's right() is the last column inside, 99 for a width of 100 from 0. The exclusive edge is
  // therefore built from left and width.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// ---- Drawing records ----

std::vector<DrawRecord> RecordingTake(Hdc dc) {
  std::vector<DrawRecord> out;
  DcRec* d = DcFind(dc);
  // A recording context gives up its own list. For other contexts the records come out of the
  // common log, not from the calls a metafile context keeps.
  if (d != nullptr && d->kind == DcKind::Recording) {
    out.swap(d->records);
    return out;
  }
  auto& log = GS().log;
  std::vector<DrawRecord> rest;
  // Splits the log in one pass that keeps the order on both sides; the records of other contexts
  // stay for a later call.
  for (auto& r : log) (r.dc == dc ? out : rest).push_back(std::move(r));
  log.swap(rest);
  return out;
}

// Starts with an empty log, so records not yet taken from an earlier run are lost.
void DrawLogStart() {
  GS().logOn = true;
  GS().log.clear();
}

// The records stay until they are taken, until logging starts anew or until GdiReset.
void DrawLogStop() { GS().logOn = false; }

// Empties the log but does not stop it; calls made afterwards are gathered again while logging is
// on.
std::vector<DrawRecord> DrawLogTake() {
  std::vector<DrawRecord> out;
  out.swap(GS().log);
  return out;
}

}  // namespace platform::ui
