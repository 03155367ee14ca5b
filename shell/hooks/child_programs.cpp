// The pointer's axis lock while Shift is held in a point step, the one-key
// questions of the prompt line, the menu path written into a recorded macro,
// and child programs started from an argument vector (never through a shell,
// so no text of a setting or file name can become a command).
#include "shell/hooks/child_programs.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/input/input_wait.h"
#include "display/value_codes.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_pane.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/window.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/input/input_state.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr int kPathSlots = 3;
constexpr int kPathSlotSize = 32;
constexpr int kMacroLineMax = 80;

struct ChildState {
  int16_t anchor[2] = {};
  char path[kPathSlots][kPathSlotSize + 1] = {};
  int pathDepth = 0;
  char lastText[kMacroLineMax + 1] = {};
};
ChildState child;

bool ShiftHeld() { return KeyStateGet(2) == 1; }

// Walks the menu tree from record `head` depth first for the pending
// command's triple, keeping the keys of the way in the path slots. The walk
// is bounded by the table's size so that a cyclic link cannot hold it.
bool TreeFind(int16_t head, const CommandTableRecord& wanted) {
  int16_t resume[kPathSlots] = {};
  int level = 1;
  int16_t n = head;
  const int32_t limit = CommandTableRecordCount() + kPathSlots;
  for (int32_t steps = 0; steps < limit; ++steps) {
    if (n <= 0) {
      if (level == 1) return false;
      --level;
      n = resume[level - 1];
      continue;
    }
    CommandTableRecord record;
    if (CommandRecordRead(n, record) != 0) return false;
    char trimmed[kCommandKeyMax + 1];
    CommandKeyTrim(record.key, trimmed);
    std::memcpy(child.path[level - 1], trimmed, kPathSlotSize);
    child.path[level - 1][kPathSlotSize] = 0;
    if (record.page == kSubmenuPage && level < kPathSlots) {
      resume[level - 1] = record.next;
      ++level;
      n = static_cast<int16_t>(n + 1);
      continue;
    }
    if (record.page != kSubmenuPage && record.page == wanted.page && record.group == wanted.group &&
        record.item == wanted.item) {
      child.pathDepth = level;
      return true;
    }
    n = record.next;
  }
  return false;
}

// True when the first path slot equals the first line of the message,
// each compared up to its first blank.
bool FirstSlotIs(const char* key) {
  char line[21] = {};
  MessageLinesGet(kCategoryGeneral, key, line, 20, 1);
  const size_t a = std::strcspn(child.path[0], " ");
  const size_t b = std::strcspn(line, " ");
  return a == b && std::strncmp(child.path[0], line, a) == 0;
}

void AppendText(std::string& out, const char* text, size_t n) {
  out.append(text, std::min(n, std::strlen(text)));
}

}  // namespace

void AxisLockPoint(const int16_t anchor[2], int16_t point[2]) {
  const double dx = point[0] - anchor[0];
  const double dy = point[1] - anchor[1];
  if (std::fabs(dx) > 0.001) {
    const double r = std::fabs(dy) / std::fabs(dx);
    if (r < 0.47) {
      point[1] = anchor[1];
    } else if (r > 2.14) {
      point[0] = anchor[0];
    } else {
      const int16_t step = static_cast<int16_t>(std::fabs(dx));
      point[1] = static_cast<int16_t>(dy > 0 ? anchor[1] + step : anchor[1] - step);
    }
  } else {
    point[0] = anchor[0];
  }
}

int16_t CursorAxisSnap(int16_t mode, int16_t point[2]) {
  // A point on a shown size bar belongs to the bar: no anchor, no lock.
  if (Environment().sizeBarShown == 1 && SizeBarHit(point) != 0) return 1;
  if (mode == 0) {
    child.anchor[0] = point[0];
    child.anchor[1] = point[1];
    return 0;
  }
  if (mode != 1 || !ShiftHeld() || InputStepKind() != 2) return 1;
  const int16_t before[2] = {point[0], point[1]};
  AxisLockPoint(child.anchor, point);
  const ui::Hwnd window = MainWindowHandle();
  if (window && (point[0] != before[0] || point[1] != before[1]))
    ui::CursorPosSet(ui::ClientToScreen(window, ui::Point{point[0], point[1]}));
  return 0;
}

void CursorAnchorGet(int16_t point[2]) {
  point[0] = child.anchor[0];
  point[1] = child.anchor[1];
}

int16_t PromptKeyChoose(const char* question, const char* keys, int16_t count, int16_t* answer) {
  *answer = 0;
  const char* colon = static_cast<const char*>(std::memchr(question, ':', strnlen(question, 80)));
  if (!colon) {
    PromptLineShow(kPromptReset);
    return 0;
  }
  for (;;) {
    PromptLineShow(kPromptReset);
    PromptLineShow(kPromptAppend, question, static_cast<int16_t>(colon - question + 1), 7);
    int16_t screen[2] = {0, 0};
    int16_t view = 0, kind = 0, code = 0;
    char ch = 0;
    display::CaretLineInputRun(3, 3, screen, nullptr, &view, &ch, &kind, &code);
    if (!ui::WindowExists(MainWindowHandle())) {
      *answer = 99;
      return 99;
    }
    store::ValueHandle value;
    if (display::InputEventToValue(kind, code, 0, value) == 1) {
      display::ValueCommandCode(2, value);
      *answer = 99;
      return 99;
    }
    char c = 0;
    if (kind == display::kInputMouse)
      c = code == 1 ? '#' : '!';
    else if (kind == display::kInputChar && (code == 1 || code == 2))
      c = '&';
    else if (kind == display::kInputChar && code == 0)
      c = ch;
    else
      continue;
    for (int i = 0; i < count; ++i) {
      if (keys[i] == c) {
        *answer = static_cast<int16_t>(i + 1);
        PromptLineShow(kPromptReset);
        return 0;
      }
    }
  }
}

void MacroTypedNameRecord(const char* name, int16_t length) {
  const CommandTableRecord& chosen = PendingCommand().record;
  if (length <= 0 || !macros::MacroCommandRecorded(chosen.page, chosen.group, chosen.item)) return;
  macros::MacroCommandLineStart();
  macros::MacroLineEdit(macros::kEditInsert, name, length);
  macros::MacroLineEdit(macros::kEditInsert, " ", 1);
  macros::MacroPaneRedraw();
}

int16_t MacroMenuPathRecord(int16_t mode, const char* text) {
  if (mode == 2) {
    std::memset(child.path, 0, sizeof child.path);
    if (text) std::strncpy(child.path[0], text, kPathSlotSize);
    child.pathDepth = 1;
  }
  if (mode == 0) {
    const CommandTableRecord& wanted = PendingCommand().record;
    // Quitting and the commands that run the macro facility itself are not
    // part of the drafting a macro repeats.
    if (!macros::MacroCommandRecorded(wanted.page, wanted.group, wanted.item)) return 0;
    static const int16_t kChains[3] = {kChainMenuBar, kChainKeys, kChainTypedNames};
    mode = 4;
    for (int t = 0; t < 3; ++t) {
      if (TreeFind(CommandTableHead(kChains[t]), wanted)) {
        mode = static_cast<int16_t>(t + 1);
        break;
      }
    }
  }
  std::string line;
  if (mode == 1) {
    if (child.pathDepth == 0 || child.path[0][0] == 0) return 1;
    if (FirstSlotIs("qmenu2") || FirstSlotIs("qmenu3")) return 1;
    line = "{";
    for (int i = 0; i < child.pathDepth; ++i) {
      if (i > 0) line += ",";
      AppendText(line, child.path[i], kPathSlotSize);
    }
    line += "} ";
  } else if (mode == 2) {
    line = "[";
    AppendText(line, child.path[0], std::strcspn(child.path[0], " "));
    line += "] ";
  } else {
    AppendText(line, child.path[0], std::min<size_t>(10, std::strcspn(child.path[0], " ")));
  }
  if (line.size() > static_cast<size_t>(kMacroLineMax)) line.resize(kMacroLineMax);
  std::memcpy(child.lastText, line.data(), line.size());
  child.lastText[line.size()] = 0;
  // A command chosen (not a level of its menu path) starts a line of its own.
  if (mode != 1) macros::MacroCommandLineStart();
  macros::MacroLineEdit(macros::kEditInsert, line.data(), static_cast<int16_t>(line.size()));
  macros::MacroPaneRedraw();
  return 0;
}

const char* MenuPathSlot(int i) { return i >= 0 && i < kPathSlots ? child.path[i] : ""; }
const char* MenuPathLastText() { return child.lastText; }

int16_t ProcessRunWait(int16_t wait, const char* commandLine, const char* folder) {
  if (!commandLine) return 1;
  const std::vector<std::string> argv = platform::CommandLineSplit(commandLine);
  if (argv.empty()) return 1;
  const std::string where = folder && folder[0] ? platform::NativePath(folder) : std::string();
  platform::ProcessHandle handle = 0;
  if (platform::ProcessStart(argv, where, &handle) != 0) return 1;
  if (wait == 1) platform::ProcessWait(handle, -1, nullptr);
  platform::ProcessClose(handle);
  return 0;
}

void ChildProgramsReset() { child = ChildState{}; }

}  // namespace shell
