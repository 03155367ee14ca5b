/*
 * Stores the position unclamped and counts it before calling the optional handler.
 */
#include "photrace/progress_dialog_standin.h"

namespace photrace {

void ConversionProgressDialog::ProgressPositionSet(int percent) {
  m_position = percent;
  ++m_updates;
  if (onPosition) onPosition(percent);
}

}  // namespace photrace
