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

// The record of "$$ti_imp.par", "$$am_imp.par", "$$sc_imp.par" (and the
// fallback "$$import.par"); offsets in the field list of import_params.cpp.
struct DxfImportParams {
  int16_t passes = 1;
  int16_t notchLengthMode = 2;
  int16_t curveOption = 1;
  float tolerance = 0.005f;
  float segmentMax = 5.0f;
  float notchLength = 1.0f;
  float drillSize = 1.0f;
  char folder[kDxfShortText] = {'a', ':', '\\'};
  int16_t mirrorOption = 2;
  int16_t tiipOption = 2;
  int16_t pieceTexts = 2;
  int16_t designText = 2;
  int16_t quantityText = 2;
  int16_t fabricText = 2;
  int16_t sizeText = 2;
  int16_t pieceNameText = 2;
  int16_t keywordText = 2;
  float pieceTextHeight = 1.0f;
  int16_t fileTexts = 2;
  float fileTextFactor = 1.0f;
  char converter3[kDxfShortText] = {};
  char converter1[kDxfShortText] = {};
};
void DxfImportParamsEncode(const DxfImportParams& p, uint8_t* bytes);
DxfImportParams DxfImportParamsDecode(const uint8_t* bytes);

// The modes of DxfImportParamScreen.
enum DxfParamScreenMode : int16_t {
  kParamsShow = 0,         // show the form, apply and save
  kParamsFolderGet = 1,    // the import folder into text (31 bytes)
  kParamsFolderStore = 2,  // text as the import folder, saved
  kParamsApply = 3,        // apply without the form (the form only when a value is refused)
};
// For the variant in force (ExchangeVariantCurrent). 0, or 1 when the form
// was left with its second button.
int16_t DxfImportParamScreen(int16_t mode, char* text);

// The record last read or applied (tests).
const DxfImportParams& DxfImportParamsCurrent();

}  // namespace exchange
