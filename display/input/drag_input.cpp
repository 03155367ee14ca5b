// The input of a drag that runs its own message loop inside a command.
#include "display/input/drag_input.h"

#include <utility>

#include "display/input/input_state.h"
#include "display/input/input_wait.h"
#include "display/input/menu_choices.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"

namespace display {

namespace {

namespace ui = platform::ui;

constexpr int16_t kEventWheelUp = 29001;
constexpr int16_t kEventMiddle = 29003;

DragInputSource gSource;

// A key or menu choice's command runs nested; the panels it opens refuse
// menu choices again.
void CodeRunNested(store::ValueHandle code) {
  const MenuChoicesTaken suspended(nullptr);
  ValueCommandCode(2, code);
}

}  // namespace

geometry::PointF DragCursorWorld(int16_t x, int16_t y) {
  int16_t screen[2] = {x, y};
  geometry::PointF w{};
  ViewWorldToScreen(kPixelsToWorld, &w, screen);
  return w;
}

void DragCursorWarp(geometry::PointF world) {
  int16_t screen[2] = {};
  ViewWorldToScreen(kWorldToPixels, &world, screen);
  if (gSource) return;
  ui::CursorPosSet(ui::ClientToScreen(store::ScreenWindow(), ui::Point{screen[0], screen[1]}));
}

// Messages are dispatched to their windows, and what the window procedure
// left in the input state is read. A quit is put back for the main loop and
// reads as a right click.
bool DragInputNext(DragInput& in) {
  if (gSource) return gSource(in);
  InputState& s = InputStateCurrent();
  for (;;) {
    ui::Msg m;
    if (ui::MessageGet(&m, -1) == 0) {
      ui::QuitPost(static_cast<int>(m.wParam));
      in = DragInput{DragInput::kRight, s.mouseX, s.mouseY, 0, false, 0};
      return true;
    }
    ui::MessageDispatch(m);
    in.ctrl = KeyStateGet(1) == 1;
    in.character = 0;
    in.key = 0;
    if (s.eventCode >= kEventWheelUp && s.eventCode <= kEventMiddle) {
      in.kind = DragInput::kView;
      in.event = s.eventCode;
      in.x = s.wheelX;
      in.y = s.wheelY;
      s.eventCode = 0;
      return true;
    }
    if (MenuChoiceEvent(s.eventCode) && MenuChoicesTakenNow()) {
      // A drag whose screen takes menu choices hands them on as view
      // commands (DragViewCommand runs or refuses them); other drags let
      // them pass unread, as before.
      in.kind = DragInput::kView;
      in.event = s.eventCode;
      in.x = s.mouseX;
      in.y = s.mouseY;
      s.eventCode = 0;
      return true;
    }
    if (s.eventCode == 1) {
      in.kind = s.mouseKind == 1   ? DragInput::kLeft
                : s.mouseKind == 2 ? DragInput::kRight
                                   : DragInput::kMove;
      in.x = s.mouseX;
      in.y = s.mouseY;
      s.eventCode = 0;
      s.mouseKind = 0;
      return true;
    }
    if (s.typed != 0 || s.keyClass == 1 || s.keyClass == 2) {
      in.kind = DragInput::kKey;
      in.x = s.mouseX;
      in.y = s.mouseY;
      if (s.typed != 0)
        in.character = static_cast<char>(s.keyCode & 0xFF);
      else
        in.key = KeyCodeClassify(s.keyClass, static_cast<int16_t>(s.keyCode & 0xFF));
      s.typed = 0;
      s.keyClass = 0;
      s.keyCode = 0;
      return true;
    }
  }
}

void DragViewCommand(int16_t event) {
  store::ValueHandle code;
  if (MenuChoiceEvent(event)) {
    if (MenuChoiceToValue(event, 0, code) != 1) {
      MenuChoiceRefuse(MenuRefusal::kDrag);
      return;
    }
    CodeRunNested(code);
    return;
  }
  if (InputEventToValue(event, 0, 0, code) == 1) ValueCommandCode(2, code);
}

bool DragKeyCommand(int16_t key) {
  store::ValueHandle code;
  if (InputEventToValue(kInputKey, key, 0, code) != 1) return false;
  CodeRunNested(code);
  return true;
}

void DragInputSourceSet(DragInputSource source) { gSource = std::move(source); }

}  // namespace display
