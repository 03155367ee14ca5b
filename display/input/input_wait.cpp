// The input wait, key classification, cursor shapes and the character-cell
// helpers.  The wait reads what the main window procedure stores in the
// input state while the one wait loop pumps messages, draws the rubber box
// or line in XOR as the pointer moves, and turns the next event into an end
// state and code.
#include "display/input/input_wait.h"

#include <algorithm>
#include <cstring>

#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "platform/ui/window.h"
#include "store/environment/environment_settings.h"
#include "display/input/input_state.h"
#include "store/screen_services.h"
#include "display/views/world_screen_modes.h"
#include "display/views/window_list_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;

// Saturates where a plain cast would change the sign: 40000 becomes 32767.
int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

constexpr int16_t kRubberColour = 13;
constexpr int kReleaseWaitMs = 5000;  // a press whose release never comes ends the wait anyway

struct WaitState {
  // Kept exactly as drawn, because XOR drawing is only undone by drawing the same points again.
  int16_t figure[12] = {};  // the rubber figure as drawn: pairs, then the end mark
  bool figureShown = false;
  int16_t shape = 0;  // current cursor shape; negative while inactive
  int16_t caretX = 0, caretY = 0, caretW = 0, caretH = 0;
};

WaitState wait;

void FigureErase() {
  if (!wait.figureShown) return;
  core::ScreenXorPolyline(wait.figure, static_cast<int16_t>(-kRubberColour));
  wait.figureShown = false;
}

// The old figure must be erased before its points in wait.figure are overwritten; otherwise its
// pixels stay on the screen.
void FigureDraw(int16_t feedback, const int16_t* start, int16_t x, int16_t y) {
  FigureErase();
  int16_t* f = wait.figure;
  if (feedback == 0) {
    // The box runs through its four corners and back to the start: from (10,20) with the pointer
    // at (50,60) it is 10,20, 50,20, 50,60, 10,60, 10,20, then the end mark.
    int16_t box[12] = {start[0], start[1], x,        start[1],     x, y, start[0],
                       y,        start[0], start[1], kPolylineEnd, 0};
    std::memcpy(f, box, sizeof box);
  } else {
    int16_t line[6] = {start[0], start[1], x, y, kPolylineEnd, 0};
    std::memcpy(f, line, sizeof line);
  }
  core::ScreenXorPolyline(f, kRubberColour);
  wait.figureShown = true;
}

// The view window under a client point and the world point there; 0 when in
// a view window, 1 when not.
int16_t WindowLookup(const int16_t* screen, float* world, int16_t* view) {
  int16_t window = 0, found = 0;
  int16_t point[2] = {screen[0], screen[1]};
  int16_t status = ViewWindowManage(kWindowAtPoint, &window, point, &found);
  // On a miss the view is reported as 0 but `world` keeps what the caller had in it.
  if (status != 0 || window == 0) {
    if (view) *view = 0;
    return 1;
  }
  // The view under the point is selected before the conversion and is still selected on return.
  ViewSelect(window);
  geometry::PointF w;
  ViewWorldToScreen(kPixelsToWorld, &w, point);
  if (world) {
    world[0] = static_cast<float>(w.x);
    world[1] = static_cast<float>(w.y);
  }
  if (view) *view = window;
  return 0;
}

// Sorts a typed character into an end state and code. Enter hands back a space as its character,
// and Tab and Esc end as keys (33 and 32) although they arrive as characters.
int16_t TypedCode(unsigned char c, int16_t* endState, char* character) {
  *endState = kInputChar;
  if (character) *character = static_cast<char>(c);
  switch (c) {
    case ' ': return 1;
    case 13:
      if (character) *character = ' ';
      return 2;
    case 8: return 3;
    case 5: return 4;
    case 0:
    case 6: return 5;
    case 7: return 6;
    case 26: return 7;
    case 9: *endState = kInputKey; return 33;
    case 27: *endState = kInputKey; return 32;
    default: return 0;
  }
}

}  // namespace

// Only stores the place and size; CaretLineInputRun creates the caret and destroys it on leaving.
// The values hold for later waits until a call with width 0.
void InputCaretSet(int16_t x, int16_t y, int16_t width, int16_t height) {
  wait.caretX = x;
  wait.caretY = y;
  wait.caretW = width;
  wait.caretH = height;
}

// Sleeps until the input state holds something this mode accepts, then handles one event and
// clears it. A closed window comes first, then a command, a rubber move, a click, a typed
// character and a key. `world` and `view` are filled only through WindowLookup, so a typed
// character leaves them as they were.
int16_t CaretLineInputRun(int16_t mode, int16_t feedback, int16_t screen[2], float world[2],
                          int16_t* view, char* character, int16_t* endState, int16_t* code) {
  InputState& in = InputStateCurrent();
  int16_t dummyState = 0, dummyCode = 0;
  if (!endState) endState = &dummyState;
  if (!code) code = &dummyCode;
  *endState = 0;
  *code = 0;
  // A null `screen` anchors the figure at (0,0).
  int16_t start[2] = {screen ? screen[0] : int16_t{0}, screen ? screen[1] : int16_t{0}};
  bool rubber = mode != 1 && (feedback == 0 || feedback == -1 || feedback == -2);
  if (feedback >= 1) CursorShapeSet(feedback, 0, 0);
  if (feedback == -1 || feedback == -2) CursorShapeSet(static_cast<int16_t>(-feedback), 0, 0);
  ui::Hwnd window = store::ScreenWindow();
  if (feedback < -2 && window != 0)
    ui::CursorPosSet(ui::ClientToScreen(window, {start[0], start[1]}));
  bool caret = wait.caretW > 0 && window != 0;
  if (caret) {
    ui::CaretCreate(window, wait.caretW, wait.caretH);
    ui::CaretPosSet(wait.caretX, wait.caretY);
    ui::CaretShow(window);
  }
  int16_t lastX = in.mouseX, lastY = in.mouseY;
  int16_t result = 1;
  bool early = false;
  for (;;) {
    bool gone = false;
    // These conditions mirror the branches below: a wake that no branch consumed would make the
    // loop spin. With mode 2 a typed character or key does not wake the wait and stays in the
    // input state for a later reader.
    ui::WaitUntil(
        [&] {
          if (window != 0 && !ui::WindowExists(window)) return gone = true;
          if (rubber && (in.mouseX != lastX || in.mouseY != lastY)) return true;
          if (in.eventCode >= 100) return true;
          if (mode != 1 && in.eventCode == 1 && in.mouseKind != 0) return true;
          if (mode != 2 && (in.typed != 0 || in.keyClass != 0)) return true;
          return false;
        },
        -1);
    if (gone) {
      *endState = -1;
      *code = 4;
      break;
    }
    // A command is accepted in every mode and goes ahead of a pending click or key, which stays
    // stored for the next call. Wheel up, for example, returns 29001 as both state and code.
    if (in.eventCode >= 100) {
      *endState = *code = in.eventCode;
      in.eventCode = 0;
      early = true;
      break;
    }
    if (rubber && (in.mouseX != lastX || in.mouseY != lastY)) {
      lastX = in.mouseX;
      lastY = in.mouseY;
      FigureDraw(feedback, start, lastX, lastY);
      // A press that came with the move is handled in this same pass, after the figure has
      // followed the pointer to it.
      if (!(in.eventCode == 1 && in.mouseKind != 0)) continue;
    }
    if (mode != 1 && in.eventCode == 1 && in.mouseKind != 0) {
      int16_t button = in.mouseKind;
      // Copied first, since messages pumped while waiting for the release can move mouseX and
      // mouseY.
      int16_t press[2] = {in.mouseX, in.mouseY};
      // Cleared before the release wait, so that only a newer command can end that wait. Such a
      // command is left in eventCode, and the next call returns it at once.
      in.eventCode = 0;
      in.mouseKind = 0;
      // The virtual-key codes of the left, right and middle mouse buttons.
      int key = button == 1 ? 1 : button == 2 ? 2 : 4;
      ui::WaitUntil([&] { return !ui::KeyIsDown(key) || in.eventCode >= 100; }, kReleaseWaitMs);
      *endState = kInputMouse;
      *code = button;
      if (screen) {
        screen[0] = press[0];
        screen[1] = press[1];
      }
      result = WindowLookup(press, world, view);
      break;
    }
    if (in.typed != 0) {
      auto c = static_cast<unsigned char>(in.keyCode);
      in.typed = 0;
      in.keyCode = 0;
      *code = TypedCode(c, endState, character);
      break;
    }
    if (in.keyClass != 0) {
      int16_t keyClass = in.keyClass, key = static_cast<int16_t>(in.keyCode & 0xFF);
      in.keyClass = 0;
      in.keyCode = 0;
      // Pause and Ctrl+Break end like the typed character 5: character state, code 4.
      if (key == ui::VK_PAUSE || key == ui::VK_CANCEL) {
        *endState = kInputChar;
        *code = 4;
        break;
      }
      *endState = kInputKey;
      *code = key == ui::VK_KANJI ? int16_t{34} : KeyCodeClassify(keyClass, key);
      // A key found in the table also reports the view and world point under the pointer; for
      // other keys the result stays 1.
      if (*code != 0 && *code != 34) {
        int16_t at[2] = {in.mouseX, in.mouseY};
        result = WindowLookup(at, world, view);
      }
      break;
    }
  }
  // After a command the figure is not drawn off, only forgotten, so a later FigureErase will not
  // XOR its old points.
  if (!early) FigureErase();
  wait.figureShown = false;
  if (caret) {
    ui::CaretHide(window);
    ui::CaretDestroy();
  }
  return result;
}

// The position is the table index plus one. F1 to F10 stand in the table twice, and Shift (class
// 2) starts at the second run: F6 gives 6, with Shift 16. The keys after them, such as Page Up at
// 24, have one position for both classes.
int16_t KeyCodeClassify(int16_t keyClass, int16_t virtualKey) {
  if (keyClass == 0) return 0;
  static const int kTable[31] = {
      ui::VK_F1,     ui::VK_F1 + 1, ui::VK_F1 + 2, ui::VK_F1 + 3, ui::VK_F1 + 4, ui::VK_F1 + 5,
      ui::VK_F1 + 6, ui::VK_F1 + 7, ui::VK_F1 + 8, ui::VK_F10,    ui::VK_F1,     ui::VK_F1 + 1,
      ui::VK_F1 + 2, ui::VK_F1 + 3, ui::VK_F1 + 4, ui::VK_F1 + 5, ui::VK_F1 + 6, ui::VK_F1 + 7,
      ui::VK_F1 + 8, ui::VK_F10,    ui::VK_INSERT, ui::VK_DELETE, ui::VK_NEXT,   ui::VK_PRIOR,
      ui::VK_UP,     ui::VK_LEFT,   ui::VK_RIGHT,  ui::VK_DOWN,   ui::VK_HOME,   ui::VK_END,
      ui::VK_ESCAPE};
  for (int k = keyClass == 2 ? 10 : 0; k < 31; ++k)
    if (kTable[k] == virtualKey) return static_cast<int16_t>(k + 1);
  return 0;
}

// The shape is remembered even when there is no window to set it on. Its sign tells whether it is
// active: a negative value is the same shape, suspended while the pointer is outside the drawing
// area.
int16_t CursorShapeSet(int16_t shape, int16_t x, int16_t y) {
  ui::Hwnd window = store::ScreenWindow();
  auto apply = [&](int16_t s) {
    if (window == 0) return;
    bool style1 = store::Environment().cursorMode == 1;
    if (s == 1)
      ui::CursorSet(window, style1 ? ui::CursorShape::Custom1004 : ui::CursorShape::Custom1007);
    if (s == 2)
      ui::CursorSet(window, style1 ? ui::CursorShape::Custom1003 : ui::CursorShape::Custom1006);
    if (s == 3) ui::CursorSet(window, ui::CursorShape::Arrow);
  };
  if (shape == 0) {
    wait.shape = 0;
    return 0;
  }
  if (shape == 99) {
    const ScreenMetrics& m = ScreenMetricsCurrent();
    // The drawing area is taken 8 pixels in from the left and right edges.
    if (x < 8 || x > m.clientWidth - 8 || y < m.drawTop || y > m.drawBottom) {
      if (wait.shape > 0) wait.shape = S(-wait.shape);
      return 1;
    }
    // The cursor is set again only on the way back in, not on each move inside the area.
    if (wait.shape < 0) {
      wait.shape = S(-wait.shape);
      apply(wait.shape);
    }
    return 0;
  }
  wait.shape = shape;
  apply(shape);
  return 0;
}

int16_t CursorShapeCurrent() { return wait.shape; }

int16_t TextGridRect(int16_t firstRow, int16_t firstColumn, int16_t lastRow, int16_t lastColumn,
                     int16_t* rect) {
  // Both end columns count: 3 to 7 makes 5 cells. If the last column lies before the first, `rect`
  // is left unchanged.
  int n = lastColumn - firstColumn + 1;
  if (n <= 0) return 0;
  store::PixelRect first, last;
  store::CellToPixels(25, firstRow, firstColumn, S(n), &first);
  store::CellToPixels(25, lastRow, firstColumn, S(n), &last);
  rect[0] = first.left;
  rect[1] = first.top;
  rect[2] = first.right;
  rect[3] = last.bottom;
  return 0;
}

int16_t ScreenCellRectFill(int16_t row, int16_t column, int16_t count, int16_t colour) {
  if (count <= 0) return 0;
  store::PixelRect r;
  store::CellToPixels(0, row < 0 ? int16_t{0} : row, column, count, &r);
  // A negative row counts up from the bottom of the client area; row 0 above served only for the
  // left and right edges. With a height of 800 and cells of 26, row -1 spans 774 to 799.
  if (row < 0) {
    const float h = store::CellHeight();
    r.top = S(static_cast<int>(ScreenMetricsCurrent().clientHeight + row * h));
    r.bottom = S(static_cast<int>(r.top + h - 1));
  }
  // The fill leaves out one pixel row at the top and one at the bottom of the cell.
  return core::ScreenRectFill(r.left, S(r.top + 1), r.right, S(r.bottom - 1), colour);
}

// Forgets the figure, cursor shape and caret place without touching the screen.
void InputWaitReset() { wait = WaitState{}; }

}  // namespace display
