// The installed font families the texts can be drawn in: the list made at
// start-up (vector fonts only, without the vertical-writing "@" variants),
// the default font (the interface font's), the current face name that new
// texts take and the font change dialog edits, the lookup of a text's face,
// and the dialog itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/gdi.h"
#include "store/values/value_heap.h"

namespace display {
inline namespace core {

inline constexpr int kFaceBytes = 32;      // a face name and its terminator
inline constexpr int kFontListStep = 100;  // the list grows by this many entries

// One font as the list keeps it.
struct LogFont {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 128;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  char faceName[kFaceBytes] = {};
};

// Start-up: enumerates the font families of the screen into the list, takes
// the interface font as the default and its face as the current face. 0.
int16_t FontListBegin();
// Shut-down: frees the list. 0.
int16_t FontListEnd();
// Adds one font (the list grows by 100 entries when full). 0.
int16_t FontListAdd(const LogFont& font);
// The enumeration's callback: adds a vector font whose face does not begin
// with "@"; always 1 (go on).
int FontEnumProc(const platform::ui::FontFamily& family);
// Copies the list entry whose face is the wanted face into the working font,
// else the default. 0.
int16_t FontFaceSelect(const std::string& wanted);

int FontListCount();
const LogFont& FontListEntry(int i);
// The current face (new texts, the dialog), and the font FontFaceSelect
// fills.
const std::string& FontCurrentFace();
void FontCurrentFaceSet(const std::string& face);
const LogFont& FontWorking();

// The current face as a string value (empty value when the face is empty).
int16_t FontFaceValue(store::ValueHandle* out);
// The font change dialog: 1 when a face was chosen (*out its name), else 0
// with the empty value.
int16_t FontChangeDialog(store::ValueHandle* out);

// The font as the platform makes it.
platform::ui::FontSpec FontSpecOf(const LogFont& font, int height);

// Empty list, no current face (tests).
void FontListReset();

}  // namespace core
}  // namespace display
