// The automatic area command (see trace_area_command.h): the run from the
// dialog's two points to the elements, the editor's loop and commands, the
// outline layer and the parts placement.
#include "digitize/trace_area_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "digitize/trace_dialogs.h"
#include "digitize/trace_figure.h"
#include "digitize/trace_screen.h"
#include "digitize/trace_settings_dialogs.h"
#include "display/input/input_state.h"
#include "display/draw/redraw_modes.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/elements/result_stage.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace digitize {

using geometry::PointF;
namespace ui = platform::ui;

namespace {

// Chooses what AreaLayerPaint draws over the picture: the outline in trace mode, the part preview
// in parts mode, nothing otherwise. Each run sets its mode on entry and puts kModeNone back before
// it returns.
enum AreaDialogMode : int16_t { kModeNone = 0, kModeTrace = 1, kModeParts = 2 };

// Above zero just while AutoEditRedraw paints the picture window. AreaLayerPaint draws nothing at
// zero, so the overview and ordinary repaints stay free of the outline.
int16_t paintCounter = 0;
int16_t dialogMode = kModeNone;
// The one event shared by the poll, the commands and the preview. It outlives the command that
// read it: the key that ends one command is still here when AutoEditRun chooses the next.
AutoEditEvent event;
// The placement of the parts run in progress, for the picture's paint (which
// moves its centre to the pointer); null outside the run.
PartPlacement* shownPlacement = nullptr;
// Set by the poll when the program ends. The editor leaves through the '9' put in with it, but
// PartPlaceRun must test this flag, because there '9' is an angle step.
bool quitting = false;

constexpr int kLineSlot = 44;
constexpr int kPanelTop = 30;
// Virtual-key codes of the numeric pad. WM_KEYDOWN delivers such codes and not characters, so
// letters are compared as capitals, and 0x61 is the pad's 1, not a small a.
constexpr int kNumpad0 = 0x60, kNumpad1 = 0x61, kNumpad9 = 0x69;
constexpr int kIdleWaitMs = 10;
// CircleValueMake: the circle about its centre with the radius given.
constexpr int16_t kCircleByRadius = 1;
// KeyStateGet: the Shift key.
constexpr int16_t kKeyShift = 2;
// The factors are reciprocals (1.3 x 0.7692308 = 1), so one wheel step each way gives the first
// scale back.
constexpr float kWheelIn = 1.3f, kWheelOut = 0.7692308f;

// ---- texts ----

std::string Line(const char* key, int line) {
  char lines[6][kLineSlot] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, kLineSlot);
  // Lines count from 1, the array from 0. A number outside 1 to 6 gives an empty text instead of a
  // read past the array.
  if (line < 1 || line > 6) return {};
  // The length is bounded by the slot, so a text that fills all 44 bytes without a terminator does
  // not run on into the next line.
  return std::string(lines[line - 1], strnlen(lines[line - 1], kLineSlot));
}

// The prompt line, also noted for a scripted run (the editor waits in its
// own loop, not in an input step that would note it).
void PromptShow(const std::string& text) {
  store::PromptTextShow(text.c_str());
  if (ui::ScriptActive()) ui::ScriptPromptAdd(">" + text);
}

void Prompt(const std::string& title, const std::string& hint) {
  std::string text =
      "[" + title + "] " + hint + " <" + Line("dgtrc36", 3) + "," + Line("dgtrc36", 4) + ">";
  PromptShow(text);
}

void CommandPrompt(const char* key, int line) { Prompt(Line(key, 1), Line(key, line)); }

// What was not found, said plainly on the prompt line.
void Failure(int line) { PromptShow(Line("dgtrc96", line)); }

// ---- pixels of the working bitmap ----

uint32_t CopyPixel(const void* context, int x, int y) {
  // The context is the address AutoAreaTrace puts into the pixel source, which is that of the
  // current picture's record.
  const auto* c = static_cast<const TraceCurrentPicture*>(context);
  return ui::PixelGet(c->copyDc, x, y);
}

// ---- the view ----

int16_t PictureWindow() { return TraceRun().screen.pictureWindow; }

// The conversion takes no window, so the picture's view is selected first. It stays selected
// afterwards, which matters to code that converts for another window.
PointF PointerWorld(int16_t x, int16_t y) {
  display::ViewSelect(PictureWindow());
  PointF p;
  int16_t at[2] = {x, y};
  display::ViewWorldToScreen(display::kPixelsToWorld, &p, at);
  return p;
}

void PointerFollow(AreaRun& run) {
  run.pointer = PointerWorld(event.x, event.y);
  float box[4] = {0, 0, 0, 0}, scale = 0;
  // When the view gives no usable scale the former one is kept, so unitsPerPixel never becomes
  // zero and the pick distances measured in pixels keep a meaning.
  if (display::ViewBoxAccess(display::kBoxRead, PictureWindow(), box, &scale) == 0 && scale > 0)
    run.unitsPerPixel = scale;
}

// Converts in whichever view is selected. The painters that reach this select the picture window
// first; without that the outline would land at the overview's scale.
ui::Point Screen(PointF p) {
  int16_t at[2] = {0, 0};
  display::ViewWorldToScreen(display::kWorldToPixels, &p, at);
  return ui::Point{at[0], at[1]};
}

// A pen of the colour at the trace line width selected into dc; the one
// before is given back by PenDone.
struct Pen {
  ui::Hdc dc;
  ui::Hgdi pen = 0, before = 0;
  Pen(ui::Hdc d, uint32_t colour, int width) : dc(d) {
    pen = ui::PenCreate(ui::PenStyle::Solid, std::max(1, width), colour);
    before = ui::ObjectSelect(dc, pen);
  }
  ~Pen() {
    // The old pen goes back first, since GDI does not delete an object that is still selected into
    // a device context.
    ui::ObjectSelect(dc, before);
    ui::ObjectDelete(pen);
  }
};

// These keys end a command and stay in the event for AutoEditRun. M and P have no branch of their
// own there and both fall through to the move command.
bool IsEndKey(int key) {
  return key == '1' || key == '9' || key == 'A' || key == 'C' || key == 'D' || key == 'L' ||
         key == 'M' || key == 'P' || key == 'R' || key == kNumpad1 || key == kNumpad9;
}

// ---- the outside-click check and the wheel ----

void OutsideClick() {
  TraceScreen& screen = TraceRun().screen;
  if (TraceInPicture(screen, event.x, event.y)) return;
  // The press is taken out of the event before anything else is tried, so a command never treats a
  // click on the panel or the overview as one on the outline.
  event.code = kEditNone;
  const int16_t button = TraceButtonAt(screen, event.x, int16_t(event.y - kPanelTop));
  if (button == 3) {
    TraceColourDialogRun();
  } else if (button == 4) {
    TraceLineSizeDialogRun();
  } else if (button == 5) {
    TraceWholePicture(screen);
  } else if (button == 6) {
    TraceZoomBox(TraceRun());
  } else if (TraceInOverview(screen, event.x, event.y)) {
    // The click is converted in the overview's own view, because the same pixel means another
    // drawing point there. The picture is then zoomed about that point with factor 1.
    display::ViewSelect(screen.overviewWindow);
    PointF p;
    int16_t at[2] = {event.x, event.y};
    display::ViewWorldToScreen(display::kPixelsToWorld, &p, at);
    float centre[2] = {p.x, p.y}, factor = 1.0f;
    display::ViewBoxAccess(display::kBoxZoomAt, screen.pictureWindow, centre, &factor);
  }
  display::ViewRedraw(display::kRedrawAsIs, screen.pictureWindow, nullptr, 0.0f);
  AutoEditRedraw();
}

void WheelZoom() {
  const TraceScreen& screen = TraceRun().screen;
  if (!TraceInPicture(screen, event.x, event.y)) return;
  const PointF p = PointerWorld(event.x, event.y);
  // Zero or a negative wheel value uses factor 1.3 about the point under the pointer, and the
  // cursor is moved to the middle of the picture. A positive value uses 0.7692308 and leaves the
  // cursor where it is.
  if (event.wheel <= 0) {
    float centre[2] = {p.x, p.y}, factor = kWheelIn;
    display::ViewBoxAccess(display::kBoxZoomAt, screen.pictureWindow, centre, &factor);
    const ui::Point middle{(screen.picture.left + screen.picture.right) / 2,
                           (screen.picture.top + screen.picture.bottom) / 2};
    ui::CursorPosSet(ui::ClientToScreen(store::ScreenWindow(), middle));
  } else {
    float box[4] = {0, 0, 0, 0}, factor = kWheelOut;
    display::ViewBoxAccess(display::kBoxZoom, screen.pictureWindow, box, &factor);
  }
  display::ViewRedraw(display::kRedrawAsIs, screen.pictureWindow, nullptr, 0.0f);
  AutoEditRedraw();
}

// ---- the commands ----

void Redraw() { AutoEditRedraw(); }

// The flag in the event comes from mouse messages and is not renewed by a key press, so the key
// state is asked as well.
bool Shift() { return event.shift || display::KeyStateGet(kKeyShift) != 0; }

// Common ending of every command: an end key leaves (it stays pending); U
// takes the snapshot back. True when the command ends.
bool CommonKey(AreaRun& run, const std::function<void()>& afterUndo = {}) {
  // A command that keeps vertex numbers in local variables passes afterUndo to drop them, since
  // they may not fit the table that the snapshot brings back.
  if (event.code != kEditKey) return false;
  if (IsEndKey(event.key)) return true;
  if (event.key == 'U') {
    AutoOutlineSnapshot(run, kSnapshotRestore);
    if (afterUndo) afterUndo();
    Redraw();
  }
  return false;
}

void Poll(AreaRun& run) {
  AutoEditInputPoll();
  // A wheel event passes through here too, after the zoom has been done, so unitsPerPixel follows
  // the new scale before the next pick.
  if (event.code != kEditNone && event.code != kEditKey) PointerFollow(run);
}

int16_t MoveCommand(AreaRun& run) {
  CommandPrompt("dgtrc45", 2);
  bool dragging = false;
  int v = -1;
  for (;;) {
    Poll(run);
    if (CommonKey(run)) return 1;
    if (event.code == kEditLeftDown && !dragging) {
      // Taken at the press and not during the moves, so one U takes back the whole drag.
      AutoOutlineSnapshot(run, kSnapshotTake);
      v = VertexPickNearest(run);
      if (v >= 0) {
        // Without Shift the pressed vertex replaces the selection; with it the vertex joins.
        // Pressing 4 and then 7 with Shift held leaves the picks 4 and 7. A vertex already picked
        // is not added twice.
        if (!Shift()) run.picks.clear();
        if (std::find(run.picks.begin(), run.picks.end(), v) == run.picks.end() &&
            int(run.picks.size()) < kPickCapacity)
          run.picks.push_back(v);
      }
      Redraw();
      // Set even when no vertex was hit. The moves that follow then do nothing, because v is still
      // -1.
      dragging = true;
    } else if (event.code == kEditMove && dragging && v >= 0) {
      SelectionDrag(run, v);
      Redraw();
    } else if (event.code == kEditLeftUp) {
      // A press that found no vertex leaves the picks empty if Shift was up and nothing was picked
      // before. The release then tries the element under the pointer and picks its nearest vertex.
      if (run.picks.empty()) {
        const int e = ElementVertexPick(run);
        if (e >= 0) run.picks.push_back(e);
        Redraw();
      }
      dragging = false;
      v = -1;
    } else if (event.code == kEditRightDown) {
      run.picks.clear();
      Redraw();
      dragging = false;
    }
  }
}

// A command of single clicks: the left button's press takes the snapshot,
// its release does the work; the right button ends the command with 0 when
// `rightLeaves` says so.
int16_t ClickCommand(AreaRun& run, const char* key, const std::function<void()>& onRelease,
                     const std::function<bool()>& rightLeaves) {
  // The loop below works on the release, so the snapshot taken at the press always shows the
  // outline before the change. The callers supply just the change and the meaning of the right
  // button.
  CommandPrompt(key, 2);
  for (;;) {
    Poll(run);
    if (CommonKey(run)) return 1;
    if (event.code == kEditLeftDown) {
      AutoOutlineSnapshot(run, kSnapshotTake);
    } else if (event.code == kEditLeftUp) {
      onRelease();
    } else if (event.code == kEditRightDown && rightLeaves()) {
      // The event left behind is a right click and not a key, so AutoEditRun carries on with the
      // move command.
      return 0;
    }
  }
}

int16_t AddCommand(AreaRun& run) {
  return ClickCommand(
      run, "dgtrc41",
      [&] {
        // The new vertex shows as the only pick for one repaint.
        const int v = VertexInsertAtCursor(run);
        if (v >= 0) {
          run.picks.assign(1, v);
          Redraw();
        }
        // Cleared without a repaint: the mark stays on the screen until the next redraw, but no
        // later command finds the vertex picked.
        run.picks.clear();
      },
      [] { return true; });
}

int16_t DeleteCommand(AreaRun& run) {
  return ClickCommand(
      run, "dgtrc43",
      [&] {
        // Picks are vertex numbers, and a deletion renumbers the vertices after it, so they are
        // dropped before the table changes.
        run.picks.clear();
        VertexDeleteAtCursor(run);
        Redraw();
      },
      [&] {
        run.picks.clear();
        Redraw();
        return false;
      });
}

int16_t CurveCommand(AreaRun& run) {
  CommandPrompt("dgtrc42", 2);
  // The first vertex of the line chosen by the first press, or -1 while none is waiting. The
  // second press needs it to make the curve.
  int first = -1;
  for (;;) {
    Poll(run);
    if (CommonKey(run, [&] {
          first = -1;
          run.highlightFirst = run.highlightLast = -1;
        }))
      return 1;
    if (event.code == kEditLeftDown) {
      const int a = LinePickNearest(run);
      if (a < 0) continue;
      if (first < 0) {
        first = a;
        run.highlightFirst = run.highlightLast = a;
        CommandPrompt("dgtrc42", 3);
        Redraw();
      } else {
        // The first press just highlights and changes no outline data, so the snapshot waits for
        // the second. One U then takes back the whole curve.
        AutoOutlineSnapshot(run, kSnapshotTake);
        int i = first, j = a;
        VertexPairCurveMake(run, &i, &j);
        first = -1;
        run.highlightFirst = run.highlightLast = -1;
        CommandPrompt("dgtrc42", 2);
        // The two lines may be pressed in either order, and the call gets both numbers by address.
        // The smaller one afterwards is taken as the start of the curve.
        run.highlightCurve = std::min(i, j);
        Redraw();
        // The highlight is reset after the repaint, so it shows until the next redraw and then the
        // curve returns to its normal colour.
        run.highlightCurve = -1;
      }
    } else if (event.code == kEditRightDown) {
      if (first >= 0) {
        first = -1;
        run.highlightFirst = run.highlightLast = -1;
        Redraw();
        CommandPrompt("dgtrc42", 2);
      } else {
        const int a = CurvePickNearest(run);
        if (a >= 0) {
          AutoOutlineSnapshot(run, kSnapshotTake);
          const int s = CurveExplode(run, a);
          run.highlightFirst = a;
          // A curve through s vertices breaks into s - 1 lines, starting at a to a + s - 2. With a
          // = 4 and s = 5 the lines from vertices 4, 5, 6 and 7 are highlighted.
          run.highlightLast = a + s - 2;
          Redraw();
          run.highlightFirst = run.highlightLast = -1;
        }
      }
    }
  }
}

int16_t LineCommand(AreaRun& run) {
  CommandPrompt("dgtrc44", 2);
  for (;;) {
    Poll(run);
    if (CommonKey(run)) return 1;
    if (event.code == kEditLeftDown) {
      // A snapshot for each press, so U takes back the last press and not the whole chain.
      AutoOutlineSnapshot(run, kSnapshotTake);
      LineChainPick(run);
      Redraw();
      CommandPrompt("dgtrc44", 3);
    } else if (event.code == kEditRightDown) {
      run.picks.clear();
      Redraw();
      CommandPrompt("dgtrc44", 2);
    }
  }
}

int16_t ArcCommand(AreaRun& run) {
  CommandPrompt("dgtrc46", 2);
  // How many ends of the arc are chosen. Presses raise it to 2, and the release after the second
  // one makes the arc.
  int k = 0;
  auto reset = [&] {
    k = 0;
    run.picks.clear();
    CommandPrompt("dgtrc46", 2);
  };
  for (;;) {
    Poll(run);
    if (CommonKey(run, [&] {
          k = 0;
          CommandPrompt("dgtrc46", 2);
        }))
      return 1;
    if (event.code == kEditLeftDown && k < 2) {
      // One snapshot covers the whole arc. Vertices inserted for its ends are taken back together
      // with it by a single U.
      if (k == 0) {
        AutoOutlineSnapshot(run, kSnapshotTake);
        run.picks.clear();
      }
      int v = VertexPickNearest(run);
      if (v < 0) {
        v = VertexInsertAtCursor(run);
        // An insertion at or before the first pick moves that pick up by one. If the first end is
        // vertex 5 and the new one becomes vertex 3, the first end is now vertex 6.
        if (v >= 0 && k == 1 && run.picks[0] >= v) ++run.picks[0];
      }
      if (v >= 0) {
        run.picks.push_back(v);
        ++k;
        // The same vertex chosen twice spans no arc. The second pick is removed and the command
        // goes on waiting for another end.
        if (k == 2 && run.picks[0] == run.picks[1]) {
          run.picks.pop_back();
          k = 1;
        }
      }
      Redraw();
    } else if (event.code == kEditLeftUp) {
      if (k == 1) {
        CommandPrompt("dgtrc46", 3);
      } else if (k == 2) {
        ArcMake(run);
        reset();
        Redraw();
      }
    } else if (event.code == kEditRightDown) {
      reset();
      Redraw();
    }
  }
}

}  // namespace

// Reads at most one message and turns it into the shared event. Callers loop on it, and kEditNone
// tells them that nothing concerns them, which includes messages handled completely here, such as
// a repaint.
void AutoEditInputPoll() {
  event.code = kEditNone;
  ui::Msg msg;
  if (!ui::MessagePeek(&msg, true)) {
    // Nothing queued: a short wait for input keeps the loop from spinning.
    const int got = ui::MessageGet(&msg, kIdleWaitMs);
    if (got < 0) return;
    if (got == 0) {
      // The program is ending: the quit stays for the main loop, and the
      // outline is abandoned (or the placement left).
      ui::QuitPost(int(msg.wParam));
      quitting = true;
      // A made-up '9' ends the command in progress and then the editor, so no loop needs a
      // separate test for the outline case.
      event.code = kEditKey;
      event.key = '9';
      return;
    }
  }
  // The halves are read as signed 16-bit numbers because a position may be negative: 0xFFFF is -1,
  // not 65535.
  const auto lowX = int16_t(uint16_t(msg.lParam & 0xFFFF));
  const auto highY = int16_t(uint16_t((msg.lParam >> 16) & 0xFFFF));
  bool screenPosition = false;
  switch (msg.message) {
    case ui::WM_LBUTTONDOWN: event.code = kEditLeftDown; break;
    case ui::WM_RBUTTONDOWN:
    case ui::WM_NCRBUTTONDOWN:
      event.code = kEditRightDown;
      // Messages of the non-client area and of the wheel carry screen positions, while the other
      // mouse messages carry client positions. The flag has them converted below.
      screenPosition = msg.message == ui::WM_NCRBUTTONDOWN;
      break;
    case ui::WM_MBUTTONDOWN: event.code = kEditMiddleDown; break;
    case ui::WM_LBUTTONUP: event.code = kEditLeftUp; break;
    case ui::WM_MOUSEWHEEL:
      event.code = kEditWheel;
      event.wheel = int16_t(uint16_t((msg.wParam >> 16) & 0xFFFF));
      screenPosition = true;
      break;
    case ui::WM_MOUSEMOVE: event.code = kEditMove; break;
    case ui::WM_KEYDOWN:
      event.code = kEditKey;
      event.key = int(msg.wParam);
      // Returns before the position is stored, so a key leaves the last pointer position in place
      // and the preview stays where it was.
      return;
    case ui::WM_PAINT: {
      ui::Rect area;
      // The empty begin and end pair marks the window as painted; otherwise Windows would send
      // WM_PAINT again and again. The drawing itself is done by the calls after it.
      const ui::Hdc dc = ui::PaintBegin(msg.hwnd, &area);
      ui::PaintEnd(msg.hwnd, dc);
      display::ViewWindowRedraw(0);
      TraceColumnRedraw(TraceRun().screen);
      TraceStripRedraw(TraceRun().screen);
      AutoEditRedraw();
      return;
    }
    default: return;
  }
  event.shift = (msg.wParam & ui::MK_SHIFT) != 0;
  if (screenPosition) {
    const ui::Point c = ui::ScreenToClient(store::ScreenWindow(), ui::Point{lowX, highY});
    event.x = int16_t(c.x);
    event.y = int16_t(c.y);
  } else {
    event.x = lowX;
    event.y = highY;
  }
  // Must follow the storing of the position, which both handlers read. OutsideClick may also turn
  // the event into kEditNone.
  if (event.code == kEditLeftDown) OutsideClick();
  if (event.code == kEditWheel) WheelZoom();
}

void AutoEditRedraw() {
  const TraceScreen& screen = TraceRun().screen;
  TraceSettings& s = TraceSettingsCurrent();
  // The setting belongs to the user, so it is forced to 1 for this one paint of the picture and
  // given back before the overview is drawn.
  const int16_t fast = s.speeding;
  s.speeding = 1;
  ++paintCounter;
  TracePicturePaint(screen, PictureWindow());
  // Lowered before the overview is painted, which keeps the outline layer out of that window.
  --paintCounter;
  s.speeding = fast;
  TracePicturePaint(screen, screen.overviewWindow);
  store::ScreenPenWidthSet(1);
  TraceOverviewFrame(screen);
  store::ScreenPenWidthSet(s.lineWidth);
}

int16_t AutoEditRun(AreaRun& run) {
  run.picks.clear();
  // Gives U something to restore even before the first edit, namely the outline as it came from
  // the trace.
  AutoOutlineSnapshot(run, kSnapshotTake);
  quitting = false;
  event = AutoEditEvent{};
  // Begins with an M key nobody pressed, so the editor opens in the move command through the
  // ordinary dispatch.
  event.code = kEditKey;
  event.key = 'M';
  bool last = true;
  for (;;) {
    if (last) {
      run.picks.clear();
      run.highlightFirst = run.highlightLast = run.highlightCurve = -1;
      Redraw();
      last = false;
    }
    // A command that ended without a key, as adding does on the right button, is followed by the
    // move command.
    if (event.code != kEditKey) {
      event.code = kEditKey;
      event.key = 'M';
    }
    const int key = event.key;
    // 1 tells the caller to make the elements and 9 to drop the outline. Every other key runs a
    // command and comes back here.
    if (key == '1' || key == kNumpad1) return 1;
    if (key == '9' || key == kNumpad9) return 9;
    last = true;
    if (key == 'A') {
      AddCommand(run);
    } else if (key == 'C') {
      CurveCommand(run);
    } else if (key == 'D') {
      DeleteCommand(run);
    } else if (key == 'L') {
      LineCommand(run);
    } else if (key == 'R') {
      ArcCommand(run);
    } else {
      MoveCommand(run);
    }
  }
}

// ---- the layer ----

void TraceLineDraw(ui::Hdc dc, PointF a, PointF b) {
  const ui::Point p = Screen(a), q = Screen(b);
  ui::MoveTo(dc, p.x, p.y);
  ui::LineTo(dc, q.x, q.y);
}

void TraceCurveDraw(ui::Hdc dc, const PointF* points, int m) {
  std::vector<PointF> expanded;
  OutlineCurveExpand(points, m, &expanded);
  const int count = int(expanded.size());
  std::vector<ui::Point> path;
  for (int i = 0; i < count; ++i) path.push_back(Screen(expanded[size_t(i)]));
  // A polyline needs two points, so a curve that expands to fewer draws nothing.
  if (path.size() >= 2) ui::Polyline(dc, path.data(), int(path.size()));
}

void AutoOutlinePaint(ui::Hdc dc) {
  AreaRun* run = AreaRunCurrent();
  if (run == nullptr || dc == 0) return;
  const TraceSettings& s = TraceSettingsCurrent();
  display::ViewSelect(PictureWindow());
  enum Kind { kNone, kLine, kCurve, kHighlight };
  OutlineElementsWalk(*run, [&](int a, const PointF* points, int m) {
    Kind kind;
    if (m == 2)
      kind = a >= run->highlightFirst && a <= run->highlightLast && run->highlightFirst >= 0
                 ? kHighlight
                 : kLine;
    else
      kind = a == run->highlightCurve ? kHighlight : kCurve;
    const uint32_t colour = kind == kLine    ? s.editLineColour
                            : kind == kCurve ? s.editCurveColour
                                             : s.editingColour;
    // A new pen for each element, because the colour may change from one to the next. It is
    // released at the end of each call.
    Pen pen(dc, colour, s.lineWidth);
    if (m == 2)
      TraceLineDraw(dc, points[0], points[1]);
    else
      TraceCurveDraw(dc, points, m);
  });
  const int n = int(run->table.size());
  if (s.displayAllPoints == 1) {
    Pen pen(dc, s.editingColour, s.lineWidth);
    for (int v = 0; v < n; ++v) {
      // A table entry holds a ring index and not a position, so world must have an entry for each
      // ring index the table names.
      const ui::Point p = Screen(run->world[size_t(run->table[size_t(v)].ring)]);
      ui::MoveTo(dc, p.x - 1, p.y - 1);
      ui::LineTo(dc, p.x + 1, p.y + 1);
    }
  }
  if (!run->picks.empty()) {
    Pen pen(dc, s.editingColour, s.lineWidth);
    const int r = s.lineWidth + 2;
    for (int v : run->picks) {
      // A pick that no longer fits the table is passed over instead of being read beyond its end.
      if (v < 0 || v >= n) continue;
      const ui::Point p = Screen(run->world[size_t(run->table[size_t(v)].ring)]);
      const ui::Point diamond[5] = {
          {p.x, p.y - r}, {p.x + r, p.y}, {p.x, p.y + r}, {p.x - r, p.y}, {p.x, p.y - r}};
      ui::Polyline(dc, diamond, 5);
    }
  }
}

void AreaLayerPaint(ui::Hdc dc) {
  if (paintCounter <= 0) return;
  if (dialogMode == kModeTrace) AutoOutlinePaint(dc);
  if (dialogMode == kModeParts) PartPreviewPaint(dc);
}

// ---- the command ----

int16_t AutoAreaTrace(PointF inside, PointF outside) {
  const TraceCurrentPicture& c = TracePictureCurrent();
  if (!c.copyValid) {
    Failure(1);
    return -1;
  }
  AreaRun run;
  // With no windowFill, the sample window is filled one pixel at a time through CopyPixel.
  run.pixels = AreaPixelSource{CopyPixel, nullptr, &c, c.copyW, c.copyH};
  run.mapping = TracePictureMapping();
  const TraceSettings& s = TraceSettingsCurrent();
  run.traceSide = s.traceInside == 1 ? kTraceSideInside : kTraceSideOutside;
  run.curveAutoMake = s.curveAutoMake;
  PixelPoint p1, p2;
  TraceWorldToPixel(run.mapping, inside, &p1.x, &p1.y);
  TraceWorldToPixel(run.mapping, outside, &p2.x, &p2.y);
  // Comes before the search for the start, which receives the run as const and so cannot fill in
  // the colour means itself.
  AreaColourModelBuild(run, p1, p2);
  PixelPoint start;
  if (!AreaStartSearch(run, p1, p2, &start)) {
    Failure(1);
    return -1;
  }
  ProgressDialogOpen(store::ScreenWindow(), "AREA Geting...", 0, 100);
  // The ring starts as this single seed point, from which the boundary is followed.
  run.ring.assign(1, start);
  int16_t status = AreaBoundaryFollow(run);
  int failure = 2;
  if (status >= 0) {
    const bool enough = int(run.ring.size()) >= kRingMinimum;
    status = AutoOutlineBuild(run);
    if (enough) failure = 3;
  }
  ProgressDialogClose();
  if (status != 1) {
    Failure(failure);
    return status;
  }
  // The painter finds the outline through this pointer, so it is set before the editor's first
  // redraw. The run is a local variable, so the pointer is cleared again before the function
  // returns.
  AreaRunCurrentSet(&run);
  dialogMode = kModeTrace;
  const int16_t answer = AutoEditRun(run);
  if (answer == 1) AutoOutlineElementsMake(run);
  dialogMode = kModeNone;
  AreaRunCurrentSet(nullptr);
  // The answer says that an outline was found, not that elements were made: leaving the editor
  // with 9 also returns 1.
  return 1;
}

// ---- parts placement ----

namespace {

void ArcPoints(PartOutline* o, PointF centre, float radius, double a0, double a1) {
  const int first = o->last + 1;
  int k = 0;
  // Points stand every 45 degrees with both ends included: 0 to 360 gives 9 points, 270 to 450
  // gives 5. The bound of 64 keeps the slots inside the outline.
  for (double a = a0; a <= a1 + 1 && o->last + 1 < 64; a += 45, ++k) {
    PointF p{centre.x + radius, centre.y};
    geometry::PointRotateDeg(a, centre.x, centre.y, p);
    ++o->last;
    o->points[o->last] = p;
    o->codes[o->last] = 0;
  }
  // The first slot carries the number of points of the curve and the others 0, which is how
  // PartOutlineWalk knows its span.
  if (k > 0) o->codes[first] = int16_t(k);
}

void Push(PartOutline* o, PointF p, int16_t code) {
  if (o->last + 1 >= 64) return;
  ++o->last;
  o->points[o->last] = p;
  o->codes[o->last] = code;
}

}  // namespace

// Slot 0 holds the centre and the figure starts at slot 1. A positive code starts an element
// through that many points, -1 breaks the path, and 0 is a point inside or at the end. Returns 0
// for an unknown kind, 2 when the preview should add a centre mark, and 1 when the figure has its
// own cross.
int16_t PartOutlineBuild(const PartPlacement& placement, PartOutline* o) {
  const TraceSettings& s = TraceSettingsCurrent();
  const PointF c = placement.centre;
  const float W = s.autoWidth, R = s.autoRadius;
  *o = PartOutline{};
  o->points[0] = c;
  const int16_t type = s.autoAreaChoice;
  if (type == kPartSlot) {
    Push(o, PointF{c.x - W / 2, c.y - R}, 2);
    // The right end starts in the slot after it (the line's end), the line
    // across to the left end leaves from its last point, and the left end
    // closes on slot 1.
    ArcPoints(o, PointF{c.x + W / 2, c.y}, R, 270, 450);
    // Traced through: slot 1 starts a line to slot 2, the right end fills slots 2 to 6, slot 6
    // starts the line to slot 7, and the left end fills slots 7 to 11, with slot 11 on the
    // position of slot 1.
    o->codes[o->last] = 2;
    ArcPoints(o, PointF{c.x - W / 2, c.y}, R, 90, 270);
    if (placement.angle >= 0.01 && placement.angle <= 359.99)
      for (int i = 1; i <= o->last; ++i)
        geometry::PointRotateDeg(placement.angle, c.x, c.y, o->points[i]);
    return 2;
  }
  if (type != kPartCircleCross && type != kPartDoubleCircle) return 0;
  ArcPoints(o, c, R, 0, 360);
  float cross = s.autoCross;
  if (type == kPartDoubleCircle) {
    // Without this break the walk would join the two circles. The first fills slots 1 to 9, so
    // slot 9 becomes -1 and the second circle starts at slot 10.
    o->codes[o->last] = -1;
    ArcPoints(o, c, 1.2f * R, 0, 360);
    cross = 3 * R;
  }
  // With no cross to speak of the outline ends here, and the 2 asks the preview for its small
  // centre mark instead.
  if (cross <= 0.01f) return 2;
  o->codes[o->last] = -1;
  Push(o, PointF{c.x - cross, c.y}, 2);
  Push(o, PointF{c.x + cross, c.y}, -1);
  Push(o, PointF{c.x, c.y - cross}, 2);
  Push(o, PointF{c.x, c.y + cross}, 0);
  return 1;
}

void PartOutlineWalk(const PartOutline& o, const std::function<void(const PointF*, int)>& each) {
  // The last slot can only end an element, so the walk stops before it.
  for (int p = 1; p < o.last;) {
    const int d = o.codes[p];
    if (d == -1) {
      ++p;
      continue;
    }
    // A code that starts no element, or one whose span would pass the last slot, ends the walk
    // rather than handing out points that were not set.
    if (d < 2 || d > kElementPointsMax || p + d - 1 > o.last) break;
    each(&o.points[p], d);
    // Neighbouring elements share a point, so the step is one less than the span: a 5-point end
    // starting at slot 2 is followed by the line that starts at slot 6.
    p += d - 1;
  }
}

double PartAngleStep(double angle, int key, bool shift) {
  if (key == '0' || key == kNumpad0) return 0;
  double step = 0;
  if (key >= '1' && key <= '9')
    step = key - '0';
  else if (key >= kNumpad1 && key <= kNumpad9)
    step = key - kNumpad0;
  else if (key == ui::VK_UP)
    step = 0.1;
  else if (key == ui::VK_DOWN)
    step = -0.1;
  if (shift) step = -step;
  // Turns the result back into 0 to 360. From 2 degrees, Shift with 5 gives -3 and so 357. Exactly
  // 360 is kept, and PartOutlineBuild treats it as not turned.
  angle += step;
  while (angle > 360) angle -= 360;
  while (angle < 0) angle += 360;
  return angle;
}

void PartPreviewPaint(ui::Hdc dc) {
  if (dc == 0 || shownPlacement == nullptr) return;
  PartPlacement& placement = *shownPlacement;
  // The paint itself moves the part to the pointer, and PartMake later uses the centre left here,
  // so the part is made where it was last shown.
  placement.centre = PointerWorld(event.x, event.y);
  PartOutline o;
  const int16_t built = PartOutlineBuild(placement, &o);
  if (built == 0) return;
  const TraceSettings& s = TraceSettingsCurrent();
  display::ViewSelect(PictureWindow());
  PartOutlineWalk(o, [&](const PointF* points, int m) {
    Pen pen(dc, m == 2 ? s.editLineColour : s.editCurveColour, s.lineWidth);
    if (m == 2)
      TraceLineDraw(dc, points[0], points[1]);
    else
      TraceCurveDraw(dc, points, m);
  });
  if (built == 2) {
    Pen pen(dc, s.editingColour, s.lineWidth);
    const float h = s.autoRadius / 4;
    const PointF c = placement.centre;
    TraceLineDraw(dc, PointF{c.x - h, c.y}, PointF{c.x + h, c.y});
    TraceLineDraw(dc, PointF{c.x, c.y - h}, PointF{c.x, c.y + h});
  }
}

void PartMake(const PartPlacement& placement) {
  PartOutline o;
  const int16_t built = PartOutlineBuild(placement, &o);
  if (built == 0) return;
  const TraceSettings& s = TraceSettingsCurrent();
  const int16_t type = s.autoAreaChoice;
  // A slot is stored as separate lines and curves through the trace figure and returns early, so
  // the attribute changes and the counter below do not apply to it.
  if (type == kPartSlot) {
    TraceFigure& figure = TraceRun().figure;
    PartOutlineWalk(o, [&](const PointF* points, int m) {
      std::copy(points, points + m, figure.points);
      figure.count = int16_t(m);
      TraceFigureStore(TraceRun(), figure.points, m);
    });
    figure.count = 0;
    return;
  }
  // Circles and crosses go through the result stage in the traced items' attributes.
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // The drawing attributes are shared, so both values changed here are saved and put back at the
  // end. A new early return after this point would have to restore them too.
  const int16_t savedSize = attrs.size, savedColour = attrs.colour;
  attrs.size = int16_t(kTraceSizeFirst + std::max(0, TracePictures().current));
  attrs.colour = display::kCustomColour;
  RgbTriple rgb;
  RgbSplit(s.makeColour, &rgb);
  display::PaletteCustomSet(rgb.red, rgb.green, rgb.blue);
  display::ViewSelect(PictureWindow());
  const PointF c = placement.centre;
  const float R = s.autoRadius;
  // The lambda shares its name with the namespace. A name before :: is looked up among namespaces
  // and types and not variables, so store::ValueListCombine still compiles after it.
  auto store = [](store::ValueHandle v) {
    // Set again before each run of the result stage, so no piece depends on the mode the piece
    // before it left.
    store::HighlightModeSet(store::kHighlightStore);
    return store::ResultStageRun(v);
  };
  const store::ValueHandle centre = geometry::PointValueMake(c.x, c.y);
  if (type == kPartCircleCross) {
    store(geometry::CircleValueMake(kCircleByRadius, centre, {}, R));
    if (s.autoCross > 0.01f) {
      const float C = s.autoCross;
      store(store::ValueListCombine(geometry::LineValueFromCoords(c.x - C, c.y, c.x + C, c.y),
                                    geometry::LineValueFromCoords(c.x, c.y - C, c.x, c.y + C)));
    }
  } else {
    const store::ValueHandle inner =
        store(geometry::CircleValueMake(kCircleByRadius, centre, {}, R));
    // The inner circle gets the value 0 and the cross with the outer circle the value 1, which is
    // why the part is stored in two steps and both handles are kept.
    geometry::ElementListAttributeSet(9, 0, inner);
    const float C = 3 * R;
    const store::ValueHandle rest = store(store::ValueListCombine(
        geometry::LineValueFromCoords(c.x - C, c.y, c.x + C, c.y),
        geometry::LineValueFromCoords(c.x, c.y - C, c.x, c.y + C),
        geometry::CircleValueMake(kCircleByRadius, geometry::PointValueMake(c.x, c.y), {},
                                  1.2f * R)));
    geometry::ElementListAttributeSet(9, 1, rest);
  }
  const int current = TracePictures().current;
  // A part counts once however many pieces it has, and a picture number outside the table is not
  // counted.
  if (current >= 0 && current < kTracePictureMax) ++TraceRun().counters.traced[current];
  attrs.size = savedSize;
  attrs.colour = savedColour;
}

int16_t PartPlaceRun() {
  PromptShow("[" + Line("dgtrc38", 1) + "] " + Line("dgtrc38", 2));
  PartPlacement placement;
  quitting = false;
  dialogMode = kModeParts;
  event = AutoEditEvent{};
  // No mouse message has arrived yet, so the position is asked of the system. Otherwise a repaint
  // before the first move would show the part at pixel 0, 0.
  const ui::Point at = ui::ScreenToClient(store::ScreenWindow(), ui::CursorPosGet());
  event.x = int16_t(at.x);
  event.y = int16_t(at.y);
  placement.centre = PointerWorld(event.x, event.y);
  shownPlacement = &placement;
  for (;;) {
    AutoEditInputPoll();
    // Presses outside the picture were already turned into kEditNone by the poll, so the panel and
    // overview can be used without placing the part.
    if (event.code == kEditLeftDown) {
      PartMake(placement);
      break;
    }
    if (event.code == kEditRightDown || quitting) break;
    if (event.code == kEditMove) {
      AutoEditRedraw();
    } else if (event.code == kEditKey) {
      // Every key goes to the angle here, including those that end commands in the editor. Keys
      // without a step leave the angle as it is.
      placement.angle = PartAngleStep(placement.angle, event.key, Shift());
      AutoEditRedraw();
    }
  }
  dialogMode = kModeNone;
  // The placement is a local variable, so the paint must lose its pointer before the function
  // returns.
  shownPlacement = nullptr;
  return 0;
}

}  // namespace digitize
