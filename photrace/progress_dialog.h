// The modeless progress dialog of the batch: a line naming the photograph,
// a bar with its percent and a cancel button.  Cancel (and Esc) only raise a
// flag that the conversion reads between its steps; the dialog never closes
// itself.  Each text or position change first hands the pending messages to
// their windows, which is when the user's cancel gets through.
//
// Without Create the dialog keeps its state and shows nothing (the batch's
// tests run it that way).
#pragma once

#include <functional>
#include <string>

#include "platform/ui/types.h"

namespace photrace {

// Dispatches every pending message of the program and the scripted records
// of an open modeless dialog.
void DialogMessagesPump();

class ConversionProgressDialog {
 public:
  ConversionProgressDialog() = default;
  ConversionProgressDialog(const ConversionProgressDialog&) = delete;
  ConversionProgressDialog& operator=(const ConversionProgressDialog&) = delete;
  ~ConversionProgressDialog() { Destroy(); }

  // Makes the window, centred over `over` (0: the screen), and shows it.
  // False when it cannot be made.
  bool Create(platform::ui::Hwnd over = 0);
  void Destroy();
  platform::ui::Hwnd Window() const { return m_window; }

  void ProgressTextSet(const std::string& text);
  // Sets the bar (a magnitude above 100 is taken as 100) and its percent
  // text; returns the bar's previous position.
  int ProgressPositionSet(int position);
  bool ProgressCancelGet() const { return m_cancel; }

  // What the cancel button and Esc do.
  void CancelRequest() { m_cancel = true; }
  int Position() const { return m_position; }
  // How often the position was set: 0 means no progress was ever shown.
  int PositionUpdates() const { return m_updates; }
  const std::string& Text() const { return m_text; }
  // Called after every position change, once pending messages are served
  // (the tests stand for a user acting at a given point with it).
  std::function<void(int)> onPosition;

 private:
  platform::ui::Hwnd m_window = 0;
  std::string m_text;
  int m_position = 0;
  int m_updates = 0;
  bool m_cancel = false;
};

}  // namespace photrace
