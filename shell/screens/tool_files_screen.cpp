// The screen side of the shape-part library and the measurement tables.
#include "shell/screens/tool_files_screen.h"

#include <algorithm>
#include <cstring>

#include "display/draw/element_draw.h"
#include "display/panels/panel_dialog.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/measure_table.h"
#include "files/part_library.h"
#include "macros/record/macro_record.h"
#include "platform/ui/window.h"
#include "quarnel/folder_dialog.h"
#include "shell/commands/command_state.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_records.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/views/window_list_modes.h"

namespace shell {

namespace {

// Fills two sets of callbacks with functions that run forms, draw elements, redraw the views and
// show previews. ToolFilesHooksSet hands both sets to the files layer, or replaces them with
// default ones. Both form callbacks end in FormRun, which brings their arguments into the shape of
// one panel dialog call. Preview and the base mark change shared display state for the length of
// one drawing and then put back the copy they took.
constexpr int16_t kPointMarkBase = 12;
constexpr int kChoicesMax = 64;

void ElementShow(int16_t kind, const float* rec, const int16_t* aux) {
  display::ElementDraw(kind, rec, aux);
}

void ViewsRedraw() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

std::string FolderChoose(const char* title, const std::string& initial) {
  std::string chosen;
  // An answer of 0 becomes the empty string, so the caller tells a dismissed dialog from a choice
  // by the text alone.
  if (quarnel::DllDlgFolderDlg(platform::ui::ActiveWindowGet(), title, initial.c_str(), &chosen) ==
      0)
    return "";
  return chosen;
}

int16_t FormRun(const char* name, char* texts, int16_t textCount, float* numbers,
                int16_t numberCount, int16_t* choices, int16_t choiceCount,
                const display::PanelPaintHook& painted) {
  // A caller that passes no choices still gives the dialog 64 zeroed slots; its own choiceCount is
  // ignored and whatever lands in the slots is dropped on return.
  int16_t own[kChoicesMax] = {};
  if (choices == nullptr) {
    choices = own;
    choiceCount = kChoicesMax;
  }
  // The wheel pages a browser: it answers with its command code.
  display::ValueCommandCode(1);
  const int16_t answer =
      display::PanelDialogRun(name, 0, 1, texts, 2, numbers, numbers != nullptr ? 2 : 0, choices,
                              {textCount, numberCount, choiceCount}, painted);
  // Switched back whatever the dialog answered, so the 1 set above holds for this form only.
  display::ValueCommandCode(0);
  return answer;
}

// A temporary view window over the rectangle showing the box at 0.8.
void Preview(const int16_t rect[4], const float box[4], const std::function<void()>& draw) {
  display::ViewTable& t = display::ViewTableCurrent();
  // A copy, not a reference: emptying the table and adding a window change the current one in
  // place. The last line restores it even when no window could be added.
  const display::ViewTable saved = t;
  t.viewCount = 0;
  int16_t window = 0, found = 0;
  int16_t r[4] = {rect[0], rect[1], rect[2], rect[3]};
  if (display::ViewWindowManage(display::kWindowAdd, &window, r, &found) == 0) {
    display::ViewSelect(window);
    display::ScreenRectFill(r[0], r[1], r[2], r[3], 0);
    // A tenth of the box on each side, and never an empty box.
    const float gx = (box[2] - box[0]) / 8 + 0.01f, gy = (box[3] - box[1]) / 8 + 0.01f;
    // An eighth of the box is a tenth of the widened one: a box 80 wide gets about 10 on each
    // side, and 80 of 100 is the 0.8. The 0.01 keeps a box of no width or height from collapsing.
    float fitted[4] = {box[0] - gx, box[1] - gy, box[2] + gx, box[3] + gy};
    float scale = 0;
    display::ViewBoxAccess(display::kBoxSet, window, fitted, &scale);
    draw();
  }
  t = saved;
}

files::PartLibraryHooks PartHooks() {
  files::PartLibraryHooks h;
  h.formRun = [](const char* form, char* texts, int16_t textCount, int16_t* choices,
                 int16_t choiceCount, const std::function<void(int16_t, int16_t)>& painted) {
    return FormRun(form, texts, textCount, nullptr, 0, choices, choiceCount, painted);
  };
  h.elementDraw = &ElementShow;
  h.baseMark = [](geometry::PointF at, int16_t colour) {
    store::DrawAttrs& a = store::DrawAttrsCurrent();
    // The mark is drawn with the current attributes, so colour and pen are set there and the whole
    // record is put back afterwards.
    const store::DrawAttrs saved = a;
    a.colour = colour;
    a.penKind = kPointMarkBase;
    display::PointMarkDraw(at);
    a = saved;
  };
  h.viewsRedraw = &ViewsRedraw;
  h.preview = &Preview;
  h.folderChoose = &FolderChoose;
  return h;
}

files::MeasureTableHooks MeasureHooks() {
  files::MeasureTableHooks h;
  h.formRun = [](const char* form, char* texts, int16_t textCount, float* numbers,
                 int16_t numberCount, int16_t* choices, int16_t choiceCount) {
    return FormRun(form, texts, textCount, numbers, numberCount, choices, choiceCount, {});
  };
  h.elementDraw = &ElementShow;
  h.viewsRedraw = &ViewsRedraw;
  h.macroPick = [](store::ValueHandle list) {
    // Outside mode 1 the picked list is ignored.
    if (store::MacroState().mode == 1) macros::MacroRecordPick(&list, -2);
  };
  return h;
}

}  // namespace

void ToolFilesHooksSet(bool on) {
  files::PartLibraryHooksSet(on ? PartHooks() : files::PartLibraryHooks{});
  files::MeasureTableHooksSet(on ? MeasureHooks() : files::MeasureTableHooks{});
}

}  // namespace shell
