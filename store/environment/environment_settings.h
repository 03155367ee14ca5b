// The environment settings of the program: the 10,352-byte EnvironmentBlock
// kept in "$$env1.par" (and in user ".env" files) with its codec, defaults,
// repair and validation, the live block of this run, and the values derived
// from it that every module reads (the unit factor, the join tolerance, the
// plot layout offset, the colour remapping, the interface style). The shell
// loads, edits and saves the block (shell/environment.h).
#pragma once

#include <cstdint>

namespace store {

constexpr int kEnvironmentBlockSize = 10352;
constexpr int kPanelPositionMax = 400;
constexpr int kPanelNameSize = 20;
constexpr int kScreenColourSlots = 18;
constexpr int kOptionSwitches = 10;
constexpr int kHiddenEntryMax = 12;
constexpr int kEnvironmentScratchOffset = 9844;
constexpr int kEnvironmentScratchSize = 508;

struct PanelPosition {
  int16_t x = 0;
  int16_t y = 0;
};

// The block field by field; offsets are those of the file (little-endian).
struct EnvironmentBlock {
  int16_t languageMode = 0;  // 0: 0 Japanese, 1 Korean, 2 Chinese, 3 Thai face, 4 western
  int16_t unitSystem = 0;    // 2: 0 cm, 1 inch, 2 mm
  int16_t optionSwitches[kOptionSwitches] = {};             // 4: non-zero hides line n of "qsconf1"
  uint8_t unused24[20] = {};                                // 24
  int32_t screenColours[kScreenColourSlots] = {};           // 44: 0x00BBGGRR
  uint8_t unused116[56] = {};                               // 116
  int16_t cursorMode = 0;                                   // 172
  int32_t fontSize = 0;                                     // 174: interface font size
  int16_t calculatorEntry = 0;                              // 178
  int16_t panelMouseSwitch = 0;                             // 180
  int16_t formField182 = 0;                                 // 182: kept and edited by the form only
  int16_t topMenusPerBar = 0;                               // 184
  char panelNames[kPanelPositionMax][kPanelNameSize] = {};  // 186
  PanelPosition panelPositions[kPanelPositionMax] = {};     // 8186
  int16_t panelPositionCount = 0;                           // 9786
  char panelLastName[kPanelNameSize] = {};                  // 9788
  int16_t sizeBarShown = 0;                                 // 9808: 1 shown, 2 hidden
  int16_t rulersShown = 0;                                  // 9810
  int16_t formField9812 = 0;                                // 9812
  float interfaceScale = 0;                       // 9814: scale of the second interface font
  int16_t menuLabelBrackets = 0;                  // 9818: 1 shows the bracketed shortcut
  float joinTolerance = 0;                        // 9820
  int16_t formField9824 = 0;                      // 9824
  int16_t autoSaveInterval = 0;                   // 9826
  int16_t formField9828 = 0;                      // 9828
  int16_t toolbarShown = 0;                       // 9830: 1 shown
  int16_t gradedNoticeSize1 = 0;                  // 9832
  int16_t gradedNoticeSize2 = 0;                  // 9834
  int16_t endMarkShape = 0;                       // 9836
  int16_t endMarksShown = 0;                      // 9838
  int16_t outlineMethod = 0;                      // 9840: 1 trace, 2 stored outline
  int16_t areaSwitch = 0;                         // 9842
  uint8_t scratch[kEnvironmentScratchSize] = {};  // 9844: cleared at load and before save
};

void EnvironmentBlockDecode(const uint8_t* bytes, EnvironmentBlock& block);  // reads 10,352 bytes
void EnvironmentBlockEncode(const EnvironmentBlock& block, uint8_t* bytes);  // writes 10,352 bytes
// The block with every default of a missing file.
void EnvironmentDefaults(EnvironmentBlock& block);
// The interface font size that belongs to a language mode (13, 13, 12, 23, 12).
int32_t EnvironmentFontSizeDefault(int16_t languageMode);
// The font size a typed value gives: 0 the language's size, otherwise
// truncated and kept within 8-32 (languages 0-2) or 8-40 (3 and 4); a
// negative value counts as far too large.
int32_t EnvironmentFontSizeClamp(int16_t languageMode, float typed);
// Puts the values that load repairs back in range (join tolerance, mark
// shape, switches, top menus per bar) and clears the scratch bytes.
void EnvironmentRepair(EnvironmentBlock& block);
// 0 when the block can be used as a whole (language mode, unit system, font
// size and number of remembered positions in range), else 1.
int EnvironmentValidate(const EnvironmentBlock& block);

// The live block of this run.
EnvironmentBlock& Environment();

// Recomputes what is derived from the live block: the unit factor and the
// plot layout offset from the unit system, the colour remapping back to the
// identity; and switches the interface style on (the configuration is read).
void EnvironmentDerivedUpdate();

float UnitScale();         // 1.0 cm, 0.39354584 inch, 10.0 mm
float JoinTolerance();     // from the live block
float PlotLayoutOffset();  // 1000.0, or 10000.0 for mm
// Colour remapping tables 1 and 2, entries 1 to 7 (identity after EnvironmentDerivedUpdate).
int16_t ColourRemap(int table, int entry);
// The interface-style switch of the panels and the window procedure.
int16_t InterfaceStyle();

// Defaults in the live block, derived values reset (tests and start-up).
void EnvironmentSettingsReset();

}  // namespace store
