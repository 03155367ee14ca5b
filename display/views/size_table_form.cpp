// The size-table form; see the header.
#include "display/views/size_table_form.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "messages/message_text.h"
#include "store/values/value_lists.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels_reset_modes.h"

namespace display {

namespace {

// These numbers identify the panels. The same one is passed when an item is added, when its panel
// is defined, when its values are fetched and when the answer is matched, so a changed number must
// stay distinct from the others.
constexpr int16_t kTables = files::kSizeFormTables;
constexpr int16_t kNames = 2;
constexpr int16_t kCodes = 3;
constexpr int16_t kNumbers = 4;
constexpr int16_t kButtons = files::kSizeFormButtons;
constexpr int16_t kLabels = 6;
constexpr int kLineWidth = 42;
constexpr int kRowsPerBlock = 20;

// Rows lie 43 bytes apart in the flat buffer, so row 2 starts at byte 86. strnlen stops after 42
// characters, which bounds a row that has no terminating zero.
std::string Line(const char* lines, int n) {
  const char* at = lines + n * (kLineWidth + 1);
  return std::string(at, strnlen(at, kLineWidth));
}

void Label(int16_t row, int16_t column, const std::string& text) {
  PanelLayoutSet(row, column, 0, 0, 0, 7);
  PanelItemAdd(kItemAddNew, kLabels, 0, 0, 0, static_cast<int16_t>(text.size()), text.c_str(),
               static_cast<int16_t>(text.size()));
}

void Build(const files::SizeCodeTable& t, int16_t tableNumber) {
  char lines[10][kLineWidth + 1] = {};
  auto get = [&](const char* key) {
    // One buffer serves every key, so it is wiped first: a row the next message does not fill then
    // reads as empty instead of showing the former key's text. Line returns a copy, which is why
    // the title and heading outlive later calls.
    std::memset(lines, 0, sizeof lines);
    messages::MessageLinesGet(messages::kCategoryFiles, key, &lines[0][0], kLineWidth + 1, 10);
  };
  PanelsReset(kPanelsNewDialog);
  get("upsize1");
  const std::string title = Line(&lines[0][0], 0);
  PanelPlace(1, 20, 0, 1020, 660, title.c_str(), static_cast<int16_t>(title.size()), 0, 0);

  // The 30 tables, three rows of ten.
  const char* rowKeys[3] = {"upsize2", "upsize9", "upsize10"};
  for (int16_t row = 0; row < 3; ++row) {
    get(rowKeys[row]);
    PanelLayoutSet(static_cast<int16_t>(row + 1), 20, -6, 1, 15, 7);
    for (int k = 0; k < 10; ++k) {
      const std::string text = Line(&lines[0][0], k);
      PanelItemAdd(kItemAddNew, kTables, 0, 0, 0, 5, text.c_str(),
                   static_cast<int16_t>(text.size()));
    }
  }
  PanelChoicesDefine(kTables, kPanelButton, -1, 0, nullptr, &tableNumber);

  // Labels first, all of them: a panel's items are appended one after the
  // other, so no other panel's items may come between.
  const char* numberKeys[3] = {"upsize3", "upsize4", "upsize5"};
  for (int16_t k = 0; k < 3; ++k) {
    get(numberKeys[k]);
    // The three captions land on rows 5, 7 and 9.
    Label(static_cast<int16_t>(5 + 2 * k), 72, Line(&lines[0][0], 0));
  }
  get("upsize6");
  const std::string heading = Line(&lines[0][0], 0);
  for (int16_t block = 0; block < 5; ++block) {
    const auto column = static_cast<int16_t>(2 + 14 * block);
    Label(4, column, heading);
    for (int16_t r = 0; r < kRowsPerBlock; ++r) {
      char number[8] = {};
      // Sizes are counted from 1 down each block: block 2, row 0 gives 2 * 20 + 0 + 1 = 41.
      std::snprintf(number, sizeof number, "%3d", block * kRowsPerBlock + r + 1);
      Label(static_cast<int16_t>(5 + r), column, number);
    }
  }
  PanelChoicesDefine(kLabels, kPanelStatic, -1, 0, nullptr, nullptr);

  // The range and the group width.
  const float numbers[3] = {static_cast<float>(t.first), static_cast<float>(t.last),
                            static_cast<float>(t.groupWidth)};
  PanelLayoutSet(6, 74, 2, 1, 15, 7);
  PanelNumbersDefine(kNumbers, 3, 6, numbers);

  // The names, then the codes, of the 100 sizes in five blocks of twenty rows.
  for (int16_t block = 0; block < 5; ++block) {
    // Blocks start 14 columns apart. Within one, the number starts at offset 0, the name at 4 and
    // the code at 10, so block 1 has them at columns 16, 20 and 26.
    PanelLayoutSet(5, static_cast<int16_t>(2 + 14 * block + 4), 1, 1, 15, 7);
    // The order of adding is the order of the table, index block * 20 + r. SizeTableFormRun copies
    // the values back as one flat array and relies on it.
    for (int r = 0; r < kRowsPerBlock; ++r)
      PanelItemAdd(kItemAddNew, kNames, 0, 0, 0, 6, t.names[block * kRowsPerBlock + r], 6);
  }
  for (int16_t block = 0; block < 5; ++block) {
    PanelLayoutSet(5, static_cast<int16_t>(2 + 14 * block + 10), 1, 1, 15, 7);
    for (int r = 0; r < kRowsPerBlock; ++r)
      PanelItemAdd(kItemAddNew, kCodes, 0, 0, 0, 4, t.codes[block * kRowsPerBlock + r], 4);
  }
  PanelTextsDefine(kNames, -1, 6, nullptr);
  PanelTextsDefine(kCodes, -1, 4, nullptr);

  get("upsize7");
  PanelLayoutSet(23, 72, -7, 1, 15, 7);
  for (int k = 0; k < 2; ++k) {
    const std::string text = Line(&lines[0][0], k);
    PanelItemAdd(kItemAddNew, kButtons, 0, 0, 0, 6, text.c_str(),
                 static_cast<int16_t>(text.size()));
  }
  int16_t none = 0;
  PanelChoicesDefine(kButtons, kPanelButton, -1, 0, nullptr, &none);
}

// Rounds halves away from zero, so 12.5 gives 13. NaN, infinity and values outside the int16_t
// range give -1, tested before the conversion because the cast could not represent them.
int16_t Rounded(float v) {
  if (!std::isfinite(v) || v < -32768.0f || v > 32767.0f) return -1;
  return static_cast<int16_t>(std::lround(v));
}

}  // namespace

files::SizeFormAnswer SizeTableFormRun(files::SizeCodeTable* table, int16_t tableNumber) {
  files::SizeFormAnswer answer;
  for (;;) {
    // Build starts with a panel reset, so each turn of the loop sets the whole form up again from
    // the table.
    Build(*table, tableNumber);
    int16_t panel = 0, item = 0;
    if (!PanelsWaitAnswer(&panel, &item)) continue;  // a view command over the form was carried out
    // The values go into local buffers first, so a failed or incomplete fetch leaves that part of
    // the table as it was.
    char names[files::kSizeCount * 6] = {};
    char codes[files::kSizeCount * 4] = {};
    float numbers[3] = {};
    int16_t count = 0, changed = 0;
    // Names and codes are fixed-width fields, 6 and 4 bytes a size, copied as a block without
    // terminators. The count must be exactly kSizeCount, or the entries would not line up with the
    // sizes.
    if (PanelValuesGet(kNames, names, &count, &changed) == 0 && count == files::kSizeCount)
      std::memcpy(table->names, names, sizeof names);
    if (PanelValuesGet(kCodes, codes, &count, &changed) == 0 && count == files::kSizeCount)
      std::memcpy(table->codes, codes, sizeof codes);
    if (PanelValuesGet(kNumbers, numbers, &count, &changed) == 0 && count == 3) {
      table->first = Rounded(numbers[0]);
      table->last = Rounded(numbers[1]);
      table->groupWidth = Rounded(numbers[2]);
    }
    if (panel == kTables || panel == kButtons) {
      // The two choice panels are reported under their own numbers. Names, codes, numbers and a
      // negative panel are merged into kSizeFormFields; another panel leaves the answer's initial
      // value.
      answer.panel = panel;
    } else if (panel == kNames || panel == kCodes || panel == kNumbers || panel < 0) {
      answer.panel = files::kSizeFormFields;
    }
    answer.item = item;
    return answer;
  }
}

}  // namespace display
