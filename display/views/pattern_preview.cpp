// Small drawings of saved patterns and their grid (see the header).
//
// A drawing is made through a view window of its own: while it draws, the
// view table holds that one window, and the table the user works with is put
// back after. A grid cell reads its saved file whole and draws from those
// bytes; the large view opens the file as the second work file (it keeps it
// open to zoom and scroll), and whatever was open there before (a reference
// pattern) is open again afterwards.
#include "display/views/pattern_preview.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/panels/panel_internal.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/draw/segment_batch.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/file_index.h"
#include "files/file_lists.h"
#include "files/file_ops.h"
#include "files/pattern_info.h"
#include "files/pattern_preview.h"
#include "files/pattern_source.h"
#include "files/save_dispatch.h"
#include "files/search_settings.h"
#include "geometry/curves/curve.h"
#include "geometry/records.h"
#include "geometry/units.h"
#include "platform/files.h"
#include "platform/ui/cell_raster.h"
#include "platform/ui/gdi_polylines.h"
#include "platform/ui/window.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/file_io.h"
#include "store/environment/pattern_word.h"
#include "store/elements/saved_bytes.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/views/window_list_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "store/environment/view_file_modes.h"
#include "files/file_index_modes.h"
#include "store/files/file_open_modes.h"
#include "display/views/save_under_modes.h"

namespace display {

namespace {

constexpr float kExtentTrusted = 100000.0f;  // a header extent beyond this is not used
constexpr int16_t kAreaRow = 1;              // the grid area in character cells
constexpr int16_t kAreaColumn = 2;
constexpr int16_t kAreaRows = 22;
constexpr int16_t kAreaColumns = 82;
constexpr int16_t kButtonRow = 23;
constexpr int16_t kInsetTop = 5;  // pixels the drawing keeps from its cell
constexpr int16_t kInsetBottom = 15;
constexpr int16_t kGridSlot = 3;  // the save-under slot of the grid
constexpr int16_t kLargeSlot = 4;

// Panels of the grid and the large view.
constexpr int16_t kPanelDrawings = 1;
constexpr int16_t kPanelNames = 2;
constexpr int16_t kPanelCounts = 3;
constexpr int16_t kPanelLeave = 4;
constexpr int16_t kPanelPages = 5;
constexpr int16_t kPanelSizes = 6;
constexpr int16_t kPanelLabelsOwn = 7;

int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

std::string Trimmed(const char* text, size_t width) {
  std::string s(text, strnlen(text, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// ---- the elements of a drawing ---------------------------------------------
//
// A drawing comes from one of two sources: the file open as the second work
// file (the large view, which keeps it open to zoom and scroll), or a saved
// file read whole into memory (grid cells). Both give, for each element, its
// kind, attributes, extent, record and counts, and the environment blocks
// stored with the file.

// One element handed to a visitor.
struct PreviewElement {
  int16_t kind = -1;
  const int16_t* attrs = nullptr;
  const float* extent = nullptr;
  const float* rec = nullptr;
  const int16_t* aux = nullptr;
};

// The file open as the second work file.
class SecondFileElements {
 public:
  // Environment block k: 0, or 1 when its directory or the block cannot be
  // read.
  int16_t EnvironmentBlock(int block, uint8_t* bytes, int16_t length) const {
    if (!store::WorkFileIsOpen(2)) return 1;
    const store::WorkFile& wf = store::WorkFileSlot(2);
    uint8_t directory[store::kEnvDirectoryBytes] = {};
    int16_t page = wf.envStartPage, offset = wf.envStartOffset, size = 0;
    int16_t n = store::kEnvDirectoryBytes;
    if (store::ElementRecordDecode(2, store::kRecordRead, &page, &offset, &size, store::kKindRaw,
                                   nullptr, directory, &n) != 0)
      return 1;
    store::EnvDirectory dir;
    store::EnvDirectoryDecode(directory, dir);
    page = dir.entry[block][0];
    offset = dir.entry[block][1];
    if (page < 1 || offset < 1 || offset > store::kDataPageSize) return 1;
    n = length;
    return store::ElementRecordDecode(2, store::kRecordRead, &page, &offset, &size, store::kKindRaw,
                                      nullptr, bytes, &n) == 0
               ? 0
               : 1;
  }
  template <typename Visit>
  void Each(Visit visit) const {
    store::ElementScratchBuffers b;
    const int16_t count = store::WorkFileSlot(2).elementCount;
    for (int16_t n = 1; n <= count && n > 0; ++n) {
      int16_t kind = -1;
      if (store::ElementGet(2, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) continue;
      visit(PreviewElement{kind, b.attrs, b.extent, b.rec, b.aux});
    }
  }
};

// A saved file read whole: the index part (for a one-file save the whole
// file) and, for a two-part save, its data part. Nothing of the program's
// work files is touched, so a reference pattern open as the second work file
// stays open, and no page cache, per-element file read or scratch buffer of
// the work-file path is spent on a drawing that is thrown away.
class SavedFileElements {
 public:
  // Reads the files of the index entry: true when they were read and their
  // header is possible.
  bool Read(const char* folder, const files::FileIndexEntry& e) {
    char name[files::kIndexNameBytes + 1] = {};
    std::memcpy(name, e.name, files::kIndexNameBytes);
    char extension[5] = {};
    std::memcpy(extension, e.extension, 4);
    const bool marker = std::strncmp(extension, ".mk", 3) == 0;
    oneFile_ = e.pass != 1;
    const char* indexExtension = oneFile_ ? (marker ? ".mkn" : ".pan") : (marker ? ".mk1" : ".pa1");
    if (!Whole(files::FilePathMake(folder, name, indexExtension), &index_)) return false;
    if (!oneFile_ &&
        !Whole(files::FilePathMake(folder, name, marker ? ".mk2" : ".pa2"), &dataPart_))
      return false;
    if (index_.size() < static_cast<size_t>(store::kWorkFileHeaderSize)) return false;
    store::WorkFileHeaderDecode(index_.data(), header_);
    if (!store::WorkFileHeaderPossible(header_)) return false;
    version_ =
        header_.version >= store::kFormatVersionMin && header_.version <= store::kFormatVersionMax
            ? header_.version
            : store::kFormatVersionMin;
    // Where the work-file open puts the environment directory.
    envAt_ =
        oneFile_ ? Position(store::SingleFileDataStart(header_.elementCount), 1) : Position(1, 1);
    return true;
  }

  int16_t EnvironmentBlock(int block, uint8_t* bytes, int16_t length) const {
    uint8_t directory[store::kEnvDirectoryBytes] = {};
    if (!Bytes(envAt_, directory, store::kEnvDirectoryBytes)) return 1;
    store::EnvDirectory dir;
    store::EnvDirectoryDecode(directory, dir);
    const int16_t page = dir.entry[block][0];
    const int16_t offset = dir.entry[block][1];
    if (page < 1 || offset < 1 || offset > store::kDataPageSize) return 1;
    return Bytes(Position(page, offset), bytes, length) ? 0 : 1;
  }

  template <typename Visit>
  void Each(Visit visit) const {
    const int count = EntryCount();
    store::ElementScratchBuffers b;
    for (int n = 0; n < count; ++n) {
      PreviewElement el;
      if (Decode(Entry(n), b, &el)) visit(el);
    }
  }

  // The entries held in the bytes read: the index's entries lie one after
  // the other from its second page on; a file cut short holds those before
  // the cut.
  int EntryCount() const {
    if (index_.size() < static_cast<size_t>(store::kIndexPageSize)) return 0;
    const size_t held = (index_.size() - store::kIndexPageSize) / store::kEntrySize;
    return static_cast<int>(
        std::min<size_t>(held, static_cast<size_t>(std::max<int>(header_.elementCount, 0))));
  }
  // Entry n (from 0) of those held.
  const uint8_t* Entry(int n) const {
    return index_.data() + store::kIndexPageSize + static_cast<size_t>(n) * store::kEntrySize;
  }
  // The data part's bytes and whether its entries keep their offsets
  // transformed.
  const uint8_t* Data() const { return oneFile_ ? index_.data() : dataPart_.data(); }
  int32_t DataSize() const {
    return static_cast<int32_t>(oneFile_ ? index_.size() : dataPart_.size());
  }
  bool OffsetsTransformed() const { return version_ >= 10008; }

  // An entry and its record decoded in full into the walk's buffers b (el
  // points into them): false for a free or retired entry, or one whose
  // record cannot be read.
  bool Decode(const uint8_t* entry, store::ElementScratchBuffers& b, PreviewElement* el) const {
    int16_t kind = 0, page = 0, offset = 0, size = 0;
    store::ElementEntryDecode(entry, &kind, b.attrs, &page, &offset, &size);
    if (kind <= 0 || kind >= store::kKindRetired) return false;
    const int32_t at = store::SavedRecordByte(entry, OffsetsTransformed());
    if (at < 0 || store::ElementRecordFromBytes(version_, kind, Data(), DataSize(), at, b.extent,
                                                b.rec, b.aux) != 0)
      return false;
    *el = PreviewElement{kind, b.attrs, b.extent, b.rec, b.aux};
    return true;
  }

 private:
  // Byte of a data-part position (pages as unsigned, as the page cache forms them).
  static int32_t Position(int16_t page, int16_t offset) {
    return static_cast<int32_t>(static_cast<uint16_t>(page)) * store::kDataPageSize + offset - 1;
  }
  bool Bytes(int32_t at, uint8_t* out, int32_t n) const {
    const std::vector<uint8_t>& d = oneFile_ ? index_ : dataPart_;
    if (at < 0 || n < 0 || static_cast<size_t>(at) + static_cast<size_t>(n) > d.size())
      return false;
    std::memcpy(out, d.data() + at, static_cast<size_t>(n));
    return true;
  }
  // The whole file in one read; a file beyond what a work file can address
  // is not one.
  static bool Whole(const std::string& path, std::vector<uint8_t>* out) {
    constexpr int64_t kMost = int64_t{65536} * store::kDataPageSize;
    int16_t handle = store::kNoFile, error = 0;
    store::FileOpen(path.c_str(), store::kOpenReadOnly, &handle, &error);
    if (error != 0 || handle == store::kNoFile) return false;
    int64_t size = 0;
    bool ok =
        platform::FileSizeOf(handle, &size) == platform::kErrorNone && size >= 0 && size <= kMost;
    if (ok) {
      out->resize(static_cast<size_t>(size));
      size_t done = 0;
      ok = platform::FileSeek(handle, 0, platform::SeekFrom::Begin, nullptr) ==
               platform::kErrorNone &&
           (size == 0 || platform::FileReadNext(handle, out->data(), out->size(), &done) ==
                             platform::kErrorNone);
      out->resize(ok ? done : 0);
    }
    int16_t status = 0;
    store::FileClose(handle, &status);
    return ok;
  }

  // The bytes of the files last read, kept from cell to cell: the files of
  // one page are mostly of like size, and are read into memory already
  // there instead of into new memory cleared first.
  static std::vector<uint8_t>& Kept(int which) {
    static std::vector<uint8_t> kept[2];
    return kept[which];
  }

  std::vector<uint8_t>& index_ = Kept(0);
  std::vector<uint8_t>& dataPart_ = Kept(1);
  store::WorkFileHeader header_;
  int16_t version_ = store::kFormatVersionMin;
  bool oneFile_ = true;
  int32_t envAt_ = 0;
};

// The box of the file's lines, arcs and curves; false when it has none.
template <typename Source>
bool DrawnExtent(const Source& source, float box[4]) {
  bool any = false;
  source.Each([&](const PreviewElement& el) {
    float e[4] = {};
    if (el.kind == store::kKindLine) {
      e[0] = std::min(el.rec[0], el.rec[2]);
      e[1] = std::min(el.rec[1], el.rec[3]);
      e[2] = std::max(el.rec[0], el.rec[2]);
      e[3] = std::max(el.rec[1], el.rec[3]);
    } else if (el.kind == store::kKindArc || el.kind == store::kKindCurve) {
      std::copy(el.extent, el.extent + 4, e);
    } else {
      return;
    }
    if (!std::isfinite(e[0]) || !std::isfinite(e[1]) || !std::isfinite(e[2]) ||
        !std::isfinite(e[3]))
      return;
    if (!any) {
      std::copy(e, e + 4, box);
      any = true;
    } else {
      box[0] = std::min(box[0], e[0]);
      box[1] = std::min(box[1], e[1]);
      box[2] = std::max(box[2], e[2]);
      box[3] = std::max(box[3], e[3]);
    }
  });
  return any;
}

// The box a drawing is fitted to: the extent stored with the file, unless
// one of its corners lies implausibly far out.
template <typename Source>
bool FittedBox(const Source& source, float box[4]) {
  uint8_t block[16] = {};
  bool trusted = source.EnvironmentBlock(0, block, 16) == 0;
  if (trusted) store::EnvExtentDecode(block, box);
  for (int i = 0; i < 4 && trusted; ++i) {
    if (!std::isfinite(box[i]) || std::fabs(box[i]) > kExtentTrusted) trusted = false;
  }
  if (trusted && box[2] > box[0] && box[3] > box[1]) return true;
  if (!DrawnExtent(source, box)) return false;
  // A margin like the one a stored extent has.
  const float gx = (box[2] - box[0]) / 10 + 0.01f, gy = (box[3] - box[1]) / 10 + 0.01f;
  box[0] -= gx;
  box[1] -= gy;
  box[2] += gx;
  box[3] += gy;
  return true;
}

// The grading size a drawing shows: 0 all; otherwise the size of the
// drawing state stored with a one-file save, size 1 for two-part files.
template <typename Source>
int16_t ShownSize(const Source& source, int16_t allSizes, int16_t pass) {
  if (allSizes != 0) return 0;
  uint8_t state[store::kDrawingStateBytes] = {};
  if (pass == 1 || source.EnvironmentBlock(4, state, store::kDrawingStateBytes) != 0) return 1;
  store::DrawingStateImage image;
  store::DrawingStateDecode(state, image);
  const int16_t stored = image.attrs[0];
  return stored >= 1 && stored <= 255 ? stored : int16_t{43};
}

// ---- the view of a drawing -------------------------------------------------

struct PreviewState {
  bool kept = false;  // mode 0 left the file open
  ViewTable views;    // the user's table while a drawing's window is in place
  bool viewsHeld = false;
  int16_t keptSize = 0;  // the size drawn (0: all)
  bool referenceWasOpen = false;
  int16_t form = 0;
  int16_t savedForm = 0;
};
PreviewState g_preview;

// Puts a table of one window over the rectangle in place of the user's;
// false (the user's table back) when the rectangle holds no window.
bool PreviewViewBegin(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  ViewTable& t = ViewTableCurrent();
  if (!g_preview.viewsHeld) {
    g_preview.views = t;
    g_preview.viewsHeld = true;
  }
  t.viewCount = 0;
  int16_t window = 0, found = 0;
  int16_t rect[4] = {left, top, right, bottom};
  if (ViewWindowManage(kWindowAdd, &window, rect, &found) != 0) {
    t = g_preview.views;
    g_preview.viewsHeld = false;
    return false;
  }
  t.displayMode[ViewSlotOf(window)] = 2;
  ViewSelect(window);
  return true;
}

void PreviewViewEnd() {
  if (!g_preview.viewsHeld) return;
  ViewTableCurrent() = g_preview.views;
  g_preview.viewsHeld = false;
  const ViewTable& t = ViewTableCurrent();
  store::ViewModeFlagIo(store::kDrawnFileSet,
                        t.displayMode[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)], 0);
}

// Opens the file of the entry as the second work file; the entry read. 0
// opened; 1 the entry or its information cannot be read (nothing touched);
// 2 the file cannot be opened (the second work file was closed for it).
int16_t PreviewOpen(int32_t entry, const char* folder, files::FileIndexEntry* e) {
  int32_t n = entry;
  if (files::FileIndexAccess(files::kIndexEntryRead, &n, e) != 0) return 1;
  char name[files::kIndexNameBytes + 1] = {};
  std::memcpy(name, e->name, files::kIndexNameBytes);
  files::PatternInfoRecord record;
  if (files::FileIndexEntryInfoRead(folder, *e, &record) != 0) return 1;
  if (!g_preview.kept) {
    g_preview.referenceWasOpen = store::WorkFileIsOpen(2);
    g_preview.form = files::CurrentFileForm();
    g_preview.savedForm = files::SavedFileForm();
  }
  files::CurrentFileForm() = e->pass == 1 ? files::kFormTwoPart : files::kFormSingle;
  const int16_t status = files::PatternFilesOpenClose(files::kPatternOpen, folder, name, nullptr);
  if (status != 0) return 2;
  store::WorkFileSizeTableLoad();
  return 0;
}

// Closes the drawing's file and opens again what was open before.
void PreviewClose() {
  files::PatternFilesOpenClose(files::kPatternClose, "", "", nullptr);
  files::CurrentFileForm() = g_preview.form;
  files::SavedFileForm() = g_preview.savedForm;
  if (g_preview.referenceWasOpen) files::ReferencePatternReopen();
  g_preview.referenceWasOpen = false;
}

// ---- drawing at cell size ---------------------------------------------------
//
// A preview cell is a few hundred pixels across, so a pattern's lines, arcs
// and curves are mostly a few pixels each. Drawing them as the views do
// (curves subdivided at the finest level, arcs in at least 40 chords, one
// screen call per element) spends nearly all the time on strokes shorter
// than a pixel. Here lines, arcs and curves in plain solid pens that lie
// wholly inside the drawing box are turned into pixels directly: curves
// subdivided only until their steps are about two pixels long, arcs in as
// many chords as keep them within a quarter pixel of the circle, runs of
// points on one pixel merged, and every element of one colour gathered into
// one screen call. Everything else is drawn as the views draw it.

constexpr double kCurveStepPixels = 2.0;   // longest step of a drawn curve
constexpr double kArcErrorPixels = 0.25;   // largest gap between chord and arc
constexpr size_t kGatherMaxPoints = 4096;  // points gathered before a screen call
// What the curve subdivision takes as a through-point merged with the one
// before (times the unit factor), and as a trim pair that leaves a curve
// whole.
constexpr double kCurveMergeDistance = 0.01;
constexpr double kCurveTrimWhole = 0.001;
// Most points one element adds: an arc of the most chords.
constexpr size_t kElementMaxPoints = static_cast<size_t>(kArcChordsMax) + 1;

// The pen of the element is a plain one the strokes can draw: solid or one
// of the patterned styles the views draw as solid at cell size.
bool PlainStyle(int16_t style) {
  return style <= 1 || (style >= 5 && style <= 100 && style != kStyleInverting);
}

class PreviewStrokes {
 public:
  PreviewStrokes() : transform_(ViewTransformCurrent()), box_(DrawingBox()) {
    const double scale = transform_.scale;
    pixel_ = scale > 0 ? scale : 0;
    points_ = room_.points.data();
    counts_ = room_.counts.data();
    capacity_ = room_.points.size();
    origin_ = Pair{transform_.left, transform_.bottom};
    scale_ = Pair{transform_.scale, -transform_.scale};
    merge_ = kCurveMergeDistance * geometry::UnitFactor();
    mergeSquared_ = merge_ * merge_;
  }
  ~PreviewStrokes() { Flush(); }
  PreviewStrokes(const PreviewStrokes&) = delete;
  PreviewStrokes& operator=(const PreviewStrokes&) = delete;

  // Whether strokes may be drawn here at all: a view with a scale and the
  // one-pixel screen pen.
  bool Plain() const { return pixel_ > 0 && store::ScreenPenWidth() < 2; }

  // Draws the element with the current attributes; false when it is left
  // to the views' drawing.
  bool Draw(int16_t kind, const float* rec, const int16_t* aux, const float* extent) {
    if (!Plain()) return false;
    const store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    if (!PlainStyle(attrs.lineStyle)) return false;
    if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve)
      return false;
    Use(PaletteIndexOfColour(attrs.colour), attrs.lineStyle);
    const auto* g = reinterpret_cast<const geometry::PointF*>(rec);
    if (kind == store::kKindLine) return Line(g);
    if (kind == store::kKindArc) return Arc(extent, geometry::ArcRecFromGeom(g));
    return Curve(g, aux[0], extent);
  }

  // The pen of the elements that follow (a palette index and a plain line
  // style).
  void Use(int16_t palette, int16_t style) {
    if (style < 1) style = 1;
    if (palette == palette_ && style == style_) return;
    Flush();
    palette_ = palette;
    style_ = style;
  }

  // A box that lies wholly outside the drawing box: nothing of it shows.
  bool Outside(const geometry::BoundBox& e) const {
    return e.xmin > box_.xmax || e.xmax < box_.xmin || e.ymin > box_.ymax || e.ymax < box_.ymin;
  }
  // A box that lies wholly inside it.
  bool Inside(const geometry::BoundBox& e) const {
    return e.xmin >= box_.xmin && e.xmax <= box_.xmax && e.ymin >= box_.ymin && e.ymax <= box_.ymax;
  }

  // One element in the pen in use; false (nothing gathered) when it is left
  // to the views' drawing: it does not lie wholly inside the drawing box,
  // or it is not one these strokes can draw.
  bool Line(const geometry::PointF* g) { return Inside(LineBox(g)) && LineInside(g); }
  // A line already known to lie inside the drawing box.
  bool LineInside(const geometry::PointF* g) {
    Begin(2);
    Add(g[0]);
    Add(g[1]);
    return End();
  }
  bool Arc(const float* extent, const geometry::ArcRec& arc) {
    if (!Inside(geometry::BoundBox{extent[0], extent[1], extent[2], extent[3]})) return false;
    const double a = arc.start * kRad;
    double end = arc.end * kRad;
    if (std::fabs(end - a) < 0.001) end += kTwoPi;
    if (end <= a) end += kTwoPi;
    const double sweep = end - a, rp = std::fabs(arc.radius) / pixel_;
    if (!std::isfinite(sweep) || !std::isfinite(rp)) return false;
    // A circle that stays on one pixel leaves no stroke, whatever its angles.
    const float r = std::fabs(arc.radius);
    if (OnePixel(geometry::BoundBox{arc.cx - r, arc.cy - r, arc.cx + r, arc.cy + r})) return true;
    double u = std::cos(a), v = std::sin(a);
    // Every chord end lies within the arc's length of its first point: an
    // arc whose box around that point (widened far beyond any rounding of
    // the ends) falls on one pixel leaves no stroke either, and needs no
    // chords worked out.
    const float x0 = static_cast<float>(arc.cx + arc.radius * u);
    const float y0 = static_cast<float>(arc.cy + arc.radius * v);
    const double reach =
        r * sweep * (1 + 1e-6) + 1e-6 * (std::fabs(double(arc.cx)) + std::fabs(double(arc.cy)) + r);
    if (OnePixel(geometry::BoundBox{static_cast<float>(x0 - reach), static_cast<float>(y0 - reach),
                                    static_cast<float>(x0 + reach),
                                    static_cast<float>(y0 + reach)}))
      return true;
    const int n = ArcChords(sweep, rp);
    Begin(static_cast<size_t>(n) + 1);
    // The chord ends by turning one step at a time (two products instead of
    // a sine and a cosine each; the drift over at most a few hundred steps
    // stays far below a pixel).
    const double c = std::cos(sweep / n), s = std::sin(sweep / n);
    for (int j = 0; j <= n; ++j) {
      Add({static_cast<float>(arc.cx + arc.radius * u),
           static_cast<float>(arc.cy + arc.radius * v)});
      const double w = u * c - v * s;
      v = u * s + v * c;
      u = w;
    }
    return End();
  }
  bool Curve(const geometry::PointF* g, int16_t n, const float* extent) {
    const geometry::BoundBox e{extent[0], extent[1], extent[2], extent[3]};
    if (!Inside(e) || n <= 2 || n > store::kCurveMaxPoints) return false;
    const int16_t level = CurveLevel(g, n, std::max(e.xmax - e.xmin, e.ymax - e.ymin));
    if (level == 0 && std::fabs(double(g[n].x)) < kCurveTrimWhole &&
        std::fabs(double(g[n].y)) < kCurveTrimWhole) {
      // Unsubdivided and whole, a curve runs through its through-points,
      // each closer than the merge distance to the one before left out.
      Begin(static_cast<size_t>(n));
      Add(g[0]);
      size_t kept = 1;
      for (int i = 1; i < n; ++i) {
        const double dx = double(g[i].x) - g[i - 1].x, dy = double(g[i].y) - g[i - 1].y;
        // The squares settle all but a distance at the merge distance itself.
        const double d2 = dx * dx + dy * dy;
        if (!(d2 > mergeSquared_ * (1 + 1e-9) ||
              (!(d2 < mergeSquared_ * (1 - 1e-9)) && std::sqrt(d2) >= merge_)))
          continue;
        Add(g[i]);
        ++kept;
      }
      if (kept < 2) return Drop();
      return End();
    }
    const int16_t kept = geometry::CurveSmoothLevelGet();
    geometry::CurveSmoothLevelSet(level);
    geometry::PointF* buffer = geometry::CurveExpandPrimary();
    int count = 0;
    geometry::CurveExpand(g, n, buffer, geometry::kCurveExpandCapacity, count);
    geometry::CurveSmoothLevelSet(kept);
    if (count < 2) return false;
    Begin(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) Add(buffer[i]);
    return End();
  }

  // A grid cell's strokes go straight into the pixels of its rectangle
  // (the view's, edges included), where the window layer can put them.
  void CellRasterUse(const ViewRect& r) {
    cellRaster_ = true;
    cell_ = platform::ui::Rect{r.left, r.top, r.right, r.bottom};
  }

  void Flush() {
    // What the views' drawing holds in its batch goes first.
    RubberBandMode(kBatchHoldPass);
    if (polylines_ > 0) {
      const platform::ui::Hdc dc = RubberPenSelect(1, palette_, style_);
      if (!cellRaster_ || !platform::ui::CellPolylines(dc, cell_, points_, counts_, polylines_))
        platform::ui::PolyPolyline(dc, points_, counts_, polylines_);
    }
    used_ = open_ = 0;
    polylines_ = 0;
  }

 private:
  // Room for the points and polylines gathered for one screen call.
  struct Gather {
    std::vector<platform::ui::Point> points =
        std::vector<platform::ui::Point>(kGatherMaxPoints + kElementMaxPoints);
    std::vector<int> counts = std::vector<int>(kGatherMaxPoints + kElementMaxPoints);
  };

  static geometry::BoundBox LineBox(const geometry::PointF* g) {
    return geometry::BoundBox{std::min(g[0].x, g[1].x), std::min(g[0].y, g[1].y),
                              std::max(g[0].x, g[1].x), std::max(g[0].y, g[1].y)};
  }
  // Every point of the box falls on one pixel.
  bool OnePixel(const geometry::BoundBox& e) const {
    return PixelOf(e.xmin, e.ymin) == PixelOf(e.xmax, e.ymax);
  }

  // Room for an element of up to `most` points.
  void Begin(size_t most) {
    if (used_ + most > capacity_) Flush();
    open_ = used_;
    last_ = kNoPixel;
  }
  // The pixel of a world point, as ViewTransformApply gives it: left +
  // (x - xmin) / scale and bottom - (y - ymin) / scale, kept within the
  // screen limit, then cut toward zero. Both divisions go in one
  // instruction: at cell size the points come faster than a division
  // finishes.
  platform::ui::Point PixelOf(float x, float y) const {
    constexpr double kLimit = kScreenLimit;
    const Pair offset{double(x) - transform_.xmin, double(y) - transform_.ymin};
    Pair v = origin_ + offset / scale_;
    // Lane by lane v < -limit ? -limit : v, then v > limit ? limit : v
    // (a value that is not a number stays as it is, as in the views).
    const Pair low{-kLimit, -kLimit}, high{kLimit, kLimit};
#if defined(__SSE2__)
    // The processor's max (a > b ? a : b) and min (a < b ? a : b) are those
    // two choices exactly, a value that is not a number included; both
    // lanes then cut toward zero in one instruction.
    v = _mm_min_pd(high, _mm_max_pd(low, v));
    const __m128i cut = _mm_cvttpd_epi32(v);
    return {static_cast<int16_t>(_mm_cvtsi128_si32(cut)),
            static_cast<int16_t>(_mm_cvtsi128_si32(_mm_srli_si128(cut, 4)))};
#else
    v = v < low ? low : v;
    v = v > high ? high : v;
    return {static_cast<int16_t>(static_cast<int>(v[0])),
            static_cast<int16_t>(static_cast<int>(v[1]))};
#endif
  }
  // The pixel of a world point, merged with the one before when equal.
  // Elements at cell size are a few pixels long, and whether the next point
  // falls on the same pixel is as good as random: the point is always
  // written and only counted when new, with no branch to guess.
  void Add(geometry::PointF p) {
    const platform::ui::Point q = PixelOf(p.x, p.y);
    points_[used_] = q;
    // Both coordinates compared as one word, so that the count is a sum and
    // not a branch.
    uint64_t now = 0, before = 0;
    static_assert(sizeof q == sizeof now);
    std::memcpy(&now, &q, sizeof now);
    std::memcpy(&before, &last_, sizeof before);
    used_ += static_cast<size_t>(now != before);
    last_ = q;
  }
  bool End() {
    // A run that stayed on one pixel leaves no stroke, as in the views.
    const size_t n = used_ - open_;
    counts_[polylines_] = static_cast<int>(n);
    polylines_ += n >= 2 ? 1 : 0;
    used_ = n >= 2 ? used_ : open_;
    if (used_ >= kGatherMaxPoints) Flush();
    return true;
  }
  // The element is left to the views: nothing of it gathered.
  bool Drop() {
    used_ = open_;
    return false;
  }

  // As many chords as keep an arc of the sweep within a quarter pixel of a
  // circle of rp pixels.
  static int ArcChords(double sweep, double rp) {
    if (rp <= kArcErrorPixels)
      return std::clamp(static_cast<int>(std::ceil(sweep / kTwoPi)), 2, kArcChordsMax);
    // A chord step is at least 2 sqrt(2 t) for t = error / radius (acos(1 -
    // t) >= sqrt(2 t)): a sweep of at most two such steps takes the two
    // chords every arc has, with no arc cosine to work out.
    const double t = kArcErrorPixels / rp;
    if (sweep <= 4.0 * std::sqrt(2.0 * t) * (1 - 1e-9)) return 2;
    const double step = 2.0 * std::acos(1.0 - t);
    return std::clamp(static_cast<int>(std::ceil(sweep / step)), 2, kArcChordsMax);
  }
  static constexpr double kRad = 0.017453292, kTwoPi = 6.2831853;

  // The subdivision level that keeps a curve's steps about kCurveStepPixels
  // long: its longest span between through-points, or its extent's longer
  // side if that is shorter, in pixels.
  int16_t CurveLevel(const geometry::PointF* g, int n, float span) const {
    const double spanPixels = static_cast<double>(span) / pixel_;
    if (!(spanPixels > kCurveStepPixels)) return 0;
    // The spans' squares first: the library's hypot only where a span lies
    // so near a step boundary that the square root might round it across.
    double longest = 0;
    for (int i = 1; i < n; ++i) {
      const double dx = g[i].x - g[i - 1].x, dy = g[i].y - g[i - 1].y;
      longest = std::max(longest, dx * dx + dy * dy);
    }
    double chord = std::sqrt(longest) / pixel_;
    // The levels change where the span is 2, 4 or 8 steps.
    auto near = [chord](double at) { return std::fabs(chord - at) < 1e-6 * at; };
    if (near(kCurveStepPixels) || near(2 * kCurveStepPixels) || near(4 * kCurveStepPixels)) {
      double exact = 0;
      for (int i = 1; i < n; ++i)
        exact = std::max<double>(exact, std::hypot(g[i].x - g[i - 1].x, g[i].y - g[i - 1].y));
      chord = exact / pixel_;
    }
    chord = std::min(chord, spanPixels);
    int16_t level = 0;
    while (level < 3 && chord / double(1 << level) > kCurveStepPixels) ++level;
    return level;
  }

  ViewTransform transform_;
  geometry::BoundBox box_;
  bool cellRaster_ = false;
  platform::ui::Rect cell_;
  double pixel_ = 0;  // world units a pixel
  int16_t palette_ = -1, style_ = -1;
  typedef double Pair __attribute__((vector_size(16)));
  Pair origin_{0, 0};  // the screen point of (xmin, ymin)
  Pair scale_{1, 1};   // world units a pixel across and down
  double merge_ = 0;   // through-points nearer the one before are left out
  double mergeSquared_ = 0;
  Gather room_;
  platform::ui::Point* points_ = nullptr;
  int* counts_ = nullptr;
  size_t capacity_ = 0;
  size_t used_ = 0;
  size_t open_ = 0;  // where the element being added starts
  int polylines_ = 0;
  // The pixel added last; none before an element's first point.
  static constexpr platform::ui::Point kNoPixel{INT32_MIN, INT32_MIN};
  platform::ui::Point last_ = kNoPixel;
};

// An element drawn the views' way in its own attributes, after what the
// strokes gathered before it.
void ViewsDraw(PreviewStrokes& strokes, const PreviewElement& el) {
  DrawAttrsRestore(el.attrs);
  strokes.Flush();
  ElementDraw(el.kind, el.rec, el.aux);
}

// A grid cell cleared as ScreenRectFill clears it (the rectangle, its
// corners in either order, filled with a solid pen and brush of the
// background), with one fill of its rows.
void CellClear(const ViewRect& r) {
  const platform::ui::Hwnd window = store::ScreenWindow();
  const platform::ui::Hdc dc = window != 0 ? platform::ui::WindowDcGet(window) : 0;
  const bool filled = dc != 0 &&
                      ScreenPenStyleGet() == static_cast<int16_t>(platform::ui::PenStyle::Solid) &&
                      platform::ui::CellFill(
                          dc,
                          platform::ui::Rect{std::min(r.left, r.right), std::min(r.top, r.bottom),
                                             std::max(r.left, r.right), std::max(r.top, r.bottom)},
                          PaletteColour(0));
  if (dc != 0) platform::ui::WindowDcRelease(window, dc);
  if (!filled) ScreenRectFill(r.left, r.top, r.right, r.bottom, 0);
}

// The frame of a drawing into the current view: the view cleared, the
// drawing attributes and modes kept, the strokes handed to draw. A grid
// cell is cleared and drawn straight into its pixels.
template <typename Body>
void PreviewDrawing(bool areas, bool cell, Body body) {
  const ViewTable& t = ViewTableCurrent();
  const ViewRect& r = t.rect[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
  if (cell) {
    CellClear(r);
  } else {
    ScreenRectFill(r.left, r.top, r.right, r.bottom, 0);
  }
  int16_t saved[6];
  DrawAttrsSave(saved);
  DrawModeSet(kDrawIntoView);
  RubberBandMode(kBatchHoldPass);
  geometry::CurveSmoothLevelSet(3);
  {
    PreviewStrokes strokes;
    if (cell) strokes.CellRasterUse(r);
    body(strokes);
  }
  RubberBandErase(kBatchHoldPass);
  DrawAttrsRestore(saved);
  if (areas) AreaFrameDraw(ViewWindowOfCurrentSlot(), 0, 8);
}

// Draws the elements of the source into the current view.
template <typename Source>
void PreviewElementsDraw(const Source& source, int16_t size, bool areas) {
  PreviewDrawing(areas, false, [&](PreviewStrokes& strokes) {
    source.Each([&](const PreviewElement& el) {
      if (el.kind <= 0 || el.kind >= 43) return;
      if (size != 0 && el.attrs[store::kAttrSize] != size) return;
      if (el.attrs[store::kAttrColour] == 0) return;
      DrawAttrsRestore(el.attrs);
      if (!strokes.Draw(el.kind, el.rec, el.aux, el.extent)) ViewsDraw(strokes, el);
    });
  });
}

// What a line, arc or curve taken straight from its record bytes came to.
enum class Taken { kDrawn, kViews, kUnreadable };

// The line, arc or curve whose record begins at rec (avail bytes left in
// the data part), in the pen in use.
Taken RecordStrokes(PreviewStrokes& strokes, int kind, const uint8_t* rec, int32_t avail) {
  float f[4 + 2 * (store::kCurveMaxPoints + 1)];
  const auto* g = reinterpret_cast<const geometry::PointF*>(f);
  if (kind == store::kKindLine) {
    if (avail < store::kLineRecordBytes) return Taken::kUnreadable;
    store::SavedFloatsGet(rec, f, 4);
    const geometry::BoundBox box{std::min(f[0], f[2]), std::min(f[1], f[3]), std::max(f[0], f[2]),
                                 std::max(f[1], f[3])};
    if (strokes.Outside(box)) return Taken::kDrawn;
    return strokes.Inside(box) && strokes.LineInside(g) ? Taken::kDrawn : Taken::kViews;
  }
  if (kind == store::kKindArc) {
    if (avail < store::kArcRecordBytes) return Taken::kUnreadable;
    store::SavedFloatsGet(rec, f, 9);
    const geometry::ArcRec arc{f[4], f[5], f[6], f[7], f[8]};
    const float r = std::fabs(arc.radius);
    if (strokes.Outside(geometry::BoundBox{arc.cx - r, arc.cy - r, arc.cx + r, arc.cy + r}))
      return Taken::kDrawn;
    return strokes.Arc(f, arc) ? Taken::kDrawn : Taken::kViews;
  }
  if (avail < store::kCurvePointsAt) return Taken::kUnreadable;
  const int16_t n = store::SavedCurveCount(rec);
  if (avail < store::SavedCurveRecordBytes(n)) return Taken::kUnreadable;
  store::SavedFloatsGet(rec, f, 4);
  if (strokes.Outside(geometry::BoundBox{f[0], f[1], f[2], f[3]})) return Taken::kDrawn;
  store::SavedFloatsGet(rec + store::kCurvePointsAt, f + 4, 2 * n + 2);
  return strokes.Curve(reinterpret_cast<const geometry::PointF*>(f + 4), n, f) ? Taken::kDrawn
                                                                               : Taken::kViews;
}

// A grid cell's drawing of a saved file read whole. Lines, arcs and curves
// in plain pens go from their record bytes straight to the strokes (those
// wholly outside the cell not at all); every other element, and any the
// strokes leave to the views, is decoded in full and drawn as the views
// draw it.
void CellElementsDraw(const SavedFileElements& source, int16_t size) {
  PreviewDrawing(false, true, [&](PreviewStrokes& strokes) {
    const uint8_t* data = source.Data();
    const int32_t dataSize = source.DataSize();
    const bool transformed = source.OffsetsTransformed();
    bool plain = strokes.Plain();
    // The palette index of the colour met last: runs of one colour are long.
    uint8_t lastColour = 0;
    int16_t palette = 0;
    store::ElementScratchBuffers b;
    const int count = source.EntryCount();
    for (int n = 0; n < count; ++n) {
      const uint8_t* e = source.Entry(n);
      const int kind = e[store::kEntryKindAt];
      if (kind == 0 || kind >= 43) continue;
      if (size != 0 && e[store::kEntrySizeAt] != size) continue;
      const uint8_t colour = e[store::kEntryColourAt];
      if (colour == 0) continue;
      const int16_t style = e[store::kEntryLineKindAt];
      if (plain && PlainStyle(style) &&
          (kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve)) {
        const int32_t at = store::SavedRecordByte(e, transformed);
        if (at < 0 || at >= dataSize) continue;
        if (colour != lastColour) {
          lastColour = colour;
          palette = PaletteIndexOfColour(colour == store::kEntryColourCustom ? kCustomColour
                                                                             : int16_t{colour});
        }
        strokes.Use(palette, style);
        const Taken taken = RecordStrokes(strokes, kind, data + at, dataSize - at);
        if (taken != Taken::kViews) continue;
      }
      PreviewElement el;
      if (!source.Decode(e, b, &el)) continue;
      ViewsDraw(strokes, el);
      // The views' drawing may leave another screen pen.
      plain = strokes.Plain();
    }
  });
}

// Name label and extension of an entry into the caller's outputs.
void LabelGive(const files::FileIndexEntry& e, char* label, int16_t labelWidth, char* extension) {
  char name[files::kIndexNameBytes + 1] = {};
  std::memcpy(name, e.name, files::kIndexNameBytes);
  if (label != nullptr) {
    const std::string shown = files::PreviewNameLabel(name, labelWidth);
    std::memcpy(label, shown.data(), shown.size());
    label[shown.size()] = '\0';
  }
  if (extension != nullptr) {
    std::memset(extension, 0, 5);
    std::memcpy(extension, e.extension, 4);
  }
}

// A view over the rectangle fitted to the source's box.
template <typename Source>
bool PreviewViewFit(const Source& source, int16_t left, int16_t top, int16_t right,
                    int16_t bottom) {
  if (!PreviewViewBegin(left, top, right, bottom)) return false;
  float box[4] = {0, 0, 1, 1};
  if (FittedBox(source, box)) {
    float scale = 0;
    ViewBoxAccess(kBoxSet, 1, box, &scale);
  }
  return true;
}

// A grid cell: the entry's saved file read whole and drawn, no work file
// opened.
int16_t CellDraw(int32_t entry, int16_t allSizes, const char* folder, int16_t left, int16_t top,
                 int16_t right, int16_t bottom, char* label, int16_t labelWidth, char* extension) {
  files::FileIndexEntry e;
  int32_t n = entry;
  if (files::FileIndexAccess(files::kIndexEntryRead, &n, &e) != 0) return 1;
  // The information block lies in the files read here (the ".pan" or the
  // ".pa2"): a file read whole is one whose information can be read.
  SavedFileElements source;
  if (!source.Read(folder, e)) return 1;
  LabelGive(e, label, labelWidth, extension);
  const int16_t size = ShownSize(source, allSizes, e.pass);
  if (!PreviewViewFit(source, left, top, right, bottom)) return 1;
  CellElementsDraw(source, size);
  PreviewViewEnd();
  return 0;
}

}  // namespace

int16_t PatternPreviewDraw(int16_t mode, int16_t allSizes, int32_t entry, const char* folder,
                           int16_t left, int16_t top, int16_t right, int16_t bottom, char* label,
                           int16_t labelWidth, char* extension) {
  if (mode == kPreviewClose) {
    if (!g_preview.kept) return 0;
    g_preview.kept = false;
    PreviewViewEnd();
    PreviewClose();
    return 0;
  }
  if (mode == kPreviewRedraw) {
    if (!g_preview.kept) return 1;
    ViewSelect(1);
    PreviewElementsDraw(SecondFileElements{}, g_preview.keptSize, true);
    return 0;
  }
  if (mode != kPreviewOpenKeep && mode != kPreviewOpenClose) return 1;
  if (g_preview.kept)
    PatternPreviewDraw(kPreviewClose, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr);
  if (folder == nullptr) folder = "";
  if (mode == kPreviewOpenClose)
    return CellDraw(entry, allSizes, folder, left, top, right, bottom, label, labelWidth,
                    extension);
  files::FileIndexEntry e;
  if (const int16_t opened = PreviewOpen(entry, folder, &e); opened != 0) {
    if (opened == 2) PreviewClose();
    return 1;
  }
  LabelGive(e, label, labelWidth, extension);
  const SecondFileElements source;
  const int16_t size = ShownSize(source, allSizes, e.pass);
  if (!PreviewViewFit(source, left, top, right, bottom)) {
    PreviewClose();
    return 1;
  }
  PreviewElementsDraw(source, size, true);
  g_preview.kept = true;
  g_preview.keptSize = size;
  return 0;
}

// ---- the grid ---------------------------------------------------------------

namespace {

void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  PanelLayoutSet(row, column, 0, style, 15, 7);
  PanelItemAdd(kItemAddNew, panel, 0, 0, 0, width, text.c_str(), static_cast<int16_t>(text.size()));
}

// Sets the panel's kind and marks no item chosen (no choice list: a kind
// with a value per item would read one for each of the panel's items).
void KindSet(int16_t panel, int16_t kind) {
  PanelChoicesDefine(panel, kind, -1, 0, nullptr, nullptr);
}

// The client pixels of a block of cells (rows r1..r2, columns c1..c2) on
// the panel placed last.
void CellsRect(int16_t r1, int16_t c1, int16_t r2, int16_t c2, int16_t out[4]) {
  store::PixelRect a, b;
  store::CellToPixels(0, r1, c1, 1, &a);
  store::CellToPixels(0, r2, c2, 1, &b);
  int16_t x = 0, y = 0;
  panel_detail::EffectiveOriginGet(&x, &y);
  out[0] = S(a.left + x);
  out[1] = S(a.top + y);
  out[2] = S(b.right + x);
  out[3] = S(b.bottom + y);
}

// The wait; the page keys come back as panel -11 / -12 / -13.
void Wait(int16_t slot, int16_t* panel, int16_t* item) {
  ValueCommandCode(1);
  const store::ValueHandle value = PanelsWait(slot, panel, item);
  const int16_t code = store::ValueIsEmpty(value) ? 0 : ValueCommandCode(4, value);
  ValueCommandCode(0);
  if (code == -11 || code == -12 || code == -13) {
    *panel = code;
    *item = 0;
  }
}

// Panel placed over the area and the button row (cells from 0 to row 24).
void AreaPlace(int16_t slot, const std::string& title) {
  PanelsReset(kPanelsNewDialog);
  const int16_t width = S(static_cast<int>((kAreaColumn + kAreaColumns + 1) * store::CellWidth()));
  const int16_t height = S(static_cast<int>((kButtonRow + 1) * store::CellHeight() + 10));
  PanelPlace(slot, 0, -10, width, height, title.c_str(), static_cast<int16_t>(title.size()), 2, 2);
}

// The large view of one entry: 0 picked, 1 back to the grid.
int16_t LargeView(int32_t entry, int16_t allSizes, const char* folder) {
  AreaPlace(kLargeSlot, files::FileMessageLine("updisp3", 1));
  int16_t rect[4];
  CellsRect(2, kAreaColumn, kAreaRows - 1, S(kAreaColumn + kAreaColumns - 1), rect);
  rect[1] = S(rect[1] + kInsetTop);
  rect[3] = S(rect[3] - kInsetBottom);
  char label[17] = {};
  char extension[5] = {};
  const int16_t drawn = PatternPreviewDraw(kPreviewOpenKeep, allSizes, entry, folder, rect[0],
                                           rect[1], rect[2], rect[3], label, 16, extension);
  files::FileIndexEntry e;
  int32_t n = entry;
  files::FileIndexAccess(files::kIndexEntryRead, &n, &e);
  files::PatternInfoRecord info;
  const bool haveInfo = files::FileIndexEntryInfoRead(folder, e, &info) == 0;
  const files::SearchSettings& s = files::SearchSettingsCurrent();
  Item(kPanelDrawings, 1, kAreaColumn, 16, label, 0);
  KindSet(kPanelDrawings, kPanelStatic);
  Item(kPanelSizes, 1, 18, 5, extension, 0);
  KindSet(kPanelSizes, kPanelStatic);
  Item(kPanelNames, kAreaRows, 79, 6, files::FileMessageLine("updisp3", 2));
  Item(kPanelNames, kButtonRow, 79, 6, files::FileMessageLine("updisp3", 3));
  KindSet(kPanelNames, kPanelButton);
  Item(kPanelLabelsOwn, kAreaRows, 2, 9, Trimmed(s.itemNames[0], 20), 0);
  Item(kPanelLabelsOwn, kAreaRows, 37, 12, Trimmed(s.itemNames[1], 20), 0);
  Item(kPanelLabelsOwn, kButtonRow, 2, 9, Trimmed(s.itemNames[2], 20), 0);
  if (haveInfo) {
    Item(kPanelLabelsOwn, kAreaRows, 12, 20, Trimmed(info.text1, sizeof info.text1), 2);
    Item(kPanelLabelsOwn, kAreaRows, 50, 10, Trimmed(info.text2, 10), 2);
    Item(kPanelLabelsOwn, kButtonRow, 12, 54, Trimmed(info.text7, sizeof info.text7), 2);
  }
  KindSet(kPanelLabelsOwn, kPanelStatic);
  int16_t result = 1;
  for (;;) {
    int16_t panel = 0, item = 0;
    Wait(0, &panel, &item);
    if (panel == -11 || panel == -12 || panel == -13) {
      if (drawn == 0 && ViewPageScroll(panel, 0, 0) == 0)
        PatternPreviewDraw(kPreviewRedraw, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr);
      continue;
    }
    result = panel == kPanelNames && item == 1 ? 0 : 1;
    break;
  }
  PatternPreviewDraw(kPreviewClose, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr);
  PanelSaveUnder(kSaveUnderRestore, kLargeSlot, 0, 0, 0, 0);
  return result;
}

}  // namespace

int16_t PatternThumbnailGrid(int32_t* first, int16_t allSizes, const char* folder,
                             int16_t* picked) {
  int16_t savedAttrs[6];
  DrawAttrsSave(savedAttrs);
  int16_t origin[2] = {0, 0};
  PanelOrigin(kOriginGet, origin);
  int32_t count = 0;
  files::FileIndexAccess(files::kIndexCount, &count, nullptr);
  files::ThumbnailGridSettings settings = files::ThumbnailGridSettingsRead();
  if (folder == nullptr) folder = "";
  int16_t sizes = allSizes != 0 ? int16_t{1} : int16_t{0};
  int16_t result = 2;
  *first = std::clamp<int32_t>(*first, 1, std::max<int32_t>(count, 1));
  for (bool done = false; !done;) {
    const int16_t columns = settings.columns, rows = settings.rows;
    const int16_t cellWidth = S(kAreaColumns / columns), cellHeight = S(kAreaRows / rows);
    const int32_t pageSize = columns * rows;
    AreaPlace(kGridSlot, files::FileMessageLine("updisp1", 1));
    // The drawings first, then the panels' items over them.
    // The drawings and their click areas first, then the names: a panel's
    // items are added in one run.
    struct Name {
      int16_t row, column, style;
      std::string label;
    };
    std::vector<Name> names;
    for (int32_t k = 0; k < pageSize; ++k) {
      const int32_t entry = *first + k;
      if (entry > count) break;
      const int16_t row = S(kAreaRow + (k / columns) * cellHeight);
      const int16_t column = S(kAreaColumn + (k % columns) * cellWidth);
      int16_t rect[4];
      CellsRect(S(row + 1), column, S(row + cellHeight - 1), S(column + cellWidth - 2), rect);
      rect[1] = S(rect[1] + kInsetTop);
      rect[3] = S(rect[3] - kInsetBottom);
      char label[kAreaColumns + 1] = {};
      char extension[5] = {};
      PatternPreviewDraw(kPreviewOpenClose, sizes, entry, folder, rect[0], rect[1], rect[2],
                         rect[3], label, S(cellWidth - 1), extension);
      PanelAreaDefine(kPanelDrawings, 0, S(row + 1), column, S(cellHeight - 1), S(cellWidth - 1),
                      0);
      if (label[0] == '\0') {
        // A file that cannot be drawn keeps its name.
        files::FileIndexEntry e;
        int32_t n = entry;
        files::FileIndexAccess(files::kIndexEntryRead, &n, &e);
        char name[files::kIndexNameBytes + 1] = {};
        std::memcpy(name, e.name, files::kIndexNameBytes);
        std::snprintf(label, sizeof label, "%s",
                      files::PreviewNameLabel(name, cellWidth - 1).c_str());
        std::memcpy(extension, e.extension, 4);
      }
      const bool twoPart =
          std::strcmp(extension, ".pa1") == 0 || std::strcmp(extension, ".mk1") == 0;
      names.push_back({row, column, static_cast<int16_t>(twoPart ? 4 : 1), label});
    }
    KindSet(kPanelDrawings, kPanelArea);
    for (const Name& n : names)
      Item(kPanelNames, n.row, n.column, S(cellWidth - 1), n.label, n.style);
    KindSet(kPanelNames, kPanelButton);
    Item(kPanelLabelsOwn, kButtonRow, 2, 3, files::FileMessageLine("updisp2", 1), 0);
    Item(kPanelLabelsOwn, kButtonRow, 9, 3, files::FileMessageLine("updisp2", 2), 0);
    KindSet(kPanelLabelsOwn, kPanelStatic);
    const float counts[2] = {static_cast<float>(columns), static_cast<float>(rows)};
    Item(kPanelCounts, kButtonRow, 5, 3, std::to_string(columns), 2);
    Item(kPanelCounts, kButtonRow, 12, 3, std::to_string(rows), 2);
    PanelNumbersDefine(kPanelCounts, -1, 3, counts);
    Item(kPanelLeave, kButtonRow, 17, 8, files::FileMessageLine("updisp2", 3));
    Item(kPanelLeave, kButtonRow, 61, 8, files::FileMessageLine("updisp2", 4));
    Item(kPanelLeave, kButtonRow, 74, 8, files::FileMessageLine("updisp2", 5));
    KindSet(kPanelLeave, kPanelButton);
    Item(kPanelPages, kButtonRow, 42, 8, files::FileMessageLine("updisp2", 6));
    Item(kPanelPages, kButtonRow, 51, 8, files::FileMessageLine("updisp2", 7));
    KindSet(kPanelPages, kPanelButton);
    Item(kPanelSizes, kButtonRow, 27, 12, files::FileMessageLine("updisp2", 8));
    PanelChoicesDefine(kPanelSizes, kPanelToggle, -1, 0, nullptr, &sizes);

    int16_t panel = 0, item = 0;
    Wait(0, &panel, &item);
    float read[2] = {counts[0], counts[1]};
    int16_t n = 0, changed = 0;
    if (PanelValuesGet(kPanelCounts, read, &n, &changed) == 0 && n >= 2) {
      settings.columns = std::clamp<int16_t>(S(static_cast<int>(read[0])), 1, 8);
      settings.rows = std::clamp<int16_t>(S(static_cast<int>(read[1])), 1, 5);
    }
    int16_t toggles[1] = {sizes};
    if (PanelValuesGet(kPanelSizes, toggles, &n, &changed) == 0 && n >= 1) sizes = toggles[0];
    if (panel == 0 && item == 0) {
      result = 2;
      done = true;
    } else if (panel == kPanelDrawings && item >= 1) {
      PanelSaveUnder(kSaveUnderRestore, kGridSlot, 0, 0, 0, 0);
      if (LargeView(*first + item - 1, sizes, folder) == 0) {
        *picked = item;
        result = 0;
        done = true;
      }
    } else if (panel == kPanelNames && item >= 1) {
      *picked = item;
      result = 0;
      done = true;
    } else if (panel == kPanelLeave) {
      if (item == 2 || item == 3) {
        result = item == 2 ? 2 : 1;
        done = true;
      }
    } else if ((panel == kPanelPages && item == 1) || panel == -11) {
      *first = std::max<int32_t>(1, *first - pageSize);
    } else if ((panel == kPanelPages && item == 2) || panel == -12) {
      if (*first + pageSize <= count) *first += pageSize;
    }
    if (!done) PanelSaveUnder(kSaveUnderRestore, kGridSlot, 0, 0, 0, 0);
  }
  PanelSaveUnder(kSaveUnderRestore, kGridSlot, 0, 0, 0, 0);
  files::ThumbnailGridSettingsWrite(settings);
  DrawAttrsRestore(savedAttrs);
  PanelOrigin(kOriginSet, origin);
  return result;
}

}  // namespace display
