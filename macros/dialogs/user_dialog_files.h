// The files of user dialogs: the dialog folder setting "$dlgdir.par" of the
// work folder (86 bytes, shared with the macro folder) and the value file
// ".dme" of a dialog (16,900 bytes), which holds what the dialog was left
// with: its flag states, texts and numbers by the items' numbering.
//
// "$dlgdir.par":
// | offset | width | content                                   |
// |--------|-------|-------------------------------------------|
// | 0      | 80    | the dialog folder, blank- or zero-padded  |
// | 80     | short | thumbnail columns (1 to 8, default 6)     |
// | 82     | short | thumbnail rows (1 to 5, default 3)        |
// | 84     | short | first shown dialog (from 1)               |
//
// ".dme":
// | offset | width      | content                                  |
// |--------|------------|------------------------------------------|
// | 0      | 50 shorts  | flag state of flag group g at g - 1       |
// | 100    | 200 x 80   | text of text field n at n - 1             |
// | 16100  | 200 floats | value of number field n at n - 1          |
#pragma once

#include <cstdint>
#include <string>

namespace macros {

inline constexpr int kDialogFolderBytes = 86;
inline constexpr int kDialogFolderText = 80;
inline constexpr int kDialogValuesBytes = 16900;
inline constexpr int kDialogFlagStates = 50;
inline constexpr int kDialogTexts = 200;
inline constexpr int kDialogTextBytes = 80;
inline constexpr int kDialogNumbers = 200;

struct DialogFolderSettings {
  std::string folder;  // blank-trimmed, at most 79 bytes
  int16_t columns = 6;
  int16_t rows = 3;
  int16_t first = 1;
};

void DialogFolderEncode(const DialogFolderSettings& s, uint8_t out[kDialogFolderBytes]);
// Outside input: a grid outside 1..8 by 1..5 and a first entry below 1 take
// their defaults; the folder ends at its first zero byte.
DialogFolderSettings DialogFolderDecode(const uint8_t in[kDialogFolderBytes]);
// Reads "$dlgdir.par" of the work folder; a missing file gives the first 30
// characters of device folder 19 and the default grid: 1 then, else 0.
int16_t DialogFolderRead(DialogFolderSettings& s);
int16_t DialogFolderWrite(const DialogFolderSettings& s);

struct UserDialogValues {
  int16_t flags[kDialogFlagStates] = {};
  char texts[kDialogTexts][kDialogTextBytes] = {};
  float numbers[kDialogNumbers] = {};
};

void UserDialogValuesEncode(const UserDialogValues& v, uint8_t* out);
void UserDialogValuesDecode(const uint8_t* in, UserDialogValues& v);
// folder/name.dme; a missing or short file reads as zeros (1), else 0.
int16_t UserDialogValuesRead(const std::string& folder, const std::string& name,
                             UserDialogValues& v);
int16_t UserDialogValuesWrite(const std::string& folder, const std::string& name,
                              const UserDialogValues& v);

}  // namespace macros
