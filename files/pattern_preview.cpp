// The preview grid's settings and labels (see the header). The grid of
// drawings itself is not built yet: asking for it tells the user so and
// goes back to the list.
#include "files/pattern_preview.h"

#include <algorithm>

#include "store/le_codec.h"
#include "store/par_file.h"
#include "store/screen_services.h"

namespace files {

namespace {
void SettingsPath(char* path) { store::SettingsPathBuild("$panxycnt", ".par", path); }
}  // namespace

ThumbnailGridSettings ThumbnailGridSettingsRead() {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t block[8] = {};
  ThumbnailGridSettings s;
  if (store::ParFileReadWrite(1, path, nullptr, 0, block, 1, 8, nullptr, 0) != 0) return s;
  s.columns = std::clamp<int16_t>(store::LeShortGet(block), 1, 8);
  s.rows = std::clamp<int16_t>(store::LeShortGet(block + 2), 1, 5);
  s.columns2 = std::clamp<int16_t>(store::LeShortGet(block + 4), 1, 8);
  s.rows2 = std::clamp<int16_t>(store::LeShortGet(block + 6), 1, 5);
  return s;
}

int16_t ThumbnailGridSettingsWrite(const ThumbnailGridSettings& s) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t block[8] = {};
  store::LeShortPut(block, s.columns);
  store::LeShortPut(block + 2, s.rows);
  store::LeShortPut(block + 4, s.columns2);
  store::LeShortPut(block + 6, s.rows2);
  return store::ParFileReadWrite(2, path, nullptr, 0, block, 1, 8, nullptr, 0);
}

std::string PreviewNameLabel(const std::string& name, int width) {
  if (width < 3 || static_cast<int>(name.size()) <= width)
    return name.substr(0, std::max(width, 0));
  return name.substr(0, static_cast<size_t>(width - 2)) + "..";
}

int16_t PatternThumbnailGrid(int32_t*, int16_t, const char*, int16_t*) {
  store::NotAvailableTell();
  return 2;
}

}  // namespace files
