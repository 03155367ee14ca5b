// Device contexts and drawing objects: the window's persistent back buffer,
// memory and monochrome bitmaps, a printer context that writes PDF pages, a
// metafile context and a recording context for tests; pens, brushes, fonts
// (Windows face names mapped to the IPA fonts), regions and pictures; lines,
// shapes, text of CP932 bytes, text outlines as paths, the raster operations
// copy, XOR and NOT, clipping, pixels and block copies.
//
// Drawing is exact pixel work without antialiasing, so that XOR drawing done
// twice restores every pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace platform::ui {

// ---- Device contexts ----

// The window's device context: draws into its back buffer at any time; the
// screen shows the buffer at the next paint.  Release it with WindowDcRelease.
Hdc WindowDcGet(Hwnd hwnd);
int WindowDcRelease(Hwnd hwnd, Hdc dc);

// A memory context (no bitmap until one is selected: then it draws into it).
Hdc MemoryDcCreate(Hdc compatible = 0);
// Deletes a memory, metafile, recording or printer context.
int DcDelete(Hdc dc);

// Bitmaps: colour (32-bit) or monochrome (pixels are black or white).
Hgdi BitmapCreate(int width, int height);
// A colour bitmap whose pixels are not set: for a buffer every part of which
// is drawn before it is read (the screen under a panel, kept to be put
// back), where filling it first only costs. The memory of the parts never
// drawn is not even touched.
Hgdi BitmapCreateUnset(int width, int height);
Hgdi MonoBitmapCreate(int width, int height);
Size BitmapSize(Hgdi bitmap);
// A colour bitmap over the caller's pixels: width x height pixels of four
// bytes (blue, green, red, 255), rows top first, width * 4 bytes a row. It
// draws into those bytes and shows them as they are; they must stay in place
// until the bitmap is deleted. 0 for no pixels or a size BitmapCreate refuses.
Hgdi BitmapOverPixels(unsigned char* pixels, int width, int height);

// Writes a bitmap to a PNG (or BMP/JPEG by extension).  0 ok, 1 failure.
int BitmapSave(Hgdi bitmap, const std::string& path);

// Printer: page size in device pixels at `dpi`; pages are written as one PDF.
struct PrintJob {
  std::string pdfPath;         // where the pages go
  std::string title;           // document title (CP932)
  double pageWidthMm = 210.0;  // A4 portrait by default
  double pageHeightMm = 297.0;
  bool landscape = false;
  int dpi = 300;
};
Hdc PrinterDcCreate(const PrintJob& job);
int PrinterPageStart(Hdc dc);
int PrinterPageEnd(Hdc dc);
// Ends the document and closes the file.  0 ok, 1 failure (nothing written).
int PrinterDocEnd(Hdc dc);
// Cancels: the file is removed.
int PrinterDocAbort(Hdc dc);

// Metafile: records drawing calls in `bounds` and, when closed, gives a
// picture that can be played into any context or saved.
Hdc MetafileDcCreate(const Rect& bounds);
Hgdi MetafileClose(Hdc dc);  // the picture; the context is gone

// A picture context: takes the same calls as a metafile context and draws
// them as the metafile would play into a white picture of `bounds`, but
// straight into a bitmap of that size, with nothing recorded on the way.
// For pictures that are only made to be saved (the parts list's piece
// pictures). 0 when the size is beyond a bitmap's.
Hdc PictureDcCreate(const Rect& bounds);
// Ends the drawing and gives the bitmap (for PictureSave, PicturePngSave,
// PictureDraw); the context is gone. 0 for anything but a picture context.
Hgdi PictureDcClose(Hdc dc);

// Device capabilities.
struct DeviceCaps {
  int width = 0;  // drawing surface in pixels
  int height = 0;
  int dpiX = 96;
  int dpiY = 96;
};
DeviceCaps DeviceCapsGet(Hdc dc);

// ---- Drawing objects ----

enum class PenStyle : int {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Null = 5,  // draws nothing
};
Hgdi PenCreate(PenStyle style, int width, ColorRef colour);
Hgdi BrushCreate(ColorRef colour);

enum class StockObject {
  BlackBrush,
  WhiteBrush,
  NullBrush,  // shapes are not filled
  BlackPen,
  WhitePen,
  NullPen,
  SystemFont,
};
// Stock objects are never deleted (ObjectDelete ignores them).
Hgdi StockObjectGet(StockObject which);

struct FontSpec {
  int height = 16;     // pixels; negative = character height, positive = cell height
  int width = 0;       // average character width, 0 = natural
  int escapement = 0;  // angle in tenths of degrees, counter-clockwise
  int weight = 400;    // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  int charset = 128;  // 128 Shift-JIS, 129 Hangul, 136 Big5, 0 ANSI, 1 default
  std::string face;   // CP932 face name as the data stores it ("ＭＳ 明朝", "MS Gothic")
};
Hgdi FontCreate(const FontSpec& spec);
// The font description a font was made from; false (nothing written) for anything else.
bool FontSpecGet(Hgdi font, FontSpec* spec);
// The installed face used for a Windows face name (UTF-8), by the one mapping
// table: "MS Gothic" -> "IPAGothic", "ＭＳ Ｐ明朝" -> "IPAPMincho", ...
std::string FontFaceMap(const std::string& face);
// The installed font families as CP932 names, sorted.
std::vector<std::string> FontFamiliesList();
// The installed font families with what a font enumeration reports of each:
// raster fonts come in fixed sizes only, so text scaled to any height cannot
// use them.
struct FontFamily {
  std::string face;  // CP932
  bool raster = false;
};
std::vector<FontFamily> FontFamiliesEnum();

// Selects a pen, brush, font, bitmap (memory contexts) or region and returns
// the object it replaces (0 when none or on failure).
Hgdi ObjectSelect(Hdc dc, Hgdi object);
// Deletes a pen, brush, font, bitmap, region or picture.  A stock object or a
// selected one is left alone (as the program's code expects).  0 ok, 1 failure.
int ObjectDelete(Hgdi object);

// ---- Modes ----

enum class Rop2 : int {
  Black = 1,
  Not = 6,       // inverts what lies under the pen
  XorPen = 7,    // (screen XOR pen colour)
  CopyPen = 13,  // plain drawing
  White = 16,
};
Rop2 Rop2Set(Hdc dc, Rop2 mode);  // returns the previous mode
Rop2 Rop2Get(Hdc dc);

enum class BkMode : int { Transparent = 1, Opaque = 2 };
BkMode BkModeSet(Hdc dc, BkMode mode);
ColorRef BkColorSet(Hdc dc, ColorRef colour);
ColorRef TextColorSet(Hdc dc, ColorRef colour);

// Text alignment: the reference point of TextOut.
inline constexpr int TA_LEFT = 0;
inline constexpr int TA_TOP = 0;
inline constexpr int TA_RIGHT = 2;
inline constexpr int TA_CENTER = 6;
inline constexpr int TA_BOTTOM = 8;
inline constexpr int TA_BASELINE = 24;
int TextAlignSet(Hdc dc, int align);

// ---- Lines and shapes (current pen; shapes filled with the current brush) ----

Point MoveTo(Hdc dc, int x, int y);  // returns the previous position
int LineTo(Hdc dc, int x, int y);    // the end pixel is not drawn
int Polyline(Hdc dc, const Point* points, int count);
int Polygon(Hdc dc, const Point* points, int count);
int Rectangle(Hdc dc, int left, int top, int right, int bottom);
int FillRect(Hdc dc, const Rect& rect, Hgdi brush);
int Ellipse(Hdc dc, int left, int top, int right, int bottom);
// Counter-clockwise from the radial through (xs, ys) to the one through (xe, ye).
int Arc(Hdc dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
int Pie(Hdc dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
int PixelSet(Hdc dc, int x, int y, ColorRef colour);
// The pixel's colour; 0xFFFFFFFF outside the surface or for contexts without pixels.
ColorRef PixelGet(Hdc dc, int x, int y);

// ---- Text (CP932 bytes, current font, text colour and background mode) ----

int TextOut(Hdc dc, int x, int y, const std::string& text);
Size TextExtentGet(Hdc dc, const std::string& text);
struct TextMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};
TextMetrics TextMetricsGet(Hdc dc);

// ---- Paths: captures the text outlines (and lines) drawn between begin and end ----

int PathBegin(Hdc dc);
int PathEnd(Hdc dc);
int PathFill(Hdc dc);    // with the current brush; the path is used up
int PathStroke(Hdc dc);  // with the current pen
int PathStrokeAndFill(Hdc dc);
int PathAbort(Hdc dc);
// Closes the figure being built: a line back to its first point.
int PathFigureClose(Hdc dc);
// Cubic Bezier runs from the current position: each three points are two
// control points and an end point (count a multiple of 3).  In an open path
// they join the path; otherwise they are drawn with the current pen.
int PolyBezierTo(Hdc dc, const Point* points, int count);

// The kinds of the points of a path, as a path's points are handed out: a
// point that ends a closed figure carries PT_CLOSEFIGURE beside its kind.
inline constexpr std::uint8_t PT_CLOSEFIGURE = 1;
inline constexpr std::uint8_t PT_LINETO = 2;
inline constexpr std::uint8_t PT_BEZIERTO = 4;  // three of them in a row: control, control, end
inline constexpr std::uint8_t PT_MOVETO = 6;
// The points and kinds of the path captured between PathBegin and PathEnd
// (still open or ended, not yet used), rounded to whole pixels; the number
// of points (0 when there is no path or it is empty).  The path stays.
int PathPointsGet(Hdc dc, std::vector<Point>* points, std::vector<std::uint8_t>* kinds);

// ---- Clipping ----

Hgdi RectRegionCreate(const Rect& rect);
enum class FillMode : int { Alternate = 1, Winding = 2 };
Hgdi PolygonRegionCreate(const Point* points, int count, FillMode mode = FillMode::Alternate);
// Clips the context to the region (a copy is taken; 0 removes clipping).
int ClipRegionSelect(Hdc dc, Hgdi region);
// A new region holding a copy of the context's clip region; 0 when the
// context has none (it draws everywhere).  The caller deletes the region.
Hgdi ClipRegionGet(Hdc dc);
Rect ClipBoxGet(Hdc dc);
// Narrows the context's clip to its part inside the region (a context
// without a clip takes a copy of the region).  0 ok, 1 unknown context or
// region.
int ClipRegionIntersect(Hdc dc, Hgdi region);
// Whether any pixel of the rectangle (right and bottom exclusive; an empty
// one counts as its top-left pixel) lies in the region.
bool RegionRectTouches(Hgdi region, const Rect& rect);

// ---- Block copies ----

enum class Rop3 : std::uint32_t {
  SrcCopy = 0x00CC0020,
  SrcInvert = 0x00660046,  // XOR
  SrcAnd = 0x008800C6,
  SrcPaint = 0x00EE0086,   // OR
  DstInvert = 0x00550009,  // NOT destination
  Blackness = 0x00000042,
  Whiteness = 0x00FF0062,
  PatCopy = 0x00F00021,  // the current brush
};
int BitBlt(Hdc dst, int x, int y, int width, int height, Hdc src, int sx, int sy, Rop3 rop);
int StretchBlt(Hdc dst, int x, int y, int width, int height, Hdc src, int sx, int sy, int sw,
               int sh, Rop3 rop);

// ---- Pictures (BMP, JPEG, PNG, TIFF files; metafiles from MetafileClose) ----

// Loads a picture file (native path).  0 when the file is missing or not a picture.
Hgdi PictureLoad(const std::string& path);
Size PictureSize(Hgdi picture);
// Draws the picture stretched into `dest`.
int PictureDraw(Hdc dc, Hgdi picture, const Rect& dest);
// Saves a picture as PNG, BMP, JPEG or TIFF by the extension.  0 ok, 1 failure.
int PictureSave(Hgdi picture, const std::string& path);

// Saves the window's back buffer as PNG.  0 ok, 1 failure.
int WindowBufferSave(Hwnd hwnd, const std::string& path);

}  // namespace platform::ui
