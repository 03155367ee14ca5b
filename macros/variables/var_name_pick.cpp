// The chooser of an existing variable's name, which the formula input uses
// to insert a name at its caret.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "macros/variables/var_commands.h"
#include "messages/message_text.h"

namespace macros {

namespace {

constexpr int kRowsShown = 5;
constexpr int kSlot = 80;
constexpr int16_t kItemNameFirst = 6;
constexpr int16_t kItemBack = 20, kItemOn = 21, kItemCancel = 22;

struct Entry {
  std::string label;
  char name[store::kVarNameBytes];
};

// The kind's label of the panel (line `kind` of "mvagadisp1").
std::string KindLabel(int16_t kind) {
  char lines[8][48] = {};
  const int n = messages::MessageLinesGet(messages::kCategoryViews, "mvagadisp1", lines, 48);
  if (kind < 1 || kind > n) return {};
  std::string s(lines[kind - 1], strnlen(lines[kind - 1], 3));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The variables of kinds 1 to 7: kind by kind, each in list and record order.
std::vector<Entry> Entries() {
  std::vector<Entry> entries;
  const VarListControl c = VarControl();
  for (int16_t kind = store::kVarLength; kind <= store::kVarFormula; ++kind) {
    for (int list = 1; list <= kVarLists; ++list) {
      for (int index = 1; index <= c.count[list - 1]; ++index) {
        const VarRecord r = VarGet(list, index);
        if (r.kind != kind) continue;
        Entry e;
        e.label = KindLabel(kind);
        std::memcpy(e.name, r.name, sizeof e.name);
        entries.push_back(e);
      }
    }
  }
  return entries;
}

}  // namespace

int16_t VarNamePick(char name[store::kVarNameBytes]) {
  const std::vector<Entry> entries = Entries();
  const int total = static_cast<int>(entries.size());
  // Its caller, the formula input, has hidden the variable panel already.
  int first = 0;
  int16_t result = 1;
  for (;;) {
    char texts[2 * kRowsShown * kSlot];
    std::memset(texts, ' ', sizeof texts);
    for (int r = 0; r < kRowsShown; ++r) {
      char* label = texts + r * kSlot;
      char* shown = texts + (kRowsShown + r) * kSlot;
      if (first + r >= total) continue;  // a blank row past the last variable
      const Entry& e = entries[static_cast<size_t>(first + r)];
      std::memcpy(label, e.label.data(), std::min(e.label.size(), size_t{3}));
      std::memcpy(shown, e.name, static_cast<size_t>(VarNameLength(e.name, kVarNameSignificant)));
    }
    int16_t choices[2] = {};
    const int16_t answer = display::PanelDialogRun("sys$mvpk", 0, 1, texts, 2, nullptr, 0, choices,
                                                   {2 * kRowsShown, 0, 2});
    const int row = answer >= kItemNameFirst ? answer - kItemNameFirst : answer - 1;
    if (answer >= 1 && answer < kItemNameFirst + kRowsShown) {
      if (first + row >= total) continue;
      const Entry& e = entries[static_cast<size_t>(first + row)];
      const int length = VarNameLength(e.name, kVarNameSignificant);
      std::memset(name, 0, store::kVarNameBytes);
      std::memcpy(name, e.name, static_cast<size_t>(length));
      result = 0;
      break;
    }
    if (answer == kItemBack) {
      first = std::max(0, first - kRowsShown);
    } else if (answer == kItemOn) {
      if (first + kRowsShown < total) first += kRowsShown;
    } else if (answer == kItemCancel || answer <= 0) {
      break;
    }
  }
  return result;
}

}  // namespace macros
