// TfmDXFImpSet: the import settings form.  It edits "$$dxfimp2.par": line
// joining, shape creation, notches, part information and curve judgement,
// one set per variant (a tab each: TIIP, AAMA, DXF), and a common output
// scale.  The controls show one variant at a time; the record in memory
// keeps the others.
#pragma once

#include <map>
#include <string>

#include "dexlan/dxf_import_setting.h"
#include "dexlan/numeric_edit.h"
#include "platform/ui/form.h"

namespace dexlan {

// The tabs, in their order.
enum ImportSettingTab { kTabTiip = 0, kTabAama = 1, kTabDxf = 2 };

class TfmDXFImpSet {
 public:
  // Builds the form, reads the settings file (the defaults when there is
  // none) and shows the stored variant's tab; then the texts re-labelled.
  TfmDXFImpSet();
  TfmDXFImpSet(const TfmDXFImpSet&) = delete;
  TfmDXFImpSet& operator=(const TfmDXFImpSet&) = delete;

  int ShowModal();
  platform::ui::Form& form() { return m_form; }
  // Moves to a tab as the library's export does (no save of the tab left).
  void TabIndexSet(int tab);
  const DxfImportSetting& Setting() const { return m_setting; }

  void TabShow();
  void tabCtlChange();
  void TabSave();
  void btnOKClick();

 private:
  void Build();
  void FormCreate();
  void NumericAdd(const std::string& name, const std::string& parent, platform::ui::Rect rect,
                  int digits, const std::string& minimum, const std::string& maximum,
                  const std::string& text);
  void Show(const std::string& edit, float stored);
  float Value(const std::string& edit);
  void rdbtnLineOnOffClick();
  void rdbtnNochLenClick();
  void rdbtnInfoOnOffClick();
  void Dispatch(const platform::ui::FormEvent& e);

  platform::ui::Form m_form;
  std::map<std::string, QNumericEdit> m_numeric;
  DxfImportSetting m_setting;
};

}  // namespace dexlan
