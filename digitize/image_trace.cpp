// The image-trace command: its mode flag, entry and exit with the shell's
// state kept and brought back exactly, the loop that reads the buttons and
// the clicks, and the hooks the window procedure, the view redraw, the point
// input step and the menu pages call.
//
// The figure tools are in trace_figure.h, the other tools, the work files
// and the final layout in trace_tools.h, the dialogs in
// trace_settings_dialogs.h.
#include "digitize/image_trace.h"

#include <cstring>

#include "digitize/elastic_line.h"
#include "digitize/trace_figure.h"
#include "digitize/trace_pictures.h"
#include "digitize/trace_screen.h"
#include "digitize/trace_tools.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/input/input_wait.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/views/real_size.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "display/views/view_bridge.h"
#include "display/views/world_screen_modes.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/ui/gdi.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "store/environment/view_state_modes.h"

namespace digitize {

namespace {

// Set by Enter and cleared by Leave. The hooks test it through On(), so outside the mode they
// leave the program's normal handling alone.
int16_t modeFlag = 0;
ImageTraceShellServices services;

// Height of the panel origin while the mode runs. The button rectangles are measured from it, so a
// click at window y 75 is tested at 45.
constexpr int16_t kPanelTop = 30;
constexpr int16_t kProposedSize = 43;
constexpr int16_t kSizeLast = 199;
constexpr int16_t kCursorStyleTrace = 2;
// The cursor shapes: the program's drawing cursor and the arrow.
constexpr int16_t kCursorCross = 1;
constexpr int16_t kCursorArrow = 3;
// The real-size label's face of the bottom bar: written (mode 1) in the
// lower row, field 7, twelve characters in colour index 6.
constexpr int16_t kFaceWrite = 1, kFaceLowerRow = 2, kFaceRealSize = 7;
constexpr int16_t kFaceRealSizeWidth = 12, kFaceColour = 6;
constexpr int16_t kSizeChooseTrace = -4;  // the size panel's image-trace form
constexpr int16_t kMenuBarRemove = 2;
constexpr int16_t kMenuBarAttach = 1;
constexpr int16_t kSizeBarHide = 2;
constexpr int16_t kSizeBarShow = 1;
constexpr int16_t kToolbarHide = 2;
constexpr int16_t kToolbarShow = 3;
constexpr int16_t kFrameColour = 2;
// Number of erase checks on the two trace windows that ImageTraceViewEraseCheck answers with 1
// after the mode is entered.
constexpr int16_t kEraseAfterAdding = 6;
constexpr int16_t kCharBackspace = 8;
constexpr int16_t kCharSpace = 32;

// Actions of the loop that are answered here.
enum TraceAction : int16_t {
  kActionNone = 0,
  kActionFinish = 1,
  kActionDiscard = 2,
  kActionWhole = 5,
  kActionZoom = 6,
};

// The page, group and item of the commands taken as trace tools while the
// mode runs, in tool order (tool n sets action kToolActions[n]).
struct MenuTool {
  int16_t page, group, item;
};
// Entry 0 stays empty because tool number 0 means that no tool was chosen. Page 1, group 4, item 1
// is tool 5 and becomes action 16. Both tables must keep the same order.
constexpr MenuTool kMenuTools[8] = {{},         {3, 10, 2}, {3, 1, 3}, {1, 6, 1},
                                    {8, 14, 5}, {1, 4, 1},  {5, 3, 1}, {5, 3, 2}};
constexpr int16_t kToolActions[8] = {0, 7, 8, 14, 15, 16, 17, 18};

bool On() { return modeFlag == kTraceModeOn; }

// A view was redrawn: the elastic figure there is gone with it.
int16_t ElasticRedrawn(int16_t view) { return ElasticLineColourDrop(TraceRun().elastic, view); }

// A point of the answer of a one-point step: a point value or a list of one.
bool OnePoint(store::ValueHandle v, geometry::PointF* p) {
  // A list counts only when it holds exactly one item; an empty list, a longer one or another kind
  // of value is refused, and the caller then gives up.
  if (v.kind == store::kValueList) {
    if (v.count != 1) return false;
    return geometry::ValuePointGet(store::ValueListItems(v, 1, 1), *p);
  }
  if (v.kind != store::kValuePoint) return false;
  return geometry::ValuePointGet(v, *p);
}

// Saves the shell's state in the run record and switches the screen over to tracing. The record
// must have been reset before this call and must not be reset again before Leave, which restores
// from it. Each setting has to be saved before the line that replaces it.
void Enter() {
  TraceRunState& run = TraceRun();
  modeFlag = kTraceModeOn;
  store::OperationInput& input = store::Input();
  input.SizeBarSet(kSizeBarHide);
  if (services.menuBar != nullptr) services.menuBar(kMenuBarRemove);
  input.ToolbarShow(kToolbarHide);
  run.attrs = store::DrawAttrsCurrent();
  store::SessionViewStateIo(store::kViewStatePack, run.viewState);
  run.cursorMode = store::Environment().cursorMode;
  display::PanelOrigin(display::kOriginGet, run.panelOrigin);
  run.lineWidth = store::ScreenPenWidth();
  run.penKind = store::DrawAttrsCurrent().penKind;
  int16_t origin[2] = {0, kPanelTop};
  display::PanelOrigin(display::kOriginSet, origin);
  TraceButtonsReset(run.screen);
  TraceCaptionFontMake(run.screen);
  // The list starts empty but with its slots already allocated up to the maximum.
  TracePictures() = TracePictureList{};
  TracePictures().slots.resize(kTracePictureMax);
  run.screen.first = 0;
  TraceSettingsDefaults();
  TraceFigureReset(run);
  display::ViewSizesShow(display::kSizesShowOnly, 0, kTraceSizeFirst, kTraceSizeFirst);
  display::TraceSizesPickableSet(true);
  store::Environment().cursorMode = kCursorStyleTrace;
  // Runs after TraceSettingsDefaults, so loaded settings replace the defaults, and before the
  // elastic line's style is set, which takes its pen width from them.
  TraceSettingsIo(kTraceSettingsLoad);
  ElasticLineStyleSet(run.elastic, 0, TraceSettingsCurrent().lineWidth, 0);
  run.toolSlot = 0;
  TraceMemorySurfaceMake();
  run.action = run.previousAction = 0;
  run.eraseCountdown = kEraseAfterAdding;
}

// The ratio of view 1 to real size on its face of the bottom bar, which the
// picture's paint covers.
void RealSizeLabelDraw() {
  // The text buffer holds the twelve characters of the field and a terminating zero.
  float scale = 1.0f;
  display::ViewBoxAccess(display::kBoxScale, 1, nullptr, &scale);
  char text[13] = {};
  display::RealSizeRatioText(scale, text);
  display::ScreenButtonFaceDraw(kFaceWrite, kFaceLowerRow, kFaceRealSize, text, kFaceRealSizeWidth,
                                kFaceColour);
}

// Undoes Enter. The elastic line is erased and the trace settings are saved while the mode is
// still on; the flag is then cleared, so the hooks stand aside during the restore and the final
// redraw shows the ordinary drawing.
void Leave() {
  TraceRunState& run = TraceRun();
  // The waits inside the restore below must not hand the queue's messages
  // to a screen that is half the trace screen and half the drawing.
  store::WaitPumpEnable(false);
  TraceMemorySurfaceFree();
  TracePictureFree();
  ElasticLineEnd(run.elastic);
  TraceSettingsIo(kTraceSettingsSave);
  modeFlag = 0;
  store::ScreenPenWidthSet(run.lineWidth);
  store::DrawAttrsCurrent().penKind = run.penKind;
  display::PanelOrigin(display::kOriginSet, run.panelOrigin);
  store::SessionViewStateIo(store::kViewStateUnpack, run.viewState);
  // The whole attribute record is copied back after the view state is unpacked, so the attributes
  // saved at entry are the ones that remain.
  store::DrawAttrsCurrent() = run.attrs;
  store::Environment().cursorMode = run.cursorMode;
  store::OperationInput& input = store::Input();
  input.ToolbarShow(kToolbarShow);
  if (services.menuBar != nullptr) services.menuBar(kMenuBarAttach);
  input.SizeBarSet(kSizeBarShow);
  // Comes after the view state, attributes and bars are back, because it draws with them.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  TraceScreenFree(run.screen);
  TracePictures() = TracePictureList{};
  display::TraceSizesPickableSet(false);
  store::WaitPumpEnable(true);
}

// A click answered by the loop's input step.
void PointHandle(TraceRunState& run, store::ValueHandle answer) {
  // A click in the overview moves the visible part of the picture and adds no point. An empty
  // answer goes on to TracePointAdd even when the mouse is over the overview.
  const display::InputState& in = display::InputStateCurrent();
  if (!store::ValueIsEmpty(answer) && TraceInOverview(run.screen, in.mouseX, in.mouseY)) {
    TraceOverviewCentre(run.screen, in.mouseX, in.mouseY);
    return;
  }
  TracePointAdd(run, answer);
}

// One turn of the command loop. It clears the action and the tool slot, then waits in the point
// input. During that wait the button, key and menu hooks write run.action or run.toolSlot;
// afterwards the turn carries out what they left, or treats the answer as a traced point when they
// left nothing.
void Pass() {
  TraceRunState& run = TraceRun();
  TraceScreen& screen = run.screen;
  store::OperationInput& input = store::Input();
  run.previousAction = run.action;
  run.action = kActionNone;
  run.inputState = kTraceInputFree;
  run.toolSlot = 0;
  input.InputModeSet(run.savedInputMode);
  store::PromptTextShow(nullptr);
  run.promptShown = 0;
  const store::ValueHandle answer =
      input.Point(messages::MessageTextGet(messages::kCategoryExchange, "dgtrc11"), 1);
  // The user may have changed the input mode during the step; the next pass
  // starts in it.
  run.savedInputMode = input.InputMode();
  // The program is closing: the loop ends before any action is carried out.
  if (input.EndState() == store::kInputEndClosing) {
    run.endFlag = true;
    return;
  }
  // A tool picked from the menu pages takes precedence over an action set by a button. Slot 3, for
  // example, gives action 14.
  if (run.toolSlot >= 1 && run.toolSlot <= 7) run.action = kToolActions[run.toolSlot];
  const int16_t action = run.action;
  switch (action) {
    case kActionFinish:
    case kActionDiscard: run.endFlag = true; return;
    case kActionWhole: TraceWholePicture(screen); return;
    case kActionZoom: TraceZoomBox(run); return;
    case kTraceButtonAdd: TracePicturesAcquire(run); return;
    case kTraceActionBackspace: TracePointDrop(run); return;
    default: break;
  }
  if (action == kActionNone) {
    PointHandle(run, answer);
    return;
  }
  // The page buttons are numbered behind the picture buttons, and their numbers are held in the
  // screen record. They are tested first, then the range from the first picture button up to, but
  // not including, previousPage.
  if (action == screen.previousPage || action == screen.nextPage) {
    TracePageTurn(screen, action);
    return;
  }
  if (action >= kTraceButtonFirstPicture && action < screen.previousPage) {
    TracePictureSelect(run, action);
    return;
  }
  // What none of the tests above has claimed is a tool number, including those from kToolActions.
  TraceToolRun(action);
}

}  // namespace

int16_t ImageTraceModeFlag() { return modeFlag; }

void ImageTraceShellServicesSet(const ImageTraceShellServices& s) { services = s; }
const ImageTraceShellServices& ImageTraceShellServicesGet() { return services; }

// Passing false installs a default-constructed hook set in place of the four functions.
void ImageTraceHandlersRegister(bool on) {
  display::bridge::ImageTraceViewHooks hooks;
  if (on) {
    hooks.eraseCheck = ImageTraceViewEraseCheck;
    hooks.paint = ImageTraceViewPaint;
    hooks.finish = ImageTraceViewFinish;
    hooks.redrawn = ElasticRedrawn;
  }
  display::bridge::ImageTraceViewHooksSet(hooks);
}

// Asks for the base point and the size, then runs the mode until a pass sets endFlag. It returns 1
// on every path, so the caller cannot tell a finished trace from a cancelled one. A start while
// the mode is on is refused, since it would overwrite the shell state saved for Leave.
int16_t ImageTraceRun(int16_t item) {
  if (On()) return 1;
  if (item != kTraceFromPhotoDigitizer && item != kTraceFromFiles) return 1;
  TraceRunState& run = TraceRun();
  store::OperationInput& input = store::Input();
  geometry::PointF base;
  const store::ValueHandle point =
      input.Point(messages::MessageTextGet(messages::kCategoryExchange, "dgtrcOP"), 1);
  // Both questions are asked before Enter, so giving up here or at the size leaves the screen and
  // the shell's state as they were.
  if (!OnePoint(point, &base)) return 1;
  (void)kProposedSize;  // the size panel proposes the current size
  const int16_t size = input.SizeChoose(kSizeChooseTrace);
  if (size < 1 || size > kSizeLast) return 1;
  // Resets the record left by an earlier run. This must precede Enter, which stores the saved
  // shell state in it.
  run = TraceRunState{};
  run.basePoint = base;
  run.chosenSize = size;
  run.source = item;
  Enter();
  TraceScreenLayout(run.screen);
  TraceViewsOpen(run.screen);
  TracePicturesAcquire(run);
  // With no picture acquired the loop is skipped and the mode is left straight away.
  if (TracePictures().count > 0) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    TraceColumnRedraw(run.screen);
    TraceStripRedraw(run.screen);
    run.endFlag = false;
    TraceModeKeySync(run);
    while (!run.endFlag) Pass();
    // The pieces are laid out or discarded before Leave, while the trace's own state still exists.
    // After a layout the undo journal is reset. A loop ended by the program closing normally does
    // neither.
    if (run.action == kActionFinish) {
      TracePiecesLayout(run);
      store::UndoControl(store::kUndoReset, 0);
    } else if (run.action == kActionDiscard) {
      TracePiecesDiscard(run);
    }
  }
  // Every path that passed Enter must come through here, or the bars, attributes and view state
  // would stay those of the trace.
  Leave();
  return 1;
}

// Lets a command of the menu pages act as a trace tool. It returns 0 when the command was taken
// and -1 when it is not one of the seven tools, the mode is off or no command service is set. A
// tool already waiting blocks a second one until the next pass clears toolSlot.
int16_t ImageTraceMenuTool() {
  if (!On()) return -1;
  TraceRunState& run = TraceRun();
  if (run.toolSlot != 0 || services.command == nullptr) return -1;
  int16_t page = 0, group = 0, item = 0;
  services.command(&page, &group, &item);
  for (int16_t tool = 1; tool <= 7; ++tool) {
    const MenuTool& t = kMenuTools[tool];
    if (t.page == page && t.group == group && t.item == item) {
      run.toolSlot = tool;
      return 0;
    }
  }
  return -1;
}

// Returns -1 outside the mode and 1 for windows that are not part of the trace. Both trace windows
// share one countdown: starting from 6, the first six checks answer 1, and from the seventh on the
// label is drawn and the answer is 0.
int16_t ImageTraceViewEraseCheck(int16_t window) {
  if (!On()) return -1;
  TraceRunState& run = TraceRun();
  const TraceScreen& screen = run.screen;
  if (window != screen.pictureWindow && window != screen.overviewWindow) return 1;
  if (run.eraseCountdown > 0) {
    --run.eraseCountdown;
    return 1;
  }
  RealSizeLabelDraw();
  return 0;
}

int16_t ImageTraceViewPaint(int16_t window) {
  if (!On()) return -1;
  TraceRunState& run = TraceRun();
  TraceScreen& screen = run.screen;
  if (window == screen.pictureWindow) {
    // The elastic figure is taken off before the picture is painted. Were it still marked as
    // shown, the next move would invert its old outline into the new picture.
    ElasticLineErase(run.elastic);
    TraceColumnRedraw(screen);
    TraceStripRedraw(screen);
  }
  const TracePictureList& list = TracePictures();
  // Each picture has its own size number, counted from kTraceSizeFirst: picture 2 uses
  // kTraceSizeFirst + 2. A negative index, when no picture is current, falls back to the first.
  const int16_t size =
      static_cast<int16_t>(kTraceSizeFirst + (list.current < 0 ? 0 : list.current));
  display::ViewSizesShow(display::kSizesShowOnly, window, size, size);
  if (window == screen.overviewWindow) {
    const TraceCurrentPicture& c = TracePictureCurrent();
    display::ViewTable& t = display::ViewTableCurrent();
    const int16_t slot = display::ViewSlotOf(window);
    // The overview shows the whole picture, so its world box and scale are fitted anew and written
    // straight into the view table. Without a slot or with an empty picture the table is left
    // unchanged.
    if (slot != 0 && c.worldW > 0 && c.worldH > 0) {
      geometry::BoundBox fitted;
      float scale = 0;
      if (display::ViewBoxFit(t.rect[slot], geometry::BoundBox{0, 0, c.worldW, c.worldH}, &fitted,
                              &scale) == 0) {
        t.world[slot] = fitted;
        t.scale[slot] = scale;
      }
    }
  }
  TracePicturePaint(screen, window);
  // The elastic line and figures in the picture window use the width from the settings; other
  // windows are drawn one pixel wide.
  store::ScreenPenWidthSet(window == screen.pictureWindow ? TraceSettingsCurrent().lineWidth
                                                          : int16_t{1});
  return 0;
}

// Runs after a view has been painted. For the picture window it brings the overview up to date;
// for the overview it draws the frame.
int16_t ImageTraceViewFinish(int16_t window) {
  if (!On()) return -1;
  const TraceRunState& run = TraceRun();
  const TraceScreen& screen = run.screen;
  store::ScreenPenWidthSet(1);
  if (window == screen.pictureWindow) {
    // The overview follows the picture window: its frame shows the visible part.
    if (!run.scrolling || TraceSettingsCurrent().holdScroll == 0) {
      display::ViewRedraw(display::kRedrawAsIs, screen.overviewWindow, nullptr, 0.0f);
    } else {
      ImageTraceViewPaint(screen.overviewWindow);
      ImageTraceViewFinish(screen.overviewWindow);
    }
    // Updating the overview may have changed the selected view, and the drawing that follows
    // belongs in the picture.
    display::ViewSelect(screen.pictureWindow);
    return 0;
  }
  if (window == screen.overviewWindow) TraceOverviewFrame(screen);
  store::ScreenPenWidthSet(TraceSettingsCurrent().lineWidth);
  return 0;
}

// Turns a click into an action for the loop, or handles it at once when a tool or the zoom box is
// waiting for it. Returns -1 outside the mode, otherwise 0. Buttons are tested with the shifted y,
// the picture with the unshifted point.
int16_t ImageTraceOnLeftButton(const int16_t point[2]) {
  if (!On()) return -1;
  TraceRunState& run = TraceRun();
  // While a notch is being made, clicks are ignored.
  if (run.inputState == kTraceInputNotchMaking) return 0;
  const int16_t x = point[0], y = static_cast<int16_t>(point[1] - kPanelTop);
  // Kept so that the nested branch can undo the action the button test is about to set.
  const int16_t before = run.action;
  int16_t hit = 0;
  // An action still waiting for the loop is not replaced by a second click.
  if (run.action <= 0) {
    hit = TraceButtonAt(run.screen, x, y);
    if (hit != 0) run.action = hit;
  }
  if (run.inputState == kTraceInputZoomBox) {
    // Corner clicks must not start a button's action, even when one lies under the cursor.
    run.action = 0;
    // The click is a corner of the box: the elastic box starts at the first.
    if (TraceInPicture(run.screen, point[0], point[1]) && !run.zoomBoxStarted) {
      display::ViewSelect(run.screen.pictureWindow);
      geometry::PointF p;
      int16_t at[2] = {point[0], point[1]};
      display::ViewWorldToScreen(display::kPixelsToWorld, &p, at);
      ElasticLineBegin(run.elastic, run.screen.pictureWindow, kElasticBox, p);
      run.zoomBoxStarted = true;
    }
    return 0;
  }
  const bool nested = run.inputState == kTraceInputGrainLine ||
                      run.inputState == kTraceInputNotch || run.inputState == kTraceInputNotchPick;
  if (nested) {
    // Inside a tool only the whole-picture and zoom buttons run, at once.
    if (hit == kActionWhole || hit == kActionZoom) {
      TraceButtonDraw(run.screen, hit, kTracePressed);
      run.action = 0;
      if (hit == kActionWhole) {
        TraceWholePicture(run.screen);
      } else {
        TraceZoomBox(run);
      }
      return 0;
    }
    // Other buttons have no effect inside a tool: the earlier action comes back, and the click
    // goes to the tool except while it is picking a notch.
    run.action = before;
    if (run.inputState != kTraceInputNotchPick) TraceNestedClick(run, point[0], point[1]);
    return 0;
  }
  // The action remains set, and the loop carries it out when its point input returns.
  if (hit != 0) {
    TraceButtonDraw(run.screen, hit, kTracePressed);
    TraceColumnRedraw(run.screen);
    return 0;
  }
  if (before <= 19 && TraceSettingsCurrent().holdScroll != 0)
    TraceHeldScroll(run, point[0], point[1]);
  return 0;
}

// Keeps the elastic figure at the cursor. With an action pending nothing follows, since the loop
// is about to change the screen or the figure.
void ImageTraceOnMouseMove(const int16_t point[2]) {
  if (!On()) return;
  // The program's cross cursor would hide the picture's detail: the arrow.
  if (display::CursorShapeCurrent() == kCursorCross)
    display::CursorShapeSet(kCursorArrow, point[0], point[1]);
  TraceRunState& run = TraceRun();
  if (run.action > 0) return;
  // Before the first corner is set, or outside the picture, the box is not stretched.
  if (run.inputState == kTraceInputZoomBox && run.zoomBoxStarted &&
      TraceInPicture(run.screen, point[0], point[1])) {
    display::ViewSelect(run.screen.pictureWindow);
    geometry::PointF p;
    int16_t at[2] = {point[0], point[1]};
    display::ViewWorldToScreen(display::kPixelsToWorld, &p, at);
    ElasticLineMove(run.elastic, p);
    return;
  }
  TraceElasticFollow(run, point[0], point[1]);
  // Inside these tools the figure's mode keys and prompt do not apply.
  if (run.inputState == kTraceInputGrainLine || run.inputState == kTraceInputNotch) return;
  TraceModeKeySync(run);
  // Pass clears promptShown at the start of each turn, so the figure's prompt is asked for again
  // after every step.
  if (run.promptShown == 0) TraceFigurePrompt(run);
}

// The input state changes for a right click anywhere, but only one inside button 9, edges
// included, also sets the assign action. With a top edge at 40, a click at window y 70 still
// counts, since 70 - 30 = 40.
void ImageTraceOnRightButton(const int16_t point[2]) {
  if (!On()) return;
  TraceRunState& run = TraceRun();
  run.inputState = kTraceInputRightButton;
  const TraceButton& b = run.screen.buttons[9];
  const int16_t x = point[0], y = static_cast<int16_t>(point[1] - kPanelTop);
  if (x >= b.rect[0] && x <= b.rect[2] && y >= b.rect[1] && y <= b.rect[3])
    run.action = kTraceActionAssign;
}

// Backspace only sets the action, and the loop then drops a point; the space bar switches edge
// following at once.
void ImageTraceOnChar(int16_t character) {
  if (!On()) return;
  TraceRunState& run = TraceRun();
  if (character == kCharBackspace) run.action = kTraceActionBackspace;
  if (character == kCharSpace) EdgeFollowToggle(run);
}

// 1 while no action is pending, 0 once one waits for the loop, -1 outside the mode.
int16_t ImageTraceIsPicking() {
  if (!On()) return -1;
  return TraceRun().action <= 0 ? 1 : 0;
}

int16_t ImageTraceIsActive() { return On() ? 0 : -1; }

namespace {
// The line style the editor's redraw had before ImageTraceSuspend.
int16_t suspendedStyle = 0;
// Tells whether suspendedStyle holds a style that still has to be put back.
bool suspended = false;
}  // namespace

// Switches to the inverting style and the trace's pen width until ImageTraceResume. The style is
// saved only on the first of several calls in a row; a second save would record the inverting
// style as the one to restore.
int16_t ImageTraceSuspend() {
  if (!On()) return -1;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  if (!suspended) suspendedStyle = attrs.lineStyle;
  suspended = true;
  attrs.lineStyle = display::kStyleInverting;
  store::ScreenPenWidthSet(TraceSettingsCurrent().lineWidth);
  return 0;
}

// Without a preceding suspend the line style is left alone, but the pen width still goes back to
// 1.
int16_t ImageTraceResume() {
  if (!On()) return -1;
  if (suspended) store::DrawAttrsCurrent().lineStyle = suspendedStyle;
  suspended = false;
  store::ScreenPenWidthSet(1);
  return 0;
}

}  // namespace digitize
