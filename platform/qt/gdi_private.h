// Private to the drawing files of the Qt backend: the device-context record
// and the helpers that gdi.cpp, gdi_text.cpp and gdi_blit.cpp share.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QRegion>

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/ui_state.h"
#include "platform/qt/vector_state.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"
#include "platform/ui/record.h"

namespace platform::ui::detail {

enum class DcKind { Window, Memory, Printer, Metafile, Recording };

struct DcRec {
  Hdc id = 0;
  DcKind kind = DcKind::Memory;
  Hwnd hwnd = 0;  // window contexts
  Hgdi pen = 0, brush = 0, font = 0, bitmap = 0;
  bool hasClip = false;
  QRegion clip;
  // The clip last given to the painter of a printer or metafile context:
  // setting it again for every shape would write it into the page again.
  bool painterClipSet = false;
  bool painterHasClip = false;
  QRegion painterClip;
  Rop2 rop = Rop2::CopyPen;
  BkMode bkMode = BkMode::Opaque;
  ColorRef bkColor = Rgb(255, 255, 255);
  ColorRef textColor = Rgb(0, 0, 0);
  int align = 0;
  Point pos;
  bool pathOpen = false;   // between PathBegin and PathEnd
  bool pathReady = false;  // after PathEnd, until used
  QPainterPath path;
  unsigned serial = 1;        // bumped on every state change
  unsigned targetSerial = 1;  // bumped when the bitmap or the clip changes
  // printer
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPainter> pdfPainter;
  std::string pdfPath;
  bool pageOpen = false;
  int pages = 0;
  // metafile
  std::shared_ptr<QPicture> picture;
  std::unique_ptr<QPainter> picPainter;
  QRect bounds;
  // A picture context (PictureDcCreate): picPainter paints into this
  // bitmap's image instead of recording into `picture`.
  std::shared_ptr<Surface> direct;
  // recording
  Size size;
  std::vector<DrawRecord> records;
};

DcRec* DcFind(Hdc dc);
// Whether drawing calls are being logged (DrawLogStart): calls that draw
// straight into pixels then leave the drawing to the logged ones.
bool DrawLogging();

// Where a context draws: a pixel surface (window buffer or bitmap) or a
// painter on another device (PDF page, metafile).  Both null: nothing to draw
// on (a memory context without a bitmap, a recording context).
struct Target {
  Surface* surface = nullptr;
  QPainter* painter = nullptr;
  bool mono = false;
};
Target TargetOf(DcRec& dc);

// True when the call is only recorded (a recording context).
// Whether the context keeps its calls (a recording, a metafile, the log):
// what RecordCall asks before it keeps one.
bool RecordWanted(const DcRec& dc);
bool RecordCall(DcRec& dc, DrawKind kind, std::vector<Point> points, const std::string& text = {});

const QPen& PenOf(const DcRec& dc, bool mono);
QBrush BrushOf(const DcRec& dc, bool mono);
QColor MonoColour(ColorRef c, bool mono);
const QFont& FontOf(const DcRec& dc);
const QFontMetrics& FontMetricsOf(const DcRec& dc);

// Draws a shape with the context's raster operation.  `shape` draws with the
// painter's current pen and brush; bounds is the shape's extent before the pen.
void ShapeDraw(DcRec& dc, const QRect& bounds, bool filled,
               const std::function<void(QPainter&)>& shape);
// The same with an explicit pen and brush (text, fills).
void ShapeDrawWith(DcRec& dc, const QRect& bounds, const QPen& pen, const QBrush& brush,
                   const std::function<void(QPainter&)>& shape);
void PainterInvalidate(Surface* s);
// Forgets the fonts made so far (the layer shutting down).
void FontCacheClear();
// Gives the painter of a printer or metafile context the context's clip,
// unless it has it already.
void PainterClip(DcRec& dc, QPainter& p);

// Raises the toolkit's fixed limit on decoded picture sizes (which ordinary
// photographs exceed) to this machine's memory; once per process, before a
// picture file is read (bgr_picture.cpp).
void PictureReaderLimitSet();

// One-pixel solid lines through the points, or a two-pixel line between two
// points, copied straight into a window or bitmap surface (gdi_lines.cpp);
// false, with nothing drawn, when the pen, raster operation, clip or target
// needs the painter instead.
bool SolidLinesDraw(DcRec& dc, const Point* pts, int count);
// The same for several polylines one after the other (counts[i] points
// each); false, with nothing drawn, unless every one of them can be.
bool SolidPolylinesDraw(DcRec& dc, const Point* pts, const int* counts, int polylines);
// One-pixel solid polylines one after the other, each in its own pen,
// drawn as SolidLinesDraw draws each with its pen selected (the context's
// selected pen is left alone): how many of the first polylines were drawn,
// stopping at the first that needs another way (0 when none can be).
int SolidPolylinesWithPensDraw(DcRec& dc, const Point* pts, const int* counts, const Hgdi* pens,
                               int polylines);
// The pixels SolidPolylinesDraw fills for wide or round pens, as row spans
// within the surface (not the clip); false, with nothing added, when it
// would not fill them itself or the pen is one pixel wide and onePixel is
// not set (with it: all the pixels of the one-pixel lines, whatever the
// surface's size).
bool SolidPolylineSpans(DcRec& dc, const Point* pts, const int* counts, int polylines,
                        std::vector<PixelSpan>& spans, bool onePixel = false);
// Fills the spans in the pen's colour within the clip; false, with nothing
// drawn, when the pen, raster operation, clip or target needs the painter.
bool SpansDraw(DcRec& dc, const PixelSpan* spans, size_t count);

}  // namespace platform::ui::detail
