// The plot settings: which plotter model is in use, its variant, the paper
// kind and orientation, the sheet size, the plot scale and the parameters of
// the plot stream. They live in "$$plot.par" in the per-user settings folder
// (36 reals, no records, 8 shorts: 160 bytes), and every plotter model keeps
// its own copy in "config\$$plot_NN.par" beside it, so that switching models
// brings back that model's values. The settings form is "sys$plt0".
#pragma once

#include <cstdint>
#include <string>

namespace plot {

inline constexpr int kPlotReals = 36;
inline constexpr int kPlotShorts = 8;
inline constexpr int16_t kPlotterModels = 35;
// The model of a first start, and of a damaged settings file.
inline constexpr int16_t kPlotterModelDefault = 17;

// The named reals and shorts of the block.
enum PlotReal : int {
  kRealPlotScale = 0,
  kRealPaperWidth = 1,
  kRealPaperLength = 2,
  kRealPlottedLength = 3,
  kRealDashTable = 6,  // six dash lengths for each of the plot line types 1 to 5
};
enum PlotShort : int {
  kShortModel = 0,
  kShortPaperKind = 1,
  kShortOrientation = 2,
  kShortVariant = 3,
  kShortCutForce = 5,
  kShortGapForce = 6,
};

struct PlotSettingsBlock {
  float reals[kPlotReals] = {};
  int16_t shorts[kPlotShorts] = {};
};

// The settings in effect (the globals the plotting code reads), the plot
// area of their model (width, length in drawing units) and whether plots go
// to the printer (model 16, variant 1 or 2).
struct PlotSettingsState {
  PlotSettingsBlock block;
  float maxArea[2] = {};
  bool toPrinter = false;
};
PlotSettingsState& PlotSettings();
inline int16_t PlotterModel() { return PlotSettings().block.shorts[kShortModel]; }
inline int16_t PlotterVariant() { return PlotSettings().block.shorts[kShortVariant]; }
inline int16_t PaperKind() { return PlotSettings().block.shorts[kShortPaperKind]; }
inline int16_t PlotOrientation() { return PlotSettings().block.shorts[kShortOrientation]; }
inline float PlotScale() { return PlotSettings().block.reals[kRealPlotScale]; }

// The operations of PlotSettingsRun.
enum PlotSettingsOp : int16_t {
  kPlotSettingsLoad = 0,
  kPlotSettingsForm = 1,
  kPlotSettingsSave = 2,
};
// Runs op and then sets the plot area of the model in effect. The form
// answers 0; load and save their file status (0 done).
int16_t PlotSettingsRun(int16_t op);

// Reads "$$plot.par" into block; when it is missing, takes model 17's values
// (PlotModelDefaults) and writes them as "$$plot.par" at once. Then installs
// the block. Values a damaged file holds outside their ranges are set back
// to their defaults (a model outside 1 to 35 becomes 17).
void PlotSettingsLoad(PlotSettingsBlock& block);

// Reads the model file of model (17 when model is 0 or less) into block;
// when it is missing, fills the model's defaults, makes the folder "config"
// ("pparam2" when it cannot be made) and writes them as the model file.
void PlotModelDefaults(int16_t model, PlotSettingsBlock& block);
// The defaults of model (no file read).
PlotSettingsBlock PlotModelDefaultValues(int16_t model);

// The directions of PlotSettingsInstall.
enum PlotInstallDirection : int16_t {
  kInstallIntoSettings = 1,  // the block becomes the settings in effect
  kInstallFromSettings = 2,  // the settings in effect are copied into the block
};
void PlotSettingsInstall(int16_t direction, PlotSettingsBlock& block);

// 1 when the variant, the force levels or one of the dash lengths the form
// edits differ between a and b; 0 otherwise.
int16_t PlotSettingsDiffer(const PlotSettingsBlock& a, const PlotSettingsBlock& b);

// The plot area of a model and variant (width, length in drawing units).
void PlotterMaxAreaOf(int16_t model, int16_t variant, float area[2]);

// The file names: "$$plot.par", the folder "config" and the model file.
std::string PlotSettingsPath();
std::string PlotConfigFolder();
std::string PlotModelPath(int16_t model);

// The name of a model as the layout screen and the settings form show it.
std::string PlotterModelName(int16_t model);

}  // namespace plot
