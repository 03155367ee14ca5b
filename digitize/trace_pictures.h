// The pictures of the image tracing: the list of up to 99 picture files, the
// trace settings kept in "$dgtrc07.par" (older layouts "$dgtrc06.par" and
// "$dgtrc05.par" are read when it is missing), the size of the off-screen
// copy a picture is reduced into, and the mapping between the copy's pixels
// and world points at the picture's true size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "platform/ui/types.h"

namespace digitize {

inline constexpr int kTracePictureMax = 99;
inline constexpr int kTraceFolderBytes = 260;
inline constexpr int16_t kTraceSizeFirst = 101;  // picture n is traced under size 101 + n

// One picture of the list (536 bytes as the program keeps it).
struct TracePictureSlot {
  char folder[kTraceFolderBytes] = {};  // without a trailing separator
  char name[kTraceFolderBytes] = {};    // with its extension
  int32_t dpiX = 0;
  int32_t dpiY = 0;
  int32_t width = 0;  // as the photo digitizer reported it, 0 for files
  int32_t height = 0;
};
static_assert(sizeof(TracePictureSlot) == 536);

struct TracePictureList {
  std::vector<TracePictureSlot> slots;  // 99 while the trace mode is on
  int count = 0;
  int current = -1;  // no picture loaded yet
};
TracePictureList& TracePictures();

// The file types of the file dialog's filter.
enum TraceFileType : int16_t {
  kTraceFileJpeg = 1,
  kTraceFileBmp = 2,
  kTraceFileTiff = 3,
};

// The settings of the trace mode (defaults as TraceSettingsDefaults sets).
struct TraceSettings {
  float xBefore = 60, yBefore = 60, xAfter = 60, yAfter = 60;  // calibration
  float layoutDx = 5, layoutDy = 5;
  float autoWidth = 3.3f, autoRadius = 0.45f, autoCross = 0.45f;
  char lastFolder[kTraceFolderBytes] = {};  // the settings keep the first 80 bytes
  uint32_t makeColour = 0, editLineColour = 0, editCurveColour = 0, editingColour = 0;
  int16_t lineWidth = 1;
  int16_t dpiX = 60, dpiY = 60;  // the resolution in use
  int16_t digitizeOnLine = 0;
  int16_t fileType = kTraceFileJpeg;
  int16_t piecesRow = 3;
  int16_t autoCurveDistance = 50;
  int16_t holdScroll = 1;  // scroll only while the left button is held outside
  int16_t speeding = 1;    // paint from the off-screen copy
  int16_t traceInside = 1;
  int16_t curveAutoMake = 0;
  int16_t displayAllPoints = 1;
  int16_t autoAreaChoice = 1;
};
TraceSettings& TraceSettingsCurrent();
// The defaults (the colours from the screen palette's 13, 10, 10 and 14).
void TraceSettingsDefaults();

enum TraceSettingsMode : int16_t {
  kTraceSettingsLoad = 1,  // the first of the three files found; none leaves the settings
  kTraceSettingsSave = 2,  // "$dgtrc07.par"
};
// 0 when a file was read or written, 1 otherwise. Resolutions outside 10 to
// 1000 and calibration values of 0 or below read from a file become 60.
int16_t TraceSettingsIo(int16_t mode);
// The file bytes of the newest layout (158) and of the two older ones.
inline constexpr int kTraceSettingsBytes7 = 158;

// 1 when added (the caller raises the count); 0 when the list is full or the
// same folder and name (compared without case) are registered already. The
// new slot takes the resolution in use for both dpi fields.
int16_t TracePictureRegister(const char* folder, const char* name);
// Folder, a backslash and the name; the name alone with an empty folder; ""
// with an empty name or an index outside the list.
std::string TracePicturePath(int n);

// Size of the off-screen copy of a picture: the picture's own, or exactly
// the maximum 4096 x 3000 when it exceeds it either way, or 400 x 400 when it
// is narrower than 400.
platform::ui::Size TraceCopySize(int width, int height);
// World width and height (centimetres, or inches under the inch setting) of
// a picture of the given pixels at the resolution, with the calibration.
void TraceWorldSize(int width, int height, int dpiX, int dpiY, const TraceSettings& s,
                    float unitFactor, float* worldWidth, float* worldHeight);

// Mapping between pixels of a copy of w x h pixels (rows from the top) and
// world points of a picture of ww x wh (y up).
struct TraceMapping {
  int w = 0, h = 0;
  float ww = 0, wh = 0;
};
geometry::PointF TracePixelToWorld(const TraceMapping& m, int px, int py);
void TraceWorldToPixel(const TraceMapping& m, geometry::PointF p, int16_t* px, int16_t* py);

// Whether a file name's extension (after its last point, without case) is
// "bmp", or "tif"/"tiff"; else the picture is read as JPEG.
TraceFileType TracePictureKind(const std::string& path);

}  // namespace digitize
