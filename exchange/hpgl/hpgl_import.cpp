// The HPGL import; see the header.
//
// Coordinates and lengths of the file are plotter units: divided by ten
// times the plotter units per millimetre of the settings they are drawing
// units (400 units make one at the default 40). The file is read in pieces
// of at most 79 bytes; LF, CR, ";" and ETX end a command.
#include "exchange/hpgl/hpgl_import.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/exchange_state.h"
#include "exchange/hpgl/hpgl_settings.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "geometry/values/value_access.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

constexpr char kOpenError[] = "HPGL Open Error";
constexpr int16_t kPenDown = 2;
constexpr int16_t kPenUp = 3;
constexpr int16_t kStartPen = 7;
constexpr int16_t kPolylinePen = 8;
constexpr int16_t kColourDefault = 7;
constexpr int16_t kSizeDefault = 43;
constexpr int16_t kSizeMax = 200;
constexpr int16_t kColourMax = 7;
constexpr int16_t kStyleMax = 4;
constexpr int kPieceBytes = 79;  // bytes of one piece the reader takes
constexpr int kReadBlock = 65536;
constexpr float kJoinDistance = 0.001f;
constexpr float kSamePen = 0.02f;            // times the unit factor
constexpr float kShortLine = 1.0f;           // times the unit factor
constexpr float kDefaultTolerance = 0.005f;  // times the unit factor
constexpr float kPiF = 3.1415927f;
constexpr int kPolylinePoints = 15;
constexpr int kThroughMax = store::kCurveMaxPoints;
// After this many widenings of the tolerance each widening is doubled, so
// that a tiny tolerance still ends.
constexpr int kWideningsPlain = 20;

// The modes of ElementsMake.
enum MakeMode : int16_t {
  kRunFinish = 1,  // a finished run added to the pending outline
  kRunEmit = 2,    // added, and everything emitted
  kCircle = 3,
  kArc = 4,
  kText = 5,
};

// How a parse ended.
enum ParseEnd : int16_t {
  kGoesOn = 0,
  kEndNormal = 1,   // the end of the file or NR: completion message
  kEndStopped = 2,  // a repeated pen, a refused store or an unusable number
};

bool Printable(unsigned char b) { return b >= 0x20 && b <= 0x7E; }
bool Separator(unsigned char b) { return b == '\n' || b == '\r' || b == ';' || b == 3; }
bool Kept(unsigned char b) { return Printable(b) || b == '\n' || b == '\r' || b == 3; }

// ---- the reader -----------------------------------------------------------------

struct Reader {
  platform::FileHandle file = platform::kNoFileHandle;
  std::unique_ptr<uint8_t[]> block;
  size_t blockLength = 0;
  size_t blockAt = 0;
  bool ended = false;
  uint8_t piece[kPieceBytes + 1] = {};
  int pieceLength = 0;
  int at = 0;               // 0: a new piece is read
  int64_t line = 1;         // of the next byte taken
  int64_t commandLine = 1;  // where the last command read began
};

Reader g_reader;

bool BlockFill(Reader& r) {
  if (r.blockAt < r.blockLength) return true;
  if (r.ended || r.file == platform::kNoFileHandle) return false;
  size_t done = 0;
  if (platform::FileReadNext(r.file, r.block.get(), kReadBlock, &done) != 0 || done == 0) {
    r.ended = true;
    return false;
  }
  r.blockLength = done;
  r.blockAt = 0;
  return true;
}

// The next piece as a line-oriented read of an 80-byte buffer gives it: up
// to and with an LF, at most 79 bytes. False at the end of the file.
bool PieceRead(Reader& r) {
  r.pieceLength = 0;
  while (r.pieceLength < kPieceBytes && BlockFill(r)) {
    const uint8_t b = r.block[r.blockAt++];
    r.piece[r.pieceLength++] = b;
    if (b == '\n') break;
  }
  return r.pieceLength > 0;
}

// Drops the bytes before the first kept one from position at on; false when
// none is left.
bool LeadingDrop(Reader& r) {
  while (r.at < r.pieceLength && !Kept(r.piece[r.at])) ++r.at;
  return r.at < r.pieceLength;
}

// The next command, cut at 3,000 characters (the rest up to its separator
// passed over); false at the end of the file. A last command without a
// separator is still returned.
bool CommandRead(std::string* command) {
  Reader& r = g_reader;
  command->clear();
  for (;;) {
    if (r.at == 0) {
      bool found = false;
      while (!found) {
        if (!PieceRead(r)) {
          if (!command->empty()) return true;
          return false;
        }
        found = LeadingDrop(r);
        if (!found) r.at = 0;
      }
    }
    while (r.at < r.pieceLength) {
      const uint8_t b = r.piece[r.at++];
      if (b == 0) {
        // Bytes behind a NUL start afresh, their leading ones dropped.
        if (!LeadingDrop(r)) break;
        continue;
      }
      if (Separator(b)) {
        if (b == '\n') ++r.line;
        if (!command->empty()) return true;
        continue;
      }
      if (command->empty()) r.commandLine = r.line;
      // Beyond its bound a command is cut; the rest up to its separator
      // is passed over.
      if (static_cast<int>(command->size()) < kHpglCommandMax)
        command->push_back(static_cast<char>(b));
    }
    r.at = 0;
  }
}

void ReaderClose() {
  Reader& r = g_reader;
  if (r.file != platform::kNoFileHandle) platform::FileCloseHandle(r.file);
  r.file = platform::kNoFileHandle;
  r.block.reset();
  r.blockLength = r.blockAt = 0;
  r.ended = false;
  r.pieceLength = r.at = 0;
  r.line = r.commandLine = 1;
}

// 0 opened; 1 when the file cannot be opened (told in a box).
int16_t FileOpen(const std::string& path) {
  ReaderClose();
  Reader& r = g_reader;
  if (platform::FileOpenShared(path, platform::FileAccess::Read, platform::FileShare::DenyWrite,
                               platform::FileDisposition::OpenExisting, &r.file) != 0) {
    r.file = platform::kNoFileHandle;
    store::Input().MessageBoxShow(kOpenError, "", ui::MB_OK);
    return 1;
  }
  r.block = std::make_unique<uint8_t[]>(kReadBlock);
  return 0;
}

// ---- the import state -------------------------------------------------------------

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;
  void Add(PointF p) {
    if (empty) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      empty = false;
      return;
    }
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
};

struct HpglImportState {
  PointF pen{0, 0};
  int16_t penState = kPenDown;
  int16_t currentPen = kStartPen;
  int16_t lineStyle = 1;
  PointF direction{1, 0};
  PointF textSize{0.5f, 0.5f};
  std::vector<PointF> run;
  std::vector<PointF> outline;
  Box extent;
  std::vector<int16_t> created;
  std::vector<int16_t> seenPens;
  bool refused = false;
  // The buffers handed to the store.
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);
  // What the settings give, taken when the import starts.
  HpglImportSetting settings;
  float unit = 1.0f;
  float scale = 400.0f;  // plotter units per drawing unit
};

HpglImportState g_state;

void StateReset() {
  g_state = HpglImportState{};
  g_state.run.reserve(kHpglRunMax);
  g_state.outline.reserve(kHpglRunMax);
}

// 1 when the pen was selected before; else it is remembered (up to 100
// pens) and 0.
int16_t PenSeen(int16_t pen) {
  std::vector<int16_t>& seen = g_state.seenPens;
  if (std::find(seen.begin(), seen.end(), pen) != seen.end()) return 1;
  if (static_cast<int>(seen.size()) < kHpglPensMax) seen.push_back(pen);
  return 0;
}

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

void Attrs(int16_t* attrs) {
  const HpglImportState& s = g_state;
  int16_t size = s.settings.elementSize;
  if (size < 1 || size > kSizeMax) size = kSizeDefault;
  int16_t colour = kColourDefault;
  if (s.currentPen >= 1 && s.currentPen <= kHpglPenColours) {
    const int16_t c = s.settings.penColours[s.currentPen - 1];
    if (c >= 1 && c <= kColourMax) colour = c;
  }
  attrs[store::kAttrSize] = size;
  attrs[store::kAttrColour] = colour;
  attrs[store::kAttrPenKind] = 1;
  attrs[store::kAttrLineKind] = s.lineStyle >= 1 && s.lineStyle <= kStyleMax ? s.lineStyle : 1;
  attrs[store::kAttrLineWidth] = 0;
  attrs[store::kAttrGroup] = 0;
}

// The store's buffers, emptied for the next element.
float* RecClear() {
  std::fill(g_state.rec.begin(), g_state.rec.end(), 0.0f);
  std::fill(g_state.aux.begin(), g_state.aux.end(), int16_t{0});
  return g_state.rec.data();
}

// Stores the element in the buffers; false when the store refused it (the
// parse stops).
bool Store(int16_t kind) {
  if (g_state.refused) return false;
  int16_t attrs[store::kAttrCount] = {};
  Attrs(attrs);
  int16_t made = 0;
  if (store::ElementStore(1, kind, attrs, g_state.rec.data(), g_state.aux.data(), &made) != 0 ||
      made == 0) {
    g_state.refused = true;
    return false;
  }
  g_state.created.push_back(made);
  return true;
}

bool LineStore(PointF a, PointF b) {
  float* rec = RecClear();
  rec[0] = a.x;
  rec[1] = a.y;
  rec[2] = b.x;
  rec[3] = b.y;
  return Store(store::kKindLine);
}

// A curve (with its trim pair 0, 0) or a polyline through the points.
bool PointsStore(int16_t kind, const PointF* points, int n) {
  float* rec = RecClear();
  for (int i = 0; i < n; ++i) {
    rec[2 * i] = points[i].x;
    rec[2 * i + 1] = points[i].y;
  }
  g_state.aux[0] = static_cast<int16_t>(n);
  return Store(kind);
}

// A piece of an outline, from its first to its last point.
bool PieceStore(const PointF* points, int n) {
  if (n == 2) return LineStore(points[0], points[1]);
  const std::vector<PointF> through =
      HpglCurveThin(points, n, g_state.settings.tolerance * g_state.unit, g_state.unit);
  const auto m = static_cast<int>(through.size());
  if (Distance(through.front(), through.back()) < kShortLine * g_state.unit && m <= 3)
    return LineStore(through.front(), through.back());
  return PointsStore(store::kKindCurve, through.data(), m);
}

float Radians(float degrees) { return degrees * kPiF / 180.0f; }

// Stores the pending outline as elements and empties it.
bool OutlineEmit() {
  HpglImportState& s = g_state;
  std::vector<PointF> points;
  points.swap(s.outline);
  s.outline.reserve(kHpglRunMax);
  const auto n = static_cast<int>(points.size());
  if (n < 2) return !s.refused;
  if (s.currentPen == kPolylinePen) {
    for (int first = 0; first < n - 1; first += kPolylinePoints - 1) {
      const int count = std::min(kPolylinePoints, n - first);
      if (!PointsStore(store::kKindPolyline, points.data() + first, count)) return false;
    }
    return true;
  }
  const float smooth = Radians(s.settings.smoothAngle);
  const float corner = Radians(s.settings.cornerAngle);
  for (int m = 0; m < n - 1;) {
    const int end = HpglPieceEnd(points.data(), n, m, s.settings.segmentMax, smooth, corner);
    if (!PieceStore(points.data() + m, end - m + 1)) return false;
    m = end;
  }
  return true;
}

// A point appended to the pending outline; an outline that is full is
// emitted and goes on from its last point.
bool OutlineAppend(PointF p) {
  HpglImportState& s = g_state;
  if (static_cast<int>(s.outline.size()) >= kHpglRunMax) {
    const PointF last = s.outline.back();
    if (!OutlineEmit()) return false;
    s.outline.push_back(last);
  }
  s.outline.push_back(p);
  return true;
}

// ElementsMake modes 1 and 2 for the run's points.
bool RunAdd(const std::vector<PointF>& run) {
  HpglImportState& s = g_state;
  if (run.size() < 2) return !s.refused;
  if (s.outline.size() >= 2 && Distance(s.outline.back(), run.front()) < kJoinDistance) {
    s.outline.pop_back();
  } else if (!OutlineEmit()) {
    return false;
  }
  for (const PointF p : run)
    if (!OutlineAppend(p)) return false;
  return true;
}

bool ElementsMake(int16_t mode, const std::vector<PointF>& run) {
  if (!RunAdd(run)) return false;
  return mode == kRunEmit ? OutlineEmit() : true;
}

// A circle, or an arc from angle `from` to `to` (degrees, counter-clockwise).
bool ArcRecordStore(PointF centre, float radius, float from, float to) {
  float* rec = RecClear();
  rec[0] = centre.x;
  rec[1] = centre.y;
  rec[2] = radius;
  rec[3] = from;
  rec[4] = to;
  return Store(store::kKindArc);
}

bool ArcStore(PointF centre, PointF start, float sweep) {
  const float radius = Distance(centre, start);
  const float a = std::atan2(start.y - centre.y, start.x - centre.x) * 180.0f / kPiF;
  float from = a, to = a + sweep;
  if (sweep < 0) {
    from = a + sweep;
    to = a;
  }
  return ArcRecordStore(centre, radius, from, to);
}

bool TextStore(PointF at, const std::string& text) {
  const HpglImportState& s = g_state;
  const float angle = std::atan2(s.direction.y, s.direction.x) * 180.0f / kPiF;
  float* rec = RecClear();
  const float geometry[9] = {at.x, at.y, s.textSize.x, s.textSize.y, s.textSize.x, 0, 0, angle, 0};
  std::copy(geometry, geometry + 9, rec);
  int16_t* aux = g_state.aux.data();
  aux[2] = 1;
  aux[3] = 1;
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), kHpglFieldChars));
  aux[4] = length;
  std::memcpy(aux + 5, text.data(), static_cast<size_t>(length));
  return Store(store::kKindText);
}

// ---- the pen --------------------------------------------------------------------

// A point appended to the run; a full run is finished into the pending
// outline and goes on from its last point.
bool RunAppend(PointF p) {
  HpglImportState& s = g_state;
  if (static_cast<int>(s.run.size()) >= kHpglRunMax) {
    const PointF last = s.run.back();
    if (!ElementsMake(kRunFinish, s.run)) return false;
    s.run.clear();
    s.run.push_back(last);
  }
  s.run.push_back(p);
  s.extent.Add(p);
  return true;
}

// PU, PA and PR: a pen-up move starts a new run.
bool PointAdd(PointF p) {
  HpglImportState& s = g_state;
  if (s.penState == kPenUp) {
    if (s.run.size() >= 2) {
      if (!ElementsMake(kRunFinish, s.run)) return false;
      s.run.clear();
    } else {
      s.run.clear();
    }
  }
  return RunAppend(p);
}

// SP, LT, RO and NR. *ended: the run held two or more points and was
// stored; *last its last point.
bool RunEnd(bool* ended, PointF* last) {
  HpglImportState& s = g_state;
  *ended = false;
  if (s.run.size() < 2) return ElementsMake(kRunEmit, {});
  *ended = true;
  *last = s.run.back();
  const bool stored = ElementsMake(kRunEmit, s.run);
  s.run.clear();
  return stored;
}

// Before CI, AA and LB: a pen-down stroke standing in the run is stored
// first; the outline is emitted.
bool StrokeFlush() {
  HpglImportState& s = g_state;
  if (s.run.size() >= 2) return ElementsMake(kRunEmit, s.run);
  return ElementsMake(kRunEmit, {});
}

int16_t LineStyleOf(double value) {
  const double t = std::trunc(std::fabs(value));
  switch (t > 100.0 ? 0 : static_cast<int>(t)) {
    case 2:
    case 3: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return 1;
  }
}

int16_t PenOf(double value) {
  const double t = std::trunc(value);
  if (!(t >= -32768.0 && t <= 32767.0)) return 0;
  return static_cast<int16_t>(t);
}

// ---- the parse ------------------------------------------------------------------

struct Cursor {
  const HpglFields& f;
  size_t at = 0;
  bool More() const { return at < f.texts.size(); }
  bool NumberNext() const { return More() && f.types[at] == kHpglFieldNumber; }
  double Take() { return More() ? HpglNumber(f.texts[at++]) : 0.0; }
};

// A coordinate of the file in drawing units; false when it is not finite.
bool Converted(double value, float* out) {
  const auto v = static_cast<float>(value / static_cast<double>(g_state.scale));
  if (!std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool PairConverted(double x, double y, PointF* p) {
  return Converted(x, &p->x) && Converted(y, &p->y);
}

// One command's fields carried out; kGoesOn or how the parse ends.
int16_t FieldsRun(const HpglFields& fields) {
  HpglImportState& s = g_state;
  Cursor c{fields};
  const float u = s.unit;
  while (c.More()) {
    const std::string& name = fields.texts[c.at++];
    if (name == "PU") {
      s.penState = kPenUp;
      if (c.NumberNext()) {
        const double x = c.Take();
        const double y = c.NumberNext() ? c.Take() : 0.0;
        PointF p;
        if (!PairConverted(x, y, &p)) return kEndStopped;
        s.pen = p;
        if (!PointAdd(p)) return kEndStopped;
      }
    } else if (name == "PD") {
      s.penState = kPenDown;
      while (c.NumberNext()) {
        const double x = c.Take();
        const double y = c.NumberNext() ? c.Take() : 0.0;
        PointF p;
        if (!PairConverted(x, y, &p)) return kEndStopped;
        s.pen = p;
        if (s.run.empty() || Distance(p, s.run.back()) > kSamePen * u) {
          if (!RunAppend(p)) return kEndStopped;
        } else {
          s.run.back() = p;
          s.extent.Add(p);
        }
      }
    } else if (name == "PA" || name == "PR") {
      const double x = c.Take(), y = c.Take();
      PointF d;
      if (!PairConverted(x, y, &d)) return kEndStopped;
      const bool relative = name == "PR";
      const PointF p = relative ? PointF{s.pen.x + d.x, s.pen.y + d.y} : d;
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return kEndStopped;
      s.pen = p;
      if (!relative || s.settings.textOption != kHpglTextsSkipped)
        if (!PointAdd(p)) return kEndStopped;
    } else if (name == "CI") {
      float radius = 0;
      if (!Converted(c.Take(), &radius)) return kEndStopped;
      const PointF centre = s.run.size() == 1 ? s.run.front() : s.pen;
      if (!StrokeFlush() || !ArcRecordStore(centre, std::fabs(radius), 0, 0)) return kEndStopped;
      s.run.clear();
      return kGoesOn;
    } else if (name == "AA") {
      const double x = c.Take(), y = c.Take();
      const auto sweep = static_cast<float>(c.Take());
      PointF centre;
      if (!PairConverted(x, y, &centre) || !std::isfinite(sweep)) return kEndStopped;
      const PointF start = s.run.empty() ? s.pen : s.run.back();
      s.pen = centre;
      if (!StrokeFlush() || !ArcStore(centre, start, sweep)) return kEndStopped;
      s.run.clear();
      return kGoesOn;
    } else if (name == "DI") {
      const auto run = static_cast<float>(c.Take()), rise = static_cast<float>(c.Take());
      if (std::isfinite(run) && std::isfinite(rise)) s.direction = {run, rise};
      return kGoesOn;
    } else if (name == "SI") {
      const auto w = static_cast<float>(c.Take() * u), h = static_cast<float>(c.Take() * u);
      if (!std::isfinite(w) || !std::isfinite(h)) return kEndStopped;
      s.textSize = {w, h};
      return kGoesOn;
    } else if (name == "LB") {
      if (s.settings.textOption == kHpglTextsSkipped) return kGoesOn;
      const std::string text = c.More() ? fields.texts[c.at] : std::string();
      const PointF at = s.run.empty() ? s.pen : s.run.back();
      if (!StrokeFlush() || !TextStore(at, text)) return kEndStopped;
      s.run.clear();
      return kGoesOn;
    } else if (name == "SP") {
      bool ended = false;
      PointF last;
      if (!RunEnd(&ended, &last)) return kEndStopped;
      s.currentPen = PenOf(c.Take());
      if (PenSeen(s.currentPen) == 1 && s.settings.repeatedPen == kHpglRepeatedPenEnds)
        return kEndStopped;
    } else if (name == "LT") {
      bool ended = false;
      PointF last;
      if (!RunEnd(&ended, &last)) return kEndStopped;
      const int16_t style = LineStyleOf(c.Take());
      const bool same = style == s.lineStyle;
      s.lineStyle = style;
      if ((s.penState == kPenDown || same) && ended && !RunAppend(last)) return kEndStopped;
    } else if (name == "RO" || name == "NR") {
      bool ended = false;
      PointF last;
      if (!RunEnd(&ended, &last)) return kEndStopped;
      c.Take();
      if (name == "NR") return kEndNormal;
    }
  }
  return kGoesOn;
}

// Reads the open file to its end and makes the elements; true when the
// completion message is due.
bool Parse() {
  HpglImportState& s = g_state;
  s.extent = Box{};
  s.created.clear();
  s.outline.clear();
  bool marked = false;
  int pairs = 0;
  std::string command;
  while (CommandRead(&command)) {
    if (command == "PU") {
      if (marked) {
        marked = false;
        if (++pairs >= 2) {
          if (!ElementsMake(kRunEmit, s.run)) return false;
          s.run.clear();
        }
      } else {
        marked = true;
      }
    } else {
      marked = false;
    }
    const int16_t end =
        FieldsRun(HpglFieldsSplit(command.data(), static_cast<int>(command.size())));
    if (end == kEndNormal) return !s.refused;
    if (end == kEndStopped) {
      // What came before a number no point can hold is still stored.
      if (!s.refused) {
        if (s.run.size() < 2) s.run.clear();
        ElementsMake(kRunEmit, s.run);
      }
      return false;
    }
  }
  if (s.run.size() < 2) s.run.clear();
  if (!ElementsMake(kRunEmit, s.run)) return false;
  return !s.refused;
}

// The line of the first number of the plot (up to its NR) that no point of
// the drawing can hold: too large for a double, or beyond the float range
// once divided by the plotter units (with room for the placement); 0 when
// none, -1 when the file does not open (told).
int64_t UnboundedLine(const std::string& path) {
  if (FileOpen(path) != 0) return -1;
  const double bound = static_cast<double>(FLT_MAX) / 2 * static_cast<double>(g_state.scale);
  int64_t found = 0;
  bool ended = false;
  std::string command;
  while (found == 0 && !ended && CommandRead(&command)) {
    const HpglFields f = HpglFieldsSplit(command.data(), static_cast<int>(command.size()));
    for (size_t k = 0; k < f.texts.size() && found == 0 && !ended; ++k) {
      if (f.types[k] != kHpglFieldNumber) {
        ended = f.texts[k] == "NR";
        continue;
      }
      const double v = HpglNumber(f.texts[k]);
      if (!std::isfinite(v) || std::fabs(v) > bound) found = g_reader.commandLine;
    }
  }
  ReaderClose();
  return found;
}

// Turns the created elements by the set angle and moves the chosen corner
// of the extent onto the insertion point.
void Place(PointF at) {
  const HpglImportState& s = g_state;
  if (s.created.empty() || s.extent.empty) return;
  float angle = s.settings.rotation;
  if (!std::isfinite(angle)) angle = 0;
  const float key = angle < 0 ? angle + 360.0f : angle;
  PointF corner{s.extent.x0, s.extent.y0};
  if (key <= 0)
    corner = {s.extent.x0, s.extent.y0};
  else if (key <= 90)
    corner = {s.extent.x0, s.extent.y1};
  else if (key <= 180)
    corner = {s.extent.x1, s.extent.y1};
  else
    corner = {s.extent.x1, s.extent.y0};
  auto rec = std::make_unique<float[]>(store::kElementRecFloats);
  auto aux = std::make_unique<int16_t[]>(store::kElementAuxShorts);
  for (int16_t n : s.created) {
    int16_t kind = 0;
    int16_t attrs[store::kAttrCount] = {};
    float extent[4] = {};
    if (store::ElementGet(1, n, &kind, attrs, extent, rec.get(), aux.get()) != 0 || kind <= 0)
      continue;
    if (geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveByAngle,
                                         corner, at, PointF{angle, 0}, PointF{0, 0}, kind,
                                         reinterpret_cast<PointF*>(rec.get()), aux[0]) != 0)
      continue;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, rec.get(), aux.get());
  }
}

// The open-file dialog in the remembered folder: 0 with the path, 1 when
// cancelled. The chosen file's folder is remembered.
int16_t FileDialog(std::string* path) {
  char folder[kHpglFolderChars + 1] = {};
  HpglImportSettings(kHpglSettingsFolderGet, folder);
  const std::vector<ui::FileFilter> filters = {{"HPGL File (*.*)", "*"}, {"ALL File (*.*)", "*"}};
  std::string chosen;
  if (ui::FileOpenDialog(store::ScreenWindow(), "", platform::NativePath(folder), filters,
                         &chosen) != 0 ||
      chosen.empty())
    return 1;
  *path = chosen;
  const size_t slash = chosen.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string native = chosen.substr(0, slash);
    // The record keeps at most 20 characters up to the first blank: a longer
    // folder, or one with a blank, is kept through a drive letter of its own.
    std::string kept = platform::ProgramPathOf(native);
    if (kept.empty() || kept.size() > static_cast<size_t>(kHpglFolderChars) ||
        kept.find(' ') != std::string::npos)
      kept = platform::DriveFormFitting(native, kHpglFolderChars, platform::DriveMapPath(), true);
    if (!kept.empty()) HpglImportSettings(kHpglSettingsFolderStore, kept.data());
  }
  return 0;
}

}  // namespace

HpglFields HpglFieldsSplit(const char* command, int length) {
  HpglFields out;
  std::string current;
  int16_t type = 0;  // 0: no field open
  int16_t previous = 0;
  auto close = [&]() {
    if (type == 0) return;
    if (static_cast<int>(out.texts.size()) < kHpglFieldsMax) {
      out.texts.push_back(current);
      out.types.push_back(type);
    }
    current.clear();
    type = 0;
  };
  for (int i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(command[i]);
    if (!Printable(b)) continue;
    const bool number = (b >= '0' && b <= '9') || b == '.' || b == '+' || b == '-';
    const int16_t cls = number ? kHpglFieldNumber : kHpglFieldWord;
    const bool starts = type == 0 || cls != previous ||
                        (cls == kHpglFieldWord && type == kHpglFieldWord && current.size() >= 2);
    if (starts) {
      close();
      // The first field complete: a label's text is the rest as it stands.
      if (out.texts.size() == 1 && (out.texts[0] == "LB" || out.texts[0] == "CO")) {
        std::string rest(command + i, static_cast<size_t>(length - i));
        if (rest.size() > static_cast<size_t>(kHpglFieldChars)) rest.resize(kHpglFieldChars);
        out.texts.push_back(rest);
        out.types.push_back(kHpglFieldWord);
        return out;
      }
      type = cls;
    }
    if (b == ',' || b == ' ') {
      // Not stored; the next byte follows as if after a number byte.
      previous = kHpglFieldNumber;
      continue;
    }
    if (type != cls && current.empty()) type = cls;
    if (static_cast<int>(current.size()) < kHpglFieldChars) current.push_back(static_cast<char>(b));
    previous = cls;
  }
  close();
  if (out.texts.size() == 1 && (out.texts[0] == "LB" || out.texts[0] == "CO")) {
    out.texts.emplace_back();
    out.types.push_back(kHpglFieldWord);
  }
  return out;
}

double HpglNumber(const std::string& field) {
  const char* p = field.c_str();
  while (*p == ' ') ++p;
  const char first = *p;
  if (!((first >= '0' && first <= '9') || first == '.' || first == '+' || first == '-')) return 0;
  char* end = nullptr;
  const double v = std::strtod(p, &end);
  if (end == p) return 0;
  return v;
}

int HpglPieceEnd(const PointF* points, int count, int start, float segmentMax, float smooth,
                 float corner) {
  float d1 = 0, a1 = 0;
  for (int p = start + 1;; ++p) {
    if (p >= count - 1) return count - 1;
    if (p == start + 1) {
      d1 = Distance(points[p - 1], points[p]);
      a1 = std::atan2(points[p].y - points[p - 1].y, points[p].x - points[p - 1].x);
    }
    const float d2 = Distance(points[p], points[p + 1]);
    const float a2 = std::atan2(points[p + 1].y - points[p].y, points[p + 1].x - points[p].x);
    const float before = d1, beforeAngle = a1;
    d1 = d2;
    a1 = a2;
    if (before < 0.01f) continue;
    if (before > segmentMax) return p;
    if (d2 < 0.001f) continue;
    if (d2 > segmentMax) return p;
    float t = a2 - beforeAngle;
    if (t > kPiF)
      t -= 2 * kPiF;
    else if (t < -kPiF)
      t += 2 * kPiF;
    if (std::fabs(t) > corner) return p;
    if (std::fabs(t) < smooth) continue;
    const float ratio = d2 / before;
    if (ratio < 0.5f || ratio > 2.0f) return p;
  }
}

std::vector<PointF> HpglCurveThin(const PointF* points, int n, float tolerance, float unit) {
  if (n <= 2) {
    if (n < 2) return std::vector<PointF>(points, points + std::max(n, 0));
    const PointF middle{(points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2};
    return {points[0], middle, points[1]};
  }
  float t = tolerance;
  // A tolerance that could never widen would never end.
  if (!(t > 0) || !std::isfinite(t)) t = kDefaultTolerance * unit;
  float step = 0.2f * t;
  std::vector<PointF> kept;
  for (int widenings = 0;; ++widenings) {
    kept.assign(1, points[0]);
    int p = 0;
    bool again = false;
    for (int q = 1; q < n && !again; ++q) {
      if (q - p <= 1) continue;
      geometry::LineEq line;
      if (geometry::LineEqFromPoints(points[p], points[q], line) != 0) continue;
      for (int i = p + 1; i < q; ++i) {
        if (std::fabs(geometry::LineEqSignedDistance(points[i], line)) <= t) continue;
        if (static_cast<int>(kept.size()) == kThroughMax - 1) {
          again = true;
        } else {
          kept.push_back(points[q - 1]);
          p = q - 1;
        }
        break;
      }
    }
    if (!again) break;
    if (widenings >= kWideningsPlain) step *= 2;
    t += step;
  }
  if (kept.size() == 1) {
    PointF middle = points[(n - 1) / 2];
    if (std::fabs(t - kDefaultTolerance * unit) <= 0.001f)
      middle = {(points[0].x + points[n - 1].x) / 2, (points[0].y + points[n - 1].y) / 2};
    kept.push_back(middle);
  }
  kept.push_back(points[n - 1]);
  return kept;
}

int16_t HpglImportRun() {
  StateReset();
  HpglImportSettings(kHpglSettingsApply, nullptr);
  HpglImportState& s = g_state;
  s.settings = HpglSettingsInForce();
  s.unit = store::UnitScale();
  // Plotter units that are not a positive finite number count as the
  // default, as an element size out of range does.
  float units = s.settings.unitsPerMm;
  if (!(units > 0) || !std::isfinite(units)) units = HpglImportSetting{}.unitsPerMm;
  s.scale = units * 10.0f;
  std::string path;
  if (FileDialog(&path) != 0) return 1;
  store::Input().InputModeSet(1);
  const store::ValueHandle v = store::Input().Point(ExchangeLine("intf-hpg1", 1).c_str(), 1);
  PointF at;
  if (store::ValueIsEmpty(v) || !(geometry::ValuePointGet(v, at) ||
                                  geometry::ValuePointGet(store::ValueListItems(v, 1, 1), at)))
    return 1;
  // A number no point can hold refuses the file before anything is stored.
  const int64_t unbounded = UnboundedLine(path);
  if (unbounded < 0) return 1;
  if (unbounded > 0) {
    store::Input().MessageBoxShow(DxfNumberRefusedText(path.c_str(), unbounded).c_str(),
                                  ExchangeLine("hp_gen1", 2).c_str(), ui::MB_OK);
    return 1;
  }
  if (FileOpen(path) != 0) return 1;
  store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem);
  store::WorkFileOpenClose(1, store::kWorkFileOpen, "   ", store::kSystemWorkStem);
  const bool completed = Parse();
  ReaderClose();
  Place(at);
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
  if (completed)
    store::Input().MessageBoxShow(ExchangeLine("hp_gen1", 1).c_str(),
                                  ExchangeLine("hp_gen1", 2).c_str(), ui::MB_OK);
  return 1;
}

}  // namespace exchange
