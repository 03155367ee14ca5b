// Menu-screen items and their form settings; see the header.
#include "macros/screens/menu_screen_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace macros {

namespace {

// One list of offsets serves both the writer and the reader, so encoding and decoding cannot drift
// apart. Moving an offset changes the layout of items already stored in drawings.
template <typename Io, typename R>
void ItemFields(Io&& io, R& r) {
  io.Short(0, r.group);
  io.Short(2, r.value);
  io.Short(4, r.length);
  io.Short(6, r.style);
  io.Byte(8, r.option[0]);
  io.Byte(9, r.option[1]);
  io.Short(10, r.textLength);
  io.Bytes(12, r.text, kMenuItemTextBytes);
}

// "cgamen.par": three numbers, six switches, the text, and switches 1 to 3
// once more (the copy a reader believes).
struct GenImage {
  float numbers[3] = {};
  int16_t switches[kGenSwitches] = {};
  char text[kMenuItemTextBytes] = {};
  int16_t again[3] = {};
};

// Three floats fill bytes 0 to 11 and six shorts 12 to 23, so the text starts at 24. The repeated
// switches sit at 104.
template <typename Io, typename R>
void GenFields(Io&& io, R& r) {
  io.Floats(0, r.numbers, 3);
  io.Shorts(12, r.switches, kGenSwitches);
  io.Bytes(24, r.text, kMenuItemTextBytes);
  io.Shorts(104, r.again, 3);
}

template <typename Io, typename R>
void ArrangeFields(Io&& io, R& r) {
  io.Float(0, r.rowStep);
  io.Float(4, r.columnStep);
  io.Short(8, r.selection);
  io.Short(10, r.order);
}

float FiniteOr(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

// Replaces instead of clamping: with the range 1 to 2, a stored 9 becomes the given default, not
// 2.
int16_t InRangeOr(int16_t v, int16_t lo, int16_t hi, int16_t otherwise) {
  return v >= lo && v <= hi ? v : otherwise;
}

void ParPath(const char* name, char* path) { store::SettingsPathBuild(name, ".par", path); }

// Reading and writing share this one call, so both use the same path and byte count. The read
// functions take any result but 0 as failure.
int16_t ParIo(int16_t mode, const char* name, uint8_t* bytes, int16_t count) {
  char path[store::kPathMax] = {};
  ParPath(name, path);
  return store::ParFileReadWrite(mode, path, nullptr, 0, bytes, count, 1, nullptr, 0);
}

}  // namespace

void MenuScreenItemEncode(const MenuScreenItem& item, uint8_t out[kMenuItemBytes]) {
  ItemFields(store::LeFieldWriter{out}, item);
}

MenuScreenItem MenuScreenItemDecode(const uint8_t in[kMenuItemBytes]) {
  MenuScreenItem item;
  ItemFields(store::LeFieldReader{in}, item);
  // A stored length outside the field would make later copies, such as the one in PresetFrom, run
  // past the text.
  item.textLength = std::clamp<int16_t>(item.textLength, 0, kMenuItemTextBytes);
  return item;
}

// Two classification characters, '$', five digits and four blanks make twelve characters plus the
// terminator. Number 72 gives 31072 - 72 = 31000, so "AB" becomes "AB$31000" and the blanks.
void MenuScreenFileName(const char classification[2], int16_t number, char name[13]) {
  const int32_t n = std::clamp<int32_t>(number, 0, 32000);
  int32_t digits = (31072 - n) % 100000;
  // The C++ remainder keeps the sign, so numbers above 31072 come out negative and are wrapped:
  // 32000 gives -928, then 99072. Within the clamped range no two numbers share a name.
  if (digits < 0) digits += 100000;
  name[0] = classification[0];
  name[1] = classification[1];
  name[2] = '$';
  // Filled from the right, so short numbers get leading zeros: 31071 leaves 1, written "00001".
  for (int k = 7; k >= 3; --k) {
    name[k] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  std::memset(name + 8, ' ', 4);
  name[12] = '\0';
}

void MenuScreenGenEncode(const MenuScreenGenSettings& s, uint8_t out[kGenSettingsBytes]) {
  GenImage image;
  image.numbers[0] = s.value;
  image.numbers[1] = s.flagGroup;
  image.numbers[2] = s.length;
  std::copy(s.switches, s.switches + kGenSwitches, image.switches);
  image.switches[kSwitchUnused] = 0;
  std::memcpy(image.text, s.text, kMenuItemTextBytes);
  // The decoder believes this copy, so it has to be written along with the main switches or
  // changes to the first three would be lost on reading.
  std::copy(s.switches, s.switches + 3, image.again);
  GenFields(store::LeFieldWriter{out}, image);
}

MenuScreenGenSettings MenuScreenGenDecode(const uint8_t in[kGenSettingsBytes]) {
  GenImage image;
  GenFields(store::LeFieldReader{in}, image);
  // A default-made object supplies the fallbacks, so a damaged field falls back alone and the good
  // ones are kept.
  const MenuScreenGenSettings d;
  MenuScreenGenSettings s;
  s.value = FiniteOr(image.numbers[0], d.value);
  s.flagGroup = FiniteOr(image.numbers[1], d.flagGroup);
  s.length = FiniteOr(image.numbers[2], d.length);
  std::copy(image.switches, image.switches + kGenSwitches, s.switches);
  // Overwrites the first three switches with the repeated ones: a stored 7 with an 8 in the copy
  // reads as 8. The range checks must follow, as they have to test the values that are kept.
  std::copy(image.again, image.again + 3, s.switches);
  s.switches[kSwitchKind] = InRangeOr(s.switches[kSwitchKind], 1, kGenKindMax, d.switches[0]);
  s.switches[kSwitchVariant] =
      InRangeOr(s.switches[kSwitchVariant], 1, kGenVariantMax, d.switches[1]);
  s.switches[kSwitchFollowText] = InRangeOr(s.switches[kSwitchFollowText], 1, 2, d.switches[2]);
  s.switches[kSwitchUnused] = 0;
  // Falls back to 0, no alignment, which the generator refuses for a titled panel until the user
  // chooses one.
  s.switches[kSwitchHAlign] = InRangeOr(s.switches[kSwitchHAlign], 0, kAlignCodeMax, 0);
  s.switches[kSwitchVAlign] = InRangeOr(s.switches[kSwitchVAlign], 0, kAlignCodeMax, 0);
  return s;
}

// s is usable whatever the result: 1 means that the file could not be read and s holds the
// defaults.
int16_t MenuScreenGenRead(MenuScreenGenSettings& s) {
  uint8_t bytes[kGenSettingsBytes] = {};
  if (ParIo(store::kParRead, "cgamen", bytes, kGenSettingsBytes) != 0) {
    s = MenuScreenGenSettings{};
    return 1;
  }
  s = MenuScreenGenDecode(bytes);
  return 0;
}

int16_t MenuScreenGenWrite(const MenuScreenGenSettings& s) {
  uint8_t bytes[kGenSettingsBytes] = {};
  MenuScreenGenEncode(s, bytes);
  // Hands on the file routine's own result, unlike the read, which turns each failure into 1.
  return ParIo(store::kParWrite, "cgamen", bytes, kGenSettingsBytes);
}

void MenuScreenArrangeEncode(const MenuScreenArrangeSettings& s,
                             uint8_t out[kArrangeSettingsBytes]) {
  ArrangeFields(store::LeFieldWriter{out}, s);
}

// The ranges are checked here and not in MenuScreenArrangeEncode, so bad values can be written but
// are not read back. A step may be 0 and goes up to kArrangeStepMax; otherwise the default stands
// in.
MenuScreenArrangeSettings MenuScreenArrangeDecode(const uint8_t in[kArrangeSettingsBytes]) {
  MenuScreenArrangeSettings s;
  ArrangeFields(store::LeFieldReader{in}, s);
  const MenuScreenArrangeSettings d;
  auto step = [](float v, float otherwise) {
    return std::isfinite(v) && v >= 0.0f && v <= kArrangeStepMax ? v : otherwise;
  };
  s.rowStep = step(s.rowStep, d.rowStep);
  s.columnStep = step(s.columnStep, d.columnStep);
  s.selection = InRangeOr(s.selection, kSelectPick, kSelectBoxInside, d.selection);
  s.order = InRangeOr(s.order, kOrderByGroup, kOrderAsPicked, d.order);
  return s;
}

// Works like MenuScreenGenRead: on failure the defaults and 1, else the checked settings and 0.
int16_t MenuScreenArrangeRead(MenuScreenArrangeSettings& s) {
  uint8_t bytes[kArrangeSettingsBytes] = {};
  if (ParIo(store::kParRead, "cgapos", bytes, kArrangeSettingsBytes) != 0) {
    s = MenuScreenArrangeSettings{};
    return 1;
  }
  s = MenuScreenArrangeDecode(bytes);
  return 0;
}

int16_t MenuScreenArrangeWrite(const MenuScreenArrangeSettings& s) {
  uint8_t bytes[kArrangeSettingsBytes] = {};
  MenuScreenArrangeEncode(s, bytes);
  return ParIo(store::kParWrite, "cgapos", bytes, kArrangeSettingsBytes);
}

}  // namespace macros
