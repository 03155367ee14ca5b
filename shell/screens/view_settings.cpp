// Real size, the size panel, the drawing colour and the text settings form
// (see view_settings.h).
#include "shell/screens/view_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "display/input/input_wait.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "display/views/real_size.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "platform/ui/dialogs.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_step.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/screens/zoom.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "shell/input/prompt_line_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/window_list_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "digitize/tablet_port.h"

namespace shell {

namespace {

// Calibrates the real-size scale, runs the panel on which sizes or groups of sizes are picked, and
// carries the text settings form into the stored settings. The size panel is a loop:
// SizeLayerSelect builds a page, waits for a click, applies it through SizeLayerApply and builds
// the page again until a choice or an exit ends it. The start of the page is kept between calls in
// one static record, which ViewSettingsReset puts back. The text form works on local copies, which
// TextSettingsApply checks before anything is stored.
constexpr int16_t kSizeMax = 255;
constexpr int16_t kPageSizes = 9;
constexpr int16_t kPanelTitle = 1, kPanelNames = 2, kPanelButtons = 3;
constexpr int16_t kPanelModelCaption = 4, kPanelModels = 5;
// The size panel that also offers the tablet model.
constexpr int16_t kModeWithModels = -3;
// The image-trace form: the size the traced pieces are laid out in. A click
// marks a size, the right button goes on with the marked one, Escape cancels.
constexpr int16_t kModeTraceSize = -4;
constexpr int kModelLineWidth = 20;

struct SettingsState {
  int16_t pageStart = 1;  // the first size of the size panel's page
};

// One record for the whole program, made on first use, so the size panel opens again on the page
// where it was left.
SettingsState& Settings() {
  static SettingsState state;
  return state;
}

// Cuts line n, counted from 0, out of a table of fixed-width lines. The length is bounded by the
// width because a line that fills its slot need not end in a zero; trailing blanks are dropped, so
// a blank line gives an empty string. The caller keeps n inside the table.
std::string Line(const char* lines, int width, int n) {
  const char* line = lines + n * width;
  int length = static_cast<int>(strnlen(line, static_cast<size_t>(width)));
  while (length > 0 && line[length - 1] == ' ') --length;
  return std::string(line, static_cast<size_t>(length));
}

bool PointOf(store::ValueHandle v, geometry::PointF& p) { return geometry::ValuePointGet(v, p); }

// One calibration; false when the input ends it.
bool Calibrate() {
  // The scale is set only after the points and the number have passed their checks, so every false
  // return leaves the old scale in force.
  PromptLineShow(kPromptReset);
  InputModeSet(2);
  const store::ValueHandle points =
      InputStepPoint(0, 2, MessageTextGet(kCategoryGeneral, "qreal2"));
  if (store::ValueCount(points) != 2) return false;
  const store::ValueHandle first = store::ValueListItems(points, 1, 1);
  geometry::PointF a, b;
  if (!PointOf(first, a) || !PointOf(store::ValueListItems(points, 2, 2), b)) return false;
  const float distance = std::hypot(b.x - a.x, b.y - a.y);
  // Written as a negated comparison so that NaN is refused too. The lower bound also keeps the
  // division in RealScaleCalibrated away from zero.
  if (!(distance >= 1.0f)) return false;
  const store::ValueHandle typed =
      InputStepNumber(0, 1, MessageTextGet(kCategoryGeneral, "qreal3"));
  if (typed.kind != store::kValueNumber) return false;
  const float number = store::ValueNumberGet(typed);
  if (!(number >= 1.0f) || !std::isfinite(number)) return false;
  int16_t view = 0, position[2] = {0, 0};
  // The scale is read from the view in which the first point was picked; the view of the second is
  // not looked at.
  display::ValuePositionGet(first, view, position);
  float scale = 1.0f;
  display::ViewBoxAccess(display::kBoxScale, view, nullptr, &scale);
  display::RealSizeScaleSet(RealScaleCalibrated(number, distance, scale));
  display::RealSizeSave();
  display::StatusLineDraw();
  return true;
}

// The tablet models of the pull-down, in model order: the lines of
// "qlayer6", then those of "qlayer8".
std::vector<std::string> ModelNames() {
  std::vector<std::string> names;
  for (const char* key : {"qlayer6", "qlayer8"}) {
    char lines[digitize::kDigitizerModels][kModelLineWidth] = {};
    const int n = MessageLinesGet(messages::kCategorySizePanel, key, lines, kModelLineWidth);
    // The two keys share one limit: once the list holds kDigitizerModels names, further lines are
    // left out. A name's place in the list plus one is its model number, so the order of the keys
    // matters.
    for (int k = 0; k < n && names.size() < static_cast<size_t>(digitize::kDigitizerModels); ++k)
      names.push_back(Line(&lines[0][0], kModelLineWidth, k));
  }
  return names;
}

// Below the buttons: the caption and the pull-down of tablet models, the
// model shown in its head.
void ModelListBuild(int16_t row, int16_t model) {
  char caption[1][kModelLineWidth] = {};
  MessageLinesGet(messages::kCategorySizePanel, "qlayer7", caption, kModelLineWidth);
  const std::string c = Line(&caption[0][0], kModelLineWidth, 0);
  display::PanelLayoutSet(row, 2, 0, 0, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, kPanelModelCaption, 0, 0, 0, 6, c.c_str(),
                        static_cast<int16_t>(c.size()));
  display::PanelChoicesDefine(kPanelModelCaption, display::kPanelStatic, -1, 0, nullptr, nullptr);
  // The list's items are slices of one width: its head, then the models.
  const std::vector<std::string> names = ModelNames();
  // Without names only the caption is shown; the code below needs at least one entry for the head.
  if (names.empty()) return;
  auto entry = [](std::string t) {
    // Pads a short name with blanks and cuts a long one, since a single entry of another length
    // would shift every slice after it.
    t.resize(kModelLineWidth, ' ');
    return t;
  };
  // A model outside the list shows the first name instead. With five names, model 3 gives index 2
  // here and the choice 3 below, while model 9 gives index 0 and the choice 1.
  const size_t shown =
      model >= 1 && static_cast<size_t>(model) <= names.size() ? static_cast<size_t>(model - 1) : 0;
  std::string list = entry(names[shown]);
  for (const std::string& n : names) list += entry(n);
  display::PanelLayoutSet(row, 9, 0, 1, 15, 7);
  const int16_t chosen = static_cast<int16_t>(shown + 1);
  display::PanelDropListDefine(kPanelModels, display::kDropListShow,
                               static_cast<int16_t>(names.size() + 1), kModelLineWidth,
                               list.c_str(), &chosen);
}

// The model chosen in the pull-down; `model` when none is.
int16_t ModelChosen(int16_t model) {
  int16_t entry = 0, count = 0, changed = 0;
  // A failed read or an entry outside the model numbers keeps the model passed in, so the caller
  // can store the result without another check.
  if (display::PanelValuesGet(kPanelModels, &entry, &count, &changed) != 0) return model;
  return entry >= 1 && entry <= digitize::kDigitizerModels ? entry : model;
}

// The panel's page of size names and its buttons, the marked size with a
// "*" and named in the title line.
// With models (> 0), the pull-down of tablet models showing that one.
void SizePanelBuild(int16_t kind, int16_t first, int16_t count, int16_t model, int16_t marked) {
  const bool withModels = model > 0;
  char titles[8][16] = {};
  MessageLinesGet(messages::kCategorySizePanel, "qlayer3", titles, 16);
  char buttons[5][20] = {};
  MessageLinesGet(messages::kCategorySizePanel, "qlayer4", buttons, 20);
  char heading[1][40] = {}, column[1][40] = {};
  MessageLinesGet(messages::kCategorySizeCheck, "cksize3", heading, 40);
  MessageLinesGet(messages::kCategorySizeCheck, "ckfname4", column, 40);
  // Kinds count from 1 and lines from 0, so kind 3 takes the third title; the clamp keeps the
  // index inside the eight lines.
  const std::string title = Line(&titles[0][0], 16, std::clamp<int>(kind - 1, 0, 7));
  display::PanelsReset(display::kPanelsNewDialog);
  // The height allows 26 for each row: nine sizes give 15 rows, or 390, and the tablet models add
  // two rows, making 442. It must grow along with the rows placed below, the buttons at count + 4
  // and the models at count + 6.
  display::PanelPlace(1, 20, 0, 20 + 30 * 12, (count + (withModels ? 8 : 6)) * 26, title.c_str(),
                      static_cast<int16_t>(title.size()), 2, 2);
  char current[24];
  std::snprintf(current, sizeof current, "lay(%3d)", marked);
  display::PanelLayoutSet(1, 2, 0, 0, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, kPanelTitle, 0, 0, 0, 10, current,
                        static_cast<int16_t>(std::strlen(current)));
  display::PanelLayoutSet(2, 2, 0, 0, 0, 7);
  const std::string h1 = Line(&heading[0][0], 40, 0), h2 = Line(&column[0][0], 40, 0);
  display::PanelItemAdd(display::kItemAddNew, kPanelTitle, 0, 0, 0, 8, h1.c_str(),
                        static_cast<int16_t>(h1.size()));
  display::PanelLayoutSet(2, 12, 0, 0, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, kPanelTitle, 0, 0, 0, 8, h2.c_str(),
                        static_cast<int16_t>(h2.size()));
  // The marked size and both headings were added under the same panel number, so this one call
  // makes all three plain text that cannot be clicked.
  display::PanelChoicesDefine(kPanelTitle, display::kPanelStatic, -1, 0, nullptr, nullptr);
  display::PanelLayoutSet(3, 2, 1, 1, 15, 7);
  for (int16_t k = 0; k < count; ++k) {
    const int16_t size = static_cast<int16_t>(first + k);
    char name[16] = {};
    const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    // The table is read for sizes 1 to 100 only, at index size - 1. A larger size shows its number
    // in place of a name.
    if (size >= 1 && size <= 100) {
      std::string n(t.names[size - 1], strnlen(t.names[size - 1], 6));
      while (!n.empty() && n.back() == ' ') n.pop_back();
      // Centres the name in six columns, with an odd blank going to the right: "AB" gets two
      // blanks on each side, "ABC" one before and two after. Every button text so comes out
      // equally long, and the names line up.
      const size_t pad = (6 - std::min<size_t>(n.size(), 6)) / 2;
      std::snprintf(name, sizeof name, "%*s%-*s", static_cast<int>(pad), "",
                    static_cast<int>(6 - pad), n.c_str());
    } else {
      std::snprintf(name, sizeof name, "%4d  ", size);
    }
    char text[40];
    // Size 12 named "AB" reads "* 12   AB  " when it is the marked one, and starts with a blank
    // otherwise.
    std::snprintf(text, sizeof text, "%c%3d %s", size == marked ? '*' : ' ', size, name);
    display::PanelItemAdd(display::kItemAddNew, kPanelNames, 0, 0, 0, 14, text,
                          static_cast<int16_t>(std::strlen(text)));
  }
  int16_t none = 0;
  display::PanelChoicesDefine(kPanelNames, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelLayoutSet(static_cast<int16_t>(count + 4), 2, -6, 1, 15, 7);
  for (int k = 0; k < 5; ++k) {
    const std::string b = Line(&buttons[0][0], 20, k);
    display::PanelItemAdd(display::kItemAddNew, kPanelButtons, 0, 0, 0, 6, b.c_str(),
                          static_cast<int16_t>(b.size()));
  }
  display::PanelChoicesDefine(kPanelButtons, display::kPanelButton, -1, 0, nullptr, &none);
  if (withModels) ModelListBuild(static_cast<int16_t>(count + 6), model);
}

// Kind 6: the groups of sizes of "qlayer5" as buttons.
void GroupPanelBuild() {
  char titles[8][16] = {};
  MessageLinesGet(messages::kCategorySizePanel, "qlayer3", titles, 16);
  char groups[5][20] = {};
  MessageLinesGet(messages::kCategorySizePanel, "qlayer5", groups, 20);
  const std::string title = Line(&titles[0][0], 16, 5);
  // The last two groups are worked out from the group width, so their buttons appear only when
  // there is one.
  const int count = files::SizeCodeTableCurrent().groupWidth > 0 ? 5 : 3;
  display::PanelsReset(display::kPanelsNewDialog);
  display::PanelPlace(1, 20, 0, 20 + 26 * 12, (count + 3) * 26, title.c_str(),
                      static_cast<int16_t>(title.size()), 2, 2);
  display::PanelLayoutSet(1, 2, 1, 1, 15, 7);
  for (int k = 0; k < count; ++k) {
    const std::string g = Line(&groups[0][0], 20, k);
    display::PanelItemAdd(display::kItemAddNew, kPanelButtons, 0, 0, 0, 20, g.c_str(),
                          static_cast<int16_t>(g.size()));
  }
  int16_t none = 0;
  display::PanelChoicesDefine(kPanelButtons, display::kPanelButton, -1, 0, nullptr, &none);
}

int16_t ViewCount() {
  int16_t window = 0, count = 0;
  display::ViewWindowManage(display::kWindowCount, &window, nullptr, &count);
  return count;
}

// Kinds 3 to 6 act on every view with one view open, else on the picked one.
int16_t TargetView() {
  // View 0 is the answer both for a single open view and for an empty pick; the caller passes it
  // on as it is.
  if (ViewCount() < 2) return 0;
  const store::ValueHandle p =
      InputStepPoint(0, 1, MessageTextGet(messages::kCategorySizePanel, "qlayer2"));
  if (store::ValueIsEmpty(p)) return 0;
  int16_t view = 0, position[2] = {0, 0};
  display::ValuePositionGet(p, view, position);
  return view;
}

}  // namespace

// A typed 100 over a measured 50 at scale 1 gives 100 / 50 * 1 * 0.5 = 1. The distance must not be
// zero; Calibrate has refused anything below 1 before it calls this.
float RealScaleCalibrated(float typed, float distance, float scale) {
  return typed / distance * scale * 0.5f;
}

// Each mode uses its own part of the arguments: factor and screenPick count in mode 1 only, and
// text is written in mode 3 only, where it must point to a buffer. The answer is 0 in every mode,
// so a calibration that was broken off is not reported to the caller.
int16_t RealScaleRun(int16_t mode, float factor, store::ValueHandle screenPick, char* text) {
  switch (mode) {
    case 0: display::RealSizeLoad(); return 0;
    case 1:
      // A factor of -1 or less asks for a calibration instead of a zoom.
      if (factor > -1.0f) {
        ZoomCommandRun(15, screenPick, store::ValueEmpty(), store::ValueEmpty(), factor);
      } else {
        Calibrate();
      }
      return 0;
    case 2: {
      char lines[2][40] = {};
      MessageLinesGet(kCategoryGeneral, "qreal1", lines, 40);
      const std::string caption = Line(&lines[0][0], 40, 0), body = Line(&lines[0][0], 40, 1);
      platform::ui::MessageBoxShow(0, body, caption,
                                   platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
      // Asked again until the calibration is valid; Escape still leaves.
      for (int tries = 0; tries < 100 && !Calibrate(); ++tries)
        if (InputEndState() >= 2) break;
      return 0;
    }
    case 3: {
      float scale = 1.0f;
      display::ViewBoxAccess(display::kBoxScale, 1, nullptr, &scale);
      display::RealSizeRatioText(scale, text);
      return 0;
    }
    default: display::RealSizeSave(); return 0;
  }
}

int16_t EditColourSet(int16_t colour) {
  display::DrawColourSet(colour);
  return 0;
}

// Shows or hides sizes in one view and redraws it. Kinds 3 to 5 take a size number, kind 6 takes a
// group number from 1 to 5. A number outside its range returns before the redraw and changes
// nothing.
void SizeLayerApply(int16_t kind, int16_t view, int16_t size) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  if (kind >= 3 && kind <= 5) {
    if (size < 1 || size > kSizeMax) return;
    // Kinds 3, 4 and 5 become the show modes 1, 2 and 3.
    display::ViewSizesShow(static_cast<int16_t>(kind - 2), view, size, size);
    // The size a hundred higher goes along with the picked one: 12 takes 112 with it, and 155
    // takes 255. From 156 on the partner would pass the largest size, so there is none. Kind 3
    // uses mode 2 for the partner, not the mode 1 of the size itself.
    if (size + 100 <= kSizeMax) {
      const int16_t upper = static_cast<int16_t>(size + 100);
      display::ViewSizesShow(kind == 5 ? 3 : 2, view, upper, upper);
    }
    if (kind == 3) {
      display::DrawSizeSet(size);
      // A drawing size that the size list lacks has the list built again, so that it is done after
      // the new size is set.
      if (display::SizeListFind(size) < 1) {
        display::SizeListBuild(t.groupWidth);
        ViewSizeBarRun(21, 0);
      }
    }
  } else if (kind == 6) {
    const int16_t current = display::DrawAttrsCurrent().size;
    const int16_t step = t.groupWidth;
    switch (size) {
      case 1: display::ViewSizesShow(display::kSizesShowOnly, view, 1, 100); break;
      case 2: display::ViewSizesShow(display::kSizesShowOnly, view, 200, 254); break;
      case 3: display::ViewSizesShow(display::kSizesShowAll, view, 0, 0); break;
      case 4:
        if (step > 0) {
          // The block of group width that holds the current size: with a width of 10 and size 23,
          // (22 / 10) * 10 + 1 = 21, so 21 to 30 are shown. Taking 1 off first keeps size 30 in
          // the same block, and the end is cut at 255.
          const int16_t first = static_cast<int16_t>(((current - 1) / step) * step + 1);
          display::ViewSizesShow(display::kSizesShowOnly, view, first,
                                 static_cast<int16_t>(std::min(first + step - 1, 255)));
        }
        break;
      case 5:
        if (step > 0) {
          bool firstShown = true;
          // Picks the sizes at the same place in every block up to 100: with a width of 10, size
          // 23 gives 3, 13, 23 and so on to 93. A remainder of 0 stands for the last place, so
          // size 20 starts at 10 and not at 0.
          for (int s = current % step == 0 ? step : current % step; s <= 100; s += step) {
            // The first size goes out with mode 1 and the later ones with mode 2, as kind 3 does
            // above for a size and its partner.
            display::ViewSizesShow(firstShown ? 1 : 2, view, static_cast<int16_t>(s),
                                   static_cast<int16_t>(s));
            firstShown = false;
          }
        }
        break;
      default: return;
    }
  }
  display::ViewRedraw(display::kRedrawAsIs, view, nullptr, 0.0f);
}

// The answer is 0 in every case; the result is in chosen, which may be null and is 0 when nothing
// was picked. Only the amount of mode gives the kind, so -3 works as kind 3 and -4 as kind 4, each
// with its extra behaviour. Kinds 3 to 6 apply the pick themselves, the others only report it.
int16_t SizeLayerSelect(int16_t mode, int16_t* chosen) {
  const int16_t kind = static_cast<int16_t>(std::clamp<int>(std::abs(mode), 1, 7));
  SettingsState& st = Settings();
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t first = static_cast<int16_t>(std::clamp<int>(t.first, 1, kSizeMax));
  // The lower bound is the first size already clamped, so last is never below it and the page
  // holds at least one size.
  const int16_t last = static_cast<int16_t>(std::clamp<int>(t.last, first, kSizeMax));
  int16_t page = static_cast<int16_t>(std::min<int>(kPageSizes, last - first + 1));
  // A group width below nine makes the page one group long: width 5 shows five sizes, width 10
  // leaves the nine.
  if (t.groupWidth > 0 && t.groupWidth < page) page = t.groupWidth;
  if (chosen != nullptr) *chosen = 0;
  // The tablet model offered with the sizes, written back on leaving.
  const bool withModels = mode == kModeWithModels;
  int16_t model = withModels ? DigitizerModelRead(digitize::kDigitizerModels) : 0;
  // The image-trace form proposes the current size and keeps the one
  // clicked last marked; the right button goes on with it.
  const bool trace = mode == kModeTraceSize;
  int16_t marked = display::DrawAttrsCurrent().size;
  if (trace && chosen != nullptr) *chosen = marked;
  for (;;) {
    // The buttons and the typed number move the start without looking at the limits, because it is
    // brought back into range here before each build. With sizes 1 to 100 and a page of 9 the
    // start stays within 1 to 92, so the last page is full.
    st.pageStart = static_cast<int16_t>(
        std::clamp<int>(st.pageStart, first, std::max<int>(first, last - page + 1)));
    if (kind == 6) {
      GroupPanelBuild();
    } else {
      SizePanelBuild(kind, st.pageStart, page, model,
                     trace ? marked : display::DrawAttrsCurrent().size);
    }
    if (trace) {
      const char* how = MessageTextGet(messages::kCategorySizePanel, "qlayer9");
      PromptLineShow(kPromptReset);
      PromptLineShow(kPromptAppend, how, static_cast<int16_t>(std::strlen(how)));
      PromptLineRecord();
    }
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    // Read before the answer is looked at, since the next pass builds the panel anew from this
    // variable and a model picked meanwhile would be lost.
    if (withModels) model = ModelChosen(model);
    if (!store::ValueIsEmpty(value)) {
      // A view command (wheel, view key) is carried out; the panel stays.
      if (display::ValueCommandCode(4, value) != 0) display::ValueCommandCode(2, value);
      display::ValueCommandCode(0);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      continue;
    }
    if (panel == 0) {
      // Escape cancels the image-trace choice; the right button keeps it.
      if (trace && (item == -1 || display::PanelsWaitEscaped(panel, item)) && chosen != nullptr)
        *chosen = 0;
      break;
    }
    if (kind == 6) {
      if (panel != kPanelButtons || item < 1 || item > 5) continue;
      SizeLayerApply(6, TargetView(), item);
      if (chosen != nullptr) *chosen = item;
      break;
    }
    if (panel == kPanelButtons) {
      switch (item) {
        case 1: st.pageStart = static_cast<int16_t>(st.pageStart - 1); break;
        case 2: st.pageStart = static_cast<int16_t>(st.pageStart + 1); break;
        case 3: st.pageStart = static_cast<int16_t>(st.pageStart - page); break;
        case 4: st.pageStart = static_cast<int16_t>(st.pageStart + page); break;
        case 5: {
          float n = 0;
          for (;;) {
            const store::ValueHandle typed =
                InputStepNumber(0, 1, MessageTextGet(messages::kCategorySizePanel, "qlayer1"));
            if (typed.kind != store::kValueNumber) {
              n = 0;
              break;
            }
            // The fraction is dropped before the check, so 12.7 counts as 12 and 0.5 as 0. A
            // number outside 0 to 255 is asked for again.
            n = std::trunc(store::ValueNumberGet(typed));
            if (std::isfinite(n) && n >= 0 && n <= kSizeMax) break;
          }
          // Zero, or an input that is no number, leaves the whole panel and not just this
          // question.
          if (n == 0) goto done;
          // Starts the page five below the typed size, so that it appears in the sixth row: 40
          // opens a nine-line page at 35. A small number gives a start below the first size, which
          // the clamp above corrects.
          st.pageStart = static_cast<int16_t>(n - 5);
          break;
        }
        default: break;
      }
      continue;
    }
    if (panel != kPanelNames || item < 1 || item > page) continue;
    // Items count from 1: on a page that starts at 21, item 3 is size 23.
    const int16_t size = static_cast<int16_t>(st.pageStart + item - 1);
    if (chosen != nullptr) *chosen = size;
    marked = size;
    // These kinds keep the panel open for further picks, so chosen ends up with the last size
    // clicked; kinds 1, 2 and 7 finish with the first one.
    if (kind >= 3 && kind <= 5) {
      SizeLayerApply(kind, TargetView(), size);
      continue;
    }
    break;
  }
done:
  if (trace) PromptLineShow(kPromptReset);
  // Every way out passes here, Escape included, so a model picked in the list is stored even when
  // no size was chosen.
  if (withModels) digitize::DigitizerModelSave(model);
  if (kind == 2 || kind == 7) ViewSizeBarSet(4);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

int16_t DigitizerModelRead(int16_t models) {
  char path[store::kPathMax];
  store::SettingsPathBuild("$$digtyp", ".par", path);
  // The model is the only short of the file's shorts block, as the
  // digitizer writes it.
  int16_t model = 1;
  // A file that cannot be read gives model 1, and so does a number outside 1 to models; the caller
  // gets a usable model either way.
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, nullptr, 0, 0, &model, 1) != 0)
    return 1;
  return model >= 1 && model <= models ? model : 1;
}

// Takes the form's values over into the stored text settings. The third choice is the cancel
// switch and leaves everything as it was. The current settings are read first, so that a value
// that fails its check can keep its old setting.
void TextSettingsApply(const int16_t choices[3], const float numbers[7]) {
  if (choices[2] == 1) return;
  int16_t shorts[4] = {};
  display::TextSettingsAccess(store::kTextShortsGet, shorts);
  // The form counts fonts from 1 and the settings from 0, so choice 3 is stored as 2; the clamp
  // holds the result within 0 to 4.
  const int16_t font = static_cast<int16_t>(std::clamp<int>(choices[0] - 1, 0, 4));
  const bool fontChanged = font != shorts[1];
  shorts[1] = font;
  const int code = choices[1];
  // One choice carries two settings as its tens and its units: 23 stores 2 and 3. Each digit is
  // checked by itself, so 20 changes the first and leaves the second alone.
  if (code / 10 >= 1 && code / 10 <= 3) shorts[2] = static_cast<int16_t>(code / 10);
  if (code % 10 >= 1 && code % 10 <= 3) shorts[3] = static_cast<int16_t>(code % 10);
  float reals[7];
  // Anything not finite becomes 0. Among the first four that fails the range check below and
  // brings back the old value; the last three have no such check and keep the 0.
  for (int k = 0; k < 7; ++k) reals[k] = std::isfinite(numbers[k]) ? numbers[k] : 0.0f;
  // Heights, widths and pitches are bounded as a typed field of the
  // settings is; a value out of range keeps the one before.
  float before[7];
  display::TextSettingsAccess(store::kTextRealsGet, before);
  for (int k = 0; k < 4; ++k)
    if (!(reals[k] >= 0.001f && reals[k] <= 9999.0f)) reals[k] = before[k];
  // The second value follows the first whatever was entered, and the third is raised to the first
  // when it is smaller: 5 and 3 give 5 and 5. This comes after the range check, so both work with
  // an accepted first value.
  reals[1] = reals[0];
  reals[2] = std::max(reals[2], reals[0]);
  // A new font starts with the last two values at zero, even if the form supplied others.
  if (fontChanged) reals[5] = reals[6] = 0.0f;
  display::TextSettingsAccess(store::kTextShortsSet, shorts);
  display::TextSettingsAccess(store::kTextRealsSet, reals);
}

int16_t TextSettingsRun() {
  int16_t shorts[4] = {};
  float reals[7] = {};
  display::TextSettingsAccess(store::kTextShortsGet, shorts);
  display::TextSettingsAccess(store::kTextRealsGet, reals);
  // Packs the settings the way TextSettingsApply unpacks them: font 2 becomes choice 3, and the
  // pair 2 and 3 becomes 23. The cancel switch starts at 0, so it counts only when it is set in
  // the form.
  int16_t choices[3] = {static_cast<int16_t>(shorts[1] + 1),
                        static_cast<int16_t>(shorts[2] * 10 + shorts[3]), 0};
  const int16_t answer =
      display::PanelDialogRun("sys$text", 0, 1, nullptr, 0, reals, 0, choices, {0, 7, 3});
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  // Cancelled with the right button: as the cancel switch.
  if (answer <= 0) return 0;
  TextSettingsApply(choices, reals);
  return 0;
}

// Puts the size panel's page back to size 1; the stored sizes, scale and text settings are not
// touched.
void ViewSettingsReset() { Settings() = SettingsState{}; }

}  // namespace shell
