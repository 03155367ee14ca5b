// The outside communication program "TavikCom", which plots on its own plotters when the plot route
// is 3.
#include "plot/output/tavikcom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "files/port_settings.h"
#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/output/plot_buffer.h"
#include "plot/plot_message.h"
#include "plot/output/plot_output.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_spool.h"
#include "store/screen_services.h"

namespace plot {

namespace ui = platform::ui;

namespace {

// Plots through an outside program that shares one folder with this code: the plotter list comes
// back in plotkind.itf, the pages go out in klovplot.plt, and switches on the program's command
// line name both. TavikComRun is the entry and passes each operation on. The list must be fetched
// before an output can start, since the plotter number picks an entry of the list kept in the
// shared state, and the data file must be written before the start whose switches name it. That
// state also holds the handle of the last program started, which the list fetch watches to learn
// that the program has ended.
constexpr int kRounds = 10;
constexpr int kSettleMs = 500;
constexpr int kEntryKept = kTavikComEntrySize - 1;
constexpr unsigned kWaitTimer = kSpoolIdleTimer;  // timer 8 paces the waits

const std::vector<std::string> kProgramNames = {"TavikCom", "TavikCom.exe"};

// One wait on timer 8 with the program's messages dispatched meanwhile.
void TimerWait(int ms) {
  // Cleared before the timer is set, so that an end left over from an earlier wait cannot finish
  // this one at once.
  PlotSpool().commWaitOver = 0;
  const ui::Hwnd window = store::ScreenWindow();
  // Without a window or a free timer the wait simply runs its full time, as its condition never
  // becomes true.
  if (window == 0 || ui::TimerSet(window, kWaitTimer, static_cast<unsigned>(ms), true) != 0) {
    ui::WaitUntil([] { return false; }, ms);
    return;
  }
  // The extra 60,000 ms is an upper limit: should the timer's mark never arrive, the wait still
  // ends.
  ui::WaitUntil([] { return PlotSpool().commWaitOver == 1; }, ms + 60000);
  ui::TimerKill(window, kWaitTimer);
}

void FileMessage(const char* key) {
  // The lines lie 80 bytes apart, the text at 0 and the caption at 80; strnlen keeps a line that
  // fills its slot from running into the next.
  char raw[3 * 80] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, key, raw, 80, 2);
  const std::string text(raw, strnlen(raw, 80)), caption(raw + 80, strnlen(raw + 80, 80));
  ui::MessageBoxShow(store::ScreenWindow(), text, caption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// The names are tried in the order of kProgramNames and the first that is a file wins; the empty
// string means that neither is there.
std::string ProgramPath() {
  const std::string folder = TavikComFolder();
  for (const std::string& n : kProgramNames) {
    const std::string p = folder + "/" + n;
    if (platform::PathKindGet(p) == platform::PathKind::File) return p;
  }
  return std::string();
}

// An entry goes into a command line in quotes: one holding a quote or a
// control byte could change it, and is not offered.
bool EntryUsable(const std::string& e) {
  if (e.empty()) return false;
  for (unsigned char c : e)
    if (c == '"' || c < 0x20 || c == 0x7f) return false;
  return true;
}

// Gives 1 with the old list untouched when the file cannot be opened, else replaces the list and
// gives 0, even when no entry was usable. The caller therefore has to look at the list itself as
// well.
int16_t ListRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 1;
  std::vector<std::string>& list = TavikCom().plotters;
  list.clear();
  std::string line;
  // The limit counts lines read, not entries kept: a skipped line uses up one of the 25.
  for (int n = 0; n < kTavikComPlottersMax && std::getline(in, line); ++n) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Cut before the check, so that only the bytes that are kept decide whether the entry is
    // usable.
    if (line.size() > static_cast<size_t>(kEntryKept)) line.resize(kEntryKept);
    if (EntryUsable(line)) list.push_back(line);
  }
  return 0;
}

// First sees to it that the program runs, then starts it again with -p to have the list written,
// and polls for the file. Gives 0 once a list has been read.
int16_t PlottersFetch() {
  TavikComState& st = TavikCom();
  bool found = false;
  // Each round that finds no program starts one and waits 500 ms and then roundWaitMs, 3.5 s with
  // the default, before the next round looks again. A failed start ends the fetch at once, as
  // TavikComStart has already shown its message.
  for (int round = 0; round < kRounds; ++round) {
    if (platform::ProcessRunningNamed(kProgramNames)) {
      ui::WaitUntil([] { return false; }, kSettleMs);
      found = true;
      break;
    }
    if (TavikComStart("") == 0) return 1;
    ui::WaitUntil([] { return false; }, kSettleMs);
    TimerWait(st.roundWaitMs);
  }
  if (!found) {
    PlotMessageShow("ptavkcom3");
    return 1;
  }
  const std::string list = TavikComFile("plotkind.itf");
  // The old list goes before the new one is asked for; otherwise the first poll would read the
  // earlier answer as the present one.
  platform::FileRemove(list);
  if (TavikComStart("-p \"" + list + "\"") == 0) return 1;
  const platform::ProcessHandle asked = TavikCom().started;
  // With the defaults this is 10,000 polls of 200 ms, about 33 minutes of waiting in all, besides
  // the time the polls themselves take.
  for (int poll = 0; poll < st.pollsMax; ++poll) {
    TimerWait(st.pollWaitMs);
    // Asked before the file is read, so that a list finished just before the program ended is
    // still read in this same poll. Without a handle the end is never seen, and only a list with
    // entries can succeed.
    const bool ended = asked != 0 && platform::ProcessWait(asked, 0, nullptr) == 0;
    // An empty list of a program still running may be one it is writing.
    if (ListRead(list) == 0 && (!TavikCom().plotters.empty() || ended)) return 0;
    // The program asked for the list has ended without writing it.
    if (ended) break;
  }
  PlotMessageShow("ptavkcom4");
  return 1;
}

// Copies the length-prefixed records of the selected jobs out of the plot buffer into memory,
// closes the buffer and only then writes the data file in one piece.
int16_t DataWrite(int16_t op, int16_t buffer, const int16_t* chosen) {
  std::string name = PlotBufferName(buffer);
  if (PlotBufferFile(kBufferOpen, name.data(), 0) != 0) {
    PlotBufferFile(kBufferClose, nullptr, 0);
    return 0;
  }
  uint8_t bytes[kPlotBufferHeaderSize];
  if (PlotBufferFile(kBufferRead, bytes, kPlotBufferHeaderSize) != 0) {
    PlotBufferFile(kBufferClose, nullptr, 0);
    return 0;
  }
  PlotBufferHeader h;
  PlotBufferHeaderDecode(bytes, h);
  std::vector<uint8_t> records;
  int16_t count = 0;
  for (int j = 0; j < kSpoolJobsLast; ++j) {
    // A job without a first record is passed over in both operations. The write goes by the
    // caller's page marks, where none at all selects nothing; the replay goes by the flags in the
    // header.
    const bool taken = op == kTavikComWrite
                           ? chosen != nullptr && chosen[j] != 0 && h.firstRecords[j] != 0
                           : h.jobFlags[j] != 0 && h.firstRecords[j] != 0;
    if (!taken) continue;
    ++count;
    // The record number has to be set and the cursor reset before the read, so that the bytes that
    // follow come from the start of this job.
    PlotBufferRecord() = h.firstRecords[j];
    PlotBufferCursorReset();
    if (PlotBufferFile(kBufferReadRecord, nullptr, 0) != 0) break;
    for (;;) {
      uint8_t len = 0;
      if (PlotBufferFile(kBufferRead, &len, 1) != 0) break;
      // The length byte is kept with its data: a length of 3 adds four bytes. A length of 0 is
      // kept too and ends the job.
      records.push_back(len);
      if (len == 0) break;
      // 255 is the largest value a length byte can hold, so each record fits.
      uint8_t line[255];
      if (PlotBufferFile(kBufferRead, line, len) != 0) break;
      records.insert(records.end(), line, line + len);
    }
  }
  PlotBufferFile(kBufferClose, nullptr, 0);
  const std::vector<uint8_t> data = TavikComData(count, h.title, records);
  const std::string path = TavikComFile("klovplot.plt");
  // The communication program finds the file whole or not at all.
  return platform::WholeFileWrite(path, data.data(), data.size()) == 0 ? 0 : 1;
}

}  // namespace

TavikComState& TavikCom() {
  static TavikComState s;
  return s;
}

std::string TavikComFolder() {
  const char* t = files::PortSettings().program;
  // The setting is a fixed-size field that may be full and have no terminator, hence the bounded
  // length. Trailing blanks are padding, and a field of blanks alone gives an empty folder.
  std::string text(t, strnlen(t, files::kPortTextBytes));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.empty() ? std::string() : platform::NativePath(text);
}

std::string TavikComFile(const char* name) { return TavikComFolder() + "/" + name; }

int16_t TavikComStart(const std::string& arguments) {
  const std::string folder = TavikComFolder();
  // The empty folder is tested first, so that it is refused without a look at the file system.
  if (folder.empty() || platform::PathKindGet(folder) != platform::PathKind::Folder) {
    PlotMessageShow("ptavkcom2");
    return 0;
  }
  const std::string program = ProgramPath();
  if (program.empty()) {
    FileMessage("ufckdir1");
    return 0;
  }
  // The x holds the program's place while the text is split. The real path is put in afterwards,
  // so a blank in it cannot break it into several arguments.
  std::vector<std::string> argv = platform::CommandLineSplit("x " + arguments);
  argv[0] = program;
  platform::ProcessHandle h = 0;
  if (platform::ProcessStart(argv, folder, &h) != 0) {
    PlotMessageShow("ptavkcom5");
    return 0;
  }
  // The earlier handle is closed only once the new start has succeeded; after a failed start the
  // state still holds the earlier one.
  if (TavikCom().started != 0) platform::ProcessClose(TavikCom().started);
  TavikCom().started = h;
  return 1;
}

// Kind 1 gives -s2 for models 10, 11 and 14 and -s1 for the others; another kind gives -s0
// whatever the model. Entry A with kind 1 and model 10 becomes -o "A" -s2 -f and the quoted data
// file path. The entry must hold no quote, which the list reading sees to.
std::string TavikComSwitches(const std::string& entry, int16_t kind, int16_t model) {
  std::string s = "-o \"" + entry + "\"";
  if (kind == 1)
    s += model == 10 || model == 11 || model == 14 ? " -s2" : " -s1";
  else
    s += " -s0";
  return s + " -f \"" + TavikComFile("klovplot.plt") + "\"";
}

// The title ends at its first blank, at a zero byte or at kPlotTitleSize. Count 2, title "AB C"
// and 5 record bytes give 2 + 2 + 5 + 1 = 10 bytes: 2, 2, A, B, the records and 0.
std::vector<uint8_t> TavikComData(int16_t count, const char* title,
                                  const std::vector<uint8_t>& jobRecords) {
  size_t t = 0;
  while (t < static_cast<size_t>(kPlotTitleSize) && title[t] != 0 && title[t] != ' ') ++t;
  // The vector is filled with zeros, and its last byte is never written again: that is the closing
  // 0.
  std::vector<uint8_t> out(2 + t + jobRecords.size() + 1, 0);
  out[0] = static_cast<uint8_t>(count & 0xff);
  out[1] = static_cast<uint8_t>(t);
  for (size_t i = 0; i < t; ++i) out[2 + i] = static_cast<uint8_t>(title[i]);
  std::copy(jobRecords.begin(), jobRecords.end(), out.begin() + static_cast<long>(2 + t));
  return out;
}

int16_t TavikComRun(int16_t op, int16_t buffer, int16_t plotter, int16_t kind,
                    const int16_t* chosen) {
  switch (op) {
    case kTavikComPlotters: return PlottersFetch();
    case kTavikComStart: {
      const std::vector<std::string>& list = TavikCom().plotters;
      // Until a list has been fetched it is empty, and each plotter number is refused here.
      if (plotter < 1 || plotter > static_cast<int16_t>(list.size())) return 1;
      const std::string args =
          TavikComSwitches(list[static_cast<size_t>(plotter - 1)], kind, PlotterModel());
      return TavikComStart(args) == 1 ? 0 : 1;
    }
    case kTavikComWrite:
    case kTavikComReplay: return DataWrite(op, buffer, chosen);
    default: return 1;
  }
}

void TavikComReset() {
  // The handle is closed before the state is replaced, as the new state no longer knows it. The
  // waits go back to their defaults too.
  if (TavikCom().started != 0) platform::ProcessClose(TavikCom().started);
  TavikCom() = TavikComState{};
}

}  // namespace plot
