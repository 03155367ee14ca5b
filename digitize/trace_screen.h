// The trace screen inside the digitizer: the state of one image-trace run
// (its figure, counters and elastic line among it), the screen's rectangles
// and its 48 buttons, and the current picture with its off-screen copy. Shared by the mode (image_trace.cpp), the screen
// (trace_screen.cpp) and the picture display (trace_display.cpp).
#pragma once

#include <cstdint>

#include "digitize/elastic_line.h"
#include "digitize/trace_pictures.h"
#include "display/views/view.h"
#include "geometry/records.h"
#include "platform/ui/types.h"
#include "quarnel/image_bitmap.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"

namespace digitize {

inline constexpr int16_t kTraceModeOn = 103;
inline constexpr int kTraceButtonCount = 48;
inline constexpr int16_t kTraceButtonAdd = 19;  // first of the strip: add pictures
inline constexpr int16_t kTraceButtonFirstPicture = 20;
inline constexpr int16_t kTraceActionBusy = 999;  // the figure is being changed
inline constexpr int16_t kTraceActionBackspace = 112;
inline constexpr int16_t kTraceActionAssign = 51;  // right button on button 9

// Input states of the loop.
enum TraceInputState : int16_t {
  kTraceInputFree = 0,
  kTraceInputZoomBox = 6,
  kTraceInputGrainLine = 9,
  kTraceInputNotch = 10,
  kTraceInputRightButton = 102,
  kTraceInputNotchPick = 997,
  kTraceInputNotchMaking = 998,
};

// Kinds and states of a button.
enum TraceButtonKind : int16_t {
  kTraceTextButton = 1,
  kTraceTextButtonAlt = 2,
  kTraceBitmapButton = 9,
};
enum TraceButtonState : int16_t {
  kTraceHidden = -2,
  kTraceReleased = 0,
  kTracePressed = 1,
};

struct TraceButton {
  int16_t kind = kTraceTextButton;
  int16_t state = kTraceHidden;
  int16_t rect[4] = {};  // left, top, right, bottom relative to the panel origin (0, 30)
  char caption[40] = {};
  int16_t captionLength = 0;
  char bitmapFile[20] = {};
  quarnel::ImageHandle bitmap = 0;
};

inline constexpr int kFigurePointsMax = 15;

// The figure's modes.
enum TraceFigureMode : int16_t {
  kFigureLine = 2,
  kFigureCurve = 7,
};

// The figure of the trace screen: the points clicked so far.
struct TraceFigure {
  geometry::PointF points[kFigurePointsMax + 1] = {};
  int16_t count = 0;
  int16_t mode = kFigureCurve;
  int16_t lastCtrl = -1;  // the Ctrl state seen last (-1 none yet)
  int16_t edgeFollow = 0;
  int16_t firstKept = 0;  // point 0 is exact and not replaced by a pixel
  int16_t savedCount = 0;
};

// Per picture: the elements traced on it (lines, curves and grain lines)
// and its grain lines.
struct TracePieceCounters {
  int32_t traced[kTracePictureMax] = {};
  int32_t grainLines[kTracePictureMax] = {};
};

struct TraceScreen {
  display::ViewRect picture;
  display::ViewRect overview;
  int16_t pictureWindow = 1;
  int16_t overviewWindow = 2;
  TraceButton buttons[kTraceButtonCount + 1];  // 1..48
  int16_t pageSize = 1;
  int16_t previousPage = 21;
  int16_t nextPage = 22;
  int first = 0;  // the strip's first picture slot
  platform::ui::Hgdi captionFont = 0;
};

struct TraceRunState {
  int16_t source = 0;
  int16_t action = 0;
  int16_t previousAction = 0;
  int16_t inputState = kTraceInputFree;
  bool endFlag = false;
  int16_t toolSlot = 0;
  int16_t savedInputMode = 1;
  int16_t promptShown = 0;
  geometry::PointF basePoint;
  int16_t chosenSize = 0;
  int16_t eraseCountdown = 0;
  bool scrolling = false;
  bool zoomBoxStarted = false;
  // The shell as it was on entry.
  store::DrawAttrs attrs;
  uint8_t viewState[store::kViewStateBytes] = {};
  int16_t cursorMode = 0;
  int16_t panelOrigin[2] = {};
  int16_t lineWidth = 1;
  int16_t penKind = 1;
  // The figure, box or line that follows the cursor over the picture.
  ElasticLineState elastic;
  // The screen's rectangles, buttons and picture strip.
  TraceScreen screen;
  TraceFigure figure;
  TracePieceCounters counters;
};

// The current picture and its off-screen copy.
struct TraceCurrentPicture {
  int pixelW = 0, pixelH = 0;
  platform::ui::Hdc copyDc = 0;
  platform::ui::Hgdi copyBitmap = 0;
  platform::ui::Hgdi copyOld = 0;
  int copyW = 0, copyH = 0;
  bool copyValid = false;
  // The copy is a bitmap over the bitmap block's own rows (the picture at
  // its own size), and the block stays locked while it is.
  bool copyShared = false;
  quarnel::ImageHandle dib = 0;
  float worldW = 0, worldH = 0;
  // The rectangles of the last paint of the picture window.
  platform::ui::Rect source, dest;
};

TraceRunState& TraceRun();
TraceCurrentPicture& TracePictureCurrent();

// ---- the screen (trace_screen.cpp) ----
void TraceButtonsReset(TraceScreen& screen);
void TraceCaptionFontMake(TraceScreen& screen);
void TraceScreenFree(TraceScreen& screen);
void TraceScreenLayout(TraceScreen& screen);
void TraceViewsOpen(TraceScreen& screen);
int16_t TraceButtonDraw(TraceScreen& screen, int16_t number, int16_t state);
void TraceColumnRedraw(TraceScreen& screen);
void TraceStripBuild(TraceScreen& screen);
void TraceStripRedraw(TraceScreen& screen);
// The button under a position relative to the panel origin (0 none).
int16_t TraceButtonAt(const TraceScreen& screen, int16_t x, int16_t y);
void TracePageTurn(TraceScreen& screen, int16_t action);
void TracePictureSelect(TraceRunState& run, int16_t action);
bool TraceInPicture(const TraceScreen& screen, int16_t x, int16_t y);
bool TraceInOverview(const TraceScreen& screen, int16_t x, int16_t y);

// ---- the picture display (trace_display.cpp) ----
int16_t TracePictureLoad(const TraceScreen& screen, int n);
void TracePictureFree();
void TracePicturePaint(const TraceScreen& screen, int16_t window);
void TraceOverviewFrame(const TraceScreen& screen);
void TraceWholePicture(TraceScreen& screen);
void TraceZoomBox(TraceRunState& run);
void TraceOverviewCentre(const TraceScreen& screen, int16_t x, int16_t y);
int16_t TraceScrollStep(const TraceScreen& screen, int16_t x, int16_t y);
void TraceHeldScroll(TraceRunState& run, int16_t x, int16_t y);
void TracePicturesAcquire(TraceRunState& run);

// The memory drawing surface: a bitmap of the main window's drawing area
// that the picture's paint draws into while an outline layer is painted over
// the picture, so that the window is written once. Made on entry to the trace
// mode, freed on leaving.
void TraceMemorySurfaceMake();
void TraceMemorySurfaceFree();
// The surface's device context, 0 when there is none.
platform::ui::Hdc TraceMemorySurface();
// A solid pen of the colour and width selected into the surface (the one
// before deleted); -1 when there is no surface, else 0.
int16_t TraceMemoryPenSet(platform::ui::ColorRef colour, int width);

}  // namespace digitize
