// The plot settings.
#include "plot/plot_settings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <string>

#include "display/panels/panel_dialog.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace plot {

namespace {

// Keeps the one set of plot settings in effect and moves it between memory, the settings file, a
// parameter file for each plotter model and the settings form. PlotSettingsRun is the entry for
// loading, editing and saving, and it ends by recomputing the plot area and the printer flag from
// the model and variant. Blocks read from a file are repaired before they are installed. The form
// works on its own copy, which replaces the settings only on OK.
PlotSettingsState state;

// The lower limit also keeps a scale of zero out of the settings, by which page sizes are divided.
constexpr float kScaleMin = 0.01f;
constexpr float kScaleMax = 100.0f;
// The form edits the dash lengths of the line types 2 to 5 (type 1 is the
// solid line, 9999 and zeros).
constexpr int kFormDashFirst = kRealDashTable + 6;
// What remains of the 36 reals behind the first editable dash length, so the form's numbers are
// reals 12 to 35.
constexpr int kDashReals = kPlotReals - kFormDashFirst;  // 24

// The plot area by model, in centimetres.
constexpr float kMaxArea[kPlotterModels][2] = {
    {95, 200},   {95, 200},   {100, 120},   {180, 180},  {97, 114},   {120, 200}, {240, 240},
    {118, 84},   {95, 300},   {10000, 218}, {122, 119},  {90, 300},   {180, 90},  {150, 180},
    {95, 70},    {500, 300},  {102, 300},   {500, 200},  {152, 119},  {130, 88},  {1000, 165},
    {115, 458},  {1000, 220}, {1000, 222},  {1000, 180}, {1500, 200}, {500, 220}, {500, 150},
    {1000, 165}, {120, 90},   {1500, 300},  {1000, 220}, {300, 150},  {300, 122}, {2000, 240},
};

bool ModelIn(int16_t model, std::initializer_list<int16_t> models) {
  for (int16_t m : models)
    if (m == model) return true;
  return false;
}

// Models whose only paper is the roll or the plot area (kind 3), and models
// that plot in orientation 1 only.
bool RollPaperOnly(int16_t m) {
  return (m >= 3 && m <= 7) || m == 10 || m == 11 || (m >= 13 && m <= 15) || (m >= 18 && m <= 25) ||
         (m >= 27 && m <= 29) || (m >= 32 && m <= 35);
}
bool FixedOrientation(int16_t m) {
  return ModelIn(m, {10, 14, 18, 23, 24}) || (m >= 28 && m <= 30);
}

// Forces the paper kind and orientation that the model allows. The form applies it after each
// model choice and again before OK installs the block, so a forbidden pair cannot come from there.
void ModelPaperRules(PlotSettingsBlock& b) {
  const int16_t m = b.shorts[kShortModel];
  if (RollPaperOnly(m)) b.shorts[kShortPaperKind] = 3;
  if (FixedOrientation(m)) b.shorts[kShortOrientation] = 1;
}

// Pads with a zero for the file names: 7 gives "07" and 35 gives "35".
std::string TwoDigits(int16_t n) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + (n / 10) % 10);
  s[1] = static_cast<char>('0' + n % 10);
  return s;
}

// A parameter file of the block: 36 reals, no records, 8 shorts.
int16_t BlockFile(int16_t mode, const std::string& path, PlotSettingsBlock& b) {
  return store::ParFileReadWrite(mode, path.c_str(), b.reals, kPlotReals, nullptr, 0, 0, b.shorts,
                                 kPlotShorts);
}

void MessageLines(const char* key, std::string& first, std::string& second) {
  constexpr int kWidth = 80;
  // Two lines of 80 characters end to end. A full line has no terminator, so each one is measured
  // with a limit of 80.
  char raw[2 * kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, raw, kWidth, 2);
  first.assign(raw, strnlen(raw, kWidth));
  second.assign(raw + kWidth, strnlen(raw + kWidth, kWidth));
}

int MessageAsk(const char* key, unsigned flags) {
  std::string text, caption;
  MessageLines(key, text, caption);
  return store::Input().MessageBoxShow(text.c_str(), caption.c_str(), flags);
}

// Makes the folder "config"; false (after "pparam2") when it cannot be made.
bool ConfigFolderMake() {
  const std::string native = platform::NativePath(PlotConfigFolder());
  if (platform::PathKindGet(native) == platform::PathKind::Folder) return true;
  const int status = platform::FolderCreate(native);
  // Status 183 counts as success only when the path now proves to be a folder; a file of that name
  // still leads to the message.
  if (status == 0 || (status == 183 && platform::PathKindGet(native) == platform::PathKind::Folder))
    return true;
  MessageAsk("pparam2", platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
  return false;
}

// Values a damaged file holds outside their ranges index per-model tables
// later: they are set back to the defaults here, where the file enters.
void BlockRepair(PlotSettingsBlock& b) {
  int16_t* s = b.shorts;
  // The model is repaired first, because the highest paper kind depends on it. Kind 7 stays with
  // model 16 but becomes 1 with model 2.
  if (s[kShortModel] < 1 || s[kShortModel] > kPlotterModels) s[kShortModel] = kPlotterModelDefault;
  const int16_t kindMax = s[kShortModel] == 16 ? 8 : 4;
  if (s[kShortPaperKind] < 1 || s[kShortPaperKind] > kindMax) s[kShortPaperKind] = 1;
  if (s[kShortOrientation] < 1 || s[kShortOrientation] > 2) s[kShortOrientation] = 1;
  if (s[kShortVariant] < 1 || s[kShortVariant] > 4) s[kShortVariant] = 3;
  if (s[kShortCutForce] < 1 || s[kShortCutForce] > 7) s[kShortCutForce] = 4;
  if (s[kShortGapForce] < 1 || s[kShortGapForce] > 8) s[kShortGapForce] = 1;
  float& scale = b.reals[kRealPlotScale];
  // A value that is not a number passes both range comparisons unnoticed, hence the separate test
  // for a finite one.
  if (!std::isfinite(scale) || scale < kScaleMin || scale > kScaleMax) scale = 1.0f;
}

// Values derived from the model and variant. They go stale when either changes, so PlotSettingsRun
// calls this after each operation.
void AreaAndPrinterSet() {
  const int16_t model = PlotterModel();
  PlotterMaxAreaOf(model, PlotterVariant(), state.maxArea);
  state.toPrinter = model == 16 && (PlotterVariant() == 1 || PlotterVariant() == 2);
}

// The form "sys$plt0": numbers 1 to 24 are the dash lengths of line types 2 to 5, choice panels 1
// to 3 the variant and the two force levels; commands 1 to 35 pick a model
// (their captions are text slots 1 to 35), 90 is OK and 91 Cancel. The
// dialog redraws the views and shows itself again on its own.
constexpr int16_t kFormOk = 90;
constexpr int16_t kFormCancel = 91;
constexpr int kNameSlot = 80;

int16_t FormShow(PlotSettingsBlock& w) {
  // One slot of 80 characters for each model; model 3 starts at offset 160. The array is cleared
  // on each call, and at most 79 characters are copied, so each name stays terminated.
  static char names[kPlotterModels * kNameSlot];
  std::memset(names, 0, sizeof names);
  for (int16_t m = 1; m <= kPlotterModels; ++m) {
    const std::string name = PlotterModelName(m);
    std::memcpy(names + (m - 1) * kNameSlot, name.data(),
                std::min<size_t>(name.size(), kNameSlot - 1));
  }
  float numbers[kDashReals];
  std::memcpy(numbers, w.reals + kFormDashFirst, sizeof numbers);
  int16_t choices[3] = {w.shorts[kShortVariant], w.shorts[kShortCutForce],
                        w.shorts[kShortGapForce]};
  display::PanelCapacity capacity;
  capacity.numbers = kDashReals;
  capacity.choices = 3;
  // The captions of the model buttons are the text slots: the form has no
  // text field of its own.
  capacity.texts = kPlotterModels;
  capacity.textSlots = kPlotterModels;
  const int16_t answer =
      display::PanelDialogRun("sys$plt0", 0, 1, names, 0, numbers, 2, choices, capacity);
  // The edited values go back into the block whatever the answer was. Picking a model therefore
  // does not lose numbers typed before it, and on Cancel the caller drops the block.
  std::memcpy(w.reals + kFormDashFirst, numbers, sizeof numbers);
  w.shorts[kShortVariant] = choices[0];
  w.shorts[kShortCutForce] = choices[1];
  w.shorts[kShortGapForce] = choices[2];
  return answer;
}

// Two copies are kept: loaded is the state to compare with, working takes the edits. Loading also
// installs the file's values, so the copy taken into working starts out equal to loaded.
void SettingsForm() {
  PlotSettingsBlock loaded;
  PlotSettingsLoad(loaded);
  PlotSettingsBlock working;
  PlotSettingsInstall(kInstallFromSettings, working);
  for (;;) {
    const int16_t answer = FormShow(working);
    // Cancel (or the form closed without an answer): the settings in effect
    // stay those of "$$plot.par".
    if (answer == kFormCancel || answer <= 0) return;
    if (answer >= 1 && answer <= kPlotterModels) {
      if (answer != loaded.shorts[kShortModel]) {
        bool take = true;
        // The question comes only when the user has changed something that the new model's values
        // would overwrite.
        if (PlotSettingsDiffer(working, loaded) != 0)
          take = MessageAsk("pparam1", platform::ui::MB_YESNOCANCEL |
                                           platform::ui::MB_ICONQUESTION) == platform::ui::IDYES;
        if (take) {
          // The new model's values become the comparison state too, so a further model choice asks
          // only about edits made after this one.
          PlotModelDefaults(answer, working);
          loaded = working;
        } else {
          // After No or Cancel the edited values stay and only the model number changes.
          working.shorts[kShortModel] = answer;
        }
      }
      ModelPaperRules(working);
      continue;
    }
    ModelPaperRules(working);
    if (answer == kFormOk) {
      // The install has to come before the save, because the save writes the settings in effect
      // and not the working copy.
      PlotSettingsInstall(kInstallIntoSettings, working);
      PlotSettingsRun(kPlotSettingsSave);
      return;
    }
  }
}

// Writes the settings twice: to the common file and to the copy of the current model, which
// PlotModelDefaults reads when that model is picked again. Only the status of the common file is
// returned, so a failure with the model's copy does not show in it.
int16_t SettingsSave() {
  PlotSettingsBlock b;
  PlotSettingsInstall(kInstallFromSettings, b);
  const int16_t status = BlockFile(store::kParWrite, PlotSettingsPath(), b);
  if (ConfigFolderMake()) BlockFile(store::kParWrite, PlotModelPath(b.shorts[kShortModel]), b);
  return status;
}

}  // namespace

PlotSettingsState& PlotSettings() { return state; }

std::string PlotSettingsPath() {
  char path[store::kPathMax];
  store::SettingsPathBuild("$$plot", ".par", path);
  return path;
}

std::string PlotConfigFolder() {
  char path[store::kPathMax];
  store::PathBuild("config", store::SettingsFolderText().c_str(), "", path);
  return path;
}

// Model 7 gives the file "$$plot_07.par" in the config folder.
std::string PlotModelPath(int16_t model) {
  char path[store::kPathMax];
  const std::string name = "$$plot_" + TwoDigits(model);
  store::PathBuild(name.c_str(), PlotConfigFolder().c_str(), ".par", path);
  return path;
}

std::string PlotterModelName(int16_t model) {
  // A number outside the table gives an empty name, so callers need no range check of their own.
  if (model < 1 || model > kPlotterModels) return std::string();
  // Models 1 to 30 take a line of "plgamn1" to "plgamn3" (16 characters),
  // 31 to 35 a line of "plgamn4" (13 characters).
  static const char* const kKeys[] = {"plgamn1", "plgamn2", "plgamn3", "plgamn4"};
  const int group = (model - 1) / 10;
  const int line = (model - 1) % 10;
  const int width = group < 3 ? 16 : 13;
  char raw[10 * 16] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, kKeys[group], raw, width, line + 1);
  std::string name(raw + line * width, strnlen(raw + line * width, width));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

PlotSettingsBlock PlotModelDefaultValues(int16_t model) {
  // Lengths are multiplied by the unit scale to get drawing units. The plot scale and the 9999
  // that marks the solid line are not lengths and stay unscaled.
  const float u = store::UnitScale();
  PlotSettingsBlock b;
  float* r = b.reals;
  r[kRealPlotScale] = 1.0f;
  r[kRealPaperWidth] = 90 * u;
  r[kRealPaperLength] = 110 * u;
  r[kRealPlottedLength] = 100.0f;
  r[4] = 10.0f;
  r[5] = 100.0f;
  r[6] = 9999.0f;
  r[12] = 0.3f * u;
  r[13] = 0.15f * u;
  r[18] = 1.0f * u;
  r[19] = r[20] = r[21] = 0.2f * u;
  r[24] = 1.0f * u;
  for (int i = 25; i <= 29; ++i) r[i] = 0.2f * u;
  r[30] = 2.5f * u;
  r[31] = 0.05f * u;
  int16_t* s = b.shorts;
  s[kShortModel] = model > 0 ? model : kPlotterModelDefault;
  s[kShortPaperKind] = 1;
  s[kShortOrientation] = 1;
  s[kShortVariant] = 3;
  s[kShortCutForce] = 4;
  s[kShortGapForce] = 1;
  return b;
}

// Fills block from the model's own file. When that cannot be read, the built-in values are used
// and written as the new file, so the next call finds them. A model number outside the table falls
// back to the default model.
void PlotModelDefaults(int16_t model, PlotSettingsBlock& block) {
  if (model <= 0) model = kPlotterModelDefault;
  if (model > kPlotterModels) model = kPlotterModelDefault;
  const std::string path = PlotModelPath(model);
  if (BlockFile(store::kParRead, path, block) == 0) {
    // The file is this model's copy whatever its first short says.
    block.shorts[kShortModel] = model;
    // Runs after the model number is set, because the allowed paper kinds depend on it.
    BlockRepair(block);
    return;
  }
  block = PlotModelDefaultValues(model);
  if (ConfigFolderMake()) BlockFile(store::kParWrite, path, block);
}

void PlotSettingsLoad(PlotSettingsBlock& block) {
  // Without a readable settings file the values of the default model are used and saved at once as
  // the new settings file.
  if (BlockFile(store::kParRead, PlotSettingsPath(), block) != 0) {
    PlotModelDefaults(kPlotterModelDefault, block);
    BlockFile(store::kParWrite, PlotSettingsPath(), block);
  }
  BlockRepair(block);
  PlotSettingsInstall(kInstallIntoSettings, block);
}

// Into the settings go all reals but only the listed shorts, so the other shorts in effect keep
// their values. In the other direction the whole block is copied.
void PlotSettingsInstall(int16_t direction, PlotSettingsBlock& block) {
  PlotSettingsBlock& g = state.block;
  static constexpr int kInstalled[] = {kShortModel,   kShortPaperKind, kShortOrientation,
                                       kShortVariant, kShortCutForce,  kShortGapForce};
  if (direction == kInstallIntoSettings) {
    std::memcpy(g.reals, block.reals, sizeof g.reals);
    for (int i : kInstalled) g.shorts[i] = block.shorts[i];
  } else {
    block = g;
  }
}

int16_t PlotSettingsDiffer(const PlotSettingsBlock& a, const PlotSettingsBlock& b) {
  for (int i : {kShortVariant, kShortCutForce, kShortGapForce})
    if (a.shorts[i] != b.shorts[i]) return 1;
  static constexpr int kCompared[] = {6, 7, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 30};
  for (int i : kCompared)
    if (std::fabs(a.reals[i] - b.reals[i]) > 1e-6f) return 1;
  return 0;
}

void PlotterMaxAreaOf(int16_t model, int16_t variant, float area[2]) {
  const float u = store::UnitScale();
  // An unknown model gets the area of the default one, which keeps the table index in range.
  if (model < 1 || model > kPlotterModels) model = kPlotterModelDefault;
  area[0] = kMaxArea[model - 1][0] * u;
  area[1] = kMaxArea[model - 1][1] * u;
  // The exceptions of models 11, 14 and 17 are cut to whole drawing units.
  if (model == 11 && variant == 4) {
    area[0] = std::trunc(150 * u);
    area[1] = std::trunc(120 * u);
  } else if (model == 14 && variant == 1) {
    area[0] = std::trunc(300 * u);
    area[1] = std::trunc(160 * u);
  } else if (model == 17 && variant == 4) {
    // Only the length changes here: model 17 keeps its width of 102 cm and drops from 300 to 200
    // cm.
    area[1] = std::trunc(200 * u);
  } else if (model == 22) {
    if (store::Environment().unitSystem == 0) area[0] = 114 * u;
    // Stands after the unit test on purpose: variant 2 sets both sides and replaces the 114 as
    // well.
    if (variant == 2) {
      area[0] = 117 * u;
      area[1] = 227 * u;
    }
  } else if (model == 30 && variant == 1) {
    area[0] = 150 * u;
    area[1] = 120 * u;
  }
}

int16_t PlotSettingsRun(int16_t op) {
  int16_t status = 0;
  switch (op) {
    case kPlotSettingsLoad: {
      PlotSettingsBlock b;
      // The block itself is dropped here; the load has already installed its values into the
      // settings.
      PlotSettingsLoad(b);
      break;
    }
    case kPlotSettingsForm: SettingsForm(); break;
    case kPlotSettingsSave: status = SettingsSave(); break;
    default: break;
  }
  // Runs whatever the operation was, even a cancelled form, because the form loads the file before
  // it is shown. Only a save can return a status other than 0.
  AreaAndPrinterSet();
  return status;
}

}  // namespace plot
