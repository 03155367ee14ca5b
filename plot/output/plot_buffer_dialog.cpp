// The plot command's output dialog: a kept plot buffer is chosen, its jobs
// shown ten to a page and chosen, and the buffer sent again to the plotter
// (the background spooler, or the link program) or written under the output
// name. See plot_command.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "plot/output/plot_buffer.h"
#include "plot/plot_command.h"
#include "plot/plot_message.h"
#include "plot/output/plot_output.h"
#include "plot/plot_screen_parts.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_spool.h"
#include "plot/output/plotter_dialect.h"
#include "plot/output/tavikcom.h"
#include "store/files/bytes.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"

namespace plot {

namespace {

using namespace screenparts;
namespace ui = platform::ui;

constexpr int16_t kDialogSlot = 2;
constexpr int16_t kAlignCentre = 2;
constexpr int16_t kColumns = 54;
constexpr int kPlotterNameSize = 64;
constexpr int16_t kJobsPerPage = 10;
constexpr int16_t kShownMax = 20;  // a plotter as the list shows it

// Build defines the panels under these numbers; ReadBack and the dialog's loop recognise them by
// the same numbers.
enum BufferDialogPanel : int16_t {
  kBBuffers = 1,
  kBBack = 2,
  kBNext = 3,
  kBJobFlags = 4,
  kBChosen = 5,
  kBPlotter = 6,
  kBOption = 7,
  kBAnswer = 8,
  kBTitle = 9,
  kBName = 10,
};

enum BufferDialogAnswer : int16_t { kBAnswerPlotter = 1, kBAnswerNamed = 2, kBAnswerCancel = 3 };

using OutputPar = PlotOutputPar;
int16_t ParIo(int16_t mode, OutputPar& p) { return PlotOutputParIo(mode, p); }
std::string Trim(const char* text, size_t n) { return PlotTextTrimmed(text, n); }

// Both arguments are line numbers in the text "pltdlg3": the message first, then the caption.
void Box(int textLine, int captionLine) {
  const std::string text = Line("pltdlg3", textLine, 80),
                    caption = Line("pltdlg3", captionLine, 80);
  ui::MessageBoxShow(store::ScreenWindow(), text, caption, ui::MB_OK | ui::MB_ICONSTOP);
}

// Everything the dialog must remember between two layouts. Build draws from it and ReadBack stores
// the user's entries in it.
struct Dialog {
  int16_t route = 1;
  int16_t buffers = 4;
  // Indexed by buffer number, so entry 0 is unused.
  bool exists[kPlotBuffersMax + 1] = {};
  // 0 until a header has been loaded, which differs from any buffer number and so forces the first
  // Load.
  int16_t shown = 0;  // the buffer whose header is shown
  int16_t chosenBuffer = 1;
  int16_t page = 0;
  int16_t jobs = 0;
  PlotBufferHeader header;
  // Entry j - 1 is job j, over all pages and not just the one on screen.
  int16_t chosen[kPlotJobsMax] = {};
  char title[kPlotTitleSize] = {};
  char name[kPlotOutputNameSize] = {};
  // 0 means that no plotter is chosen yet.
  int16_t plotter = 0;  // 1-based entry of the link program's list
  int16_t option = 2;
  std::vector<std::string> shownPlotters;
};

// The open also reads record 0, so a file that exists but cannot be read counts as missing.
bool BufferOpens(int16_t n) {
  std::string name = PlotBufferName(n);
  const bool ok = PlotBufferFile(kBufferOpen, name.data(), 0) == 0;
  PlotBufferFile(kBufferClose, nullptr, 0);
  return ok;
}

// Fills the rest with zeros. A text as long as the field has no closing zero, which is why the
// fields are read with strnlen.
void Copy(char* to, size_t size, const std::string& s) {
  std::memset(to, 0, size);
  std::memcpy(to, s.data(), std::min(size, s.size()));
}

// Replaces the job choice, title and name by those of the chosen buffer, so it must run just when
// another buffer is picked. On failure the dialog state is left as it was.
int16_t Load(Dialog& d) {
  if (PlotBufferHeaderRead(d.chosenBuffer, d.header) != 0) return 1;
  d.shown = d.chosenBuffer;
  d.jobs = 0;
  for (int j = 0; j < kSpoolJobsLast; ++j) {
    // Jobs that have data start out chosen, whatever their job flag says.
    d.chosen[j] = d.header.firstRecords[j] != 0 ? 1 : 0;
    // The number of the last flagged job, not a count: flags on jobs 1 and 4 give 4, and jobs 2
    // and 3 are shown as well.
    if (d.header.jobFlags[j] != 0) d.jobs = static_cast<int16_t>(j + 1);
  }
  Copy(d.title, sizeof d.title, Trim(d.header.title, kPlotTitleSize));
  Copy(d.name, sizeof d.name, Trim(d.header.outputName, kPlotOutputNameSize));
  return 0;
}

// Lays the whole dialog out afresh from d. It runs once for every answer waited for, so a control
// can appear, vanish or change its text simply by a change in d.
void Build(Dialog& d) {
  display::PanelsReset(display::kPanelsNewDialog);
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  // Route 3 needs two more rows, for the plotter list and the option.
  const int16_t rows = static_cast<int16_t>(14 + (d.route == 3 ? 2 : 0));
  const std::string heading = Line("pltdlg1", 1, 40);
  display::PanelPlace(kDialogSlot, 0, 0, static_cast<int16_t>(kColumns * m.cellWidth),
                      static_cast<int16_t>(rows * m.cellHeight), heading.c_str(),
                      static_cast<int16_t>(heading.size()), kAlignCentre, kAlignCentre);
  int16_t none = 0;
  // The buffer row: one button per buffer, the shown one marked.
  Label(1, 1, Line("pltdlg1", 4, 11));
  for (int16_t k = 0; k < d.buffers; ++k) {
    const std::string label = (k + 1 == d.shown ? ">No." : " No.") + std::to_string(k + 1);
    // Five buttons to a row: No.7 has k = 6 and lands in row 2, column 13 + 7 = 20.
    Item(kBBuffers, static_cast<int16_t>(1 + k / 5), static_cast<int16_t>(13 + (k % 5) * 7), label,
         6);
  }
  // The title moves down a row when the buffer buttons take two.
  display::PanelChoicesDefine(kBBuffers, display::kPanelButton, -1, 0, nullptr, &none);
  int16_t row = d.buffers > 5 ? 3 : 2;
  // The title row and the page buttons.
  Label(row, 1, Line("pljbdlg1", 1, 11));
  display::PanelLayoutSet(row, 13, 1, 1, 15, 7);
  display::PanelTextsDefine(kBTitle, 1, 20,
                            Cell(std::string(d.title, strnlen(d.title, 20)), 20).c_str());
  if (d.page > 0) Item(kBBack, row, 36, "<< ", 3);
  // With 20 jobs the first page gets the button (10 < 20) and the second does not (20 < 20 is
  // false).
  if ((d.page + 1) * kJobsPerPage < d.jobs) Item(kBNext, row, 41, " >>", 3);
  for (int16_t p : {kBBack, kBNext})
    display::PanelChoicesDefine(p, display::kPanelButton, -1, 0, nullptr, &none);
  ++row;
  // The job rows: numbers, job flags, (route 1) data, chosen flags.
  int16_t flags[kJobsPerPage] = {}, chosen[kJobsPerPage] = {};
  for (int16_t k = 0; k < kJobsPerPage; ++k) {
    // The fourth column on the third page is job 2 * 10 + 3 + 1 = 24.
    const int job = d.page * kJobsPerPage + k + 1;
    const bool real = job <= d.jobs && job <= kSpoolJobsLast;
    const int16_t col = static_cast<int16_t>(13 + k * 4);
    if (real) {
      char tab[8];
      messages::MessageFormat(tab, sizeof tab, "%3d", "d", job);
      Label(row, col, tab);
      flags[k] = d.header.jobFlags[job - 1] != 0 ? 1 : 0;
      chosen[k] = d.chosen[job - 1];
      if (d.route == 1)
        Label(static_cast<int16_t>(row + 2), static_cast<int16_t>(col + 1),
              d.header.firstRecords[job - 1] != 0 ? "o" : "-");
    }
    // Columns without a job still get an item, with an empty text, so that item k always stands
    // for the same column when the values are read back.
    Item(kBJobFlags, static_cast<int16_t>(row + 1), col, real ? " " : "", 3);
    Item(kBChosen, static_cast<int16_t>(row + 3), col, real ? " " : "", 3);
  }
  Label(static_cast<int16_t>(row + 3), 1, Line("pljbdlg1", 1, 11));
  display::PanelChoicesDefine(kBJobFlags, display::kPanelToggle, -1, 0, nullptr, flags);
  display::PanelChoicesDefine(kBChosen, display::kPanelToggle, -1, 0, nullptr, chosen);
  row = static_cast<int16_t>(row + 5);
  if (d.route == 3) {
    Label(row, 1, Line("pltdlg1", 5, 11));
    std::string texts;
    // Cells of equal width, joined into one string; the entry's place in the list is its number.
    for (const std::string& p : d.shownPlotters) texts += Cell(p, kShownMax);
    // With no plotter chosen the list still needs a valid entry, so it starts at the first.
    int16_t shown[1] = {static_cast<int16_t>(std::max<int16_t>(d.plotter, 1))};
    display::PanelLayoutSet(row, 13, 1, 1, 15, 7);
    display::PanelDropListDefine(kBPlotter, display::kDropListShow,
                                 static_cast<int16_t>(d.shownPlotters.size()), kShownMax,
                                 texts.c_str(), shown);
    ++row;
    Label(row, 1, Line("pltdlg1", 6, 11));
    for (int16_t k = 0; k < 2; ++k)
      Item(kBOption, row, static_cast<int16_t>(13 + k * 12), Line("pltdlg2", 4 + k, 10), 11);
    int16_t option[1] = {d.option};
    display::PanelChoicesDefine(kBOption, display::kPanelRadio, -1, 0, nullptr, option);
    ++row;
  }
  Label(row, 1, Line("pltdlg1", 7, 11));
  display::PanelLayoutSet(row, 13, 1, 1, 15, 7);
  display::PanelTextsDefine(kBName, 1, 20,
                            Cell(std::string(d.name, strnlen(d.name, 20)), 20).c_str());
  row = static_cast<int16_t>(row + 2);
  for (int16_t k = 0; k < 3; ++k)
    Item(kBAnswer, row, static_cast<int16_t>(1 + k * 12), Line("pltdlg2", k + 1, 10), 11);
  display::PanelChoicesDefine(kBAnswer, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelChoicesDefine(kPanelLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Must run before the page or the buffer changes: the toggles are matched to jobs by the page they
// were shown on, and the next Build discards the panels. The job flag row is not read, so toggling
// it changes nothing in d.
void ReadBack(Dialog& d) {
  int16_t count = 0, changed = 0;
  int16_t values[kJobsPerPage] = {};
  if (display::PanelValuesGet(kBChosen, values, &count, &changed) == 0)
    for (int16_t k = 0; k < count && k < kJobsPerPage; ++k) {
      const int job = d.page * kJobsPerPage + k + 1;
      // Values from the empty columns are ignored.
      if (job <= d.jobs && job <= kSpoolJobsLast) d.chosen[job - 1] = values[k] != 0 ? 1 : 0;
    }
  char text[display::kPanelTextMax] = {};
  if (display::PanelValuesGet(kBTitle, text, &count, &changed) == 0)
    Copy(d.title, sizeof d.title, Trim(text, 20));
  std::memset(text, 0, sizeof text);
  if (display::PanelValuesGet(kBName, text, &count, &changed) == 0)
    Copy(d.name, sizeof d.name, Trim(text, 20));
  // A value outside the list or the two options leaves the earlier choice in place.
  if (d.route == 3) {
    int16_t v[kTavikComPlottersMax] = {};
    if (display::PanelValuesGet(kBPlotter, v, &count, &changed) == 0 && count > 0 && v[0] >= 1 &&
        v[0] <= static_cast<int16_t>(d.shownPlotters.size()))
      d.plotter = v[0];
    if (display::PanelValuesGet(kBOption, v, &count, &changed) == 0 && count > 0 &&
        (v[0] == 1 || v[0] == 2))
      d.option = v[0];
  }
}

// The header of the open buffer rewritten with the dialog's job flags,
// title and output name, then the file closed.
int16_t HeaderRewrite(const Dialog& d) {
  std::string name = PlotBufferName(d.shown);
  if (PlotBufferFile(kBufferOpen, name.data(), 0) != 0) {
    PlotBufferFile(kBufferClose, nullptr, 0);
    return 1;
  }
  // Starting from the loaded header keeps the record tables, paper and model fields as they are in
  // the file.
  PlotBufferHeader h = d.header;
  // Every job follows its toggle, the ones past the first page too.
  for (int j = 0; j < kSpoolJobsLast; ++j) h.jobFlags[j] = d.chosen[j];
  // The title is filled up with zeros, the output name below with blanks; Load trims both.
  std::memset(h.title, 0, kPlotTitleSize);
  std::memcpy(h.title, d.title, strnlen(d.title, kPlotTitleSize));
  std::memset(h.outputName, ' ', kPlotOutputNameSize);
  std::memcpy(h.outputName, d.name, strnlen(d.name, kPlotOutputNameSize));
  uint8_t bytes[kPlotBufferHeaderSize];
  PlotBufferHeaderEncode(h, bytes);
  // The header goes over the start of record 0, which the open has just read. The buffer's bytes
  // after the first 678 stay as read, so the record is written back with its other contents
  // unchanged.
  PlotBufferRecord() = 0;
  PlotBufferCursorReset();
  int16_t r = PlotBufferFile(kBufferWrite, bytes, kPlotBufferHeaderSize);
  if (r == 0) {
    PlotBufferRecord() = 0;
    // 678 bytes do not fill the record, so the write above has changed the buffer alone; this
    // hands the record over and the close below puts it into the file.
    r = PlotBufferFile(kBufferWriteRecord, nullptr, 0);
  }
  PlotBufferFile(kBufferClose, nullptr, 0);
  return r;
}

// "Plot@One" is shown as "Plot(One)", cut to 20 characters. It is for display; the full entry is
// what gets stored and compared.
std::string PlotterShown(const std::string& entry) {
  const size_t at = entry.find('@');
  std::string s =
      at == std::string::npos ? entry : entry.substr(0, at) + "(" + entry.substr(at + 1) + ")";
  return s.substr(0, kShownMax);
}

}  // namespace

// Returns 0 after the plotter answer, 1 after the named output, -1 when cancelled, -2 while the
// spooler is busy, -3 when the plotter list cannot be had and -4 when no buffer can be used.
int16_t PlotBufferOutputDialog() {
  // This test must come before any buffer is tried: opening one sets the spooler's phase to idle
  // and would cut off a running output.
  if (PlotSpool().phase != kSpoolIdle) {
    PlotMessageShow("plfile1");
    return -2;
  }
  PlotSettingsRun(kPlotSettingsLoad);
  Dialog d;
  d.route = PlotRoute();
  d.buffers = d.route == 1 ? 4 : kPlotBuffersMax;
  OutputPar par;
  if (ParIo(store::kParRead, par) != 0) par = OutputPar{};
  const std::string stored = Trim(par.plotter, kPlotterNameSize);
  // A buffer number out of range (a damaged or foreign file) means No.1.
  if (par.shorts[0] < 1 || par.shorts[0] > d.buffers) par.shorts[0] = 1;
  if (par.shorts[1] != 1 && par.shorts[1] != 2) par.shorts[1] = 2;
  d.option = par.shorts[1];
  if (d.route == 3) {
    if (TavikComRun(kTavikComPlotters) != 0) return -3;
    const std::vector<std::string>& list = TavikCom().plotters;
    for (size_t k = 0; k < list.size(); ++k) {
      d.shownPlotters.push_back(PlotterShown(list[k]));
      // A stored plotter that is no longer in the list leaves the choice at 0.
      if (list[k] == stored) d.plotter = static_cast<int16_t>(k + 1);
    }
  }
  int16_t lowest = 0;
  for (int16_t n = 1; n <= kPlotBuffersMax; ++n) {
    d.exists[n] = BufferOpens(n);
    // Just the buffers this route offers can become the default, though all eight are tried.
    if (d.exists[n] && lowest == 0 && n <= d.buffers) lowest = n;
  }
  if (lowest == 0) {
    Box(6, 5);
    return -4;
  }
  // The buffer used last time is offered again if it still exists, otherwise the lowest one there
  // is.
  d.chosenBuffer = d.exists[par.shorts[0]] ? par.shorts[0] : lowest;
  int16_t answer = 0;
  for (;;) {
    // Loading only on a change keeps the toggles, title and name the user has entered while
    // paging.
    if (d.chosenBuffer != d.shown) {
      if (Load(d) != 0) {
        Box(8, 5);
        return -4;
      }
      d.page = 0;
    }
    Build(d);
    int16_t panel = 0, item = 0;
    display::PanelsWait(kDialogSlot, &panel, &item);
    // Leaving this way skips both ReadBack and the parameter write, so nothing of the dialog is
    // remembered.
    if ((panel == 0 && item == 0) || display::PanelsWaitEscaped(panel, item)) return -1;
    ReadBack(d);
    if (panel == kBBuffers && item >= 1 && item <= d.buffers) {
      // Pressing the shown buffer's own button reloads nothing; it just goes back to the first
      // page.
      if (item != d.shown) {
        if (!d.exists[item])
          Box(7, 5);
        else
          d.chosenBuffer = item;
      }
      d.page = 0;
      continue;
    }
    if (panel == kBBack) {
      d.page = static_cast<int16_t>(std::max(0, d.page - 1));
      continue;
    }
    if (panel == kBNext) {
      if ((d.page + 1) * kJobsPerPage < d.jobs) ++d.page;
      continue;
    }
    // A click on a toggle, list or text field has already been taken over by ReadBack, so the
    // dialog is simply laid out again.
    if (panel != kBAnswer) continue;
    if (item == kBAnswerCancel) return -1;
    if (item == kBAnswerPlotter && d.route == 3 && d.plotter == 0) {
      Box(4, 3);
      continue;
    }
    // Copy fills the field with zeros, so an empty name shows in its first byte.
    if (item == kBAnswerNamed && d.name[0] == 0) {
      Box(2, 1);
      continue;
    }
    if (item == kBAnswerPlotter || item == kBAnswerNamed) {
      answer = item;
      break;
    }
  }
  // Taken from the link program's own list, since the shown text is shortened and rewritten. Other
  // routes put back the stored plotter unchanged.
  const std::string plotter = d.route == 3 && d.plotter > 0
                                  ? TavikCom().plotters[static_cast<size_t>(d.plotter - 1)]
                                  : stored;
  std::memset(par.plotter, ' ', kPlotterNameSize);
  std::memcpy(par.plotter, plotter.data(), std::min<size_t>(plotter.size(), kPlotterNameSize));
  par.shorts[0] = d.shown;
  par.shorts[1] = d.option;
  // Saved before the output starts, so the choices are remembered even if the output then fails.
  ParIo(store::kParWrite, par);
  int16_t result = answer == kBAnswerNamed ? 1 : 0;
  if (answer == kBAnswerNamed) {
    if (HeaderRewrite(d) != 0) {
      Box(8, 5);
      return -4;
    }
    // HeaderRewrite has closed the file by now, so the replay finds the new flags, title and name
    // in it.
    PlotBufferReplay(d.shown);
  } else if (d.route == 1) {
    PlotSpool().outputKind = kOutputKindPort;
    // This route gives the job choice straight to the spooler and leaves the header in the file as
    // it is.
    if (PlotSpoolOpen(d.shown, d.chosen) != 0) {
      Box(8, 5);
      return -4;
    }
    if (PlotSpoolControl(kSpoolStart) == 0) PlotSpoolControl(kSpoolRun);
  } else if (d.route == 3) {
    if (HeaderRewrite(d) != 0) {
      Box(8, 5);
      return -4;
    }
    // The link program takes its jobs from the buffer file, so the header is rewritten first; the
    // start follows only if the replay succeeded.
    if (TavikComRun(kTavikComReplay, d.shown) == 0)
      TavikComRun(kTavikComStart, d.shown, d.plotter, d.option);
  } else {
    PlotMessageShow("plmain1");
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return result;
}

}  // namespace plot
