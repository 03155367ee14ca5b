// TfmDXFImport: the modal dialog the main program shows after it has scanned
// a DXF, TIIP or AAMA file.  It shows what the file holds and lets the user
// choose the file type and unit, which file sizes (or DXF layers) become
// which sizes of the system, and which pieces and fabrics come in.  Input
// and output are "$$dxfitf.par" of the current folder; the system's sizes
// come from the size tables of the folder the main program names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dexlan/dxf_import_info.h"
#include "platform/ui/form.h"

namespace dexlan {

class TfmDXFImport {
 public:
  // Builds the form and runs its creation: the parameter file and the size
  // tables of the current folder are read, then the texts re-labelled.
  TfmDXFImport();
  // The same with the size tables read from the main program's folder of
  // them from the start (the export passes it), so that the creation finds
  // them and offers each file size or layer its size.
  explicit TfmDXFImport(const std::string& folder);
  TfmDXFImport(const TfmDXFImport&) = delete;
  TfmDXFImport& operator=(const TfmDXFImport&) = delete;

  // The main program's folder of the size tables; the grid is loaded again
  // from it.  Tables that cannot be read there leave the grid as it was.
  void SetFolder(const std::string& folder);
  // Runs the form modally: kModalOk when confirmed.
  int ShowModal();

  platform::ui::Form& form() { return m_form; }

  // The form's handlers, as its controls raise them.
  void rdgrpTypeClick();
  void btnOKClick();
  void btnDeleteClick();
  void gridLayerMouseUp(int col, int row);
  bool SelectionValid();

 private:
  void Build();
  void FormCreate();
  bool SizeGridLoad(bool report);
  void OkStateRefresh();
  void Dispatch(const platform::ui::FormEvent& e);
  std::string Message(const std::string& key) const;
  bool ItemChecked(const std::string& list, size_t index);

  platform::ui::Form m_form;
  std::string m_folder;
  DxfImportInfo m_info;                    // what the file holds
  std::vector<std::string> m_pieceItems;   // the piece list (TIIP, AAMA), "no name" first
  std::vector<std::string> m_fabricItems;  // the fabric list, "no name" first
  bool m_unnamedPieces = false;
  bool m_unnamedFabrics = false;
  int16_t m_masterSize = 0;
  int16_t m_masterPosition = 0;
  int16_t m_firstSize = 1;
};

}  // namespace dexlan
