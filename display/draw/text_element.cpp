// Text elements in the stroke font or in installed fonts (see
// text_element.h).
//
// Stroke glyphs are 15 columns wide on a grid of height / 16: a stroke byte
// q is the grid point (q mod 15, q div 15), 255 lifts the pen. Every stroke
// goes through the one segment routine, so the texts of a test pass, a drag
// and a plot are the stroke glyphs. The installed fonts are used only for
// drawing on the screen or on a device: glyph outlines are taken once at a
// height of 100 pixels and scaled, turned and slanted point by point, so one
// font serves every size and angle.
#include "display/draw/text_element.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/font_list.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/draw/stroke_font.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "platform/ui/gdi.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "display/draw/segment_batch.h"
#include "store/files/par_file_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/input/rubber_band_modes.h"

namespace display {
inline namespace draw {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr double kRadian = 3.14159265358979323846 / 180.0;
constexpr float kUnitPerHeight = 0.0625f;  // the glyph grid: 16 rows a character height
constexpr float kUnitMin = 0.0001f;
constexpr int kPlaceholderPixels = 6;  // display mode 2 shows a mark up to this height
constexpr int kPathHeight = 100;       // glyph paths are taken at this pixel height
constexpr int kOffscreenSize = 108;
constexpr double kTopRaise = 0.95;       // the glyph's top above its stroke origin, in heights
constexpr double kUprightScreen = 0.01;  // degrees: upright enough for text on the screen
constexpr double kUprightDevice = 0.1;   // degrees: upright enough for text on a device
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
// The text drawing setting lives with the user's other settings.
std::string SettingPath() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$drawfnt", ".par", path);
  return path;
}
constexpr int kSizeNameWidth = 6;

struct OutlineState {
  bool active = false;
  bool pathMode = false;
  bool deviceMode = false;
  bool ownDc = false;
  ui::Hwnd window = 0;
  ui::Hdc dc = 0;
  ui::Hgdi font = 0, oldFont = 0;
  ui::Hgdi brush = 0, oldBrush = 0;
  ui::ColorRef savedTextColour = 0;
  ui::BkMode savedBkMode = ui::BkMode::Opaque;
  int savedAlign = 0;
  int pixelHeight = 1, pixelWidth = 1;
};

struct OffscreenState {
  ui::Hdc dc = 0;
  ui::Hgdi bitmap = 0, oldBitmap = 0, oldFont = 0;
};

// A glyph outline as the off-screen context captures it.
struct GlyphPath {
  std::vector<ui::Point> points;
  std::vector<uint8_t> kinds;
};
constexpr size_t kGlyphPathsMax = 4096;

struct TextState {
  int16_t setting = 0;
  // Outlines captured so far, by font and character: the off-screen font
  // is always 100 pixels high, so a character's outline never changes.
  std::map<std::string, GlyphPath> glyphPaths;
  std::string glyphFont;  // the key part of the font of the text being drawn
  int16_t suspendDepth = 0;
  int16_t suspendedSetting = 0;
  int16_t deviceSavedSetting = 0;
  OutlineState outline;
  OffscreenState offscreen;
  TextDrawServices services;
  // Where labels drawn now add their strokes' pixels (TextLabelSpansGather).
  SpanGather* gather = nullptr;
};

TextState& TextDrawing() {
  static TextState state;
  return state;
}

bool Plotting() { return PlotOutputActive(); }

double ViewScale() {
  const ViewTable& t = ViewTableCurrent();
  return std::fabs(t.scale[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)]);
}

int PixelsOf(double units) {
  return std::max(1, static_cast<int>(std::trunc(std::clamp(units, 0.0, 30000.0))));
}

// The angle folded into -180..180.
double Normalised(double angle) {
  if (!std::isfinite(angle)) return 0.0;
  double a = std::fmod(angle, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a < -180.0) a += 360.0;
  return a;
}

// The glyph angles of a text: advance direction theta and glyph turn phi.
void TextAngles(const int16_t* record, const float* data, double* theta, double* phi) {
  if (record[0] == 1) {
    *phi = 90.0;
    *theta = data[7] - 90.0;
  } else {
    *phi = data[8];
    *theta = data[7];
  }
}

ui::Hgdi Restorable(ui::Hgdi old, ui::StockObject fallback) {
  return old != 0 ? old : ui::StockObjectGet(fallback);
}

// The font of a text element's face, or 0.
ui::Hgdi FontForText(const int16_t* record, int height) {
  char face[kFaceNameMax + 1] = {};
  TextElementFaceName(record, face);
  FontFaceSelect(face);
  return ui::FontCreate(FontSpecOf(FontWorking(), height));
}

// Draws the stroke glyph of one character at its origin; true when the
// element's test is decided and drawing stops.
// The turn and slant of a text's glyphs, worked out once for all of them.
struct GlyphTurn {
  double c, s, t;
};
GlyphTurn GlyphTurnOf(double slant, double angle) {
  return GlyphTurn{std::cos(angle * kRadian), std::sin(angle * kRadian), std::tan(slant * kRadian)};
}

// The grid rows a stroke byte can reach: 254, the highest below the pen
// lift, is row 16.
constexpr int kStrokeGridRows = (kStrokePenUp - 1) / kStrokeGridColumns + 1;

bool StrokeGlyphDraw(StrokeRun& strokeRun, const uint8_t* strokes, int count, double x, double y,
                     double unit, const GlyphTurn& turn) {
  const double c = turn.c, s = turn.s, t = turn.t;
  count = std::min(count, kStrokeGlyphMax);
  if (c == 1.0 && s == 0.0 && t == 0.0) {
    // Upright and unslanted: a point's x depends on its column alone and
    // its y on its row alone (the terms below vanish exactly), so the glyph
    // is laid on a grid of 15 x positions and 17 y positions.
    float xs[kStrokeGridColumns], ys[kStrokeGridRows];
    for (int k = 0; k < kStrokeGridColumns; ++k) xs[k] = static_cast<float>(x + k * unit);
    for (int k = 0; k < kStrokeGridRows; ++k) ys[k] = static_cast<float>(y + k * unit);
    return StrokeGridDraw(strokeRun, strokes, count, kStrokePenUp, xs, kStrokeGridColumns, ys,
                          kStrokeGridRows);
  }
  // A glyph holds at most kStrokeGlyphMax stroke bytes, so one run of
  // points never needs more room. Kept rather than made for each glyph:
  // its points are set before they are read, and clearing 2 KB a glyph cost
  // more than placing the glyph's points.
  static PointF run[kStrokeGlyphMax];
  int n = 0;
  auto flush = [&]() {
    const bool stopped = n >= 2 && StrokeChainDraw(strokeRun, run, n);
    n = 0;
    return stopped;
  };
  for (int i = 0; i < count; ++i) {
    const uint8_t q = strokes[i];
    if (q == kStrokePenUp) {
      if (flush()) return true;
      continue;
    }
    const double column = q % kStrokeGridColumns, row = q / kStrokeGridColumns;
    const double u = column * unit + t * row * unit, v = row * unit;
    run[n++] = PointF{static_cast<float>(x + u * c - v * s), static_cast<float>(y + v * c + u * s)};
  }
  return flush();
}

// The screen strokes of labels drawn before, kept for drawing them again.
// A label is redrawn with every redraw, mostly where it was, and laying out
// its glyphs (decoding, glyph look-up, placing and mapping each stroke)
// costs far more than drawing the pixels. What a text's strokes become
// depends on its record and floats, its colour and what the frame below
// holds; a text of the same key draws what the batch drew the first time.
struct KeptFrame {
  ui::Hwnd window = 0;
  ViewTransform transform;
  geometry::BoundBox box;
  int16_t penWidth = 0;
  int16_t language = 0;
  uint32_t font = 0;
  int16_t (*linesSplit)(const char*, int32_t, int16_t*, int16_t*, int16_t) = nullptr;
  // Whether texts are drawn in full or as marks, and texts beginning with
  // "(" shown: decided before a label's strokes are looked up, but a caller
  // keeping whole labels' pixels relies on the frame for them.
  int16_t textMode = 0;
  int16_t parentheses = 0;
};

bool SameFrame(const KeptFrame& a, const KeptFrame& b) {
  const ViewTransform &s = a.transform, &t = b.transform;
  return a.window == b.window && s.left == t.left && s.bottom == t.bottom && s.xmin == t.xmin &&
         s.ymin == t.ymin && s.scale == t.scale && a.box.xmin == b.box.xmin &&
         a.box.ymin == b.box.ymin && a.box.xmax == b.box.xmax && a.box.ymax == b.box.ymax &&
         a.penWidth == b.penWidth && a.language == b.language && a.font == b.font &&
         a.linesSplit == b.linesSplit && a.textMode == b.textMode && a.parentheses == b.parentheses;
}

struct KeptText {
  int16_t result = 0;
  SegmentDraws draws;
};

// Past this many points (some 16 MB) the kept strokes are let go.
constexpr size_t kKeptPointsMax = size_t{1} << 21;

// Counts the frames kept texts were laid out in, over the whole run.
uint64_t gFramesKept = 0;

struct KeptTexts {
  bool framed = false;  // frame holds the frame of the texts kept
  uint64_t stamp = 0;   // which frame it is (gFramesKept)
  KeptFrame frame;
  std::unordered_map<std::string, std::unique_ptr<KeptText>> texts;
  size_t points = 0;
  std::string key;  // the key being looked up, its room kept
};

KeptTexts& Kept() {
  static KeptTexts kept;
  return kept;
}

// The kept texts of the frame now, emptied when the frame changed; nullptr
// when the strokes would not go straight to the screen's batch.
KeptTexts* KeptTextsNow() {
  if (Plotting() || DrawModeGet() != 0 || DragFeedbackCollecting() ||
      static_cast<bool>(PlotterPieceSenderGet()) || SegmentRecordingOn() ||
      TextDrawing().outline.active)
    return nullptr;
  KeptFrame frame;
  frame.window = store::ScreenWindow();
  frame.transform = ViewTransformCurrent();
  frame.box = DrawingBox();
  frame.penWidth = store::ScreenPenWidth();
  frame.language = store::Environment().languageMode;
  frame.font = StrokeFontGeneration();
  const TextDrawServices& services = TextDrawing().services;
  frame.linesSplit = services.linesSplit;
  frame.textMode = TextDisplayMode();
  frame.parentheses =
      services.parenthesisTextsShown != nullptr ? services.parenthesisTextsShown() : int16_t{1};
  KeptTexts& kept = Kept();
  if (!kept.framed || !SameFrame(frame, kept.frame)) {
    kept.texts.clear();
    kept.points = 0;
    kept.frame = frame;
    kept.framed = true;
    kept.stamp = ++gFramesKept;
  }
  return &kept;
}

// The key of a text: its colour, floats and record up to the end of its
// text. A text naming the size ("&") depends on more and is not kept.
bool KeyOf(const float* data, const int16_t* record, std::string& key) {
  int32_t length = 0;
  const char* text = TextElementText(record, &length);
  if (std::memchr(text, '&', static_cast<size_t>(length)) != nullptr) return false;
  const int16_t colour = DrawAttrsCurrent().colour;
  key.assign(reinterpret_cast<const char*>(&colour), sizeof colour);
  key.append(reinterpret_cast<const char*>(data), kTextFloats * sizeof(float));
  key.append(reinterpret_cast<const char*>(record), 5 * sizeof(int16_t));
  key.append(text, static_cast<size_t>(length));
  return true;
}

}  // namespace

// ---- services ---------------------------------------------------------------

void TextDrawServicesSet(const TextDrawServices& services) {
  TextDrawing().services = services;
  // Texts are laid out through the services: what was kept was laid out
  // through the ones before.
  Kept() = KeptTexts{};
}

bool PlotOutputActive() {
  const TextDrawServices& s = TextDrawing().services;
  return s.plotOutputActive != nullptr && s.plotOutputActive() == 1;
}

int16_t TextLinesSplit(const char* text, int32_t length, int16_t* lineCount, int16_t* counts,
                       int16_t maxLines) {
  const TextDrawServices& s = TextDrawing().services;
  if (s.linesSplit != nullptr) return s.linesSplit(text, length, lineCount, counts, maxLines);
  *lineCount = 0;
  if (counts == nullptr || maxLines < 1) return 0;
  counts[0] = static_cast<int16_t>(std::min<int32_t>(SjisTextCount(text, length), 32767));
  *lineCount = counts[0] > 0 ? 1 : 0;
  return counts[0];
}

// ---- the record -------------------------------------------------------------

const char* TextElementText(const int16_t* record, int32_t* length) {
  *length = std::clamp<int32_t>(record[4], 0, kTextBytesMax);
  return reinterpret_cast<const char*>(record + 5);
}

int16_t TextElementFaceName(const int16_t* record, char* out) {
  int32_t length = 0;
  const char* text = TextElementText(record, &length);
  int16_t face = record[1];
  if (face < 0 || face > kFaceNameMax) face = 0;
  std::memcpy(out, text + 2 * ((length + 1) / 2), static_cast<size_t>(face));
  out[face] = 0;
  return static_cast<int16_t>(strnlen(out, static_cast<size_t>(face)));
}

int16_t TextSizeNameExpand(const char* text, int32_t length, char* out, int16_t* outLength,
                           int16_t* displayCount) {
  std::string name;
  const int16_t size = DrawAttrsCurrent().size;
  if (size >= 1 && size <= 100) {
    const char* stored = files::SizeCodeTableCurrent().names[size - 1];
    name.assign(stored, strnlen(stored, kSizeNameWidth));
    while (!name.empty() && name.back() == ' ') name.pop_back();
  }
  int n = 0;
  for (int32_t i = 0; text != nullptr && i < length; ++i) {
    if (text[i] == '&') {
      if (n + static_cast<int>(name.size()) > kTextExpandedMax) continue;
      std::memcpy(out + n, name.data(), name.size());
      n += static_cast<int>(name.size());
    } else if (n + 1 <= kTextExpandedMax) {
      out[n++] = text[i];
    }
  }
  *outLength = static_cast<int16_t>(n);
  if (displayCount != nullptr) *displayCount = static_cast<int16_t>(SjisTextCount(out, n));
  return 0;
}

void TextLinesOf(const int16_t* record, TextLines* lines) {
  int32_t stored = 0;
  const char* text = TextElementText(record, &stored);
  TextSizeNameExpand(text, stored, lines->text, &lines->length, &lines->shown);
  TextLinesSplit(lines->text, lines->length, &lines->count, lines->chars, kTextLinesMax);
}

void TextLinesMeasured(const int16_t* record, int* lines, int* longest) {
  TextLines laid;
  TextLinesOf(record, &laid);
  *lines = laid.count;
  *longest = laid.count > 1 ? *std::max_element(laid.chars, laid.chars + laid.count) : laid.shown;
}

// ---- the setting --------------------------------------------------------------

int16_t DrawFontSettingLoad() {
  TextState& s = TextDrawing();
  s.setting = 0;
  int16_t value = 0;
  if (store::ParFileReadWrite(store::kParRead, SettingPath().c_str(), nullptr, 0, nullptr, 0, 0,
                              &value, 1) == 0)
    s.setting = value == 1 ? 1 : 0;
  return 0;
}

int16_t DrawFontSettingSave(int16_t code) {
  TextState& s = TextDrawing();
  if (code == 16) s.setting = 0;
  if (code == 17) s.setting = 1;
  int16_t value = s.setting;
  return store::ParFileReadWrite(store::kParWrite, SettingPath().c_str(), nullptr, 0, nullptr, 0, 0,
                                 &value, 1) == 0
             ? 0
             : 1;
}

int16_t DrawFontOutlineSuspend() {
  TextState& s = TextDrawing();
  if (s.suspendDepth == 0) {
    s.suspendedSetting = s.setting;
    s.setting = 0;
  }
  return ++s.suspendDepth;
}

int16_t DrawFontOutlineResume() {
  TextState& s = TextDrawing();
  if (s.suspendDepth == 0) return 0;
  if (--s.suspendDepth == 0) s.setting = s.suspendedSetting;
  return s.suspendDepth;
}

// ---- the off-screen path context ------------------------------------------------

int16_t OffscreenIcOpen() {
  OffscreenState& o = TextDrawing().offscreen;
  if (o.dc != 0) return 1;
  o.dc = ui::MemoryDcCreate();
  if (o.dc == 0) return 0;
  o.bitmap = ui::MonoBitmapCreate(kOffscreenSize, kOffscreenSize);
  if (o.bitmap == 0) {
    ui::DcDelete(o.dc);
    o = OffscreenState{};
    return 0;
  }
  o.oldBitmap = ui::ObjectSelect(o.dc, o.bitmap);
  return 1;
}

void OffscreenIcClose() {
  OffscreenState& o = TextDrawing().offscreen;
  if (o.dc == 0) return;
  // Deleting the context lets go of what it holds.
  ui::DcDelete(o.dc);
  ui::ObjectDelete(o.bitmap);
  o = OffscreenState{};
}

bool TextOutlinePathMode() {
  return TextDrawing().outline.active && TextDrawing().outline.pathMode;
}

// ---- outline drawing ------------------------------------------------------------

namespace {

// The font, context and colours of an outline text; the state is active
// afterwards, or everything is let go and false returned.
bool OutlineOpen(OutlineState& o, const int16_t* record, ui::ColorRef colour) {
  o.font = FontForText(record, o.pathMode ? kPathHeight : o.pixelHeight);
  if (o.font == 0) return false;
  const LogFont& f = FontWorking();
  TextDrawing().glyphFont = std::string(f.faceName, strnlen(f.faceName, kFaceBytes)) + '|' +
                            std::to_string(f.charSet) + '|' + std::to_string(f.weight) + '|' +
                            std::to_string(f.italic) + '|';
  if (o.pathMode && OffscreenIcOpen() == 0) {
    ui::ObjectDelete(o.font);
    o.font = 0;
    return false;
  }
  if (o.pathMode) {
    OffscreenState& off = TextDrawing().offscreen;
    off.oldFont = ui::ObjectSelect(off.dc, o.font);
    o.brush = ui::BrushCreate(colour);
    o.oldBrush = ui::ObjectSelect(o.dc, o.brush);
  } else {
    o.oldFont = ui::ObjectSelect(o.dc, o.font);
    o.savedTextColour = ui::TextColorSet(o.dc, colour);
    o.savedBkMode = ui::BkModeSet(o.dc, ui::BkMode::Transparent);
    o.savedAlign = ui::TextAlignSet(o.dc, ui::TA_LEFT | ui::TA_TOP);
  }
  o.active = true;
  return true;
}

void OutlineClose() {
  OutlineState& o = TextDrawing().outline;
  if (o.active) {
    if (o.pathMode) {
      OffscreenIcClose();
      ui::ObjectSelect(o.dc, Restorable(o.oldBrush, ui::StockObject::WhiteBrush));
      ui::ObjectDelete(o.brush);
    } else {
      ui::TextColorSet(o.dc, o.savedTextColour);
      ui::BkModeSet(o.dc, o.savedBkMode);
      ui::TextAlignSet(o.dc, o.savedAlign);
      ui::ObjectSelect(o.dc, Restorable(o.oldFont, ui::StockObject::SystemFont));
    }
    ui::ObjectDelete(o.font);
  }
  if (o.ownDc && o.dc != 0) ui::WindowDcRelease(o.window, o.dc);
  o = OutlineState{};
}

int16_t PaletteOfElementColour(int16_t colour) {
  return static_cast<int16_t>(colour == 0 ? 0 : std::max(colour + 8, 0));
}

}  // namespace

int16_t TextOutlineBegin(const int16_t* record, const float* data) {
  OutlineClose();
  TextState& s = TextDrawing();
  if (s.setting != 1 || Plotting() || DrawModeGet() != 0) return 0;
  OutlineState& o = s.outline;
  o.pathMode =
      record[0] != 0 || std::fabs(data[6]) > kUprightScreen || std::fabs(data[7]) > kUprightScreen;
  const double scale = ViewScale();
  if (scale <= 0) return 0;
  o.pixelHeight = PixelsOf(data[2] / scale);
  o.pixelWidth = PixelsOf(data[3] / scale);
  o.window = store::ScreenWindow();
  o.dc = o.window != 0 ? ui::WindowDcGet(o.window) : 0;
  if (o.dc == 0) {
    o = OutlineState{};
    return 0;
  }
  o.ownDc = true;
  const ui::ColorRef colour = PaletteColour(PaletteOfElementColour(DrawAttrsCurrent().colour));
  if (!OutlineOpen(o, record, colour)) {
    OutlineClose();
    return 0;
  }
  const ViewTable& t = ViewTableCurrent();
  const ViewRect& r = t.rect[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
  const ui::Hgdi region = ui::RectRegionCreate(ui::Rect{r.left, r.top, r.right, r.bottom});
  ui::ClipRegionSelect(o.dc, region);
  ui::ObjectDelete(region);
  return 1;
}

int16_t TextOutlineEnd() {
  OutlineClose();
  return 0;
}

int16_t TextOutlineDcBegin(ui::Hdc dc, int16_t palette, double pixelsPerUnit, const int16_t* record,
                           const float* data) {
  OutlineClose();
  TextState& s = TextDrawing();
  s.deviceSavedSetting = s.setting;
  s.setting = 1;
  OutlineState& o = s.outline;
  o.deviceMode = true;
  o.dc = dc;
  o.pathMode = record[0] != 0 || std::fabs(Normalised(data[7])) > kUprightDevice;
  o.pixelHeight = PixelsOf(pixelsPerUnit * data[2]);
  o.pixelWidth = PixelsOf(pixelsPerUnit * data[3]);
  if (dc == 0 || !OutlineOpen(o, record, PaletteColour(palette))) {
    o = OutlineState{};
    o.deviceMode = true;  // the end still puts the setting back
    return 0;
  }
  return 1;
}

int16_t TextOutlineDcEnd() {
  OutlineClose();
  TextState& s = TextDrawing();
  s.setting = s.deviceSavedSetting;
  return 0;
}

int16_t TextOutlineChar(const char* bytes, int16_t length, const int16_t* record, const float* data,
                        double x, double y) {
  const OutlineState& o = TextDrawing().outline;
  if (!o.active) return 0;
  if (o.pathMode) return TextPathDraw(bytes, length, record, data, x, y);
  int px = 0, py = 0;
  if (o.deviceMode) {
    px = static_cast<int>(std::lround(x));
    py = static_cast<int>(std::lround(y));
  } else {
    PointF at{static_cast<float>(x), static_cast<float>(y)};
    int16_t s[2] = {0, 0};
    ViewWorldToScreen(kWorldToPixels, &at, s);
    px = s[0];
    py = s[1] - o.pixelHeight * 95 / 100;
  }
  ui::TextOut(o.dc, px, py, std::string(bytes, static_cast<size_t>(std::max<int16_t>(length, 0))));
  return 1;
}

int16_t TextPathDraw(const char* bytes, int16_t length, const int16_t* record, const float* data,
                     double x, double y) {
  const OutlineState& o = TextDrawing().outline;
  const OffscreenState& off = TextDrawing().offscreen;
  if (off.dc == 0 || length <= 0) return 0;
  TextState& state = TextDrawing();
  const std::string character(bytes, static_cast<size_t>(length));
  auto known = state.glyphPaths.find(state.glyphFont + character);
  if (known == state.glyphPaths.end()) {
    GlyphPath captured;
    ui::PathBegin(off.dc);
    ui::TextOut(off.dc, 0, 0, character);
    ui::PathEnd(off.dc);
    ui::PathPointsGet(off.dc, &captured.points, &captured.kinds);
    ui::PathAbort(off.dc);
    if (state.glyphPaths.size() >= kGlyphPathsMax) state.glyphPaths.clear();
    known = state.glyphPaths.emplace(state.glyphFont + character, std::move(captured)).first;
  }
  const std::vector<ui::Point>& points = known->second.points;
  const std::vector<uint8_t>& kinds = known->second.kinds;
  const int n = static_cast<int>(points.size());
  if (n == 0) return 0;

  double theta = 0, phi = 0;
  TextAngles(record, data, &theta, &phi);
  const double t = std::tan(data[6] * kRadian);
  const double turn = (theta + phi) * kRadian;
  const double c = std::cos(turn), s = std::sin(turn);
  double ox = x, oy = y;
  if (!o.deviceMode) {
    const double h = data[2], w = data[3];
    PointF at{static_cast<float>(x - kTopRaise * h * s + t * w * std::cos(theta * kRadian)),
              static_cast<float>(y + kTopRaise * h * c + t * w * std::sin(theta * kRadian))};
    int16_t p[2] = {0, 0};
    ViewWorldToScreen(kWorldToPixels, &at, p);
    ox = p[0];
    oy = p[1];
  }
  const double sx = o.pixelWidth / double(kPathHeight), sy = o.pixelHeight / double(kPathHeight);
  auto place = [&](const ui::Point& p) {
    const double xs = p.x - p.y * t;
    const double rx = xs * c + p.y * s, ry = -xs * s + p.y * c;
    return ui::Point{static_cast<int>(std::lround(ox + rx * sx)),
                     static_cast<int>(std::lround(oy + ry * sy))};
  };
  // Every figure of the glyph is drawn: the glyph path holds no background
  // box to leave out.
  ui::PathBegin(o.dc);
  for (int i = 0; i < n; ++i) {
    const uint8_t kind = kinds[static_cast<size_t>(i)] & ~ui::PT_CLOSEFIGURE;
    if (kind == ui::PT_MOVETO) {
      const ui::Point p = place(points[static_cast<size_t>(i)]);
      ui::MoveTo(o.dc, p.x, p.y);
    } else if (kind == ui::PT_BEZIERTO && i + 2 < n) {
      const ui::Point run[3] = {place(points[static_cast<size_t>(i)]),
                                place(points[static_cast<size_t>(i + 1)]),
                                place(points[static_cast<size_t>(i + 2)])};
      ui::PolyBezierTo(o.dc, run, 3);
      i += 2;
    } else {
      const ui::Point p = place(points[static_cast<size_t>(i)]);
      ui::LineTo(o.dc, p.x, p.y);
    }
    if (kinds[static_cast<size_t>(i)] & ui::PT_CLOSEFIGURE) ui::PathFigureClose(o.dc);
  }
  ui::PathEnd(o.dc);
  ui::PathFill(o.dc);
  ui::PathAbort(o.dc);
  return 1;
}

// ---- drawing a text element ------------------------------------------------------

namespace {

// keep: a label, its strokes kept; spansAdded (while a gather is set) is
// told whether its pixels were added to the gather.
int16_t TextDraw(const float* data, const int16_t* record, bool keep, bool* spansAdded) {
  int32_t length = 0;
  const char* text = TextElementText(record, &length);
  const TextDrawServices& services = TextDrawing().services;
  if (length > 0 && text[0] == '(' && services.parenthesisTextsShown != nullptr &&
      services.parenthesisTextsShown() == 0)
    return kTestOutside;
  display::RubberBandMode(display::kBatchHoldElement);
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t savedStyle = attrs.lineStyle;

  // Small texts, and every text unless the display mode shows them in full,
  // stand as a mark on the screen.
  if (!Plotting() && TextDisplayMode() != 1) {
    const double scale = ViewScale();
    const double pixels = scale > 0 ? data[2] / scale : 0.0;
    if (TextDisplayMode() != 2 || pixels <= kPlaceholderPixels) {
      const int16_t pen = attrs.penKind;
      attrs.penKind = 1;
      const int16_t r = PointMarkDraw(PointF{data[0], data[1]});
      attrs.penKind = pen;
      attrs.lineStyle = savedStyle;
      display::RubberBandErase(display::kBatchHoldElement);
      return r;
    }
  }

  // The glyphs may be drawn in an outline font, past the segment batch: the
  // batches kept so far are drawn first.
  display::PenRunsGather(false);
  TextOutlineBegin(record, data);
  // A label drawn before in this frame: its strokes as the batch drew them.
  KeptTexts* kept = keep ? KeptTextsNow() : nullptr;
  if (kept != nullptr && !KeyOf(data, record, kept->key)) kept = nullptr;
  if (kept != nullptr) {
    const auto known = kept->texts.find(kept->key);
    if (known != kept->texts.end()) {
      SegmentDrawsReplay(known->second->draws);
      if (spansAdded != nullptr) {
        SegmentDrawsGather(known->second->draws, *TextDrawing().gather);
        *spansAdded = true;
      }
      TextOutlineEnd();
      display::RubberBandErase(display::kBatchHoldElement);
      return known->second->result;
    }
  }
  TextLines laid;
  TextLinesOf(record, &laid);
  const char* expanded = laid.text;
  const int16_t n = laid.length, lines = laid.count;
  const int16_t* counts = laid.chars;

  double theta = 0, phi = 0;
  TextAngles(record, data, &theta, &phi);
  const double unit = data[2] * kUnitPerHeight;
  if (!(unit >= kUnitMin)) {
    TextOutlineEnd();
    display::RubberBandErase(display::kBatchHoldElement);
    return kTestInside;
  }
  attrs.lineStyle = 1;

  const double height = data[2], width = data[3], pitch = data[4], linePitch = data[5];
  const double va = record[3], ha = record[2];
  const double ct = std::cos(theta * kRadian), st = std::sin(theta * kRadian);
  const double cu = std::cos((theta + 90.0) * kRadian), su = std::sin((theta + 90.0) * kRadian);
  const double d = (3.0 - va) * (lines - 1) * linePitch * 0.5 + (1.0 - va) * height * 0.5;
  const double x0 = data[0] + d * cu - pitch * ct, y0 = data[1] + d * su - pitch * st;
  auto lineOrigin = [&](int k, double* x, double* y) {
    const int chars = k < kTextLinesMax ? counts[k] : 0;
    double w = (1.0 - ha) * ((chars - 1) * pitch + width) / 2.0;
    if (record[0] == 1) w += width;
    *x = x0 - k * linePitch * cu + w * ct;
    *y = y0 - k * linePitch * su + w * st;
  };

  int32_t sums[3] = {0, 0, 0};
  DrawTestCounts strokeCounts;
  auto addCounts = [&]() {
    sums[0] += strokeCounts.inside;
    sums[1] += strokeCounts.crossing;
    sums[2] += strokeCounts.outside;
    strokeCounts = DrawTestCounts{};
  };
  double x = 0, y = 0;
  int line = 0;
  lineOrigin(0, &x, &y);
  int32_t position = 0;
  int16_t flag = 0;
  uint8_t strokes[kStrokeGlyphMax];
  const GlyphTurn turn = GlyphTurnOf(data[6], theta + phi);
  // On the screen the glyphs' strokes of the whole text go out together,
  // not one call a stroke.
  const bool screen = !Plotting();
  const bool gathered = screen && SegmentRunsGather(true);
  // The glyphs share one stroke run: the view, box, mode and pen stay for
  // the whole text.
  auto glyphs = [&](StrokeRun& strokeRun) {
    bool stopped = false;
    while (!stopped) {
      const int32_t start = position;
      int32_t code = SjisCharNext(expanded, &position, n);
      if (code == -1) break;
      const char first = expanded[start];
      if (first == kLineFeed) {
        // Lines past the most a text counts are not drawn.
        if (++line >= kTextLinesMax) break;
        lineOrigin(line, &x, &y);
        continue;
      }
      if (first == kCarriageReturn) continue;
      SjisVerticalForm(&code, &flag);
      if (flag == 0 || flag == -1) {
        x += pitch * ct;
        y += pitch * st;
      }
      int16_t count = 0;
      StrokeFontGlyphIo(1, code, strokes, &count);
      if (count <= 0) continue;
      if (TextOutlineChar(expanded + start, static_cast<int16_t>(position - start), record, data, x,
                          y) == 1)
        continue;
      stopped = StrokeGlyphDraw(strokeRun, strokes, count, x, y, unit, turn);
      addCounts();
    }
    return stopped;
  };
  std::unique_ptr<KeptText> keeping;
  if (kept != nullptr) {
    keeping = std::make_unique<KeptText>();
    SegmentDrawsTap(&keeping->draws);
  }
  StrokeRunDraw(strokeCounts, glyphs);
  if (screen) SegmentRunsGather(gathered);
  if (keeping) SegmentDrawsTap(nullptr);
  attrs.lineStyle = savedStyle;
  addCounts();
  int16_t result = kTestCrossing;
  if (sums[1] > 0)
    result = kTestCrossing;
  else if (sums[2] == 0)
    result = kTestInside;
  else if (sums[0] == 0)
    result = kTestOutside;
  TextOutlineEnd();
  display::RubberBandErase(display::kBatchHoldElement);
  if (keeping && !keeping->draws.spoilt) {
    if (spansAdded != nullptr) {
      SegmentDrawsGather(keeping->draws, *TextDrawing().gather);
      *spansAdded = true;
    }
    keeping->result = result;
    kept->points += keeping->draws.points.size();
    if (kept->points > kKeptPointsMax) {
      kept->texts.clear();
      kept->points = keeping->draws.points.size();
    }
    kept->texts.emplace(kept->key, std::move(keeping));
  }
  return result;
}

}  // namespace

int16_t TextElementDraw(const float* data, const int16_t* record) {
  return TextDraw(data, record, false, nullptr);
}

int16_t TextLabelDraw(const float* data, const int16_t* record) {
  SpanGather* gather = TextDrawing().gather;
  bool gathered = false;
  const int16_t result = TextDraw(data, record, true, gather != nullptr ? &gathered : nullptr);
  // A label drawn any other way (a mark, hidden, not kept) is not in the
  // spans.
  if (gather != nullptr && !gathered) gather->spoilt = true;
  return result;
}

uint64_t TextLabelFrameStamp() {
  const KeptTexts* kept = KeptTextsNow();
  return kept != nullptr ? kept->stamp : 0;
}

void TextLabelsKeptForget() { Kept() = KeptTexts{}; }

void TextLabelSpansGather(SpanGather* gather) { TextDrawing().gather = gather; }

void TextElementReset() {
  OutlineClose();
  OffscreenIcClose();
  TextState& s = TextDrawing();
  s.glyphPaths.clear();
  Kept() = KeptTexts{};
  s.gather = nullptr;
  s.setting = 0;
  s.suspendDepth = 0;
  s.suspendedSetting = 0;
  s.deviceSavedSetting = 0;
}

}  // namespace draw
}  // namespace display
