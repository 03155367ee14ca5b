// The export dialog and the grading-mismatch form of the DXF export.
//   TfmDXFExport    variant (TIIP or AAMA), TIIP version, which parts and the
//                   scale, ended with All or Select; kept in "$$dxfitf2.par"
//   TfmDXFExpAama   which kinds of lines mismatch across sizes, and how the
//                   mismatching parts and inner lines are treated
#pragma once

#include <cstdint>

#include "dexlan/numeric_edit.h"
#include "platform/ui/form.h"

namespace dexlan {

inline constexpr char kExportInfoFile[] = "$$dxfitf2.par";

// DxfExportInfo, "$$dxfitf2.par": 12 bytes.
struct DxfExportInfo {
  int16_t variant = 0;      // 0 TIIP, 1 AAMA
  int16_t tiipVersion = 1;  // 0 "1.00", 1 "1.10"
  int16_t partsType = 0;    // 0 with seam allowance, 1 without, 2 both kinds
  float scale = 1;
  int16_t button = 0;  // 1 "Select", 0 "All"
};

// The closing buttons, as the last field stores them.
inline constexpr int16_t kExportAll = 0;
inline constexpr int16_t kExportSelect = 1;

class TfmDXFExport {
 public:
  // Builds the form and runs its creation: "$$dxfitf2.par" is read, then the
  // texts are re-labelled.
  TfmDXFExport();
  TfmDXFExport(const TfmDXFExport&) = delete;
  TfmDXFExport& operator=(const TfmDXFExport&) = delete;
  int ShowModal();
  platform::ui::Form& form() { return m_form; }

  void rdGrpFormatClick();
  void btnClick(int16_t button);

 private:
  void Build();
  void FormCreate();
  void Dispatch(const platform::ui::FormEvent& e);
  platform::ui::Form m_form;
  QNumericEdit m_scale;  // the scale box's bounds and key filter
};

// The grade check the main program hands over: five mismatch counts
// (outside lines, outside notches, inside lines, inside notches, inner
// lines), the parts option (0, 1) and the inner-line option (0 to 3).
inline constexpr int kGradeCheckCounts = 5;
inline constexpr int kGradeCheckPartsOption = 5;
inline constexpr int kGradeCheckInnerOption = 6;

class TfmDXFExpAama {
 public:
  TfmDXFExpAama();
  TfmDXFExpAama(const TfmDXFExpAama&) = delete;
  TfmDXFExpAama& operator=(const TfmDXFExpAama&) = delete;
  // Shows the record's mismatches and options; null does nothing.
  void GradeCheckShow(int32_t* check);
  int ShowModal();
  platform::ui::Form& form() { return m_form; }

  void btnOKClick();

 private:
  void Build();
  void Dispatch(const platform::ui::FormEvent& e);
  platform::ui::Form m_form;
  int32_t* m_check = nullptr;
};

}  // namespace dexlan
