// The environment settings as the shell runs them: loading and saving
// "$$env1.par", user ".env" files, the settings and system-configuration
// forms, the unit conversion and the hidden menu entries. The block and its
// derived values (unit factor, join tolerance, ...) are kept by the store.
#pragma once

#include <cstdint>

#include "store/environment/environment_settings.h"

namespace shell {

// The block, its codec and its derived values live in the store
// (store/environment/environment_settings.h); the shell loads, edits and saves it.
using store::ColourRemap;
using store::Environment;
using store::EnvironmentBlock;
using store::EnvironmentBlockDecode;
using store::EnvironmentBlockEncode;
using store::EnvironmentDefaults;
using store::EnvironmentFontSizeClamp;
using store::EnvironmentFontSizeDefault;
using store::EnvironmentRepair;
using store::EnvironmentValidate;
using store::InterfaceStyle;
using store::JoinTolerance;
using store::kEnvironmentBlockSize;
using store::kEnvironmentScratchOffset;
using store::kEnvironmentScratchSize;
using store::kHiddenEntryMax;
using store::kOptionSwitches;
using store::kPanelNameSize;
using store::kPanelPositionMax;
using store::kScreenColourSlots;
using store::PanelPosition;
using store::PlotLayoutOffset;
using store::UnitScale;

// 0 start-up load; -1 save; 1 background colour; 2 top menus per bar =
// number; 3 interface font size from the typed number (0: the language's
// size); 4/5 calculator entry off/on; 10 toggle end-point marks; 99 the
// settings form. The number is the value the caller took from its command's
// number step. Returns 0, or 1 in mode 2 when the number is 0.
int16_t EnvironmentRun(int16_t mode, float number = 0.0f);
// Mode 1 runs the form "sys$conf" first; every mode rebuilds UnitScale, the
// plot layout offset, the colour remapping and the hidden-entry list.
int16_t SystemConfigRun(int16_t mode);
// Converts the stored pattern between centimetres (direction 1: to inches)
// and inches (2: to centimetres); 0 when done or the pattern is empty, 1 when
// the user declines or the conversion cannot be done.
int16_t UnitConvert(int16_t direction);
// Mode 0 default colours; 1 slot of the colour button -> *value; 2 *value -> slot.
int16_t ScreenColourSlot(int16_t mode, int16_t colourButton, int32_t* value);

// Reads a ".env" file into the live block when it is whole and valid; 0, or
// 1 with a message when the file is missing, of another size or invalid.
int EnvironmentImport(const char* path);
// Clears the scratch bytes and writes the live block to a ".env" file; 0 or 1.
int EnvironmentExport(const char* path);

int HiddenEntryCount();
const char* HiddenEntryKey(int index);  // 0-based, zero-terminated, null out of range

// Defaults in the live block, derived values reset (tests and start-up).
void EnvironmentReset();

}  // namespace shell
