// The mark display mode and the marks it draws over the pattern.
#include "notches/mark_display.h"

#include <optional>
#include <vector>

#include "display/input/operation_services.h"
#include "display/input/input_wait.h"
#include "display/views/view.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "seams/seam_check.h"
#include "seams/records/seam_record.h"
#include "store/files/undo_journal.h"
#include "display/draw/redraw_modes.h"

namespace notches {

namespace {

int16_t gMarkMode = 0;
// The stamp of the drawing the marks were last drawn for.
uint64_t gDrawnStamp = ~uint64_t{0};
int16_t gDrawnMode = 0;

// Keeps the undo journal out of the marks' work.
struct JournalQuiet {
  JournalQuiet() { store::UndoJournalSuspend(); }
  ~JournalQuiet() { store::UndoJournalResume(); }
  JournalQuiet(const JournalQuiet&) = delete;
  JournalQuiet& operator=(const JournalQuiet&) = delete;
};

// The records the marks are drawn for, in element order: seam-allowance
// records, notch groups and marks of no group. Kept from one redraw to the
// next while the drawing stays as it was.
struct Marked {
  int16_t number = 0;
  int16_t kind = 0;
};

struct MarkedList {
  uint64_t stamp = ~uint64_t{0};
  std::vector<Marked> items;
};

// Whether mark n (its entry k) belongs to no group: neither it nor the
// master it is a copy of has an owner record.
bool LoneMark(int16_t n, const NotchEntry& k) {
  if (k.owner != 0) return false;
  NotchEntry m;
  return !(k.master > 0 && k.master != n && NotchEntryRead(k.master, m) && m.Live() &&
           m.owner != 0);
}

const std::vector<Marked>& MarkedItems() {
  static MarkedList list;
  if (list.stamp == NotchShowCacheStamp()) return list.items;
  list.items.clear();
  const int16_t count = NotchElementCount();
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    NotchEntry k;
    if (!NotchEntryRead(n, k)) continue;
    if (k.kind == seams::kSeamRecordKind || k.kind == kNotchDefKind ||
        (k.kind == kNotchMarkKind && LoneMark(n, k)))
      list.items.push_back(Marked{n, k.kind});
  }
  list.stamp = NotchShowCacheStamp();
  return list.items;
}

void MarksDraw() {
  // The copies of every group's masters are found in one walk, for the
  // groups not yet kept.
  std::optional<NotchCopyIndex> copies;
  if (NotchShowCacheStamp() != gDrawnStamp || gMarkMode != gDrawnMode) copies.emplace();
  const NotchCopyIndex* const index = copies ? &*copies : nullptr;
  for (const Marked& m : MarkedItems()) {
    const int16_t n = m.number;
    if (m.kind == seams::kSeamRecordKind) {
      if (gMarkMode == 1 || gMarkMode == 2) seams::SeamCheckMarkDraw(0, n, 0);
      if (gMarkMode == 2) seams::SeamRecordMarkDraw(n);
      if (gMarkMode == 4) seams::SeamCheckMarkDraw(1, n, 0);
    } else if (m.kind == kNotchDefKind) {
      if (gMarkMode == 3) NotchGroupShow(0, n, 1, index);
      if (gMarkMode == 4) NotchGroupShow(1, n, 1, index);
    } else if (gMarkMode == 3) {
      // Only a mark of no group is drawn by itself (mode 1 leaves it out);
      // a master with its record is drawn with the record.
      NotchGroupShow(0, n, 1, index);
    }
  }
  gDrawnStamp = NotchShowCacheStamp();
  gDrawnMode = gMarkMode;
}

}  // namespace

int16_t MarkDisplayModeCycle(int16_t action) {
  if (action == 0 || action == 1) {
    gMarkMode = action == 0 ? int16_t{0}
                            : static_cast<int16_t>(gMarkMode >= kMarkModeLast ? 0 : gMarkMode + 1);
    if (action == 1) {
      // The redraw draws the marks (action 2, quiet on its own).
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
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

void MarkDisplayModeSet(int16_t mode) {
  if (mode >= 0 && mode <= kMarkModeLast) gMarkMode = mode;
}

void MarkDisplayRegister(bool on) {
  display::MarkOverlayServicesSet(
      on ? display::MarkOverlayServices{[] { MarkDisplayModeCycle(2); }, [] { return gMarkMode; }}
         : display::MarkOverlayServices{});
}

}  // namespace notches
