// Item parameter files.
#include "sleeve/settings/sleeve_item_params.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>

#include "files/work_folder.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "quarnel/picture_files.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"

namespace sleeve {
namespace {

// The cap offsets of a new item (centimetres, not scaled by the unit).
constexpr float kFrontCapX = 1.7f, kFrontCapY = 0.7f, kBackCapX = 2.2f, kBackCapY = 0.7f;

// The small file that remembers which item was used last; the item's values are in its own ".apr"
// file.
std::string AsparamPath() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$asparam", ".par", path);
  return path;
}

// Without a folder, PathBuild is given a single blank in its place, as the work file paths of the
// settings list do.
std::string ItemPath(const ItemFileNames& n) {
  char path[store::kPathMax] = {};
  store::PathBuild(n.name, n.folder[0] != '\0' ? n.folder : " ", ".apr", path);
  return path;
}

// The folder goes in as 80 single bytes and the name as 40 units of two bytes, which together make
// the 160 bytes of the file. LoadLast reads with the same two counts, so they must change
// together.
void NamesWrite(ItemFileNames& n) {
  if (store::ParFileReadWrite(store::kParWrite, AsparamPath().c_str(), nullptr, 0, n.folder, 1,
                              kItemTextBytes, n.name, kItemTextBytes / 2) != 0)
    store::NoticeBoxShow(
        SleeveTextWith(SleeveText::kWriteFailed, platform::NativePath(AsparamPath())).c_str(),
        SleeveTextGet(SleeveText::kRegisterTitle));
}

// Reads the ".apr" file named by n into the item block of the state. A stored block can still
// carry a rotation, so both callers run RotationFix straight afterwards.
bool BlockRead(SleeveToolState& state, const ItemFileNames& n) {
  uint8_t b[kItemBlockBytes] = {};
  const int16_t r = store::ParFileReadWrite(store::kParRead, ItemPath(n).c_str(), nullptr, 0, b, 1,
                                            kItemBlockBytes, nullptr, 0);
  ItemParametersDecode(b, state.item);
  return r == 0;
}

// Takes a finished path rather than the item names, so that Save can write to the chosen file
// before the names are changed to it.
bool BlockWrite(SleeveToolState& state, const std::string& path) {
  uint8_t b[kItemBlockBytes];
  ItemParametersEncode(state.item, b);
  return store::ParFileReadWrite(store::kParWrite, path.c_str(), nullptr, 0, b, 1, kItemBlockBytes,
                                 nullptr, 0) == 0;
}

// A stored item turned by the sleeve construction keeps its unturned cap
// offsets in CapOffsetsSaved: those come back and the rotation is dropped.
void RotationFix(SleeveToolState& state) {
  // A rotation of up to 0.001 either way counts as none, and the offsets in use are kept. With 0.2
  // stored, the four saved offsets replace those in use and the rotation becomes 0, so a second
  // call changes nothing.
  ItemParameters& p = state.item;
  if (std::fabs(p.eyeRotation) <= 0.001f) return;
  p.frontCapOffsetX = p.capOffsetsSaved[0];
  p.frontCapOffsetY = p.capOffsetsSaved[1];
  p.backCapOffsetX = p.capOffsetsSaved[2];
  p.backCapOffsetY = p.capOffsetsSaved[3];
  p.eyeRotation = 0;
}

// The size comes from the destination, so itemName must not be longer than the 80 bytes of n.name.
void ItemNameCopy(SleeveToolState& state, const ItemFileNames& n) {
  std::memcpy(state.item.itemName, n.name, sizeof state.item.itemName);
}

// The dialog takes label and pattern as texts ended by a zero byte, with one more zero closing the
// list. The zeros are pushed one by one because appending a literal stops at its first zero.
std::string Filter() {
  std::string f = SleeveTextGet(SleeveText::kItemFilter);
  f.push_back('\0');
  f += "*.apr";
  f.push_back('\0');
  f.push_back('\0');
  return f;
}

// Clearing first leaves the last byte zero whatever the length of the chosen folder, and keeps
// remains of a longer one out of the 80 bytes NamesWrite stores.
void FolderTake(ItemFileNames& n, const char* chosen) {
  std::memset(n.folder, 0, sizeof n.folder);
  TextCopy(n.folder, chosen, sizeof n.folder - 1);
}

// The block is cleared first, so a field not set below keeps its initial value. Values multiplied
// by the unit scale are lengths in drawing units: with a scale of 10 the sleeve width becomes 160.
// The others are stored as plain numbers. The item's name is emptied but its folder stays, so the
// next dialog still opens there.
void Defaults(SleeveToolState& state, ItemFileNames& n) {
  ItemParameters& p = state.item;
  p = ItemParameters{};
  const float u = store::UnitScale();
  p.trimSwitch = 2;
  p.frameAdjustOn = 2;
  p.trimMode = 1;
  p.frontTrimHeight = 6.0f;
  p.backTrimHeight = 7.0f;
  p.frontTrimPercent = 50.0f;
  p.backTrimPercent = 50.0f;
  p.armholeNotchMode = 2;
  p.capTopOffset = 0.6f;
  p.sleeveBottomOffset = 0.9f;
  p.upperNotchLine[0] = p.upperNotchLine[1] = 5.0f;
  p.lowerNotchLine[0] = p.lowerNotchLine[1] = 5.0f;
  p.upperLineDiff = 0.3f;
  p.lowerLineDiff = 0.6f;
  p.frontCapOffsetX = kFrontCapX;
  p.frontCapOffsetY = kFrontCapY;
  p.backCapOffsetX = kBackCapX;
  p.backCapOffsetY = kBackCapY;
  // The saved copy must match the offsets just set, since RotationFix would bring it back in place
  // of them.
  const float saved[4] = {kFrontCapX, kFrontCapY, kBackCapX, kBackCapY};
  std::memcpy(p.capOffsetsSaved, saved, sizeof saved);
  const float ease[2][3] = {{1.0f, 0.25f, 0.35f}, {1.2f, 0.3f, 0.45f}};
  const float percent[2][3] = {{12.0f, 5.0f, 4.0f}, {13.0f, 6.0f, 6.0f}};
  std::memcpy(p.easeAmount, ease, sizeof ease);
  std::memcpy(p.easePercent, percent, sizeof percent);
  p.sleeveWidthAtBuild = 16.0f * u;
  p.sleeveLength = 61.0f * u;
  p.cuffWidth = 12.5f * u;
  p.resetMark = 2.0f * u;
  p.elbowWidthAtBuild = 16.0f * u;
  p.sleeveKind = 1;
  p.onePieceDarts = 0;
  p.cuffShape = p.seamLineMode = p.cuffSlopeMode = 1;
  p.frontSeamKind = p.backSeamKind = p.notchPlacement = 1;
  p.eyeRotation = 0;
  const float turnBacks[4] = {2.5f, 2.5f, 1.0f, 0.0f};
  std::memcpy(p.turnBacks, turnBacks, sizeof turnBacks);
  p.elbowDrop = 2.0f;
  p.cuffSwing = 2.0f;
  p.elbowShape[0] = 1.0f;
  p.elbowShape[1] = 1.5f;
  p.cuffSlopeAmountCopy = 1.0f;
  p.ventLength = 11.0f;
  p.elbowDartPosition = 22.0f;
  p.frontNotches[0] = p.frontNotches[1] = 8.0f;
  p.backNotches[0] = p.backNotches[1] = 8.0f;
  std::memset(n.name, 0, kItemTextBytes);
  // The two widths of the state outside the item block are cleared too, so none from an earlier
  // item remains.
  state.sleeveWidth = 0;
  state.elbowWidth = 0;
}

// Unlike Defaults, this touches just the rotation, the cap offsets with their saved copy, and
// three values checked against bounds; the rest of the item stays as the user set it.
void EyeReset(SleeveToolState& state) {
  ItemParameters& p = state.item;
  p.eyeRotation = 0;
  p.frontCapOffsetX = kFrontCapX;
  p.backCapOffsetX = kBackCapX;
  p.frontCapOffsetY = kFrontCapY;
  p.backCapOffsetY = kBackCapY;
  p.frontCapCentreOffsetY = 0;
  p.backCapCentreOffsetY = 0;
  const float saved[4] = {kFrontCapX, kFrontCapY, kBackCapX, kBackCapY};
  std::memcpy(p.capOffsetsSaved, saved, sizeof saved);
  // The width bounds are plain numbers: in millimetres every width lies
  // outside them and is set anew.
  if (p.sleeveWidthAtBuild < 8.0f || p.sleeveWidthAtBuild > 24.0f)
    p.sleeveWidthAtBuild = 16.0f * store::UnitScale();
  // The bounds themselves are accepted: 5.0 stays, 5.5 goes back to the built-in 1.0.
  if (p.elbowShape[0] < -3.0f || p.elbowShape[0] > 5.0f) p.elbowShape[0] = 1.0f;
  if (p.elbowShape[1] < -3.0f || p.elbowShape[1] > 5.0f) p.elbowShape[1] = 1.5f;
}

// Brings back the item named in "$asparam.par". If that file cannot be read, the run starts from
// the built-in defaults with the settings folder as the item folder. Either way the result is 0,
// so the tool can start.
int16_t LoadLast(SleeveToolState& state, ItemFileNames& n) {
  if (store::ParFileReadWrite(store::kParRead, AsparamPath().c_str(), nullptr, 0, n.folder, 1,
                              kItemTextBytes, n.name, kItemTextBytes / 2) != 0) {
    // A failed read may have filled part of the names, so both are cleared before the folder is
    // set.
    n = ItemFileNames{};
    TextCopy(n.folder, store::SettingsFolderText().c_str(), kItemTextBytes - 1);
    Defaults(state, n);
  } else {
    // The file holds plain 80-byte fields that need not end in a zero, and the path is built from
    // them as C strings.
    n.folder[kItemTextBytes - 1] = '\0';
    n.name[kItemTextBytes - 1] = '\0';
    BlockRead(state, n);
    RotationFix(state);
    // Set whatever the file says: a run starts with kind 1, and with a rotation of exactly 0 even
    // where RotationFix let a tiny one pass.
    state.item.sleeveKind = 1;
    state.item.eyeRotation = 0;
  }
  ItemNameCopy(state, n);
  return 0;
}

// Cancelling returns 1 before anything is changed. Closed without a name, the dialog keeps the
// present item, and the names are written again as they are.
int16_t Open(SleeveToolState& state, ItemFileNames& n) {
  char folder[quarnel::kDlgBufferBytes] = {};
  char name[quarnel::kDlgBufferBytes] = {};
  const std::string filter = Filter();
  if (quarnel::DllDlgOpenDlg(store::ScreenWindow(), filter.c_str(), n.folder, "apr", folder,
                             name) == 0)
    return 1;
  if (name[0] != '\0') {
    FolderTake(n, folder);
    ItemNameTake(n, name, ".apr");
    BlockRead(state, n);
    RotationFix(state);
  }
  files::WorkFolderReturn();
  NamesWrite(n);
  return 0;
}

// Goes round again while the user declines to overwrite an existing file. The names in n change
// after the block has been written, so a cancelled or failed save leaves the item tied to its
// earlier file.
int16_t Save(SleeveToolState& state, ItemFileNames& n) {
  for (;;) {
    char folder[quarnel::kDlgBufferBytes] = {};
    char name[quarnel::kDlgBufferBytes] = {};
    // Filled anew on each round, so after a No the dialog proposes the item's present name again.
    TextCopy(name, n.name, kItemTextBytes - 1);
    const std::string filter = Filter();
    if (quarnel::DllDlgSaveDlg(store::ScreenWindow(), filter.c_str(), n.folder, "apr", folder,
                               name) == 0)
      return 1;
    if (name[0] != '\0') {
      char path[store::kPathMax] = {};
      store::PathBuild(name, folder, ".apr", path);
      if (SleeveFileExists(path) &&
          store::Input().MessageBoxShow(SleeveTextGet(SleeveText::kAlreadyRegistered),
                                        SleeveTextGet(SleeveText::kRegisterTitle),
                                        platform::ui::MB_YESNO) != platform::ui::IDYES)
        continue;
      if (!BlockWrite(state, path)) {
        // The item keeps naming the file it came from: the one chosen was
        // not written.
        store::NoticeBoxShow(
            SleeveTextWith(SleeveText::kWriteFailed, platform::NativePath(path)).c_str(),
            SleeveTextGet(SleeveText::kRegisterTitle));
        files::WorkFolderReturn();
        return 1;
      }
      FolderTake(n, folder);
      ItemNameTake(n, name, ".apr");
      store::NoticeBoxShow(
          SleeveTextWith(SleeveText::kRegisteredAs, platform::NativePath(path)).c_str(),
          SleeveTextGet(SleeveText::kRegisterTitle));
    }
    files::WorkFolderReturn();
    // Remembers the saved item as the last one, which LoadLast opens at the next start.
    NamesWrite(n);
    return 0;
  }
}

}  // namespace

// With the error code given, a path that cannot be examined yields false instead of an exception.
// A folder of that name yields false too.
bool SleeveFileExists(const char* path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(platform::NativePath(path), ec);
}

void ItemNameTake(ItemFileNames& n, const char* chosen, const char* ext) {
  std::memset(n.name, 0, sizeof n.name);
  TextCopy(n.name, chosen, sizeof n.name - 1);
  // Only the extension itself is cut: a name without it keeps every letter.
  const size_t len = std::strlen(n.name), e = std::strlen(ext);
  // "coat.APR" with ".apr" has 8 letters against 4 and becomes "coat". A name that is nothing but
  // the extension is kept, as cutting it would leave an empty name.
  if (len > e && strcasecmp(n.name + len - e, ext) == 0) n.name[len - e] = '\0';
}

// The two resets cannot fail and return 0; an unknown mode also returns 0 and changes nothing.
int16_t ItemParamsFile(SleeveToolState& state, ItemFileNames& names, int16_t mode) {
  switch (mode) {
    case kItemLoadLast: return LoadLast(state, names);
    case kItemOpen: return Open(state, names);
    case kItemSave: return Save(state, names);
    case kItemReset: Defaults(state, names); return 0;
    case kItemEyeReset: EyeReset(state); return 0;
    default: return 0;
  }
}

}  // namespace sleeve
