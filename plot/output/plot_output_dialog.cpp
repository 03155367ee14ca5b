// The output dialog of the plot layout screen and the output run; see
// plot_output.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "plot/output/plot_output.h"
#include "plot/plot_screen_parts.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "plot/layout/plot_work.h"
#include "plot/output/plotter_dialect.h"
#include "plot/output/tavikcom.h"
#include "store/files/bytes.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace plot {

namespace {

using namespace screenparts;

// Lets the user choose pages, title, buffer and output name, and hands the choice to the output
// run. PlotOutputRun calls PlotOutputDialog, which loops over Build, a wait and Read: Build lays
// out the panels from the Dialog and the PlotOutputState, Read brings the user's changes back into
// both, and a button of the answer row ends the loop. Title and output name travel on through the
// shared PlotStream header, pages and output kind through PlotOutputState. The buffer number is
// kept from one run to the next in the parameter file.
constexpr int16_t kDialogSlot = 2;  // over the layout screen's panel
constexpr int16_t kDialogStart = 0;
constexpr int16_t kAlignCentre = 2;
constexpr int16_t kBuffersOffered = 4;
constexpr int16_t kModelNamedOnly = 32;  // outputs under a name only
constexpr int kPlotterNameSize = 64;
constexpr int16_t kColumns = 38;
constexpr int16_t kRows = 11;

// The panels of the dialog.
enum DialogPanel : int16_t {
  kDPages = 1,
  kDBack = 2,
  kDNext = 3,
  kDBuffer = 4,
  kDAnswer = 5,
  kDTitle = 6,
  kDName = 7,
};

// The buttons of the answer row.
enum AnswerButton : int16_t {
  kAnswerPlotter = 1,
  kAnswerNamed = 2,
  kAnswerCancel = 3,
};

using OutputPar = PlotOutputPar;
int16_t ParIo(int16_t mode, OutputPar& p) { return PlotOutputParIo(mode, p); }
std::string Trimmed(const char* text, size_t n) { return PlotTextTrimmed(text, n); }

void BoxShow(const char* key, int captionLine, int textLine, unsigned icon) {
  const std::string caption = Line(key, captionLine, 80), text = Line(key, textLine, 80);
  store::Input().MessageBoxShow(text.c_str(), caption.c_str(), platform::ui::MB_OK | icon);
}

// What survives from one drawing of the panels to the next. The title may fill its array without a
// closing zero byte, so it is read with strnlen. buttons holds the answer row as last built, which
// is what gives an item number its meaning.
struct Dialog {
  int16_t group = 0;  // pages 10 g + 1 to 10 g + 10
  int16_t buffer = 1;
  char title[kPlotTitleSize] = {};
  char name[kPlotOutputNameSize] = {};
  std::vector<AnswerButton> buttons;
};

// The limit of 99 is shared by the page grid, Read and the first choice of pages; a page above it
// is never marked as chosen.
int16_t PagesShown() { return static_cast<int16_t>(std::min<int32_t>(PlotPages().pageCount, 99)); }

void Build(Dialog& d, const PlotOutputState& out) {
  const bool printer = PlotSettings().toPrinter;
  display::PanelsReset(kDialogStart);
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const int16_t width = static_cast<int16_t>(kColumns * m.cellWidth);
  // For the printer the title, buffer and name rows are left out, so the answer row stands in row
  // 5 instead of row 8 and six rows are enough.
  const int16_t height = static_cast<int16_t>((printer ? 6 : kRows) * m.cellHeight);
  const std::string heading = Line("pltdlg1", 1, 40);
  display::PanelPlace(kDialogSlot, 0, 0, width, height, heading.c_str(),
                      static_cast<int16_t>(heading.size()), kAlignCentre, kAlignCentre);
  int16_t none = 0;
  Label(1, 1, Line("pltdlg1", 2, 12));
  const int16_t pages = PagesShown();
  if (d.group > 0) Item(kDBack, 2, 1, "<< ", 3);
  // Appears only when a page lies beyond the ten shown: in group 1 (pages 11 to 20) a plot of 20
  // pages gives 20 < 20 and no button, one of 21 pages gives one.
  if ((d.group + 1) * 10 < pages) Item(kDNext, 3, 1, " >>", 3);
  for (int16_t p : {kDBack, kDNext})
    display::PanelChoicesDefine(p, display::kPanelButton, -1, 0, nullptr, &none);
  int16_t chosen[10] = {};
  // Ten cells in two rows of five: page 18 in group 1 has k = 7 and stands in row 3, column 15. A
  // cell past the last page keeps an empty label and is off.
  for (int16_t k = 0; k < 10; ++k) {
    const int page = d.group * 10 + k + 1;
    std::string label;
    if (page <= pages) {
      char tab[8];
      messages::MessageFormat(tab, sizeof tab, "%3d ", "d", page);
      label = tab;
      chosen[k] = out.pageChosen[page - 1];
    }
    Item(kDPages, static_cast<int16_t>(2 + k / 5), static_cast<int16_t>(5 + (k % 5) * 5), label, 4);
  }
  display::PanelChoicesDefine(kDPages, display::kPanelToggle, -1, 0, nullptr, chosen);
  int16_t row = 4;
  if (!printer) {
    Label(row, 1, Line("pltdlg1", 3, 11));
    display::PanelLayoutSet(row, 13, 1, 1, 15, 7);
    display::PanelTextsDefine(kDTitle, 1, 20,
                              Cell(std::string(d.title, strnlen(d.title, 20)), 20).c_str());
    ++row;
    Label(row, 1, Line("pltdlg1", 4, 11));
    for (int16_t k = 0; k < kBuffersOffered; ++k) {
      const std::string label = "No." + std::to_string(k + 1);
      Item(kDBuffer, row, static_cast<int16_t>(13 + k * 6), label, 5);
    }
    int16_t buffer[1] = {d.buffer};
    display::PanelChoicesDefine(kDBuffer, display::kPanelRadio, -1, 0, nullptr, buffer);
    ++row;
    Label(row, 1, Line("pltdlg1", 7, 11));
    display::PanelLayoutSet(row, 13, 1, 1, 15, 7);
    display::PanelTextsDefine(kDName, 1, 20,
                              Cell(std::string(d.name, strnlen(d.name, 20)), 20).c_str());
    ++row;
  }
  ++row;
  d.buttons.clear();
  // Either the stream header or the current plotter setting can demand output under a name; this
  // test comes first, so it also overrules the printer.
  if (PlotStream().header.model == kModelNamedOnly || PlotterModel() == kModelNamedOnly)
    d.buttons = {kAnswerNamed, kAnswerCancel};
  else if (printer)
    d.buttons = {kAnswerPlotter, kAnswerCancel};
  else
    d.buttons = {kAnswerPlotter, kAnswerNamed, kAnswerCancel};
  for (size_t k = 0; k < d.buttons.size(); ++k)
    Item(kDAnswer, row, static_cast<int16_t>(1 + k * 12), Line("pltdlg2", d.buttons[k], 10), 11);
  display::PanelChoicesDefine(kDAnswer, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelChoicesDefine(kPanelLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Takes over only the ten pages on display; the marks of the other groups stay in out.pageChosen.
// A panel whose values cannot be fetched leaves its old value in place.
void Read(Dialog& d, PlotOutputState& out) {
  int16_t count = 0, changed = 0;
  int16_t chosen[10] = {};
  if (display::PanelValuesGet(kDPages, chosen, &count, &changed) == 0) {
    for (int16_t k = 0; k < count && k < 10; ++k) {
      const int page = d.group * 10 + k + 1;
      if (page <= PagesShown()) out.pageChosen[page - 1] = chosen[k] != 0 ? 1 : 0;
    }
  }
  // Build defines no title, buffer or name panel for the printer, so there is nothing more to
  // fetch.
  if (PlotSettings().toPrinter) return;
  int16_t buffer[kBuffersOffered] = {};
  if (display::PanelValuesGet(kDBuffer, buffer, &count, &changed) == 0 && count > 0 &&
      buffer[0] >= 1 && buffer[0] <= kBuffersOffered)
    d.buffer = buffer[0];
  char text[display::kPanelTextMax] = {};
  if (display::PanelValuesGet(kDTitle, text, &count, &changed) == 0) {
    // Only 20 bytes are shown and read back, so a longer title from the stream header is cut to 20
    // at the first Read. Clearing the array first keeps the tail of a longer old text from showing
    // behind a shorter new one.
    const std::string t = Trimmed(text, 20);
    std::memset(d.title, 0, sizeof d.title);
    std::memcpy(d.title, t.data(), std::min(t.size(), sizeof d.title));
  }
  std::memset(text, 0, sizeof text);
  if (display::PanelValuesGet(kDName, text, &count, &changed) == 0) {
    const std::string t = Trimmed(text, 20);
    std::memset(d.name, 0, sizeof d.name);
    std::memcpy(d.name, t.data(), std::min(t.size(), sizeof d.name));
  }
}

}  // namespace

int16_t PlotOutputParIo(int16_t mode, PlotOutputPar& p) {
  return store::ParFileReadWrite(mode, "$$pltout.par", nullptr, 0, p.plotter, 1, kPlotterNameSize,
                                 p.shorts, 2);
}

std::string PlotTextTrimmed(const char* text, size_t n) {
  // Stops at a zero byte or after n bytes, so the text needs no terminator. Blanks inside the text
  // stay, and a text of blanks alone becomes empty.
  std::string s(text, strnlen(text, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

int16_t PlotOutputDialog(const char* title, int16_t* buffer, PlotOutputState& out) {
  OutputPar par;
  // An unreadable file gives the defaults, buffer 1 and form 2; a value out of range in a readable
  // file is replaced the same way.
  if (ParIo(store::kParRead, par) != 0) par = OutputPar{};
  if (par.shorts[0] < 1 || par.shorts[0] > kBuffersOffered) par.shorts[0] = 1;
  if (par.shorts[1] < 1 || par.shorts[1] > 2) par.shorts[1] = 2;
  // Every page with pieces is chosen.
  std::fill(std::begin(out.pageChosen), std::end(out.pageChosen), int16_t{0});
  // The name in the shared header is cleared before the user has answered, so it stays empty after
  // a cancelled dialog. The title there changes only on acceptance.
  std::memset(PlotStream().header.outputName, 0, kPlotOutputNameSize);
  bool any = false;
  for (int16_t p = 1; p <= PagesShown(); ++p) {
    int16_t count = 0;
    PlotPageEntry e;
    PlotPageListAccess(kPageCount, p, count, e);
    if (count > 0) {
      out.pageChosen[p - 1] = 1;
      any = true;
    }
  }
  if (!any) {
    BoxShow("pltdlg4", 1, 2, platform::ui::MB_ICONSTOP);
    return kOutputCancelled;
  }
  Dialog d;
  d.buffer = par.shorts[0];
  if (title != nullptr) std::memcpy(d.title, title, strnlen(title, sizeof d.title));
  // The plotters of the communication program cannot be had yet.
  if (PlotRoute() == 3 && PlotterModel() != kModelNamedOnly && !PlotSettings().toPrinter) {
    if (TavikComRun(kTavikComPlotters) != 0) return kOutputNoPlotterList;
    const std::string stored = Trimmed(par.plotter, kPlotterNameSize);
    const std::vector<std::string>& list = TavikCom().plotters;
    const auto at = std::find(list.begin(), list.end(), stored);
    // The position becomes a 1-based entry: a stored name found third in the list has offset 2 and
    // gives 3. A name no longer in the list gives 0.
    out.linkPlotter = at == list.end() ? 0 : static_cast<int16_t>(at - list.begin() + 1);
    out.linkForm = par.shorts[1];
  }
  for (;;) {
    Build(d, out);
    int16_t panel = 0, item = 0;
    display::PanelsWait(kDialogSlot, &panel, &item);
    if ((panel == 0 && item == 0) || display::PanelsWaitEscaped(panel, item))
      return kOutputCancelled;
    // Must come before the group changes: Read works out the page numbers from d.group, so reading
    // after the step would put the marks on the wrong ten pages.
    Read(d, out);
    if (panel == kDBack && d.group > 0) {
      --d.group;
      continue;
    }
    if (panel == kDNext && (d.group + 1) * 10 < PagesShown()) {
      ++d.group;
      continue;
    }
    // The item counts along the buttons actually built: item 2 is the named output in the row of
    // three, but cancel in the printer's row of two.
    if (panel != kDAnswer || item < 1 || item > static_cast<int16_t>(d.buttons.size())) continue;
    const AnswerButton b = d.buttons[static_cast<size_t>(item - 1)];
    if (b == kAnswerCancel) return kOutputCancelled;
    if (b == kAnswerNamed && d.name[0] == 0) {
      BoxShow("pltdlg3", 1, 2, platform::ui::MB_ICONSTOP);
      continue;
    }
    par.shorts[0] = d.buffer;
    // The stored plotter is not changed here; it is only padded with blanks again to the fixed 64
    // bytes before the file is written.
    std::string plotter = Trimmed(par.plotter, kPlotterNameSize);
    std::memset(par.plotter, ' ', kPlotterNameSize);
    std::memcpy(par.plotter, plotter.data(), std::min<size_t>(plotter.size(), kPlotterNameSize));
    ParIo(store::kParWrite, par);
    std::memcpy(PlotStream().header.title, d.title, kPlotTitleSize);
    // Padded with blanks, not zeros: the spooler recognises a device name such as "prn" by the
    // blank that follows it.
    std::memset(PlotStream().header.outputName, ' ', kPlotOutputNameSize);
    std::memcpy(PlotStream().header.outputName, d.name, strnlen(d.name, kPlotOutputNameSize));
    *buffer = d.buffer;
    return b == kAnswerPlotter ? kOutputToPlotter : kOutputUnderName;
  }
}

int16_t PlotOutputRun() {
  int16_t buffer = 1;
  char title[kPlotTitleSize] = {};
  std::memcpy(title, PlotStream().header.title, kPlotTitleSize);
  PlotOutputState out;
  const int16_t answer = PlotOutputDialog(title, &buffer, out);
  if (answer != kOutputToPlotter && answer != kOutputUnderName) return answer;
  // The answer 0 means the plotter and 1 a named output, while outputKind counts from 1, so the
  // two are translated here. Every other answer has already gone back to the caller as it is.
  out.outputKind = answer == kOutputToPlotter ? 1 : 2;
  // The header of the new file keeps the title and name the dialog gave.
  return PlotOutputWrite(buffer, out) == 0 ? 0 : 1;
}

}  // namespace plot
