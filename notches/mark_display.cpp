// The mark display mode and the marks it draws over the pattern.
#include "notches/mark_display.h"

#include "display/operation_services.h"
#include "display/input_wait.h"
#include "display/view.h"
#include "notches/notch_def_block.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "seams/seam_check_marks_standin.h"
#include "seams/seam_record.h"
#include "store/undo_journal.h"

namespace notches {

namespace {

int16_t gMarkMode = 0;

// Keeps the undo journal out of the marks' work.
struct JournalQuiet {
  JournalQuiet() { store::UndoJournalSuspend(); }
  ~JournalQuiet() { store::UndoJournalResume(); }
  JournalQuiet(const JournalQuiet&) = delete;
  JournalQuiet& operator=(const JournalQuiet&) = delete;
};

void MarksDraw() {
  NotchCopyIndexScope copies;
  const int16_t count = NotchElementCount();
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    NotchEntry k;
    if (!NotchEntryRead(n, k)) continue;
    if (k.kind == seams::kSeamRecordKind) {
      if (gMarkMode == 1 || gMarkMode == 2) seams::SeamCheckMarkDraw(0, n, 0);
      if (gMarkMode == 2) seams::SeamRecordMarkDraw(n);
      if (gMarkMode == 4) seams::SeamCheckMarkDraw(1, n, 0);
    } else if (k.kind == kNotchDefKind) {
      if (gMarkMode == 3) NotchGroupShow(0, n, 1);
      if (gMarkMode == 4) NotchGroupShow(1, n, 1);
    } else if (k.kind == kNotchMarkKind && gMarkMode == 3 && k.owner == 0) {
      // Only a mark of no group is drawn by itself (mode 1 leaves it out);
      // a master with its record is drawn with the record.
      NotchGroupShow(0, n, 1);
    }
  }
}

}  // namespace

int16_t MarkDisplayModeCycle(int16_t action) {
  if (action == 0 || action == 1) {
    gMarkMode = action == 0 ? int16_t{0}
                            : static_cast<int16_t>(gMarkMode >= kMarkModeLast ? 0 : gMarkMode + 1);
    if (action == 1) {
      // The redraw draws the marks (action 2, quiet on its own).
      display::ViewRedraw(1, 0, nullptr, 0.0f);
      display::StatusLineDraw();
    }
    return 0;
  }
  if (gMarkMode == 0) return 1;
  JournalQuiet quiet;
  MarksDraw();
  return 0;
}

int16_t MarkDisplayMode() { return gMarkMode; }

void MarkDisplayRegister(bool on) {
  display::MarkOverlayServicesSet(
      on ? display::MarkOverlayServices{[] { MarkDisplayModeCycle(2); }, [] { return gMarkMode; }}
         : display::MarkOverlayServices{});
}

}  // namespace notches
