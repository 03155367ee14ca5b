// User dialogs from the macro page; see the header.
#include "macros/dialogs/macro_user_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "display/input/input_state.h"
#include "display/panels/panel_dialog.h"
#include "display/draw/redraw_modes.h"
#include "display/skin.h"
#include "display/views/view.h"
#include "macros/screens/menu_screen_support.h"
#include "macros/dialogs/user_dialog_edit.h"
#include "macros/dialogs/user_dialog_run.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/environment/panel_def_mode.h"

namespace macros {

namespace {

// Gap kept on both sides of the cut, so dialog and view lie 2 x 8 = 16 apart.
constexpr int16_t kInset = 8;
constexpr int16_t kTitleBar = 24;
constexpr float kRatioMin = 0.1f;
constexpr float kRatioMax = 1.0f;
constexpr int16_t kLayoutOne = 1;
constexpr int16_t kWindowRect = 2;
constexpr int kNameMax = 50;

// The one dialog that can stand beside the view. The rectangle is the dialog's own area, without
// the title bar above it. runState and paneShown hold the macro state from before Open, which
// Close puts back.
struct OpenDialog {
  bool open = false;
  std::string name;
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t runState = 0;
  int16_t paneShown = 0;
};
OpenDialog gOpen;

// Empty for a missing value or one that is no text. Trailing blanks go, so a name of nothing but
// blanks counts as no name.
std::string TextOf(const store::ValueHandle* values, int16_t count, int k) {
  std::string text;
  if (values == nullptr || count <= k || !ScreenTextOf(values[k], text)) return "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The thumbnail comes first because it fills in the title and its length, which the bar above it
// then shows.
void Draw() {
  if (!gOpen.open) return;
  char title[kDialogTextMax + 1] = {};
  int16_t length = 0;
  UserDialogThumbnailDraw(0, UserDialogFolder(), gOpen.name, gOpen.left, gOpen.top, gOpen.right,
                          gOpen.bottom, title, &length);
  display::SkinTitleDraw(gOpen.left, static_cast<int16_t>(gOpen.top - kTitleBar), gOpen.right,
                         title, length);
}

// Each test that can refuse stands before the macro state and the view layout are touched, so a
// return of 1 leaves both as they were.
int16_t Open(const std::string& name, const std::string& split) {
  if (gOpen.open || name.empty() || name.size() > static_cast<size_t>(kNameMax)) return 1;
  char axis = 'x';
  float ratio = 0.5f;
  if (!UserDialogSplitRead(split.empty() ? "x0.5" : split, axis, ratio)) return 1;
  UserDialogBinding binding;
  store::PanelDefModeSet(store::kPanelDefUserDialog);
  const bool read = UserDialogBindingRead(UserDialogFolder(), name, binding);
  if (!read) display::PanelDefOpen(UserDialogFolder().c_str(), name.c_str());  // tells the user
  store::PanelDefModeSet(store::kPanelDefNormal);
  if (!read) return 1;
  store::MacroStateRecord& s = store::MacroState();
  // Saved before being overwritten. The test for an open dialog at the top keeps a second Open
  // from saving the suspended state as the one to restore.
  gOpen.runState = s.runState;
  gOpen.paneShown = s.paneShown;
  s.runState = store::kMacroSuspended;
  s.paneShown = 0;
  // The view's box and scale are read before the layout changes and set again once the window has
  // its new rectangle, so the view goes on showing the same part.
  float box[4] = {};
  float scale = 0;
  display::ViewBoxAccess(display::kBoxRead, 1, box, &scale);
  display::ViewLayoutArrange(kLayoutOne);
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const int16_t w = m.clientWidth, top = m.drawTop, bottom = m.drawBottom;
  int16_t view[4] = {};
  if (axis == 'x') {
    // With w = 1000 and ratio 0.5 the cut is at 500: the dialog runs from 8 to 492, the view from
    // 508 to 992.
    const int16_t cut = static_cast<int16_t>(ratio * w);
    gOpen.left = kInset;
    gOpen.top = static_cast<int16_t>(top + kInset + kTitleBar);
    gOpen.right = static_cast<int16_t>(cut - kInset);
    gOpen.bottom = static_cast<int16_t>(bottom - kInset);
    view[0] = static_cast<int16_t>(cut + kInset);
    view[1] = static_cast<int16_t>(top + kInset);
    view[2] = static_cast<int16_t>(w - kInset);
    view[3] = static_cast<int16_t>(bottom - kInset);
  } else {
    // The cut counts from the top of the drawing area: top 40, bottom 840 and ratio 0.5 give 440,
    // so the dialog runs from 72 to 432 and the view from 448 to 832.
    const int16_t cut = static_cast<int16_t>(top + ratio * (bottom - top));
    gOpen.left = kInset;
    gOpen.top = static_cast<int16_t>(top + kInset + kTitleBar);
    gOpen.right = static_cast<int16_t>(w - kInset);
    gOpen.bottom = static_cast<int16_t>(cut - kInset);
    view[0] = kInset;
    view[1] = static_cast<int16_t>(cut + kInset);
    view[2] = static_cast<int16_t>(w - kInset);
    view[3] = static_cast<int16_t>(bottom - kInset);
  }
  int16_t window = 1, found = 0;
  // At ratio 1 the cut lies on the far edge and the view's rectangle turns inside out; the window
  // is then left as the layout placed it.
  if (view[2] > view[0] && view[3] > view[1])
    display::ViewWindowManage(kWindowRect, &window, view, &found);
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
  // Set before Draw, which returns at once while no dialog is open.
  gOpen.open = true;
  gOpen.name = name;
  Draw();
  return 0;
}

int16_t Close() {
  if (!gOpen.open) {
    store::PromptTextShow(ScreenMessageLine("mdlgcls1", 1).c_str());
    return 1;
  }
  store::MacroStateRecord& s = store::MacroState();
  s.runState = gOpen.runState;
  s.paneShown = gOpen.paneShown;
  // Cleared after the saved state has been handed back, since this wipes it too.
  gOpen = OpenDialog{};
  display::ViewLayoutArrange(kLayoutOne);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
  return 0;
}

}  // namespace

bool UserDialogSplitRead(const std::string& text, char& axis, float& ratio) {
  if (text.empty() || (text[0] != 'x' && text[0] != 'y')) return false;
  axis = text[0];
  ratio = static_cast<float>(std::atof(text.c_str() + 1));
  // Written as a negated test so that a ratio that is not a number also becomes 0.1. "x" without
  // digits reads as 0 and gives 0.1 as well; "y3" gives 1.
  if (!(ratio >= kRatioMin)) ratio = kRatioMin;
  ratio = std::min(ratio, kRatioMax);
  return true;
}

bool MacroUserDialogOpen() { return gOpen.open; }

int16_t MacroUserDialogControl(int16_t mode, const store::ValueHandle* values, int16_t count) {
  const std::string name = TextOf(values, count, 0);
  switch (mode) {
    case kUserDialogOpen: return Open(name, TextOf(values, count, 1));
    case kUserDialogDraw: Draw(); return 0;
    // Returns 0 however the run ends; the test mode below does pass a failure on as 1.
    case kUserDialogRunIt:
      if (name.empty() || name.size() > static_cast<size_t>(kNameMax)) return 1;
      UserDialogRun(name.c_str());
      return 0;
    case kUserDialogTest:
      if (name.empty() || name.size() > static_cast<size_t>(kNameMax)) return 1;
      return UserDialogValuesBind(name.c_str()) != 0 ? 1 : 0;
    case kUserDialogClose: return Close();
    default: return 1;
  }
}

}  // namespace macros
