// The view windows' calls into the shell's size bars (see view_bridge.h).
#include "display/views/view_bridge.h"

#include "display/grading_overlay.h"
#include "store/files/work_file.h"

namespace display::bridge {

namespace {
// Passes view-window events on to callbacks kept in file-level tables, so the display needs no
// direct call into their owners. Each setter copies a whole struct, so a later registration
// replaces every pointer of its group, and one left out becomes null. Each pointer is tested
// before its call, so a group may be partly filled.
SizeBarHooks hooks;
VariablePanelHooks variableHooks;
MacroPaneHooks paneHooks;
}  // namespace

void SizeBarHooksSet(const SizeBarHooks& h) { hooks = h; }

void SizeBarForget(int16_t slot) {
  if (hooks.forget != nullptr) hooks.forget(slot);
}

// Zeroed before the hook runs, so a hook that writes nothing still yields 0, 0.
void SizeBarCorner(int16_t slot, int16_t corner[2]) {
  corner[0] = corner[1] = 0;
  if (hooks.corner != nullptr) hooks.corner(slot, corner);
}

namespace {
ImageTraceViewHooks traceHooks;
}

void ImageTraceViewHooksSet(const ImageTraceViewHooks& h) { traceHooks = h; }

// The -1 of a switched-off trace is non-zero, so it means clearing just as the fallback 1 does.
int16_t ImageTraceEraseCheck(int16_t window) {
  return traceHooks.eraseCheck != nullptr ? traceHooks.eraseCheck(window) : int16_t{1};
}
void ImageTracePaint(int16_t window) {
  if (traceHooks.paint != nullptr) traceHooks.paint(window);
}
void ImageTraceFinish(int16_t window) {
  if (traceHooks.finish != nullptr) traceHooks.finish(window);
}
void ImageTraceRedrawn(int16_t window) {
  if (traceHooks.redrawn != nullptr) traceHooks.redrawn(window);
}

// The order sets what lies on top: the variable marks go over the size bar's drawing.
void ViewDrawn(int16_t window) {
  if (hooks.drawn != nullptr) hooks.drawn(window);
  if (variableHooks.drawn != nullptr) variableHooks.drawn(window);
  GradingStatusPanelRedraw();
}

void VariablePanelHooksSet(const VariablePanelHooks& h) { variableHooks = h; }

int16_t VariablePanelWheel(int16_t direction) {
  return variableHooks.wheel != nullptr ? variableHooks.wheel(direction) : int16_t{1};
}

void MacroPaneHooksSet(const MacroPaneHooks& h) { paneHooks = h; }

// On false, top and bar stay unwritten.
bool MacroPanePlace(int16_t* top, int16_t bar[4]) {
  if (paneHooks.place == nullptr) return false;
  paneHooks.place(top, bar);
  return true;
}

void MacroPaneBarClick(const int16_t point[2]) {
  if (paneHooks.barClick != nullptr) paneHooks.barClick(point);
}

void MacroPaneRedrawAsked() {
  if (paneHooks.redraw != nullptr) paneHooks.redraw();
}

bool SecondFileInUse() { return store::WorkFileIsOpen(2); }

}  // namespace display::bridge
