// The plot layout screen's run, views, panel and page drawing; see
// plot_screen.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/draw_pass_modes.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/draw/redraw_modes.h"
#include "display/views/save_under_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "plot/layout/auto_layout.h"
#include "plot/layout/plot_layout.h"
#include "plot/layout/plot_layout_edit.h"
#include "plot/plot_screen.h"
#include "plot/output/plot_output.h"
#include "plot/plot_screen_parts.h"
#include "plot/plot_settings.h"
#include "plot/layout/plot_work.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/environment/view_state_modes.h"

namespace plot {

namespace screenparts {

// Runs the plot layout screen as two nested loops around one panel. PlotScreenRun saves the view
// state and drawing attributes, sets up the views and then lets ScreenPanel build the panel, wait
// for a user action and turn it into a screen code, which the inner loop carries out. ScreenPanel
// handles page changes and toggles itself, while output, layout and settings go back to the run
// loop. The parts share the file's screen state, the page state of PlotPages and the settings
// block of PlotSettings, which the panel reads and writes directly. ScreenLeave puts back what was
// saved at the start.
std::string Line(const char* key, int line, int width, int16_t category) {
  std::vector<char> raw(static_cast<size_t>(width) * line + 1, 0);
  messages::MessageLinesGet(category, key, raw.data(), width, static_cast<int16_t>(line));
  const char* at = raw.data() + static_cast<ptrdiff_t>(line - 1) * width;
  // A line that fills its width has no terminator of its own, so the search for one stops at
  // width.
  std::string s(at, strnlen(at, static_cast<size_t>(width)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Cell(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

void Item(int16_t panel, int16_t row, int16_t column, const std::string& text, int16_t width,
          int16_t style) {
  // The layout is set before the item is added, since the add call itself gets no row, column or
  // style.
  display::PanelLayoutSet(row, column, 0, style, 15, 7);
  const std::string t = Cell(text, static_cast<size_t>(width));
  display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, t.c_str(), width);
}

void Label(int16_t row, int16_t column, const std::string& text) {
  // An empty text still gets an item one cell wide, so a message line without text does not make
  // an item of width zero.
  Item(kPanelLabels, row, column, text, static_cast<int16_t>(std::max<size_t>(1, text.size())), 0);
}

int16_t PanelWidthPixels() {
  return static_cast<int16_t>(kPanelColumns * display::ScreenMetricsCurrent().cellWidth);
}

}  // namespace screenparts

namespace {

using namespace screenparts;

// The panels of the screen.
enum ScreenPanel : int16_t {
  kPFabric = 1,
  kPFrames = 2,
  kPTabs = 3,
  kPButtons = 4,
  kPSheet = 5,
  kPScale = 6,
  kPKind = 7,
  kPOrientation = 8,
  kPTabsBack = 10,
  kPTabsOn = 11,
  kPPageAdd = 12,
  kPPageRemove = 13,
  kPFabricAll = 14,
  kPModel = 15,
  kPLabels = kPanelLabels,
};
constexpr int16_t kDialogStart = 0;  // PanelsReset
constexpr int16_t kAlignRight = 3, kAlignTop = 1;
// This code and the next are compared in ScreenPanel with the command code taken from the value
// the panel wait returned.
constexpr int16_t kMiddleButtonCode = -13;
constexpr int16_t kRedrawCode = -121;
// Counter colours by screen mode.
constexpr int16_t kCounterColour[2] = {4, 5};
// What the loop does after an answer: ask the panel again.
constexpr int16_t kAskAgain = -1;
constexpr int16_t kScreenAskPanel = 2;  // an output result: ask the panel again
// The label is painted now (PanelLabelDraw); the automatic layout runs
// from the screen's button.
constexpr int16_t kLabelPaint = 1;
constexpr int16_t kAutoLayoutFromScreen = 1;

// What the screen's functions share during one run. PlotScreenRun resets it, so neither the frame
// switch nor the kept box carries over from an earlier run.
struct ScreenState {
  int16_t frameDisplay = 1;
  int16_t mode = 1;  // 1 normal, 2 while frames are placed and moved
  // The box that view 1 showed before the screen took over the views; PlotScreenViews gives it to
  // the work view. It means something only while workBoxKept is true.
  float workBox[4] = {};
  bool workBoxKept = false;
};
ScreenState screen;

// The sheet in page coordinates: from (offset, offset) the usable sheet
// divided by the scale.
void PageWorld(float box[4]) {
  float w = 0, h = 0;
  PlotPageSize(kPageSizeNarrowMargins, w, h);
  // Both the scale and the sheet sides are held at 0.01 or more, so the divisions below cannot
  // meet a zero and the box always has a positive size.
  const float scale = std::max(PlotScale(), 0.01f);
  const float o = store::PlotLayoutOffset();
  box[0] = o;
  box[1] = o;
  // Dividing by the scale gives the sheet in the size of the unscaled frames: a usable width of 90
  // at scale 0.5 spans 180 in page coordinates, so twice the length fits.
  box[2] = o + std::max(w, 0.01f) / scale;
  box[3] = o + std::max(h, 0.01f) / scale;
}

// The rectangle rect shrunk, about its centre, to the aspect of box.
void AspectFit(int16_t rect[4], const float box[4]) {
  const float bw = box[2] - box[0], bh = box[3] - box[1];
  const int rw = rect[2] - rect[0], rh = rect[3] - rect[1];
  // An empty box or rectangle has no aspect, so the rectangle is left as it was instead of
  // dividing by zero.
  if (bw <= 0 || bh <= 0 || rw <= 0 || rh <= 0) return;
  if (bw / bh > static_cast<float>(rw) / static_cast<float>(rh)) {
    // The box is wider than the rectangle, so the width stays and the height shrinks. A 400 by 300
    // rectangle for a 100 by 50 box gets the height 400 * 50 / 100 = 200 and moves down by 50.
    const int h = static_cast<int>(static_cast<float>(rw) * bh / bw);
    rect[1] = static_cast<int16_t>(rect[1] + (rh - h) / 2);
    rect[3] = static_cast<int16_t>(rect[1] + h);
  } else {
    const int w = static_cast<int>(static_cast<float>(rh) * bw / bh);
    // The left edge has to move first, because the right edge is computed from the new left edge.
    // The branch above does the same with top and bottom.
    rect[0] = static_cast<int16_t>(rect[0] + (rw - w) / 2);
    rect[2] = static_cast<int16_t>(rect[0] + w);
  }
}

void CounterDraw() {
  const std::string text = PlotCounterText();
  display::PanelLabelDraw(kLabelPaint, static_cast<int16_t>(kPanelRows - 1), 1,
                          kCounterColour[screen.mode == 2 ? 1 : 0], text.c_str());
}

// The chosen flag of the k-th toggle: the letters in use, then the entry of
// the frames in no fabric area, which is kept last.
int16_t& FabricChosen(PlotFabricState& f, int16_t k) {
  // With four entries in use, toggles 0 to 2 map to chosen[0] to chosen[2] and toggle 3 maps to
  // the last slot of the array. Reading f.chosen directly by toggle number would miss that last
  // entry.
  return f.chosen[k == f.used - 1 ? kFabricEntries - 1 : k];
}

void FabricPanel(int16_t row, PlotFabricState& f) {
  Label(row, 1, Line("plfabric1", 1, 10));
  // With one entry or none there is nothing to choose between, so only the heading is shown.
  // ValuesRead makes the same test before it reads the toggles.
  if (f.used <= 1) return;
  for (int16_t k = 0; k < f.used && k < kFabricEntries; ++k) {
    // Five toggles to a row, four columns apart: toggle 7 goes to the second row below the
    // heading, at column 9.
    const int16_t r = static_cast<int16_t>(row + 1 + k / 5);
    const int16_t c = static_cast<int16_t>(1 + (k % 5) * 4);
    const std::string label = k == f.used - 1 ? std::string(" - ") : std::string(f.labels[k], 3);
    Item(kPFabric, r, c, label, 3);
  }
  // The flags are gathered in toggle order for the panel, because FabricChosen may keep the last
  // one elsewhere in the array.
  int16_t chosen[kFabricEntries] = {};
  for (int16_t k = 0; k < f.used && k < kFabricEntries; ++k) chosen[k] = FabricChosen(f, k);
  display::PanelChoicesDefine(kPFabric, display::kPanelToggle, -1, 0, nullptr, chosen);
  Item(kPFabricAll, static_cast<int16_t>(row + 3), 1, Line("plfabric1", 2, 10), 10);
  int16_t none = 0;
  display::PanelChoicesDefine(kPFabricAll, display::kPanelButton, -1, 0, nullptr, &none);
}

// Builds the panel; the sheet and scale fields show the settings in effect.
void PanelBuild(PlotFabricState& fabrics) {
  const PlotPageState& pages = PlotPages();
  const int16_t model = PlotterModel();
  // The earlier panel items go first; the whole panel is rebuilt from the current state each time
  // ScreenPanel is entered.
  display::PanelsReset(kDialogStart);
  const int16_t width = PanelWidthPixels();
  const int16_t height =
      static_cast<int16_t>(kPanelRows * display::ScreenMetricsCurrent().cellHeight);
  display::PanelPlace(kSaveSlot, 0, 0, width, height, nullptr, 0, kAlignRight, kAlignTop);
  int16_t none = 0;
  // The model, the frame display and the page buttons.
  Label(0, 1, Cell(PlotterModelName(model), 16));
  Item(kPFrames, 1, 1, Line("plgamn5", 2, 16), 16);
  int16_t frames[1] = {screen.frameDisplay};
  display::PanelChoicesDefine(kPFrames, display::kPanelToggle, -1, 0, nullptr, frames);
  // Tabs come in groups of ten, counted from 0. Page 23 is in group 2, which shows tabs 21 to 30.
  const int16_t group = static_cast<int16_t>((pages.currentPage - 1) / 10);
  if (pages.currentPage > 10) Item(kPTabsBack, 2, 1, "<< ", 3);
  // The step forward is offered only when the next group has at least one page: in group 2 the
  // page count must be above 30. ScreenPanel relies on this when it jumps to the first page of
  // that group.
  if (pages.currentPage < 91 && (group + 1) * 10 < pages.pageCount) Item(kPTabsOn, 2, 5, " >>", 3);
  if (pages.pageCount < kPlotPagesMax) Item(kPPageAdd, 2, 9, Line("plgamn11", 1, 8), 8);
  if (pages.pageCount > kPlotPagesMin) Item(kPPageRemove, 2, 18, Line("plgamn11", 2, 8), 8);
  for (int16_t p : {kPTabsBack, kPTabsOn, kPPageAdd, kPPageRemove})
    display::PanelChoicesDefine(p, display::kPanelButton, -1, 0, nullptr, &none);
  // The ten page tabs of the current group.
  for (int16_t k = 0; k < 10; ++k) {
    const int page = group * 10 + k + 1;
    char tab[8];
    messages::MessageFormat(tab, sizeof tab, "%3d", "d", page);
    Item(kPTabs, static_cast<int16_t>(3 + k / 5), static_cast<int16_t>(1 + (k % 5) * 5), tab, 4);
  }
  // The marked tab is the position within the group, from 1, not the page number: page 23 marks
  // tab 3.
  int16_t tab[1] = {static_cast<int16_t>(pages.currentPage - group * 10)};
  display::PanelChoicesDefine(kPTabs, display::kPanelButton, -1, 0, nullptr, tab);
  // The ten command buttons.
  for (int16_t k = 0; k < 10; ++k)
    Item(kPButtons, static_cast<int16_t>(5 + k / 2), static_cast<int16_t>(1 + (k % 2) * 12),
         Line("plgamn7", k + 1, 10), 11);
  display::PanelChoicesDefine(kPButtons, display::kPanelButton, -1, 0, nullptr, &none);
  // The sheet and the scale.
  const PlotSettingsBlock& b = PlotSettings().block;
  Label(10, 1, Line("plgamn8", 1, 12));
  Label(11, 1, Line("plgamn8", 2, 12));
  Label(12, 1, Line("plgamn8", 3, 12));
  Label(12, 19, Line("plgamn8", 4, 12));
  display::PanelLayoutSet(10, 10, 1, 1, 15, 7);
  // The field takes two numbers in a row starting at the width, so the paper length has to stay
  // right behind the width in the reals.
  display::PanelNumbersDefine(kPSheet, 2, 8, b.reals + kRealPaperWidth);
  display::PanelLayoutSet(12, 10, 1, 1, 15, 7);
  display::PanelNumbersDefine(kPScale, 1, 8, b.reals + kRealPlotScale);
  // The plotter options of the model.
  const bool kinds = model == 1 || model == 2 || model == 7 || model == 8 || model == 9 ||
                     model == 12 || model == 17;
  const bool orientationOnly = model == 3 || model == 4 || model == 5 || model == 11 ||
                               model == 13 || model == 15 || model == 19;
  if (kinds || model == 16) {
    const char* key = model == 16 ? "plgamn10" : "plgamn9";
    Label(13, 1, Line(key, 1, 10));
    for (int16_t k = 0; k < 4; ++k)
      Item(kPKind, static_cast<int16_t>(14 + k / 2), static_cast<int16_t>(1 + (k % 2) * 12),
           Line(key, k + 2, 10), 11);
    // Model 16 stores its paper kinds as 5 to 8, while the radio items count from 1. Kind 6
    // therefore marks item 2, and ValuesRead adds the 4 again.
    int16_t kind[1] = {static_cast<int16_t>(model == 16 ? PaperKind() - 4 : PaperKind())};
    display::PanelChoicesDefine(kPKind, display::kPanelRadio, -1, 0, nullptr, kind);
  }
  if (kinds || orientationOnly || model == 16) {
    Label(16, 1, Line("plgamn9", 6, 10));
    Item(kPOrientation, 17, 1, Line("plgamn9", 7, 10), 11);
    Item(kPOrientation, 17, 13, Line("plgamn9", 8, 10), 11);
    int16_t orientation[1] = {PlotOrientation()};
    display::PanelChoicesDefine(kPOrientation, display::kPanelRadio, -1, 0, nullptr, orientation);
  }
  FabricPanel(18, fabrics);
  display::PanelChoicesDefine(kPLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Reads back the fabric choice, the sheet, the scale and the options. False
// when the scale is refused (the panel is shown again).
bool ValuesRead(PlotFabricState& f) {
  // A reference to the settings in effect, so each value stored below takes effect at once,
  // without a separate install step.
  PlotSettingsBlock& b = PlotSettings().block;
  int16_t count = 0, changed = 0;
  if (f.used > 1) {
    int16_t chosen[kFabricEntries] = {};
    display::PanelValuesGet(kPFabric, chosen, &count, &changed);
    for (int16_t k = 0; k < count && k < f.used && k < kFabricEntries; ++k)
      FabricChosen(f, k) = chosen[k] != 0 ? 1 : 0;
  }
  int16_t frames[1] = {screen.frameDisplay};
  display::PanelValuesGet(kPFrames, frames, &count, &changed);
  float sheet[2] = {b.reals[kRealPaperWidth], b.reals[kRealPaperLength]};
  display::PanelValuesGet(kPSheet, sheet, &count, &changed);
  // Width and length are taken only as a pair; with any other count the stored sheet stays.
  if (count == 2) {
    b.reals[kRealPaperWidth] = sheet[0];
    b.reals[kRealPaperLength] = sheet[1];
  }
  const int16_t model = PlotterModel();
  int16_t kind[1] = {0};
  // Not every model has the paper kind choice on its panel. Without an answer, or with one outside
  // 1 to 4, the stored kind is kept.
  if (display::PanelValuesGet(kPKind, kind, &count, &changed) == 0 && count > 0) {
    for (int16_t k = 0; k < count; ++k)
      if (kind[0] >= 1 && kind[0] <= 4)
        b.shorts[kShortPaperKind] = static_cast<int16_t>(model == 16 ? kind[0] + 4 : kind[0]);
  }
  // Starts as 0, which is no valid orientation, so the stored one changes only when the panel
  // delivers 1 or 2.
  int16_t orientation[2] = {0, 0};
  if (display::PanelValuesGet(kPOrientation, orientation, &count, &changed) == 0 && count > 0 &&
      (orientation[0] == 1 || orientation[0] == 2))
    b.shorts[kShortOrientation] = orientation[0];
  float scale[1] = {b.reals[kRealPlotScale]};
  display::PanelValuesGet(kPScale, scale, &count, &changed);
  if (!PlotScaleAcceptable(scale[0])) {
    store::Beep(1);
    return false;
  }
  // The scale is stored only after it was accepted, so a refused number never reaches the
  // settings. The sheet and the options above are stored by then in either case.
  b.reals[kRealPlotScale] = scale[0];
  return true;
}

bool AnyFabricChosen(PlotFabricState& f) {
  for (int16_t k = 0; k < f.used && k < kFabricEntries; ++k)
    if (FabricChosen(f, k) != 0) return true;
  return false;
}

void MessageHand(const char* key) {
  const std::string text = Line(key, 1, 80), caption = Line(key, 2, 80);
  store::Input().MessageBoxShow(text.c_str(), caption.c_str(),
                                platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
}

// One user action on the panel; the code of the screen (or kAskAgain).
int16_t ScreenPanel(PlotFabricState& fabrics) {
  PanelBuild(fabrics);
  CounterDraw();
  // Draws every entry of the current page into view 1, the page view, in the elements' own
  // colours.
  PlotPageItemDraw(PlotPages().currentPage, 0, -1, 1);
  // Nearly every answer returns from the function. Only the refused automatic layout comes round
  // again, and it waits on the same panel without building it anew.
  for (;;) {
    int16_t panel = 0, item = 0;
    display::ValueCommandCode(1);
    const store::ValueHandle value = display::PanelsWait(kSaveSlot, &panel, &item);
    const int16_t code =
        store::ValueIsEmpty(value) ? int16_t{0} : display::ValueCommandCode(2, value);
    display::ValueCommandCode(0);
    display::PanelFocusFieldSet(0, 0);
    display::PanelEntryFieldSet(0, 0);
    // A code other than 0 means a view command came in instead of a panel item. It is dealt with
    // before the panel fields are read, so numbers typed so far are not taken over.
    if (code != 0) {
      if (code == kRedrawCode) return kScreenRedraw;
      if (code == kMiddleButtonCode) {
        display::ViewRedraw(display::kRedrawWholeDrawing, 2, nullptr, 0.0f);
        return kScreenRedraw;
      }
      // Zoom and scroll the view under the cursor, as the views do.
      store::Input().CommandRun(code, nullptr);
      return kScreenRedraw;
    }
    // Tested before ValuesRead, so leaving this way does not store what was typed into the fields
    // since the last action.
    if (panel == 0 && item == 0) return kScreenLeave;  // Escape or the right button
    if (!ValuesRead(fabrics)) return kAskAgain;
    PlotPageState& pages = PlotPages();
    // The sheet is checked against the plot area after a change of paper kind or orientation and
    // on button 10, the redraw. ValuesRead has to run first, because the check works on the stored
    // settings.
    const bool sheetItems =
        panel == kPKind || panel == kPOrientation || (panel == kPButtons && item == 10);
    if (sheetItems && PlotSheetClamp()) store::Beep(1);
    switch (panel) {
      case kPTabsBack:
        // Goes to the last page of the group before: from page 23 to 20. The item exists only
        // above page 10, so the result is at least 10.
        pages.currentPage = static_cast<int16_t>(((pages.currentPage - 1) / 10) * 10);
        return kScreenRedraw;
      case kPTabsOn:
        // Goes to the first page of the next group: from page 23 to 31.
        pages.currentPage = static_cast<int16_t>(((pages.currentPage - 1) / 10 + 1) * 10 + 1);
        return kScreenRedraw;
      case kPPageAdd: PlotPageAdd(); return kScreenRedraw;
      case kPPageRemove: PlotPageRemove(); return kScreenRedraw;
      // Sets the flags only; the toggles show it once the redraw code has led to a new panel.
      case kPFabricAll: {
        for (int16_t k = 0; k < fabrics.used && k < kFabricEntries; ++k)
          FabricChosen(fabrics, k) = 1;
        return kScreenRedraw;
      }
      case kPFrames: screen.frameDisplay = screen.frameDisplay != 0 ? 0 : 1; return kScreenRedraw;
      case kPTabs: {
        const int page = ((pages.currentPage - 1) / 10) * 10 + item;
        // All ten tabs of the group are shown even when fewer pages exist, so a tab past the page
        // count is ignored here.
        if (page >= 1 && page <= pages.pageCount) pages.currentPage = static_cast<int16_t>(page);
        return kScreenRedraw;
      }
      case kPButtons: {
        // The screen code of each button in the order of the button texts, which is not the order
        // of the code values. Button 5 gives kScreenAutoLayout, which is 3. A change in the order
        // of the message lines needs the same change here.
        static constexpr int16_t kByButton[] = {
            kScreenOutput,    kScreenLeave,  kScreenSameForSizes, kScreenPlace, kScreenAutoLayout,
            kScreenMovePages, kScreenDelete, kScreenSettings,     kScreenClear, kScreenRedrawAgain};
        if (item < 1 || item > 10) return kScreenRedraw;
        const int16_t c = kByButton[item - 1];
        if (c == kScreenAutoLayout && !AnyFabricChosen(fabrics)) {
          // With no fabric chosen there are no frames to lay out, so the user gets a message and
          // can set a toggle on the panel still shown.
          MessageHand("plgamn12");
          continue;
        }
        return c;
      }
      default: return kScreenRedraw;
    }
  }
}

// Undoes the setup of PlotScreenRun. viewState must be the buffer packed there and kept the
// attributes copied there. The final redraw comes last so that it shows the restored views, not
// those of the screen.
void ScreenLeave(uint8_t* viewState, const store::DrawAttrs& kept) {
  store::Input().ToolbarShow(3);
  PlotWorkReset();
  int16_t off = 2;
  store::TextSettingsAccess(store::kTextDisplayRestore, &off);
  store::SessionViewStateIo(store::kViewStateUnpack, viewState);
  PlotSettingsRun(kPlotSettingsSave);
  store::DrawAttrsCurrent() = kept;
  store::Input().SizeBarSet(1);
  display::PanelSaveUnder(display::kSaveUnderForget, kSaveSlot, 0, 0, 0, 0);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

}  // namespace

int16_t PlotFrameDisplay() { return screen.frameDisplay; }
void PlotFrameDisplayToggle() { screen.frameDisplay = screen.frameDisplay != 0 ? 0 : 1; }

void PlotScreenViews(int16_t mode) {
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const int16_t panelLeft = static_cast<int16_t>(m.clientWidth - PanelWidthPixels() - 20);
  const int16_t top = static_cast<int16_t>(m.drawTop + 5),
                bottom = static_cast<int16_t>(m.drawBottom - 5);
  // The view area ends 20 pixels before the panel, but is kept at least 60 wide so that a small
  // window does not turn the rectangles inside out.
  const int16_t left = 5, right = std::max<int16_t>(static_cast<int16_t>(left + 60), panelLeft);
  float page[4];
  PageWorld(page);
  // Emptying the view table makes the windows added below number from the start: the page view has
  // to be added first to be view 1, on which ScreenPanel relies.
  display::ViewTableCurrent().viewCount = 0;
  int16_t found = 0;
  if (mode == kViewsTwoPages) {
    // Both pages get the same width with a gap of 10: between 5 and 1005 the middle is 505, and
    // the views span 5 to 500 and 510 to 1005.
    const int16_t middle = static_cast<int16_t>((left + right) / 2);
    for (int16_t v = 0; v < 2; ++v) {
      int16_t rect[4] = {static_cast<int16_t>(v == 0 ? left : middle + 5), top,
                         static_cast<int16_t>(v == 0 ? middle - 5 : right), bottom};
      AspectFit(rect, page);
      int16_t window = 0;
      display::ViewWindowManage(display::kWindowAdd, &window, rect, &found);
      float box[4] = {page[0], page[1], page[2], page[3]}, scale = 0;
      display::ViewBoxAccess(display::kBoxSet, window, box, &scale);
    }
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return;
  }
  // The work view gets two fifths of the width and the page view the rest. From 5 to 1005 the
  // split is at 405, so the work view ends at 400 and the page view starts at 410.
  const int16_t split = static_cast<int16_t>(left + (right - left) * 2 / 5);
  int16_t pageRect[4] = {static_cast<int16_t>(split + 5), top, right, bottom};
  // Only the page rectangle is fitted to the sheet; the work view keeps its full height and width.
  AspectFit(pageRect, page);
  int16_t window = 0;
  display::ViewWindowManage(display::kWindowAdd, &window, pageRect, &found);
  float box[4] = {page[0], page[1], page[2], page[3]}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, window, box, &scale);
  int16_t workRect[4] = {left, top, static_cast<int16_t>(split - 5), bottom};
  display::ViewWindowManage(display::kWindowAdd, &window, workRect, &found);
  // When no box could be read at the start, the work view keeps the box it got when its window was
  // added.
  if (screen.workBoxKept) {
    float work[4] = {screen.workBox[0], screen.workBox[1], screen.workBox[2], screen.workBox[3]};
    display::ViewBoxAccess(display::kBoxSet, window, work, &scale);
  }
  display::ViewSizesShow(display::kSizesShowAll, window, 0, 0);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

void PlotPageItemDraw(int16_t page, int16_t item, int16_t colour, int16_t view) {
  int16_t count = 0;
  PlotPageEntry entry;
  // Leaves before any drawing state is touched when the page list cannot be read or the page is
  // empty.
  if (PlotPageListAccess(kPageCount, page, count, entry) != 0 || count == 0) return;
  if (view < 1 || display::ViewSlotOf(view) == 0) return;
  // Outlines and elements both change the current drawing attributes, so they are kept here and
  // put back after the loop.
  const store::DrawAttrs kept = store::DrawAttrsCurrent();
  display::ViewSelect(view);
  display::DrawModeSet(display::kDrawIntoView);
  store::ElementScratchBuffers sc;
  const int16_t from = item == 0 ? 1 : item, to = item == 0 ? count : item;
  for (int16_t i = from; i <= to; ++i) {
    // The entry and pointer calls get copies of the loop values, so the loop does not depend on
    // whether they write to their arguments.
    int16_t at = i;
    if (PlotPageListAccess(kPageRead, page, at, entry) != 0) continue;
    PlotWorkItem frame;
    // The page entry says where the frame lies; the work file, looked up by size and item, says
    // which elements belong to it and where it lay originally.
    int16_t size = entry.size, index = entry.item;
    if (PlotWorkFileAccess(kWorkRead, size, index, frame) != 0) continue;
    // Colour 0 draws the outline even with the display switched off, so an outline drawn earlier
    // is erased too.
    if (screen.frameDisplay != 0 || colour == 0) {
      store::DrawAttrsCurrent().lineStyle = 1;
      const geometry::PointF corners[2] = {{entry.box[0], entry.box[1]},
                                           {entry.box[2], entry.box[3]}};
      display::draw::BoxFrameDraw(corners, colour < 0 ? int16_t{4} : colour);
    }
    // The elements move from the centre of the original frame to the centre of the placed one. A
    // frame (0,0)-(10,20) placed at (100,50)-(120,60) moves from (5,10) to (110,55), and the turn
    // by the entry's angle accounts for the swapped sides.
    const geometry::PointF from{(frame.box[0] + frame.box[2]) / 2,
                                (frame.box[1] + frame.box[3]) / 2};
    const geometry::PointF to{(entry.box[0] + entry.box[2]) / 2, (entry.box[1] + entry.box[3]) / 2};
    for (int16_t k = 1; k <= frame.count; ++k) {
      int16_t element = 0, first = frame.first;
      // An element that cannot be read, or whose kind is outside 1 to 89, is skipped and the rest
      // of the frame is still drawn.
      if (PlotWorkPointerAccess(kPointerRead, element, k, first) != 0) continue;
      int16_t kind = 0;
      if (store::ElementGet(PlotSourceFile(), element, &kind, sc.attrs, sc.extent, sc.rec,
                            sc.aux) != 0 ||
          kind < 1 || kind > 89)
        continue;
      // Changes only the copy in the scratch buffers, so the stored element keeps its place in the
      // drawing.
      geometry::ElementPointsTransform(
          geometry::kTransformTurnMove, geometry::kTurnMoveByAngle, from, to,
          geometry::PointF{static_cast<float>(entry.angle), 0}, geometry::PointF{}, kind,
          reinterpret_cast<geometry::PointF*>(sc.rec), sc.aux[0]);
      store::DrawAttrsRestore(sc.attrs);
      // Must follow the restore of the element's attributes, which would otherwise put the
      // element's own colour back.
      if (colour >= 0) store::DrawColourSet(colour);
      display::ElementDraw(kind, sc.rec, sc.aux);
    }
  }
  store::DrawAttrsCurrent() = kept;
}

int16_t PlotScreenRun() {
  store::Input().SizeBarSet(2);
  PlotPageListAccess(kPageOpen);
  // Comes before the view box is read below, since it clears workBox and workBoxKept.
  screen = ScreenState{};
  const store::DrawAttrs kept = store::DrawAttrsCurrent();
  int16_t on = 1;
  store::TextSettingsAccess(store::kTextDisplayRestore, &on);
  PlotFabricState fabrics;
  PlotFabricFilter(fabrics, kFabricCollect);
  // Every fabric starts chosen: without fabric areas there is no toggle to
  // choose the frames in no fabric area with, and nothing could be laid out.
  for (int16_t k = 0; k < fabrics.used && k < kFabricEntries; ++k) FabricChosen(fabrics, k) = 1;
  PlotSettingsRun(kPlotSettingsLoad);
  store::Input().ToolbarShow(2);
  std::vector<uint8_t> viewState(store::kViewStateBytes);
  // The view state has to be packed before PlotScreenViews first empties the view table;
  // afterwards there would be nothing of the user's views left to return to.
  store::SessionViewStateIo(store::kViewStatePack, viewState.data());
  float scale = 0;
  screen.workBoxKept = display::ViewBoxAccess(display::kBoxRead, 1, screen.workBox, &scale) == 0;
  screen.mode = 1;
  for (;;) {
    PlotScreenViews(kViewsPageAndWork);
    int16_t code = kAskAgain;
    // The inner loop goes on only while code is kAskAgain: the panel is then built again but the
    // views stay. After any other code that does not leave, the outer loop sets up the views as
    // well.
    while (code == kAskAgain) {
      code = ScreenPanel(fabrics);
      switch (code) {
        case kScreenRedraw:
        case kScreenRedrawAgain: break;
        case kScreenOutput: {
          // Nothing output: the screen is set up again; output: it is left.
          const int16_t result = PlotOutputRun();
          if (result == 1 || result < 0) break;
          if (result == kScreenAskPanel) {
            code = kAskAgain;
            break;
          }
          ScreenLeave(viewState.data(), kept);
          return 0;
        }
        case kScreenAutoLayout: {
          // The automatic layout runs in orientation 1. The views are set up again at once,
          // because the usable sheet may depend on the orientation, and PageWorld below must see
          // the new one.
          if (PlotOrientation() == 2) {
            PlotSettings().block.shorts[kShortOrientation] = 1;
            PlotScreenViews(kViewsPageAndWork);
          }
          const int16_t current = PlotPages().currentPage;
          float world[4];
          PageWorld(world);
          // The frames of the sizes the work view shows.
          display::ViewSelect(2);
          AutoLayoutRun(kAutoLayoutFromScreen, world, PlotterModel(), fabrics);
          // When the layout has moved on to a later page, the user is taken back to the page shown
          // before; an earlier page is left as it is.
          if (current < PlotPages().currentPage) PlotPages().currentPage = current;
          break;
        }
        case kScreenSameForSizes: PlotLayoutSameForSizes(); break;
        case kScreenPlace:
          screen.mode = 2;
          PlotLayoutMove(kMovePlace);
          screen.mode = 1;
          code = kAskAgain;
          break;
        case kScreenDelete:
          PlotPageDelete(kPageDeleteByPick);
          code = kAskAgain;
          break;
        case kScreenMovePages:
          screen.mode = 2;
          PlotLayoutMove(kMoveTwoPages);
          screen.mode = 1;
          break;
        case kScreenSettings:
          // The form begins by loading the settings file into the settings in effect. Without this
          // save, a sheet or scale just entered on the panel would be replaced by the older values
          // of the file.
          PlotSettingsRun(kPlotSettingsSave);
          PlotSettingsRun(kPlotSettingsForm);
          break;
        case kScreenClear:
          // Takes the frames off their pages in the work file, then opens the page list as at the
          // start of the run.
          PlotWorkFileAccess(kWorkUnplace);
          PlotPageListAccess(kPageOpen);
          break;
        case kScreenLeave:
        default: ScreenLeave(viewState.data(), kept); return 0;
      }
    }
  }
}

}  // namespace plot
