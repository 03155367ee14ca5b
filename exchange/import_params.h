// The import parameters of the AAMA and TIIP imports (plain or through the
// TIIP converter): one 140-byte record per variant, edited on an in-window
// form, applied to the working options of the importers and kept in the
// variant's parameter file. The file dialog also keeps its folder there.
#pragma once

#include <cstdint>

#include "exchange/exchange_state.h"

namespace exchange {

inline constexpr int kImportParamsBytes = 140;
inline constexpr int kScanTextBytes = 30;

// DxfImportParams (exchange_state.h) as its 140 bytes and back.
void DxfImportParamsEncode(const DxfImportParams& p, uint8_t* bytes);
DxfImportParams DxfImportParamsDecode(const uint8_t* bytes);

// The modes of DxfImportParamScreen.
enum DxfParamScreenMode : int16_t {
  kParamsShow = 0,         // show the form, apply and save
  kParamsFolderGet = 1,    // the import folder into text (31 bytes)
  kParamsFolderStore = 2,  // text as the import folder, saved
  kParamsApply = 3,        // apply without the form (the form only when a value is refused)
};
// For the variant's parameter file. 0, or 1 when the form was left with its
// second button.
int16_t DxfImportParamScreen(int16_t variant, int16_t mode, char* text);

// The record last read or applied (tests).
const DxfImportParams& DxfImportParamsCurrent();

}  // namespace exchange
