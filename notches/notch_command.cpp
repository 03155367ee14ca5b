// The notch command: input checks and the subcommands built so far.
#include "notches/notch_command.h"

#include <cstring>
#include <vector>
#include <string>

#include "messages/message_text.h"
#include "notches/mark_align.h"
#include "notches/notch_create.h"
#include "notches/notch_check.h"
#include "notches/notch_copy.h"
#include "notches/notch_crossing.h"
#include "notches/notch_input.h"
#include "notches/notch_multi.h"
#include "notches/notch_quick.h"
#include "notches/notch_regenerate.h"
#include "notches/notch_set.h"
#include "notches/notch_symbols.h"
#include "store/elements/result_stage.h"
#include "display/draw/element_draw.h"
#include "store/environment/drawing_attributes.h"
#include "display/views/view.h"
#include "notches/notch_display.h"
#include "notches/notch_grading.h"
#include "notches/notch_rates.h"
#include "notches/notch_record.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"

namespace notches {

using store::ValueHandle;

namespace {

// Turns a menu item into a subcommand code, checks the picked values the code needs, and passes
// them to the routine that does the work. Several-seam notches and the release of marks are
// carried out here, the first by collecting chains one pick at a time. Warnings go to an installed
// handler or, without one, to a message box whose text is the first line of the message and whose
// caption is the second or third.
void WarningBoxOf(const char* key, int caption) {
  char lines[3][40] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, key, lines, 40);
  platform::ui::MessageBoxShow(0, std::string(lines[0], strnlen(lines[0], 40)),
                               std::string(lines[caption], strnlen(lines[caption], 40)),
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}
void WarningBox(const char* key) { WarningBoxOf(key, 2); }

// The handler lives in a function-local static, returned by reference so that the setter can
// assign it. Null means that warnings appear as message boxes.
NotchWarningHandler& Handler() {
  static NotchWarningHandler handler = nullptr;
  return handler;
}

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }

// Codes 3 (two or four seams) and 8 (a pair): the chains picked in turn,
// each in the size it was picked in, then the group. 1 when nothing was
// made.
int16_t SeamsRun(int16_t code) {
  // Chains that are not picked stay empty and are handed on that way; the number of filled ones
  // tells two seams from four.
  ValueHandle chains[4] = {store::ValueEmpty(), store::ValueEmpty(), store::ValueEmpty(),
                           store::ValueEmpty()};
  const char* prompts[4] = {"azmain1", "azmain2", "azmain3", "azmain4"};
  if (code == 8) prompts[0] = "azmain5", prompts[1] = "azmain6";
  const int wanted = code == 8 ? 2 : 4;
  for (int i = 0; i < wanted; ++i) {
    chains[i] = NotchPickAsk(prompts[i], -500);
    if (Empty(chains[i])) {
      // The first two chains are required. An empty third pick means two seams, while an empty
      // fourth cancels everything, since three seams are not accepted.
      if (i < 2 || i == 3) return 1;
      break;
    }
    // A block holds ten seam elements at most.
    if (store::ValueCount(chains[i]) > kNotchChainMax) {
      NotchWarningShow("aijchk16");
      return 1;
    }
    ChainPickArrowsShow(chains[i], store::ValueEmpty());
  }
  // The loop below changes the drawing size to each chain's own, so the size at the start is kept
  // for the end.
  const int16_t remembered = store::DrawAttrsCurrent().size;
  for (ValueHandle& c : chains) {
    if (Empty(c)) continue;
    int16_t size = store::DrawAttrsCurrent().size;
    c = NotchChainInPickedSize(c, size);
    store::DrawSizeSet(size);
  }
  const NotchEaseTableType ease{};
  // The group is made without eases or extra element lists, in the drawing size the last chain
  // left behind.
  const std::vector<int16_t> none[4];
  const int16_t record =
      NotchMultiSeamRun(0, 1, 0, chains, none, ease, store::DrawAttrsCurrent().size);
  store::DrawSizeSet(remembered);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return record == 0 ? int16_t{1} : int16_t{0};
}

// Code 14: every picked mark released into plain lines, drawn at once.
void MarksReleaseRun(ValueHandle picked) {
  for (ValueHandle item : store::ValueListHandles(picked)) {
    int16_t file = 0, element = 0;
    // Passes over values that are no element reference, belong to a file other than 1 or name
    // element 0; the rest of the selection is still released.
    if (store::ValueElementRef(item, file, element) != 0 || file != 1 || element == 0) continue;
    const std::vector<int16_t> lines = NotchMarksRelease(1, element);
    store::HighlightModeSet(store::kHighlightDraw);
    for (int16_t line : lines) display::ViewDrawElements(display::kDrawElement, 0, line, -1);
  }
}

}  // namespace

void NotchWarningHandlerSet(NotchWarningHandler handler) { Handler() = handler; }

// A handler receives only the key, so it cannot tell this warning from a titled one.
void NotchWarningShow(const char* key) { (Handler() != nullptr ? Handler() : WarningBox)(key); }

void NotchWarningShowTitled(const char* key) {
  if (Handler() != nullptr)
    Handler()(key);
  else
    WarningBoxOf(key, 1);
}

int16_t NotchSubcommandOfItem(int16_t item) {
  switch (item) {
    case 15: return 1;
    case 22: return 2;
    case 13: return 3;
    case 23: return 4;
    case 44: return 17;
    case 45: return 18;
    // Items 28 to 39 map in a row to codes 5 to 16: 28 gives 5 and 39 gives 16. An unknown item
    // gives 0, which NotchCommandRun turns away.
    default: return item >= 28 && item <= 39 ? static_cast<int16_t>(item - 23) : int16_t{0};
  }
}

// v must hold as many values as the code reads: three for code 2, two for 1 and 15, one for 4, 9,
// 12, 14 and 16. The other codes ask the user themselves and do not touch it.
int16_t NotchCommandRun(int16_t code, const ValueHandle* v) {
  if (code < 1 || code > 18) return 0;
  switch (code) {
    case 1:
      if (Empty(v[0]) || Empty(v[1])) return 1;
      if (store::ValueCount(v[0]) > kNotchChainMax) {
        NotchWarningShow("aijchk16");
        return 1;
      }
      return NotchSeamCreateRun(v[0], v[1]);
    case 2:
      // The second value must hold exactly two entries, where the others need only be filled.
      if (Empty(v[0]) || store::ValueCount(v[1]) != 2 || Empty(v[2])) return 1;
      if (store::ValueCount(v[0]) > kNotchChainMax) {
        NotchWarningShow("aijchk16");
        return 1;
      }
      return NotchBetweenLinesRun(v[0], v[1], v[2]);
    case 3:
    case 8: return SeamsRun(code);
    case 4:
      if (Empty(v[0])) return 1;
      return NotchGroupRegenerate(0, v[0]);
    case 9:
      if (Empty(v[0])) return 1;
      return NotchGroupRegenerate(1, v[0]);
    // Also returned by codes 7, 13, 14 and 16 to 18 whatever happened, so for these 1 does not
    // mean failure.
    case 5: NotchCheckRun(); return 1;
    case 6: return ElementsCopyWithNotches();
    case 7: NotchRatesRun(); return 1;
    case 10: return NotchSetRun(store::ValueEmpty());
    case 11: return NotchFromMarksRun(1);
    case 12: return NotchListShow(v[0]);
    case 13: NotchGradingRun(); return 1;
    case 14: MarksReleaseRun(v[0]); return 1;
    case 15:
      if (Empty(v[0]) || Empty(v[1])) return 1;
      return NotchMarkAlignRun(v[0], v[1]);
    case 16:
      if (!Empty(v[0])) NotchFollowModeToggle(v[0]);
      return 1;
    case 17: CrossingLineNotchRun(1, 0, NotchEaseTableType{}); return 1;
    case 18: CornerNotchRun(1, 0, NotchEaseTableType{}); return 1;
    default: return 0;
  }
}

}  // namespace notches
