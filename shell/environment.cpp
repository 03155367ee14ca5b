// The environment settings: the EnvironmentBlock and its file codec, the
// defaults, the repairs at load, the validation of imported ".env" files,
// the derived values (unit factor, plot layout offset, hidden menu entries,
// colour remapping) and the settings and system-configuration forms.
//
// Calls up into the display's panel forms (display/panels/panel_dialog.h).
#include "shell/environment.h"

#include <cmath>
#include <cstring>
#include <string>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "platform/folders.h"
#include "platform/ui/dialogs.h"
#include "shell/commands/command_table.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "display/draw/segment_batch.h"
#include "store/files/work_file.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/files/undo_journal.h"
#include "geometry/line_eq.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "geometry/transform_kinds.h"

namespace shell {

namespace {

constexpr const char* kEnvironmentFile = "$$env1.par";
// The hidden menu entries of the option switches; the block itself and its
// derived values live in store/environment/environment_settings.cpp.
struct HiddenEntries {
  char keys[kHiddenEntryMax][kCommandKeyMax + 1] = {};
  int count = 0;
};

// Refilled by HiddenEntriesBuild and read by the menu filter through HiddenEntryCount and
// HiddenEntryKey.
HiddenEntries hidden;

bool OutsideOneTwo(int16_t v) { return v < 1 || v > 2; }

void EnvironmentPath(char* path) { store::SettingsPathBuild(kEnvironmentFile, ".par", path); }

// Clears the scratch part of the live block before encoding, so its working values never reach the
// file. Every caller, exports included, therefore loses the scratch contents in memory too.
int WriteBlock(const char* path) {
  EnvironmentBlock& block = Environment();
  std::memset(block.scratch, 0, sizeof block.scratch);
  uint8_t bytes[kEnvironmentBlockSize];
  EnvironmentBlockEncode(block, bytes);
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, bytes, kEnvironmentBlockSize,
                                 1, nullptr, 0);
}

// Reads a whole block from a file of exactly the block's size; 0 or 1.
int ReadBlock(const char* path, EnvironmentBlock& block) {
  // The size must match exactly, so a shorter or longer file is refused before anything is read.
  // Decoding comes last, and a failed read leaves the caller's block as it was.
  if (store::FileSizeGet(path) != kEnvironmentBlockSize) return 1;
  uint8_t bytes[kEnvironmentBlockSize] = {};
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, bytes, kEnvironmentBlockSize, 1,
                              nullptr, 0) != 0)
    return 1;
  EnvironmentBlockDecode(bytes, block);
  return 0;
}

// The line may fill its whole width without a terminating zero, so the width bounds the scan. At
// most kCommandKeyMax characters are kept, and out must have room for one more.
void KeyCopyTrimmed(const char* line, int width, char* out) {
  int n = width < kCommandKeyMax ? width : kCommandKeyMax;
  int length = 0;
  while (length < n && line[length] != 0) ++length;
  while (length > 0 && line[length - 1] == ' ') --length;
  std::memcpy(out, line, length);
  out[length] = 0;
}

// Keys beyond the table's capacity are dropped without a message. Duplicates are not looked for,
// and each takes a place.
void HiddenAdd(const char* line, int width) {
  if (hidden.count >= kHiddenEntryMax) return;
  char key[kCommandKeyMax + 1];
  KeyCopyTrimmed(line, width, key);
  // An empty line would hide every separator of the menus.
  if (key[0] == 0) return;
  std::memcpy(hidden.keys[hidden.count++], key, sizeof key);
}

// Line n of the first message is hidden only when option switch n is on, while the lines of the
// second are hidden whatever the switches say. It starts from an empty list, so a switch turned
// off brings its entry back.
void HiddenEntriesBuild() {
  hidden.count = 0;
  char conf1[kOptionSwitches][40] = {};
  int lines = MessageLinesGet(kCategoryGeneral, "qsconf1", conf1, 40);
  for (int n = 0; n < kOptionSwitches; ++n)
    if (Environment().optionSwitches[n] != 0 && n < lines) HiddenAdd(conf1[n], 40);
  char conf2[2][40] = {};
  lines = MessageLinesGet(kCategoryGeneral, "qsconf2", conf2, 40);
  for (int n = 0; n < lines; ++n) HiddenAdd(conf2[n], 40);
}

// Number fields of the forms come back as floats; an integer field takes
// the value truncated toward zero, held inside the short's range.
int16_t Truncated(float value) {
  // Not-a-number fails both range tests below and converting it to an integer is undefined, so it
  // is caught first. For ordinary values 12.9 gives 12 and -12.9 gives -12.
  if (std::isnan(value)) return 0;
  if (value <= -32768.0f) return -32768;
  if (value >= 32767.0f) return 32767;
  return static_cast<int16_t>(value);
}

// A changed setting shows at once: the views are redrawn in the colours
// chosen (the view background among them). The interface fonts, the menu
// bar and the toolbar take theirs when they are next built.
void InterfaceRefresh() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

void ImportAsk() {
  std::string chosen;
  int r = platform::ui::FileOpenDialog(0, "", platform::SettingsFolder(),
                                       {{"Environment Data (*.env)", "*.env"}}, &chosen);
  if (r != 0 || chosen.empty()) return;
  char path[300];
  store::PathBuild(chosen.c_str(), "   ", ".env", path);
  if (EnvironmentImport(path) == 0) InterfaceRefresh();
}

void ExportAsk() {
  std::string chosen;
  int r = platform::ui::FileSaveDialog(0, "", platform::SettingsFolder(), "",
                                       {{"Environment Data (*.env)", "*.env"}}, &chosen);
  if (r != 0 || chosen.empty()) return;
  char path[300];
  store::PathBuild(chosen.c_str(), "   ", ".env", path);
  EnvironmentExport(path);
}

// The current colour is read first so the dialog opens on it. If the dialog is cancelled the slot
// is not written.
void ColourChoose(int16_t button) {
  int32_t colour = 0;
  ScreenColourSlot(1, button, &colour);
  platform::ui::ColorRef chosen = static_cast<platform::ui::ColorRef>(colour);
  if (platform::ui::ColourDialog(0, &chosen) == 0) {
    // Keeps only the low 24 bits, the three colour bytes.
    colour = static_cast<int32_t>(chosen & 0x00FFFFFF);
    ScreenColourSlot(2, button, &colour);
  }
}

// One pass of the checks of the settings form, in their order; true when a
// value was out of range and has been put right (the form then comes back).
bool FormValueRepaired(EnvironmentBlock& b) {
  // Written as a negated comparison so that not-a-number also counts as out of range and gets the
  // default.
  if (!(b.interfaceScale > 0.001f) || b.interfaceScale > 3.0f) {
    b.interfaceScale = 1.2f;
    return true;
  }
  if (!(b.joinTolerance >= 0.001f)) {
    b.joinTolerance = 0.001f;
    return true;
  }
  if (b.joinTolerance > 0.5f) {
    b.joinTolerance = 0.5f;
    return true;
  }
  // Both values are held to 0 through 1000. Returning after the first repair means two bad values
  // bring the form back twice.
  for (int16_t* v : {&b.autoSaveInterval, &b.formField9828}) {
    if (*v > 1000) {
      *v = 1000;
      return true;
    }
    if (*v < 0) {
      *v = 0;
      return true;
    }
  }
  if (b.formField9824 > 4) {
    b.formField9824 = 4;
    return true;
  }
  if (b.formField9824 < 1) {
    b.formField9824 = 1;
    return true;
  }
  for (int16_t* v : {&b.outlineMethod, &b.toolbarShown, &b.sizeBarShown, &b.areaSwitch})
    if (OutsideOneTwo(*v)) {
      *v = 1;
      return true;
    }
  return false;
}

// Works directly on the live block, so edits take effect as soon as the form returns, even if it
// was cancelled. The loop shows the form again after each button, and the file is written once the
// loop ends.
void SettingsForm() {
  EnvironmentBlock& b = Environment();
  if (OutsideOneTwo(b.outlineMethod)) b.outlineMethod = 1;
  if (OutsideOneTwo(b.areaSwitch)) b.areaSwitch = 1;

  while (true) {
    // The indexes are the form's panel order, and the copy back below must use the same ones.
    // Places 0 and 11 are sent as 0 and not read back.
    int16_t choices[14] = {};
    choices[1] = b.cursorMode;
    choices[2] = b.calculatorEntry;
    choices[3] = b.sizeBarShown;
    choices[4] = b.rulersShown;
    choices[5] = b.formField9812;
    choices[6] = b.menuLabelBrackets;
    choices[7] = b.panelMouseSwitch;
    choices[8] = b.formField182;
    choices[9] = b.toolbarShown;
    choices[10] = b.endMarkShape;
    choices[12] = b.outlineMethod;
    choices[13] = b.areaSwitch;
    float numbers[7] = {static_cast<float>(b.fontSize),
                        b.interfaceScale,
                        b.joinTolerance,
                        static_cast<float>(b.autoSaveInterval),
                        static_cast<float>(b.formField9828),
                        static_cast<float>(b.topMenusPerBar),
                        static_cast<float>(b.formField9824)};
    int16_t button = display::PanelDialogRun("sys$envt", 0, 1, nullptr, 0, numbers, 1, choices,
                                             {0, std::size(numbers), std::size(choices)});

    // Everything is copied back before the button is looked at, so typed values survive a press
    // that opens another dialog.
    b.cursorMode = choices[1];
    b.calculatorEntry = choices[2];
    b.sizeBarShown = choices[3];
    b.rulersShown = choices[4];
    b.formField9812 = choices[5];
    b.menuLabelBrackets = choices[6];
    b.panelMouseSwitch = choices[7];
    b.formField182 = choices[8];
    b.toolbarShown = choices[9];
    b.endMarkShape = choices[10];
    b.outlineMethod = choices[12];
    b.areaSwitch = choices[13];
    b.fontSize = Truncated(numbers[0]);
    b.interfaceScale = numbers[1];
    b.joinTolerance = numbers[2];
    b.autoSaveInterval = Truncated(numbers[3]);
    b.formField9828 = Truncated(numbers[4]);
    b.topMenusPerBar = Truncated(numbers[5]);
    b.formField9824 = Truncated(numbers[6]);

    // A repair drops the button press: the form comes back with the corrected value, and the user
    // has to press again.
    if (FormValueRepaired(b)) continue;

    if (button >= 1 && button <= 10) {
      // Buttons 1 to 10 become colour buttons 0 to 9, which ScreenColourSlot maps to slot 0 and
      // slots 9 to 17.
      ColourChoose(static_cast<int16_t>(button - 1));
    } else if (button == 11) {
      ScreenColourSlot(0, 0, nullptr);
      b.cursorMode = 1;
    } else if (button == 12) {
      // Clamps the number as typed, not the truncated copy stored a few lines up, so any fraction
      // still reaches the clamp.
      b.fontSize = EnvironmentFontSizeClamp(b.languageMode, numbers[0]);
    } else if (button == 13) {
      b.fontSize = EnvironmentFontSizeDefault(b.languageMode);
    } else if (button == 14) {
      int16_t perBar = Truncated(numbers[5]);
      b.topMenusPerBar = perBar < 1 ? 1 : perBar;
    } else if (button == 15) {
      char lines[3][40] = {};
      MessageLinesGet(kCategoryGeneral, "qenv2", lines, 40);
      std::string text(lines[0], strnlen(lines[0], 40));
      std::string title(lines[1], strnlen(lines[1], 40));
      if (platform::ui::MessageBoxShow(0, text, title, platform::ui::MB_OKCANCEL) ==
          platform::ui::IDOK) {
        // Forgets the remembered panel positions, only after OK. The count, names and positions
        // are cleared together so they stay in step.
        b.panelPositionCount = 0;
        std::memset(b.panelNames, 0, sizeof b.panelNames);
        for (PanelPosition& position : b.panelPositions) position = PanelPosition{};
      }
      continue;
    } else if (button == 16) {
      SystemConfigRun(1);
    } else if (button == 17) {
      ImportAsk();
    } else if (button == 18) {
      ExportAsk();
    } else {
      break;  // 19 closes the form; so does a cancelled or missing form
    }
    InterfaceRefresh();
  }

  char path[300];
  EnvironmentPath(path);
  WriteBlock(path);
  InterfaceRefresh();
}

// ---- unit conversion of stored records ------------------------------------------

void FloatScale(uint8_t* at, float factor, float keepBelow) {
  // Works on the bytes of a stored record, so the value needs no alignment. The comparison is
  // strict: with keepBelow 0.001 a value of exactly 0.001 stays, and with 0 only zero itself
  // stays.
  float v = store::LeFloatGet(at);
  if (std::fabs(v) > keepBelow) store::LeFloatPut(at, v * factor);
}

// Notch definitions: up to four 256-byte blocks, each with two lists of up to
// ten pairs of lengths; values of 0.001 or less mark "none" and stay.
void NotchDefinitionScale(uint8_t* rec, int16_t blocks, float factor) {
  // A block count outside 1 to 4 is taken as 1, which keeps the loop inside the four blocks a
  // record can have.
  if (blocks < 1 || blocks > 4) blocks = 1;
  for (int k = 0; k < blocks; ++k) {
    uint8_t* block = rec + 256 * k;
    int first = store::LeShortGet(block + 46);
    int second = store::LeShortGet(block + 148);
    // The clamp to 10 protects the neighbouring data: ten floats from offset 68 end at 108, where
    // the next list starts, and ten from 108 end at 148, where the second count is stored.
    first = first < 0 ? 0 : first > 10 ? 10 : first;
    second = second < 0 ? 0 : second > 10 ? 10 : second;
    for (int i = 0; i < first; ++i) {
      FloatScale(block + 68 + 4 * i, factor, 0.001f);
      FloatScale(block + 108 + 4 * i, factor, 0.001f);
    }
    for (int i = 0; i < second; ++i) {
      FloatScale(block + 170 + 4 * i, factor, 0.001f);
      FloatScale(block + 210 + 4 * i, factor, 0.001f);
    }
  }
}

// Seam-allowance records: the start and end width of each entry and the
// lengths of its corner item.
void SeamRecordScale(uint8_t* rec, float factor) {
  int entries = store::LeShortGet(rec + 4);
  // With 100 entries of 8 bytes the widths run from 1606 to 2406, exactly where the corner items
  // begin, so a larger count would scale corner data as widths.
  entries = entries < 0 ? 0 : entries > 100 ? 100 : entries;
  for (int e = 0; e < entries; ++e) {
    FloatScale(rec + 1606 + 8 * e, factor, 0.0f);
    FloatScale(rec + 1606 + 8 * e + 4, factor, 0.0f);
    uint8_t* corner = rec + 2406 + 68 * e;
    for (int at : {4, 8, 12, 20, 36, 40, 48, 52}) FloatScale(corner + at, factor, 0.0f);
  }
}

}  // namespace

// ---- the block -----------------------------------------------------------------

// ---- commands ------------------------------------------------------------------

int16_t EnvironmentRun(int16_t mode, float number) {
  EnvironmentBlock& b = Environment();
  char path[300];
  EnvironmentPath(path);
  switch (mode) {
    case 0:
      // A missing file or one of the wrong size falls back to the defaults. The block is then
      // repaired and written back, so later starts find a complete file.
      if (ReadBlock(path, b) != 0) EnvironmentDefaults(b);
      EnvironmentRepair(b);
      WriteBlock(path);
      return 0;
    case -1: WriteBlock(path); return 0;
    case 1:
      ColourChoose(0);
      InterfaceRefresh();
      return 0;
    case 2: {
      int16_t perBar = Truncated(number);
      // Truncation comes first, so 0.7 is refused like 0. Negative numbers are accepted, and the
      // menu builder then puts no limit on the entries of a bar.
      if (perBar == 0) return 1;
      b.topMenusPerBar = perBar;
      InterfaceRefresh();
      return 0;
    }
    case 3:
      // The size comes from the command's number step.
      b.fontSize = EnvironmentFontSizeClamp(b.languageMode, number);
      InterfaceRefresh();
      return 0;
    case 4:
    // Mode 4 stores 0 and mode 5 stores 1. Like modes 1 to 3 this changes memory only; the file
    // follows with a later write, such as mode -1.
    case 5: b.calculatorEntry = static_cast<int16_t>(mode - 4); return 0;
    case 10:
      b.endMarksShown = b.endMarksShown ? 0 : 1;
      InterfaceRefresh();
      WriteBlock(path);
      return 0;
    case 99: SettingsForm(); return 0;
    default: return 0;
  }
}

// Only mode 1 shows the form. Every mode rebuilds the hidden entries and derived values, so
// another mode can be used just to refresh them after the block was loaded.
int16_t SystemConfigRun(int16_t mode) {
  EnvironmentBlock& b = Environment();
  if (mode == 1) {
    int16_t choices[12] = {};
    // The form counts choices from 1 and the block from 0, so a stored 0 is shown as choice 1 and
    // brought back by subtracting 1 below.
    choices[0] = static_cast<int16_t>(b.unitSystem + 1);
    choices[1] = static_cast<int16_t>(b.languageMode + 1);
    for (int i = 0; i < kOptionSwitches; ++i) choices[2 + i] = b.optionSwitches[i];
    int16_t button = display::PanelDialogRun("sys$conf", 0, 1, nullptr, 0, nullptr, 0, choices,
                                             {0, 0, std::size(choices)});
    // A choice outside its panel cannot come from the form; it keeps the old value.
    if (choices[0] >= 1 && choices[0] <= 3) b.unitSystem = static_cast<int16_t>(choices[0] - 1);
    if (choices[1] >= 1 && choices[1] <= 5) b.languageMode = static_cast<int16_t>(choices[1] - 1);
    for (int i = 0; i < kOptionSwitches; ++i) b.optionSwitches[i] = choices[2 + i];
    if (button == 1 || button == 2) UnitConvert(button);
  }
  // Must follow the copy of the option switches above, since the list is built from them.
  HiddenEntriesBuild();
  store::EnvironmentDerivedUpdate();
  return 0;
}

int16_t ScreenColourSlot(int16_t mode, int16_t colourButton, int32_t* value) {
  // Button 0 or less is slot 0, button 1 is slot 9, button 2 is slot 10. Slots 1 to 8 cannot be
  // reached by a button, and a button past the end is ignored with a result of 0.
  int slot = colourButton <= 0 ? 0 : colourButton + 8;
  if (slot >= kScreenColourSlots) return 0;
  if (mode == 0) {
    EnvironmentBlock defaults;
    EnvironmentDefaults(defaults);
    // Slots 5 to 8 keep their colours; all others return to the defaults.
    for (int i = 0; i < kScreenColourSlots; ++i)
      if (i <= 4 || i >= 9) Environment().screenColours[i] = defaults.screenColours[i];
    // The cached rubber-band pen may hold an old colour.
    display::RubberPenSelect(-1, 0, 0);
  } else if (mode == 1 && value) {
    *value = Environment().screenColours[slot];
  } else if (mode == 2 && value) {
    Environment().screenColours[slot] = *value;
  }
  return 0;
}

// Rescales the elements of work file 1 in two passes: first the lengths inside three kinds of
// records, then the points of the geometric kinds. Returns 1 for a bad direction or a refused
// question, and 0 without asking when there is nothing to convert.
int16_t UnitConvert(int16_t direction) {
  if (direction != 1 && direction != 2) return 1;
  if (!store::WorkFileIsOpen(1) || store::WorkFileSlot(1).liveCount <= 0) return 0;
  char lines[2][40] = {};
  MessageLinesGet(kCategoryGeneral, direction == 1 ? "qunitcnv1" : "qunitcnv2", lines, 40);
  if (platform::ui::MessageBoxShow(0, std::string(lines[0], strnlen(lines[0], 40)),
                                   std::string(lines[1], strnlen(lines[1], 40)),
                                   platform::ui::MB_YESNO) != platform::ui::IDYES)
    return 1;
  // The factors are near inverses: a length of 10 becomes 3.937 in direction 1, and direction 2
  // brings that back to about 10.
  const float factor = direction == 1 ? 0.3937f : 2.540005f;

  // The conversion is one step that cannot be undone piece by piece.
  int16_t levels = store::UndoLevels();
  store::UndoControl(store::kUndoLevelsSet, -1);

  store::ElementScratchBuffers b;
  int16_t count = store::WorkFileSlot(1).elementCount;
  // The test n > 0 ends the loop if count is 32767, where the 16-bit counter would wrap to a
  // negative number. Elements that cannot be read are skipped and the rest are still converted.
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) continue;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(b.rec);
    if (kind == store::kKindNotchDef)
      NotchDefinitionScale(bytes, b.aux[0], factor);
    else if (kind == store::kKindSeamRecord)
      SeamRecordScale(bytes, factor);
    else if (kind == store::kKindCompositeMark)
      for (int at : {40, 44, 48, 52, 56}) FloatScale(bytes + at, factor, 0.0f);
    else
      continue;
    // The update takes the number by pointer, so it gets a copy and cannot disturb the loop
    // counter.
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, b.rec, b.aux);
  }
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind < 1 ||
        kind > 89)
      continue;
    // Only the kinds listed here take their number of points from the first auxiliary value. The
    // others pass 0.
    int points = 0;
    if (kind == store::kKindValueLabel || kind == store::kKindCurve ||
        kind == store::kKindPolyline ||
        (kind >= store::kKindOutline && kind <= store::kKindOutlineHatched))
      points = b.aux[0];
    // Scaling is about the point (0, 0), so positions change by the same factor as lengths and the
    // elements keep their arrangement.
    geometry::PointF origin{0.0f, 0.0f};
    geometry::PointF scale{factor, 0.0f};
    if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleByFactor,
                                         origin, scale, origin, origin, kind,
                                         reinterpret_cast<geometry::PointF*>(b.rec), points) != 0)
      continue;
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, b.rec, b.aux);
  }

  MessageLinesGet(kCategoryGeneral, "qunitcnv3", lines, 40);
  platform::ui::MessageBoxShow(0, std::string(lines[0], strnlen(lines[0], 40)),
                               std::string(lines[1], strnlen(lines[1], 40)), platform::ui::MB_OK);
  // The undo record is reset before the levels come back, so steps recorded in the old units
  // cannot be replayed on the converted data.
  store::UndoControl(store::kUndoReset, 0);
  store::UndoControl(store::kUndoLevelsSet, levels > 0 ? levels : -1);
  return 0;
}

// Reads into a local block and replaces the live settings only after the read and the validation
// both succeed, so a refused file changes nothing. The settings file is not written here; the
// settings form does that when it closes.
int EnvironmentImport(const char* path) {
  EnvironmentBlock block;
  if (ReadBlock(path, block) != 0 || EnvironmentValidate(block) != 0) {
    char lines[2][40] = {};
    MessageLinesGet(kCategoryGeneral, "qenvbad1", lines, 40);
    // One byte longer than the message line, because a line that fills all 40 bytes has no
    // terminating zero and the format needs one.
    char format[41] = {};
    std::memcpy(format, lines[0], 40);
    char text[400];
    MessageFormat(text, sizeof text, format, "s", path ? path : "");
    platform::ui::MessageBoxShow(0, text, std::string(lines[1], strnlen(lines[1], 40)),
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
    return 1;
  }
  EnvironmentRepair(block);
  Environment() = block;
  return 0;
}

int EnvironmentExport(const char* path) { return WriteBlock(path) == 0 ? 0 : 1; }

int HiddenEntryCount() { return hidden.count; }

// The pointer leads into the shared table, so its text can change at the next HiddenEntriesBuild.
// Copy the key if it must last longer.
const char* HiddenEntryKey(int index) {
  return index >= 0 && index < hidden.count ? hidden.keys[index] : nullptr;
}

void EnvironmentReset() {
  store::EnvironmentSettingsReset();
  hidden = HiddenEntries{};
}

}  // namespace shell
