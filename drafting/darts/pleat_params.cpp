// The pleat settings kept in "$$hida.par".
#include "drafting/darts/pleat_params.h"

#include <cmath>

#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace drafting {

namespace {

// Loads and saves the pleat settings as one block of floats and shorts, and turns a pleat choice
// into the layout that drives the folding. Reading either delivers a complete set or falls back to
// the defaults.
void SettingsPath(char* path) { store::SettingsPathBuild("$$hida", ".par", path); }

}  // namespace

int16_t PleatParamsRead(PleatParams& p) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  // Read into a local first, so the caller does not get a half-filled record when the file fails
  // or holds a bad number.
  PleatParams read;
  if (store::ParFileReadWrite(store::kParRead, path, read.floats, kPleatFloats, nullptr, 0, 0,
                              read.shorts, kPleatShorts) != 0) {
    p = PleatParams{};
    return 1;
  }
  for (float f : read.floats)
    if (!std::isfinite(f)) {
      p = PleatParams{};
      return 1;
    }
  p = read;
  return 0;
}

int16_t PleatParamsWrite(const PleatParams& p) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  PleatParams copy = p;
  return store::ParFileReadWrite(store::kParWrite, path, copy.floats, kPleatFloats, nullptr, 0, 0,
                                 copy.shorts, kPleatShorts) == 0
             ? 0
             : 1;
}

bool PleatLayoutOf(int16_t choice, PleatLayout& layout) {
  if (choice >= 1 && choice <= 3) {
    // Choice 5 gives form 4, two sub-folds, depths from float 6 and two passes.
    layout = {1, choice, 0, 1};
  } else if (choice >= 4 && choice <= 6) {
    layout = {4, static_cast<int16_t>(choice - 3), 6, 2};
  } else if (choice >= 7 && choice <= 9) {
    static constexpr int16_t kForms[3] = {2, 3, 4};
    // Choices 7 to 9 share floats 12 and 13.
    layout = {kForms[choice - 7], 1, 12, static_cast<int16_t>(choice == 9 ? 2 : 1)};
  } else {
    return false;
  }
  return true;
}

}  // namespace drafting
