// The environment block's codec, defaults, repair and validation, the live
// block and its derived values.
#include "store/environment/environment_settings.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

#include "store/files/le_codec.h"

namespace store {

namespace {

constexpr float kInchScale =
    0.39354584f;  // the program's inch factor, kept as stored patterns expect

struct EnvironmentState {
  EnvironmentBlock block;
  float unitScale = 1.0f;
  float plotLayoutOffset = 1000.0f;
  int16_t remap[2][8] = {};
  int16_t interfaceStyle = 0;
};

EnvironmentState& Settings() {
  static EnvironmentState settings;
  return settings;
}

// ---- the field table, walked by the reader and the writer --------------------
//
// | Offset | Width | Field |
// |---|---|---|
// | 0 | short | language mode |
// | 2 | short | unit system |
// | 4 | 10 shorts | option switches |
// | 24 | 20 bytes | not used |
// | 44 | 18 ints | screen colours |
// | 116 | 56 bytes | not used |
// | 172 | short | cursor mode |
// | 174 | int | interface font size |
// | 178..184 | 4 shorts | calculator entry, panel mouse, field 182, top menus per bar |
// | 186 | 400 x 20 bytes | names of remembered panel positions |
// | 8186 | 400 x 2 shorts | the positions |
// | 9786 | short | number of positions |
// | 9788 | 20 bytes | name of the panel last asked for |
// | 9808..9812 | 3 shorts | size bar, rulers, field 9812 |
// | 9814 | float | interface scale |
// | 9818 | short | menu-entry labels |
// | 9820 | float | join tolerance |
// | 9824..9842 | 10 shorts | field 9824, auto-save, field 9828, toolbar, notice sizes, mark shape, marks shown, outline method, area switch |
// | 9844 | 508 bytes | scratch |
template <typename Io, typename B>
void EnvironmentFields(Io&& io, B& b) {
  io.Short(0, b.languageMode);
  io.Short(2, b.unitSystem);
  for (int i = 0; i < kOptionSwitches; ++i) io.Short(4 + 2 * i, b.optionSwitches[i]);
  io.Bytes(24, b.unused24, sizeof b.unused24);
  for (int i = 0; i < kScreenColourSlots; ++i) io.Long(44 + 4 * i, b.screenColours[i]);
  io.Bytes(116, b.unused116, sizeof b.unused116);
  io.Short(172, b.cursorMode);
  io.Long(174, b.fontSize);
  io.Short(178, b.calculatorEntry);
  io.Short(180, b.panelMouseSwitch);
  io.Short(182, b.formField182);
  io.Short(184, b.topMenusPerBar);
  for (int i = 0; i < kPanelPositionMax; ++i) {
    io.Bytes(186 + kPanelNameSize * i, b.panelNames[i], kPanelNameSize);
    io.Short(8186 + 4 * i, b.panelPositions[i].x);
    io.Short(8188 + 4 * i, b.panelPositions[i].y);
  }
  io.Short(9786, b.panelPositionCount);
  io.Bytes(9788, b.panelLastName, kPanelNameSize);
  io.Short(9808, b.sizeBarShown);
  io.Short(9810, b.rulersShown);
  io.Short(9812, b.formField9812);
  io.Float(9814, b.interfaceScale);
  io.Short(9818, b.menuLabelBrackets);
  io.Float(9820, b.joinTolerance);
  io.Short(9824, b.formField9824);
  io.Short(9826, b.autoSaveInterval);
  io.Short(9828, b.formField9828);
  io.Short(9830, b.toolbarShown);
  io.Short(9832, b.gradedNoticeSize1);
  io.Short(9834, b.gradedNoticeSize2);
  io.Short(9836, b.endMarkShape);
  io.Short(9838, b.endMarksShown);
  io.Short(9840, b.outlineMethod);
  io.Short(9842, b.areaSwitch);
  io.Bytes(kEnvironmentScratchOffset, b.scratch, kEnvironmentScratchSize);
}

constexpr int32_t kDefaultColours[kScreenColourSlots][3] = {
    {0, 0, 0},   {98, 128, 98}, {160, 160, 164}, {160, 0, 16},    {16, 64, 80},  {0, 0, 0},
    {0, 0, 0},   {0, 0, 0},     {0, 0, 0},       {0, 0, 255},     {255, 0, 0},   {255, 0, 255},
    {0, 255, 0}, {0, 255, 255}, {255, 255, 0},   {255, 255, 255}, {0, 255, 255}, {255, 255, 0},
};

int32_t ColourOf(const int32_t rgb[3]) { return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16); }

bool FontSizeInRange(int16_t languageMode, int32_t size) {
  uint32_t u = static_cast<uint32_t>(size);  // a negative size reads as far too large
  uint32_t top = languageMode <= 2 ? 32u : 40u;
  return u >= 8u && u <= top;
}

bool OutsideOneTwo(int16_t v) { return v < 1 || v > 2; }

}  // namespace

void EnvironmentBlockDecode(const uint8_t* bytes, EnvironmentBlock& block) {
  EnvironmentFields(LeFieldReader{bytes}, block);
}

void EnvironmentBlockEncode(const EnvironmentBlock& block, uint8_t* bytes) {
  EnvironmentFields(LeFieldWriter{bytes}, block);
}

int32_t EnvironmentFontSizeDefault(int16_t languageMode) {
  static constexpr int32_t kSizes[5] = {13, 13, 12, 23, 12};
  return languageMode >= 0 && languageMode <= 4 ? kSizes[languageMode] : 13;
}

int32_t EnvironmentFontSizeClamp(int16_t languageMode, float typed) {
  if (typed == 0.0f || std::isnan(typed)) return EnvironmentFontSizeDefault(languageMode);
  uint32_t top = languageMode >= 0 && languageMode <= 2 ? 32u : 40u;
  // A negative entry, read as unsigned, is far too large.
  double t = std::trunc(static_cast<double>(typed));
  if (t < 0 || t > top) return static_cast<int32_t>(top);
  return t < 8 ? 8 : static_cast<int32_t>(t);
}

void EnvironmentDefaults(EnvironmentBlock& block) {
  block = EnvironmentBlock{};
  for (int i = 0; i < kScreenColourSlots; ++i)
    block.screenColours[i] = ColourOf(kDefaultColours[i]);
  block.cursorMode = 1;
  block.fontSize = EnvironmentFontSizeDefault(0);
  block.calculatorEntry = 2;
  block.panelMouseSwitch = 1;
  block.formField182 = 1;
  block.topMenusPerBar = 14;
  block.sizeBarShown = 1;
  block.rulersShown = 1;
  block.formField9812 = 1;
  block.interfaceScale = 1.2f;
  block.menuLabelBrackets = 1;
  block.joinTolerance = 0.2f;
  block.formField9824 = 2;
  block.autoSaveInterval = 30;
  block.formField9828 = 30;
  block.toolbarShown = 1;
  block.gradedNoticeSize1 = 2;
  block.gradedNoticeSize2 = 2;
  block.endMarkShape = 1;
  block.endMarksShown = 0;
  block.outlineMethod = 1;
  block.areaSwitch = 1;
}

void EnvironmentRepair(EnvironmentBlock& b) {
  std::memset(b.scratch, 0, sizeof b.scratch);
  b.gradedNoticeSize1 = 2;
  b.gradedNoticeSize2 = 2;
  // Every float of the block is checked for being a number in its range: a
  // scale of NaN or 1e30 would reach the fonts as a size below zero.
  if (!(b.interfaceScale > 0.001f && b.interfaceScale <= 3.0f)) b.interfaceScale = 1.2f;
  if (std::isnan(b.joinTolerance) || b.joinTolerance < 0.00001f)
    b.joinTolerance = 0.2f;
  else if (b.joinTolerance > 1.0f)
    b.joinTolerance = 1.0f;
  if (b.endMarkShape < 1) b.endMarkShape = 1;
  for (int16_t* v : {&b.outlineMethod, &b.sizeBarShown, &b.toolbarShown, &b.areaSwitch})
    if (OutsideOneTwo(*v)) *v = 1;
  if (b.topMenusPerBar < 1 || b.topMenusPerBar > 100) b.topMenusPerBar = 14;
  // The fields that index tables elsewhere (fonts by language, unit
  // factors, the remembered positions) are brought back in range too, so
  // that a damaged file can never send a reader past its table.
  if (b.languageMode < 0 || b.languageMode > 4) b.languageMode = 0;
  if (b.unitSystem < 0 || b.unitSystem > 2) b.unitSystem = 0;
  if (!FontSizeInRange(b.languageMode, b.fontSize))
    b.fontSize = EnvironmentFontSizeDefault(b.languageMode);
  if (b.panelPositionCount < 0 || b.panelPositionCount > kPanelPositionMax)
    b.panelPositionCount = 0;
}

int EnvironmentValidate(const EnvironmentBlock& b) {
  if (b.languageMode < 0 || b.languageMode > 4) return 1;
  if (b.unitSystem < 0 || b.unitSystem > 2) return 1;
  if (!FontSizeInRange(b.languageMode, b.fontSize)) return 1;
  if (b.panelPositionCount < 0 || b.panelPositionCount > kPanelPositionMax) return 1;
  return 0;
}

EnvironmentBlock& Environment() { return Settings().block; }

void EnvironmentDerivedUpdate() {
  EnvironmentState& s = Settings();
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 8; ++i) s.remap[t][i] = static_cast<int16_t>(i);
  s.unitScale = s.block.unitSystem == 1 ? kInchScale : s.block.unitSystem == 2 ? 10.0f : 1.0f;
  s.plotLayoutOffset = s.block.unitSystem == 2 ? 10000.0f : 1000.0f;
  s.interfaceStyle = 1;
}

float UnitScale() { return Settings().unitScale; }
float JoinTolerance() { return Settings().block.joinTolerance; }
float PlotLayoutOffset() { return Settings().plotLayoutOffset; }

int16_t ColourRemap(int table, int entry) {
  if (table < 1 || table > 2 || entry < 1 || entry > 7) return static_cast<int16_t>(entry);
  return Settings().remap[table - 1][entry];
}

int16_t InterfaceStyle() { return Settings().interfaceStyle; }

void EnvironmentSettingsReset() {
  EnvironmentState& s = Settings();
  EnvironmentDefaults(s.block);
  s.unitScale = 1.0f;
  s.plotLayoutOffset = 1000.0f;
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 8; ++i) s.remap[t][i] = static_cast<int16_t>(i);
  s.interfaceStyle = 0;
}

}  // namespace store
