// The files of user dialogs; see the header.
#include "macros/dialogs/user_dialog_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/device_settings.h"
#include "files/work_folder.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace macros {

namespace {

// Turns the dialog folder setting and a dialog's kept values into fixed little-endian byte images
// and back, and moves those images to and from disk. One field template per format serves both the
// encoder and the decoder, and the read and write functions put a zeroed buffer between them and
// the file routine. When a read fails, the caller still gets a fully set result, defaults or
// zeros, together with a nonzero answer.
constexpr int kDeviceDialogFolder = 19;
constexpr size_t kDeviceFolderKept = 30;

struct FolderImage {
  char folder[kDialogFolderText] = {};
  int16_t grid[3] = {};
};

// The writer and the reader both pass through this one list of offsets, so a changed layout cannot
// differ between saving and loading.
template <typename Io, typename R>
void FolderFields(Io&& io, R& r) {
  io.Bytes(0, r.folder, kDialogFolderText);
  io.Shorts(kDialogFolderText, r.grid, 3);
}

template <typename Io, typename R>
void ValueFields(Io&& io, R& r) {
  io.Shorts(0, r.flags, kDialogFlagStates);
  io.Bytes(2 * kDialogFlagStates, &r.texts[0][0], sizeof r.texts);
  // The 200 floats from 16,100 take 800 bytes and end exactly at kDialogValuesBytes, so a changed
  // count must change that constant too.
  io.Floats(2 * kDialogFlagStates + kDialogTexts * kDialogTextBytes, r.numbers, kDialogNumbers);
}

int16_t FolderIo(int16_t mode, uint8_t* bytes) {
  char path[store::kPathMax] = {};
  store::PathBuild("$dlgdir", files::WorkFolder().c_str(), ".par", path);
  return store::ParFileReadWrite(mode, path, nullptr, 0, bytes, 1, kDialogFolderBytes, nullptr, 0);
}

int16_t ValuesIo(int16_t mode, const std::string& folder, const std::string& name, uint8_t* bytes) {
  char path[store::kPathMax] = {};
  // A path that cannot be built answers 1 before any file is touched, which a reader treats like a
  // missing file.
  if (store::PathBuild(name.c_str(), folder.c_str(), ".dme", path) != 0) return 1;
  return store::ParFileReadWrite(mode, path, nullptr, 0, bytes, 1, kDialogValuesBytes, nullptr, 0);
}

}  // namespace

void DialogFolderEncode(const DialogFolderSettings& s, uint8_t out[kDialogFolderBytes]) {
  FolderImage image;
  // At most 79 bytes are copied into the zeroed image, so the last byte stays zero; a longer
  // folder is cut without notice.
  std::memcpy(image.folder, s.folder.data(),
              std::min(s.folder.size(), static_cast<size_t>(kDialogFolderText - 1)));
  image.grid[0] = s.columns;
  image.grid[1] = s.rows;
  image.grid[2] = s.first;
  FolderFields(store::LeFieldWriter{out}, image);
}

DialogFolderSettings DialogFolderDecode(const uint8_t in[kDialogFolderBytes]) {
  FolderImage image;
  FolderFields(store::LeFieldReader{in}, image);
  DialogFolderSettings s;
  s.folder.assign(image.folder, strnlen(image.folder, kDialogFolderText));
  while (!s.folder.empty() && s.folder.back() == ' ') s.folder.pop_back();
  // A field with no zero byte and no trailing blank gives all 80 characters; one is dropped to
  // keep the 79-byte limit of the settings.
  if (s.folder.size() >= kDialogFolderText) s.folder.resize(kDialogFolderText - 1);
  const DialogFolderSettings d;
  // Each value is judged alone: 9 columns by 2 rows becomes 6 by 2.
  s.columns = image.grid[0] >= 1 && image.grid[0] <= 8 ? image.grid[0] : d.columns;
  s.rows = image.grid[1] >= 1 && image.grid[1] <= 5 ? image.grid[1] : d.rows;
  s.first = image.grid[2] >= 1 ? image.grid[2] : d.first;
  return s;
}

int16_t DialogFolderRead(DialogFolderSettings& s) {
  uint8_t bytes[kDialogFolderBytes] = {};
  if (FolderIo(store::kParRead, bytes) != 0) {
    s = DialogFolderSettings{};
    s.folder = files::DeviceFolder(kDeviceDialogFolder).substr(0, kDeviceFolderKept);
    return 1;
  }
  s = DialogFolderDecode(bytes);
  return 0;
}

int16_t DialogFolderWrite(const DialogFolderSettings& s) {
  uint8_t bytes[kDialogFolderBytes] = {};
  DialogFolderEncode(s, bytes);
  return FolderIo(store::kParWrite, bytes);
}

void UserDialogValuesEncode(const UserDialogValues& v, uint8_t* out) {
  ValueFields(store::LeFieldWriter{out}, v);
}

void UserDialogValuesDecode(const uint8_t* in, UserDialogValues& v) {
  ValueFields(store::LeFieldReader{in}, v);
}

int16_t UserDialogValuesRead(const std::string& folder, const std::string& name,
                             UserDialogValues& v) {
  std::vector<uint8_t> bytes(kDialogValuesBytes, 0);
  const int16_t missing = ValuesIo(store::kParRead, folder, name, bytes.data());
  // A failed read may have filled part of the buffer, so it is cleared again before decoding, and
  // old and new values never mix.
  if (missing != 0) std::fill(bytes.begin(), bytes.end(), 0);
  UserDialogValuesDecode(bytes.data(), v);
  return missing;
}

int16_t UserDialogValuesWrite(const std::string& folder, const std::string& name,
                              const UserDialogValues& v) {
  std::vector<uint8_t> bytes(kDialogValuesBytes, 0);
  UserDialogValuesEncode(v, bytes.data());
  return ValuesIo(store::kParWrite, folder, name, bytes.data());
}

}  // namespace macros
