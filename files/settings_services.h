// What the settings commands of the file utility need from the layers above
// them: the forms run from panel definition files, the size-table form drawn
// by code, and what follows a change of the size table (size list, views,
// size bars, the pattern-variable panel). The shell registers them at start;
// without them a form counts as cancelled and nothing is redrawn.
#pragma once

#include <cstdint>

namespace files {

struct SizeCodeTable;

// The size-table form as the user left it: the answer and the values read
// back (the table as edited and the chosen table number).
struct SizeFormAnswer {
  int16_t panel = 0;  // kSizeForm... below; 0 when nothing was answered
  int16_t item = 0;
};
inline constexpr int16_t kSizeFormTables = 1;   // item: the table chosen (1 to 30)
inline constexpr int16_t kSizeFormButtons = 5;  // item 1 save, 2 cancel
inline constexpr int16_t kSizeFormFields = 2;   // a field was left (names, codes, numbers)

struct SettingsServices {
  // Runs a form from its definition file: texts in 80-byte slots, choices
  // one short per choice panel (both in and out). The item that closed it,
  // 0 or less when cancelled.
  // texts: textCount 80-byte slots; choices: choiceCount shorts.
  int16_t (*formRun)(const char* name, char* texts, int16_t textCount, int16_t textFlag,
                     int16_t* choices, int16_t choiceCount) = nullptr;
  // Shows the size-table form with the table and the current table number,
  // waits and reads the values back into the table.
  SizeFormAnswer (*sizeForm)(SizeCodeTable* table, int16_t tableNumber) = nullptr;
  // After a size table was read or switched: the size list, the views and
  // the size bars follow the table.
  void (*sizeTableApplied)() = nullptr;
  // 11 hides, 13 restores the pattern-variable panel.
  void (*variablePanel)(int16_t code) = nullptr;
  // The current grading size of the drawing attributes.
  int16_t (*gradingSize)() = nullptr;
  // Redraws every view (the form's "draw again").
  void (*viewsRedraw)() = nullptr;
};

void SettingsServicesSet(const SettingsServices& services);
const SettingsServices& SettingsServicesGet();

}  // namespace files
