// The export settings forms.
//   TfmDXFExpSet     how the TIIP and AAMA exports write their files, one
//                    record per variant (a tab each); the controls show one
//                    variant at a time and the records in memory keep both
//   TfmGerberExpSet  for the Gerber target of AAMA: the label letters of the
//                    seven line colours and the notch gathering distance
#pragma once

#include <array>
#include <map>
#include <string>

#include "dexlan/export_settings_record.h"
#include "dexlan/numeric_edit.h"
#include "platform/ui/form.h"

namespace dexlan {

class TfmGerberExpSet {
 public:
  TfmGerberExpSet();
  TfmGerberExpSet(const TfmGerberExpSet&) = delete;
  TfmGerberExpSet& operator=(const TfmGerberExpSet&) = delete;
  // Each colour's list at the item equal to its label (none when the label
  // is not in the list), and the distance.
  void Show(const GerberLabels& values);
  // The labels as the lists show them and the distance as the box gives it.
  GerberLabels Taken() const;
  int ShowModal();
  platform::ui::Form& form() { return m_form; }

 private:
  void Build();
  const platform::ui::FormControl& Control(const std::string& name) const;
  platform::ui::Form m_form;
  QNumericEdit m_dist;
};

class TfmDXFExpSet {
 public:
  // Builds the form and runs its creation: both variant files, the Gerber
  // labels and the tab confirmed last are read, that tab is shown; then the
  // texts are re-labelled.
  TfmDXFExpSet();
  TfmDXFExpSet(const TfmDXFExpSet&) = delete;
  TfmDXFExpSet& operator=(const TfmDXFExpSet&) = delete;
  int ShowModal();
  platform::ui::Form& form() { return m_form; }
  // Moves to a tab by code, as the library's export does: nothing is saved.
  void TabIndexSet(int tab);
  int TabIndex();
  const DxfExportSetting& Record(ExportVariant v) const { return m_records[v]; }
  const GerberLabels& Gerber() const { return m_gerber; }

  void tabCtlChanging();
  void tabCtlChange();
  void TargetTabShow();
  void TargetTabLoad(int tab);
  void TargetTabSave(int tab);
  void btnExtendClick();
  void btnOKClick();

 private:
  void Build();
  void FormCreate();
  void TargetRecordLoad(ExportVariant v);
  void NumericAdd(const std::string& name, const std::string& parent, platform::ui::Rect rect,
                  int digits, const std::string& minimum, const std::string& maximum,
                  const std::string& text);
  void FloatShow(const std::string& edit, float stored);
  float FloatTaken(const std::string& edit);
  void rdbtnInnerClick();
  void rdbtnShapeClick();
  void chkPrefixClick();
  void rdbtnComClick();
  void rdGrpMakerClick();
  void Dispatch(const platform::ui::FormEvent& e);

  platform::ui::Form m_form;
  std::map<std::string, QNumericEdit> m_numeric;
  std::array<DxfExportSetting, 2> m_records;
  int m_shown = -1;  // the tab whose record the controls show
  bool m_saveSuppressed = false;
  GerberLabels m_gerber;
};

}  // namespace dexlan
