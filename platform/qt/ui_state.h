// Private to the Qt backend: the tables of windows, device contexts and
// drawing objects, and the helpers the backend files share.  Everything here
// lives in one state struct per concern, created lazily and destroyed by
// UiShutdown before main returns.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QPointer>
#include <cstdint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/record.h"
#include "platform/ui/script.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"

class QMenuBar;
class QLineEdit;
class QPdfWriter;
class QKeyEvent;

namespace platform::ui::detail {

// Starts the application object when it is not there yet.
void EnsureApp();
bool AppRunning();

// ---- Text ----
QString FromCp932(const std::string& bytes);
std::string ToCp932(const QString& text);
QColor ToQColor(ColorRef c);
ColorRef FromQColor(const QColor& c);

// ---- Drawing surfaces ----

// A stamp a pixel of a surface that lines are inverted on: a polyline that
// crosses itself or runs back over its own pixels inverts each of them
// once, as the painter's mask did. Each polyline takes the next stamp, so
// nothing needs clearing between polylines (the rubber bands are drawn and
// erased on every mouse move).
struct PixelStamps {
  std::vector<uint16_t> stamp;
  uint16_t now = 0;
  // The stamp for the next polyline on a surface of that many pixels.
  uint16_t* Next(size_t pixels) {
    if (stamp.size() < pixels) {
      stamp.assign(pixels, 0);
      now = 0;
    }
    if (++now == 0) {
      std::fill(stamp.begin(), stamp.end(), uint16_t{0});
      now = 1;
    }
    return stamp.data();
  }
};

// A pixel surface: the window's back buffer or a bitmap.  The painter stays
// open across calls (opening one per line costs more than the line).
struct Surface {
  QImage image;              // Format_RGB32 always
  bool mono = false;         // monochrome bitmap: colours become black or white
  PixelStamps invertStamps;  // made on the first inverted line
  std::unique_ptr<QPainter> painter;
  Hdc painterDc = 0;  // whose state the painter carries
  unsigned painterSerial = 0;
  bool dirty = false;  // drawn since the screen last showed it
  QPainter* Painter();
  void PainterEnd();
};

// ---- Windows ----

struct DialogState;  // template_dialog.cpp

struct WindowRec {
  Hwnd id = 0;
  Hwnd parent = 0;
  std::string className;
  WndProc proc;
  bool isEdit = false;
  bool imeOpen = false;
  unsigned char pendingLead = 0;  // an edit's first byte of a two-byte character
  QPointer<QWidget> top;          // top-level frame (top-level windows)
  QPointer<QWidget> canvas;       // the client area (or the edit control)
  QPointer<QMenuBar> menuBar;
  std::vector<MenuItem> menuItems;
  std::shared_ptr<Surface> buffer;
  // What the back buffer starts as: black for the drawing's windows, the
  // face colour for the windows beside it.
  std::uint32_t background = 0xFF000000u;
  bool paintPending = false;
  bool minimised = false;
  bool visible = false;
  bool destroying = false;
  Size lastClient;
  CursorShape cursor = CursorShape::Arrow;
  int dcCount = 0;
  // A template dialog's controls and handlers, from its building until its
  // WM_DESTROY.
  std::shared_ptr<DialogState> dialog;
};

WindowRec* WindowFind(Hwnd hwnd);
// The template dialog opened last of those still open (window numbers only
// grow); 0 when none is.
Hwnd DialogWindowLast();
Hwnd MainWindow();  // the first top-level window alive
void WindowBufferEnsure(WindowRec& w, int width, int height);
void EditWindowRegister(WindowRec& rec);  // edit.cpp: hooks the line edit
std::intptr_t EditDefaultProc(WindowRec& w, unsigned msg, std::uintptr_t wParam,
                              std::intptr_t lParam);
void MenuBarRebuild(WindowRec& w);  // menu.cpp
void WindowsDestroyAll();
// A visible window that waits for a paint (the flag cleared when `clear`).
bool PaintPendingFind(Hwnd* hwnd, bool clear);
Hwnd NewWindowRecord(std::unique_ptr<WindowRec> rec);
// Key press of the toolkit as WM_KEYDOWN/WM_SYSKEYDOWN and WM_CHAR messages.
void KeyMessagesQueue(Hwnd hwnd, QKeyEvent* e);
void CaretPaint(Hwnd hwnd, QPainter& p);
void SurfacesFlushToScreen();  // schedule repaint of drawn windows

// ---- Queue and wait ----

void QueueInput(const Msg& msg);  // input message (mouse moves coalesced)
// Raised around modal boxes, dialogs and popups: the script feeds no input then.
struct ModalScope {
  ModalScope();
  ~ModalScope();
};
int ModalDepth();
// True once when the focus comes back within a few seconds of our last modal
// dialog closing: Qt hands it back after the dialog's call has returned,
// where the program expects it while the dialog still closes.
bool FocusReturnFromModalTake();
void QueueReset();
void QueueWindowGone(Hwnd hwnd);  // drops its messages and timers
bool TimersPending();
void KeyStateUpdate(bool shift, bool ctrl, bool alt, int buttons);
void VirtualCursorSet(Point screen);

// ---- Script ----
enum class FeedResult { Fed, Hold, NoInput };
// Called by the wait loop when the queue is empty at modal depth 0.
// unlimited: the program waits with no time limit.  *holdMs: how long the
// script holds still (a "wait" record), when Hold.
FeedResult ScriptFeed(bool unlimited, int* holdMs);
// The answer for a box/popup/dialog; false means the run has been ended.
struct ScriptAnswer {
  std::string text;
  int delayMs = 0;
};
// `what` names the box or dialog in the message of a run that ends here.
bool ScriptTakeAnswer(const char* kind, const std::string& what, ScriptAnswer* answer);
void ScriptIdleNote(int waitedMs);
// The next script record when a template dialog takes it (verb "control",
// "select", "await", "shot" or "wait"; id and argument as parsed), else false.
struct DialogRecord {
  std::string verb;
  int id = 0;
  std::string arg;
  int line = 0;
};
bool ScriptDialogRecordPeek(DialogRecord* out);
void ScriptDialogRecordPop();
std::string ScriptNextDescribe();  // for the message of a run that ends
void ScriptShotLog(const std::string& path, bool saved);

// ---- Template dialogs (template_dialog.cpp) ----
// Builds a dialog's controls: as a toplevel over `parent` (host null) or as a
// panel inside `host`; runs the init handler.  Returns its window handle.
Hwnd TemplateDialogBuild(QWidget* parent, QWidget* host, const DialogTemplate& tmpl,
                         const DialogHandlers& handlers, bool modal);
// What a "select PATH" record does in the dialog.
void TemplateSelectHandlerSet(Hwnd dialog, std::function<void(const std::string&)> select);
// Feeds the dialog its scripted records until done(); with untilAnswer it
// returns when the next record is not one for a dialog (the answer that
// closes it), otherwise that ends the run as out of step.
void TemplateScriptDrive(Hwnd dialog, const std::function<bool()>& done,
                         bool untilAnswer);  // time spent waiting with an empty script
[[noreturn]] void RunEnd(int code, const std::string& why);

// ---- Device contexts and objects ----

enum class ObjKind { Pen, Brush, Font, Bitmap, Region, Picture };
struct GdiObject {
  ObjKind kind = ObjKind::Pen;
  bool stock = false;
  int selectedCount = 0;
  // pen (the toolkit pens are made once, for colour and monochrome targets)
  QPen qpen[2];
  bool qpenBuilt[2] = {false, false};
  PenStyle penStyle = PenStyle::Solid;
  int penWidth = 1;
  ColorRef colour = 0;
  // brush
  bool nullBrush = false;
  // font
  FontSpec fontSpec;
  QFont font;
  bool fontBuilt = false;
  std::optional<QFontMetrics> metrics;  // of `font`, made with it
  // bitmap
  std::shared_ptr<Surface> surface;
  // region
  QRegion region;
  // metafile picture
  std::shared_ptr<QPicture> picture;
  QRect pictureBounds;
};
GdiObject* ObjectFind(Hgdi h);
Hgdi ObjectAdd(GdiObject obj);
void GdiReset();
void GdiWindowGone(Hwnd hwnd);
// A count that moves whenever a drawing target a context may resolve to can
// change under it: an object deleted, a context removed, a window's buffer
// made, grown or gone, a bitmap turned monochrome. What is worked out from a
// context's pen and surface (gdi_lines.cpp) is kept while it and the
// context's own serial stay.
uint64_t DrawTargetsEpoch();
void DrawTargetsChanged();

}  // namespace platform::ui::detail
