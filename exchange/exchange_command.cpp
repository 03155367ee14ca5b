// The exchange command and its shared services; see the header.
#include "exchange/exchange_command.h"

#include <cstring>

#include "display/draw_attrs.h"
#include "display/input/input_state.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "exchange/aama/aama_export.h"
#include "exchange/aama/aama_import.h"
#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/exchange_state.h"
#include "exchange/hpgl/hpgl_import.h"
#include "exchange/hpgl/hpgl_settings.h"
#include "exchange/import_params.h"
#include "exchange/tiip/tiip_converter.h"
#include "exchange/tiip/tiip_export.h"
#include "exchange/tiip/tiip_import.h"
#include "geometry/values/value_access.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"

namespace exchange {

namespace {

namespace ui = platform::ui;

// Bytes of the folder record of "$$imp_dir.par".
constexpr int kFolderRecordBytes = 260;
// Bytes of a folder the import parameters keep (with its terminator).
constexpr size_t kParamsFolderRoom = kDxfShortText - 1;
// The size numbers an import gives its reference polylines.
constexpr int16_t kReferenceSizeFirst = 101;
// Both ends belong to the range: ImportedElementsDelete takes sizes 101 and 199 and leaves 100 and
// 200.
constexpr int16_t kReferenceSizeLast = 199;
// Cell kind of the progress box.
constexpr int16_t kCellKindProgress = 25;

ExchangeHooks g_hooks;

// These variants keep the import folder in their own parameter record; the others share the one in
// "$$imp_dir.par". FolderRemembered and FolderRemember must both decide by this test, or a folder
// would be stored in one place and looked up in the other.
bool VariantKeepsFolder(int16_t variant) {
  return variant == kVariantTiip || variant == kVariantAama || variant == kVariantConverter;
}

std::string FolderRemembered(int16_t variant) {
  if (VariantKeepsFolder(variant)) {
    char folder[kDxfShortText + 1] = {};
    DxfImportParamScreen(variant, kParamsFolderGet, folder);
    return folder;
  }
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$imp_dir", ".par", path);
  char record[kFolderRecordBytes + 1] = {};
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, record, 1, kFolderRecordBytes,
                              nullptr, 0) != 0) {
    // Cleared first, so nothing a failed read left behind follows the default. The default is then
    // written out, which gives the next call a record to read.
    std::memset(record, 0, sizeof record);
    std::strcpy(record, "A:\\");
    store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, record, 1, kFolderRecordBytes,
                            nullptr, 0);
  }
  // The record is read as fixed bytes, so its text ends at the first zero or after 260 bytes.
  return std::string(record, strnlen(record, kFolderRecordBytes));
}

// Stores the folder where FolderRemembered will look for it. The program form of the path is
// preferred; the drive letter form is tried when that is empty or too long for the room.
void FolderRemember(int16_t variant, const std::string& nativeFolder) {
  // The parameter record has 30 bytes for it: a longer folder is kept
  // through a drive letter of its own, so the record still names it.
  const size_t room = VariantKeepsFolder(variant) ? kParamsFolderRoom : kFolderRecordBytes - 1;
  std::string folder = platform::ProgramPathOf(nativeFolder);
  if (folder.empty() || folder.size() > room)
    folder = platform::DriveFormFitting(nativeFolder, room, platform::DriveMapPath());
  // With no form that fits, the folder remembered earlier stays in place.
  if (folder.empty()) return;
  if (VariantKeepsFolder(variant)) {
    DxfImportParamScreen(variant, kParamsFolderStore, folder.data());
    return;
  }
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$imp_dir", ".par", path);
  // Zeroed, and room leaves at least one byte over, so the copied folder of up to 259 characters
  // is followed by a terminator.
  char record[kFolderRecordBytes] = {};
  std::memcpy(record, folder.data(), folder.size());
  store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, record, 1, kFolderRecordBytes,
                          nullptr, 0);
}

}  // namespace

// Returns false when the input gives an empty value or one that holds no point; the caller then
// has no point to use.
bool ExchangePointAsk(const std::string& prompt, geometry::PointF* point) {
  // Input mode 1: a point as clicked, not snapped.
  constexpr int16_t kInputPlain = 1;
  store::Input().InputModeSet(kInputPlain);
  const store::ValueHandle v = store::Input().Point(prompt.c_str(), 1);
  if (store::ValueIsEmpty(v)) return false;
  // The answer may be the point itself or a list with the point as its first item, so the value is
  // tried directly before item 1 is taken from it.
  return geometry::ValuePointGet(v, *point) ||
         geometry::ValuePointGet(store::ValueListItems(v, 1, 1), *point);
}

void ExchangeHooksSet(ExchangeHooks hooks) { g_hooks = std::move(hooks); }
const ExchangeHooks& ExchangeHooksGet() { return g_hooks; }

// The tens of the code name the group and the units the entry: 23 is entry 3 of group 2. The
// result is 1 on every path, so it does not tell whether an import or export succeeded.
int16_t ExchangeMenuRun(int16_t code, store::ValueHandle*) {
  const int16_t group = static_cast<int16_t>(code / 10);
  // Lets 10 to 69 through; 7 gives group 0 and 70 gives group 7, and both return here.
  if (group < 1 || group > 6) return 1;
  switch (code) {
    case 11: TiipImportRun(kTiipFromDialog); break;
    case 12: DxfImportParamScreen(kVariantTiip, kParamsShow, nullptr); break;
    case 13: TiipExportRun(1); break;
    case 14: TiipExportRun(0); break;
    case 16: {
      // The form edits the settings file; an export reads it again.
      DxfExportOptions options;
      ExportSettingsLoad(kSettingsForm, kFlavourTiip, options);
      break;
    }
    case 21: AamaImportRun(); break;
    case 22: DxfImportParamScreen(kVariantAama, kParamsShow, nullptr); break;
    case 23: AamaExportRun(1); break;
    case 24: AamaExportRun(0); break;
    case 26: {
      DxfExportOptions options;
      ExportSettingsLoad(kSettingsForm, kFlavourAama, options);
      break;
    }
    case 31: HpglImportRun(); break;
    // In this group 31 alone imports; the other nine codes open the settings.
    case 30:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39: HpglImportSettings(kHpglSettingsShow, nullptr); break;
    case 41: TiipConverterRun(kConverterRun); break;
    case 42: DxfImportParamScreen(kVariantConverter, kParamsShow, nullptr); break;
    // The codes of this group other than 41 and 42 run the TIIP import, told by its argument that
    // it was started from the converter.
    case 40:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49: TiipImportRun(kTiipFromConverter); break;
    case 51: ImportedElementsDelete(); break;
    case 61: DxfImportRun(); break;
    case 62: {
      DxfInTables none;  // the settings form alone reads no import's tables
      DxfInSettingsRun(kDxfInSettingsForm, none);
      break;
    }
    case 63: DxfExportRun(); break;
    case 64:
      // No tab preset; whatever the form answers, nothing more to do.
      if (g_hooks.exportSettings)
        g_hooks.exportSettings(0);
      else
        store::NotAvailableTell();
      break;
    // Codes inside the groups without an entry, such as 15 or 65, do nothing.
    default: break;
  }
  return 1;
}

// Returns 0 with the chosen file in path, or 1 with path untouched when the dialog fails or gives
// no name. The dialog starts in the folder remembered for the variant.
int16_t DxfFileDialog(int16_t variant, std::string* path) {
  const std::string folder = FolderRemembered(variant);
  // ".dxf" and ".aam" in any case: the file systems here tell case apart.
  const std::vector<ui::FileFilter> filters = {{"DXF File", "*.[dD][xX][fF];*.[aA][aA][mM]"},
                                               {" All File", "*"}};
  std::string chosen;
  if (ui::FileOpenDialog(store::ScreenWindow(), "", platform::NativePath(folder), filters,
                         &chosen) != 0 ||
      chosen.empty())
    return 1;
  *path = chosen;
  // The folder is the part before the last slash: "/home/a/x.dxf" remembers "/home/a". A file
  // directly under the root has its slash at 0, which would give an empty folder, so the earlier
  // one is kept.
  const size_t slash = chosen.find_last_of('/');
  if (slash != std::string::npos && slash > 0) FolderRemember(variant, chosen.substr(0, slash));
  return 0;
}

// A total of -999 stands for no known total: the line then reads "label  12  text" instead of
// "label  12 / 40  text". Text beyond 255 characters is cut.
std::string DxfProgressText(const char* label, int n, int total, const char* text) {
  char line[256] = {};
  if (total == -999)
    std::snprintf(line, sizeof line, "%s  %d  %s", label, n, text);
  else
    std::snprintf(line, sizeof line, "%s  %d / %d  %s", label, n, total, text);
  return line;
}

// Draws straight onto the screen, centred by the length of the line. Where the metrics hold no row
// or column count, it is worked out from the client area and the cell size.
void DxfProgressShow(const char* label, int n, int total, const char* text) {
  const std::string line = DxfProgressText(label, n, total, text);
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const int length = static_cast<int>(line.size());
  const int rows = m.cellRows > 0 ? m.cellRows : static_cast<int>(m.clientHeight / m.cellHeight);
  const int columns =
      m.cellColumns > 0 ? m.cellColumns : static_cast<int>(m.clientWidth / m.cellWidth);
  const auto row = static_cast<int16_t>(rows / 2 - 3);
  // With 80 columns a line of 40 characters starts at column 20; one of 100 would start at -10 and
  // is held at 0.
  const auto column = static_cast<int16_t>(std::max(columns / 2 - length / 2, 0));
  store::PixelRect box;
  // The box width follows the text, in cells: 40 characters give 40 * 8 / 10 + 4 = 36.
  store::CellToPixels(kCellKindProgress, row, column, static_cast<int16_t>(length * 8 / 10 + 4),
                      &box);
  // The fill must come before the text, which it would otherwise cover; it also clears what the
  // box area showed before.
  display::ScreenRectFill(box.left, box.top, box.right, box.bottom, 15);
  display::ScreenTextAt(line.c_str(), static_cast<int16_t>(length),
                        static_cast<int16_t>(box.left + 2 * m.cellWidth),
                        static_cast<int16_t>(box.top + 5), -2);
}

// Finds the imported reference polylines by their size number alone. The count is taken once and n
// moves on after a deletion too, which relies on the later elements keeping their numbers.
int16_t ImportedElementsDelete() {
  const int16_t count = store::WorkFileSlot(1).elementCount;
  if (count <= 0) return 0;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    // An element whose data cannot be had is passed over, and the loop goes on with the next.
    if (store::ElementKindOf(n, &kind, &size, &master) != 0) continue;
    if (size >= kReferenceSizeFirst && size <= kReferenceSizeLast) store::ElementDelete(1, n);
  }
  // The extent and the view are brought up to date once, after the loop, rather than for each
  // deleted element.
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace exchange
