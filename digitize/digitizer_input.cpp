// The digitizer command and the point input by cursor buttons.
#include "digitize/digitizer_input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <unistd.h>

#include "digitize/digitizer_texts.h"
#include "digitize/input_common.h"
#include "digitize/menu_sheet.h"
#include "digitize/stream_input.h"
#include "digitize/tablet_port.h"
#include "digitize/tablet_records.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/draw/draw_pass_modes.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "files/port_settings.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace digitize {

using geometry::PointF;

namespace {

DigitizerServices g_services;

struct SnapList {
  PointF points[kSnapListMax];
  int count = 0;
};
SnapList g_snap;

using detail::Step;

// The longest element in progress.
constexpr int kPolylineMost = 128;
constexpr int kCurveMost = 15;
// The point count at which the user is warned that a curve is nearly full.
constexpr int kCurveWarnAt = 14;

struct PointRun : detail::InputRun {
  bool noPointTold = false;
  // The kind the last button asked for, and the points of the element in
  // progress (one zeroed slot after the last, where a stored curve keeps
  // its trim pair).
  int16_t newKind = kInputNone;
  PointF points[kPolylineMost + 1] = {};
  // The menu sheet's boxes, loaded as the run starts.
  DigitizerMenuSheetRect sheet;
};

void PlotTick() {
  if (g_services.plotTick != nullptr) g_services.plotTick();
}

// Reads one record; model 2's records (no coordinates) are passed over with
// the one notice.
int16_t RecordNext(PointRun& r, DigitizerRecord& rec) {
  for (;;) {
    const int16_t got = DigitizerRecordRead(r.model, r.port, &rec);
    if (got != kReadAccepted || rec.hasPoint) return got;
    detail::NoPointModelTell(r.noPointTold);
  }
}

void ColourRestore(const PointRun& r) { store::DrawColourSet(r.colour); }

// Finishing: split says that the newest point belongs to the next element.
// Returns false when there was nothing to finish.
bool Finish(PointRun& r, bool split) {
  if (r.kind == kInputNone) return false;
  const int m = split ? r.n - 1 : r.n;
  ColourRestore(r);
  if (r.kind == kInputPolyline && m >= 2) detail::LinesStore(r.points, m, r.attrs, nullptr);
  if (r.kind == kInputCurve && m >= 3) detail::CurveStore(r.points, m, r.attrs);
  if (split) {
    const PointF last = r.points[m - 1 >= 0 ? m - 1 : 0], newest = r.points[r.n - 1];
    r.points[0] = last;
    r.points[1] = newest;
    r.n = 2;
    r.kind = r.newKind;
  } else {
    r.kind = kInputNone;
    r.n = 0;
  }
  return true;
}

// Adds a tablet point with its button. Returns false when the element was
// finished at once and it asked for the end question (never: a full
// element just ends).
void PointAdd(PointRun& r, PointF tablet, int16_t button) {
  r.n += 1;
  DigitizerSnapList(kSnapPoint, &tablet);
  r.points[r.n - 1] = DigitizerTransform(r.ref, tablet);
  r.points[r.n] = PointF{};
  if (button == 1) r.newKind = kInputPolyline;
  if (button == 2) r.newKind = kInputCurve;
  if (r.kind == kInputNone) {
    // A first point of a button outside 1..4 starts a polyline.
    r.kind = r.newKind != kInputNone ? r.newKind : kInputPolyline;
    if (r.newKind == kInputNone) r.newKind = kInputPolyline;
  } else if (r.kind != r.newKind) {
    store::Beep(1);
    Finish(r, true);
  }
  if (r.n == kCurveWarnAt) store::Beep(5);
  if ((r.kind == kInputPolyline && r.n >= kPolylineMost) ||
      (r.kind == kInputCurve && r.n >= kCurveMost))
    Finish(r, false);
}

void TakeBack(PointRun& r) {
  if (r.n <= 1) {
    r.kind = kInputNone;
    r.n = 0;
  } else {
    r.n -= 1;
  }
  r.points[r.n] = PointF{};
}

// Reads two points of a menu-sheet sub-input; false when a button of 2 or
// more (or Esc) ended it; *failed when the read failed.
bool TwoPoints(PointRun& r, const char* key, PointF out[2], bool* failed) {
  DigitizerPrompt(DigitizerLine(key, 0), 3);
  for (int k = 0; k < 2; ++k) {
    DigitizerRecord rec;
    const int16_t got = RecordNext(r, rec);
    if (got == kReadFailed) *failed = true;
    if (got != kReadAccepted || rec.button >= 2) return false;
    out[k] = PointF{rec.point.x + r.ref.a.x - r.ref.p1.x, rec.point.y + r.ref.a.y - r.ref.p1.y};
    if (k == 0) DigitizerPromptAppend(" [ 1 ] ", 2);
  }
  return true;
}

Step References(PointRun& r) {
  DigitizerSnapList(kSnapEmpty, nullptr);
  DigitizerRememberedButtonClear();
  r.referencesTaken = 0;
  DigitizerPrompt(DigitizerLine("qdigi1", 0), 3);
  for (int k = 0; k < 2; ++k) {
    DigitizerRecord rec;
    const int16_t got = RecordNext(r, rec);
    if (got == kReadFailed) {
      detail::ReadFailureTell();
      return Step::kLeave;
    }
    if (got == kReadBroken || rec.button >= 3) return Step::kEndQuestion;
    (k == 0 ? r.ref.p1 : r.ref.p2) = rec.point;
    DigitizerPromptAppend(" [ 1 ] ", 2);
    PointF listed = rec.point;
    DigitizerSnapList(kSnapPoint, &listed);
    ++r.referencesTaken;
  }
  if (r.ref.mode == kReferenceOne) DigitizerReferenceSquare(r.ref);
  detail::ViewBoxShow(r.view, r.ref.a, r.ref.b);
  return Step::kLoop;
}

void CursorToLast(const PointRun& r) {
  PointF last = r.points[r.n - 1];
  int16_t pixel[2] = {};
  display::ViewWorldToScreen(display::kWorldToPixels, &last, pixel);
  const platform::ui::Hwnd window = display::InputStateCurrent().owner;
  if (window == 0) return;
  platform::ui::CursorPosSet(platform::ui::ClientToScreen(window, {pixel[0], pixel[1]}));
}

void PromptRebuild(const PointRun& r) {
  if (r.kind == kInputNone) {
    DigitizerPrompt(DigitizerLine("qdigi2", 0).substr(0, 26), 3);
    return;
  }
  DigitizerPrompt(DigitizerLine("qdigi2", r.kind == kInputPolyline ? 1 : 2).substr(0, 10), 3);
  DigitizerPromptAppend(detail::Counter(r.n), 2);
}

// A box of the menu sheet. The next step.
Step MenuBox(PointRun& r, int16_t box) {
  bool failed = false;
  PointF two[2];
  switch (box) {
    case 1:
      if (TwoPoints(r, "qdigi6", two, &failed)) detail::ViewBoxShow(r.view, two[0], two[1]);
      break;
    case 2: detail::ViewBoxShow(r.view, r.ref.a, r.ref.b); break;
    case 3:
      if (r.ref.mode == kReferenceTwo) return Step::kEndQuestion;
      // The next sheet lies 10 centimetres right of the last one.
      r.ref.a.x = r.ref.b.x + 10 * store::UnitScale();
      return Step::kReferences;
    case 4:
      while (!failed && TwoPoints(r, "qdigi7", two, &failed)) {
        ColourRestore(r);
        if (g_services.grainLineMake != nullptr)
          g_services.grainLineMake(geometry::PointValueMake(two[0].x, two[0].y),
                                   geometry::PointValueMake(two[1].x, two[1].y));
      }
      break;
    default: break;
  }
  if (failed) {
    Finish(r, false);
    detail::ReadFailureTell();
    return Step::kLeave;
  }
  return Step::kLoop;
}

Step Loop(PointRun& r) {
  for (;;) {
    PlotTick();
    PromptRebuild(r);
    r.points[r.n] = PointF{};
    ColourRestore(r);
    display::ViewSelect(r.view);
    if (r.n >= 2) detail::ProgressDraw(r.kind, r.points, r.n, r.colour);
    if (r.n >= 1) CursorToLast(r);
    DigitizerRecord rec;
    const int16_t got = RecordNext(r, rec);
    if (got == kReadFailed) {
      // What was digitized so far is kept before the user is told.
      Finish(r, false);
      detail::ReadFailureTell();
      return Step::kLeave;
    }
    if (got == kReadBroken) return Step::kEndQuestion;
    const int16_t box = DigitizerMenuSheet(r.sheet, kSheetBox, &rec.point);
    if (box != 0) {
      const Step next = MenuBox(r, box);
      if (next != Step::kLoop) return next;
      continue;
    }
    if (r.kind != kInputNone && r.n >= 2) detail::ProgressDraw(r.kind, r.points, r.n, 0);
    switch (rec.button) {
      case 3: TakeBack(r); break;
      case 4:
        if (!Finish(r, false)) return Step::kEndQuestion;
        break;
      default: PointAdd(r, rec.point, rec.button); break;
    }
  }
}

}  // namespace

void DigitizerServicesSet(const DigitizerServices& services) { g_services = services; }
const DigitizerServices& DigitizerServicesGet() { return g_services; }

PointF DigitizerTransform(const DigitizerReference& ref, PointF p) {
  if (ref.mode != kReferenceTwo) return PointF{p.x + ref.a.x - ref.p1.x, p.y + ref.a.y - ref.p1.y};
  const double ux = ref.p2.x - ref.p1.x, uy = ref.p2.y - ref.p1.y;
  const double vx = ref.b.x - ref.a.x, vy = ref.b.y - ref.a.y;
  const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu < 0.00001 || lv < 0.00001) return p;
  const double scale = lv / lu;
  if (scale < 0.0001) return p;
  const double turn = std::atan2(vy, vx) - std::atan2(uy, ux);
  const double c = std::cos(turn) * scale, s = std::sin(turn) * scale;
  const double dx = p.x - ref.p1.x, dy = p.y - ref.p1.y;
  return PointF{static_cast<float>(ref.a.x + c * dx - s * dy),
                static_cast<float>(ref.a.y + s * dx + c * dy)};
}

void DigitizerReferenceSquare(DigitizerReference& ref) {
  ref.b =
      PointF{ref.a.x + std::fabs(ref.p2.x - ref.p1.x), ref.a.y + std::fabs(ref.p2.y - ref.p1.y)};
  const PointF lo{std::min(ref.p1.x, ref.p2.x), std::min(ref.p1.y, ref.p2.y)};
  const PointF hi{std::max(ref.p1.x, ref.p2.x), std::max(ref.p1.y, ref.p2.y)};
  ref.p1 = lo;
  ref.p2 = hi;
}

int16_t DigitizerSnapList(int16_t op, PointF* point) {
  if (op == kSnapEmpty) {
    g_snap.count = 0;
    return 0;
  }
  if (op != kSnapPoint || point == nullptr) return 0;
  const double tolerance = 0.1 * store::UnitScale();
  for (int i = 0; i < g_snap.count; ++i) {
    const PointF q = g_snap.points[i];
    if (std::hypot(static_cast<double>(q.x) - point->x, static_cast<double>(q.y) - point->y) <=
        tolerance) {
      *point = q;
      return 0;
    }
  }
  if (g_snap.count < kSnapListMax) g_snap.points[g_snap.count++] = *point;
  return 0;
}

int DigitizerSnapCount() { return g_snap.count; }

int16_t DigitizedPointsDraw(const PointF* points, int16_t n, int16_t colour) {
  if (n <= 0) return 0;
  const int16_t before = store::DrawAttrsCurrent().colour;
  store::DrawColourSet(colour);
  display::ViewSelect(1);
  display::DrawModeSet(display::kDrawIntoView);
  if (n == 1) {
    display::PointMarkDraw(points[0]);
  } else {
    for (int i = 0; i + 1 < n; ++i) {
      const PointF seg[2] = {points[i], points[i + 1]};
      display::SegmentDraw(seg);
    }
  }
  store::DrawColourSet(before);
  return 0;
}

int16_t DigitizerPointInput(int16_t model, int port, int16_t mode, store::ValueHandle value) {
  PointRun r;
  if (g_services.varPanel != nullptr) g_services.varPanel(11);
  detail::InputBegin(r, model, port, mode, value);
  DigitizerMenuSheet(r.sheet, kSheetLoad, nullptr);
  detail::InputStepsRun([&r](Step step) {
    switch (step) {
      case Step::kReferences: return References(r);
      case Step::kLoop: return Loop(r);
      case Step::kEndQuestion: {
        const Step next = detail::EndQuestionNext(r);
        if (next == Step::kLoop) {
          r.kind = kInputNone;
          r.n = 0;
        }
        return next;
      }
      case Step::kLeave: break;
    }
    return Step::kLeave;
  });
  detail::InputEnd(r);
  if (g_services.varPanel != nullptr) g_services.varPanel(12);
  return 0;
}

namespace {

// The outside digitizing program: named by the setting [programs]
// digitizer of the per-user map, "wmux.exe" by default, started from an
// argument vector, a bare name from beside this program. 0, or 1 after
// telling the user.
int16_t ProgramStart() {
  const std::string named =
      platform::ProfileStringGet("programs", "digitizer", "wmux.exe", platform::DriveMapPath());
  std::vector<std::string> argv = platform::CommandLineSplit(named);
  if (argv.empty()) argv.push_back("wmux.exe");
  if (argv[0].find('/') == std::string::npos) {
    const std::string beside = platform::ProgramRunPath(argv[0]);
    if (::access(beside.c_str(), X_OK) == 0) argv[0] = beside;
  }
  platform::ProcessHandle handle = 0;
  if (platform::ProcessStart(argv, std::string(), &handle) != 0) {
    DigitizerBox("dgprog1", 0, 1, true);
    return 1;
  }
  platform::ProcessClose(handle);
  return 0;
}

// The size panel that also offers the tablet model.
constexpr int16_t kSizePanelWithModel = -3;

// The model of command types 1 and 3: chosen with the size on the size
// panel, which writes it back to the tablet's settings. False when the user
// left without a choice.
bool ModelChoose(int16_t* model) {
  if (store::Input().SizeChoose(kSizePanelWithModel) < 1) return false;
  *model = DigitizerModelLoad();
  return true;
}

}  // namespace

int16_t DigitizerRun(int16_t type, store::ValueHandle* values) {
  if (type == kDigitizerProgram) {
    ProgramStart();
    return 1;
  }
  if (type < kDigitizeOne || type > kMenuSheetSetup) return 1;
  const store::ValueHandle value = values != nullptr ? values[0] : store::ValueEmpty();
  const bool stream = type == kStreamOne || type == kStreamTwo;
  const int16_t mode = type == kDigitizeOne || type == kStreamOne ? kReferenceOne : kReferenceTwo;
  if (type != kMenuSheetSetup) {
    DigitizerReference probe;
    if (!detail::TargetsTake(mode, value, probe)) return 1;
  }
  int16_t model = 1;
  if (type == kDigitizeOne || type == kStreamOne) {
    if (!ModelChoose(&model)) return 1;
  } else {
    model = DigitizerModelLoad();
  }
  const files::PortSettingsRecord& settings = files::PortSettings();
  const bool ownPort = DigitizerLink() == kLinkPort;
  int port = 0;
  if (ownPort) {
    // The stream port is taken as it stands: outside 1..9 it names no port.
    const int16_t number = stream ? settings.digitizerThird
                                  : (settings.digitizerPort >= 1 && settings.digitizerPort <= 9
                                         ? settings.digitizerPort
                                         : int16_t{1});
    const int16_t status =
        DigitizerPortOpen(model, number, settings.digitizerSwitch == 2 ? 2 : 1, &port);
    if (status == kPortNoAnswer) {
      DigitizerBox("dgmain2", 0, 2, true);
      return 2;
    }
    if (status != kPortReady) {
      DigitizerBox("dgmain1", 0, 2, true);
      return 1;
    }
  }
  int16_t result = 0;
  if (type == kMenuSheetSetup) {
    result = DigitizerMenuSheetSetup(model, port);
  } else if (stream) {
    result = DigitizerStreamInput(model, port, mode, value);
  } else {
    result = DigitizerPointInput(model, port, mode, value);
  }
  if (ownPort) DigitizerPortClose(port);
  return result;
}

void DigitizerReset() {
  g_snap.count = 0;
  DigitizerRecordsReset();
  DigitizerLineReaderReset();
}

}  // namespace digitize
