// The sleeve tool's services; see the header.
#include "shell/hooks/sleeve_hooks.h"

#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "editing/transform/element_transform.h"
#include "editing/transform/mouse_drag.h"
#include "macros/record/macro_menu.h"
#include "shell/hooks/child_programs.h"
#include "sleeve/stage/sleeve_drag.h"

namespace shell {

namespace {

// Fills the sleeve tool's service table with small adapters that pass its requests on to the
// editing, display and macro modules, so that the tool itself calls none of them directly.
// Registering with on set installs a freshly made table; with on false an empty table replaces it.
sleeve::SleeveServices ServicesMake() {
  sleeve::SleeveServices s;
  s.dragNext = [](sleeve::SleeveDragInput& in) {
    editing::DragInput d;
    // On false the caller's record is left as it was, since the fields are copied after this test.
    if (!editing::DragInputNext(d)) return false;
    in.kind = static_cast<int16_t>(d.kind);
    in.x = d.x;
    in.y = d.y;
    in.event = d.event;
    return true;
  };
  s.cursorWorld = [](int16_t x, int16_t y) { return editing::DragCursorWorld(x, y); };
  s.cursorWarp = [](geometry::PointF p) {
    editing::DragCursorWarp(p);
    // Where a drag starts is the anchor of the Shift lock of the pointer.
    int16_t screen[2] = {};
    // The snap takes a screen position, so the world point is converted first.
    display::ViewWorldToScreen(display::kWorldToPixels, &p, screen);
    CursorAxisSnap(0, screen);
  };
  s.viewCommand = [](int16_t event) { editing::DragViewCommand(event); };
  s.transform = [](int16_t group, int16_t item, const store::ValueHandle* values) {
    return editing::ElementsTransformRun(group, item, values);
  };
  s.macroFolder = [] { return macros::MacroFolderRead(); };
  s.macroPlayNamed = [] { return macros::MacroPlayStart(macros::kPlayNamed); };
  return s;
}

}  // namespace

void SleeveHooksRegister(bool on) {
  sleeve::SleeveServicesSet(on ? ServicesMake() : sleeve::SleeveServices{});
}

}  // namespace shell
