// The preview grid's settings and labels (see the header). The grid itself
// draws, so the display runs it (display/views/pattern_preview.h), reached
// through the screen side the shell registers.
#include "files/pattern_preview.h"

#include <algorithm>

#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "files/file_screen.h"
#include "store/files/par_file_modes.h"

namespace files {

namespace {
void SettingsPath(char* path) { store::SettingsPathBuild("$panxycnt", ".par", path); }

// The settings file's 8-byte block: columns and rows of the grid, then of
// the second grid.
template <typename Io, typename S>
void GridFields(Io&& io, S& s) {
  io.Short(0, s.columns);
  io.Short(2, s.rows);
  io.Short(4, s.columns2);
  io.Short(6, s.rows2);
}
}  // namespace

ThumbnailGridSettings ThumbnailGridSettingsRead() {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t block[8] = {};
  ThumbnailGridSettings s;
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, block, 1, 8, nullptr, 0) != 0)
    return s;
  ThumbnailGridSettings stored;
  GridFields(store::LeFieldReader{block}, stored);
  s.columns = std::clamp<int16_t>(stored.columns, 1, 8);
  s.rows = std::clamp<int16_t>(stored.rows, 1, 5);
  s.columns2 = std::clamp<int16_t>(stored.columns2, 1, 8);
  s.rows2 = std::clamp<int16_t>(stored.rows2, 1, 5);
  return s;
}

int16_t ThumbnailGridSettingsWrite(const ThumbnailGridSettings& s) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  uint8_t block[8] = {};
  GridFields(store::LeFieldWriter{block}, s);
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, block, 1, 8, nullptr, 0);
}

std::string PreviewNameLabel(const std::string& name, int width) {
  if (width < 3 || static_cast<int>(name.size()) <= width)
    return name.substr(0, std::max(width, 0));
  return name.substr(0, static_cast<size_t>(width - 2)) + "..";
}

int16_t PatternThumbnailGrid(int32_t* first, int16_t allSizes, const char* folder,
                             int16_t* picked) {
  if (!FileScreen().thumbnailGrid) return 2;
  return FileScreen().thumbnailGrid(first, allSizes, folder, picked);
}

}  // namespace files
