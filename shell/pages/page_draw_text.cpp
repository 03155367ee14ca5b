// Texts and memos of the drawing page: texts at points, a memo in a box, the
// memo loops that place one memo text again and again, and the dragged text.
// Calls up: display::TextSettingsAccess (display/), editing:: memo and text
// operations (editing/).
#include "display/draw_attrs.h"
#include "editing/transform/drag_stamp.h"
#include "editing/text/memo_text.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_draw_internal.h"
#include "store/screen_services.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_decode.h"
#include "store/values/value_lists.h"

namespace shell::page_draw {

namespace {

constexpr int16_t kTextFieldHAlign = 3;
constexpr int16_t kTextFieldVAlign = 4;

// New texts are shown as texts while they are placed.
void TextModeForce() {
  int16_t on[4] = {1, 0, 0, 0};
  display::TextSettingsAccess(store::kTextDisplayForce, on);
}

void TextAlignSet(int16_t h, int16_t v) {
  display::TextSettingsAccess(kTextFieldHAlign, &h);
  display::TextSettingsAccess(kTextFieldVAlign, &v);
}

// Items 7 (two corners) and 8 (one point): one memo text, asked once, placed
// at every point the user gives until none comes.
int16_t MemoLoop(bool box) {
  store::ValueHandle text = store::ValueEmpty();
  if (editing::MemoEditDialog(&text) < 1) return kPassEnd;
  TextModeForce();
  const display::TextSettings before = display::TextSettingsCurrent();
  if (box) TextAlignSet(1, 2);
  const int16_t wanted = box ? 2 : 1;
  for (;;) {
    const store::ValueHandle points =
        InputStepPoint(0, static_cast<int16_t>(-wanted),
                       MessageTextGet(messages::kCategoryViews, box ? "qsmoji6" : "qsmoji5"));
    if (store::ValueCount(points) != wanted) break;
    const store::ValueHandle first = Item(points, 1);
    Commit(editing::MemoElementMake(2, first, box ? Item(points, 2) : first, text));
  }
  if (box) TextAlignSet(before.hAlign, before.vAlign);
  return kPassEnd;
}

}  // namespace

int16_t DrawTexts(DrawPass& p) {
  const store::ValueHandle v1 = p.v[0], v2 = p.v[1];
  switch (p.triple.item) {
    case 1:
      if (!Has(v1) || !Has(v2)) return kPassEnd;
      TextModeForce();
      // Clicked points come as screen pick positions; a text anchors on a
      // plain point value.
      p.result = geometry::TextValueMake(v1, geometry::ValueListResolve(v2), store::ValueEmpty());
      return Has(p.result) ? kPassCommit : kPassEnd;
    case 2:
    case 3:
    case 4:
    case 5:
      // What these texts are to make is not settled: they say so.
      store::NotAvailableTell();
      return kPassEnd;
    case 6:
      if (store::ValueCount(v2) != 2) return kPassEnd;
      TextModeForce();
      p.result = editing::MemoElementMake(1, Item(v2, 1), Item(v2, 2), v1);
      return kPassCommit;
    case 7:
    case 8: return MemoLoop(p.triple.item == 7);
    case 9:
      // The stamps are stored as they are made; a right click ends the command.
      editing::DragTextStampRun(v1);
      return kPassEnd;
    default: return kPassCommit;
  }
}

}  // namespace shell::page_draw
