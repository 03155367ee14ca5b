// Size tables and their form; see the header.
#include "files/size_settings.h"

#include <cstring>
#include <string>

#include "files/device_settings.h"
#include "files/pattern_info.h"
#include "files/settings_services.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/files/par_file.h"
#include "store/files/work_file.h"

namespace files {

namespace {

namespace ui = platform::ui;

constexpr char kCodes[] = "123456789ABCDEFGHIJKLMNOPQRSTU";
constexpr int kLineWidth = 42;

struct SizeState {
  SizeCodeTable table;
  int16_t number = 1;
  int16_t windowFirst = 41;
};
SizeState g_size;

void PathOf(const char* name, char* path) {
  store::PathBuild(name, DataFolder().c_str(), ".par", path);
}

int16_t CurrentFileIo(int16_t mode) {
  char path[store::kPathMax] = {};
  PathOf("$$size", path);
  return store::ParFileReadWrite(mode, path, nullptr, 0, nullptr, 0, 0, &g_size.number, 1);
}

int16_t TableFileIo(int16_t mode) {
  char name[] = "$$size0";
  name[6] = SizeTableCode(g_size.number);
  if (name[6] == 0) return 1;
  char path[store::kPathMax] = {};
  PathOf(name, path);
  return store::ParFileReadWrite(mode, path, nullptr, 0, &g_size.table,
                                 static_cast<int16_t>(sizeof(SizeCodeTable)), 1, nullptr, 0);
}

void Defaults() {
  SizeCodeTable& t = g_size.table;
  t.first = 1;
  t.last = kSizeCount;
  t.groupWidth = 0;
  std::memset(t.names, ' ', sizeof t.names);
  std::memset(t.codes, ' ', sizeof t.codes);
}

int16_t GradingSize() {
  const SettingsServices& s = SettingsServicesGet();
  return s.gradingSize != nullptr ? s.gradingSize() : 1;
}

// Reads the current table: false (defaults applied) when it cannot be read.
bool TableLoad() {
  if (TableFileIo(1) != 0) {
    Defaults();
    g_size.windowFirst = 41;
    return false;
  }
  SizeCodeTable& t = g_size.table;
  if (t.first < 1) t.first = 1;
  if (t.last > kSizeCount) t.last = kSizeCount;
  g_size.windowFirst = static_cast<int16_t>(GradingSize() - 2);
  return true;
}

std::string Line(const char (&lines)[2][kLineWidth + 1], int n) {
  return std::string(lines[n], strnlen(lines[n], kLineWidth));
}

int KeyBox(const char* key, unsigned flags) {
  char lines[2][kLineWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, key, &lines[0][0], kLineWidth + 1, 2);
  return ui::MessageBoxShow(ui::ActiveWindowGet(), Line(lines, 0), Line(lines, 1), flags);
}

// The message key that refuses the table's numbers, or nullptr.
const char* Refusal(const SizeCodeTable& t) {
  if (t.first < 1 || t.first > kSizeCount || t.last < 1 || t.last > kSizeCount) return "upsize11";
  if (t.last < t.first) return "upsize12";
  if (t.groupWidth < 0 || t.groupWidth > t.last - t.first + 1) return "upsize13";
  return nullptr;
}

void VariablePanel(int16_t code) {
  const SettingsServices& s = SettingsServicesGet();
  if (s.variablePanel != nullptr) s.variablePanel(code);
}

// The load loop with the form. Returns when the command is over.
// Back to the table before the question; a first start had none (an empty
// range), so it keeps the defaults: without a range no size could be used.
void Restore(const SizeCodeTable& saved, int16_t savedNumber) {
  g_size.number = savedNumber;
  if (saved.first >= 1 && saved.last >= saved.first) {
    g_size.table = saved;
  } else {
    Defaults();
  }
}

void LoadAndAsk(int16_t mode, const SizeCodeTable& saved, int16_t savedNumber) {
  const SettingsServices& services = SettingsServicesGet();
  bool hidden = false;
  for (;;) {
    if (TableLoad() && mode == 0) return;
    for (;;) {
      if (services.sizeForm == nullptr) {
        // No form can be shown: as when cancelled.
        Restore(saved, savedNumber);
        return;
      }
      if (!hidden) {
        VariablePanel(11);
        hidden = true;
      }
      const SizeFormAnswer answer = services.sizeForm(&g_size.table, g_size.number);
      // Cancel, the right button, Escape or a function key.
      if ((answer.panel == kSizeFormButtons && answer.item == 2) || answer.panel == 0) {
        Restore(saved, savedNumber);
        VariablePanel(13);
        return;
      }
      if (answer.item <= 0 || answer.panel == kSizeFormFields) continue;
      if (const char* key = Refusal(g_size.table)) {
        KeyBox(key, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        continue;
      }
      if (answer.panel == kSizeFormTables) {
        if (answer.item >= 1 && answer.item <= kSizeTableCount) g_size.number = answer.item;
        break;  // the chosen table is read; the edits of the shown one go
      }
      TableFileIo(2);
      CurrentFileIo(2);
      store::WorkFileModifiedFlag(1);
      VariablePanel(13);
      return;
    }
  }
}

}  // namespace

SizeCodeTable& SizeCodeTableCurrent() { return g_size.table; }
int16_t SizeTableNumber() { return g_size.number; }
int16_t& SizeWindowFirst() { return g_size.windowFirst; }

char SizeTableCode(int table) {
  return table >= 1 && table <= kSizeTableCount ? kCodes[table - 1] : char{0};
}

int16_t SizeSettingsRun(int16_t mode, int16_t table) {
  if (mode < 0 || mode > 2) return 0;
  const SizeCodeTable saved = g_size.table;
  const int16_t savedNumber = g_size.number;
  bool ask = true;
  if (mode == 0 || mode == 1) {
    if (CurrentFileIo(1) != 0) {
      g_size.number = 1;
      CurrentFileIo(2);
    } else if (g_size.number < 1 || g_size.number > kSizeTableCount) {
      g_size.number = 1;
    }
  } else if (table == g_size.number) {
    ask = false;
  } else if (table >= 1 && table <= kSizeTableCount) {
    g_size.number = table;
    if (TableLoad()) {
      CurrentFileIo(2);
      ask = false;
    }
  } else {
    // No table or a number that names none (a damaged file): asked.
    if (KeyBox("upsize8", ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) == ui::IDOK)
      g_size.number = 1;
    else
      ask = false;
  }
  if (ask) LoadAndAsk(mode, saved, savedNumber);
  // The pattern records the table it is worked in when it is saved.
  PatternInfo().sizeTableNumber = g_size.number;
  const SettingsServices& services = SettingsServicesGet();
  if (services.sizeTableApplied != nullptr) services.sizeTableApplied();
  return 0;
}

int16_t SizeTableReplace(int16_t table, const SizeCodeTable& content) {
  if (table < 1 || table > kSizeTableCount) return 1;
  g_size.number = table;
  g_size.table = content;
  const int16_t written = TableFileIo(2) == 0 && CurrentFileIo(2) == 0 ? 0 : 1;
  PatternInfo().sizeTableNumber = g_size.number;
  const SettingsServices& services = SettingsServicesGet();
  if (services.sizeTableApplied != nullptr) services.sizeTableApplied();
  return written;
}

void SizeSettingsReset() { g_size = SizeState{}; }

}  // namespace files
