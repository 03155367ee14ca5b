// The file information form (see the header).
#include "files/detail_form.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/pattern_info.h"
#include "files/search_settings.h"

namespace files {

namespace {

// The form's texts lie in one flat block of 30 slots of 80 bytes. Slot 0 is the file name, 1 to 7
// the record's texts, 9 to 12 the flag names, 13 to 16 the item names and 29 the extension; the
// others stay empty.
constexpr int kSlot = 80;
constexpr int kTexts = 30;
// Three zeros mean that no entry date is known.
int16_t g_entryDate[3] = {};

struct TextField {
  char* field;
  int width;
};

// The record's texts may fill their fields without a terminator, so the length is bounded by
// width. At most 79 bytes are copied into the cleared slot, which therefore always ends in a zero.
void SlotPut(char* slot, const char* text, size_t width) {
  std::memset(slot, 0, kSlot);
  std::memcpy(slot, text, std::min<size_t>(strnlen(text, width), kSlot - 1));
}

// Two-digit years turn over after 50: 24 becomes 2024 and 87 becomes 1987, while 1998 or a
// negative year comes back unchanged.
int16_t FullYear(int16_t year) {
  if (year >= 0 && year <= 50) return static_cast<int16_t>(2000 + year);
  if (year >= 51 && year <= 99) return static_cast<int16_t>(1900 + year);
  return year;
}

}  // namespace

void DetailFormEntryDate(int16_t year, int16_t month, int16_t day) {
  g_entryDate[0] = year;
  g_entryDate[1] = month;
  g_entryDate[2] = day;
}

void PatternDetailForm(int16_t* answer, int16_t* option1, int16_t* option2, const char* name,
                       const char* extension) {
  *answer = 2;
  *option1 = 0;
  *option2 = 0;
  const FileCommandScreen& screen = FileScreen();
  if (!screen.form) return;
  SearchItemNamesRun(1);
  const SearchSettings& s = SearchSettingsCurrent();
  PatternInfoRecord& r = PatternInfo().shared;
  // The pointers lead into the shared record itself, so the same table serves to fill the slots
  // and to write them back. Entry i belongs to slot i + 1.
  const TextField fields[7] = {{r.text1, 20}, {r.text2, 30}, {r.text3, 14}, {r.text4, 3},
                               {r.text5, 2},  {r.text6, 44}, {r.text7, 54}};
  char texts[kTexts * kSlot] = {};
  SlotPut(texts, name != nullptr ? name : "", 80);
  for (int i = 0; i < 7; ++i) SlotPut(texts + (i + 1) * kSlot, fields[i].field, fields[i].width);
  for (int i = 0; i < 4; ++i) {
    SlotPut(texts + (9 + i) * kSlot, s.flagNames[i], 8);
    SlotPut(texts + (13 + i) * kSlot, s.itemNames[i], 20);
  }
  const std::string shown = [&] {
    const std::string e = extension != nullptr ? extension : "";
    if (e == ".pa1") return std::string(".pa1/.pa2");
    if (e == ".mk1") return std::string(".mk1/.mk2");
    return e;
  }();
  SlotPut(texts + 29 * kSlot, shown.c_str(), shown.size());
  // Worked on as a copy, so that falling back to today's date does not alter the kept entry date.
  int16_t date[3] = {g_entryDate[0], g_entryDate[1], g_entryDate[2]};
  if (date[0] == 0 && date[1] == 0 && date[2] == 0) {
    int16_t weekday = 0;
    DateTodayGet(&date[0], &date[1], &date[2], &weekday);
  }
  float numbers[4] = {static_cast<float>(date[0]), static_cast<float>(date[1]),
                      static_cast<float>(date[2]), static_cast<float>(r.number)};
  // Choice panels: 2 and 3 the options; 4 to 7 bits 1 to 4 of flag word 1;
  // 8 to 16 bits 1 to 9 of flag word 3; 19 the kind of file (2 ".pan").
  int16_t choices[20] = {};
  // The panel numbers count from 1 and the array from 0. With flag word 1 at 0x0A, bits 1 and 3
  // are set, so choices[3] and choices[5] become 1.
  for (int i = 0; i < 4; ++i) choices[3 + i] = static_cast<int16_t>((r.flags1 >> (i + 1)) & 1);
  for (int i = 0; i < 9; ++i) choices[7 + i] = static_cast<int16_t>((r.flags3 >> (i + 1)) & 1);
  choices[18] = static_cast<int16_t>(shown == ".pan" ? 2 : 1);
  int16_t a = 0;
  // The arrays live outside the loop, so what the form left in them is still there when a history
  // command brings it back.
  for (;;) {
    FormValues v;
    v.texts = texts;
    v.textCount = kTexts;
    v.numbers = numbers;
    v.numberCount = 4;
    v.choices = choices;
    v.choiceCount = 20;
    a = screen.form("sys$fdtl", v);
    if (a >= 11 && a <= 13) {
      // Keep the text of field 2, 3 or 8 at the top of its history list.
      const int slot = a == 11 ? 1 : a == 12 ? 2 : 7;
      // Answers 11 to 13 give history lists 2 to 4, the same lists that 21 to 23 reach through a -
      // 19.
      SearchHistoryPick(2, 2, static_cast<int16_t>(a - 9), texts + slot * kSlot);
      continue;
    }
    if (a >= 21 && a <= 23) {
      const int slot = a == 21 ? 1 : a == 22 ? 2 : 7;
      // The pick works on a copy; the slot changes only when the result is 0.
      char picked[kSlot] = {};
      std::memcpy(picked, texts + slot * kSlot, kSlot - 1);
      if (SearchHistoryPick(1, 2, static_cast<int16_t>(a - 19), picked) == 0)
        SlotPut(texts + slot * kSlot, picked, kSlot - 1);
      continue;
    }
    if (a <= 0) a = 1;  // the form left: cancelled
    // Answers above 10 that are not history commands show the form again.
    if (a >= 1 && a <= 10) break;
  }
  *answer = a;
  *option1 = choices[1] != 0 ? 1 : 0;
  *option2 = choices[2] != 0 ? 1 : 0;
  if (a != 2) return;
  char upper[16] = {};
  for (int i = 0; i < 16; ++i) {
    char c = texts[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    upper[i] = c;
  }
  // The name is padded with blanks and has no terminator, unlike the texts below, which are padded
  // with zeros.
  std::memset(r.name, ' ', sizeof r.name);
  std::memcpy(r.name, upper, strnlen(upper, sizeof r.name));
  for (int i = 0; i < 7; ++i) {
    std::memset(fields[i].field, 0, static_cast<size_t>(fields[i].width));
    const char* slot = texts + (i + 1) * kSlot;
    // A text as long as its field leaves no room for a terminator; SlotPut allows for that when
    // reading.
    std::memcpy(fields[i].field, slot, std::min<size_t>(strnlen(slot, kSlot), fields[i].width));
  }
  // Converting a float outside the target's range is undefined in C++, so such values become 0:
  // 12.9 gives 12 and 40000 gives 0. NaN fails both comparisons and gives 0 too.
  const auto shortOf = [](float f) {
    return f >= -32768.0f && f <= 32767.0f ? static_cast<int16_t>(f) : int16_t{0};
  };
  r.year = FullYear(shortOf(numbers[0]));
  r.month = shortOf(numbers[1]);
  r.day = shortOf(numbers[2]);
  r.number = shortOf(numbers[3]);
  for (int i = 0; i < 4; ++i) {
    const uint16_t bit = static_cast<uint16_t>(1u << (i + 1));
    // Only bits 1 to 4 are replaced; the word's other bits keep their values.
    r.flags1 = static_cast<uint16_t>(choices[3 + i] != 0 ? (r.flags1 | bit) : (r.flags1 & ~bit));
  }
  for (int i = 0; i < 9; ++i) {
    const uint16_t bit = static_cast<uint16_t>(1u << (i + 1));
    r.flags3 = static_cast<uint16_t>(choices[7 + i] != 0 ? (r.flags3 | bit) : (r.flags3 & ~bit));
  }
}

}  // namespace files
