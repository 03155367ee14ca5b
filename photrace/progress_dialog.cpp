/*
 * Shows the batch's progress in a modeless window and takes in a cancel while the conversion keeps
 * control. The text and position setters first dispatch pending messages, which lets the button's
 * handler raise the cancel flag, and then update the stored state and the controls. With no window
 * both setters still keep the state.
 */
#include "photrace/progress_dialog.h"

#include "photrace/scan_dialogs.h"
#include "photrace/scan_texts.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"

namespace photrace {

namespace ui = platform::ui;

namespace {

constexpr int kBar = 1016;
constexpr int kMessage = 1017;
constexpr int kPercent = 1018;
constexpr int kCancel = 1019;

ui::DialogTemplate ProgressTemplate() {
  ui::DialogTemplate t;
  t.caption = PhotoScanTextGet(2);
  t.width = 420;
  t.height = 112;
  t.controls = {
      {kMessage, ui::ControlKind::Static, "", ui::Rect{12, 10, 408, 30}},
      {kBar, ui::ControlKind::ProgressBar, "", ui::Rect{12, 38, 352, 58}},
      {kPercent, ui::ControlKind::Static, "0%", ui::Rect{362, 40, 408, 58}},
      {kCancel, ui::ControlKind::Button, PhotoScanTextGet(3), ui::Rect{160, 72, 260, 100}},
  };
  return t;
}

}  // namespace

// The ui:: prefix is needed: unqualified, the call would find this function and recurse without
// end.
void DialogMessagesPump() { ui::DialogMessagesPump(); }

bool ConversionProgressDialog::Create(ui::Hwnd over) {
  if (m_window != 0) return true;
  ui::DialogHandlers handlers;
  handlers.init = [](ui::Hwnd dialog) {
    ui::DialogProgressRangeSet(dialog, kBar, 0, 100);
    ui::DialogProgressPosSet(dialog, kBar, 0);
  };
  handlers.command = [this](ui::Hwnd, int id, int code) {
    // Cancel and Esc raise the flag; the batch decides what follows.
    if ((id == kCancel || id == ui::IDCANCEL) && code == ui::BN_CLICKED) CancelRequest();
    return id == kCancel || id == ui::IDCANCEL || id == ui::IDOK;
  };
  // A close request is answered here without raising the cancel flag.
  handlers.close = [](ui::Hwnd) { return true; };
  // The command handler holds this, so the window must not outlive the object; the destructor
  // destroys it.
  m_window = ui::DialogCreate(0, ProgressTemplate(), handlers);
  if (m_window == 0) return false;
  ui::DialogCentre(m_window, over);
  m_position = 0;
  m_cancel = false;
  return true;
}

void ConversionProgressDialog::Destroy() {
  if (m_window == 0) return;
  ui::WindowDestroy(m_window);
  m_window = 0;
}

void ConversionProgressDialog::ProgressTextSet(const std::string& text) {
  // Pumped ahead of the comparison, so a repeated text still lets a cancel through.
  if (m_window != 0) DialogMessagesPump();
  if (text == m_text) return;
  m_text = text;
  if (m_window != 0) ui::DialogItemTextSet(m_window, kMessage, text);
}

int ConversionProgressDialog::ProgressPositionSet(int position) {
  position = ProgressPositionClamp(position);
  if (m_window != 0) DialogMessagesPump();
  const int previous = m_position;
  m_position = position;
  ++m_updates;
  if (m_window != 0) {
    ui::DialogProgressPosSet(m_window, kBar, position);
    const std::string percent = ProgressPercentText(position);
    if (ui::DialogItemTextGet(m_window, kPercent) != percent)
      ui::DialogItemTextSet(m_window, kPercent, percent);
  }
  // Runs with or without a window, after the new position is stored.
  if (onPosition) onPosition(position);
  return previous;
}

}  // namespace photrace
