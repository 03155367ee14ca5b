// Menu-screen items and the settings of their forms.
//
// A menu screen is drawn in work file 1: its items are elements of kind 33
// whose extra record is a MenuScreenItem (92 bytes, little-endian):
//
// | Offset | Width   | Field                                             |
// |--------|---------|---------------------------------------------------|
// | 0      | short   | group (MenuScreenGroup)                           |
// | 2      | short   | value: a button's answer, a field's index, or the |
// |        |         | negated screen number of a branch (0 as -32767)  |
// | 4      | short   | length in character cells                         |
// | 6      | short   | style (skin variant or frame flag)                |
// | 8      | 2 bytes | option bytes: a titled panel's alignment codes    |
// | 10     | short   | text length                                       |
// | 12     | 80      | text, blank-padded                                |
//
// The item generator keeps its form in "cgamen.par" (110 bytes) and the
// arranger in "cgapos.par" (12 bytes), both in the settings folder; both
// are outside input, so a value out of its form's range reads as its default.
#pragma once

#include <cstdint>

namespace macros {

inline constexpr int kMenuItemBytes = 92;
inline constexpr int kMenuItemTextBytes = 80;

// The group codes of the item record.
enum MenuScreenGroup : int16_t {
  kGroupTitledPanel = -8,
  kGroupUnused = -7,
  kGroupBitmap = -6,
  kGroupSkinFrame = -5,
  kGroupSeparatorH = -4,
  kGroupSeparatorV = -3,
  kGroupNumberField = -2,
  kGroupTextField = -1,
  kGroupMessage = 0,
  kGroupButtonFirst = 1,
  kGroupButtonLast = 47,
  // Codes of the items made by the older editor items 4 to 7.
  kGroupFloppyLast = 40,
  kGroupBranch = 45,
  kGroupBranchOverlap = 46,
};

// A screen number 0 stored in an item's value.
inline constexpr int16_t kScreenZeroValue = -32767;

struct MenuScreenItem {
  int16_t group = 0;
  int16_t value = 0;
  int16_t length = 0;
  int16_t style = 0;
  uint8_t option[2] = {};
  int16_t textLength = 0;
  char text[kMenuItemTextBytes] = {};
};

void MenuScreenItemEncode(const MenuScreenItem& item, uint8_t out[kMenuItemBytes]);
// A stored record is outside input: the text length is kept to 0..80.
MenuScreenItem MenuScreenItemDecode(const uint8_t in[kMenuItemBytes]);

// The 12-character name of registered screen `number` (0 to 32,000) of a
// two-character classification: the classification, "$", five digits and
// four blanks. Screens 0 to 21,072 get 31072 - number (screen 0 "31072",
// screen 7 "31065"); the screens above continue the count down modulo
// 100,000 ("09999" for 21,073, "99999" for 31,073) so that every screen
// has a name of its own. name takes 13 bytes (terminated).
void MenuScreenFileName(const char classification[2], int16_t number, char name[13]);

// ---- the generator form ("cgamen.par") --------------------------------------

inline constexpr int kGenSettingsBytes = 110;
inline constexpr int kGenSwitches = 6;

// The switches of the generator form, in the order of the file.
enum GenSwitch : int {
  kSwitchKind = 0,        // item kind 1 to 10
  kSwitchVariant = 1,     // variant 1 to kGenVariantMax
  kSwitchFollowText = 2,  // 1 the length follows the text, 2 it does not
  kSwitchUnused = 3,      // always written 0
  kSwitchHAlign = 4,      // titled panel alignment codes 0 to 5
  kSwitchVAlign = 5,
};

inline constexpr int16_t kGenKindMax = 10;
inline constexpr int16_t kGenVariantMax = 8;
inline constexpr int16_t kAlignCodeMax = 5;

struct MenuScreenGenSettings {
  float value = 0;      // number 1
  float flagGroup = 1;  // number 2
  float length = 0;     // number 3
  int16_t switches[kGenSwitches] = {7, 2, 1, 0, 0, 0};
  char text[kMenuItemTextBytes] = {};
};

void MenuScreenGenEncode(const MenuScreenGenSettings& s, uint8_t out[kGenSettingsBytes]);
// The second copy of switches 1 to 3 wins; values out of range and numbers
// that are not finite take their defaults; the text starts empty.
MenuScreenGenSettings MenuScreenGenDecode(const uint8_t in[kGenSettingsBytes]);
// Reads "cgamen.par" (defaults when it cannot be read): 0 read, 1 defaults.
int16_t MenuScreenGenRead(MenuScreenGenSettings& s);
int16_t MenuScreenGenWrite(const MenuScreenGenSettings& s);

// ---- the arrange form ("cgapos.par") ----------------------------------------

inline constexpr int kArrangeSettingsBytes = 12;

enum ArrangeSelection : int16_t {
  kSelectPick = 1,
  kSelectBoxCrossing = 2,  // the items inside or crossing the box
  kSelectBoxInside = 3,    // the items wholly inside it
};
enum ArrangeOrder : int16_t {
  kOrderByGroup = 1,
  kOrderAsPicked = 2,
};
inline constexpr float kArrangeStepMax = 99.0f;

struct MenuScreenArrangeSettings {
  float rowStep = 1.0f;
  float columnStep = 10.0f;
  int16_t selection = kSelectPick;
  int16_t order = kOrderAsPicked;
};

void MenuScreenArrangeEncode(const MenuScreenArrangeSettings& s,
                             uint8_t out[kArrangeSettingsBytes]);
// Steps outside 0 to 99 and modes outside their ranges take their defaults.
MenuScreenArrangeSettings MenuScreenArrangeDecode(const uint8_t in[kArrangeSettingsBytes]);
int16_t MenuScreenArrangeRead(MenuScreenArrangeSettings& s);
int16_t MenuScreenArrangeWrite(const MenuScreenArrangeSettings& s);

}  // namespace macros
