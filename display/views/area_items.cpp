// The area item list and preset files (see area_items.h).
#include "display/views/area_items.h"

#include <cstring>

#include "files/device_settings.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace display {

namespace {

// Keeps a list of items and one preset file per item, each as a parameter file that PathOf places
// in the data folder. An item code first has to pass AreaItemFileName, which turns it into a file
// stem or refuses it, before a preset file is read or written. Reads fall back to the struct
// defaults when the file gives nothing, and a preset read also replaces numbers that are out of
// range. Writes work on a local copy of the caller's data.
constexpr int kTrimmedMax = 9;
constexpr int kWordMax = 8;

std::string PathOf(const std::string& stem) {
  char path[store::kPathMax] = {};
  store::PathBuild(stem.c_str(), files::DataFolder().c_str(), ".pnm", path);
  return path;
}

int16_t InRange(int16_t v, int16_t low, int16_t high, int16_t otherwise) {
  return v >= low && v <= high ? v : otherwise;
}

}  // namespace

int16_t AreaItemListIo(int16_t mode, AreaItemList& list) {
  const std::string path = PathOf("$$item");
  // Blocks: 45 items of 4 bytes (the codes), 20 records of 18 bytes (the
  // texts), one short (the current item).
  static_assert(sizeof list.codes == 45 * 4 && sizeof list.texts == 20 * 18);
  if (mode == 1) {
    // The block shapes only have to cover the same bytes as the arrays: 18 codes of 10 bytes are
    // 180 = 45 x 4, and 18 texts of 20 bytes are 360 = 20 x 18. A new item count or width needs
    // new shapes here and in the write below.
    const int16_t status = store::ParFileReadWrite(store::kParRead, path.c_str(), list.codes, 45,
                                                   list.texts, 20, 18, &list.current, 1);
    if (status != 0) list = AreaItemList{};
    return status == 0 ? 0 : 1;
  }
  AreaItemList copy = list;
  return store::ParFileReadWrite(store::kParWrite, path.c_str(), copy.codes, 45, copy.texts, 20, 18,
                                 &copy.current, 1) == 0
             ? 0
             : 1;
}

bool AreaItemFileName(const char* code, AreaItemCodeForm form, std::string* name) {
  std::string n;
  if (form == kItemCodeWord) {
    for (int i = 0; i < kWordMax && code[i] != '\0' && code[i] != ' '; ++i) n += code[i];
  } else {
    // "AB  " gives "AB", but "A B" keeps its inner blank; the word form would give "A".
    n.assign(code, strnlen(code, kTrimmedMax));
    while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
  }
  // ".." is refused anywhere, so "A..B" fails too. On refusal *name keeps its old value.
  const bool plain = !n.empty() && n.find_first_of("/\\:") == std::string::npos &&
                     n.find("..") == std::string::npos;
  if (plain && name != nullptr) *name = n;
  return plain;
}

int16_t AreaItemFileRead(const char* code, AreaItemCodeForm form, AreaItemPresets& out,
                         std::string* path) {
  // Cleared before the code is checked, so that -2 also leaves the defaults in out.
  out = AreaItemPresets{};
  std::string name;
  if (!AreaItemFileName(code, form, &name)) return -2;
  const std::string p = PathOf(name);
  if (path != nullptr) *path = p;
  int16_t shorts[4] = {};
  AreaItemPresets in;
  static_assert(sizeof in.text == 5 * 4 && sizeof in.names == 8 * 60);
  const int16_t status =
      store::ParFileReadWrite(store::kParRead, p.c_str(), in.text, 5, in.names, 8, 60, shorts, 4);
  if (status != 0) return -1;
  std::memcpy(out.text, in.text, sizeof out.text);
  std::memcpy(out.names, in.names, sizeof out.names);
  // A value out of range is replaced, not clipped: a stored 12 becomes 2, not 9.
  out.number = InRange(shorts[0], 1, 9, 2);
  out.kind = InRange(shorts[1], 1, 3, 1);
  out.layer = InRange(shorts[2], 1, 10, 1);
  // Pages start every 15 presets: 31 passes since 30 % 15 is 0, 32 becomes 1. The lower bound is
  // needed because -14 would pass the remainder test.
  out.first = (shorts[3] - 1) % 15 == 0 && shorts[3] >= 1 && shorts[3] <= 46 ? shorts[3] : 1;
  return 0;
}

int16_t AreaItemFileWrite(const char* code, AreaItemCodeForm form, const AreaItemPresets& in) {
  std::string name;
  if (!AreaItemFileName(code, form, &name)) return -2;
  AreaItemPresets copy = in;
  // The order must match shorts[0] to shorts[3] in AreaItemFileRead. Ranges are not checked here
  // but when the file is read.
  int16_t shorts[4] = {copy.number, copy.kind, copy.layer, copy.first};
  return store::ParFileReadWrite(store::kParWrite, PathOf(name).c_str(), copy.text, 5, copy.names,
                                 8, 60, shorts, 4) == 0
             ? 0
             : 1;
}

}  // namespace display
