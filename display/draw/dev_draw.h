// Element drawing on a device context other than the view windows: a printer
// page, a picture in memory (metafile), a monochrome bitmap, or a device
// mapped through the current view. The caller fills a DevDrawContext (its
// own scale, offsets, axis swap and flips) and hands elements or lists of
// element references to DevDrawElementList / DevDrawElement; every kind is
// drawn with the same figures as on the screen, sized for the device.
// Decorative lines and hatching go through the Fringel library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "platform/ui/types.h"
#include "store/values/value_heap.h"

namespace display {
inline namespace draw {

// Device kinds.
enum DevDrawKind : int16_t {
  kDevViewMapped = 1,  // an open device mapped through the current view
  kDevPrinter = 2,     // a printer page
  kDevMetafile = 3,    // a picture in memory
  kDevMonoBitmap = 4,  // a monochrome bitmap
};

struct DevRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What a drawing on a device is drawn with; callers fill the geometry part,
// the element part is set by DevDrawElement for each element.
struct DevDrawContext {
  platform::ui::Hdc dc = 0;
  int32_t axisSwap = 0;                      // non-zero: world x and y exchange roles
  DevRect clip;                              // device pixels; selected again after hatching
  DevRect area;                              // device rectangle of the drawn area
  int32_t mirrorHeight = 0;                  // above 1: device y becomes height - y
  int32_t offsetX = 0, offsetY = 0;          // added to every device point last
  int16_t kind = kDevViewMapped;             // DevDrawKind
  int16_t colour = 0;                        // colour code of the element drawn
  int16_t lineStyle = 1;                     // line style of the element (101..255 decorative)
  int16_t elementKind = 0;                   // kind of the element drawn
  int16_t palette = 0;                       // palette index from DevColourResolve
  int16_t penStyle = 0;                      // pen style of the current pen
  int16_t penWidth = 0;                      // width of the current pen
  int16_t flip = 0;                          // non-zero: the second coordinate is reflected
  int16_t useView = 0;                       // 1: points go through the current view
  float unitDivisor = 0;                     // world coordinates are divided by it when not 0
  float scaleX = 1, scaleY = 1;              // device pixels per divided world unit
  float flipExtent = 0;                      // reflection value of the flip
  float worldOffsetX = 0, worldOffsetY = 0;  // added after the division
  float originX = 0, originY = 0;            // added after scaling (0.5 rounds)
};

// Largest arc the device draws, in points (a full circle at the finest step).
inline constexpr int kDevArcPointsMax = 1500;

// World point -> device point.
void DevPointMap(const DevDrawContext& c, geometry::PointF world, int32_t device[2]);

// Every element a list value references (element references name their own
// work file); 1.
int16_t DevDrawElementList(DevDrawContext& c, store::ValueHandle list);
// The element an element-reference value names; 1 (0 when it cannot be read).
int16_t DevDrawValue(DevDrawContext& c, store::ValueHandle value);
// One element as the store hands it over: kind, the six attributes, the
// count block and the point data. 1.
int16_t DevDrawElement(DevDrawContext& c, int16_t kind, const int16_t* attrs, const int16_t* counts,
                       const float* points);

// The one open device of the image tracing: 1 when one is open already
// (nothing changes), else 0 after opening it.
int16_t DevDrawBegin(platform::ui::Hdc dc, float scale, const DevRect& clip);
int16_t DevDrawEnd();
// The open device's context, as DevDrawBegin made it.
const DevDrawContext& DevOpenContext();

// Colour and pen of the context's element.
int16_t DevColourResolve(DevDrawContext& c);
void DevPenSet(DevDrawContext& c);
// Puts the pen that the first change took out back into the context's
// device and forgets the created pen.
void DevPenRelease(DevDrawContext& c);

// Strokes: the world points mapped and drawn whole (a decorative style goes
// to the library). Each sets the pen first.
void DevSegmentDraw(DevDrawContext& c, geometry::PointF a, geometry::PointF b);
void DevPolylineDraw(DevDrawContext& c, const geometry::PointF* points, int count);
void DevArcDraw(DevDrawContext& c, const geometry::ArcRec& arc);
void DevCurveDraw(DevDrawContext& c, const geometry::PointF* points, int count);
// The number of points DevArcDraw gives an arc (tests).
int DevArcPointCount(const geometry::ArcRec& arc);

// Outlines (kinds 40, 41, 42); counts as the store hands them over.
void DevOutlineDraw(DevDrawContext& c, const int16_t* counts, const float* points);
void DevMergedOutlineDraw(DevDrawContext& c, const int16_t* counts, const float* points);
void DevHatchedOutlineDraw(DevDrawContext& c, const int16_t* counts, const float* points);

// Hatches the polygon of the device points through the library.
void DevHatchDraw(platform::ui::Hdc dc, const uint8_t* hatch, int16_t palette, int32_t count,
                  const int32_t* devicePoints, float scale);
// 1 when the context's line style is decorative (drawn through the
// library, or skipped while a library call runs), 0 when the caller draws
// plain lines.
int16_t DevFringeDraw(DevDrawContext& c, int32_t count, const int32_t* devicePoints);
// The decorative-line folder with a trailing separator (empty when none is
// known); read once a run from "$frngdir.par" in the settings folder.
std::string FringeFolderGet();
// The decorative-line folder chosen by the user for the rest of the run.
void FringeFolderSet(const std::string& folder);
// A folder setting of the library's tables: the setting file's path in the
// settings folder (the bare name while none is named).
std::string FringelFolderSettingPath(const char* parName);
// The folder the setting file names (one 80-byte record and a closing
// short), as the system names it; without the file a per-user folder of the
// settings folder filled on first use with the program folder's files that
// match a pattern (a whole name, or an ending that starts with "."); the
// work folder while no settings folder is named.
std::string FringelFolderSettingRead(const char* parName, const char* starterFolder,
                                     const std::vector<std::string>& starterPatterns);
// The current line width of the drawing attributes: 1..255, else 20.
double FringeWidthGet();
// Raised around every call into the library; a call is made only at 0.
int16_t& FringelCallGuard();

// ---- marks, labels, texts and pictures (dev_marks.cpp) ----------------------

// Base size of marks in world units for the context's device.
double DevBaseSize(const DevDrawContext& c);
void DevPointMarkDraw(DevDrawContext& c, geometry::PointF point);
void DevValueLabelDraw(DevDrawContext& c, const float* points, const int16_t* counts);
void DevPictureDraw(DevDrawContext& c, int16_t kind, const float* points, const int16_t* counts);
// Notch mark: the stroke in floats 0..3, shape and size class as two shorts
// in float 7. Composite mark: two strokes in floats 0..7, the two part
// types as shorts in float 8, the width in float 13.
void DevNotchMarkDraw(DevDrawContext& c, const float* data);
void DevCompositeMarkDraw(DevDrawContext& c, const float* data);
// A short one-line text at a world point; height as for the device kind
// (view pixels on kind 1, tenths of a unit on printers and metafiles).
void DevTextAt(DevDrawContext& c, float x, float y, int16_t hAlign, int16_t vAlign, int16_t height,
               const char* text, int16_t length);
// A text element: its nine floats and its count block with the text.
void DevTextDraw(DevDrawContext& c, const float* geometry, const int16_t* attrs);

// Start state: no device open, no pen cached, the folder unread (tests).
void DevDrawReset();

}  // namespace draw
}  // namespace display
