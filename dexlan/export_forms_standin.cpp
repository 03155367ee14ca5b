// Stand-ins for the export dialog, the grading-mismatch form, the export
// settings form and the plot auto-arrange form, until those forms are built.
// None of them reports a choice it did not write: the export dialog answers
// as its form does on "All" with the choices kept in "$$dxfitf2.par", the
// grading-mismatch form asks in a box, and the two settings forms say they
// are not available yet.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dexlan/byte_codec.h"
#include "dexlan/dexlan.h"
#include "dexlan/form_support.h"
#include "dexlan/numeric_edit.h"
#include "platform/ui/dialogs.h"

namespace dexlan {
namespace {

namespace ui = platform::ui;

constexpr char kExportInfoFile[] = "$$dxfitf2.par";

// DxfExportInfo, "$$dxfitf2.par": 12 bytes.
struct DxfExportInfo {
  int16_t variant = 0;      // 0 TIIP, 1 AAMA
  int16_t tiipVersion = 1;  // 0 "1.00", 1 "1.10"
  int16_t partsType = 0;    // 0, 1, 2
  float scale = 1;
  int16_t button = 0;  // 1 "Select", 0 "All"
};

template <class Io>
bool Fields(Io& io, DxfExportInfo& r) {
  return io.I16(r.variant) && io.I16(r.tiipVersion) && io.I16(r.partsType) && io.F32(r.scale) &&
         io.I16(r.button);
}

// The choices as the export dialog shows them from the file.
DxfExportInfo ExportChoices() {
  DxfExportInfo shown;
  std::vector<uint8_t> bytes;
  DxfExportInfo stored;
  if (!FileBytesRead(kExportInfoFile, 64, &bytes)) return shown;
  ByteReader reader(bytes.data(), bytes.size());
  if (!Fields(reader, stored)) return shown;
  shown.variant = stored.variant == 1 ? 1 : 0;
  shown.tiipVersion = stored.variant == 1 ? 1 : (stored.tiipVersion != 0 ? 1 : 0);
  shown.partsType = stored.partsType == 1 || stored.partsType == 2 ? stored.partsType : 0;
  const double scale = stored.scale;
  if (std::isfinite(scale) && scale >= 0.0001 && scale <= 10000) {
    // The scale box keeps four decimals.
    QNumericEdit edit;
    FormControl box;
    edit.Attach(box);
    edit.DecimalDigitSet(4);
    edit.MaxValueSet("10000");
    edit.MinValueSet("0.0001");
    edit.FloatValueSet(box, std::round(scale * 1e5) / 1e5);
    shown.scale = static_cast<float>(edit.FloatValue(box));
  }
  return shown;
}

}  // namespace
}  // namespace dexlan

extern "C" {

int32_t DXFExpDlg() {
  dexlan::DxfExportInfo choice = dexlan::ExportChoices();
  choice.button = 0;
  dexlan::ByteWriter out;
  dexlan::Fields(out, choice);
  if (!dexlan::FileBytesWrite(dexlan::kExportInfoFile, out.Bytes(), true)) {
    dexlan::ErrorBox(dexlan::FileWriteError(dexlan::kExportInfoFile));
    return 1;
  }
  return 0;
}

int32_t DXFExpAamaDlg(int32_t* check) {
  if (check == nullptr) return 1;
  uint32_t sum = 0;
  for (int i = 0; i < 5; ++i) sum += static_cast<uint32_t>(check[i]);
  if (sum == 0) return 0;
  const std::string text =
      "Some pieces are graded differently across the sizes.\n"
      "Outside lines: " +
      std::to_string(check[0]) + "\nOutside notches: " + std::to_string(check[1]) +
      "\nInside lines: " + std::to_string(check[2]) +
      "\nInside notches: " + std::to_string(check[3]) +
      "\nInner lines: " + std::to_string(check[4]) +
      "\n\nThe mismatching parts and inner lines are exported as last chosen.\n"
      "Export anyway?";
  namespace ui = platform::ui;
  return ui::MessageBoxShow(0, text, "AAMA Export", ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) ==
                 ui::IDOK
             ? 0
             : 1;
}

int32_t DXFExpSetting(int32_t) {
  namespace ui = platform::ui;
  ui::MessageBoxShow(0, "The export settings form is not available yet.", "Export Settings",
                     ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

int32_t PlotArrangeDlg() {
  namespace ui = platform::ui;
  ui::MessageBoxShow(0, "The plot auto-arrange form is not available yet.", "Plot Arrangement",
                     ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

}  // extern "C"
