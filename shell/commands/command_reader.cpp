// The command reader: waits for the next command at the prompt, turns menu
// ids, keys, typed names and macro menu paths into the pending command, and
// shows the chosen name on the prompt line.
//
// Calls up: store/values/value_lists.h (command codes of view keys and the wheel),
// macros/variables/pattern_variables.h (macro mode and run state).
#include "shell/commands/command_reader.h"

#include <cctype>
#include <cstring>

#include "display/value_codes.h"
#include "editing/transform/part_move.h"
#include "macros/variables/pattern_variables.h"
#include "platform/ui/window.h"
#include "shell/hooks/child_programs.h"
#include "shell/commands/command_state.h"
#include "shell/screens/element_info.h"
#include "shell/environment.h"
#include "shell/input/input_step.h"
#include "shell/commands/menus.h"
#include "shell/input/prompt_line.h"
#include "shell/input/input_state.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"
#include "display/input/entry_box_modes.h"

namespace shell {

namespace {

struct ReaderState {
  PendingCommandRecord pending;
  ReaderLineText line;
  int16_t lastCommandId = 0;
  int16_t capturedId = 0;
  int16_t clickX = -1;
  int16_t clickY = -1;
  int16_t levelCount = 0;
  int16_t menuLevel = 1;
};
ReaderState reader;

bool MacroOn() { return macros::MacroState().mode == 1; }
bool MacroRecording() { return MacroOn() && macros::MacroState().runState == 0; }
bool MacroPlaying() { return MacroOn() && macros::MacroState().runState > 0; }

// How a name is looked up: a typed name by its first 12 bytes with capitals
// folded to lower case; the last name of a macro's menu path as the
// recorder wrote it, the menu entry's whole label.
enum class NameForm { Typed, MenuPath };

int16_t NameLookup(int16_t chain, int16_t startRecord, const char* line, int16_t length,
                   NameForm form = NameForm::Typed) {
  char name[kCommandKeyMax + 1] = {};
  const int most = form == NameForm::Typed ? kTypedNameMax : kCommandKeyMax;
  const int n = length < most ? length : most;
  for (int i = 0; i < n; ++i) {
    char c = line[i];
    if (form == NameForm::Typed && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    name[i] = c;
  }
  int16_t nameLength = static_cast<int16_t>(n);
  int16_t found = 0;
  int16_t level = 0;
  uint8_t record[kCommandRecordSize];
  CommandTableAccess(chain, startRecord, name, &nameLength, 0, record, reader.pending.lines, &found,
                     &level);
  if (found > 0) CommandRecordDecode(record, reader.pending.record);
  return found;
}

}  // namespace

const PendingCommandRecord& PendingCommand() { return reader.pending; }
const ReaderLineText& ReaderLine() { return reader.line; }

void ReaderLineSet(const char* text, int length) {
  if (length < 0 || !text) length = 0;
  if (length > kReaderLineMax) length = kReaderLineMax;
  std::memcpy(reader.line.text, text ? text : "", static_cast<size_t>(length));
  reader.line.text[length] = 0;
  reader.line.length = static_cast<int16_t>(length);
}

int16_t LastCommandId() { return reader.lastCommandId; }
void LastCommandIdSet(int16_t id) { reader.lastCommandId = id; }
int16_t CapturedMenuId() { return reader.capturedId; }
void CapturedMenuIdSet(int16_t id) { reader.capturedId = id; }
int16_t CurrentMenuLevel() { return reader.menuLevel; }
int16_t ReaderLevelCount() { return reader.levelCount; }
void ReaderClickPositionSet(int16_t x, int16_t y) {
  reader.clickX = x;
  reader.clickY = y;
}
void ReaderClickPosition(int16_t* x, int16_t* y) {
  *x = reader.clickX;
  *y = reader.clickY;
}

int16_t CommandReaderState(int16_t mode, int16_t value) {
  if (mode == 0) {
    reader.levelCount = 0;
    reader.menuLevel = 1;
    reader.clickX = -1;
    reader.clickY = -1;
    return 0;
  }
  if (mode == 5) {
    reader.menuLevel = value;
    return 0;
  }
  return 1;
}

int16_t CommandShortcutMatch(char* line, int16_t* length, int16_t* recordOut) {
  *recordOut = 0;
  if (!MacroPlaying() || *length < 3 || line[0] != '{') return 0;
  char names[3][kMenuPathNameMax + 1] = {};
  int count = 0;
  int at = 0;
  for (int i = 1; i < *length && line[i] != '}'; ++i) {
    if (line[i] == ',') {
      if (++count >= 3) return 0;  // deeper than the menus go
      at = 0;
      continue;
    }
    if (at < kMenuPathNameMax) names[count][at++] = line[i];
  }
  ++count;
  int16_t start = 1;
  for (int i = 0; i < count - 1; ++i) {
    int16_t nameLength = static_cast<int16_t>(std::strlen(names[i]));
    int16_t found = 0;
    CommandTableAccess(2, start, names[i], &nameLength, 0, nullptr, nullptr, &found, nullptr);
    if (found <= 0) return 0;
    start = static_cast<int16_t>(found + 1);
  }
  const int16_t lastLength = static_cast<int16_t>(std::strlen(names[count - 1]));
  const int16_t keep = lastLength < kReaderLineMax ? lastLength : kReaderLineMax;
  std::memcpy(line, names[count - 1], static_cast<size_t>(keep));
  line[keep] = 0;
  *length = keep;
  *recordOut = start;
  return 0;
}

int16_t CommandAnalyse(int16_t k, int16_t chain, int16_t ordinal, char* line, int16_t* length,
                       int16_t* recordOut, float* number, int16_t* result, int16_t* level) {
  *result = 0;
  int16_t found = 0;
  int16_t foundLevel = 0;
  bool fromClick = false;
  char shown[kCommandKeyMax + 1] = {};
  int16_t shownLength = 0;

  if (k >= 30000 && k <= 30300) {
    reader.pending = PendingCommandRecord{};
    reader.pending.record.page = 11;
    reader.pending.record.group = 1;
    reader.pending.record.item = static_cast<int16_t>(k % 1000);
    *result = k;
    found = static_cast<int16_t>(k % 1000);
    const char* text = MessageTextGet(kCategoryGeneral, "qcmanl1");
    shownLength = static_cast<int16_t>(std::strlen(text) < kCommandKeyMax ? std::strlen(text)
                                                                          : kCommandKeyMax);
    std::memcpy(shown, text, static_cast<size_t>(shownLength));
  } else if (k >= 10000 && k <= 29999) {
    uint8_t record[kCommandRecordSize];
    CommandTableAccess(k, static_cast<int16_t>(k % 10000), shown, &shownLength, 0, record,
                       reader.pending.lines, &found, &foundLevel);
    if (found > 0) {
      CommandRecordDecode(record, reader.pending.record);
      *result = k;
      if (MacroRecording() && MacroMenuPathRecord(0) == 1) return 0;
    }
  } else if (k == kReaderMouse) {
    fromClick = true;
    int16_t start = 0;
    CommandShortcutMatch(line, length, &start);
    if (start > 0) {
      found = NameLookup(2, start, line, *length, NameForm::MenuPath);
      if (found > 0) {
        *result = 2;
        CommandRecordRead(found, reader.pending.record);
        foundLevel = reader.pending.record.level;
        shownLength = *length;
        std::memcpy(shown, line, static_cast<size_t>(shownLength));
      }
    }
    // A plain click at the prompt (element information, plot-layout
    // moves) belongs to the information and plot commands; nothing is
    // chosen here.
  } else if (k == kReaderKey) {
    uint8_t record[kCommandRecordSize];
    CommandTableAccess(kChainKeys, 0, shown, &shownLength, ordinal, record, reader.pending.lines,
                       &found, &foundLevel);
    if (found > 0) {
      CommandRecordDecode(record, reader.pending.record);
      *result = 1;
      if (shownLength > kCommandKeyMax) shownLength = kCommandKeyMax;
      if (MacroRecording()) MacroMenuPathRecord(2, shown);
    }
  } else if (*length > 0) {
    if (MacroOn() && line[0] == ';') return 0;  // a comment line of a macro
    float point[2] = {0.0f, 0.0f};
    int16_t kind = 1;
    TypedCoordParse(line, *length, point, number, &kind);
    if (kind == 3) {
      *result = 3;
    } else {
      found = NameLookup(chain, 0, line, *length);
      if (found > 0) {
        *result = 1;
        shownLength = *length < kCommandKeyMax ? *length : kCommandKeyMax;
        std::memcpy(shown, line, static_cast<size_t>(shownLength));
        foundLevel = reader.pending.record.level;
        if (MacroRecording()) MacroTypedNameRecord(line, *length);
      }
    }
  }

  reader.pending.recordNumber = found;
  if (recordOut) *recordOut = found;
  if (level) *level = foundLevel;
  if (found > 0) {
    if (fromClick)
      PromptLineShow(kPromptReset);
    else
      PromptLineShow(-2, nullptr, 0, 3);
    PromptLineShow(kPromptKeepLength, nullptr, 0, 1);
    PromptLineShow(kPromptAppend, "[", 1, 3);
    PromptLineShow(kPromptAppend, shown, shownLength, 3);
    PromptLineShow(kPromptAppend, "] ", 2, 3);
    if (InputStepKind() == -1 && k < 30000)
      reader.lastCommandId = static_cast<int16_t>(found + 10000);
  }
  if (InputStepKind() == -1) InputStepKindSet(0);
  return 0;
}

int16_t CommandReadNext(int16_t mode) {
  if (mode == 0) {
    PromptLineShow(kPromptReset);
    reader.pending.recordNumber = 0;
    return 0;
  }
  bool fromCaptured = mode == 2;
  // An information line stays on the prompt line until the next input.
  bool infoShown = false;
  // Bounded so that a script or macro that never chooses a command cannot
  // keep the reader here for ever; each pass waits for a real input.
  for (;;) {
    if (!infoShown) PromptLineShow(kPromptReset);
    infoShown = false;
    int16_t eventKind = 0;
    int16_t button = 0;
    int16_t code = 0;
    int16_t x = 0, y = 0;
    if (fromCaptured) {
      eventKind = reader.capturedId != 0 ? reader.capturedId : 1;
      fromCaptured = false;
    } else {
      InputStepKindSet(-1);
      EntryBoxRun(display::kEntryBoxCloseInput);
      char typed[kReaderLineMax + 1] = {};
      int16_t typedLength = 0;
      PromptLineInput(3, &x, &y, &code, typed, &typedLength, &eventKind, &button);
      // Whatever comes next, the element an information click marked is
      // marked no longer.
      ElementInfoMarkClear();
      ReaderLineSet(typed, typedLength);
      if (eventKind == -2) return 0;  // the window is gone: nothing more to read
      store::ValueHandle value;
      if (display::InputEventToValue(eventKind, code, 0, value) == 1) {
        display::ValueCommandCode(2, value);
        InputStepKindSet(-1);
        continue;
      }
      PromptLineShow(kPromptReset);
      if (eventKind == kReaderCancel || (eventKind == kReaderLineEnded && button == 2)) {
        CommandReaderState(0);
        continue;
      }
      if (eventKind == kReaderMouse && button == 2) {
        if (Environment().panelMouseSwitch != 1)  // popup mode 1 opened popup 1 instead
          MenuBarBuild(1);
        continue;
      }
    }
    int16_t record = 0, result = 0, level = 0;
    float number = 0.0f;
    CommandAnalyse(eventKind, kChainTypedNames, code, reader.line.text, &reader.line.length,
                   &record, &number, &result, &level);
    if (result != 3) CurrentNumberValueSet(store::ValueEmpty());
    if (result == 2) {
      if (reader.pending.record.page == kSubmenuPage) {
        ++reader.levelCount;
        continue;
      }
      if (MacroRecording() && reader.levelCount > 0 && MacroMenuPathRecord(1) == 1) return 0;
    } else if (result == 3) {
      CurrentNumberValueSet(store::ValueNumberMake(number));
      continue;
    } else if (result == 0) {
      // A plain click on the drawing with no name typed tells what lies
      // under the mouse (Ctrl and Shift clicks belong to the pick modes).
      if (eventKind == kReaderMouse && button == 1 && reader.line.length == 0 &&
          !platform::ui::KeyIsDown(platform::ui::VK_CONTROL) &&
          !platform::ui::KeyIsDown(platform::ui::VK_SHIFT)) {
        infoShown = ElementInfoAtCursor(x, y) == 0;
        continue;
      }
      // A Ctrl or Shift click on a part of the layout copies or moves it.
      if (eventKind == kReaderMouse && button == 1 && reader.line.length == 0 &&
          CommandNestingDepth() == 0) {
        const bool ctrl = platform::ui::KeyIsDown(platform::ui::VK_CONTROL);
        if ((ctrl || platform::ui::KeyIsDown(platform::ui::VK_SHIFT)) &&
            editing::PartMoveRun(ctrl ? 1 : 0, x, y) == 0)
          continue;
      }
      if (!MacroPlaying())
        store::Beep(1);
      else
        PromptLineShow(-2, nullptr, 0, 3);
      continue;
    }
    break;
  }
  reader.levelCount = 1;
  return 0;
}

void CommandReaderReset() { reader = ReaderState{}; }

}  // namespace shell
