// The display settings of the pattern variables: which marks are drawn, in
// what colours and text size, and how many rows the variable panel shows.
// Kept in "$$varparam.par" of the settings folder: one 42-byte record.
#pragma once

#include <cstdint>

namespace macros {

inline constexpr int kVarParamBytes = 42;
inline constexpr int kVarMarkKinds = 4;
inline constexpr float kVarTextSizeMin = 5.0f;
inline constexpr float kVarTextSizeMax = 50.0f;
inline constexpr int16_t kVarRowsMin = 3;
inline constexpr int16_t kVarRowsMax = 20;
inline constexpr int16_t kVarRowsSmallScreen = 6;
inline constexpr int16_t kVarSmallScreenHeight = 800;

// Mark display: 1 shown, 2 hidden.
enum VarMarkDisplay : int16_t {
  kVarMarksShown = 1,
  kVarMarksHidden = 2,
};

struct VarDisplaySettings {
  int16_t markDisplay = kVarMarksShown;
  int16_t kindShown[kVarMarkKinds] = {1, 1, 1, 1};
  int32_t colour[kVarMarkKinds] = {65280, 65280, 65280, 65280};  // RGB, pure green
  float textSize = 12.0f;
  int16_t rows = 10;
  uint8_t unused[10] = {};
};

template <typename Io, typename S>
void VarDisplaySettingsFields(Io&& io, S& s) {
  io.Short(0, s.markDisplay);
  io.Shorts(2, s.kindShown, kVarMarkKinds);
  io.Longs(10, s.colour, kVarMarkKinds);
  io.Float(26, s.textSize);
  io.Short(30, s.rows);
  io.Bytes(32, s.unused, sizeof s.unused);
}

VarDisplaySettings& VarSettings();

// Modes of VarParamsEdit.
enum VarParamsMode : int16_t {
  kVarParamsLoad = 0,    // read the file (defaults when unreadable) and write it back
  kVarParamsDialog = 1,  // the settings form
};
int16_t VarParamsEdit(int16_t mode);
// The settings form "sys$mvar" (VarParamsEdit mode 1).
int16_t VarParamsDialog();

// The text size and row count brought into the form's ranges (the row
// count at most 6 on a client area up to 800 pixels high); true when
// something was changed, with `rowsCut` set when the small screen cut it.
bool VarSettingsClamp(VarDisplaySettings& s, int16_t clientHeight, bool* rowsCut = nullptr);

}  // namespace macros
