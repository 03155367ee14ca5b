// Stand-in for the conversion progress dialog of the batch run: it holds the
// message, the position and the cancel flag, shows no window.  The batch
// program replaces it with the real dialog.
#pragma once

#include <functional>
#include <string>

namespace photrace {

class ConversionProgressDialog {
 public:
  void ProgressTextSet(const std::string& text) { m_text = text; }
  // Sets the position (0 to 100) and serves pending messages, here the
  // optional handler that stands for them.
  void ProgressPositionSet(int percent);
  bool ProgressCancelGet() const { return m_cancel; }

  // What the cancel button does.
  void CancelRequest() { m_cancel = true; }
  int Position() const { return m_position; }
  // How often the position was set: 0 means no progress was ever shown.
  int PositionUpdates() const { return m_updates; }
  const std::string& Text() const { return m_text; }
  // Called after every position change, as pending messages would be served.
  std::function<void(int)> onPosition;

 private:
  std::string m_text;
  int m_position = 0;
  int m_updates = 0;
  bool m_cancel = false;
};

}  // namespace photrace
