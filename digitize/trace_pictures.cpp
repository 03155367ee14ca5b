// The picture list, the trace settings file and the true-size mapping.
#include "digitize/trace_pictures.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "display/draw/screen_palette.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace digitize {

namespace {

// Keeps the one picture list and the one settings object that the trace mode shares, and converts
// between picture pixels and world units. Settings travel through a byte image: SettingsFields
// lays out the fields for reading and writing alike, FileIo moves the image to or from disk, and
// Mend repairs what was read. The size functions give the copy's pixels and the picture's world
// extent, from which the two mapping functions work in opposite directions.
TracePictureList pictures;
TraceSettings settings;

constexpr int kFolderKept = 80;
constexpr int kCopyMin = 400;
constexpr int kCopyMaxW = 4096;
constexpr int kCopyMaxH = 3000;
constexpr int16_t kDpiLow = 10, kDpiHigh = 1000, kDpiFallback = 60;
constexpr float kCalibrationFallback = 60.0f;

// The three file layouts, newest first.
struct Layout {
  // Counts of floats and shorts around the 80 folder bytes. The newest layout takes 9 x 4 + 80 +
  // 21 x 2 = 158 bytes, which must match kTraceSettingsBytes7.
  const char* name;
  int floats;
  int shorts;
};
constexpr Layout kLayouts[3] = {{"$dgtrc07", 9, 21}, {"$dgtrc06", 6, 10}, {"$dgtrc05", 6, 9}};

// One field list for both directions and all three layouts.
template <typename Io, typename S>
void SettingsFields(Io&& io, S& s, const Layout& l) {
  io.Float(0, s.xBefore);
  io.Float(4, s.yBefore);
  io.Float(8, s.xAfter);
  io.Float(12, s.yAfter);
  io.Float(16, s.layoutDx);
  io.Float(20, s.layoutDy);
  const bool newest = l.floats == 9;
  if (newest) {
    io.Float(24, s.autoWidth);
    io.Float(28, s.autoRadius);
    io.Float(32, s.autoCross);
  }
  int at = l.floats * 4;
  io.Bytes(at, s.lastFolder, kFolderKept);
  at += kFolderKept;
  io.Long(at, s.makeColour);  // two shorts, the low half first
  at += 4;
  if (newest) {
    io.Long(at, s.editLineColour);
    io.Long(at + 4, s.editCurveColour);
    io.Long(at + 8, s.editingColour);
    at += 12;
  }
  io.Short(at, s.lineWidth);
  io.Short(at + 2, s.dpiX);
  io.Short(at + 4, s.dpiY);
  io.Short(at + 6, s.digitizeOnLine);
  io.Short(at + 8, s.fileType);
  io.Short(at + 10, s.piecesRow);
  io.Short(at + 12, s.autoCurveDistance);
  if (l.shorts >= 10) io.Short(at + 14, s.holdScroll);
  if (newest) {
    io.Short(at + 16, s.speeding);
    io.Short(at + 18, s.traceInside);
    io.Short(at + 20, s.curveAutoMake);
    io.Short(at + 22, s.displayAllPoints);
    io.Short(at + 24, s.autoAreaChoice);
  }
}

// Passes the image in three parts, floats, folder and shorts, whose starts follow from the counts
// in the layout. Returns 0 on success.
int16_t FileIo(int16_t mode, const Layout& l, uint8_t* image) {
  char path[store::kPathMax];
  store::SettingsPathBuild(l.name, ".par", path);
  const int folderAt = l.floats * 4;
  return store::ParFileReadWrite(mode, path, image, int16_t(l.floats), image + folderAt, 2,
                                 kFolderKept / 2, image + folderAt + kFolderKept,
                                 int16_t(l.shorts));
}

// Resolution and calibration are divisors in TraceWorldSize, so zero must not get through.
void Mend(TraceSettings& s) {
  if (s.dpiX < kDpiLow || s.dpiX > kDpiHigh) s.dpiX = kDpiFallback;
  if (s.dpiY < kDpiLow || s.dpiY > kDpiHigh) s.dpiY = kDpiFallback;
  // Written as a negated comparison so that a NaN from the file is replaced too.
  for (float* f : {&s.xBefore, &s.yBefore, &s.xAfter, &s.yAfter})
    if (!(*f > 0)) *f = kCalibrationFallback;
  // The file holds 80 folder bytes that may lack a terminator; the array is longer, so index 80 is
  // free for one.
  s.lastFolder[kFolderKept] = '\0';
}

}  // namespace

TracePictureList& TracePictures() { return pictures; }
TraceSettings& TraceSettingsCurrent() { return settings; }

// The colours come from the palette at the time of the call, which is why they are not member
// defaults.
void TraceSettingsDefaults() {
  settings = TraceSettings{};
  settings.makeColour = display::PaletteColour(13);
  settings.editLineColour = display::PaletteColour(10);
  settings.editCurveColour = display::PaletteColour(10);
  settings.editingColour = display::PaletteColour(14);
}

int16_t TraceSettingsIo(int16_t mode) {
  uint8_t image[kTraceSettingsBytes7] = {};
  if (mode == kTraceSettingsSave) {
    SettingsFields(store::LeFieldWriter{image}, settings, kLayouts[0]);
    return FileIo(store::kParWrite, kLayouts[0], image);
  }
  // The first layout that reads successfully wins. A failed read leaves the settings untouched,
  // since they are filled from the image only afterwards.
  for (const Layout& l : kLayouts) {
    std::memset(image, 0, sizeof image);
    // What an older layout lacks keeps its value: the image starts as the
    // settings now held.
    SettingsFields(store::LeFieldWriter{image}, settings, l);
    if (FileIo(store::kParRead, l, image) != 0) continue;
    SettingsFields(store::LeFieldReader{image}, settings, l);
    Mend(settings);
    return 0;
  }
  return 1;
}

// Fills the slot at index count but does not raise count; a second call before the caller does so
// overwrites the same slot.
int16_t TracePictureRegister(const char* folder, const char* name) {
  TracePictureList& list = pictures;
  if (list.count >= kTracePictureMax) return 0;
  if (list.slots.size() < size_t(kTracePictureMax)) list.slots.resize(kTracePictureMax);
  for (int i = 0; i < list.count; ++i)
    if (strcasecmp(list.slots[i].folder, folder) == 0 && strcasecmp(list.slots[i].name, name) == 0)
      return 0;
  TracePictureSlot& s = list.slots[list.count];
  s = TracePictureSlot{};
  // Copies at most 259 bytes into a freshly zeroed slot, so the last byte stays as terminator and
  // longer text is cut.
  std::strncpy(s.folder, folder, kTraceFolderBytes - 1);
  std::strncpy(s.name, name, kTraceFolderBytes - 1);
  s.dpiX = settings.dpiX;
  s.dpiY = settings.dpiY;
  return 1;
}

std::string TracePicturePath(int n) {
  // Count and the slot vector are separate, so the index is checked against both.
  if (n < 0 || n >= pictures.count || size_t(n) >= pictures.slots.size()) return "";
  const TracePictureSlot& s = pictures.slots[n];
  if (s.name[0] == '\0') return "";
  if (s.folder[0] == '\0') return s.name;
  return std::string(s.folder) + "\\" + s.name;
}

platform::ui::Size TraceCopySize(int width, int height) {
  // The proportions are not kept: 5000 x 1000 becomes 4096 x 3000, and 300 x 900 becomes 400 x
  // 400. A height below 400 alone changes nothing.
  if (width > kCopyMaxW || height > kCopyMaxH) return {kCopyMaxW, kCopyMaxH};
  if (width < kCopyMin) return {kCopyMin, kCopyMin};
  return {width, height};
}

void TraceWorldSize(int width, int height, int dpiX, int dpiY, const TraceSettings& s,
                    float unitFactor, float* worldWidth, float* worldHeight) {
  const double fx = double(s.xAfter) / s.xBefore, fy = double(s.yAfter) / s.yBefore;
  // 600 pixels at 60 dpi give 600 x 2.54 / 60 = 25.4 cm. A calibration from 60 to 30 halves that
  // to 12.7.
  double ww = width * 2.54 / dpiX * fx;
  double wh = height * 2.54 / dpiY * fy;
  if (unitFactor > 0.1f && unitFactor < 0.4f) {  // the inch setting
    ww *= unitFactor;
    wh *= unitFactor;
  }
  *worldWidth = static_cast<float>(ww);
  *worldHeight = static_cast<float>(wh);
}

// Takes the centre of the pixel and turns y over. With h = 400 and wh = 40, row 0 lies at 399.5 x
// 40 / 400 = 39.95.
geometry::PointF TracePixelToWorld(const TraceMapping& m, int px, int py) {
  return {static_cast<float>((px + 0.5) * m.ww / m.w),
          static_cast<float>((m.h - py - 0.5) * m.wh / m.h)};
}

// Undoes TracePixelToWorld. The offsets keep a pixel centre away from the rounding limit: for the
// 39.95 above, 399.5 + 0.9 is cut to 400 and gives row 0 again.
void TraceWorldToPixel(const TraceMapping& m, geometry::PointF p, int16_t* px, int16_t* py) {
  *px = static_cast<int16_t>(int(double(m.w) * p.x / m.ww - 0.1));
  *py = static_cast<int16_t>(m.h - int(double(m.h) * p.y / m.wh + 0.9));
}

TraceFileType TracePictureKind(const std::string& path) {
  const size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (strcasecmp(ext.c_str(), "bmp") == 0) return kTraceFileBmp;
  if (strcasecmp(ext.c_str(), "tif") == 0 || strcasecmp(ext.c_str(), "tiff") == 0)
    return kTraceFileTiff;
  return kTraceFileJpeg;
}

}  // namespace digitize
